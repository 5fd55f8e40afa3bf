// The whole way from the title screen through the main menu and the free
// battle set-up (both sides computer players, both with handicap 3) to a
// stage, a match played to its end, the winner's quote, back to the main
// menu and out with Escape; real frames under the offscreen driver, with
// scripted input and a screenshot of every screen.
#include "battle/character_table.h"
#include "media/draw_context.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "platform/clock.h"
#include "platform/gfx_image.h"
#include "platform/input_devices.h"
#include "platform/window.h"
#include "screens/free_battle.h"
#include "screens/game_app.h"
#include "screens/options.h"
#include "shell/next_frame.h"
#include "shell/startup.h"
#include "tests/support/gl_test_window.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Looks at every finished frame and decides the input of the next one.
class Driver {
public:
    // The stages in the order they are played. The set-up and the main menu come up twice and need
    // a different action the second time, hence the "Again" stages.
    enum Stage { Title, MainMenu, SetUp, Picker, Match, SetUpAgain, MainMenuAgain, Done };

    CgameApp* app = nullptr;
    platform::ScriptedInput script;
    // Filled by the text drawing while the log is set, and emptied at the end of onFrame(), so it
    // holds the text of one frame.
    std::vector<TextDrawRecord> textLog;
    Stage stage = Title;
    int frame = 0;       // frames finished
    int stageFrame = 0;  // frames finished in the current stage
    int quoteShown = 0;  // 1 when player 0's quote showed, 2 for player 1's
    int quoteFrame = -1;
    std::vector<std::string> shots;
    // Names of the screenshots that showed too few colours to be a real screen.
    std::vector<std::string> blankShots;
    std::string q1, q2;

    // Acts for the current stage once its screen is on top of the stack, then moves on with
    // next(). Input is not applied here but put into the script for frames still to be read.
    void onFrame() {
        ++frame;
        ++stageFrame;
        // 28800 frames, which is eight minutes at 60 frames a second.
        if (frame > 60 * 60 * 8) { // a run that never ends: close the window
            platform::postQuit();
            return;
        }
        // An empty stack gives null, which matches none of the screens below.
        const ScreenFunc top = app->screens.empty() ? nullptr : app->screens.back();
        // The count starts at next() and not when the screen appears, so after a slow change of
        // screens it has long passed and screenActive alone decides.
        const bool ready = app->screenActive && stageFrame > 5;
        switch (stage) {
        case Title:
            if (top == &CgameApp::titleScreen && ready) {
                shot("title");
                click(320, 360);
                next(MainMenu);
            }
            break;
        case MainMenu:
            if (top == &CgameApp::mainMenuScreen && ready) {
                shot("main_menu");
                click(320, 192); // "Free Battle"
                next(SetUp);
            }
            break;
        case SetUp:
            if (top != &CgameApp::freeBattleSetupScreen || !app->screenActive) {
                // Holds the count at zero until the screen is active, so the fixed frame numbers
                // below are counted from there and not from the click in the main menu.
                stageFrame = 0;
                break;
            }
            // two right clicks on player 0's portrait: mouse, keyboard, computer
            if (stageFrame == 10) click(120, 376, kMouseRight);
            // Six frames after the first, so that they arrive as two separate clicks.
            if (stageFrame == 16) click(120, 376, kMouseRight);
            // both handicap sliders to the top: 3
            if (stageFrame == 22) drag(208, 330);
            // drag() holds the button for four frames, so the first slider has been let go by the
            // time this one is pressed.
            if (stageFrame == 30) drag(432, 330);
            if (stageFrame == 40) {
                shot("free_battle_setup");
                click(320, 376); // "Start"
                next(Picker);
            }
            break;
        case Picker:
            if (top == &CgameApp::stagePickerScreen && ready) {
                // The packed word shows whether the clicks and drags above arrived. Codes from 10
                // up are computer players.
                const CfreeBattleChoice c = unpackFreeBattleChoice(app->freeBattleChoice);
                EXPECT_GE(c.players[0].code, 10);
                EXPECT_GE(c.players[1].code, 10);
                EXPECT_EQ(c.players[0].handicap, 3);
                EXPECT_EQ(c.players[1].handicap, 3);
                shot("stage_picker");
                click(104, 168); // stage row 0
                next(Match);
            }
            break;
        case Match:
            // Another screen is on top both before the match starts and after it ends; the set-up
            // screen coming back is what ends this stage.
            if (top != &CgameApp::freeBattleMatchScreen) {
                if (top == &CgameApp::freeBattleSetupScreen) next(SetUpAgain);
                break;
            }
            if (stageFrame == 400) shot("match");
            // Looks through the text of each frame until one of the two quotes turns up; which one
            // it is tells who won.
            if (quoteShown == 0) {
                for (const TextDrawRecord& t : textLog) {
                    if (t.text.find(prefix(q1)) != std::string::npos) quoteShown = 1;
                    if (t.text.find(prefix(q2)) != std::string::npos) quoteShown = 2;
                }
                if (quoteShown) quoteFrame = frame;
            } else if (frame == quoteFrame + 100) {
                shot("winner_quote");
            } else if (frame > quoteFrame + 100 && (frame - quoteFrame) % 20 == 0) {
                // The first click falls 120 frames after the quote appeared, so it cannot disturb
                // the screenshot at 100. It is repeated every 20 frames for as long as the match
                // screen stays on top.
                click(320, 240); // the quote waits for a click
            }
            break;
        case SetUpAgain:
            if (top == &CgameApp::freeBattleSetupScreen && ready) {
                shot("free_battle_setup_again");
                click(320, 424); // "Back"
                next(MainMenuAgain);
            }
            break;
        case MainMenuAgain:
            if (top == &CgameApp::mainMenuScreen && ready) {
                script.hold(kKeyEscape, script.framesRead());
                // From here on the driver does nothing but wait for run() to return; the frame
                // limit above still applies.
                next(Done);
            }
            break;
        case Done:
            break;
        }
        // Otherwise the log would grow during the whole run and old text would be searched again.
        textLog.clear();
    }

private:
    // A backslash begins the script's line break, which is not drawn as text, so the search stops
    // before it. Without a backslash find() gives npos and the minimum is 12.
    static std::string prefix(const std::string& quote) { return quote.substr(0, std::min<size_t>(12, quote.find('\\'))); }
    void next(Stage s) {
        stage = s;
        stageFrame = 0;
    }
    // The pointer moves one frame before the button goes down, so the screen has already seen it
    // over the target when the press comes.
    void click(int x, int y, int button = kMouseLeft) {
        const int at = script.framesRead();
        script.pointer(x, y, at);
        script.hold(button, at + 1);
    }
    // There is no starting point: the button goes down right at the wanted place on the slider and
    // is held there.
    void drag(int x, int y) {
        const int at = script.framesRead();
        script.pointer(x, y, at);
        script.hold(kMouseLeft, at + 1, 4);
    }
    void shot(const std::string& name) {
        std::vector<uint8_t> px;
        // A failed read leaves only this method. The name is then missing from shots, and the
        // comparison at the end of the test fails as well.
        ASSERT_TRUE(g_graphics.device->readPixels(platform::gfx::kBackBuffer, 0, 0, 640, 480, px));
        platform::gfx::savePng(testOutputDir() + "/free_battle_run_" + name + ".png", 640, 480, px);
        std::set<uint32_t> colours;
        // Samples one pixel in seven, at four bytes a pixel, and leaves out alpha.
        for (size_t i = 0; i + 3 < px.size(); i += 4 * 7)
            colours.insert(uint32_t(px[i]) << 16 | uint32_t(px[i + 1]) << 8 | px[i + 2]);
        shots.push_back(name);
        if (colours.size() < 16) blankShots.push_back(name);
    }
};

// The frame hook is a plain function without an argument, so it reaches the driver through this
// pointer, which must be set before the hook is.
Driver* g_driver = nullptr;
void frameHook() { g_driver->onFrame(); }

class FreeBattleRun : public ::testing::Test {
protected:
    void SetUp() override {
        platform::resetQuit();
        resetFramePacing();
        g_visualSync = 0;
        // The window comes before the glyph atlases and the render target, which need its graphics
        // device.
        ASSERT_TRUE(window_.open("free battle"));
        g_input.reset();
        g_input.init();
        drawGlyphAtlases();
        g_graphics.draw.selectRenderTarget("", false);
    }
    void TearDown() override {
        // The hook and the log point into a Driver that is local to the test and gone by now, so
        // neither may outlive it.
        setFrameFinishedHook(nullptr);
        setTextDrawLog(nullptr);
        g_input.release();
        g_input.reset();
        window_.close();
        platform::resetQuit();
    }
    GameDataFolder dir_;
    GlTestWindow window_;
    platform::ManualClock clock_{1000};
    // Refers to clock_, so it must be declared after it and is destroyed before it.
    platform::ScopedClock installedClock_{clock_};
};

TEST_F(FreeBattleRun, TitleToAComputerMatchAndBack) {
    Driver driver;
    platform::ScopedScriptedInput input(driver.script);
    {
        // The inner block destroys the application before the options file is read below.
        CgameApp app;
        ASSERT_TRUE(loadCharacterTable() && loadStageTable()); // as the start-up does
        driver.app = &app;
        // quoteFor() takes the opponent first and the speaker second.
        driver.q1 = app.helpText.quoteFor(7, 6); // row 6 (player 0) against row 7
        driver.q2 = app.helpText.quoteFor(6, 7);
        ASSERT_FALSE(driver.q1.empty());
        // prefix() compares twelve characters at most, so quotes that start alike could not tell
        // the winners apart.
        ASSERT_NE(driver.q1.substr(0, 12), driver.q2.substr(0, 12));
        g_driver = &driver;
        setTextDrawLog(&driver.textLog);
        setFrameFinishedHook(frameHook);
        app.run();
        setFrameFinishedHook(nullptr);
        setTextDrawLog(nullptr);
        EXPECT_TRUE(app.screens.empty());
    }
    EXPECT_EQ(driver.stage, Driver::Done) << "stopped at stage " << driver.stage << " after " << driver.frame
                                          << " frames";
    EXPECT_NE(driver.quoteShown, 0) << "no winner's quote";
    EXPECT_EQ(driver.shots, (std::vector<std::string>{"title", "main_menu", "free_battle_setup", "stage_picker",
                                                      "match", "winner_quote", "free_battle_setup_again"}));
    // The message is built only when the check fails, and then the list has a first entry.
    EXPECT_TRUE(driver.blankShots.empty()) << driver.blankShots.front();
    const CoptionsRecord saved = readOptionsFile("user/opt");
    // Checked in both directions: a win by player 0 must set the bit, and a win by player 1 must
    // leave it clear.
    EXPECT_EQ((saved.progress & kProgressFreeBattleWin) != 0, driver.quoteShown == 1)
        << "quote " << driver.quoteShown << " progress " << saved.progress;
}

} // namespace
