// The staff roll: its lines, the speed-up, the fade, and a missing file.
#include "screens/staff_roll.h"
#include "screens/talk_scene.h"

#include "media/draw_context.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "media/sound_manager.h"
#include "platform/clock.h"
#include "platform/gfx_recording.h"
#include "platform/input_devices.h"
#include "platform/window.h"
#include "shell/next_frame.h"
#include "tests/screens/story_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(StaffRollLines, EndAfterEachCarriageReturn) {
    const struct {
        const char* bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"A\rB\r", {"A\r", "B\r"}},
        // with CR LF the LF leads the next line; the last LF is no line
        {"A\r\nB\r\n", {"A\r", "\nB\r"}},
        // bytes after the last CR are no line
        {"A\rB", {"A\r"}},
        {"\r\r", {"\r", "\r"}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitStaffRollLines(c.bytes), c.lines) << c.bytes;
}

class StaffRollTest : public ::testing::Test {
protected:
    void SetUp() override {
        rec_ = &g_graphics.useRecordingDevice(true);
        platform::resetQuit();
        resetFramePacing();
        g_input.reset();
    }
    void TearDown() override {
        setTextDrawLog(nullptr);
        g_input.reset();
        g_soundManager.clearRegistry();
        g_graphics.shutdown();
        platform::resetQuit();
    }

    struct Run {
        bool quit = true;
        int frames = 0;
        std::vector<int> firstLineY; // y of line 0 as drawn in each frame (-9999: not drawn)
        std::vector<int> texts;      // text draws per frame
    };
    // Runs the roll; onFrame(frame number from 1) may script the input.
    Run run(const std::function<void(int)>& onFrame = {}) {
        Run r;
        std::vector<TextDrawRecord> log;
        setTextDrawLog(&log);
        {
            ScopedFrameHook hook([&] {
                ++r.frames;
                int y = -9999;
                for (const auto& t : log)
                    if (t.x == 32 && t.text == "first\r") y = t.y;
                r.firstLineY.push_back(y);
                r.texts.push_back(int(log.size()));
                log.clear();
                rec_->forget();
                if (onFrame) onFrame(r.frames);
                if (r.frames > 6000) platform::postQuit();
            });
            r.quit = playStaffRoll();
        }
        setTextDrawLog(nullptr);
        return r;
    }
    // Input of the frame after the current one.
    void holdNext(int input, int count = 1) { script_.hold(input, script_.framesRead(), count); }

    OverlayDataFolder dir_;
    platform::gfx::RecordingDevice* rec_ = nullptr;
    platform::ManualClock clock_{1000};
    platform::ScopedClock installed_{clock_};
    platform::ScriptedInput script_;
    platform::ScopedScriptedInput input_{script_};
};

// A right click in the first frame fades picture and music out at once:
// the roll ends 128 frames later and stops the music.
TEST_F(StaffRollTest, ARightClickAtOnceEndsIt128FramesLater) {
    dir_.put("etc/staffroll.txt", "first\rsecond\r");
    Csound* music = g_soundManager.getSound("common/ending");
    ASSERT_FALSE(music->empty());
    g_input.hold[kMouseRight] = 1;
    std::vector<int> volumes;
    const Run r = run([&](int) { volumes.push_back(music->volume); });
    EXPECT_FALSE(r.quit);
    EXPECT_EQ(r.frames, 128);
    EXPECT_EQ(volumes.front(), 0);   // level 256
    EXPECT_EQ(volumes.back(), fadeAttenuation(4)); // the level of the last frame shown
    EXPECT_FALSE(music->isPlaying());
}

// With the left button held from the start the roll stops at its end
// position in frame 640, line k at y 24k - 1440; holding on does not fade it.
TEST_F(StaffRollTest, TheLeftButtonHeldReachesTheEndIn640Frames) {
    dir_.put("etc/staffroll.txt", "first\rsecond\r");
    g_input.hold[kMouseLeft] = 1;
    holdNext(kMouseLeft, 700);
    const Run r = run([&](int frame) {
        if (frame == 700) holdNext(kKeyEscape);
    });
    EXPECT_FALSE(r.quit);
    EXPECT_EQ(r.frames, 700); // left with Escape, not faded
    ASSERT_GE(r.firstLineY.size(), 641u);
    EXPECT_EQ(r.firstLineY[0], 480 - 3);
    EXPECT_GT(r.firstLineY[638], -1440);
    EXPECT_EQ(r.firstLineY[639], -1440);
    EXPECT_EQ(r.firstLineY[699], -1440);
    EXPECT_TRUE(g_soundManager.getSound("common/ending")->isPlaying()); // Escape leaves it to the caller
    stopEndingMusic();
    EXPECT_FALSE(g_soundManager.getSound("common/ending")->isPlaying());
}

// A left click while the roll runs only speeds it up for that frame; once
// it has run its length a left click fades it out.
TEST_F(StaffRollTest, ALeftClickSpeedsUpUntilTheEndThenFades) {
    dir_.put("etc/staffroll.txt", "first\r");
    // held for 600 frames: 3600 steps; then 1 per frame
    g_input.hold[kMouseLeft] = 1;
    holdNext(kMouseLeft, 599);
    int clickEnd = 0;
    const Run r = run([&](int frame) {
        if (frame == 700) holdNext(kMouseLeft); // read in frame 701
        if (frame == 900) {
            holdNext(kMouseLeft); // read in frame 901, after the end at 3840
            clickEnd = 901;
        }
    });
    EXPECT_FALSE(r.quit);
    ASSERT_GT(r.firstLineY.size(), 701u);
    // 3600 + 100 steps, then the click's 6
    EXPECT_EQ(r.firstLineY[699], 480 - 3700 / 2);
    EXPECT_EQ(r.firstLineY[700], 480 - 3706 / 2);
    EXPECT_EQ(r.firstLineY[701], 480 - 3707 / 2);
    EXPECT_EQ(r.firstLineY[850], -1440);
    EXPECT_EQ(r.frames, clickEnd + 127);
}

// An empty roll is a black screen with the music until the right button;
// a missing file is an empty roll, named on standard error.
TEST_F(StaffRollTest, EmptyAndMissingFilesRollNothing) {
    for (bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing" : "empty");
        dir_.put("etc/staffroll.txt", "", missing);
        testing::internal::CaptureStderr();
        const Run r = run([&](int frame) {
            if (frame == 300) holdNext(kMouseRight);
        });
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(r.quit);
        EXPECT_EQ(r.frames, 300 + 128);
        for (int n : r.texts) EXPECT_EQ(n, 0);
        EXPECT_EQ(err.find("data/etc/staffroll.txt") != std::string::npos, missing) << err;
    }
}

} // namespace
