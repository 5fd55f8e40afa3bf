// The match screen: the musical frame, the grid, the outlines, the slide, the
// composed layout and the pre-rendering of the stage movie.
#include "battle/match_screen.h"

#include "battle/battle_globals.h"
#include "battle/character_table.h"
#include "battle/match.h"
#include "media/draw_context.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "media/sound_manager.h"
#include "platform/gfx_recording.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "tests/platform/movie_files.h"
#include "tests/support/match_harness.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using platform::gfx::RecordingDevice;

namespace {

struct Box {
    float x0, y0, x1, y1;
};
// The box starts inside out, low edges at 1e9 and high edges at -1e9, so the first vertex sets all
// four. A draw without vertices would keep that inverted box, and x1 - x0 would come out negative.
Box boxOf(const RecordingDevice::Draw& d) {
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& v : d.vertices) {
        b.x0 = std::min(b.x0, v.x), b.y0 = std::min(b.y0, v.y);
        b.x1 = std::max(b.x1, v.x), b.y1 = std::max(b.y1, v.y);
    }
    return b;
}

// Keeps the order of drawing, which callers rely on when they take result 0 as player 0's half.
// The pointers lead into dev.draws, so use them before the next forget() or draw.
std::vector<const RecordingDevice::Draw*> drawsWithTexture(const RecordingDevice& dev, platform::gfx::TextureId t) {
    std::vector<const RecordingDevice::Draw*> out;
    for (const auto& d : dev.draws)
        if (d.texture == t) out.push_back(&d);
    return out;
}

TEST(MusicalFrame, TwoBarsPerPassThroughTheMovie) {
    struct Case {
        int64_t t;
        int frame;
    };
    // One bar is 240000 of music time; frames run 0..94 over two bars.
    const Case cases[] = {{0, 0}, {120000, 23}, {240000, 47}, {360000, 71}, {479999, 94}, {480000, 0}, {-1000, 94}, {-500000, 0}};
    // The values from 0 up fit t * 95 / 480000 rounded down: 120000 gives 23.75, so frame 23.
    // Negative times do not simply wrap: -1000 gives 94, as 479000 would, but -500000 gives 0,
    // where a plain wrap to 460000 would give 91.
    for (const Case& c : cases) EXPECT_EQ(musicalFrame(c.t), c.frame) << c.t;
}

TEST(MusicalFrame, StaysPeriodicFarBeyondThirtyTwoBits) {
    // A stage without a loop: bpm 200 after 20 days of milliseconds.
    const int64_t late = int64_t(200) * 1728000000;
    // late is 345600000000, exactly 720000 passes, so the three times must give the frames of 0,
    // 123457 and 300000. Arithmetic cut to 32 bits would lose the place within the pass.
    for (int64_t t : {late, late + 123457, late + 300000})
        EXPECT_EQ(musicalFrame(t), musicalFrame(t % 480000)) << t;
    // The overload without an argument must take its time from the clock as bpm * curMs. curMs
    // alone still fits a signed 32-bit integer, but the product, 429496600000, does not, so the
    // multiplication has to be done in 64 bits. The remainder is 280000, which is frame 55.
    g_soundManager.clock.bpm = 200;
    g_soundManager.clock.curMs = 2147483000;
    EXPECT_EQ(musicalFrame(), musicalFrame(int64_t(200) * 2147483000 % 480000));
}

// The beats counted here start at 52500 and last 60000, and the pulse loses 48 over each: halfway
// it is 64 - 24 = 40. At time 0 the remainder is -52500, which adds 42 instead and gives 106.
TEST(GridPulse, FallsFrom64To16InABeatAndAlphaIsClamped) {
    EXPECT_EQ(gridPulse(52500), 64);
    EXPECT_EQ(gridPulse(52500 + 30000), 40);
    EXPECT_EQ(gridPulse(52500 + 59999), 16);
    EXPECT_EQ(gridPulse(52500 + 60000), 64);
    EXPECT_EQ(gridPulse(0), 106); // before the first beat the signed remainder pulses higher
    // 240 * 2000000000 is a whole number of beats, so both sides must be the 64 of a beat's start,
    // however large the time.
    EXPECT_EQ(gridPulse(int64_t(240) * 2000000000 + 52500), gridPulse(52500 + (int64_t(240) * 2000000000) % 60000));
    // The clamp is needed at both ends. 318 is what the outermost grid line reaches at time 0 (12
    // * 106 / 4) and would not fit the alpha byte; 192 is the same line at the start of a beat (12
    // * 64 / 4).
    EXPECT_EQ(gridAlpha(318), 255u);
    EXPECT_EQ(gridAlpha(-4), 0u);
    EXPECT_EQ(gridAlpha(192), 192u);
}

class ScreenDraw : public ::testing::Test {
protected:
    void SetUp() override {
        // Gives every test a new set-up of the device and keeps the reference as a pointer, so
        // that tests can call forget() and read the draws of one call alone.
        dev = &g_graphics.useRecordingDevice(true);
        setTextDrawLog(&log);
    }
    void TearDown() override {
        // The log is a member of this fixture, so the global pointer to it has to go before the
        // fixture does. The clock is restarted because the tests write bpm and curMs directly.
        setTextDrawLog(nullptr);
        g_soundManager.clock.restart();
    }
    RecordingDevice* dev = nullptr;
    std::vector<TextDrawRecord> log;
};

TEST_F(ScreenDraw, GridLinesFadeTowardTheMiddleAndPulseWithTheBeat) {
    struct Case {
        int bpm, ms;
        uint32_t edge;
    };
    // 105 * 500 is 52500, the start of a beat: pulse 64, edge alpha 12 * 64 / 4 = 192. With ms 0
    // the pulse is 106 and the edge would be 318, so it is clamped to 255.
    for (const Case& c : {Case{105, 500, 192}, Case{120, 0, 255}}) {
        dev->forget();
        g_soundManager.clock.bpm = c.bpm;
        g_soundManager.clock.curMs = c.ms;
        drawFieldGrid();
        ASSERT_EQ(dev->draws.size(), 14u + 25u);
        // Seven column lines at x 144 to 336, each drawn as two halves: even i starts at the top
        // (48), odd i at the bottom (816). Both end at y 432 with alpha 0, and the colour blend
        // between the two vertices makes the fade.
        for (int i = 0; i < 14; ++i) {
            const auto& d = dev->draws[size_t(i)];
            ASSERT_EQ(d.vertices.size(), 2u);
            EXPECT_EQ(d.vertices[0].x, 144 + 32 * (i / 2));
            EXPECT_EQ(d.vertices[0].y, i % 2 ? 816 : 48);
            EXPECT_EQ(d.vertices[1].y, 432);
            EXPECT_EQ(d.vertices[0].colour, (c.edge << 24) | 0xFFFFFFu);
            EXPECT_EQ(d.vertices[1].colour, 0x00FFFFFFu);
        }
        const int a = gridPulse(int64_t(c.bpm) * c.ms);
        // The 25 row lines have one alpha along their length, growing with the distance from row
        // 12. At pulse 64, row 11 has 16 and row 0 has 192; at pulse 106, row 3 has 238 and row 2
        // would have 265, so it is clamped.
        for (int k = 0; k <= 24; ++k) {
            const auto& d = dev->draws[size_t(14 + k)];
            EXPECT_EQ(d.vertices[0].y, 48 + 32 * k);
            EXPECT_EQ(d.vertices[0].x, 144);
            EXPECT_EQ(d.vertices[1].x, 336);
            const uint32_t alpha = std::min<uint32_t>(255, uint32_t(std::abs(k - 12) * a / 4));
            EXPECT_EQ(d.vertices[0].colour >> 24, alpha) << k;
        }
        EXPECT_EQ(dev->draws[14 + 12].vertices[0].colour >> 24, 0u);
    }
}

TEST_F(ScreenDraw, OutlineIsOneClosedStrip) {
    drawRectOutline(30, 22, 260, 436, 0x18FFFFFF);
    ASSERT_EQ(dev->draws.size(), 1u);
    const auto& d = dev->draws[0];
    EXPECT_EQ(d.type, platform::gfx::Primitive::LineStrip);
    ASSERT_EQ(d.vertices.size(), 5u);
    // The arguments are left, top, width and height: 30 + 260 = 290 and 22 + 436 = 458. A line
    // strip does not close itself, so the fifth vertex repeats the first.
    const float xs[] = {30, 290, 290, 30, 30}, ys[] = {22, 22, 458, 458, 22};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(d.vertices[size_t(i)].x, xs[i]);
        EXPECT_EQ(d.vertices[size_t(i)].y, ys[i]);
        EXPECT_EQ(d.vertices[size_t(i)].colour, 0x18FFFFFFu);
    }
}

// A match built on the generated data, drawn through the recording device.
class MatchScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // The tables have to be loaded before a test builds its MatchHarness. The tests here make
        // the harness themselves, since each may need its own MatchSetup.
        ASSERT_TRUE(dir.tablesLoaded());
        setTextDrawLog(&log);
    }
    void TearDown() override { setTextDrawLog(nullptr); }
    MatchDataDir dir;
    std::vector<TextDrawRecord> log;
};

TEST_F(MatchScreen, SlideOffsetTable) {
    MatchSetup setup;
    MatchHarness h(setup);
    struct Case {
        int phase, counter, offset;
    };
    // For phases 0 and 1 the values fit 2^(counter / 10) - 1 rounded down: counter 45 gives 22.6 -
    // 1, so 21. For phase 7 they fit 511 - 2^((90 - counter) / 10): 45 gives 488, and 0 gives 511
    // - 512 = -1, so the offset can end just below zero.
    const Case cases[] = {{0, 90, 511}, {0, 0, 0},   {1, 45, 21},  {0, 10, 1},
                          {7, 0, -1},   {7, 90, 510}, {7, 45, 488}, {2, 0, 0}};
    for (const Case& c : cases) {
        h.match().phase = c.phase;
        h.match().slideCounter = c.counter;
        EXPECT_EQ(h.match().slideOffset(), c.offset) << c.phase << " " << c.counter;
    }
}

// The paper lies under the stage background, so it is drawn only where that
// lets it through: never under an opaque still picture, but under one with a
// see-through texel.
TEST_F(MatchScreen, PaperOnlyUnderABackgroundThatLetsItThrough) {
    MatchSetup setup;
    MatchHarness h(setup);
    auto& dev = static_cast<RecordingDevice&>(*g_graphics.device);
    CdrawContext& dc = g_graphics.draw;
    // The first half of the test depends on this: were the stage's picture not marked opaque, the
    // paper would rightly be drawn and the check below would fail for another reason.
    ASSERT_TRUE(dc.getTexture(g_stagePicturePath)->opaque);
    const auto paper = dc.getTexture("obj/paper++.bmp")->texture;
    dev.forget();
    h.match().drawLayout(2);
    EXPECT_TRUE(drawsWithTexture(dev, paper).empty());
    ASSERT_EQ(dev.draws.front().texture, dc.getTexture(g_stagePicturePath)->texture);

    g_stagePicturePath = "test/see_through.png";
    dc.createTexture(g_stagePicturePath, 4, 4); // filled by code: nobody vouches for it
    dev.forget();
    h.match().drawLayout(2);
    // The count alone is not enough. The paper has to be the first draw and the picture the
    // second, or the paper would cover the picture instead of showing through it.
    ASSERT_EQ(drawsWithTexture(dev, paper).size(), 1u);
    EXPECT_EQ(dev.draws.front().texture, paper);
    EXPECT_EQ(dev.draws[1].texture, dc.getTexture(g_stagePicturePath)->texture);
}

TEST_F(MatchScreen, LayoutPlacesBothHalvesTheReservesAndTheTimer) {
    MatchSetup setup;
    MatchHarness h(setup);
    auto& dev = static_cast<RecordingDevice&>(*g_graphics.device);
    const auto fieldTexture = g_graphics.draw.getTexture("field")->texture;
    const auto stockTexture = g_graphics.draw.getTexture("stock")->texture;
    const auto stillTexture = g_graphics.draw.getTexture(g_stagePicturePath)->texture;
    EXPECT_EQ(g_stagePicturePath, "thumb/" + g_stageTable[0].picture + ".jpg");
    // Counter 90 is the slide's far end and 0 its rest position. The expected places are built
    // from slideOffset(), so this test checks how the layout uses the offset, while
    // SlideOffsetTable checks its values.
    for (int counter : {90, 0}) {
        dev.forget();
        log.clear();
        h.match().slideCounter = counter;
        const int slide = h.match().slideOffset();
        h.match().drawLayout(2);
        auto halves = drawsWithTexture(dev, fieldTexture);
        ASSERT_EQ(halves.size(), 2u);
        Box b0 = boxOf(*halves[0]), b1 = boxOf(*halves[1]);
        EXPECT_EQ(b0.x0, 32);
        // The halves move in opposite directions: player 0's half is lower by the offset and
        // player 1's is higher by it. Each reserve moves with its own half, and the timer moves
        // with player 1's.
        EXPECT_EQ(b0.y0, 24 + slide);
        EXPECT_EQ(b0.x1 - b0.x0, 256);
        EXPECT_EQ(b0.y1 - b0.y0, 432);
        EXPECT_EQ(b1.x0, 352);
        EXPECT_EQ(b1.y0, 24 - slide);
        EXPECT_EQ(b1.y1 - b1.y0, 432);
        auto reserves = drawsWithTexture(dev, stockTexture);
        ASSERT_EQ(reserves.size(), 2u);
        EXPECT_EQ(boxOf(*reserves[0]).y0, 372 + slide);
        EXPECT_EQ(boxOf(*reserves[1]).y0, 264 - slide);
        EXPECT_EQ(drawsWithTexture(dev, stillTexture).size(), 1u);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].text, "00:00");
        EXPECT_EQ(log[0].x, 320);
        EXPECT_EQ(log[0].y, 228 - slide);
        EXPECT_EQ(log[0].height, 24);
        EXPECT_EQ(log[0].format, 1);
        EXPECT_EQ(log[0].face, kFaceGothic);
    }
    // Practice shows player 0's half only.
    dev.forget();
    h.match().drawLayout(1);
    EXPECT_EQ(drawsWithTexture(dev, fieldTexture).size(), 1u);
    // The timer counts minutes and seconds of play frames.
    struct Timer {
        int frames;
        const char* text;
    };
    // Play runs at 60 frames a second and part seconds are dropped, so 59 frames still show 00:00.
    // The last case is 46860 frames, or 781 seconds, which is 13:01.
    for (const Timer& t : {Timer{59, "00:00"}, Timer{60, "00:01"}, Timer{3599, "00:59"}, Timer{3600, "01:00"},
                           Timer{3600 * 12 + 61 * 60, "13:01"}}) {
        log.clear();
        h.match().matchFrames = t.frames;
        h.match().drawLayout(2);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].text, t.text);
    }
}

// The stage movie: a colour movie in the place of the stage's own.
class MoviePreRender : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.tablesLoaded());
        // g_stageTable is global and outlives the fixture, so the row's own picture name is kept
        // for TearDown to put back. The new name must match the file written below, because the
        // movie is looked up as data/movies/ plus the picture name plus .mpeg.
        saved = g_stageTable[row].picture;
        g_stageTable[row].picture = "match_test_movie";
        ASSERT_TRUE(movie_files::writeColourMovie(dir.path() + "/data/movies/match_test_movie.mpeg", 50, 25));
    }
    void TearDown() override { g_stageTable[row].picture = saved; }

    // The length is given because the bytes begin with zeros; without it the string would end at
    // the first one and be empty. The fourth byte turns the movie option on.
    MatchDataDir dir{std::string("\0\0\0\x01", 4)};
    int row = 3;
    std::string saved;
};

// Covers an ordinary stage (3) and an inverted one (14). start() pre-renders the movie: 9 passes
// of 12 frames make 108 draws, and with eight targets the ninth pass goes into back0 again.
TEST_F(MoviePreRender, NinePassesOf12FramesIntoTheEightTargets) {
    for (int stage : {3, 14}) {
        if (stage != row) {
            // Only one saved name is held, so the earlier row must get its own back before row
            // moves on. TearDown then restores just the row in use. The movie file is shared by
            // both rows.
            g_stageTable[row].picture = saved;
            row = stage;
            saved = g_stageTable[row].picture;
            g_stageTable[row].picture = "match_test_movie";
        }
        MatchSetup setup;
        setup.movie = true;
        setup.stageIndex = stage;
        MatchHarness h(setup);
        ASSERT_TRUE(h.match().backMovie);
        auto& dev = static_cast<RecordingDevice&>(*g_graphics.device);
        // Counted as a difference because the device may already have presented frames before
        // start().
        const int presents = dev.presents;
        ASSERT_TRUE(h.start());
        EXPECT_TRUE(h.match().backMovie);
        EXPECT_EQ(dev.presents - presents, 110);

        // The movie texture went with the player; its draws are the textured
        // ones into the eight targets.
        std::vector<const RecordingDevice::Draw*> frames;
        // A draw has one target, so it matches at most one t and enters the list once. The outer
        // loop over the draws keeps the list in drawing order, which the index arithmetic below
        // needs.
        for (const auto& d : dev.draws)
            for (int t = 0; t < 8; ++t)
                if (d.texture != platform::gfx::kNoTexture &&
                    d.target == g_graphics.draw.getTexture("back" + std::to_string(t))->texture)
                    frames.push_back(&d);
        ASSERT_EQ(frames.size(), 108u);
        for (size_t n = 0; n < frames.size(); ++n) {
            // Each target holds 12 frames in 3 columns and 4 rows, with 8 pixels between
            // neighbours. Frame 17 is pass 1, place 5: target back1, column 2, row 1, so x 1296
            // and y 488. The last place ends at 1936 by 1944.
            const int t = int(n / 12), k = int(n % 12);
            const auto target = g_graphics.draw.getTexture("back" + std::to_string(t % 8))->texture;
            const Box b = boxOf(*frames[n]);
            EXPECT_EQ(frames[n]->target, target) << n;
            EXPECT_EQ(b.x0, (k % 3) * 648) << n;
            EXPECT_EQ(b.y0, (k / 3) * 488) << n;
            EXPECT_EQ(b.x1 - b.x0, 640);
            EXPECT_EQ(b.y1 - b.y0, 480);
            // Reverse subtract takes the source away from what is already in the target. Over
            // white that leaves the negative of the frame, which is why the white quads counted
            // below have to be there. Stages above 13 are drawn this way.
            const bool inverted = frames[n]->state.blendOp == platform::gfx::BlendOp::ReverseSubtract;
            EXPECT_EQ(inverted, stage > 13) << n;
        }
        if (stage > 13) {
            // white first, under every frame
            int whites = 0;
            for (const auto& d : dev.draws)
                if (d.texture == platform::gfx::kNoTexture && d.vertices.size() == 4 &&
                    d.vertices[0].colour == 0xFFFFFFFFu && boxOf(d).x1 - boxOf(d).x0 == 640)
                    ++whites;
            EXPECT_EQ(whites, 108);
        }
    }
}

TEST_F(MoviePreRender, EscapeLeavesBeforeTheFirstFrameAndACloseQuits) {
    {
        MatchSetup setup;
        setup.movie = true;
        setup.stageIndex = row;
        MatchHarness h(setup);
        // The key goes down at read 20, counting from 0, so the run must stop on the 21st read.
        // That is the count checked below; a higher one would mean that Escape was noticed late.
        h.input().hold(kKeyEscape, 20);
        EXPECT_FALSE(h.match().run());
        EXPECT_EQ(h.match().age, 0); // no frame of the match ran
        EXPECT_EQ(h.input().framesRead(), 21);
    }
    {
        MatchSetup setup;
        setup.movie = true;
        setup.stageIndex = row;
        MatchHarness h(setup);
        h.input().hold(kKeyEscape, 0); // during the first loading screen
        EXPECT_EQ(h.match().startSkin(), kSkinEscape);
    }
    {
        MatchSetup setup;
        setup.movie = true;
        setup.stageIndex = row;
        MatchHarness h(setup);
        // The quit is posted before run() starts, so it is met while the match is still loading.
        // run() tells the two ways out apart: true here for the quit, false above for Escape.
        platform::postQuit();
        EXPECT_TRUE(h.match().run());
        EXPECT_EQ(h.match().age, 0);
    }
}

TEST_F(MoviePreRender, AMissingMoviePlaysOverTheStillPicture) {
    g_stageTable[row].picture = "pick_stigma"; // a still picture without a movie
    // Must exist before start(), so that the message is recorded in shown instead of waiting for a
    // person to close a box.
    platform::ScriptedMessageBoxes boxes;
    MatchSetup setup;
    setup.movie = true;
    setup.stageIndex = row;
    setup.drawFrames = true;
    MatchHarness h(setup);
    // With the option and the setup both on, the constructor leaves backMovie set even though the
    // file is absent. It is start() that finds this out and clears the flag.
    ASSERT_TRUE(h.match().backMovie);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(h.start());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(h.match().backMovie);
    // Which file, why, and what follows: on stderr and in one box.
    const std::string said = "data/movies/pick_stigma.mpeg cannot be played: there is no such file.";
    const std::string next = "The match plays on the stage's still picture.";
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The same two sentences go to both places, joined by a line break in the box and by a space
    // on stderr.
    EXPECT_EQ(boxes.shown[0].text, said + "\n" + next);
    EXPECT_NE(err.find(said + " " + next), std::string::npos) << err;
    auto& dev = static_cast<RecordingDevice&>(*g_graphics.device);
    h.step();
    // (the frame's draws were forgotten before it; they are those of one frame)
    const auto still = g_graphics.draw.getTexture(g_stagePicturePath)->texture;
    EXPECT_EQ(drawsWithTexture(dev, still).size(), 3u); // the screen and both field tiles
    // Without a movie to show, its targets are never made.
    for (int t = 0; t < 8; ++t) EXPECT_EQ(g_graphics.draw.renderTargets.count("back" + std::to_string(t)), 0u) << t;
}

// The movie's targets come with the first match that plays a movie, without
// depth, and stay for the later ones: a movie after matches without one is
// drawn, and the targets are made once.
TEST_F(MoviePreRender, TargetsAreMadeByTheFirstMovieAndKept) {
    // Made once here and shared by all five matches, which set recordingDevice to false. A new
    // device for each match would hide whether the targets survive from one to the next.
    auto& dev = g_graphics.useRecordingDevice(true);
    // Looks the targets up by name and skips the absent ones, so the list is empty until a movie
    // has been played. It uses find because asking for a target must not create it.
    auto backTargets = [] {
        std::vector<platform::gfx::TextureId> ids;
        for (int t = 0; t < 8; ++t) {
            auto it = g_graphics.draw.renderTargets.find("back" + std::to_string(t));
            if (it != g_graphics.draw.renderTargets.end()) ids.push_back(it->second->texture);
        }
        return ids;
    };
    // Counts on the device itself, not by name, so targets made a second time while the old ones
    // remain would show up as more than eight.
    auto bigTargets = [&] {
        int n = 0;
        for (const auto& [id, t] : dev.textures) n += t.renderTarget && t.width == 2048 && !t.depth;
        return n;
    };
    std::vector<platform::gfx::TextureId> made;
    // Two matches without a movie must make no targets, the third makes eight, the fourth must
    // keep them though it shows none, and the fifth must use the same ids again.
    for (bool movie : {false, false, true, false, true}) {
        SCOPED_TRACE(movie);
        MatchSetup setup;
        setup.movie = movie;
        setup.stageIndex = row;
        setup.drawFrames = true;
        setup.recordingDevice = false; // one device for the whole run, as in the game
        MatchHarness h(setup);
        ASSERT_TRUE(h.start());
        ASSERT_EQ(h.match().backMovie, movie);
        h.step();
        const auto ids = backTargets();
        // Filled once, by the first movie match. Until then made is empty and the checks below
        // demand no targets at all; afterwards they demand the same ids in the same order.
        if (made.empty() && movie) made = ids;
        EXPECT_EQ(ids.size(), made.size());
        EXPECT_EQ(ids, made);
        EXPECT_EQ(bigTargets(), int(made.size()));
        // The frame shows the movie exactly when the match has one.
        size_t movieDraws = 0;
        for (auto id : ids) movieDraws += drawsWithTexture(dev, id).size();
        EXPECT_EQ(movieDraws > 0, movie);
    }
    EXPECT_EQ(made.size(), 8u);
}

TEST(BackgroundMovieOption, MissingFileOffShortFileOnByteThreeDecides) {
    TempDir dir;
    EXPECT_FALSE(backgroundMovieOption(dir.file("none")));
    struct Case {
        std::string bytes;
        bool on;
    };
    // A file shorter than four bytes counts as on, even an empty one, while a missing file is off.
    // From four bytes up, byte 3 alone decides: the last case is off although other bytes are set.
    // The lengths are explicit because the strings contain zero bytes.
    const Case cases[] = {{"", true},
                          {std::string("\x01\x01\x00", 3), true},
                          {std::string("\x00\x00\x00\x00", 4), false},
                          {std::string("\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00", 12), true},
                          {std::string("\x01\x01\x02\x00\x10\x00\x00\x00\x00\x00\x00\x00", 12), false}};
    for (const Case& c : cases) {
        dir.write("opt", c.bytes);
        EXPECT_EQ(backgroundMovieOption(dir.file("opt")), c.on) << c.bytes.size();
    }
}

TEST_F(MatchScreen, TheNoMovieFlagWinsOverTheOption) {
    // The option is on in both rounds, so setup.movie is the one thing that differs. The flag is
    // settled when the match is constructed, so no start() is needed.
    MatchDataDir on{std::string("\0\0\0\x01", 4)};
    for (bool movie : {false, true}) {
        MatchSetup setup;
        setup.movie = movie;
        MatchHarness h(setup);
        EXPECT_EQ(h.match().backMovie, movie);
    }
}

} // namespace
