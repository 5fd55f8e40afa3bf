#pragma once
// The match of online play: both machines run the whole simulation of both
// fields from the same seed and step a frame only when the lockstep exchange
// holds both commands of it. Only the local input is read; each machine shows
// its own field on the left. No pause and no talk: "Finish!!", a click and a
// fade back to the online select, or the disconnect message when the peer
// has been silent for more than three seconds.
#include "battle/match.h"
#include "online/lockstep_exchange.h"

#include <functional>

class CpeerLink;

// "切断されました（゜ム゜）"
extern const char* const kDisconnectedText;

class CmaingameOnline : public Cmaingame {
public:
    static constexpr int kStallLimit = 180;   // stalled calls in a row that end the match
    static constexpr int kLeaveAfterFrames = 120;

    CmaingameOnline(const std::string characterIds[2], const int handicaps[2], int stageIndex, CpeerLink* link,
                    int localSide);
    ~CmaingameOnline() override;

    // True when the window was closed; false when the match was left (its
    // end, a lost link, or Escape).
    bool run();
    // One frame of run(): kFrameGoOn, kFrameWindowClosed or kFrameEscape.
    int onlineFrame(bool drawFrame);

    void updatePhase() override;
    void draw() override;
    // The match screen with the own field on the left.
    void drawLayout();

    ClockstepExchange exchange;
    bool disconnected = false;
    // Whether the last frame of onlineFrame stepped the match.
    bool steppedLastFrame = false;
    // Where the local command comes from; the local side's input when empty
    // (harnesses put a computer player of their own here).
    std::function<int()> commandSource;
    // Sees (and may change) both commands of each frame about to be stepped
    // (tests make one machine step another command there).
    std::function<void(int commands[2])> beforeStep;
};

// Tests only: called with each match the online select builds, before it
// runs (a test puts its own player and end there); never set in play.
extern std::function<void(CmaingameOnline&)> g_onlineMatchStartHook;
