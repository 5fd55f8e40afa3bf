/*
 * Follows the display settings from the bytes of the options file, through the yes or no
 * questions, to the window that opens and the pacing of its frames. Byte 0 gives the screen style
 * and byte 1 the visual sync; a 2 in either means the user is asked. Scripted message boxes supply
 * the answers, and each stage hands the same settings object to the next, so reading must come
 * before asking and asking before the window configuration.
 */
#include "shell/startup.h"

#include "platform/message_box.h"
#include "platform/window.h"
#include "shell/next_frame.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

struct OptCase {
    const char* name;
    std::optional<std::string> bytes; // nullopt: no file
    int32_t screenStyle, visualSync;
};

class DisplaySettingsFromOpt : public ::testing::TestWithParam<OptCase> {};

TEST_P(DisplaySettingsFromOpt, ReadsBytesZeroAndOne) {
    TempDir dir;
    // With nullopt nothing is written and the path names a missing file; an empty string still
    // creates a file, one of zero length.
    if (GetParam().bytes) dir.write("opt", *GetParam().bytes);
    DisplaySettings s = readDisplaySettings(dir.file("opt"));
    EXPECT_EQ(s.screenStyle, GetParam().screenStyle);
    EXPECT_EQ(s.visualSync, GetParam().visualSync);
}

// The strings carry explicit lengths because a literal with a leading zero byte would otherwise
// end up empty. Only the first two bytes count, so the 1 at index 3 of the first long case changes
// nothing. A byte that is absent or above 2 reads as 0, each on its own: 7 and 1 give 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplaySettingsFromOpt,
    ::testing::Values(OptCase{"missing", std::nullopt, 0, 0}, OptCase{"empty", std::string(), 0, 0},
                      OptCase{"short", std::string("\x01", 1), 1, 0},
                      OptCase{"window_program", std::string("\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00", 12), 0, 0},
                      OptCase{"full_display", std::string("\x01\x01", 2), 1, 1},
                      OptCase{"ask_both", std::string("\x02\x02", 2), 2, 2},
                      OptCase{"out_of_range", std::string("\x03\xff", 2), 0, 0},
                      OptCase{"mixed", std::string("\x07\x01", 2), 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Values 0 and 1 are already decisions, so no box appears and both settings come back unchanged.
TEST(DisplayQuestions, AskOnlyForTheValueTwo) {
    platform::ScriptedMessageBoxes boxes;
    DisplaySettings s{1, 0};
    askDisplayQuestions(s);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(s.screenStyle, 1);
    EXPECT_EQ(s.visualSync, 0);
}

TEST(DisplayQuestions, YesAndNoDecideBothSettings) {
    struct Case {
        platform::MessageBoxAnswer first, second;
        int32_t style, sync;
    };
    using A = platform::MessageBoxAnswer;
    // All four pairs are tried, to show that the first answer sets only the style and the second
    // only the sync, with Yes stored as 1 and No as 0.
    for (Case c : {Case{A::Yes, A::Yes, 1, 1}, Case{A::Yes, A::No, 1, 0}, Case{A::No, A::Yes, 0, 1}, Case{A::No, A::No, 0, 0}}) {
        platform::ScriptedMessageBoxes boxes;
        boxes.answers = {c.first, c.second};
        DisplaySettings s{2, 2};
        askDisplayQuestions(s);
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_EQ(boxes.shown[0].text, "Start by FullScreen?\nYes : FullScreen\nNo  : Window");
        EXPECT_EQ(boxes.shown[1].text, "FPS Sync by DirectX?\nYes : By DirectX\nNo  : By Program");
        EXPECT_EQ(boxes.shown[0].caption, "!");
        EXPECT_EQ(boxes.shown[0].kind, platform::MessageBoxKind::YesNo);
        EXPECT_EQ(s.screenStyle, c.style);
        EXPECT_EQ(s.visualSync, c.sync);
    }
}

TEST(DisplayQuestions, WithoutADisplayTheAnswerIsNo) {
    // The default box prints to standard error and answers No when headless.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    DisplaySettings s{2, 2};
    askDisplayQuestions(s);
    EXPECT_EQ(s.screenStyle, 0);
    EXPECT_EQ(s.visualSync, 0);
}

} // namespace

namespace {

// From the bytes of "user/opt" and the answers to the questions, to the window
// that opens and the way its frames are paced.
struct StartCase {
    const char* name;
    std::string opt;
    std::vector<platform::MessageBoxAnswer> answers;
    // What the window reports just after opening, which is separate from the measured pacing that
    // the test checks later.
    bool fullScreen, waitsForBlank;
};

class StartUpWindow : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartUpWindow, OpensTheWindowTheSettingsAskFor) {
    const StartCase& c = GetParam();
    TempDir dir;
    dir.write("opt", c.opt);
    platform::ScriptedMessageBoxes boxes;
    boxes.answers = c.answers;
    DisplaySettings s = readDisplaySettings(dir.file("opt"));
    askDisplayQuestions(s);
    platform::WindowConfig config = windowConfigFor(s);
    EXPECT_EQ(config.title, "Dazera&Velmorant");
    EXPECT_EQ(config.fullScreen, c.fullScreen);
    std::string error;
    ASSERT_TRUE(platform::openWindow(config, error)) << error;
    EXPECT_EQ(platform::presentWaitsForVerticalBlank(), c.waitsForBlank);
    // The offscreen driver accepts the swap interval, but its presents return
    // at once: measured over the first frames, visual sync never stays.
    resetFramePacing();
    g_visualSync = s.visualSync;
    testing::internal::CaptureStderr();
    choosePacing();
    // Stops as soon as the check has finished, and runs no frame if none was started; the bound
    // keeps a check that never ends from hanging the test.
    for (int i = 0; i <= kPresentCheckFrames && presentCheckRunning(); ++i) ASSERT_FALSE(nextFrame());
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(presentCheckRunning());
    EXPECT_EQ(g_visualSync, 0);
    g_visualSync = 0;
    resetFramePacing();
    platform::closeWindow();
}

using A = platform::MessageBoxAnswer;
// Full screen waits for the blank even when sync is 0, as in the case answered Yes then No. A
// window waits only when sync is 1, so No then Yes waits, while 5 and 9 both fall back to 0 and do
// not.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpWindow,
    ::testing::Values(StartCase{"window_program", std::string("\0\0", 2), {}, false, false},
                      StartCase{"window_display", std::string("\0\1", 2), {}, false, true},
                      StartCase{"full_program", std::string("\1\0", 2), {}, true, true},
                      StartCase{"full_display", std::string("\1\1", 2), {}, true, true},
                      StartCase{"ask_yes_no", std::string("\2\2", 2), {A::Yes, A::No}, true, true},
                      StartCase{"ask_no_yes", std::string("\2\2", 2), {A::No, A::Yes}, false, true},
                      StartCase{"short_file", std::string("\1", 1), {}, true, true},
                      StartCase{"out_of_range", std::string("\x05\x09", 2), {}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
