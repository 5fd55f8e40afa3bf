/*
 * Tests how a character kit turns a matched run into attack events, delays them and passes them to
 * its handler table, and how a growing meter sets the strength of a summoned unit. run() fills
 * g_runCells, postRunEvents queues one event per cell and then a summary, and dispatchEvents is
 * called once per simulated frame. A handler index is 6 x (value - 1) plus a column: 0 to 2 for
 * cells, 3 to 5 for summaries. sides() has to come before run(), because it clears the map.
 */
#include "battle/default_attacks.h"
#include "board_fixture.h"
#include "platform/message_box.h"
#include "tests/support/case_name.h"

#include <cstdlib>

namespace {

class KitTest : public BoardTest {
protected:
    // Puts cells of `value` at the slots into g_runCells (chain and shield per cell).
    void run(std::vector<std::pair<int, int>> slots, int value, int chain = 0, std::vector<int> shields = {}) {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            // A slot is (column, row) but the map is indexed [row][column], hence second before
            // first. g_runCells gets a pointer into the map, so a cell changed after run() is
            // still seen by postRunEvents.
            Chex& cell = map.cells[slots[i].second][slots[i].first];
            cell.value = value;
            cell.chain = chain;
            // Slots beyond the end of `shields` get 0, so the default empty list means no shields
            // at all.
            cell.shield = i < shields.size() ? shields[i] : 0;
            g_runCells[i] = &cell;
        }
    }
    void sides(int side) {
        clearMap(map, side);
        kit.side = uint8_t(side);
        kit.cells = &map.cells[0][0];
    }

    ChexMap map;
    CcharacterKit kit;
};

// Expected positions for one side: x and y of the cells in rows 0 to 2, and their mean, where the
// summary is placed.
struct PositionCase {
    int side;
    int xs[3], ys[3];
    int meanX, meanY;
};

class EventPositionTest : public KitTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(EventPositionTest, VerticalRunOfThree) {
    const PositionCase& k = GetParam();
    sides(k.side);
    run({{2, 0}, {2, 1}, {2, 2}}, 1);
    kit.postRunEvents(3, 0);
    // Three cell events with the summary last; the assert stops the test before it indexes a
    // shorter list.
    ASSERT_EQ(kit.events.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        const CattackEvent& e = kit.events[std::size_t(i)];
        EXPECT_EQ(e.count, 1);
        EXPECT_EQ(e.column, 2);
        EXPECT_EQ(e.row, i);
        EXPECT_EQ(e.delay, 29);
        EXPECT_EQ(e.handlerIndex, 0);
        EXPECT_EQ(e.x, k.xs[i]);
        EXPECT_EQ(e.y, k.ys[i]);
        // The cells hold chain 0: an event carries the cell's chain plus one.
        EXPECT_EQ(e.chain, 1);
        EXPECT_FLOAT_EQ(e.strength, 1.0f);
    }
    const CattackEvent& s = kit.events[3];
    EXPECT_EQ(s.count, 3);
    // The summary stands for the whole run, so column and row stay 0 and only x and y locate it.
    EXPECT_EQ(s.column, 0);
    EXPECT_EQ(s.row, 0);
    EXPECT_EQ(s.handlerIndex, 3);
    EXPECT_EQ(s.x, k.meanX);
    EXPECT_EQ(s.y, k.meanY);
    EXPECT_EQ(s.chain, 1);
    EXPECT_FLOAT_EQ(s.strength, 3.0f);
}

// For side 0, y falls by 32 per row from 752; for side 1 it rises by 32 from 16. The means are
// (752 + 720 + 688) / 3 = 720 and (16 + 48 + 80) / 3 = 48.
INSTANTIATE_TEST_SUITE_P(BothPlayers, EventPositionTest,
                         ::testing::Values(PositionCase{0, {80, 80, 80}, {752, 720, 688}, 80, 720},
                                           PositionCase{1, {112, 112, 112}, {16, 48, 80}, 112, 48}),
                         [](const auto& info) { return "player" + std::to_string(info.param.side + 1); });

TEST_F(KitTest, SummaryCarriesSumsAndTheFirstCellsChain) {
    sides(0);
    run({{0, 4}, {1, 4}, {2, 4}, {3, 4}}, 5, 2, {36, 0, 18, 0});
    map.cells[4][3].chain = 0; // the summary takes the first cell's chain
    kit.postRunEvents(4, 1);
    ASSERT_EQ(kit.events.size(), 5u);
    // Value 5 starts at index 24. The second argument of postRunEvents, here 1, is the cell
    // column; the summary uses the column three further on, 4.
    EXPECT_EQ(kit.events[0].handlerIndex, 6 * 4 + 1);
    // Strength is 1 + shield / 36, so 36 gives 2, 18 gives 1.5 and 0 gives 1. The summary adds
    // them up: 2 + 1 + 1.5 + 1 = 5.5.
    EXPECT_FLOAT_EQ(kit.events[0].strength, 2.0f);
    EXPECT_FLOAT_EQ(kit.events[2].strength, 1.5f);
    EXPECT_EQ(kit.events[3].chain, 1);
    const CattackEvent& s = kit.events[4];
    EXPECT_EQ(s.handlerIndex, 6 * 4 + 4);
    EXPECT_EQ(s.x, (16 + 48 + 80 + 112) / 4);
    EXPECT_EQ(s.y, 752 - 128);
    EXPECT_EQ(s.chain, 3);
    EXPECT_FLOAT_EQ(s.strength, 5.5f);
}

TEST_F(KitTest, ChainFactor) {
    // The factor is the sum 1 + 2 + ... + c, so 3 gives 6 and 4 gives 10, where it stays for
    // longer chains.
    const int expected[] = {0, 1, 3, 6, 10, 10, 10};
    for (int c = 0; c <= 6; ++c) EXPECT_EQ(CattackEvent::chainFactor(c), expected[c]) << c;
}

// One counter for each of the 8 x 6 handler slots. It outlives a test, so it has to be zeroed
// before counting.
int g_counted[48];
void countCall(CcharacterKit&, const CattackEvent& e) { ++g_counted[e.handlerIndex]; }

TEST_F(KitTest, EventsFireAfter29FramesInPostingOrder) {
    sides(0);
    for (auto& h : kit.handlers) h = &countCall;
    std::fill(std::begin(g_counted), std::end(g_counted), 0);
    run({{2, 0}, {2, 1}, {2, 2}}, 1);
    kit.postRunEvents(3, 0);
    // Each call lowers the delay by one. The 29 calls bring it from 29 to 0 without firing; the
    // next call fires.
    for (int frame = 0; frame < 29; ++frame) kit.dispatchEvents();
    EXPECT_EQ(g_counted[0] + g_counted[3], 0);
    EXPECT_EQ(kit.events.front().delay, 0);
    kit.dispatchEvents();
    EXPECT_EQ(g_counted[0], 3);
    EXPECT_EQ(g_counted[3], 1);
    EXPECT_TRUE(kit.events.empty());
    EXPECT_EQ(kit.frameCount, 30);
}

TEST_F(KitTest, DefaultKitTurnsAVerticalRunIntoShots) {
    sides(0);
    run({{2, 0}, {2, 1}, {2, 2}}, 1);
    kit.postRunEvents(3, 0);
    for (int frame = 0; frame < 30; ++frame) kit.dispatchEvents();
    // fireShotColumn three times (two shots each at chain 1), the summary nothing.
    EXPECT_EQ(objects.size(), 6u);
    for (auto& o : objects) EXPECT_NE(dynamic_cast<Cshot*>(o.get()), nullptr);
}

class BadIndexTest : public KitTest, public ::testing::WithParamInterface<int> {};

TEST_P(BadIndexTest, ShownAndDropped) {
    const int index = GetParam();
    platform::ScriptedMessageBoxes boxes;
    CattackEvent bad;
    // Delay 0 makes the event due in the very next dispatch, while the later one only counts down.
    bad.delay = 0;
    bad.handlerIndex = index;
    CattackEvent later;
    later.delay = 3;
    kit.events.push_back(bad);
    kit.events.push_back(later);
    kit.dispatchEvents();
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The message shows the index as a number and as a single character: 65 gives "[65] [A]".
    const std::string expected = "[" + std::to_string(index) + "] [" + std::string(1, char(index)) + "]";
    EXPECT_EQ(boxes.shown[0].text, expected);
    ASSERT_EQ(kit.events.size(), 1u); // the bad one is gone, the other waits
    EXPECT_EQ(kit.events.front().delay, 2);
}

// Valid indices are 0 to 47, so -1 and 48 are the nearest ones outside.
INSTANTIATE_TEST_SUITE_P(OutsideTheTable, BadIndexTest, ::testing::Values(-1, -6, 48, 65),
                         [](const auto& info) {
                             return std::string(info.param < 0 ? "minus" : "") + std::to_string(std::abs(info.param));
                         });

// Strength and chain go in; the other fields are the state expected after the call.
struct SummonStep {
    float strength;
    int chain;
    float meter;
    int level;
    int hp;
};

class SummonTest : public KitTest, public ::testing::WithParamInterface<std::vector<SummonStep>> {};

TEST_P(SummonTest, MeterLevelAndHitPoints) {
    // The steps share one kit, so the meter carries over. Each call adds the strength plus 3: 3
    // gives 6, then 9 gives 18. The level is the meter divided by 6, rounded down, but at least 1.
    for (const SummonStep& step : GetParam()) {
        CattackEvent e;
        e.strength = step.strength;
        e.chain = step.chain;
        EXPECT_TRUE(kit.applySummon(1.0f, e)); // no unit lives
        EXPECT_FLOAT_EQ(kit.summonMeter, step.meter);
        EXPECT_EQ(kit.unitLevel, step.level);
        EXPECT_EQ(kit.nextUnitHp, step.hp);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SummonTest,
    ::testing::Values(
        // (1 + 4) x 200 / 5 x 0.5 = 100; then meter 18: level 3, base 315.
        std::vector<SummonStep>{{3, 1, 6, 1, 100}, {9, 1, 18, 3, 157}},
        // Meter 30: level 5, base 500.
        std::vector<SummonStep>{{27, 2, 30, 5, 300}},
        // Meter 5.9 stays level 1.
        std::vector<SummonStep>{{2.9f, 1, 5.9f, 1, 100}},
        // Level 4 uses the last table entry.
        std::vector<SummonStep>{{21, 4, 24, 4, 320}}),
                         dz::test::CaseIndexName());

TEST_F(KitTest, HpScaleTruncates) {
    CattackEvent e;
    e.strength = 3;
    e.chain = 1;
    kit.applySummon(0.75f, e);
    EXPECT_EQ(kit.nextUnitHp, 75);
}

TEST_F(KitTest, LiveUnitGrowsInsteadOfASecond) {
    CattackEvent e;
    e.strength = 3;
    e.chain = 1;
    ASSERT_TRUE(kit.applySummon(1.0f, e));
    // applySummon only prepares level and hit points; spawning is left to the caller.
    // takeUnitFromLastSpawn follows directly, so that the last spawn is this unit.
    spawnObject(new Cmyself(kit.unitLevel, kit.nextUnitHp, 0xff0000, 0x00ff00));
    kit.takeUnitFromLastSpawn();
    ASSERT_TRUE(kit.unit.alive());
    Cmyself* unit = kit.unit.get();

    e.strength = 9;
    EXPECT_FALSE(kit.applySummon(1.0f, e));
    // The newly computed 157 hit points are added to the 100 the unit has, not put in their place.
    EXPECT_EQ(unit->hp, 100 + 157);
    EXPECT_EQ(unit->level, 3);
    EXPECT_EQ(objects.size(), 1u);

    unit->dead = true;
    EXPECT_FALSE(kit.applySummon(1.0f, e)); // dead but not yet swept: still grown
    sweepDead(objects);
    EXPECT_FALSE(kit.unit.alive());
    EXPECT_TRUE(kit.applySummon(1.0f, e));
    // The four calls took the meter to 6, 18, 30 and 42, including the two that returned false.
    EXPECT_EQ(kit.unitLevel, 42 / 6); // the meter kept growing
}

TEST_F(KitTest, ClearStateAndDefaultTable) {
    kit.summonMeter = 12;
    kit.unitLevel = 3;
    kit.instrument = "piano";
    kit.frameCount = 9;
    kit.events.push_back(CattackEvent{});
    kit.clearState();
    EXPECT_EQ(kit.summonMeter, 0);
    EXPECT_EQ(kit.unitLevel, 1);
    EXPECT_TRUE(kit.instrument.empty());
    EXPECT_EQ(kit.frameCount, 0);
    EXPECT_TRUE(kit.events.empty());

    // Value 7 has no action in any column, and the summary columns 3 to 5 do nothing for every
    // value.
    for (int value = 1; value <= 8; ++value)
        for (int column = 0; column < 6; ++column) {
            CkitHandler expected = &CcharacterKit::noOp;
            if (column < 3 && value <= 6)
                expected = column == 0   ? &CcharacterKit::fireShotColumn
                           : column == 1 ? &CcharacterKit::shieldNeighbours
                                         : &CcharacterKit::fireShotRings;
            if (column < 3 && value == 8) expected = &CcharacterKit::releaseDogCurses;
            EXPECT_EQ(kit.handlers[std::size_t(6 * (value - 1) + column)], expected) << value << "," << column;
        }
}

TEST_F(KitTest, UnknownIdsGetTheDefaultKit) {
    for (const char* id : {"lene", "Stigma", ""}) {
        auto made = makeCharacterKit(id);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->handlers, kit.handlers) << id;
        EXPECT_EQ(made->unitLevel, 1);
    }
}

} // namespace
