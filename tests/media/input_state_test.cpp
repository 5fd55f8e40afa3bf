/*
 * Drives the global g_input frame by frame and checks hold counts, press and repeat answers,
 * pointer position and the key code lookup. The fixture's tests script the input in advance, then
 * step the clock and poll, and compare g_input with what the script should have produced by then.
 * Because g_input is global, it is reset around its uses. Later tests go without the fixture: one
 * polls real devices under a window, and one lets the intro's own frame loop do the polling.
 */
#include "media/input_state.h"

#include "platform/clock.h"
#include "platform/input_devices.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Fresh input state, a manual clock and a script for every test.
class InputStateTest : public ::testing::Test {
protected:
    void SetUp() override { g_input.reset(); }
    void TearDown() override { g_input.reset(); }

    // One frame of about 1/60 second, then the poll that ends it.
    void frame(uint32_t ms = 17) {
        clock.advance(ms);
        g_input.poll();
    }

    // Declaration order matters: each scoped override refers to the object declared before it, and
    // members are destroyed in reverse, so the overrides end before the clock and the script they
    // were given.
    platform::ManualClock clock{10000};
    platform::ScopedClock useClock{clock};
    platform::ScriptedInput script;
    platform::ScopedScriptedInput useScript{script};
};

TEST_F(InputStateTest, HoldCountsPolledFramesAndDropsToZeroOnRelease) {
    // hold takes the input, its first frame and the number of frames, so A is down in frames 1 to
    // 3 and counts 1, 2, 3. The count includes the frame of the press.
    script.hold(kKeyA, 1, 3);
    script.hold(kMouseRight, 0, 2);
    const int expectA[] = {0, 1, 2, 3, 0, 0};
    const int expectRight[] = {1, 2, 0, 0, 0, 0};
    for (int f = 0; f < 6; ++f) {
        frame();
        EXPECT_EQ(g_input.hold[kKeyA], expectA[f]) << "frame " << f;
        EXPECT_EQ(g_input.hold[kMouseRight], expectRight[f]) << "frame " << f;
        EXPECT_EQ(g_input.hold[kKeyB], 0);
        EXPECT_EQ(g_input.frameCount, f + 1);
    }
}

TEST_F(InputStateTest, CheckModesPressHoldAndRepeatAfter200Ms) {
    script.hold(kKeySpace, 0, 30);
    // Press at 10016; 200 ms later is 10216, reached in frame 12 at 10220.
    int firstRepeat = -1;
    for (int f = 0; f < 30; ++f) {
        // A first step of 16 ms puts the press at 10016. Frame f then polls 17 times f ms after
        // it: 187 ms in frame 11, still quiet, and 204 ms in frame 12, the first repeat.
        frame(f == 0 ? 16 : 17);
        uint32_t sincePress = clock.nowMs() - 10016;
        EXPECT_EQ(g_input.check(kKeySpace, kCheckPressed), f == 0) << "frame " << f;
        EXPECT_TRUE(g_input.check(kKeySpace, kCheckHeld)) << "frame " << f;
        bool repeat = g_input.check(kKeySpace, kCheckRepeat);
        if (f == 0) {
            EXPECT_TRUE(repeat);
        } else if (sincePress <= 200) {
            EXPECT_FALSE(repeat) << "frame " << f << " at +" << sincePress << " ms";
        } else {
            EXPECT_TRUE(repeat) << "frame " << f << " at +" << sincePress << " ms";
            if (firstRepeat < 0) firstRepeat = f;
        }
        EXPECT_EQ(g_input.check(kKeySpace, 3), f == 0) << "other modes: only the press frame";
    }
    EXPECT_EQ(firstRepeat, 12);
    frame();
    for (int mode : {0, 1, 2}) EXPECT_FALSE(g_input.check(kKeySpace, mode)) << "released, mode " << mode;
}

TEST_F(InputStateTest, RepeatIsOncePerFrameWhenCheckedOncePerFrame) {
    script.hold(kKeyLeft, 0, 40);
    int repeats = 0;
    for (int f = 0; f < 40; ++f) {
        frame();
        if (g_input.check(kKeyLeft, kCheckRepeat)) ++repeats;
    }
    // Press frame, then every frame from the first due one (frame 12) on.
    EXPECT_EQ(repeats, 1 + (40 - 12));
}

TEST_F(InputStateTest, FocusLossReleasesButtonsAndFreezesTheKeyboard) {
    script.hold(kKeyUp, 0, 2);       // held when the focus goes
    script.hold(kMouseLeft, 0, 6);   // held throughout
    script.unfocus(2, 3);            // frames 2, 3, 4
    script.hold(kKeyDown, 3, 1);     // pressed only while in the background
    // The script lets Up go after frame 1, but the frozen keyboard keeps counting it until focus
    // returns in frame 5. Down comes and goes inside the gap and leaves no trace.
    const int expectUp[] = {1, 2, 3, 4, 5, 0};
    // The mouse count drops to 0 with the focus and starts again at 1 in frame 5, so a button held
    // throughout counts as newly pressed on return.
    const int expectLeft[] = {1, 2, 0, 0, 0, 1};
    for (int f = 0; f < 6; ++f) {
        frame();
        EXPECT_EQ(g_input.hold[kKeyUp], expectUp[f]) << "frame " << f;
        EXPECT_EQ(g_input.hold[kMouseLeft], expectLeft[f]) << "frame " << f;
        EXPECT_EQ(g_input.hold[kKeyDown], 0) << "frame " << f;
    }
}

TEST_F(InputStateTest, PointerComesFromTheScriptAndStaysAfterItEnds) {
    script.pointer(100, 200, 0);
    script.pointer(639, 5, 2);
    // The last pointer argument is the frame from which the position holds: the first covers
    // frames 0 and 1, the second frame 2 and, with no later entry, frame 3.
    const int ex[] = {100, 100, 639, 639}, ey[] = {200, 200, 5, 5};
    for (int f = 0; f < 4; ++f) {
        frame();
        EXPECT_EQ(g_input.mouseX, ex[f]) << "frame " << f;
        EXPECT_EQ(g_input.mouseY, ey[f]) << "frame " << f;
    }
    EXPECT_EQ(script.framesRead(), 4);
}

TEST_F(InputStateTest, InputsOutsideTheTablesReadAsUp) {
    script.hold(kKeyEscape, 0, 2);
    frame();
    for (int input : {-1, 256, 299, 302, 100000}) {
        for (int mode : {0, 1, 2}) EXPECT_FALSE(g_input.check(input, mode)) << input;
    }
    EXPECT_TRUE(g_input.check(kKeyEscape, kCheckPressed));
}

TEST(ScanCodes, RepresentativeKeysMapToTheirSetOneCodes) {
    struct Case {
        const char* name;
        int code;
    };
    // Some pairs differ just by 0x80, which marks the extended key: Left Ctrl 0x1D and Right Ctrl
    // 0x9D, Return 0x1C and Keypad Enter 0x9C.
    const Case cases[] = {
        {"Escape", 0x01}, {"Space", 0x39}, {"A", 0x1E},      {"Z", 0x2C},          {"1", 0x02},
        {"0", 0x0B},      {"Return", 0x1C}, {"Left Shift", 0x2A}, {"Right Shift", 0x36},
        {"Left Ctrl", 0x1D}, {"Right Ctrl", 0x9D}, {"Left Alt", 0x38}, {"Right Alt", 0xB8},
        {"Up", 0xC8},     {"Left", 0xCB},   {"Right", 0xCD}, {"Down", 0xD0},       {"Insert", 0xD2},
        {"Delete", 0xD3}, {"Home", 0xC7},   {"End", 0xCF},   {"PageUp", 0xC9},     {"PageDown", 0xD1},
        {"F1", 0x3B},     {"F10", 0x44},    {"F11", 0x57},   {"F12", 0x58},        {"Keypad 7", 0x47},
        {"Keypad Enter", 0x9C}, {"Keypad /", 0xB5}, {"Keypad *", 0x37}, {"Tab", 0x0F}, {"Backspace", 0x0E},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::scanCodeOfKeyName(c.name), c.code) << c.name;
    // 0 stands for no key, both for an unknown name and for a scancode below or above the valid
    // range.
    EXPECT_EQ(platform::scanCodeOfKeyName("no such key"), 0);
    EXPECT_EQ(platform::scanCodeOfSdlScancode(-5), 0);
    EXPECT_EQ(platform::scanCodeOfSdlScancode(100000), 0);
}

TEST(ScanCodes, TheMainBlockHasOneDistinctCodePerKey) {
    std::set<int> seen;
    std::string names[] = {"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "S", "D", "F", "G", "H", "J",
                           "K", "L", "X", "C", "V", "B", "N", "M", "2", "3", "4", "5", "6", "7", "8", "9",
                           "-", "=", "[", "]", ";", "'", "`", "\\", ",", ".", "/", "CapsLock", "F2", "F3",
                           "F4", "F5", "F6", "F7", "F8", "F9", "Numlock", "ScrollLock", "Keypad 0",
                           "Keypad 1", "Keypad 2", "Keypad 3", "Keypad 4", "Keypad 5", "Keypad 6",
                           "Keypad 8", "Keypad 9", "Keypad -", "Keypad +", "Keypad .", "Left GUI",
                           "Right GUI", "Application", "PrintScreen", "Pause"};
    for (const std::string& n : names) {
        int code = platform::scanCodeOfKeyName(n);
        EXPECT_GT(code, 0) << n;
        EXPECT_LT(code, 256) << n;
        EXPECT_TRUE(seen.insert(code).second) << n << " shares code " << code;
    }
}

TEST(InputDevices, RealDevicesUnderTheOffscreenDriverReadNothingDown) {
    platform::WindowConfig config;
    config.title = "input";
    std::string error;
    ASSERT_TRUE(platform::openWindow(config, error)) << error;
    g_input.reset();
    // init needs the window open: it returns 0 here and -1 once the window is closed below.
    EXPECT_EQ(g_input.init(), 0);
    for (int f = 0; f < 3; ++f) {
        platform::pumpEvents();
        g_input.poll();
    }
    for (int i = 0; i < kInputCount; ++i) EXPECT_EQ(g_input.hold[i], 0) << i;
    EXPECT_EQ(g_input.frameCount, 3);
    g_input.reset();
    platform::closeWindow();
    // With no window the devices are not there: every input reads as up.
    EXPECT_EQ(g_input.init(), -1);
    g_input.poll();
    EXPECT_EQ(g_input.hold[kKeyEscape], 0);
    g_input.reset();
}

} // namespace

#include "media/draw_context.h"
#include "shell/next_frame.h"
#include "shell/startup.h"

namespace {

// Escape reaches the intro through nextFrame's poll: pressed in a frame, the
// intro ends after that frame.
TEST(InputInTheFrameLoop, EscapeSkipsTheIntroInTheFrameItIsPressed) {
    platform::WindowConfig config;
    config.title = "intro";
    std::string error;
    ASSERT_TRUE(platform::openWindow(config, error)) << error;
    g_graphics.useRecordingDevice(true);
    for (int pressFrame : {0, 5, 75}) {
        platform::ManualClock clock(5000);
        platform::ScopedClock useClock(clock);
        platform::ScriptedInput script;
        script.hold(kKeyEscape, pressFrame, 3);
        platform::ScopedScriptedInput useScript(script);
        g_input.reset();
        // The clock starts over at 5000 in each round, so pacing kept from the round before would
        // refer to another clock.
        resetFramePacing();
        EXPECT_FALSE(playIntro());
        // Frames count from 0, so a press in frame 5 means six frames read; more would show the
        // intro running on after the key.
        EXPECT_EQ(script.framesRead(), pressFrame + 1) << "pressed in frame " << pressFrame;
    }
    g_graphics.shutdown();
    g_input.reset();
    platform::closeWindow();
}

} // namespace
