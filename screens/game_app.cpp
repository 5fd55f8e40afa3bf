/*
 * Runs the menu as a stack of screens held as member function pointers. run calls the top one, and
 * that screen loops over its own frames until updateCommon returns true. changeScreen alters the
 * stack at once but only starts the fade-out, so the old screen keeps drawing until the fade ends
 * and run picks the new top. Widgets must be drawn before updateCommon, which uses up the frame's
 * hover flag.
 */
#include "screens/game_app.h"

#include "media/draw_context.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "media/sound_manager.h"

#include <algorithm>
#include <cstdio>

const char* const kOptionsNotSavedText = "The options could not be saved.";
const char* const kAddressNotSavedText = "The rival's address could not be saved.";

bool g_buttonHovered = false;
bool g_buttonHoveredBefore = false;

void playMenuSound(const char* name) { g_soundManager.getSound(name)->play(99, 0, false, 44100); }

CgameApp::CgameApp() {
    screens.push_back(&CgameApp::titleScreen);
    fader.start(&screenActive, false);
    // Must come before the next two lines, which take the language and the volume step from it;
    // decodeOptions keeps the language within the three names.
    loadOptions();
    helpText.load(g_languageNames[options[kOptLanguage]]);
    g_soundManager.setMasterVolume(masterVolumeAttenuation(options[kOptMasterVolume]));
}

CgameApp::~CgameApp() {
    // The fader may still point at our flags.
    fader.doneFlag = nullptr;
    screens.clear();
}

void CgameApp::loadOptions() {
    CoptionsRecord r = readOptionsFile();
    for (int i = 0; i < kOptionCount; ++i) options[i] = r.options[i];
    progress = r.progress;
}

bool CgameApp::saveOptions() {
    CoptionsRecord r;
    for (int i = 0; i < kOptionCount; ++i) r.options[i] = options[i];
    r.progress = progress;
    if (writeOptionsFile(r)) return true;
    reportSaveFailure(kOptionsNotSavedText, kOptionsPath);
    return false;
}

void CgameApp::reportSaveFailure(const char* text, const char* path) {
    // Compares the text of the paths, so a slider that saves at every step reports a failing file
    // once per run.
    if (std::find(saveFailuresSaid_.begin(), saveFailuresSaid_.end(), path) != saveFailuresSaid_.end()) return;
    saveFailuresSaid_.push_back(path);
    // Only the pointer is kept, so the text must outlive the message; both callers' constants are
    // literals.
    saveFailureText = text;
    saveFailureFrames = kSaveFailureFrames;
    std::fprintf(stderr, "warning: %s (%s): changes last only until the game ends\n", text, path);
}

bool CgameApp::run() {
    while (!screens.empty()) {
        if (!helpText.lines.empty() && helpText.currentLine != 0) {
            helpText.alpha = 0;
            helpText.currentLine = 0;
        }
        ScreenFunc screen = screens.back();
        if ((this->*screen)()) break;
    }
    return false;
}

void CgameApp::changeScreen(ScreenFunc next) {
    screenActive = false;
    if (!next) {
        playMenuSound("common/back");
        if (!screens.empty()) screens.pop_back();
    } else {
        playMenuSound("common/decide");
        screens.push_back(next);
    }
    fader.start(&fadeOutDone, true);
}

bool CgameApp::updateCommon() {
    // Sounds only when hovering begins; going straight from one button to another, with no frame
    // between, stays silent.
    if (!g_buttonHoveredBefore && g_buttonHovered) playMenuSound("common/within");
    g_buttonHoveredBefore = g_buttonHovered;
    ++frameCounter;
    g_buttonHovered = false;
    helpText.draw();
    if (saveFailureFrames > 0 && saveFailureText) {
        --saveFailureFrames;
        g_graphics.draw.drawText(322, 94, saveFailureText, 0x80000000u, 18, kFaceDefault, 1);
        g_graphics.draw.drawText(320, 92, saveFailureText, 0xFFFF6060u, 18, kFaceDefault, 1);
    }
    fader.step();
    fader.render();
    if (g_input.hold[kKeyEscape] == 1) changeScreen(nullptr);
    if (fadeOutDone) {
        // Left set, this would make the next screen return at its first updateCommon.
        fadeOutDone = false;
        fader.start(&screenActive, false);
        return true;
    }
    return false;
}

void CgameApp::hoverHelp(int helpIndex) { helpText.show(helpIndex); }
