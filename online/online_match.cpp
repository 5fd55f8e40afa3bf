/*
 * Runs an online match frame by frame: the local command goes into the lockstep exchange, and once
 * both commands of a frame are known they go to the fields and the phase, fader and caption step
 * once. A stalled frame is still drawn and the music still ticks, but the match stands still. Too
 * long a stall leads to the disconnected phase, which, like the wait for a click, steps without
 * needing the peer's commands.
 */
#include "online/online_match.h"

#include "media/bgm_sequencer.h"
#include "media/draw_context.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "media/music_clock.h"
#include "media/sound_manager.h"
#include "shell/next_frame.h"

const char* const kDisconnectedText =
    "\x90\xd8\x92\x66\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd\x81\x69\x81\x4b\x83\x80\x81\x4b\x81\x6a";

namespace {
bool pressed(int input) { return g_input.hold[input] == 1; }
} // namespace

CmaingameOnline::CmaingameOnline(const std::string ids[2], const int handicaps[2], int stage, CpeerLink* link,
                                 int side)
    : Cmaingame(ids, handicaps, kControllerMouse, kControllerMouse, 0, stage, true), exchange(link, side) {
    exchange.reset();
    disconnected = false;
    localSide = side;
}

CmaingameOnline::~CmaingameOnline() = default;

bool CmaingameOnline::run() {
    const int r = startSkin();
    if (r != kSkinGoOn) return r == kSkinWindowClosed;
    while (!exitFlag) {
        switch (onlineFrame(true)) {
        case kFrameWindowClosed: return true;
        case kFrameEscape: return false;
        default: break;
        }
    }
    return false;
}

int CmaingameOnline::onlineFrame(bool drawFrame) {
    // Read even while stalled, but the exchange stores only the first command offered for a frame.
    const int own = commandSource ? commandSource() : inputs[localSide].readCommand();
    bool stepIt = false;
    if (phase == kPhaseWaitClick || phase == kPhaseOnline) {
        // From here on each machine goes on alone; a peer still short of the
        // end is sent what it needs.
        if (phase == kPhaseWaitClick) exchange.serveEndPhase();
        fields[0].command = fields[1].command = 0;
        stepIt = true;
    } else if (exchange.exchange(own)) {
        // The exchange has already moved on, so the completed frame is one back; adding 256 keeps
        // the index valid when frame has wrapped to 0, giving 255.
        const int* done = exchange.codes[(exchange.frame + ClockstepExchange::kRing - 1) % ClockstepExchange::kRing];
        int commands[2] = {done[0], done[1]};
        if (beforeStep) beforeStep(commands);
        fields[0].command = commands[0];
        fields[1].command = commands[1];
        stepIt = true;
    } else if (exchange.stalledCalls > kStallLimit) {
        phase = kPhaseOnline;
        // Restarted so that the delay before a click may leave counts from the disconnect.
        phaseFrames = 0;
    }
    steppedLastFrame = stepIt;
    if (stepIt) {
        ++age;
        updatePhase();
        fader.step();
        caption.step();
    }
    if (drawFrame) render();
    if (phase == kPhaseOnline) {
        disconnected = true;
        if (drawFrame) g_graphics.draw.drawText(320, 222, kDisconnectedText, 0xFFFFFFFFu, 36, kFaceGothic, 1);
    }
    bgm->tick();
    if (nextFrame()) return kFrameWindowClosed;
    if (pressed(kKeyEscape)) return kFrameEscape;
    return kFrameGoOn;
}

void CmaingameOnline::updatePhase() {
    ++phaseFrames;
    switch (phase) {
    case kPhaseGetReady:
        stepGetReady();
        break;
    case kPhasePlay:
        stepPlay("Finish!!");
        break;
    case kPhaseGameSet:
        stepWorld();
        // phaseFrames runs on, so the leave delay also counts the game set frames.
        if (phaseFrames == kGameSetFrames) phase = kPhaseWaitClick;
        break;
    case kPhaseWaitClick:
    case kPhaseOnline:
        // The idle test keeps further clicks from restarting a running fade.
        if (phaseFrames > kLeaveAfterFrames && pressed(kMouseLeft) && fader.counter == Cfader::kIdle)
            fader.start(&exitFlag, true);
        break;
    default: break;
    }
}

void CmaingameOnline::draw() {
    renderFields();
    drawLayout();
    caption.render();
    fader.render();
}

void CmaingameOnline::drawLayout() {
    // The movie is suppressed online; its frame would follow the music clock.
    int movieFrame = 0;
    if (backMovie) {
        const CmusicClock& clock = g_soundManager.clock;
        const int64_t t = int64_t(clock.bpm) * int64_t(clock.curMs);
        const int64_t cycle = 15360000;
        // 480000 * 32 is one cycle, so the 96 frames span eight beats and the added 480000 is a
        // whole turn. At 120 bpm and 1000 ms, t is 120000, the remainder 3840000 and the frame 24.
        movieFrame = int(96.0 * double(((t + 480000) * 32) % cycle) / double(cycle));
    }
    composeLayout(2, "paper++.bmp", movieFrame, localSide);
}
