// The staff roll: its lines, the speed-up, the fade, and a missing file.
#include "screens/staff_roll.h"
#include "screens/talk_scene.h"

#include "media/draw_context.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "media/random.h"
#include "media/sound_manager.h"
#include "platform/clock.h"
#include "platform/gfx_recording.h"
#include "platform/input_devices.h"
#include "platform/window.h"
#include "shell/next_frame.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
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
        // y of line 0 in each frame, from any line of numberedLines drawn
        // as a line, not an echo (-9999: none drawn, or the roll fades)
        std::vector<int> firstLineY;
        std::vector<int> texts;   // text draws per frame
        std::vector<int> sprites; // draws on the recording device per frame
        std::vector<std::vector<TextDrawRecord>> logs; // each frame's text draws, when kept
    };
    // Runs the roll; onFrame(frame number from 1) may script the input.
    Run run(const std::function<void(int)>& onFrame = {}, bool keepLogs = false) {
        Run r;
        std::vector<TextDrawRecord> log;
        setTextDrawLog(&log);
        {
            ScopedFrameHook hook([&] {
                ++r.frames;
                int y = -9999;
                for (const auto& t : log)
                    if (isLine(t) && lineNumber(t.text) >= 0) y = t.y - 24 * lineNumber(t.text);
                r.firstLineY.push_back(y);
                r.texts.push_back(int(log.size()));
                r.sprites.push_back(int(rec_->draws.size()));
                if (keepLogs) r.logs.push_back(log);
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
    // n lines "L0" .. "L<n-1>", with CR LF line ends when crlf (then every
    // line after the first begins with the LF of the one before).
    static std::string numberedLines(int n, bool crlf = false) {
        std::string out;
        for (int k = 0; k < n; ++k) out += "L" + std::to_string(k) + (crlf ? "\r\n" : "\r");
        return out;
    }
    // k of a line "L<k>" of numberedLines; -1 for other text.
    static int lineNumber(const std::string& text) {
        size_t i = text.empty() || text[0] != '\n' ? 0 : 1;
        if (text.size() < i + 3 || text[i] != 'L' || text.back() != '\r') return -1;
        int k = 0;
        for (size_t j = i + 1; j + 1 < text.size(); ++j) {
            if (text[j] < '0' || text[j] > '9') return -1;
            k = 10 * k + (text[j] - '0');
        }
        return k;
    }
    // A line's own draw, not one of its echoes (which may stand at x 32 too,
    // but at a third of its alpha), while the roll does not fade.
    static bool isLine(const TextDrawRecord& t) { return t.x == 32 && t.colour >> 24 == 0xFF; }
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
    dir_.put("etc/staffroll.txt", numberedLines(80)); // lines 60 to 79 still show at the end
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
    dir_.put("etc/staffroll.txt", numberedLines(80));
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

// A roll of 100 000 lines draws only the text that reaches the screen, and
// draws it exactly as a roll of its first 100 lines does (more than ever
// show), frame by frame from the same generators: the lines below cost
// nothing, not even draws of the generators.
TEST_F(StaffRollTest, ALongFileDrawsOnlyWhatShows) {
    auto roll = [&](int lines) {
        dir_.put("etc/staffroll.txt", numberedLines(lines, true));
        g_random.seed(7);
        std::srand(7);
        clock_.set(1000); // the echoes' spread follows the clock
        resetFramePacing();
        g_input.reset();
        g_input.hold[kMouseLeft] = 1; // the whole length in 640 frames
        holdNext(kMouseLeft, 680);
        return run([&](int frame) {
            if (frame == 700) holdNext(kKeyEscape);
        }, true);
    };
    const Run longRoll = roll(100000);
    const Run shortRoll = roll(100);
    ASSERT_EQ(longRoll.frames, 700);
    ASSERT_EQ(shortRoll.frames, 700);
    for (int f = 0; f < longRoll.frames; ++f) {
        SCOPED_TRACE(f);
        const std::vector<TextDrawRecord>& log = longRoll.logs[size_t(f)];
        const int top = longRoll.firstLineY[size_t(f)];
        int shown = 0; // lines whose own text reaches the screen (rows y to y + 72: LF first)
        for (int k = 0; k < 100; ++k) shown += top + 24 * k < 480 && top + 24 * k + (k > 0 ? 72 : 36) > 0;
        ASSERT_GT(shown, 0);
        // Every draw reaches the screen (echoes stray by at most 18 rows)...
        for (const TextDrawRecord& t : log) {
            EXPECT_LT(t.y, 480) << t.text;
            EXPECT_GT(t.y + 72, 0) << t.text;
        }
        // ...each line that shows is drawn, seven at the most per line...
        int lines = 0;
        for (const TextDrawRecord& t : log) lines += isLine(t);
        EXPECT_EQ(lines, shown);
        EXPECT_LE(int(log.size()), 7 * (shown + 2));
        EXPECT_EQ(longRoll.sprites[size_t(f)], int(log.size()));
        // ...and the frame is the short roll's.
        const std::vector<TextDrawRecord>& same = shortRoll.logs[size_t(f)];
        ASSERT_EQ(log.size(), same.size());
        for (size_t i = 0; i < log.size(); ++i) {
            EXPECT_EQ(log[i].text, same[i].text);
            EXPECT_EQ(log[i].x, same[i].x);
            EXPECT_EQ(log[i].y, same[i].y);
            EXPECT_EQ(log[i].colour, same[i].colour);
        }
    }
    stopEndingMusic();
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
