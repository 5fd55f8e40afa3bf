/*
 * Plays one peer of an online match from linking to closing and returns flags, counts, frame times
 * and state hashes. runOnlineMatch links first, then swaps in its own clock, input and seeds,
 * builds the match on the link and loops over onlineFrame, sorting the frames into stepped,
 * stalled and neither. The installed shim, clock and input are its locals, so they are taken out
 * before it returns, and two runs must not overlap in one process. formatOutcome and parseOutcome
 * carry the result between processes and must keep the same field order.
 */
#include "tests/support/online_match_harness.h"

#include "battle/character_table.h"
#include "media/draw_context.h"
#include "media/input_state.h"
#include "media/random.h"
#include "online/online_match.h"
#include "online/peer_link.h"
#include "platform/clock.h"
#include "platform/input_devices.h"
#include "platform/udp_socket.h"
#include "platform/window.h"
#include "shell/next_frame.h"
#include "tests/support/match_harness.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }
void realSleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Connects and passes the phase handshake, each within 15 s of real time.
bool linkUp(CpeerLink& link, const OnlineMatchSetup& s, int& side) {
    if (!link.open(s.localPort, s.remotePort, "127.0.0.1")) return false;
    const auto start = Clock::now();
    side = -1;
    while (side < 0) {
        if (msSince(start) > 15000 || link.state == CpeerLink::kStateClosed) return false;
        // A result of 0 becomes -1 and keeps the loop polling; 1 becomes side 0 and 2 becomes side
        // 1.
        side = link.handshake() - 1;
        realSleepMs(2);
    }
    // The limit starts afresh, so a link that took 14 s to connect still has 15 s for the phase
    // handshake.
    const auto met = Clock::now();
    while (!link.syncPhase(true)) {
        if (msSince(met) > 15000 || link.peerLeft) return false;
        realSleepMs(2);
    }
    link.drain();
    return true;
}

} // namespace

void letComputerPlayLocalSide(CmaingameOnline& match, int level, uint32_t thinkingSeed) {
    CplayerInput& local = match.inputs[match.localSide];
    local.controllerType = level;
    // Shared, so that copies of the lambda draw from one generator; pendingDrop is copied with the
    // lambda.
    auto thinking = std::make_shared<Crandom>();
    thinking->seed(thinkingSeed);
    match.commandSource = [&local, thinking, pendingDrop = -1]() mutable {
        // A drop held over goes out before the computer is asked again, so readCommand is skipped
        // in that frame.
        if (pendingDrop >= 0) return std::exchange(pendingDrop, -1);
        // The private generator stands in for g_random during this call only, so the computer's
        // draws do not advance the match's own sequence.
        std::swap(g_random, *thinking);
        const int c = local.readCommand();
        std::swap(g_random, *thinking);
        // Command 17 goes out as 12 now and leaves 7 for the next call.
        if (c >= 15 && c <= 19) {
            pendingDrop = c - 10; // the drop, next frame
            return c - 5;         // the swap now
        }
        return c;
    };
}

OnlineMatchOutcome runOnlineMatch(const OnlineMatchSetup& s) {
    OnlineMatchOutcome out;
    platform::UdpShimSettings shimSettings;
    shimSettings.seed = s.thinkingSeed * 7919u + 1;
    shimSettings.loss = shimSettings.reorder = shimSettings.duplicate = s.loss;
    platform::UdpShim shim(shimSettings);
    if (s.loss > 0) platform::installUdpShim(&shim);

    CpeerLink link;
    int side = -1;
    if (!linkUp(link, s, side)) {
        // The shim is a local and must be taken out before this return destroys it.
        platform::installUdpShim(nullptr);
        return out;
    }
    out.linked = true;
    out.side = side;

    platform::ManualClock clock(1000);
    platform::ScriptedInput input;
    if (!s.realTime) platform::installClock(&clock);
    platform::installScriptedInput(&input);
    platform::resetQuit();
    resetFramePacing();
    g_input.reset();
    g_graphics.useRecordingDevice(true);
    // Seeded before the match is built, so that draws in its construction repeat too.
    g_random.seed(s.seed);
    std::srand(s.seed);
    {
        auto match = std::make_unique<CmaingameOnline>(s.characters, s.handicaps, s.stageIndex, &link, side);
        letComputerPlayLocalSide(*match, s.computerLevel, s.thinkingSeed);

        match->beforeStep = [&](int commands[2]) {
            // This machine alone steps another command there: a drop added,
            // or taken away.
            if (out.steps != s.desyncAtStep) return;
            int& c = commands[side];
            // Switches the drop and keeps the remainder by 5: 2 becomes 7, 7 becomes 2, and 12
            // becomes 7.
            c = (c / 5) % 2 ? c % 5 : c % 5 + 5;
        };
        if (match->startSkin() != kSkinGoOn) out.windowClosed = true;
        bool escaping = false;
        // Far enough back that the spacing of more than 5 frames does not hold up the first click.
        int lastClick = -100;
        while (!out.windowClosed && out.rendered < s.maxFrames) {
            CmaingameOnline& m = *match;
            // Taken before the frame runs, so a frame that changes the phase is counted by the
            // phase it began in.
            const bool alone = m.phase == kPhaseWaitClick || m.phase == kPhaseOnline;
            // Ends without destructors or an outcome file; code 4 is distinct from the codes
            // online_peer's main returns.
            if (s.vanishAtStep >= 0 && out.steps >= s.vanishAtStep) std::_Exit(4);
            if (!escaping && s.escapeAtStep >= 0 && out.steps >= s.escapeAtStep) {
                input.hold(kKeyEscape, input.framesRead());
                escaping = true;
            }
            // After a click at frame 100 the next can come at frame 106 at the earliest.
            if (alone && m.phaseFrames > CmaingameOnline::kLeaveAfterFrames && m.fader.counter == Cfader::kIdle &&
                input.framesRead() - lastClick > 5) {
                lastClick = input.framesRead();
                input.hold(kMouseLeft, lastClick);
            }

            // Real time even under the manual clock; the waits for a datagram below are not
            // counted.
            const auto t0 = Clock::now();
            const int r = m.onlineFrame(s.drawFrames);
            out.frameMs.push_back(msSince(t0));
            ++out.rendered;
            if (m.steppedLastFrame && !alone) {
                ++out.steps;
                // Counted from 1 and set once: if the 501st step reaches the phase, finishStep is
                // 501.
                if (out.finishStep < 0 && m.phase == kPhaseGameSet) out.finishStep = out.steps;
                if (s.recordHashes) out.hashes.push_back(matchStateHash(m, false));
            } else if (!alone) {
                ++out.stalled;
            }
            // A stalled frame waits a frame's time, or less when the rival's
            // packet comes; the end phases go on more briskly, but long enough
            // for a lagging rival to be served.
            if (s.realTime) {
                // nextFrame has paced the frame already.
            } else if (alone) {
                link.udpSocket.waitForDatagram(s.endPaceMs);
            } else if (!m.steppedLastFrame) {
                link.udpSocket.waitForDatagram(s.stallPaceMs);
            }
            if (r == Cmaingame::kFrameWindowClosed) out.windowClosed = true;
            if (r == Cmaingame::kFrameEscape) {
                out.escaped = true;
                break;
            }
            if (m.exitFlag) {
                out.ended = true;
                break;
            }
        }
        out.disconnected = match->disconnected;
        out.winner = match->winner();
        // The match holds a pointer to the link, so it goes before the link is closed.
        match.reset();
    }
    link.drain();
    link.close();
    platform::installUdpShim(nullptr);
    platform::installScriptedInput(nullptr);
    platform::installClock(nullptr);
    platform::resetQuit();
    g_input.reset();
    return out;
}

std::string formatOutcome(const OnlineMatchOutcome& o) {
    std::ostringstream t;
    t << "linked " << o.linked << "\nside " << o.side << "\nended " << o.ended << "\nescaped " << o.escaped
      << "\ndisconnected " << o.disconnected << "\nwindowClosed " << o.windowClosed << "\nwinner " << o.winner
      << "\nfinishStep " << o.finishStep << "\nsteps " << o.steps << "\nrendered " << o.rendered << "\nstalled "
      << o.stalled << "\nhashes " << o.hashes.size() << "\n";
    // Hashes are written in hex, but the count before them is decimal, hence the switch back after
    // each one.
    for (uint64_t h : o.hashes) t << std::hex << h << std::dec << "\n";
    t << "frameMs " << o.frameMs.size() << "\n";
    // Written at the stream's default six digits, so 16.666667 comes back as 16.6667.
    for (double ms : o.frameMs) t << ms << "\n";
    return t.str();
}

// Reads strictly in formatOutcome's order and stops at the first wrong name or bad value; o may
// then be partly filled.
bool parseOutcome(const std::string& text, OnlineMatchOutcome& o) {
    std::istringstream t(text);
    std::string key;
    size_t n = 0;
    auto field = [&](const char* name, auto& v) { return (t >> key >> v) && key == name; };
    if (!(field("linked", o.linked) && field("side", o.side) && field("ended", o.ended) &&
          field("escaped", o.escaped) && field("disconnected", o.disconnected) &&
          field("windowClosed", o.windowClosed) && field("winner", o.winner) && field("finishStep", o.finishStep) &&
          field("steps", o.steps) && field("rendered", o.rendered) && field("stalled", o.stalled) &&
          field("hashes", n)))
        return false;
    o.hashes.resize(n);
    // The return to decimal matters after the last hash, because the frameMs count is read next.
    for (auto& h : o.hashes)
        if (!(t >> std::hex >> h >> std::dec)) return false;
    if (!field("frameMs", n)) return false;
    o.frameMs.resize(n);
    for (auto& ms : o.frameMs)
        if (!(t >> ms)) return false;
    return true;
}
