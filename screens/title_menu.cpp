// Title screen, main menu and the hidden talk test.
#include "screens/title_menu.h"

#include "battle/talk_system.h"
#include "media/draw_context.h"
#include "media/format_text.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "media/sound_manager.h"
#include "screens/game_app.h"
#include "shell/next_frame.h"

// The quote "Hi" becomes the lines #TEST, Hi\q and #END. The label must stay TEST, since
// talkTestScreen jumps to it by that name.
std::string talkTestScript(const std::string& quote) {
    // Built as a string, not in the shared formatting buffer, so that a long
    // quote can never cut off the end of the section.
    return "#TEST\n" + quote + "\\q\n#END";
}

namespace {

bool pressed(int key) { return g_input.hold[key] == 1; }
bool held(int key) { return g_input.hold[key] > 0; }

} // namespace

// Runs the title until a click or a key leaves it. The key combinations come first in each frame;
// those that change progress save it at once, so the change outlasts the program.
bool CgameApp::titleScreen() {
    for (;;) {
        if (held(kKeyTalkTestHold) && pressed(kKeyTalkTestPress)) changeScreen(&CgameApp::talkTestScreen);
        // Shares its second key with the talk test above; the key held down decides which of the
        // two happens.
        if (held(kKeyProgressZeroHold) && pressed(kKeyTalkTestPress)) {
            progress = 0;
            saveOptions();
        }
        if (held(kKeyProgressFillHold) && pressed(kKeyProgressFillPress)) {
            progress = 0xFFFFFFFFu;
            saveOptions();
        }
        if (held(kKeyProgressFreeWin)) {
            progress = kProgressFreeBattleWin;
            saveOptions();
        }

        CdrawContext& dc = g_graphics.draw;
        dc.drawSprite(-64, -48, 768, 576, 0xFF243018u, frameCounter, 0, 1.5f, 0.0f, 0.5f, 0.5f, 0.5235988f, 0.0f,
                      "obj/paper++.bmp");
        dc.drawSprite(64, 96, 512, 128, 0xFFFFFFFFu, 0, 0, 1.0f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f, "obj/logo.png");

        if (textButton(320, 360, 40, true, 0, 255, "Click to Start")) {
            // The title leaves the screen stack before the main menu is requested, so going back
            // from the menu does not return to it.
            screens.pop_back();
            changeScreen(&CgameApp::mainMenuScreen);
        }
        if (updateCommon()) return false;
        if (nextFrame()) return true;
        if (pressed(kKeyEscape)) return false;
    }
}

bool CgameApp::mainMenuScreen() {
    for (;;) {
        drawMenuBackground();
        drawScreenTitle("Main Menu");
        if (textButton(320, 144, 36, true, 1, 255, "Story Mode")) changeScreen(&CgameApp::storyMenuScreen);
        if (textButton(320, 192, 36, true, 2, 255, "Free Battle")) {
            freeBattleChoice = 0;
            changeScreen(&CgameApp::freeBattleSetupScreen);
        }
        if (textButton(320, 240, 36, true, 3, 255, "Online Battle")) {
            // The lobby starts from default settings and without a connection left over from an
            // earlier visit.
            lobby.loadDefaults();
            peerLink.close();
            changeScreen(&CgameApp::lobbyScreen);
        }
        if (textButton(320, 288, 36, true, 4, 255, "Tutorial/Practice")) changeScreen(&CgameApp::practiceScreen);
        if (textButton(320, 336, 36, true, 5, 255, "Options")) changeScreen(&CgameApp::optionsScreen);
        if (textButton(320, 408, 36, true, 6, 255, "Exit")) {
            changeScreen(nullptr);
            // Emptying the stack leaves no screen underneath to return to.
            screens.clear();
        }
        if (updateCommon()) return false;
        if (nextFrame()) return true;
        if (pressed(kKeyEscape)) return false;
    }
}

// Lets the arrow keys pick a quote from a 14 by 14 grid and plays it in a talk box of its own.
bool CgameApp::talkTestScreen() {
    g_soundManager.getSound("common/menu")->stop();
    int row = 0, column = 0;
    for (;;) {
        // Adding 13 modulo 14 is one step back without going negative: 0 wraps to 13 and 5 becomes
        // 4.
        if (pressed(kKeyLeft)) column = (column + 13) % 14;
        if (pressed(kKeyRight)) column = (column + 1) % 14;
        if (pressed(kKeyUp)) row = (row + 13) % 14;
        if (pressed(kKeyDown)) row = (row + 1) % 14;
        if (pressed(kKeyTalkTestPlay)) {
            CtalkSystemSolo talk;
            talk.reset();
            talk.setScript(talkTestScript(helpText.quote(row, column)), "", "");
            talk.jumpToLabel("TEST");
            talk.autoMode = true;
            // A script that does not run on its first step shows no box, and the picker simply
            // goes on.
            if (talk.step() == CtalkSystem::kRunning) {
                for (;;) {
                    talk.draw();
                    if (nextFrame()) return true;
                    // Escape leaves the whole talk test, not just the quote.
                    if (pressed(kKeyEscape)) return false;
                    // Ends the quote without starting it again: the key test that starts one is
                    // passed only after the next frame.
                    if (pressed(kKeyTalkTestPlay)) break;
                    if (talk.step() != CtalkSystem::kRunning) break;
                }
            }
        }
        // Shows the column first, whereas the quote lookup takes the row first.
        g_graphics.draw.drawText(320, 240, formatText("%d,%d", column, row), 0xFFFFFFFFu, 12, kFaceGothic, 0);
        if (nextFrame()) return true;
        if (pressed(kKeyEscape)) return false;
    }
}
