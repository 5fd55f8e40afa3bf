#pragma once
// The application object: the screen stack with its fades, the common
// per-frame update of the menu screens, their widgets, the options and
// progress, and the choices that travel from one screen to the next.
#include "battle/fader.h"
#include "online/lobby_state.h"
#include "online/peer_link.h"
#include "screens/help_text.h"
#include "screens/options.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CgameApp;
// A screen: runs its own frame loop; true means quit the program (the window
// was closed), false that whatever is now on top of the stack runs next.
using ScreenFunc = bool (CgameApp::*)();

// A text button is hovered in this frame / was in the previous one.
extern bool g_buttonHovered;
extern bool g_buttonHoveredBefore;

// Menu sounds: full volume, centred, once, 44100 Hz.
void playMenuSound(const char* name);

// A menu screen's heading, centred at the top with its shadow.
void drawScreenTitle(const char* title);

// A text button's picture (shadow, label red while hovered, grey when not
// enabled, pressed in while a button is held); true when it is hovered.
bool drawTextButton(int x, int y, int size, bool enabled, int alpha, const std::string& label);
// The clicks of this frame as a text button reports them: 1 left, 2 right, 3 both.
int buttonClicks();

class CgameApp {
public:
    int32_t freeBattleChoice = 0; // packed free-battle set-up and stage; 0 = defaults
    ChelpText helpText;
    int32_t frameCounter = 0; // +1 in every updateCommon
    bool screenActive = false; // the fade-in after a screen change has ended
    bool fadeOutDone = false;  // the fade-out of a screen change has ended
    Cfader fader;
    int32_t options[kOptionCount] = {};
    uint32_t progress = 0;
    std::deque<ScreenFunc> screens; // the back element is the current screen
    int32_t storyCharacter = -1;  // story menu's pick, 0..3
    int32_t storyDifficulty = -1; // 0..3, -1 while none is chosen
    ClobbyState lobby;
    CpeerLink peerLink; // the last member: destroyed first, so its "dead" still goes out

    // Pushes the title screen, starts the fade-in, loads the options, help
    // text and quotes, and sets the master volume. The character and stage
    // tables are loaded before (the start-up does it and ends the program
    // when they cannot be read).
    CgameApp();
    ~CgameApp();
    CgameApp(const CgameApp&) = delete;
    CgameApp& operator=(const CgameApp&) = delete;

    // Runs the stack until it is empty or a screen quits; returns false.
    bool run();
    // Pushes next, or pops the current screen when next is null; then fades out.
    void changeScreen(ScreenFunc next);
    // Hover sound, help line, fader, Escape; true when the current screen
    // must return (its fade-out has ended).
    bool updateCommon();

    void drawMenuBackground();
    // 0 no click, 1 left, 2 right, 3 both.
    int textButton(int x, int y, int size, bool enabled, int helpIndex, int alpha, const std::string& label);
    // True when *value changed in this call.
    bool slider(int* value, int x, int y, int length, int steps, bool enabled, int helpIndex, bool horizontal);
    // The character picker: left click picks *choice0, right click *choice1;
    // a handicap of -1 hides its slider; sliderFlags bit p enables player p's.
    void characterGrid(int* choice0, int* choice1, int* handicaps, int sliderFlags);

    // The options and progress from "user/opt".
    void loadOptions();
    // Writes "user/opt" now; false when it cannot be written (the values stay
    // for this run, and the failure is said as reportSaveFailure says it).
    bool saveOptions();
    // A save of the file at path failed: its first failure is said on standard
    // error and, for a while, on screen (text); later ones are not repeated.
    void reportSaveFailure(const char* text, const char* path);
    // The message about a failed save that updateCommon draws, and for how
    // many frames more.
    const char* saveFailureText = nullptr;
    int saveFailureFrames = 0;

    // Screens.
    bool titleScreen();
    bool mainMenuScreen();
    bool talkTestScreen();
    bool optionsScreen();
    bool freeBattleSetupScreen();
    bool stagePickerScreen();
    bool freeBattleMatchScreen();
    bool practiceScreen();
    bool storyMenuScreen();
    bool storyScreen();
    bool lobbyScreen();
    bool onlineSelectScreen();

    // Progress bits of a won story chapter on stage row stageRow, then saves.
    void recordStoryProgress(int character, int stageRow, bool cleared, bool noContinue, int difficulty);

private:
    // The options screen's value buttons and slider, one frame.
    void optionsWidgets();
    // A help line set by a widget: only a line the file has, and only when it
    // is not the one shown.
    void hoverHelp(int helpIndex);

    std::vector<std::string> saveFailuresSaid_; // the paths
};

// The messages failed saves show, and for how many frames.
extern const char* const kOptionsNotSavedText; // "The options could not be saved."
extern const char* const kAddressNotSavedText; // "The rival's address could not be saved."
constexpr int kSaveFailureFrames = 240;

// Keys of the title screen's hidden combinations, the talk test and the
// character grid.
constexpr int kKeyTalkTestHold = 0x14;    // T, held, then
constexpr int kKeyTalkTestPress = 0x25;   // K pressed: the talk test
constexpr int kKeyProgressZeroHold = 0x2C; // Z held, then K pressed: progress 0
constexpr int kKeyProgressFillHold = 0x1E; // A held, then
constexpr int kKeyProgressFillPress = 0x26; // L pressed: every progress bit
constexpr int kKeyProgressFreeWin = 0x05; // 4 held: progress 0x400000
constexpr int kKeyTalkTestPlay = 0x19;    // P: plays the chosen quote
constexpr int kKeyHiddenRow = 0x23;       // H held while clicking grid cell 13: row 14
constexpr int kKeyLobbyTwoCopies = 0x31;  // N held in the lobby: "Connect_1" and "Connect_2"
