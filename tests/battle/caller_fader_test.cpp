// The caption and the fader: their counters frame by frame and what they draw.
#include "battle/caller.h"
#include "battle/fader.h"
#include "media/draw_context.h"
#include "media/glyph_text.h"
#include "platform/gfx_recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// shakes[k] is the shake after the step that began at age k. It loses 3 a frame, 65 - 20 * 3 = 5
// at index 19, then rests at 2; from age 101 it gains 3 a frame, reaching 2 + 19 * 3 = 59 at index
// 119.
TEST(Caller, ShakeFallsToTwoGrowsAtTheEndAndFinishesAt120) {
    Ccaller c;
    EXPECT_EQ(c.age, 120);
    EXPECT_TRUE(c.text.empty());
    c.call("Get Ready");
    ASSERT_EQ(c.shake, 65);
    std::vector<int> shakes;
    while (!c.dead && shakes.size() < 200) {
        c.step();
        shakes.push_back(c.shake);
    }
    ASSERT_EQ(shakes.size(), 121u); // ages 0..119 go on, age 120 finishes
    EXPECT_EQ(shakes[19], 5);
    EXPECT_EQ(shakes[20], 2); // 65 -> 2 in 21 frames
    EXPECT_EQ(shakes[44], 2);
    EXPECT_EQ(shakes[100], 2); // age 100 does not grow yet
    EXPECT_EQ(shakes[101], 5);
    EXPECT_EQ(shakes[119], 59);
    EXPECT_EQ(c.age, 120);
}

TEST(Caller, ACallWhileShowingRestartsWithFullShakeAndTheNewText) {
    Ccaller c;
    c.call("Get Ready");
    // After 50 steps the shake has long settled at 2, so the 65 below can only come from the
    // second call.
    for (int i = 0; i < 50; ++i) c.step();
    c.call("GameSet!!");
    EXPECT_EQ(c.age, 0);
    EXPECT_EQ(c.shake, 65);
    EXPECT_EQ(c.text, "GameSet!!");
    // and after a finished caption too
    for (int i = 0; i < 130; ++i) c.step();
    ASSERT_TRUE(c.dead);
    c.call("Finish!!");
    c.step();
    EXPECT_FALSE(c.dead);
    EXPECT_EQ(c.age, 1);
}

class CallerDraw : public ::testing::Test {
protected:
    void SetUp() override {
        device = &g_graphics.useRecordingDevice();
        setTextDrawLog(&log);
    }
    // The log belongs to the fixture, so the global hook must let go of it before the fixture is
    // destroyed.
    void TearDown() override { setTextDrawLog(nullptr); }
    platform::gfx::RecordingDevice* device = nullptr;
    std::vector<TextDrawRecord> log;
};

TEST_F(CallerDraw, BandAndTwelveJitteringCopiesAtTheHeightOfTheCaption) {
    Ccaller c;
    c.call("GameSet!!");
    while (c.age < 60) c.step();
    c.render();
    ASSERT_GE(device->draws.size(), 1u);
    // The band has to be the first draw, so that the text lies over it. Its height is taken from
    // the smallest and largest y, whatever the order of the vertices.
    const auto& band = device->draws[0];
    ASSERT_EQ(band.vertices.size(), 4u);
    float y0 = 1e9f, y1 = -1e9f;
    for (const auto& v : band.vertices) {
        EXPECT_EQ(v.colour, 0x80000000u);
        y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    EXPECT_EQ(y0, 240 - 64);
    EXPECT_EQ(y1, 240 + 64);
    ASSERT_EQ(log.size(), 12u);
    for (const auto& t : log) {
        EXPECT_EQ(t.text, "GameSet!!");
        EXPECT_EQ(t.height, 80);
        EXPECT_EQ(t.face, "Zerazere");
        EXPECT_EQ(t.format, 1);
        EXPECT_EQ(t.colour, 0x40FFFFFFu); // alpha min(6 x 60, 64)
        // Each copy strays at most 2 pixels sideways from 320, and up or down from 192 by no more
        // than the current shake.
        EXPECT_GE(t.x, 318);
        EXPECT_LE(t.x, 322);
        EXPECT_GE(t.y, 192 - c.shake);
        EXPECT_LE(t.y, 192 + c.shake);
    }
}

TEST_F(CallerDraw, EarlyFramesFadeTheTextAndTheBandIn) {
    Ccaller c;
    c.call("Get Ready");
    c.step(); // age 1: d = 1
    c.render();
    ASSERT_EQ(log.size(), 12u);
    // Age 1 gives alpha 6 * 1 = 6, and the band reaches only 16 pixels up from its middle instead
    // of the full 64.
    EXPECT_EQ(log[0].colour, 0x06FFFFFFu);
    float y0 = 1e9f;
    for (const auto& v : device->draws[0].vertices) y0 = std::min(y0, v.y);
    EXPECT_EQ(y0, 240 - 16);
}

// A new caption starts at age 120, the age of a finished one, so it has nothing to show before a
// call.
TEST_F(CallerDraw, AnIdleCaptionDrawsNothing) {
    Ccaller c;
    c.render();
    EXPECT_TRUE(device->draws.empty());
    EXPECT_TRUE(log.empty());
}

TEST(Fader, CountsToSixtyInThirtyFramesThenSetsItsFlag) {
    Cfader f(0, false, true);
    bool done = true;
    f.start(&done, true);
    EXPECT_FALSE(done);
    for (int i = 0; i < 29; ++i) {
        f.step();
        EXPECT_FALSE(done) << i;
    }
    f.step();
    EXPECT_EQ(f.counter, Cfader::kIdle);
    EXPECT_TRUE(done);
    // Cleared by hand so that a second write by the idle fader would show.
    done = false;
    for (int i = 0; i < 5; ++i) f.step(); // idle: the flag is not touched again
    EXPECT_EQ(f.counter, Cfader::kIdle);
    EXPECT_FALSE(done);
    EXPECT_FALSE(f.dead);
}

// Steps leave an inactive fader at 0 until start activates it. The 40 steps run past the 30 it
// needs, so the end is reached with a null flag.
TEST(Fader, NullFlagAndInactiveFader) {
    Cfader f; // the screen stack's: inactive
    for (int i = 0; i < 10; ++i) f.step();
    EXPECT_EQ(f.counter, 0);
    f.start(nullptr, false);
    for (int i = 0; i < 40; ++i) f.step();
    EXPECT_EQ(f.counter, Cfader::kIdle);
    EXPECT_TRUE(f.active);
}

// The table fits min(15, 60 - counter - 2 * i - j) when opening and min(15, counter - 38 + 2 * i +
// j) when closing. Opening at counter 0, square 19,14 gives 60 - 38 - 14 = 8.
TEST(Fader, SquareSizesRunAsADiagonalWave) {
    struct Case {
        bool closing;
        int counter, i, j, size;
    };
    const Case cases[] = {
        {false, 0, 0, 0, 15},  {false, 0, 19, 14, 8},  {false, 60, 0, 0, -1}, {false, 30, 19, 14, -1},
        {false, 30, 5, 5, 15}, {false, 30, 15, 8, -1}, {false, 58, 0, 1, 1},  {false, 58, 0, 2, -1},
        {true, 0, 0, 0, -38},  {true, 0, 19, 14, 14},  {true, 0, 19, 10, 10}, {true, 60, 0, 0, 15},
        {true, 38, 0, 0, 0},   {true, 37, 0, 0, -1},
    };
    for (const Case& c : cases) {
        Cfader f(c.counter, c.closing, true);
        const int got = f.squareSize(c.i, c.j);
        // Negative entries are not compared exactly: closing needs a result below 0, opening one
        // below 1. Opening at 58 for square 0,2 comes to 60 - 58 - 2 = 0 and so passes as -1.
        if (c.size < 0)
            EXPECT_LT(got, c.closing ? 0 : 1) << c.closing << " " << c.counter << " " << c.i << "," << c.j;
        else
            EXPECT_EQ(got, c.size) << c.closing << " " << c.counter << " " << c.i << "," << c.j;
    }
}

TEST(FaderDraw, ClosedCoversTheScreenOpenDrawsNothing) {
    auto& device = g_graphics.useRecordingDevice();
    Cfader closed(Cfader::kIdle, true, true);
    closed.render();
    ASSERT_EQ(device.draws.size(), 300u); // 20 x 15 squares
    for (const auto& d : device.draws) {
        // a fan round the centre with the full radius 23
        const auto& centre = d.vertices[0];
        float r = 0;
        for (size_t k = 1; k < d.vertices.size(); ++k)
            r = std::max(r, std::hypot(d.vertices[k].x - centre.x, d.vertices[k].y - centre.y));
        // Centres lie 32 pixels apart, and half the diagonal of such a cell is about 22.6, so a
        // radius of 23 reaches its corners.
        EXPECT_NEAR(r, 23.0f, 0.5f);
        EXPECT_EQ(centre.colour, 0xFF000000u);
    }
    EXPECT_EQ(device.draws.front().vertices[0].x, 16);
    EXPECT_EQ(device.draws.back().vertices[0].x, 624);
    EXPECT_EQ(device.draws.back().vertices[0].y, 464);
    // Drops the 300 recorded draws, so the last check sees the open fader alone.
    device.forget();
    Cfader open(Cfader::kIdle, false, true);
    open.render();
    EXPECT_TRUE(device.draws.empty());
}

} // namespace
