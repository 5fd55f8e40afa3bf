#pragma once
// The computer player's plan: its level parameters, its search state and the
// candidate placements it listed by the chain score they reach.
#include <array>
#include <vector>

struct CcpuPlan {
    static constexpr int kScores = 12; // scores 0..11; 10 = a run of special cells

    bool quietMove = false;   // the chosen move makes no run by itself
    bool commit = false;      // take the best listed move
    int placementDelay = 9;   // delay before the first simulated placement
    int pendingScore = 0;     // the score the map reaches with no new pair
    int bestScore = 0;        // the highest listed score
    std::array<std::vector<int>, kScores> candidates; // candidate codes by score
    int counter = -1;         // < 0 idle, 0..10 searching, 11+ deciding
    int mode = 0, depth = 0, wait = 0, threshold = 0;
    bool smart = false;

    // After every accepted drop of the field: idle again, lists emptied.
    void reset() {
        counter = quietMove ? -32 : -(wait + 2);
        placementDelay = 9;
        bestScore = 0;
        for (auto& list : candidates) list.clear();
    }
};
