/*
 * Runs one two-player match from loading to the fade that ends it. The constructor sets up both
 * fields, the sounds and the shared globals; run() then calls startSkin() once and frame() until
 * exitFlag is set, the window closes or Escape is pressed. Each frame reads both players'
 * commands, hands them to the fields and lets updatePhase() step the current phase: get ready,
 * play or pause, game set, result talk. A global points at the jingle set owned here, so the
 * destructor clears it before freeing the set.
 */
#include "battle/match.h"

#include "battle/battle_globals.h"
#include "battle/character_table.h"
#include "battle/talk_system.h"
#include "media/bgm_sequencer.h"
#include "media/chain_jingles.h"
#include "media/draw_context.h"
#include "media/format_text.h"
#include "media/input_state.h"
#include "media/sound_manager.h"
#include "shell/next_frame.h"

#include <algorithm>
#include <cstdio>

const int kChainJingleKeys[6] = {kKeyF5, kKeyF6, kKeyF7, kKeyF8, kKeyF9, kKeyF10};

namespace {

// A stage row outside the table reads row 0, like an unknown stage id.
int stageRow(int stageIndex) { return stageIndex >= 0 && stageIndex < kStageRows ? stageIndex : 0; }

// Exactly 1, not just nonzero: otherwise a held Space would flip between play and pause on every
// frame.
bool pressed(int input) { return g_input.hold[input] == 1; }

} // namespace

std::string stageFolder(int stageIndex) { return "skin/" + g_stageTable[stageRow(stageIndex)].id; }

// A missing file means no movie; with all four bytes read, the last one decides, zero meaning off.
bool backgroundMovieOption(const std::string& optionsPath) {
    std::FILE* file = std::fopen(optionsPath.c_str(), "rb");
    if (!file) return false;
    unsigned char bytes[4] = {0, 0, 0, 1}; // a file cut short keeps the movie on
    const size_t got = std::fread(bytes, 1, 4, file);
    std::fclose(file);
    return got < 4 || bytes[3] != 0;
}

Cmaingame::Cmaingame(const std::string ids[2], const int handicaps[2], int controller0, int controller1,
                     int rules_, int stageIndex_, bool noMovie) {
    backMovie = !noMovie && backgroundMovieOption();
    g_soundManager.getSound("common/menu")->stop();

    // Stored already checked, so later uses of stageIndex can index the table directly.
    stageIndex = stageRow(stageIndex_);
    g_stagePicturePath = "thumb/" + g_stageTable[stageIndex].picture + ".jpg";

    slideCounter = 90;
    // The factor is the handicap plus 3, so handicap 0 gives 3.
    g_handicapFactor[0] = handicaps[0] + 3;
    g_handicapFactor[1] = handicaps[1] + 3;

    inputs[0] = CplayerInput{0, controller0, &fields[0], 2};
    inputs[1] = CplayerInput{1, controller1, &fields[1], 2};
    fields[0].init(0, rules_, ids[0]);
    fields[1].init(1, rules_, ids[1]);

    g_effectList = &effects;
    rules = uint8_t(rules_);
    matchFrames = 0;
    phaseFrames = 0;
    exitFlag = false;
    phase = kPhaseGetReady;

    const std::string folder = stageFolder(stageIndex);
    chainJingles = std::make_unique<CchainJingleSet>();
    // The global only borrows the set; chainJingles owns it.
    g_chainJingles = chainJingles.get();
    loadChainJingles(formatText("data/sound/%s/mml.txt", folder.c_str()));

    bgm = std::make_unique<CbgmSequencer>();
    g_quantize = 16;

    characterIds[0] = ids[0];
    characterIds[1] = ids[1];

    loadMatchSounds(folder);
    caption.call("Get Ready");
}

void Cmaingame::loadMatchSounds(const std::string& folder) {
    Csound* slots = g_soundManager.slots.get();
    // Without sound slots nothing is loaded and the match goes on.
    if (!slots) return;
    slots[kShotSoundSlot].loadStem(formatText("data/sound/%s/shot", folder.c_str()));
    slots[kSwapSoundSlot].loadStem(formatText("data/sound/%s/swap", folder.c_str()));
    slots[kClearSoundSlot].loadStem(formatText("data/sound/%s/clear", folder.c_str()));
    // This slot number is a variable, unlike the fixed ones above, so its range is checked before
    // it is used as an index.
    if (g_breakSoundSlot >= 0 && g_breakSoundSlot < CsoundManager::kSlotCount)
        slots[g_breakSoundSlot].loadStem("data/sound/common/break");
}

Cmaingame::~Cmaingame() {
    bgm->stop();
    bgm->clear();
    bgm.reset();

    g_chainJingles = nullptr;
    chainJingles.reset();

    // Before the fields free their kits: no object may outlive the kit, cells
    // or lifeline it refers to. Destructors may spawn into any of the lists,
    // so go round until all three stay empty.
    do {
        clearObjectList(fields[0].objects);
        clearObjectList(fields[1].objects);
        clearObjectList(effects);
    } while (!fields[0].objects.empty() || !fields[1].objects.empty() || !effects.empty());
    releaseMatchGlobals();
    // Only the backdrop reads them, but the next match must not start from
    // what this one left.
    for (auto& colours : g_unitColours) colours[0] = colours[1] = 0;

    // Cleared before the menu sound is looked up again, so the lookup cannot return an entry about
    // to be dropped.
    g_soundManager.clearRegistry();
    g_soundManager.getSound("common/menu")->play(-300, 0, true, 44100);
}

// Both paths load the music; with a movie it loads after the pre-render, even if that reports a
// closed window. The caller must check the result before starting frames.
int Cmaingame::startSkin() {
    const std::string folder = stageFolder(stageIndex);
    g_graphics.draw.selectRenderTarget("", false);
    if (backMovie) {
        const int r = preRenderMovie(stageIndex);
        bgm->load(folder);
        return r;
    }
    bgm->load(folder);
    return kSkinGoOn;
}

// With drawFrame false the match and the music still advance; only the picture is skipped. A
// closed window is reported ahead of Escape.
int Cmaingame::frame(bool drawFrame, const std::function<void()>& beforePresent) {
    update();
    if (drawFrame) render();
    if (beforePresent) beforePresent();
    bgm->tick();
    if (nextFrame()) return kFrameWindowClosed;
    if (pressed(kKeyEscape)) return kFrameEscape;
    return kFrameGoOn;
}

// True means the window was closed; Escape and a finished match both give false.
bool Cmaingame::run() {
    const int r = startSkin();
    if (r != kSkinGoOn) return r == kSkinWindowClosed;
    while (!exitFlag) {
        switch (frame(true)) {
        case kFrameWindowClosed: return true;
        case kFrameEscape: return false;
        default: break;
        }
    }
    return false;
}

bool Cmaingame::update() {
    const int c0 = inputs[0].readCommand();
    const int c1 = inputs[1].readCommand();
    ++age;
    // Commands are set before updatePhase(), so the fields step with this frame's input.
    fields[0].command = c0;
    fields[1].command = c1;
    updatePhase();
    // Stepped after the phase, so a fade started in this frame also advances in it.
    fader.step();
    if (phase != kPhaseStoryIntro) caption.step();
    return false;
}

void Cmaingame::updatePhase() {
    for (int level = 1; level <= 6; ++level)
        if (pressed(kChainJingleKeys[level - 1])) playChainJingle(level, 0, "guitar");

    // Counted before the phase runs, so after a reset to 0 the next step sees 1.
    ++phaseFrames;
    switch (phase) {
    case kPhaseGetReady:
        stepGetReady();
        break;
    case kPhasePlay:
        stepPlay("GameSet!!");
        if (pressed(kKeySpace)) phase = kPhasePause;
        break;
    case kPhaseGameSet:
        stepWorld();
        // stepPlay() reset the count when the match was decided, so the world runs on for
        // kGameSetFrames frames before the talk.
        if (phaseFrames == kGameSetFrames) {
            if (talk) {
                talk->jumpToLabel(formatText("WIN%dP", winner()));
                talk->autoMode = true;
            }
            phase = kPhaseResultTalk;
        }
        break;
    case kPhaseWaitClick:
        // The idle check keeps further clicks from restarting a fade already under way.
        if (fader.counter == Cfader::kIdle && pressed(kMouseLeft)) fader.start(&exitFlag, true);
        break;
    case kPhasePause:
        // Nothing steps the world here, so the fields and matchFrames stand still while
        // phaseFrames goes on counting.
        if (pressed(kKeySpace)) phase = kPhasePlay;
        break;
    case kPhaseResultTalk: {
        // Any end of the talk ends the match: an empty or used-up script
        // reports "closed" at once and never "closing". No talk at all ends it too.
        const int report = talk ? talk->step() : CtalkSystem::kClosed;
        // The talk may report its end on every following frame; only the first, with the fader
        // idle, starts the fade.
        if (report != CtalkSystem::kRunning && fader.counter == Cfader::kIdle) fader.start(&exitFlag, true);
        break;
    }
    default: break;
    }
}

void Cmaingame::stepWorld() { stepFields(fields[0], fields[1], effects); }

// The world already steps during the countdown, but the fields become active only at its last
// frame, the one call that returns true.
bool Cmaingame::stepGetReady() {
    stepWorld();
    if (slideCounter > 0) --slideCounter;
    if (phaseFrames != kGetReadyFrames) return false;
    phase = kPhasePlay;
    fields[0].active = fields[1].active = true;
    return true;
}

bool Cmaingame::stepPlay(const char* gameSetCaption) {
    ++matchFrames;
    stepWorld();
    // Checked after the step, so a loss ends play in the same frame it happens.
    if (!fields[0].lost() && !fields[1].lost()) return false;
    phase = kPhaseGameSet;
    fields[0].active = fields[1].active = false;
    caption.call(gameSetCaption);
    phaseFrames = 0;
    return true;
}

void Cmaingame::draw() {
    renderFields();
    drawLayout(2);
    caption.render();
    if (talk && (phase == kPhaseGetReady || phase == kPhaseStoryIntro || phase == kPhaseResultTalk)) talk->draw();
    // Drawn last so that the fade covers the fields, caption and talk.
    fader.render();
}

int Cmaingame::winner() const {
    // Field 0 is tested first, so if both fields are lost the result is 2; 0 means neither is.
    if (fields[0].lost()) return 2;
    if (fields[1].lost()) return 1;
    return 0;
}
