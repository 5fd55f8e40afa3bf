// The computer player's look-ahead: how long one search frame (ten
// two-pair candidates) and one candidate take on a busy map.
#include "battle/cpu_plan.h"
#include "battle/hex_map.h"
#include "media/random.h"

#include <chrono>
#include <cstdio>

int main() {
    ChexMap map;
    g_random.seed(2024);
    map.init(0, 1);
    // A busy map: eight rows of colours with equal neighbours allowed.
    for (int r = 3; r < 8; ++r)
        for (int c = 0; c < 6; ++c) map.cells[r][c].value = g_random.randInt(6) + 1;
    while (!map.isSettled()) {
        map.scanMatches();
        map.settle();
    }
    for (int i = 0; i < 4; ++i) map.templates[i].value = 1 + i % 3;
    map.templateCount = 2;

    CcpuPlan plan;
    plan.depth = 9;
    plan.wait = 5;
    const int rounds = 200;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round) {
        for (auto& list : plan.candidates) list.clear();
        for (int frame = 0; frame < 11; ++frame) map.evaluateMoves(10 * frame, 10 * frame + 10, plan, 0, true);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double candidates = rounds * 110.0;
    std::printf("look-ahead: %.1f us per candidate, %.3f ms per search frame (10 candidates), best %d\n",
                seconds / candidates * 1e6, seconds / (rounds * 11.0) * 1e3, plan.bestScore);
    return 0;
}
