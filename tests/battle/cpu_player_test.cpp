#include "battle/cpu_player.h"
#include "field_fixture.h"

#include <cstring>

namespace {

class CpuPlayerTest : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        initFields(1);
    }
    Cfield& f() { return fields[0]; }
    void hand(int a, int b) {
        f().stock.pair[0].value = a;
        f().stock.pair[1].value = b;
        f().stock.pair[0].shield = a == 9 ? 36 : 0;
        f().stock.pair[1].shield = b == 9 ? 36 : 0;
    }
};

// The column the pair's half `half` lands in under a field command.
int landingColumn(int command, int half) {
    const int column = command % 5;
    const bool swapped = command >= 10;
    return column + ((half == 1) != swapped ? 1 : 0);
}

TEST_F(CpuPlayerTest, LevelsTable) {
    struct Row {
        int type;
        CcpuLevel level;
    };
    const Row rows[] = {
        {10, {0, 0, 120, 0, false}},  {100, {0, 0, 120, 0, false}}, {11, {1, 1, 120, 1, false}},
        {12, {1, 1, 90, 1, false}},   {13, {1, 1, 60, 1, false}},   {14, {1, 1, 30, 1, false}},
        {15, {1, 2, 30, 2, false}},   {16, {1, 3, 30, 2, true}},    {17, {2, 2, 30, 2, true}},
        {18, {2, 3, 25, 3, true}},    {19, {2, 4, 20, 3, true}},    {20, {2, 9, 5, 3, true}},
        {120, {2, 9, 5, 3, true}},    {111, {1, 1, 105, 1, false}}, {112, {1, 1, 75, 1, false}},
        {113, {1, 1, 45, 1, false}},  {114, {1, 2, 30, 1, false}},  {115, {1, 2, 30, 2, true}},
        {116, {2, 2, 45, 2, true}},   {117, {2, 2, 25, 2, true}},   {118, {2, 3, 20, 3, true}},
        {119, {2, 6, 15, 3, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        CcpuLevel level;
        ASSERT_TRUE(cpuLevelOf(row.type, level));
        EXPECT_EQ(level, row.level);
    }
    for (int type : {-1, 0, 1, 4, 9, 21, 99, 101, 110, 121}) {
        CcpuLevel level;
        EXPECT_FALSE(cpuLevelOf(type, level)) << type;
    }
}

TEST_F(CpuPlayerTest, ThinkCpuStoresTheLevelParameters) {
    f().thinkCpu(2, 6, 15, 3, true);
    EXPECT_EQ(f().cpuPlan.mode, 2);
    EXPECT_EQ(f().cpuPlan.depth, 6);
    EXPECT_EQ(f().cpuPlan.wait, 15);
    EXPECT_EQ(f().cpuPlan.threshold, 3);
    EXPECT_TRUE(f().cpuPlan.smart);
}

TEST_F(CpuPlayerTest, Level10IdlesAfterADropThenPlaysFallbacks) {
    clearMap(f().map, 0);
    CplayerInput in{0, 10, &f(), 2};
    std::vector<int> accepted, acting;
    for (int frame = 1; frame <= 160; ++frame) {
        const int command = in.readCommand();
        if (command != 2) acting.push_back(frame);
        const int before = f().map.countColouredCells();
        f().command = command;
        f().update();
        if (f().map.countColouredCells() == before + 2) accepted.push_back(frame);
    }
    // Fallbacks from the second frame (the start counter is -2), refused until
    // the pair is ready in frame 33; then 121 frames of idling.
    ASSERT_EQ(accepted, (std::vector<int>{33, 155}));
    ASSERT_FALSE(acting.empty());
    EXPECT_EQ(acting.front(), 2);
    for (int frame : acting) EXPECT_TRUE(frame <= 33 || frame >= 155) << frame;

    // Once idling is over, a fallback only while two pairs are in reserve.
    f().cpuPlan.counter = 5;
    f().stock.reserve = 1;
    EXPECT_EQ(in.readCommand(), 2);
    f().stock.reserve = 2;
    const int command = in.readCommand();
    EXPECT_TRUE(commandDrops(command)) << command;
}

TEST_F(CpuPlayerTest, RunsPendingPullTheIdleCounterUpToMinusWait) {
    drawMap(f().map, 0, {"1 1 1 2 3 4"});
    f().cpuPlan.counter = -200;
    f().thinkCpu(1, 1, 120, 1, false);
    EXPECT_EQ(f().cpuPlan.counter, -120);
    // The look-ahead of the idle frame lists "no move" under the score of the run.
    EXPECT_FALSE(f().cpuPlan.candidates[1].empty());
    EXPECT_EQ(f().cpuPlan.candidates[1].back(), -1);
}

TEST_F(CpuPlayerTest, SpecialPieceGoesToThePickedColumn) {
    struct Case {
        int a, b;
        std::vector<int> sevens; // columns with one 7 at row 0 (listed twice: two 7s)
        int specialHalf;
        int draws; // the list draw, and the one of the column rule when it gets there
    };
    const Case cases[] = {
        {7, 2, {3, 3}, 0, 1},
        {2, 7, {0, 0}, 1, 1},
        {7, 2, {5, 5}, 0, 1},
        {2, 7, {1, 3}, 1, 1}, // two of columns 1..3 marked: the first unmarked one
        {7, 2, {2}, 0, 2},    // one marked column: a draw picks a neighbour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a * 10 + c.b);
        SCOPED_TRACE(c.sevens.front());
        clearMap(f().map, 0);
        for (int col : c.sevens) {
            int r = 0;
            while (f().map.cells[r][col].value != 0) ++r;
            f().map.cells[r][col].value = 7;
        }
        hand(c.a, c.b);
        Crandom copy = g_random;
        const int expected = f().map.pickSpecialColumn();
        g_random = copy;
        DrawCounter counter(77);
        copy = g_random;
        const int counterBefore = f().cpuPlan.counter;
        const int command = f().thinkCpu(1, 1, 120, 1, false); // level 11
        EXPECT_EQ(counter.draws(), c.draws);
        EXPECT_TRUE(commandDrops(command));
        EXPECT_EQ(f().cpuPlan.counter, counterBefore); // no waiting at all
        g_random = copy;
        EXPECT_EQ(landingColumn(command, c.specialHalf), f().map.pickSpecialColumn());
        EXPECT_NE(expected, -1);
    }
}

TEST_F(CpuPlayerTest, WallFallbackMinimisesTheSumOfSquares) {
    struct Case {
        int a, b, heavyColumn, command;
    };
    // Columns 0..3 hold 5 cells each; one of 4 and 5 holds one cell.
    const Case cases[] = {
        {9, 1, 5, 9},  // the wall into the empty column 4
        {9, 1, 4, 19}, // swapped: the wall into the empty column 5
        {1, 9, 5, 8},  // the wall (right half) into column 4
        {1, 9, 4, 9},  // the wall (right half) into column 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        clearMap(f().map, 0);
        for (int col = 0; col < 4; ++col)
            for (int r = 0; r < 5; ++r) f().map.cells[r][col].value = 1 + (r + col) % 6;
        f().map.cells[0][c.heavyColumn].value = 2;
        hand(c.a, c.b);
        DrawCounter counter(5);
        EXPECT_EQ(f().chooseFallbackMove(), c.command);
        EXPECT_EQ(counter.draws(), 0);
    }
}

TEST_F(CpuPlayerTest, PlainFallbackDrawsOnceSmartOrNot) {
    // Every column holds one cell, so column 0 is the best; (0, 0) holds 3.
    clearMap(f().map, 0);
    const int row0[6] = {3, 4, 1, 2, 5, 6};
    for (int c = 0; c < 6; ++c) f().map.cells[0][c].value = row0[c];
    hand(3, 5);
    for (bool smart : {false, true}) {
        SCOPED_TRACE(smart);
        f().cpuPlan.smart = smart;
        f().cpuPlan.commit = true;
        DrawCounter counter(9);
        Crandom copy = g_random;
        const int draw = copy.randInt(2);
        const int command = f().chooseFallbackMove();
        EXPECT_EQ(counter.draws(), 1);
        EXPECT_FALSE(f().cpuPlan.commit);
        // Smart: the 3 on top of the 3 in row 0 with an empty row 1 means
        // orientation 1; otherwise the draw decides.
        EXPECT_EQ(command, 5 + 10 * (smart ? 1 : draw));
    }
}

TEST_F(CpuPlayerTest, PlainFallbackSpreadsOverTheLowestColumns) {
    clearMap(f().map, 0);
    for (int col : {0, 1, 2, 5})
        for (int r = 0; r < 3; ++r) f().map.cells[r][col].value = 1 + (r + col) % 6;
    hand(1, 2);
    const int command = f().chooseFallbackMove();
    EXPECT_EQ(command % 5, 3);
}

// The decision frame: the plan as a search left it, and what the computer
// player then does and draws.
TEST_F(CpuPlayerTest, Decision) {
    struct Case {
        const char* name;
        int rows, mode, depth, threshold, n;
        std::vector<int> list;
        int pending, reserve;
        int command; // -1: a fallback
        int draws;
        int counterAfter; // for the "nothing to add" cases, else 0 (not checked)
    };
    const Case cases[] = {
        {"score 1 commits", 5, 1, 1, 1, 1, {23}, 0, 3, 8, 1, 0},
        {"score 2 draws for the commit", 5, 1, 2, 2, 2, {7}, 0, 3, 17, 2, 0},
        {"no move listed", 5, 1, 1, 1, 1, {-1}, 0, 3, 2, 1, -(30 + 2)},
        {"the map gets there alone", 5, 1, 1, 1, 1, {4}, 1, 3, 2, 1, -(30 + 2)},
        {"nothing good, full reserve", 5, 1, 2, 2, 0, {}, 0, 3, -1, 1, 0},
        {"nothing good, reserve 2", 5, 1, 2, 2, 0, {}, 0, 2, 2, 0, 0},
        {"crowded map takes any score", 7, 2, 3, 3, 1, {41}, 0, 3, 6, 1, 0},
        {"almost empty map needs 4", 3, 2, 3, 3, 3, {2}, 0, 3, -1, 1, 0},
        {"almost empty map takes 4", 3, 2, 9, 3, 4, {2}, 0, 3, 7, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillWithoutRuns(f().map, 0, c.rows);
        hand(1, 2);
        f().stock.reserve = c.reserve;
        CcpuPlan& plan = f().cpuPlan;
        resetCpuPlanForMatch(plan);
        plan.counter = 11;
        plan.bestScore = c.n;
        plan.candidates[std::size_t(c.n)] = c.list;
        plan.pendingScore = c.pending;
        DrawCounter counter(3);
        const int command = f().thinkCpu(c.mode, c.depth, 30, c.threshold, false);
        EXPECT_EQ(counter.draws(), c.draws);
        if (c.command == -1) {
            EXPECT_TRUE(commandDrops(command));
            EXPECT_TRUE(plan.quietMove);
            EXPECT_FALSE(plan.commit);
        } else {
            EXPECT_EQ(command, c.command);
        }
        if (c.counterAfter != 0) {
            EXPECT_EQ(plan.counter, c.counterAfter);
            EXPECT_EQ(plan.placementDelay, 0);
            EXPECT_EQ(plan.bestScore, 0);
        }
    }
}

TEST_F(CpuPlayerTest, ScoreTwoCommitsOnADrawOfZero) {
    // Threshold 3: only randInt(3) = 0 commits to the score-2 move.
    int committed = 0;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        fillWithoutRuns(f().map, 0, 5);
        hand(1, 2);
        f().stock.reserve = 2; // no fallback when nothing is taken
        CcpuPlan& plan = f().cpuPlan;
        resetCpuPlanForMatch(plan);
        plan.counter = 11;
        plan.bestScore = 2;
        plan.candidates[2] = {3};
        DrawCounter counter(seed);
        Crandom copy = g_random;
        const bool commit = copy.randInt(3) == 0;
        const int command = f().thinkCpu(2, 3, 30, 3, false);
        EXPECT_EQ(command, commit ? 8 : 2);
        EXPECT_EQ(counter.draws(), commit ? 2 : 1);
        committed += commit;
    }
    EXPECT_GT(committed, 0);
    EXPECT_LT(committed, 30);
}

TEST_F(CpuPlayerTest, SearchSpreadsOverElevenFrames) {
    fillWithoutRuns(f().map, 0, 3);
    hand(1, 2);
    CcpuPlan& plan = f().cpuPlan;
    plan.counter = -1;
    for (int frame = 0; frame <= 10; ++frame) {
        EXPECT_EQ(f().thinkCpu(2, 9, 5, 3, true), 2);
        EXPECT_EQ(plan.counter, frame);
    }
    EXPECT_EQ(plan.placementDelay, 0);
    // Every pair combination and every single placement, plus "no move"
    // once per frame and once more when the search started.
    int listed = 0;
    for (const auto& list : plan.candidates) listed += int(list.size());
    EXPECT_EQ(listed, 100 + 10 + 11 + 1);
}

std::vector<int> playTrace(uint32_t seed, int frames, int type0, int type1, int& drops) {
    g_random.seed(seed);
    Cfield fields[2];
    CobjectList effects;
    g_effectList = &effects;
    CplayerInput inputs[2] = {{0, type0, &fields[0], 2}, {1, type1, &fields[1], 2}};
    for (int i = 0; i < 2; ++i) {
        fields[i].init(i, 0, "");
        fields[i].active = true;
    }
    std::vector<int> trace;
    drops = 0;
    for (int frame = 0; frame < frames; ++frame) {
        for (int i = 0; i < 2; ++i) {
            fields[i].command = inputs[i].readCommand();
            trace.push_back(fields[i].command);
            drops += commandDrops(fields[i].command);
        }
        stepFields(fields[0], fields[1], effects);
        g_soundEvents.clear();
    }
    for (auto& row : fields[0].map.cells)
        for (const Chex& c : row) trace.push_back(c.value);
    trace.push_back(g_random.index());
    for (Cfield& f : fields) clearObjectList(f.objects);
    clearObjectList(effects);
    return trace;
}

TEST_F(CpuPlayerTest, SameSeedSameCommandTrace) {
    int drops1 = 0, drops2 = 0;
    const auto a = playTrace(42, 500, 20, 15, drops1);
    const auto b = playTrace(42, 500, 20, 15, drops2);
    EXPECT_EQ(a, b);
    EXPECT_GT(drops1, 0);
    g_effectList = &effects;
}

} // namespace
