// The "Options" screen.
#include "media/draw_context.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "media/sound_manager.h"
#include "screens/game_app.h"
#include "shell/next_frame.h"

// Draws the five settings and applies a change in the frame it is made. Each change is saved at
// once, so closing the window later loses nothing.
void CgameApp::optionsWidgets() {
    CdrawContext& dc = g_graphics.draw;
    static const struct {
        const char* text;
        int y;
    } kLabels[] = {{"Screen Style", 126}, {"Visual Sync", 174}, {"Language ", 222}, {"Back Movie", 270},
                   {"Master Volume", 318}};
    for (const auto& l : kLabels) {
        dc.drawText(84, l.y + 4, l.text, 0xFF000000u, 36, kFaceZerazere, 0);
        dc.drawText(80, l.y, l.text, 0xFFFFFFFFu, 36, kFaceZerazere, 0);
    }

    struct ValueButton {
        int option, y, help, count;
        const char* const* labels;
    };
    const ValueButton buttons[] = {{kOptScreenStyle, 144, 20, 3, g_screenStyleNames},
                                   {kOptVisualSync, 192, 21, 3, g_visualSyncNames},
                                   {kOptLanguage, 240, 22, 3, g_languageNames},
                                   {kOptBackMovie, 288, 23, 2, g_onOffNames}};
    for (const ValueButton& b : buttons) {
        int& v = options[b.option];
        if (v < 0 || v >= b.count) v = 0; // only a mended file could hold more
        // Any click moves forward, since textButton gives a nonzero value for left, right or both;
        // from the last value it wraps to the first, 2 to 0 with three labels.
        if (textButton(448, b.y, 36, true, b.help, 255, b.labels[v])) {
            playMenuSound("common/minidecide");
            v = (v + 1) % b.count;
            saveOptions();
            if (b.option == kOptLanguage) helpText.load(g_languageNames[v]);
        }
    }

    // True only in a call that changed the step, so holding the slider still does not write the
    // file every frame.
    if (slider(&options[kOptMasterVolume], 448, 336, 192, 16, true, 24, true)) {
        g_soundManager.setMasterVolume(masterVolumeAttenuation(options[kOptMasterVolume]));
        saveOptions();
    }
}

bool CgameApp::optionsScreen() {
    for (;;) {
        drawMenuBackground();
        drawScreenTitle("Options");
        optionsWidgets();
        if (textButton(320, 408, 36, true, 7, 255, "Back")) {
            saveOptions();
            // Takes this screen off the stack, but the loop goes on drawing it until the fade-out
            // ends.
            changeScreen(nullptr);
        }
        if (updateCommon()) {
            // Escape leaves through here too, without passing the Back button.
            saveOptions();
            return false;
        }
        if (nextFrame()) return true;
        if (g_input.hold[kKeyEscape] == 1) return false;
    }
}
