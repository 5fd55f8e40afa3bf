/*
 * Plays one labelled section of a talk script as a full-screen scene with its own music. The
 * constructor moves the shared talk to the label, and run() then steps it once per frame, restarts
 * the cue on schedule and draws the lines. When the talk stops running, one falling level dims
 * both picture and sound until the scene ends.
 */
#include "screens/talk_scene.h"

#include "battle/talk_system.h"
#include "media/draw_context.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "media/sound_manager.h"
#include "platform/clock.h"
#include "shell/next_frame.h"

#include <cmath>

int fadeAttenuation(int level) {
    const float f = float(level) * (1.0f / 256.0f);
    // The logarithm of 0 is minus infinity, which cannot be converted to int.
    if (f == 0.0f) return -6000;
    const float l = float(std::log(double(f))) * 600.0f;
    return int(double(l) / std::log(2.0));
}

CtalkScene::CtalkScene(CtalkSystem* talk_, int replayIntervalMs, const std::string& label_, const std::string& music_)
    : music(music_), nextReplayTime(platform::nowMs() + 500), replayInterval(replayIntervalMs), talk(talk_),
      label(label_) {
    talk->jumpToLabel(label);
}

CtalkScene::~CtalkScene() = default;

bool CtalkScene::run() {
    g_soundManager.getSound("common/menu")->stop();
    Csound* cue = g_soundManager.getSound(music);
    for (;;) {
        cue->volume = fadeAttenuation(volume);
        cue->applyVolume();
        // The clock wraps: compare by difference.
        if (int32_t(platform::nowMs() - nextReplayTime) > 0) {
            // Counted from the planned time, not from now, so late frames do not add up.
            nextReplayTime += uint32_t(replayInterval);
            cue->play(99, 0, false, 44100);
        }
        if (talk->step() != CtalkSystem::kRunning) ending = true;
        // From 255 the level falls below 2 after 127 frames.
        if (ending) volume -= 2;
        if (volume < 2) {
            cue->stop();
            return false;
        }
        draw();
        if (nextFrame()) return true;
        if (g_input.hold[kKeyEscape] == 1) return false;
    }
}

void CtalkScene::draw() {
    drawLines();
    g_graphics.draw.fillRect(0, 0, 640, 480, uint32_t(255 - volume) << 24, 0.0f);
}

void CtalkScene::drawLines() {
    int k = 0;
    for (const std::string& line : talk->speakers[0].lines)
        g_graphics.draw.drawText(320, 111 + 24 * k++, line, 0xFFFFFFFFu, 18, kFaceGothic, 1);
}
