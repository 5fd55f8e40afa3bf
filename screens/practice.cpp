/*
 * Runs practice as a Cmaingame in which only field 0 is played and stepped. The dummy is not among
 * the field's objects: it sits in g_practiceObjects for the life of the match, and stepWorld and
 * draw handle it by themselves. practiceScreen builds the match, runs it and then takes itself off
 * the screen stack.
 */
#include "screens/practice.h"

#include "battle/battle_globals.h"
#include "battle/character_table.h"
#include "battle/match_screen.h"
#include "battle/object_list.h"
#include "media/draw_context.h"
#include "media/format_text.h"
#include "media/glyph_text.h"
#include "screens/game_app.h"
#include "screens/options.h"
#include "shell/next_frame.h"

#include <algorithm>
#include <cstdlib>

const std::string g_practiceCharacterIds[2] = {"asd", "asd"};

namespace {
const int kNoHandicaps[2] = {0, 0};
}

// ---------------------------------------------------------------------------

CpracCounter::CpracCounter() {
    x = 96;
    y = 0;
    halfWidth = 80;
    halfHeight = 16;
    mass = 24;
}

// Each update damps the speed and covers 1/32 of the way back to rest: pushed to x 128, the dummy
// goes to (31 * 128 + 96) / 32 = 127.
bool CpracCounter::update() {
    if (timer > 0) {
        timer -= 1;
        if (timer == 0) total = 0;
    }
    vx *= 0.97f;
    vy *= 0.97f;
    x = (31 * x + 96) / 32;
    y = (31 * y + 432) / 32;
    return false;
}

// Every hit restarts the 120 updates: 30 and then 50 damage 60 frames later show 80, cleared 120
// updates after the second hit.
bool CpracCounter::takeDamage(int amount) {
    total += amount;
    timer = 120;
    return false;
}

void CpracCounter::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    CdrawContext& dc = g_graphics.draw;
    // Appearance only: the runtime library's generator, never g_random.
    const uint32_t red = uint32_t(std::rand() >> 4) & 0xFFu;
    const uint32_t blue = 128 + (uint32_t(std::rand() >> 4) & 0x7Fu);
    dc.fillRect(int(sx - halfWidth), int(sy - halfHeight), int(2 * halfWidth), int(2 * halfHeight),
                0xC0000000u | red << 16 | blue, 0.0f);
    // One value fills both red and blue under full green, so the number flickers between green and
    // white, while the box behind it has no green.
    const uint32_t rb = uint32_t(std::rand() >> 4) & 0xFFu;
    dc.drawText(int(sx), int(sy - 12), formatText("%d", total), 0xFF00FF00u | rb << 16 | rb, 24, kFaceDefault, 1);
}

// ---------------------------------------------------------------------------

Cpractice::Cpractice(const std::string& languageName)
    : Cmaingame(g_practiceCharacterIds, kNoHandicaps, kControllerMouseLeftHalf, kControllerNone, 1,
                findStage("stigma"), false),
      browser(languageName), counter(std::make_shared<CpracCounter>()) {
    g_practiceObjects.push_back(counter);
}

Cpractice::~Cpractice() {
    // Removes only this match's dummy, by pointer. Left in the global list, it would stay alive
    // and be hit in the next practice.
    g_practiceObjects.erase(std::remove(g_practiceObjects.begin(), g_practiceObjects.end(),
                                        std::static_pointer_cast<Clives>(counter)),
                            g_practiceObjects.end());
    counter.reset();
}

bool Cpractice::update() {
    fields[0].command = inputs[0].readCommand();
    ++age;
    // Field 1 has no controller, so its command is held at 0.
    fields[1].command = 0;
    updatePhase();
    fader.step();
    if (phase != kPhaseStoryIntro) caption.step();
    return false;
}

void Cpractice::stepWorld() {
    // Field 1 holds nothing: homing attacks find no target.
    fields[1].collectTargets();
    fields[0].step();
    counter->step();
    for (auto it = effects.begin(); it != effects.end(); ++it)
        if (*it) (*it)->step();
    // Runs after everything has moved and before the sweeps, so objects that die in a collision
    // are removed in the same step.
    collideWithPracticeObjects(fields[0].objects);
    sweepDead(effects);
    sweepDead(fields[0].objects);
    fields[0].endWorldStep();
    g_targets.clear();
}

void Cpractice::draw() {
    beginFieldTargets(1);
    fields[0].drawField(backMovie ? musicalFrame() : -1, -slideOffset());
    drawFieldGrid();
    fields[0].lifeLine.render();
    for (auto& obj : fields[0].objects)
        if (obj) obj->render();
    // Drawn over the field's objects and under the effects.
    counter->render();
    for (auto& obj : effects)
        if (obj) obj->render();
    endFieldTargets(1);
    drawLayout(1);
    // A second click on the leave link does not start the closing fade again:
    // a restart would open the half-closed screen once more, and a player who
    // keeps clicking would never leave.
    const bool closingToExit = fader.closing && fader.doneFlag == &exitFlag;
    // The browser call must stay first in the condition: behind the other test, the browser would
    // be neither updated nor drawn while the screen closes.
    if (browser.updateAndDraw() && !closingToExit) fader.start(&exitFlag, true);
    caption.render();
    fader.render();
}

// ---------------------------------------------------------------------------

bool CgameApp::practiceScreen() {
    {
        // The block ends the match, and with it the dummy's place in the global list, before the
        // stack changes.
        const int language = std::clamp(options[2], 0, 2); // option 2: the language
        Cpractice practice(g_languageNames[language]);
        if (practice.run()) return true;
    }
    // This screen goes without sound or fade; the main menu fades in.
    if (!screens.empty()) screens.pop_back();
    // Passes on a window closed in this frame, which makes run stop.
    return nextFrame();
}
