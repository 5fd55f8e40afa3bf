/*
 * Chooses the computer player's moves. cpuLevelOf supplies the parameters, thinkCpu stores them in
 * the plan, and searchCpuMove advances the plan by one step per call: it idles while the counter
 * is negative, lists candidate placements during counts 0 to 10, then decides. The result is a
 * field command or kIdleFieldCommand. The plan carries the search from call to call and needs its
 * reset() after a drop before a new search can start.
 */
#include "battle/cpu_player.h"

#include "battle/field.h"
#include "media/random.h"

#include <algorithm>
#include <climits>

namespace {

struct ClevelRow {
    int type;
    CcpuLevel level;
};

constexpr ClevelRow kLevels[] = {
    {10, {0, 0, 120, 0, false}},  {100, {0, 0, 120, 0, false}}, {11, {1, 1, 120, 1, false}},
    {12, {1, 1, 90, 1, false}},   {13, {1, 1, 60, 1, false}},   {14, {1, 1, 30, 1, false}},
    {15, {1, 2, 30, 2, false}},   {16, {1, 3, 30, 2, true}},    {17, {2, 2, 30, 2, true}},
    {18, {2, 3, 25, 3, true}},    {19, {2, 4, 20, 3, true}},    {20, {2, 9, 5, 3, true}},
    {120, {2, 9, 5, 3, true}},    {111, {1, 1, 105, 1, false}}, {112, {1, 1, 75, 1, false}},
    {113, {1, 1, 45, 1, false}},  {114, {1, 2, 30, 1, false}},  {115, {1, 2, 30, 2, true}},
    {116, {2, 2, 45, 2, true}},   {117, {2, 2, 25, 2, true}},   {118, {2, 3, 20, 3, true}},
    {119, {2, 6, 15, 3, true}},
};

// The field command of a placement digit: column d mod 5, drop, swapped from 5 on.
int digitCommand(int d) { return d < 5 ? d + 5 : d + 10; }

} // namespace

bool cpuLevelOf(int controllerType, CcpuLevel& level) {
    for (const ClevelRow& row : kLevels)
        if (row.type == controllerType) {
            level = row.level;
            return true;
        }
    // level keeps its old contents here.
    return false;
}

void resetCpuPlanForMatch(CcpuPlan& plan) {
    plan = CcpuPlan{};
    // Flags and wait are settled before reset(), which derives the counter from them.
    plan.quietMove = false;
    plan.commit = false;
    plan.wait = 0;
    plan.reset(); // counter -2, placement delay 9, best score 0, lists empty
}

int Cfield::thinkCpu(int mode, int depth, int wait, int threshold, bool smart) {
    cpuPlan.mode = mode;
    cpuPlan.depth = depth;
    cpuPlan.wait = wait;
    cpuPlan.threshold = threshold;
    cpuPlan.smart = smart;
    return searchCpuMove();
}

int Cfield::searchCpuMove() {
    CcpuPlan& plan = cpuPlan;
    map.templates[0] = stock.pair[0];
    map.templates[1] = stock.pair[1];
    map.templateCount = 1;
    if (stock.reserve > 0) {
        map.templates[2] = stock.preview[0];
        map.templates[3] = stock.preview[1];
        map.templateCount = 2;
    }

    const bool specialInHand = stock.pair[0].value == 7 || stock.pair[1].value == 7;
    // Returns before the counter moves, so a special cell in hand skips both the idle time and the
    // search.
    if (plan.mode == 1 && specialInHand) return chooseFallbackMove();

    plan.counter += 1;

    // Code -1 adds no pair, so this scores the map as it stands. A score or a marked cell cuts a
    // long idle short: after a quiet move -32 becomes -31, and with wait 20 it jumps to -20.
    const int now = map.evaluateMoves(-1, 0, plan, plan.placementDelay, true);
    if (now != 0 || map.hasMarkedCell()) plan.counter = std::max(plan.counter, -plan.wait);
    if (plan.counter == 0) plan.pendingScore = map.evaluateMoves(-1, 0, plan, plan.placementDelay, true);

    if (plan.counter < 0) return kIdleFieldCommand;

    if (plan.mode == 0) return stock.reserve >= 2 ? chooseFallbackMove() : kIdleFieldCommand;

    // Ten codes per call spread the work: counter 3 covers 30 to 39, counter 10 covers 100 to 109,
    // where the pair in hand is placed alone.
    if (plan.counter <= 10) {
        const int first = 10 * plan.counter;
        map.evaluateMoves(first, first + 10, plan, plan.placementDelay, plan.mode == 2 || plan.counter == 10);
        if (plan.placementDelay > 0) plan.placementDelay -= 1;
        return kIdleFieldCommand;
    }

    // The decision.
    const int n = std::clamp(plan.bestScore, 0, CcpuPlan::kScores - 1);
    bool ok = n >= std::min(plan.depth, 2);
    if (n == 2) {
        const int draw = g_random.randInt(3);
        if (draw == 0) plan.commit = true;
    }
    // reset() does not clear commit, so it outlasts a restarted search until chooseFallbackMove
    // clears it.
    if (n >= plan.threshold) plan.commit = true;
    const bool settled = map.isSettled();
    const int coloured = map.countColouredCells();
    if (settled && coloured < 24) ok = ok && n >= 4;
    bool take = ok && plan.commit;
    // Overrides the tests above on a crowded map: with 40 coloured cells even a best score of 1 is
    // played.
    if (settled && coloured > 36 && n > 0) {
        plan.commit = true;
        take = true;
    }

    if (take) {
        const auto& list = plan.candidates[std::size_t(n)];
        const int pick = g_random.randInt(int(list.size()));
        const int v = list.empty() ? -1 : list[std::size_t(pick)];
        // pendingScore dates from count 0, so the map is scored afresh before the move is trusted
        // to add something.
        const int s = map.evaluateMoves(-1, 0, plan, 0, true);
        if (v == -1 || s == n || plan.pendingScore == n) {
            // Nothing to add to what the map does by itself: search again at once.
            plan.quietMove = false;
            // quietMove must be cleared before this, or the counter would start at -32;
            // placementDelay must be set after it, because reset() puts it back to 9.
            plan.reset();
            plan.placementDelay = 0;
            return kIdleFieldCommand;
        }
        // The last digit places the pair in hand: code 47 gives 7, which is column 2 swapped,
        // command 17, and is scored alone as code 107.
        const int d = v % 10;
        const int alone = map.evaluateMoves(100 + d, 101 + d, plan, 0, true);
        plan.quietMove = alone == 0;
        return digitCommand(d);
    }

    if (map.hasEmptyColumn() || stock.reserve == 3) {
        plan.quietMove = true;
        return chooseFallbackMove();
    }
    // The counter stays above 10, so the next call decides again.
    return kIdleFieldCommand;
}

// Tries three rules in turn: a 7 goes to the column the map picks, a 9 balances the shield
// weights, and other pairs level the column heights.
int Cfield::chooseFallbackMove() {
    cpuPlan.commit = false;
    int weight[6], count[6];
    map.measureColumns(weight, count);
    const Chex* hand = stock.pair;

    if (hand[0].value == 7 || hand[1].value == 7) {
        const int col = map.pickSpecialColumn();
        if (col != -1) {
            const int s = hand[1].value == 7 ? 1 : 0;
            int digits[10];
            int size = 0;
            // Keeps the digits that land the special cell in col. With s = 1 and col = 2 these are
            // 1 (column 1, unswapped) and 7 (column 2, swapped).
            for (int d = 0; d < 10; ++d)
                if ((d % 5) + (s != d / 5 ? 1 : 0) == col) digits[size++] = d;
            const int pick = g_random.randInt(size);
            if (size > 0) return digitCommand(digits[pick]);
        }
    }

    if (hand[0].value == 9 || hand[1].value == 9) {
        long best = LONG_MAX;
        int bestCommand = 5;
        for (int o = 0; o < 2; ++o)
            for (int c = 0; c < 5; ++c) {
                long score = 0;
                for (int k = 0; k < 6; ++k) {
                    long w = weight[k];
                    if (k == c) w += hand[o == 0 ? 0 : 1].shield;
                    if (k == c + 1) w += hand[o == 0 ? 1 : 0].shield;
                    // Squares favour even columns: shields 3 and 1 onto weights 0 and 4 score 9 +
                    // 25 = 34, swapped 1 + 49 = 50.
                    score += w * w;
                }
                if (score < best) {
                    best = score;
                    bestCommand = c + 5 + 10 * o;
                }
            }
        return bestCommand;
    }

    int b = 0;
    long best = LONG_MAX;
    for (int c = 0; c < 5; ++c) {
        long score = 0;
        for (int k = 0; k < 6; ++k) {
            long n = count[k] + ((k == c || k == c + 1) ? 1 : 0);
            score += n * n;
        }
        // The strict comparison keeps the leftmost column on a tie.
        if (score < best) {
            best = score;
            b = c;
        }
    }
    int orientation = -1;
    for (int i = b; i <= b + 1; ++i)
        for (int p = 0; p < 2; ++p) {
            // The cell that column i receives under orientation p. The tests below may each
            // overwrite an earlier choice, so the last match wins.
            const int h = hand[p ^ (i - b)].value;
            const int r0 = map.cells[0][i].value, r1 = map.cells[1][i].value, r2 = map.cells[2][i].value;
            if (r0 == h && r1 != h) orientation = p ^ (r1 == r2 ? 1 : 0);
            if (r0 == h && r1 == h) orientation = 1 - p;
            if (r1 == h && r2 == h) orientation = p;
        }
    // Drawn even when unused, so g_random advances equally for smart and other levels.
    const int draw = g_random.randInt(2);
    const int o = cpuPlan.smart && orientation != -1 ? orientation : draw;
    return b + 5 + 10 * o;
}
