#pragma once
// What the online select knows of both sides, and the short datagrams the
// two machines trade there: "C:%02d" (a character row), "H:%d" (a handicap),
// "allgot" (the sender knows everything) and side 0's seed "D:" + its high
// and low byte. Each is read only in its exact form.
#include <string>
#include <vector>

struct CselectKnowledge {
    int rows[2] = {-1, -1};      // character-table rows, -1 while unknown
    int handicaps[2] = {-1, -1}; // 0..3, -1 while unknown
    int seed = 0;                // 1..65535 once known
    bool synced = false;         // both machines know all choices

    // Before a rematch: a new seed, and nothing of the rival's is assumed.
    void forgetRival(int side) {
        seed = 0;
        synced = false;
        rows[1 - side] = -1;
        handicaps[1 - side] = -1;
    }
    bool full() const { return seed != 0 && rows[0] >= 0 && rows[1] >= 0 && handicaps[0] >= 0 && handicaps[1] >= 0; }
};

enum SelectReply { kSelectNothing, kSelectDead, kSelectAnswerPhase };

// Applies one datagram from the rival to what `side` knows; `fullAtStart` is
// full knowledge as it stood at the start of the frame. Says what the screen
// must do besides.
SelectReply applySelectDatagram(CselectKnowledge& k, int side, bool fullAtStart, const std::string& bytes);

// Whether a datagram can be "C:%02d" or the seed, the select's two forms of a
// lockstep packet's size ("H:%d" is 3 bytes).
bool mayBeSelectPickOrSeed(const std::string& bytes);

// What a decided `side` sends every 30th frame.
std::vector<std::string> ownSelectDatagrams(const CselectKnowledge& k, int side, bool fullAtStart);
