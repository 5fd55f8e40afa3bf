#pragma once
// One peer of an online match without the menus, for tests and benchmarks:
// opens the peer link on 127.0.0.1, connects and meets the rival in the phase
// handshake (in real time, with time limits), then runs a CmaingameOnline on
// the manual clock with the computer on the local side, clicking wherever the
// match waits for a click, and keeps matchStateHash (without the thinking
// machine's plans) after every stepped frame. A stalled frame lasts until the
// rival's next datagram, a frame's time at most, so the stall limit means
// what it means in play.
//
// The computer thinks with a generator of its own here (its draws differ
// from machine to machine), and a swap-and-drop command (15 to 19), which does
// not fit the packet, goes out as the swap, then the drop in the next frame.
#include <cstdint>
#include <string>
#include <vector>

class CmaingameOnline;

struct OnlineMatchSetup {
    std::string characters[2] = {"stigma", "stigma"};
    int handicaps[2] = {0, 0};
    int stageIndex = 0;
    uint32_t seed = 1234;
    int localPort = 0, remotePort = 0;
    int computerLevel = 20;     // controller code of the local computer
    uint32_t thinkingSeed = 1;  // the local computer's own generator
    double loss = 0.0;          // shim: loss, reordering and duplication alike
    int maxFrames = 40000;      // rendered frames at most
    int stallPaceMs = 16;       // real time a stalled frame waits at most for the rival
    int endPaceMs = 8;          // real time of a frame after the match (phases 3 and 5)
    int desyncAtStep = -1;      // a drop slipped into the local field's command there
    int escapeAtStep = -1;      // Escape pressed once this many frames have stepped
    int vanishAtStep = -1;      // the process ends there at once, as if killed (child peers only)
    bool recordHashes = true;
    bool realTime = false;      // the real clock paces every frame at 60 per second (benchmarks)
    bool drawFrames = false;
};

struct OnlineMatchOutcome {
    bool linked = false;       // connected and met in the phase handshake
    int side = -1;
    bool ended = false;        // the final fade-out ended
    bool escaped = false;
    bool disconnected = false; // CmaingameOnline::disconnected
    bool windowClosed = false;
    int winner = 0;
    int finishStep = -1;       // stepped frames when "Finish!!" came
    int steps = 0, rendered = 0, stalled = 0;
    std::vector<double> frameMs; // real time of each rendered frame
    std::vector<uint64_t> hashes;
};

// Puts the computer at controller code `level` on the match's local side,
// thinking with a generator of its own seeded with `thinkingSeed`, its
// swap-and-drop sent as the swap, then the drop.
void letComputerPlayLocalSide(CmaingameOnline& match, int level, uint32_t thinkingSeed);

// Runs one peer to the end. Needs the game's data (MatchDataDir) current.
OnlineMatchOutcome runOnlineMatch(const OnlineMatchSetup& setup);

// The outcome as text lines and back (for a peer in a child process).
std::string formatOutcome(const OnlineMatchOutcome& o);
bool parseOutcome(const std::string& text, OnlineMatchOutcome& o);
