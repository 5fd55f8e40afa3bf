/*
 * Drives a ChexMap by hand and checks how it finds runs of equal cells, removes them, lets the
 * rest fall, takes in pairs at row 0 and scores moves ahead of time. A test draws the map as text,
 * calls scanMatches() and then settle() as a frame would, and reads the outcome from the cells,
 * the kit's events, the sound queue and the effects. Map, kit and jingles live in the fixture and
 * are joined by plain pointers, one of them global, so set-up and tear-down must keep these in
 * step.
 */
#include "battle/cpu_plan.h"
#include "battle/effects.h"
#include "board_fixture.h"
#include "media/chain_jingles.h"
#include "media/random.h"
#include "tests/support/case_name.h"

#include <cstring>
#include <set>

namespace {

// A kit on the map whose jingle phrases tell their level: phrase L is one
// note that plays "voice_%03d" L.
class HexMapTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // The number in a queued sound's path thus names the phrase that was picked: level 4 has
        // the single note 40 and shows up as "voice_004".
        for (int level = 0; level < CchainJingleSet::kPhrases; ++level) {
            jingles.phrases[level].length = 16;
            jingles.phrases[level].notes = {{36 + level, 0}};
        }
        g_chainJingles = &jingles;
        kit.instrument = "probe";
        map.kit = &kit;
        // The link runs both ways: the map posts its runs to the kit, and the kit looks cells up
        // in the map's grid through this pointer to its first cell.
        kit.cells = &map.cells[0][0];
    }
    void TearDown() override {
        // The jingle set is a member of the fixture, so the global pointer would dangle once the
        // test object is gone.
        g_chainJingles = nullptr;
        BoardTest::TearDown();
        g_soundManager.clearRegistry();
    }

    void picture(const std::vector<std::string>& rows, int side = 0) {
        drawMap(map, side, rows);
        // The kit keeps its own copy of the side, which has to match the side the map was drawn
        // for.
        kit.side = uint8_t(side);
    }

    // Jingle levels queued, one per jingle (each queues four echoes).
    std::vector<int> jingleLevels() const {
        std::vector<int> levels;
        for (const CsoundEvent& e : g_soundEvents) {
            const char* p = std::strstr(e.sound->path.c_str(), "voice_");
            // Just one of a jingle's four echoes has volume -300, so this test counts each jingle
            // once. Skipping the six characters of "voice_" leaves the digits for atoi, which
            // reads "004" as 4.
            if (p && e.volume == -300) levels.push_back(std::atoi(p + 6));
        }
        return levels;
    }
    // Summary events of the kit, by count.
    std::vector<int> summaryCounts() const {
        std::vector<int> counts;
        // A run posts one event of count 1 for each of its cells and one summary that holds its
        // length, so a count above 1 singles out the summaries.
        for (const CattackEvent& e : kit.events)
            if (e.count > 1) counts.push_back(e.count);
        return counts;
    }
    int postsOf(int column, int row) const {
        int n = 0;
        // The comparison yields 0 or 1, which is added up; a cell that belongs to two runs is
        // counted twice.
        for (const CattackEvent& e : kit.events) n += e.count == 1 && e.column == column && e.row == row;
        return n;
    }

    CchainJingleSet jingles;
    CcharacterKit kit;
    ChexMap map;
};

TEST_F(HexMapTest, LineOfFiveIsOneRunOfFive) {
    picture({"1 1 1 1 1 2"});
    map.scanMatches();
    EXPECT_EQ(showMap(map, 1), (std::vector<std::string>{"1+ 1+ 1+ 1+ 1+ 2"}));
    EXPECT_EQ(summaryCounts(), std::vector<int>{5});
    // Five cell events and one summary.
    EXPECT_EQ(kit.events.size(), 6u);
    EXPECT_EQ(jingleLevels(), std::vector<int>{1});
    for (int c = 0; c < 5; ++c) {
        // Bit 2 stands for a run along a row, 4 for one up a column and 1 for a diagonal one. A
        // cell in several runs has the bits ORed together.
        EXPECT_EQ(map.cells[0][c].runDirections, 2);
        EXPECT_EQ(map.cells[0][c].removeCountdown, 30);
    }
}

// The corner at column 0, row 0 ends both the row of three and the column of three. Each run posts
// all its own cells, so the corner has two events and both direction bits, while the other cells
// have one event.
TEST_F(HexMapTest, LShapeGivesTwoRunsAndPostsTheCornerTwice) {
    picture({"3 . . . . .",
             "3 . . . . .",
             "3 3 3 . . ."});
    map.scanMatches();
    EXPECT_EQ(summaryCounts(), (std::vector<int>{3, 3}));
    EXPECT_EQ(map.cells[0][0].runDirections, 2 | 4);
    EXPECT_EQ(postsOf(0, 0), 2);
    EXPECT_EQ(postsOf(1, 0), 1);
    EXPECT_EQ(postsOf(0, 2), 1);
    EXPECT_EQ(jingleLevels().size(), 2u);
}

TEST_F(HexMapTest, DiagonalsShareOneDirectionBit) {
    picture({". . 4 . . 5",
             ". 4 . . 5 .",
             "4 . . 5 . ."});
    map.scanMatches();
    EXPECT_EQ(summaryCounts(), (std::vector<int>{3, 3}));
    EXPECT_EQ(map.cells[2][2].runDirections, 1);
    EXPECT_EQ(map.cells[0][3].runDirections, 1);
    // Diagonal runs post to table column 2 (summary 5).
    for (const CattackEvent& e : kit.events) EXPECT_EQ(e.handlerIndex % 6, e.count > 1 ? 5 : 2);
}

TEST_F(HexMapTest, MovingCellStopsARun) {
    // The moving cell in column 2 cannot join, which leaves two cells on its left, too few for a
    // run, and exactly three on its right.
    picture({"1 1 1~ 1 1 1"});
    map.scanMatches();
    EXPECT_EQ(showMap(map, 1), (std::vector<std::string>{"1 1 1~ 1+ 1+ 1+"}));
    EXPECT_EQ(summaryCounts(), std::vector<int>{3});
}

TEST_F(HexMapTest, CellsMarkedEarlierBlockRuns) {
    // The starred cell carries a mark from an earlier frame with its countdown at 12. It splits
    // the row as a moving cell would, and the new run must not restart its countdown.
    picture({"1 1 1* 1 1 1"});
    map.scanMatches();
    EXPECT_EQ(showMap(map, 1), (std::vector<std::string>{"1 1 1+ 1+ 1+ 1+"}));
    EXPECT_EQ(map.cells[0][2].removeCountdown, 12); // untouched
    EXPECT_EQ(summaryCounts(), std::vector<int>{3});
}

TEST_F(HexMapTest, CellsMarkedThisFrameInAnotherDirectionDoNotBlock) {
    // The horizontal run through row 1 is found first (column 0), the
    // vertical one through its middle cell afterwards.
    picture({". 2 . . . .",
             "2 2 2 . . .",
             ". 2 . . . ."});
    map.scanMatches();
    EXPECT_EQ(summaryCounts(), (std::vector<int>{3, 3}));
    // The mark that the row's run has just set still has its full countdown of 30, which tells it
    // from an older one such as the 12 in the test above, so the column's run may use the cell
    // too.
    EXPECT_EQ(map.cells[1][1].runDirections, 2 | 4);
    EXPECT_EQ(postsOf(1, 1), 2);
}

// One run of three equal cells with a given chain, and what it should bring: the jingle level, the
// popup text and the map's best chain. The popup shows the chain plus one, and a chain of 0 has no
// popup.
struct ChainCase {
    int value;
    int highestChain;
    int level;
    const char* popup; // "" for none
    int bestChain;
};

class ChainLevelTest : public HexMapTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ChainLevelTest, ChainPicksJingleAndPopup) {
    const ChainCase& k = GetParam();
    const char v = char('0' + k.value);
    // The first operand has to be a std::string so that each + appends; value 1 gives "1 1 1 . .
    // .".
    picture({std::string(1, v) + " " + v + " " + v + " . . ."});
    map.cells[0][1].chain = k.highestChain; // the highest chain of the run counts
    map.bestChain = 0;
    map.scanMatches();
    EXPECT_EQ(jingleLevels(), std::vector<int>{k.level});
    EXPECT_EQ(map.bestChain, k.bestChain);
    auto pops = effectsOf<Cpopstr>();
    if (*k.popup) {
        ASSERT_EQ(pops.size(), 1u);
        EXPECT_STREQ(pops[0]->text, k.popup);
        EXPECT_EQ(pops[0]->colour, 0xffff00);
        // Centre of the run: start (16, 752) moved by 2 x 16 along the row.
        EXPECT_EQ(pops[0]->x, 48);
        EXPECT_EQ(pops[0]->y, 752);
    } else {
        EXPECT_TRUE(pops.empty());
    }
    // The highest chain is written back to the whole run, so the outer cells, which were not given
    // one, now carry it as well.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(map.cells[0][c].chain, k.highestChain);
}

// For the colours the level climbs to 5 at chain 4 and then swings: chain 5 gives 4, chain 6 gives
// 5, chain 7 gives 4. Both runs of special cells give level 6 and a best chain of 10, though the
// popup still shows the real chain plus one.
INSTANTIATE_TEST_SUITE_P(Levels, ChainLevelTest,
                         ::testing::Values(ChainCase{1, 0, 1, "", 1}, ChainCase{2, 1, 2, "2+", 2},
                                           ChainCase{3, 3, 4, "4+", 4}, ChainCase{4, 4, 5, "5+", 5},
                                           ChainCase{5, 5, 4, "6+", 6}, ChainCase{6, 6, 5, "7+", 7},
                                           ChainCase{1, 7, 4, "8+", 8}, ChainCase{7, 0, 6, "", 10},
                                           ChainCase{7, 2, 6, "3+", 10}),
                         [](const auto& info) {
                             return "value" + std::to_string(info.param.value) + "_chain" + std::to_string(info.param.highestChain);
                         });

TEST_F(HexMapTest, PopupOnPlayerOnesMapMovesTowardTheMiddle) {
    picture({". . . . . .", ". . 6 . . .", ". . 6 . . .", ". . 6 . . ."}, 1);
    map.cells[0][2].chain = 1;
    map.scanMatches();
    auto pops = effectsOf<Cpopstr>();
    ASSERT_EQ(pops.size(), 1u);
    // Start (112, 16), moved 32 up the rows: toward larger y for player 1.
    EXPECT_EQ(pops[0]->x, 112);
    EXPECT_EQ(pops[0]->y, 48);
}

TEST_F(HexMapTest, WithoutKitRunsPostNothingAndPlayNoJingle) {
    picture({"1 1 1 . . ."});
    // A map may have no kit. The run is still marked for removal, but both its events and its
    // jingle are left out.
    map.kit = nullptr;
    map.scanMatches();
    EXPECT_TRUE(map.cells[0][0].marked);
    EXPECT_TRUE(g_soundEvents.empty());
    EXPECT_TRUE(kit.events.empty());
}

TEST_F(HexMapTest, OneClearSoundPerMapPerFrame) {
    picture({"2 2 2 . . .",
             "1 1 1 . . ."});
    map.scanMatches();
    // The two jingles are dropped here so that entry 0 of the queue is the clear sound when it is
    // checked below.
    g_soundEvents.clear();
    // Marking sets the countdown to 30, so 29 calls leave it at 1 and the next one removes all six
    // cells of both runs together, with a single sound.
    for (int frame = 0; frame < 29; ++frame) map.settle();
    EXPECT_EQ(queuedFromSlot(kClearSoundSlot), 0);
    map.settle();
    EXPECT_EQ(queuedFromSlot(kClearSoundSlot), 1);
    EXPECT_EQ(map.clearedCount, 6);
    EXPECT_EQ(g_soundEvents[0].pan, -300);
    EXPECT_EQ(g_soundEvents[0].division, 16);
    EXPECT_EQ(showMap(map, 2), (std::vector<std::string>{". . . . . .", ". . . . . ."}));
}

TEST_F(HexMapTest, FallingCellsCarryTheChainIntoTheNextRun) {
    // Removing the vertical run of 1s drops the 2 beside the two resting 2s.
    picture({"2 . . . . .",
             "1 . . . . .",
             "1 . . . . .",
             "1 2 2 . . ."});
    map.scanMatches();
    int frames = 0;
    // Nothing dispatches the kit's events here, so the first summary stays in the list and a
    // second one ends the wait. The limit of 200 frames keeps a failure from looping forever.
    while (summaryCounts().size() < 2 && frames < 200) {
        map.settle();
        map.scanMatches();
        ++frames;
    }
    ASSERT_EQ(summaryCounts().size(), 2u);
    // The second run (the fallen 2 with the two resting ones) carries chain 1.
    EXPECT_EQ(kit.events.back().chain, 2);
    EXPECT_EQ(jingleLevels(), (std::vector<int>{1, 2}));
}

// ---------------------------------------------------------------------------
// Insertion

class InsertTest : public HexMapTest {
protected:
    void SetUp() override {
        HexMapTest::SetUp();
        pair[0].value = 4;
        pair[1].value = 5;
    }
    // pair[0] goes into the column that is named and pair[1] into the next one to the right.
    Chex pair[2];
};

TEST_F(InsertTest, PushesThePairInAtRowZero) {
    picture({"1 . . . . .",
             "2 3 . . . ."});
    ASSERT_TRUE(map.insertPair(0, pair));
    EXPECT_EQ(showMap(map, 3), (std::vector<std::string>{"1~ . . . . .", "2~ 3~ . . . .", "4~ 5~ . . . ."}));
    // Cells are stored one row higher at once, but an offset of 32, a full row, still shows them
    // at their old place; settle() then lets them glide up.
    EXPECT_EQ(map.cells[0][0].offset, 32);
    EXPECT_EQ(map.cells[1][0].offset, 32);
    // Cells know their own column and row, so these have to be updated when a cell is moved to
    // another slot.
    EXPECT_EQ(map.cells[2][0].column, 0);
    EXPECT_EQ(map.cells[2][0].row, 2);
    EXPECT_EQ(queuedFromSlot(kShotSoundSlot), 1);
}

TEST_F(InsertTest, RefusedWhileAnEdgeCellMoves) {
    // Each of the two columns is tried alone, since a moving cell at row 0 in either one is enough
    // to refuse the whole pair. A refusal must leave both columns as they were and play no sound.
    for (int column : {0, 1}) {
        picture({"1 2 . . . ."});
        map.cells[0][column].offset = 4;
        const auto before = showMap(map, 12);
        EXPECT_FALSE(map.insertPair(0, pair)) << column;
        EXPECT_EQ(showMap(map, 12), before);
    }
    EXPECT_EQ(queuedFromSlot(kShotSoundSlot), 0);
}

TEST_F(InsertTest, RefusedWhileTheStackFromRowZeroHoldsAMarkedCell) {
    for (int column : {3, 4}) {
        picture({". . . 1 2 .",
                 ". . . 2 1 .",
                 ". . . 1 2 ."});
        map.cells[2][column].marked = true;
        EXPECT_FALSE(map.insertPair(3, pair)) << column;
    }
    // -1 counts as part of the stack.
    picture({". . . 1* . .",
             ". . . 1 . ."});
    // A slot of value -1 draws nothing, yet it does not end the stack, so the marked cell above it
    // is still reached and the pair is refused.
    map.cells[0][3].value = -1;
    EXPECT_FALSE(map.insertPair(3, pair));
}

TEST_F(InsertTest, MarkedCellAboveAGapDoesNotRefuse) {
    picture({". . 1* . . .",
             ". . . . . .",
             ". . 2 . . ."});
    // The search for marks goes up from row 0 and ends at the empty slot in row 1. The 2 moves up
    // into that slot, so the push stops there too and the marked cell in row 2 is not touched.
    EXPECT_TRUE(map.insertPair(2, pair));
    // Cells above the gap stay where they are.
    EXPECT_EQ(showMap(map, 3), (std::vector<std::string>{". . 1+ . . .", ". . 2~ . . .", ". . 4~ 5~ . ."}));
}

TEST_F(InsertTest, AcceptedAgainEightFramesLater) {
    picture({". . . . . ."});
    ASSERT_TRUE(map.insertPair(1, pair));
    int frames = 0;
    while (!map.insertPair(1, pair)) {
        map.settle();
        ++frames;
        ASSERT_LT(frames, 20);
    }
    // The inserted cells start with an offset of 32 and settle() takes off 4 a call: 32 / 4 = 8.
    EXPECT_EQ(frames, 8);
}

TEST_F(InsertTest, FullColumnLosesItsTopCell) {
    std::vector<std::string> rows;
    // The values follow 1 + r % 3, so vertical neighbours differ: row 11 gets 3 and row 10 gets 2.
    // This is what makes the loss of the top cell visible below.
    for (int r = 11; r >= 0; --r) rows.push_back(std::string(1, char('1' + r % 3)) + " . . . . .");
    picture(rows);
    const int top = map.cells[11][0].value, belowTop = map.cells[10][0].value;
    ASSERT_TRUE(map.insertPair(0, pair));
    EXPECT_EQ(map.cells[0][0].value, 4);
    EXPECT_EQ(map.cells[11][0].value, belowTop);
    EXPECT_NE(top, belowTop);
    EXPECT_EQ(map.cells[1][1].value, 0);
    EXPECT_EQ(map.cells[0][1].value, 5);
}

TEST_F(InsertTest, ColumnOutsideTheGridIsRefused) {
    picture({". . . . . ."});
    // A pair needs its column and the one to the right, so 4 is the last column that can be named
    // on a grid of six.
    EXPECT_FALSE(map.insertPair(5, pair));
    EXPECT_FALSE(map.insertPair(-1, pair));
}

// ---------------------------------------------------------------------------
// Start of a match

TEST_F(HexMapTest, InitColoursRowsWithoutEqualNeighbours) {
    for (int rules : {0, 1}) {
        // Cleared first, so that the check below proves init() itself set the pointer.
        kit.cells = nullptr;
        g_random.seed(uint32_t(7 + rules));
        map.init(0, rules);
        EXPECT_EQ(kit.cells, &map.cells[0][0]);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 6; ++c) {
                const int v = map.cells[r][c].value;
                ASSERT_GE(v, 1);
                ASSERT_LE(v, 6);
                // All eight neighbours inside the three coloured rows must differ, diagonal ones
                // included; otherwise a match could start with a run already in place.
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        int rr = r + dr, cc = c + dc;
                        if ((dr || dc) && rr >= 0 && rr < 3 && cc >= 0 && cc < 6) {
                            EXPECT_NE(map.cells[rr][cc].value, v) << r << "," << c;
                        }
                    }
            }
        for (int c = 0; c < 6; ++c) {
            EXPECT_EQ(map.cells[3][c].value, 0);
            EXPECT_EQ(map.cells[4][c].value, rules == 0 ? 9 : 0);
            EXPECT_EQ(map.cells[5][c].shield, rules == 0 ? 36 : 0);
        }
    }
    // The walls fall one row and rest on the colours.
    map.init(0, 0);
    // Row 3 starts empty under the walls in rows 4 and 5. After the fall they fill rows 3 and 4,
    // and row 5 is left empty.
    for (int frame = 0; frame < 20; ++frame) {
        map.scanMatches();
        map.settle();
    }
    EXPECT_TRUE(map.isSettled());
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(map.cells[3][c].value, 9);
        EXPECT_EQ(map.cells[4][c].value, 9);
        EXPECT_EQ(map.cells[5][c].value, 0);
    }
}

// ---------------------------------------------------------------------------
// Run timing end to end

struct Firing {
    int frame;
    int column, row;
    int valueAtFire;
};
// A kit handler is a plain function without captures, so the log and the frame number it writes
// down have to be globals.
std::vector<Firing> g_firings;
int g_frame = 0;
void recordFiring(CcharacterKit& kit, const CattackEvent& e) {
    g_firings.push_back({g_frame, e.column, e.row, kit.cellAt(e.column, e.row)->value});
}

TEST_F(HexMapTest, RunFoundInFrameNIsRemovedAndFiresInFrameNPlus29) {
    picture({". . 1 . . .",
             ". . 1 . . .",
             ". . 1 . . ."});
    kit.handlers[0] = &recordFiring;
    g_firings.clear();
    int foundIn = -1, removedIn = -1;
    for (g_frame = 0; g_frame < 60; ++g_frame) {
        // The field's order: run search, settle, then the kit.
        map.scanMatches();
        if (foundIn < 0 && map.cells[0][2].marked) foundIn = g_frame;
        map.settle();
        if (removedIn < 0 && map.cells[0][2].value == 0) removedIn = g_frame;
        // The scan sets 30 and the settle of the same frame already takes one off, so the
        // countdown reaches 0 in frame 29. Dispatching after settle() is why the handler finds the
        // slots already empty.
        kit.dispatchEvents();
    }
    EXPECT_EQ(foundIn, 0);
    EXPECT_EQ(removedIn, 29);
    // The run posts a summary as well, but only its three cell events go to handler 0.
    ASSERT_EQ(g_firings.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g_firings[i].frame, 29);
        EXPECT_EQ(g_firings[i].row, i);
        EXPECT_EQ(g_firings[i].valueAtFire, 0); // already emptied
    }
}

// ---------------------------------------------------------------------------
// Queries

TEST_F(HexMapTest, Queries) {
    picture({"7 . . . . .",
             "9 . . . . .",
             "7 . 3 . . .",
             "7 8 9 . . ."});
    map.cells[0][2].shield = 36;
    int weight[6], count[6];
    map.measureColumns(weight, count);
    EXPECT_EQ(weight[0], 4);
    EXPECT_EQ(count[0], 3);
    // The wall counts 1 plus its shield of 36, and the 3 above it adds 1, giving 38. The wall is
    // left out of the cell count, as in column 0, where three 7s and a wall give 3.
    EXPECT_EQ(weight[2], 37 + 1);
    EXPECT_EQ(count[2], 1);
    EXPECT_EQ(count[3], 0);
    // Only the 3 counts as coloured; the 7s, the 8 and the walls do not.
    EXPECT_EQ(map.countColouredCells(), 1);
    EXPECT_TRUE(map.hasEmptyColumn());
    EXPECT_FALSE(map.hasMarkedCell());
    EXPECT_TRUE(map.isSettled());
    EXPECT_EQ(map.pickSpecialColumn(), 0); // two 7s below the lowest wall

    map.cells[1][2].offset = 4;
    EXPECT_FALSE(map.isSettled());
    map.cells[1][2].offset = 0;
    map.cells[1][2].marked = true;
    EXPECT_TRUE(map.hasMarkedCell());
    EXPECT_FALSE(map.isSettled());

    picture({"4 . . . . .",
             ". . . . . ."});
    EXPECT_FALSE(map.isSettled()); // resting on nothing
}

// Stands for "column 1 or 3" in the table. It is not -1, because pickSpecialColumn() returns that
// when it finds no column.
constexpr int kEitherNeighbour = -2;

struct SpecialCase {
    std::vector<std::string> picture;
    int column;
    int draws; // from g_random
};

class SpecialColumnTest : public HexMapTest, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(SpecialColumnTest, PicksAColumnForTheSpecialCell) {
    picture(GetParam().picture);
    g_random.seed(5);
    g_random.next32(); // past the first refill, so the index counts draws
    const int before = g_random.index();
    const int column = map.pickSpecialColumn();
    if (GetParam().column == kEitherNeighbour)
        EXPECT_TRUE(column == 1 || column == 3) << column;
    else
        EXPECT_EQ(column, GetParam().column);
    EXPECT_EQ(g_random.index() - before, GetParam().draws);
}

// A lone 7 in an inner column has two neighbours to choose from, which costs one random number. At
// an edge there is only one neighbour, so nothing is drawn.
INSTANTIATE_TEST_SUITE_P(
    Rules, SpecialColumnTest,
    ::testing::Values(SpecialCase{{". . . . . ."}, -1, 0},
                      SpecialCase{{". 7 . . . .", ". 7 . . . ."}, 1, 0},
                      SpecialCase{{"7 . 7 . . ."}, 1, 0},        // two of three marked
                      SpecialCase{{"7 . . . . ."}, 1, 0},        // column 0 gives 1
                      SpecialCase{{". . . . . 7"}, 4, 0},        // column 5 gives 4
                      SpecialCase{{". . 7 . . ."}, kEitherNeighbour, 1}),
                         dz::test::CaseIndexName());

// ---------------------------------------------------------------------------
// Look-ahead

struct CellState {
    int value, offset, marked, countdown, chain, shield, hp, runDirections, age, collidable, memory;
    bool operator==(const CellState&) const = default;
};

std::vector<CellState> cellStates(const ChexMap& map) {
    std::vector<CellState> out;
    for (const auto& row : map.cells)
        for (const Chex& c : row)
            out.push_back({c.value, c.offset, c.marked, c.removeCountdown, c.chain, c.shield, c.hp, c.runDirections,
                           c.age, c.collidable, int(c.contactMemory.size())});
    return out;
}

TEST_F(HexMapTest, LookAheadLeavesEverythingAsItWas) {
    picture({"2 . . . . .",
             "1 . . . . .",
             "1 . 3 . . .",
             "2 2 3 1 . ."});
    map.cells[1][0].marked = true; // a run under way
    map.cells[1][0].removeCountdown = 5;
    map.cells[1][0].runDirections = 4;
    map.templates[0].value = 1;
    map.templates[1].value = 2;
    map.templates[2].value = 3;
    map.templates[3].value = 3;
    map.templateCount = 2;
    map.clearedCount = 3;
    CcpuPlan plan;
    plan.depth = 9;
    plan.wait = 5;

    g_random.seed(99);
    g_random.randInt(10);
    const int randomAt = g_random.index();
    // The index alone could come out equal after a refill, so the next word to be handed out is
    // compared too.
    const uint32_t word = g_random.words()[randomAt];
    const auto before = cellStates(map);

    const int best = map.evaluateMoves(0, 110, plan, 0, true);

    EXPECT_GE(best, 1); // the simulations found runs
    EXPECT_EQ(cellStates(map), before);
    EXPECT_EQ(map.clearedCount, 3);
    EXPECT_FALSE(map.simulating);
    EXPECT_TRUE(effects.empty());
    EXPECT_TRUE(objects.empty());
    EXPECT_TRUE(g_soundEvents.empty());
    EXPECT_TRUE(kit.events.empty());
    EXPECT_EQ(g_random.index(), randomAt);
    EXPECT_EQ(g_random.words()[randomAt], word);
    std::size_t listed = 0;
    for (const auto& list : plan.candidates) listed += list.size();
    // The range 0 to 110 leaves out its end, and with listing on, each candidate is filed under
    // one score, so the lists together hold 110.
    EXPECT_EQ(listed, 110u);
    EXPECT_EQ(plan.bestScore, std::min(best, 9));
}

TEST_F(HexMapTest, LookAheadScoresPlacements) {
    picture({"1 1 . . . ."});
    map.templates[0].value = 1;
    map.templates[1].value = 4;
    map.templateCount = 1;
    CcpuPlan plan;
    plan.depth = 9;
    plan.wait = 5;
    EXPECT_EQ(map.evaluateMoves(-1, 0, plan, 0, true), 0); // nothing without a move
    EXPECT_EQ(plan.candidates[0], std::vector<int>{-1});
    EXPECT_EQ(map.evaluateMoves(100, 110, plan, 0, true), 1);
    // Only digit 2 puts the 1 beside the other two.
    EXPECT_EQ(plan.candidates[1], std::vector<int>{102});
    // Nine of the ten drops from 100 to 109 score 0, and the -1 filed by the earlier call on the
    // same plan makes ten.
    EXPECT_EQ(plan.candidates[0].size(), 10u);
    EXPECT_EQ(plan.bestScore, 1);

    // A run of special cells scores 10 and is listed even when not listing all.
    picture({"7 7 . . . ."});
    map.templates[0].value = 7;
    CcpuPlan quiet;
    quiet.depth = 1;
    EXPECT_EQ(map.evaluateMoves(102, 103, quiet, 0, false), 10);
    // The score of 10 has a list of its own and is not cut down to the depth, which is 1 here.
    EXPECT_EQ(quiet.candidates[10], std::vector<int>{102});
    EXPECT_EQ(quiet.bestScore, 10);
}

} // namespace
