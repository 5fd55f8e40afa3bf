// Known pixels of drawn match frames on the OpenGL device: the field's edges,
// the reserve cells, the backdrop, a movie frame, the slide and practice.
//
// The values were read from the same scenes drawn by the game as it was
// before its drawing was cut down to what the screen shows (field and
// reserve targets cleared and then filled black, every target with depth,
// the paper under every background, the reserves drawn between the fields,
// one backdrop target switched to twice per field), on Mesa's llvmpipe; a
// value that changes means a changed picture.
#include "battle/battle_globals.h"
#include "battle/character_table.h"
#include "battle/match.h"
#include "media/draw_context.h"
#include "platform/gfx_device.h"
#include "platform/gfx_image.h"
#include "screens/practice.h"
#include "tests/platform/movie_files.h"
#include "tests/support/gl_test_window.h"
#include "tests/support/match_harness.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Pin {
    int x, y;
    uint32_t rgba; // 0xRRGGBBAA
    const char* what;
};

uint32_t pixelAt(const std::vector<uint8_t>& px, int x, int y) {
    const uint8_t* p = &px[(size_t(y) * 640 + size_t(x)) * 4];
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The frame as drawn, after the caller has set up the scene.
std::vector<uint8_t> drawnFrame(Cmaingame& match, const char* name) {
    // As every frame begins (nextFrame).
    g_graphics.device->clear(0xFF000000u, 1.0f);
    g_graphics.states.setBlendMode(0);
    match.draw();
    std::vector<uint8_t> px;
    EXPECT_TRUE(g_graphics.device->readPixels(platform::gfx::kBackBuffer, 0, 0, 640, 480, px));
    if (std::getenv("DZ_TEST_OUTPUT")) // for a person to look at
        platform::gfx::savePng(testOutputDir() + "/pixels_" + name + ".png", 640, 480, px);
    return px;
}

void expectPins(const std::vector<uint8_t>& px, std::initializer_list<Pin> pins) {
    ASSERT_EQ(px.size(), size_t(640 * 480 * 4));
    for (const Pin& p : pins) {
        char got[16];
        std::snprintf(got, sizeof got, "%08x", pixelAt(px, p.x, p.y));
        char want[16];
        std::snprintf(want, sizeof want, "%08x", p.rgba);
        EXPECT_STREQ(got, want) << p.what << " at " << p.x << "," << p.y;
    }
}

class MatchPixels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.tablesLoaded());
        ASSERT_TRUE(window.open("match pixels"));
    }
    void TearDown() override {
        for (auto& present : g_unitPresent) present = 0;
        window.close();
    }

    // A scene built, not played, so that only drawing decides it: the fader
    // open, the slide at `slideCounter`, every cell and both stocks set.
    static void buildScene(Cmaingame& m, int slideCounter) {
        m.fader.counter = Cfader::kIdle;
        m.slideCounter = slideCounter;
        m.matchFrames = 3723;
        for (int side = 0; side < 2; ++side) {
            Cfield& f = m.fields[side];
            for (int r = 0; r < 12; ++r)
                for (int c = 0; c < 6; ++c) {
                    Chex& cell = f.map.cells[r][c];
                    cell.value = r < 9 ? 1 + (5 * r + 3 * c + side) % 9 : 0;
                    cell.shield = r == 2 ? 20 + 30 * c : 0;
                    cell.offset = 0;
                    cell.removeCountdown = 0;
                }
            Cstock& st = f.stock;
            st.reserve = 3;
            st.cursor = 1 + 2 * side;
            st.swapAnimation = 0;
            for (int i = 0; i < 6; ++i) st.preview[i].value = 1 + (i + 2 * side) % 6;
            st.pair[0].value = 3;
            st.pair[1].value = 5 + side;
            st.pair[0].offset = st.pair[1].offset = 0;
        }
    }

    MatchDataDir dir{std::string("\0\0\0\x01", 4)}; // the movie option on
    GlTestWindow window;
};

MatchSetup glSetup() {
    MatchSetup s;
    s.seed = 7;
    s.recordingDevice = false;
    return s;
}

// Both halves with their edges, both reserves, both backdrops, the still
// picture between them.
TEST_F(MatchPixels, BothFieldsWithBackdropsAndReserves) {
    MatchHarness h(glSetup());
    ASSERT_TRUE(h.start());
    Cmaingame& m = h.match();
    buildScene(m, 0);
    m.phase = kPhasePlay;
    for (int side = 0; side < 2; ++side) {
        g_unitPresent[side] = 1;
        m.fields[side].backdropAlpha = 234;
    }
    g_unitColours[0][0] = 0x600060;
    g_unitColours[0][1] = 0x606060;
    g_unitColours[1][0] = 0x206040;
    g_unitColours[1][1] = 0x402010;
    const auto px = drawnFrame(m, "fields");
    expectPins(px, {
                       {32, 60, 0x7b6378ce, "field 0's left edge"},
                       {32, 400, 0x7b5c77ce, "field 0's left edge"},
                       {287, 60, 0x5a3c56f3, "field 0's right edge"},
                       {287, 420, 0x5a3c56f3, "field 0's right edge"},
                       {100, 24, 0x664f64ce, "field 0's far row"},
                       {200, 455, 0x53314cf3, "field 0's own edge row"},
                       {352, 60, 0x5b5648ce, "field 1's left edge"},
                       {607, 60, 0x37311ef3, "field 1's right edge"},
                       {500, 24, 0x5c5849ce, "field 1's own edge row"},
                       {450, 455, 0x332d1cf3, "field 1's far row"},
                       {48, 40, 0x6d4f68f3, "field 0's backdrop"},
                       {160, 240, 0xa78e95c8, "field 0's backdrop"},
                       {600, 40, 0x3f311ef3, "field 1's backdrop"},
                       {480, 240, 0x8a6b9ce2, "field 1's backdrop"},
                       {302, 394, 0xfff4e9ff, "player 0's reserve cell"},
                       {322, 434, 0xffe9ffff, "player 0's reserve cell"},
                       {318, 286, 0xf4ffe9ff, "player 1's reserve cell"},
                       {338, 286, 0xffe9ffff, "player 1's reserve cell"},
                       {288, 372, 0x303030d8, "player 0's reserve corner"},
                       {335, 455, 0x000000ff, "player 0's reserve corner"},
                       {304, 264, 0x000000ff, "player 1's reserve corner"},
                       {351, 347, 0x000000ff, "player 1's reserve corner"},
                       {320, 100, 0x300822ff, "still picture between the halves"},
                       {144, 310, 0xfffcffff, "a cell of field 0"},
                       {496, 310, 0xdaefffff, "a cell of field 1"},
                       {144, 440, 0x8a7d3be5, "player 0's pair"},
                   });
}

// The stage movie behind the fields while they slide in: the movie frame on
// the screen and in both tiles, the field's black where a tile ends. An
// inverted stage's frames keep no alpha, so the paper shows there.
TEST_F(MatchPixels, MovieFramesDuringTheSlide) {
    for (int row : {3, 14}) {
        SCOPED_TRACE(row);
        const std::string saved = g_stageTable[row].picture;
        g_stageTable[row].picture = "match_pixels_movie";
        ASSERT_TRUE(movie_files::writeColourMovie(dir.path() + "/data/movies/match_pixels_movie.mpeg", 50, 25));
        MatchSetup s = glSetup();
        s.movie = true;
        s.stageIndex = row;
        {
            MatchHarness h(s);
            ASSERT_TRUE(h.start());
            ASSERT_TRUE(h.match().backMovie);
            buildScene(h.match(), 40);
            const auto px = drawnFrame(h.match(), row == 3 ? "movie" : "movie_inverted");
            if (row == 3) {
                expectPins(px, {
                                   {10, 10, 0xe61e1dff, "movie frame"},
                                   {630, 470, 0xe61e1dff, "movie frame"},
                                   {50, 300, 0x752220ff, "movie in field 0's tile"},
                                   {607, 300, 0x730f0fff, "movie in field 1's tile"},
                                   {200, 465, 0x000000ff, "field 0 beyond its sliding tile"},
                                   {480, 15, 0x000000ff, "field 1 beyond its sliding tile"},
                                   {302, 433, 0x56c838ff, "player 0's sliding reserve"},
                               });
            } else {
                expectPins(px, {
                                   {10, 10, 0x371b27ff, "paper through the inverted frame"},
                                   {630, 470, 0x381b28ff, "paper through the inverted frame"},
                                   {607, 300, 0x000000ff, "field 1 under its inverted tile"},
                                   {200, 465, 0x000000ff, "field 0 beyond its sliding tile"},
                                   {32, 300, 0x303030d8, "field 0's left edge"},
                               });
            }
        }
        g_stageTable[row].picture = saved;
    }
}

// Practice: player 0's half and reserve only, beside the tutorial browser.
TEST_F(MatchPixels, PracticeHalf) {
    MatchSetup s = glSetup();
    s.makeMatch = [](CtalkSystem&) { return std::make_unique<Cpractice>("English"); };
    MatchHarness h(s);
    ASSERT_TRUE(h.start());
    buildScene(h.match(), 0);
    h.match().phase = kPhasePlay;
    const auto px = drawnFrame(h.match(), "practice");
    expectPins(px, {
                       {32, 200, 0x403340d8, "field 0's left edge"},
                       {287, 200, 0x240824ff, "field 0's right edge"},
                       {100, 24, 0x493544d8, "field 0's far row"},
                       {200, 455, 0x260713ff, "field 0's own edge row"},
                       {302, 394, 0xfff4e9ff, "player 0's reserve cell"},
                       {322, 434, 0xffe9ffff, "player 0's reserve cell"},
                       {143, 262, 0x6e6763ff, "a cell"},
                       {112, 440, 0x258315f5, "player 0's pair"},
                       {600, 100, 0x0a020ad0, "the tutorial browser"},
                       {320, 470, 0x500d3bff, "still picture"},
                   });
}

} // namespace
