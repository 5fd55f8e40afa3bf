#include "shell/next_frame.h"

#include "platform/clock.h"
#include "platform/window.h"
#include "shell/startup.h"

#include <gtest/gtest.h>

namespace {

class NextFrame : public ::testing::Test {
protected:
    void SetUp() override {
        resetFramePacing();
        platform::resetQuit();
        g_visualSync = 0;
    }
    void TearDown() override {
        platform::resetQuit();
        g_visualSync = 0;
    }
    platform::ManualClock clock{1000};
    platform::ScopedClock installed{clock};
};

TEST_F(NextFrame, SixHundredFramesTakeTenSeconds) {
    uint32_t start = clock.nowMs();
    for (int i = 0; i < 600; ++i) {
        clock.advance(2); // drawing a frame takes a little time
        ASSERT_FALSE(nextFrame());
    }
    EXPECT_NEAR(double(clock.nowMs() - start), 10000.0, 16.0);
}

TEST_F(NextFrame, SlowFramesKeepTheLongRunRate) {
    uint32_t start = clock.nowMs();
    for (int i = 0; i < 600; ++i) {
        clock.advance(i % 7 == 0 ? 25 : 3); // drawing time, some frames too slow
        ASSERT_FALSE(nextFrame());
    }
    EXPECT_NEAR(double(clock.nowMs() - start), 10000.0, 25.0 + 16.0);
}

TEST_F(NextFrame, AStallCatchesUpWithOneMillisecondSleeps) {
    for (int i = 0; i < 10; ++i) nextFrame();
    clock.advance(2000);
    int catchUp = 0;
    while (true) {
        nextFrame();
        if (clock.lastSleepMs() != 1) break;
        ++catchUp;
    }
    // About 2000 ms / 16.67 ms behind, each catch-up frame gaining ~15.7 ms.
    EXPECT_GT(catchUp, 100);
    EXPECT_LT(catchUp, 140);
}

TEST_F(NextFrame, SleepsAreClampedToOneToSixteen) {
    for (int i = 0; i < 120; ++i) {
        nextFrame();
        EXPECT_GE(clock.lastSleepMs(), 1u);
        EXPECT_LE(clock.lastSleepMs(), 16u);
    }
}

TEST_F(NextFrame, VisualSyncSleepsOneMillisecondAndKeepsNoSchedule) {
    g_visualSync = 1;
    for (int i = 0; i < 50; ++i) {
        int before = clock.sleepCount();
        nextFrame();
        EXPECT_EQ(clock.sleepCount(), before + 1);
        EXPECT_EQ(clock.lastSleepMs(), 1u);
    }
    EXPECT_EQ(clock.totalSleptMs(), 50u);
}

TEST_F(NextFrame, AWrappedClockTakesANewBase) {
    clock.set(0xFFFFFF00u);
    uint32_t start = clock.nowMs();
    for (int i = 0; i < 600; ++i) {
        clock.advance(2);
        nextFrame();
        EXPECT_LE(clock.lastSleepMs(), 16u);
    }
    EXPECT_NEAR(double(uint32_t(clock.nowMs() - start)), 10000.0, 16.0);
}

TEST_F(NextFrame, AClosedWindowReturnsTrue) {
    platform::postQuit();
    EXPECT_TRUE(nextFrame());
    EXPECT_TRUE(nextFrame()); // and keeps doing so while loops unwind
}

} // namespace
