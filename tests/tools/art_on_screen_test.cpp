// The generated art as it shows on the OpenGL backend under SDL's offscreen
// driver: sprites drawn through the game's drawing context from the sheets
// land as the region table paints them, the title screen shows its logo, and
// a match frame shows the cells in their colours.
#include "battle/hex_cell.h"
#include "battle/object_list.h"
#include "characters/chan.h"
#include "characters/norterm.h"
#include "media/draw_context.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "platform/clock.h"
#include "platform/gfx_device.h"
#include "platform/gfx_image.h"
#include "platform/window.h"
#include "screens/game_app.h"
#include "shell/next_frame.h"
#include "shell/startup.h"
#include "tests/support/character_arena.h"
#include "tests/support/gl_test_window.h"
#include "tests/support/match_harness.h"
#include "tests/support/side_scope.h"
#include "tests/support/temp_dir.h"
#include "tools/datagen/regions.h"
#include "tools/datagen/tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using Screen = std::vector<uint8_t>; // 640 by 480 RGBA, rows top first

std::string generatedData() { return std::getenv("DZ_DATA_DIR"); }

Screen readScreen() {
    Screen px;
    EXPECT_TRUE(g_graphics.device->readPixels(platform::gfx::kBackBuffer, 0, 0, 640, 480, px));
    px.resize(640 * 480 * 4);
    return px;
}

const uint8_t* pixel(const Screen& s, int x, int y) { return &s[(size_t(y) * 640 + size_t(x)) * 4]; }

bool near(const uint8_t* p, const int want[3], int tolerance) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(int(p[k]) - want[k]) > tolerance) return false;
    return true;
}

int byteOf(float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

class ArtOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.tablesLoaded());
        ASSERT_TRUE(window_.open("art on screen"));
        g_graphics.states.setBlendMode(0);
    }
    void TearDown() override { window_.close(); }

    MatchDataDir dir_; // the working folder that shows the generated data
    GlTestWindow window_;
};

// ---- sprites from the sheets, against the region table ----

struct RegionCase {
    const char* texture;
    int x, y; // the region's top-left in its sheet
};
void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.texture << " at " << c.x << "," << c.y; }

class SheetRegionOnScreen : public ArtOnScreen, public ::testing::WithParamInterface<RegionCase> {};

// What the screen shows over `background` where the sprite has the painted
// texel c: a BMP keys out what is less than half covered and is opaque
// elsewhere (over the outline tone); a PNG blends by its coverage.
void expectedOver(const datagen::Rgba& c, bool png, const int background[3], int out[3]) {
    const float base[3] = {0.06f, 0.05f, 0.08f};
    const float colour[3] = {c.r, c.g, c.b};
    for (int k = 0; k < 3; ++k) {
        if (png) {
            const float a = float(byteOf(c.a)) / 255.0f;
            out[k] = int(std::lround(byteOf(colour[k]) * a + background[k] * (1 - a)));
        } else {
            out[k] = c.a < 0.5f ? background[k] : byteOf(colour[k] * c.a + base[k] * (1 - c.a));
        }
    }
}

TEST_P(SheetRegionOnScreen, LandsAsTheRegionTablePaintsIt) {
    const RegionCase& rc = GetParam();
    const datagen::Region* region = nullptr;
    for (const datagen::Region& r : datagen::regionTable())
        if (r.texture == std::string(rc.texture) && r.x == rc.x && r.y == rc.y) region = &r;
    ASSERT_NE(region, nullptr);
    SCOPED_TRACE(region->shows);
    int sheetW = 0, sheetH = 0;
    for (const datagen::SheetLayout& s : datagen::sheetTable())
        if (s.name == std::string(rc.texture)) sheetW = s.width, sheetH = s.height;
    ASSERT_GT(sheetW, 0);

    // The region painted on its own, as the generator paints it into the sheet.
    const datagen::Tables tables = datagen::loadTables(std::string(DZ_SOURCE_DIR) + "/data/etc");
    datagen::Canvas canvas(sheetW, sheetH);
    canvas.setRegion(region->x, region->y, region->w, region->h);
    region->paint(canvas, tables);

    const int background[3] = {0x20, 0x40, 0x60};
    g_graphics.device->clear(0xFF204060u, 1.0f);
    const int left = 40, top = 30;
    g_graphics.draw.drawSprite(left, top, region->w, region->h, 0xFFFFFFFFu, region->x, region->y, 1, 1, 0, 0, 0, 0,
                               rc.texture);
    const Screen screen = readScreen();

    const bool png = std::string(rc.texture).find(".png") != std::string::npos;
    int matching = 0, shown = 0;
    std::set<uint32_t> colours;
    for (int y = 0; y < region->h; ++y)
        for (int x = 0; x < region->w; ++x) {
            int want[3];
            expectedOver(canvas.at(region->x + x, region->y + y), png, background, want);
            const uint8_t* p = pixel(screen, left + x, top + y);
            matching += near(p, want, 3);
            if (!near(p, background, 0)) {
                ++shown;
                colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            }
        }
    const int area = region->w * region->h;
    EXPECT_GE(matching * 200, area * 199) << matching << " of " << area << " pixels as painted";
    // a picture, not a plain quad
    EXPECT_GE(shown * 10, area);
    EXPECT_GE(colours.size(), 8u);
    std::string file = std::string(rc.texture).substr(4);
    std::replace(file.begin(), file.end(), '.', '_');
    platform::gfx::savePng(testOutputDir() + "/region_" + file + "_" + std::to_string(rc.x) + "_" +
                               std::to_string(rc.y) + ".png",
                           640, 480, screen);
}

INSTANTIATE_TEST_SUITE_P(Sprites, SheetRegionOnScreen,
                         ::testing::Values(RegionCase{"obj/stigma.png", 0, 0},   // stigma's unit
                                           RegionCase{"obj/myprops.bmp", 64, 0}, // the default shot
                                           RegionCase{"obj/props.png", 0, 32},   // stigma's matter block
                                           RegionCase{"obj/chan_.bmp", 0, 0},    // a single-sprite sheet
                                           RegionCase{"obj/character.bmp", 64, 0}),
                         [](const auto& info) {
                             std::string name = std::string(info.param.texture).substr(4) + "_" +
                                                std::to_string(info.param.x) + "_" + std::to_string(info.param.y);
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// ---- barrels, drawn as the game turns them ----

// chan's gun and norterm's turret as their own draw shows them in the field
// target, for each side where it fights: the barrel (the character's second
// colour, beyond the body round the centre) sticks out toward the opponent,
// up for player 0 and down for player 1, never sideways or backward.
TEST_F(ArtOnScreen, GunAndTurretBarrelsPointAtTheOpponent) {
    const datagen::Tables tables = datagen::loadTables(std::string(DZ_SOURCE_DIR) + "/data/etc");
    ArenaSetup setup;
    setup.characters[0] = "chan";
    setup.characters[1] = "norterm";
    setup.recordingDevice = false;
    CharacterArena arena(setup);
    struct Case {
        const char* what;
        const char* character;
        int side;
        float y; // where it fights: the gun over its own cells, the unit at its home
    };
    for (const Case& c : {Case{"gun", "chan", 0, 600}, Case{"gun", "chan", 1, 168}, Case{"turret", "norterm", 0, 320},
                          Case{"turret", "norterm", 1, 448}}) {
        SCOPED_TRACE(std::string(c.what) + " of player " + std::to_string(c.side));
        SideScope scope(arena, c.side);
        Clives* obj = nullptr;
        if (std::string(c.what) == "gun") {
            obj = spawnObject(new CchanGun(96, int(c.y), 10, 1));
        } else {
            auto* unit = spawnObject(new Cnorterm_unit(1, 10));
            unit->age = 45; // shown from then on
            obj = unit;
        }
        obj->x = 96;
        obj->y = c.y;
        g_graphics.draw.selectRenderTarget("field", true);
        obj->draw();
        const int cx = 96 + 144, cy = int(c.y) + 48, half = 40;
        std::vector<uint8_t> px;
        ASSERT_TRUE(g_graphics.device->readPixels(g_graphics.draw.renderTargets.at("field")->texture, cx - half,
                                                  cy - half, 2 * half, 2 * half, px));
        const datagen::Rgba b = datagen::characterColours(tables, c.character).b;
        const int barrel[3] = {byteOf(b.r), byteOf(b.g), byteOf(b.b)};
        const float toward = c.side == 0 ? -1.0f : 1.0f; // the opponent's edge in y
        int ahead = 0, elsewhere = 0;
        for (int y = 0; y < 2 * half; ++y)
            for (int x = 0; x < 2 * half; ++x) {
                const uint8_t* p = &px[(size_t(y) * 2 * half + size_t(x)) * 4];
                // The texel (x, y) of the quad covers the pixel whose centre is half a pixel further on.
                const float dx = float(x - half) + 0.5f, dy = float(y - half) + 0.5f;
                if (p[3] == 0 || !near(p, barrel, 8) || dx * dx + dy * dy <= 12 * 12) continue;
                (dy * toward > 0 && std::abs(dx) <= 4) ? ++ahead : ++elsewhere;
            }
        EXPECT_GE(ahead, 8) << "barrel pixels toward the opponent";
        EXPECT_EQ(elsewhere, 0) << "barrel pixels sideways or behind";
        platform::gfx::savePng(testOutputDir() + "/barrel_" + c.what + "_" + std::to_string(c.side) + ".png",
                               2 * half, 2 * half, px);
        g_graphics.draw.selectRenderTarget("", false);
    }
}

// ---- whole pictures, against the generated files ----

TEST_F(ArtOnScreen, PortraitAndLogoShowTheirFilesTexelForTexel) {
    struct Picture {
        std::string name;
        int w, h;
    };
    for (const Picture& pic : {Picture{"char/stigma.bmp", 128, 128}, Picture{"obj/logo.png", 512, 128}}) {
        SCOPED_TRACE(pic.name);
        platform::gfx::Image file;
        ASSERT_TRUE(platform::gfx::loadImage(generatedData() + "/graphics/" + pic.name, file));
        ASSERT_EQ(int(file.width), pic.w);
        ASSERT_EQ(int(file.height), pic.h);
        const int background[3] = {0x20, 0x40, 0x60};
        g_graphics.device->clear(0xFF204060u, 1.0f);
        g_graphics.draw.drawSprite(64, 100, pic.w, pic.h, 0xFFFFFFFFu, 0, 0, 1, 1, 0, 0, 0, 0, pic.name);
        const Screen screen = readScreen();
        int matching = 0, opaque = 0;
        for (int y = 0; y < pic.h; ++y)
            for (int x = 0; x < pic.w; ++x) {
                const uint8_t* t = &file.rgba[(size_t(y) * file.width + size_t(x)) * 4];
                const float a = t[3] / 255.0f;
                int want[3];
                for (int k = 0; k < 3; ++k) want[k] = int(std::lround(t[k] * a + background[k] * (1 - a)));
                matching += near(pixel(screen, 64 + x, 100 + y), want, 3);
                opaque += t[3] == 255;
            }
        EXPECT_EQ(matching, pic.w * pic.h);
        EXPECT_GE(opaque * 10, pic.w * pic.h); // something is drawn
    }
}

// ---- the title screen, a whole frame of the game ----

CgameApp* g_app = nullptr;
Screen* g_titleShot = nullptr;
int g_titleFrames = 0;
void titleHook() {
    ++g_titleFrames;
    if (g_titleFrames > 600) platform::postQuit(); // a title that never settles
    const bool settled = !g_app->screens.empty() && g_app->screens.back() == &CgameApp::titleScreen &&
                         g_app->screenActive && g_titleFrames > 30;
    if (settled && g_titleShot->empty()) {
        *g_titleShot = readScreen();
        platform::postQuit();
    }
}

TEST_F(ArtOnScreen, TitleScreenShowsTheLogoOverThePaper) {
    platform::ManualClock clock(1000);
    platform::ScopedClock installed(clock);
    platform::resetQuit();
    resetFramePacing();
    g_visualSync = 0;
    g_input.reset();
    drawGlyphAtlases();
    g_graphics.draw.selectRenderTarget("", false);
    Screen shot;
    {
        CgameApp app;
        ASSERT_TRUE(dir_.tablesLoaded());
        g_app = &app;
        g_titleShot = &shot;
        g_titleFrames = 0;
        setFrameFinishedHook(titleHook);
        app.run();
        setFrameFinishedHook(nullptr);
    }
    platform::resetQuit();
    ASSERT_FALSE(shot.empty()) << "the title never settled";
    platform::gfx::savePng(testOutputDir() + "/title.png", 640, 480, shot);

    // The title draws the logo at (64, 96): every opaque texel shows as it is.
    platform::gfx::Image logo;
    ASSERT_TRUE(platform::gfx::loadImage(generatedData() + "/graphics/obj/logo.png", logo));
    int opaque = 0, matching = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 512; ++x) {
            const uint8_t* t = &logo.rgba[(size_t(y) * logo.width + size_t(x)) * 4];
            if (t[3] != 255) continue;
            ++opaque;
            const int want[3] = {t[0], t[1], t[2]};
            matching += near(pixel(shot, 64 + x, 96 + y), want, 3);
        }
    EXPECT_GT(opaque, 512 * 128 / 20);
    EXPECT_GE(matching * 100, opaque * 99) << matching << " of " << opaque;
    // Below the logo the paper shows its fibres (tinted), not a flat fill.
    std::set<uint32_t> paper;
    for (int y = 250; y < 330; ++y)
        for (int x = 20; x < 620; x += 3) {
            const uint8_t* p = pixel(shot, x, y);
            paper.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    EXPECT_GE(paper.size(), 8u);
}

// ---- a match frame ----

TEST_F(ArtOnScreen, MatchFrameShowsTheCellColours) {
    Screen shot;
    {
        MatchSetup s;
        s.characters[0] = s.characters[1] = "stigma";
        s.drawFrames = true;
        s.recordingDevice = false;
        s.maxFrames = 240; // the fields have slid in and filled
        MatchHarness h(s);
        h.runToEnd({}, [&](MatchHarness&, int frame) {
            if (frame == s.maxFrames - 1) shot = readScreen();
        });
    }
    ASSERT_FALSE(shot.empty());
    platform::gfx::savePng(testOutputDir() + "/match_cells.png", 640, 480, shot);
    // Pixels of each cell colour (values 1..6 are dealt); the cells are drawn
    // with light added over the stage, so near the colour, not exactly it.
    int coloursShown = 0;
    std::string counts; // for the message
    for (int value = 1; value <= 6; ++value) {
        const int c = g_cellColours[value];
        const int want[3] = {c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF};
        int n = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) n += near(pixel(shot, x, y), want, 40);
        counts += std::to_string(value) + ":" + std::to_string(n) + " ";
        coloursShown += n >= 100;
    }
    EXPECT_EQ(coloursShown, 6) << counts;
    // Between the fields the stage's picture shows, not a flat fill.
    std::set<uint32_t> stage;
    for (int y = 40; y < 200; ++y)
        for (int x = 295; x < 345; ++x) {
            const uint8_t* p = pixel(shot, x, y);
            stage.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    EXPECT_GE(stage.size(), 16u);
}

} // namespace
