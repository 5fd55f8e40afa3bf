// Whole screens run through CgameApp::run on the recording device with
// scripted input: the title's hidden keys, the talk test, the main menu and
// the options screen.
#include "tests/screens/app_fixture.h"

#include "media/glyph_text.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/input_devices.h"
#include "platform/window.h"
#include "screens/free_battle.h"
#include "battle/object_list.h"
#include "shell/next_frame.h"

#include <functional>
#include <vector>

namespace {

// A list of steps, each waiting for its condition (checked at the end of a
// frame) and then acting on the input of the following frames.
class Steps {
public:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    std::vector<Step> steps;
    size_t done = 0;
    int frame = 0;
    int lastStepFrame = 0;
    std::vector<TextDrawRecord> textLog;

    void onFrame() {
        ++frame;
        if (frame > 5000) platform::postQuit(); // a run that never ends
        if (done < steps.size() && frame - lastStepFrame >= 3 && steps[done].ready()) {
            steps[done].act();
            ++done;
            lastStepFrame = frame;
        }
        textLog.clear();
    }
    bool drew(const std::string& text) const {
        for (const auto& t : textLog)
            if (t.text.find(text) != std::string::npos) return true;
        return false;
    }
};

Steps* g_steps = nullptr;
void stepsHook() { g_steps->onFrame(); }

class ScreensRun : public ScreenRunFixture {
protected:
    void run() {
        platform::ScopedScriptedInput input(script);
        g_steps = &steps;
        setTextDrawLog(&steps.textLog);
        setFrameFinishedHook(stepsHook);
        app_->run();
        setFrameFinishedHook(nullptr);
        setTextDrawLog(nullptr);
    }
    // Input of the coming frames.
    int at() const { return script.framesRead(); }
    void click(int x, int y) {
        script.pointer(x, y, at());
        script.hold(kMouseLeft, at() + 1);
    }
    void press(int key) { script.hold(key, at()); }
    bool on(ScreenFunc screen) const {
        return !app_->screens.empty() && app_->screens.back() == screen && app_->screenActive;
    }
    uint32_t savedProgress() {
        auto bytes = platform::readFile("user/opt");
        return bytes ? readOptionsFile().progress : 0xDEADu;
    }

    platform::ManualClock clock_{1000};
    platform::ScopedClock installedClock_{clock_};
    platform::ScriptedInput script;
    Steps steps;
};

TEST_F(ScreensRun, TitleKeysRewriteTheProgressAndOpenTheTalkTest) {
    uint32_t afterZero = 1, afterFreeWin = 0, afterFill = 0;
    int savesWhileHeld = 0;
    auto onTitle = [&] { return on(&CgameApp::titleScreen); };
    steps.steps = {
        {onTitle, [&] { app_->progress = 0x1234; script.hold(kKeyProgressZeroHold, at(), 4); script.hold(kKeyTalkTestPress, at() + 2); }},
        {[] { return true; }, [&] { afterZero = savedProgress(); }},
        {[] { return true; }, [&] { std::remove("user/opt"); script.hold(kKeyProgressFreeWin, at(), 3); }},
        // held in three frames: saved in each of them
        {[] { return true; }, [&] { savesWhileHeld = platform::fileExists("user/opt"); afterFreeWin = savedProgress(); }},
        {[] { return true; }, [&] { script.hold(kKeyProgressFillHold, at(), 4); script.hold(kKeyProgressFillPress, at() + 2); }},
        {[] { return true; }, [&] { afterFill = savedProgress(); }},
        {[] { return true; }, [&] { script.hold(kKeyTalkTestHold, at(), 4); script.hold(kKeyTalkTestPress, at() + 2); }},
        // the talk test: Up from row 0 goes to row 13, Right to column 1
        {[&] { return app_->screens.back() == &CgameApp::talkTestScreen && steps.drew("0,0"); },
         [&] { press(kKeyUp); script.hold(kKeyRight, at() + 2); }},
        {[&] { return steps.drew("1,13"); }, [&] { press(kKeyTalkTestPlay); }},
        {[&] { return steps.drew(app_->helpText.quote(13, 1).substr(0, 8)); }, [&] { platform::postQuit(); }},
    };
    ASSERT_FALSE(app_->helpText.quote(13, 1).empty());
    run();
    EXPECT_EQ(steps.done, steps.steps.size());
    EXPECT_EQ(afterZero, 0u);
    EXPECT_EQ(savesWhileHeld, 1);
    EXPECT_EQ(afterFreeWin, kProgressFreeBattleWin);
    EXPECT_EQ(afterFill, 0xFFFFFFFFu);
    // the talk test sits above the title until the window closes
    ASSERT_EQ(app_->screens.size(), 2u);
    EXPECT_EQ(app_->screens.back(), &CgameApp::talkTestScreen);
}

TEST_F(ScreensRun, OptionsAreWrittenAtOnceAndEscapeReturnsToTheMenu) {
    std::vector<std::string> languages;
    std::vector<int> savedLanguage;
    auto onMenu = [&] { return on(&CgameApp::mainMenuScreen); };
    auto onOptions = [&] { return on(&CgameApp::optionsScreen); };
    auto clickLanguage = [&] {
        languages.push_back(app_->helpText.lines.at(0));
        savedLanguage.push_back(readOptionsFile().options[kOptLanguage]);
        click(448, 240);
    };
    steps.steps = {
        {[&] { return on(&CgameApp::titleScreen); }, [&] { click(320, 360); }},
        {onMenu, [&] { click(320, 336); }},
        {onOptions, clickLanguage},
        {onOptions, clickLanguage},
        {onOptions, clickLanguage},
        // three clicks come back to the first language; then drag the volume
        // knob to the left end
        {onOptions, [&] { languages.push_back(app_->helpText.lines.at(0));
                          savedLanguage.push_back(readOptionsFile().options[kOptLanguage]);
                          script.pointer(546, 336, at()); script.hold(kMouseLeft, at() + 1, 60);
                          for (int i = 0; i < 50; ++i) script.pointer(546 - 4 * i, 336, at() + 2 + i); }},
        {[&] { return steps.frame - steps.lastStepFrame > 60; }, [&] { press(kKeyEscape); }},
        // Escape pops at once: the menu shows and fades out and in again
        {[&] { return app_->screens.back() == &CgameApp::mainMenuScreen && !app_->screenActive; },
         [&] { EXPECT_EQ(app_->screens.size(), 1u); }},
        {onMenu, [&] { click(320, 408); }}, // "Exit"
    };
    run();
    EXPECT_EQ(steps.done, steps.steps.size());
    EXPECT_TRUE(app_->screens.empty());
    // English, Japanese, Korean, English: the help text follows each click
    ASSERT_EQ(languages.size(), 4u);
    EXPECT_EQ(savedLanguage, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_NE(languages[0], languages[1]);
    EXPECT_NE(languages[1], languages[2]);
    EXPECT_EQ(app_->helpText.lines.at(0), languages[0]);
    EXPECT_EQ(app_->options[kOptLanguage], 0);
    EXPECT_EQ(app_->options[kOptMasterVolume], 16);
    EXPECT_EQ(g_masterVolume, -6000);
    auto bytes = platform::readFile("user/opt");
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), 12u);
    EXPECT_EQ((*bytes)[kOptMasterVolume], 16);
}

// Entered with a choice word, the set-up screen shows it again: a computer at
// level 10 as "Lv.X", controller code 2 as the computer at the default level;
// a right click on a computer's portrait makes it the mouse player.
TEST_F(ScreensRun, SetUpShowsTheChoiceWordAgain) {
    CfreeBattleChoice c;
    c.players[0] = {3, 20, 2};
    c.players[1] = {9, 2, 1};
    app_->freeBattleChoice = packFreeBattleChoice(c);
    app_->screens = {&CgameApp::mainMenuScreen, &CgameApp::freeBattleSetupScreen};
    auto count = [&](const std::string& text) {
        int n = 0;
        for (const auto& t : steps.textLog) n += t.text == text;
        return n;
    };
    std::map<std::string, int> before, after;
    const char* const watched[] = {"CPU", "Player(by Mouse)", "Lv.X", "Lv.5", "Hc.2", "Hc.1", "Corsair", "Malady"};
    steps.steps = {
        {[&] { return on(&CgameApp::freeBattleSetupScreen); },
         [&] {
             for (const char* t : watched) before[t] = count(t);
             script.pointer(520, 376, at());
             script.hold(kMouseRight, at() + 1);
         }},
        {[] { return true; }, [&] {
             for (const char* t : watched) after[t] = count(t);
             platform::postQuit();
         }},
    };
    run();
    EXPECT_EQ(steps.done, steps.steps.size());
    EXPECT_EQ(before["CPU"], 2);
    EXPECT_EQ(before["Player(by Mouse)"], 0);
    EXPECT_EQ(before["Lv.X"], 1);
    EXPECT_EQ(before["Lv.5"], 1);
    EXPECT_EQ(before["Hc.2"], 1);
    EXPECT_EQ(before["Hc.1"], 1);
    EXPECT_EQ(before["Corsair"], 5); // four shadows and the name
    EXPECT_EQ(before["Malady"], 5);
    EXPECT_EQ(after["CPU"], 1);
    EXPECT_EQ(after["Player(by Mouse)"], 1);
    EXPECT_EQ(after["Lv.X"], 1);
    EXPECT_EQ(after["Lv.5"], 0);
}

} // namespace

// "Tutorial/Practice": the browser's pages, "Back", the leave link with its
// fade-out, and the main menu again with nothing left behind; then once more,
// leaving with Escape.
TEST_F(ScreensRun, PracticeLeavesByItsLinkAndByEscape) {
    auto onMenu = [&] { return on(&CgameApp::mainMenuScreen); };
    auto onIndex = [&] { return app_->screens.back() == &CgameApp::practiceScreen && steps.drew("- Topics -"); };
    int leaveClicked = -1, menuAgain = -1;
    size_t objectsInPlay = 0, objectsAfterLink = 9, objectsAfterEscape = 9;
    bool menuMusicAfterLink = false, menuMusicAfterEscape = false;
    auto menuMusic = [] { return g_soundManager.getSound("common/menu")->isPlaying(); };
    steps.steps = {
        {[&] { return on(&CgameApp::titleScreen); }, [&] { click(320, 360); }},
        {onMenu, [&] { click(320, 288); }}, // "Tutorial/Practice"
        {onIndex, [&] { objectsInPlay = g_practiceObjects.size(); click(368 + 14 * 24 / 4, 176); }},
        {[&] { return steps.drew("Two players, two fields of"); }, [&] { click(560 + 18, 338); }}, // "Next"
        {[&] { return steps.drew("Every clear becomes an"); }, [&] { click(464 + 18, 338); }},     // "Back"
        // the leave link, "Leave the practice" with its CR
        {onIndex, [&] { leaveClicked = steps.frame; click(368 + 14 * 19 / 4, 320); }},
        {[&] { return app_->screens.back() == &CgameApp::mainMenuScreen; },
         [&] {
             menuAgain = steps.frame;
             objectsAfterLink = g_practiceObjects.size();
             menuMusicAfterLink = menuMusic();
         }},
        {onMenu, [&] { click(320, 288); }},
        {onIndex, [&] { press(kKeyEscape); }},
        {[&] { return app_->screens.back() == &CgameApp::mainMenuScreen; },
         [&] {
             objectsAfterEscape = g_practiceObjects.size();
             menuMusicAfterEscape = menuMusic();
         }},
        {onMenu, [&] { platform::postQuit(); }},
    };
    run();
    EXPECT_EQ(steps.done, steps.steps.size());
    EXPECT_EQ(objectsInPlay, 1u);
    EXPECT_EQ(objectsAfterLink, 0u);
    EXPECT_EQ(objectsAfterEscape, 0u);
    EXPECT_TRUE(menuMusicAfterLink);
    EXPECT_TRUE(menuMusicAfterEscape);
    // The click lands in the frame after the step; the fade takes 30 frames
    // more, then the practice ends one frame later.
    EXPECT_GE(menuAgain - leaveClicked, 30);
    EXPECT_LE(menuAgain - leaveClicked, 34);
}
