#include "shell/next_frame.h"

#include "media/draw_context.h"
#include "media/input_state.h"
#include "platform/clock.h"
#include "platform/gfx_recording.h"
#include "platform/window.h"
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <vector>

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
    // Within 200 ms of the clock's wrap the target looks far ahead, so each
    // frame starts a new schedule (a full 16 ms sleep from a fresh base);
    // after the wrap the schedule holds 60 frames per second again.
    clock.set(0xFFFFFFFFu - 2000);
    std::vector<uint32_t> freshBases;
    for (bool first = true; clock.nowMs() > 0x80000000u; first = false) {
        clock.advance(2);
        uint32_t before = clock.nowMs();
        nextFrame();
        if (!first && clock.lastSleepMs() == 16) freshBases.push_back(before);
    }
    EXPECT_GE(freshBases.size(), 10u);
    for (uint32_t t : freshBases) {
        // as a signed time, the wrap is 0
        EXPECT_GE(int32_t(t), -240) << "a new base long before the wrap";
        EXPECT_LT(int32_t(t), 20) << "a new base long after the wrap";
    }

    uint32_t start = clock.nowMs();
    for (int i = 0; i < 600; ++i) {
        clock.advance(2);
        nextFrame();
        EXPECT_LE(clock.lastSleepMs(), 16u);
    }
    EXPECT_NEAR(double(clock.nowMs() - start), 10000.0, 16.0);
}

TEST_F(NextFrame, AClosedWindowReturnsTrue) {
    platform::postQuit();
    EXPECT_TRUE(nextFrame());
    EXPECT_TRUE(nextFrame()); // and keeps doing so while loops unwind
}

TEST_F(NextFrame, AClosedWindowPresentsButNeitherPollsNorBeginsAScene) {
    platform::gfx::RecordingDevice& rec = g_graphics.useRecordingDevice();
    g_graphics.states.setBlendMode(4);
    ASSERT_FALSE(nextFrame());
    ASSERT_EQ(rec.clears.size(), 1u);
    EXPECT_EQ(rec.clears[0].colour, 0xFF000000u);
    EXPECT_EQ(rec.clears[0].depth, 1.0f);
    EXPECT_EQ(rec.state().blendOp, platform::gfx::BlendOp::Add); // mode 0 again
    int polled = g_input.frameCount;

    platform::postQuit();
    g_graphics.states.setBlendMode(4);
    EXPECT_TRUE(nextFrame());
    EXPECT_EQ(rec.presents, 2);
    EXPECT_EQ(rec.clears.size(), 1u);
    EXPECT_EQ(g_input.frameCount, polled);
    EXPECT_EQ(rec.state().blendOp, platform::gfx::BlendOp::ReverseSubtract);
    g_graphics.shutdown();
}

// A device whose present either returns at once or waits for the next
// vertical blank of a 60 Hz display on the manual clock.
class TimedPresentDevice : public platform::gfx::RecordingDevice {
public:
    TimedPresentDevice(platform::ManualClock& clock, bool waits) : clock_(clock), waits_(waits) {}
    void present() override {
        RecordingDevice::present();
        if (!waits_) return;
        // Blanks at whole multiples of 1000 / 60 ms.
        const uint64_t now = clock_.nowMs();
        const uint64_t blank = now * 60 / 1000 + 1;
        clock_.advance(uint32_t((blank * 1000 + 59) / 60 - now));
    }

private:
    platform::ManualClock& clock_;
    bool waits_;
};

class PresentCheck : public NextFrame, public ::testing::WithParamInterface<bool> {};

TEST_P(PresentCheck, VisualSyncStaysOnlyWhereThePresentWaits) {
    const bool waits = GetParam();
    g_graphics.setDevice(std::make_unique<TimedPresentDevice>(clock, waits));
    g_visualSync = 1;
    testing::internal::CaptureStderr();
    checkPresentPacing(0); // refresh rate unknown: 60 per second
    for (int i = 0; i <= kPresentCheckFrames; ++i) {
        EXPECT_TRUE(presentCheckRunning());
        clock.advance(2);
        ASSERT_FALSE(nextFrame());
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(presentCheckRunning());
    EXPECT_EQ(g_visualSync, waits ? 1 : 0);
    EXPECT_EQ(said.find("does not wait") != std::string::npos, !waits) << said;

    // Then 600 frames take 10 s, by the program's schedule or the display's.
    const uint32_t start = clock.nowMs();
    const uint64_t slept = clock.totalSleptMs();
    for (int i = 0; i < 600; ++i) {
        clock.advance(2);
        ASSERT_FALSE(nextFrame());
    }
    EXPECT_NEAR(double(clock.nowMs() - start), 10000.0, 17.0);
    // The display's wait is not slept: with visual sync, 1 ms per frame.
    if (waits) {
        EXPECT_EQ(clock.totalSleptMs() - slept, 600u);
    }
    g_graphics.shutdown();
}

INSTANTIATE_TEST_SUITE_P(Devices, PresentCheck, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "PresentWaits" : "PresentReturnsAtOnce"; });

TEST_F(NextFrame, TheDisplaysRefreshRateSetsTheBar) {
    // A 144 Hz display whose present waits: 30 frames in about 210 ms is no
    // faster than it, so visual sync stays; at 60 Hz they would be too fast.
    for (int refresh : {144, 60}) {
        resetFramePacing();
        g_visualSync = 1;
        checkPresentPacing(refresh);
        testing::internal::CaptureStderr();
        for (int i = 0; i <= kPresentCheckFrames; ++i) {
            clock.advance(6); // with the 1 ms sleep, 7 ms a frame
            nextFrame();
        }
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(g_visualSync, refresh == 144 ? 1 : 0) << refresh;
    }
}

} // namespace

