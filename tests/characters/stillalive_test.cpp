// stillalive: its kit table, organs, wall conversion, bleeds and vein trees,
// the unit's probe and heart, in the character arena.
#include "characters/stillalive.h"

#include "battle/default_attacks.h"
#include "battle/effects.h"
#include "battle/hex_cell.h"
#include "battle/object_list.h"
#include "media/draw_context.h"
#include "platform/gfx_recording.h"
#include "tests/support/character_arena.h"
#include "tests/support/character_checks.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Both players get the stillalive kit, so a test can fire an attack from either side. Tests that
// pass their own seed (4, 7 or 9) do so because vein headings come from the seeded generator, and
// every arena built on the same seed repeats the same run.
ArenaSetup stillSetup(uint32_t seed = 1) { return dz::test::bothSides("stillalive", seed); }

// Names the made objects as one space-separated string, in list order. Cbleed and Cheart are
// themselves kinds of Cvein (the tests below compare them with Cvein pointers), so they stand
// ahead of it here; a bleed must come out as "Cbleed". Shots and curses are missing from the list
// although the table expects them, so their names come from the shared helper.
std::string kindsOf(const std::vector<Clives*>& objs) {
    static const std::vector<dz::test::NamedKind> kinds = {
        {"Corgan", dz::test::isA<Corgan>},
        {"Cbleed", dz::test::isA<Cbleed>},
        {"Cheart", dz::test::isA<Cheart>},
        {"Cvein", dz::test::isA<Cvein>},
        {"CstillSearcher", dz::test::isA<CstillSearcher>},
        {"CstillAlive_unit", dz::test::isA<CstillAlive_unit>},
    };
    return dz::test::kindsOf(objs, kinds);
}

// Yields null for none and for several alike. The callers' dynamic_cast passes the null on, so one
// null check after it covers a wrong count as well as a wrong type.
Clives* only(const std::vector<Clives*>& made) { return made.size() == 1 ? made[0] : nullptr; }

// GoogleTest accepts only letters, digits and underscores in a parameter name, so "v2 vertical
// cell" becomes "v2_vertical_cell". Labels in one suite must still differ after this, or their
// names clash. The cast to unsigned char is needed because std::isalnum is undefined for a
// negative char.
std::string caseName(const char* what) {
    std::string name;
    for (const char* p = what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// ---------------------------------------------------------------------------
// The handler table.

TEST(StillaliveKit, EachDefaultColumnTakesTheNextOnesHandler) {
    auto kit = makeCharacterKit("stillalive");
    for (int value : {1, 4, 5, 6}) {
        // The table is flat, with six columns per value: three for cells, then three for whole
        // runs, each in the order vertical, horizontal, diagonal. Value 4 therefore starts at 6 x
        // 3 = 18, and its diagonal cell is entry 20.
        const int base = 6 * (value - 1);
        EXPECT_EQ(kit->handlers[base + 0], &CcharacterKit::shieldNeighbours) << value;
        EXPECT_EQ(kit->handlers[base + 1], &CcharacterKit::fireShotRings) << value;
        EXPECT_EQ(kit->handlers[base + 2], &CcharacterKit::fireShotColumn) << value;
    }
    // Entries 7 and 13 are the horizontal cell columns of values 2 and 3. Entry 15 is value 3's
    // vertical run, so organs come from the run and not from its cells.
    EXPECT_EQ(kit->handlers[6 + 1], &convertWallsToValue2);
    EXPECT_EQ(kit->handlers[12 + 1], &convertWallsToValue3);
    EXPECT_EQ(kit->handlers[12 + 3], &launchCorgan);
    // A default-constructed kit is the baseline: comparing with its entry 42, the first column of
    // value 8, keeps this test right whatever handler the base table holds there.
    const CcharacterKit plain;
    EXPECT_EQ(kit->handlers[6 * 7 + 0], plain.handlers[6 * 7 + 0]); // the cursed cell keeps its own
}

using TableCase = dz::test::LabelledTableCase;

class StillaliveTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(StillaliveTable, ColumnMakesItsObjects) {
    const TableCase& c = GetParam();
    // Each case gets a fresh arena, so nothing left from another case can be hit or counted.
    // fire() hands back the objects this event made, and an empty string in the table means the
    // event made none.
    CharacterArena arena(stillSetup());
    const CattackEvent e = c.summary ? CharacterArena::runEvent(0, c.value, c.direction, 3, 1, 0, c.chain)
                                     : CharacterArena::cellEvent(0, c.value, c.direction, 2, 1, c.chain);
    EXPECT_EQ(kindsOf(arena.fire(0, e)), c.made);
}

// For values 2 and 3 a match is split between its events: the vertical run throws the organ while
// its cells make nothing, and the diagonal cell makes the bleed while its run makes nothing. The
// horizontal cells also show an empty result, though they do work on walls; that is tested
// separately, since this arena has none.
INSTANTIATE_TEST_SUITE_P(
    Columns, StillaliveTable,
    ::testing::Values(
        TableCase{"v2 vertical cell", 2, kRunVertical, false, 1, ""},
        TableCase{"v3 horizontal cell", 3, kRunHorizontal, false, 1, ""},
        TableCase{"v2 diagonal cell", 2, kRunDiagonal, false, 1, "Cbleed"},
        TableCase{"v3 diagonal cell chain 5", 3, kRunDiagonal, false, 5, "Cbleed"},
        TableCase{"v2 vertical run", 2, kRunVertical, true, 1, "Corgan"},
        TableCase{"v3 vertical run chain 5", 3, kRunVertical, true, 5, "Corgan"},
        TableCase{"v2 horizontal run", 2, kRunHorizontal, true, 1, ""},
        TableCase{"v3 diagonal run", 3, kRunDiagonal, true, 1, ""},
        // Values 1, 4, 5, 6: the vertical shields neighbours, the horizontal
        // fires rings, the diagonal a column of two shots at chain 1.
        TableCase{"v1 vertical cell", 1, kRunVertical, false, 1, ""},
        TableCase{"v4 horizontal cell", 4, kRunHorizontal, false, 1, "Cshot Cshot Cshot"},
        TableCase{"v6 diagonal cell", 6, kRunDiagonal, false, 1, "Cshot Cshot"},
        TableCase{"v5 diagonal cell chain 5", 5, kRunDiagonal, false, 5, "Cshot Cshot Cshot Cshot Cshot"},
        TableCase{"v1 vertical run", 1, kRunVertical, true, 1, ""},
        TableCase{"v8 vertical cell", 8, kRunVertical, false, 1, "CdogCurse CdogCurse"},
        TableCase{"v7 vertical run", 7, kRunVertical, true, 1, "CstillAlive_unit"},
        TableCase{"v7 diagonal run", 7, kRunDiagonal, true, 5, "CstillAlive_unit"}),
    [](const auto& info) { return caseName(info.param.what); });

// ---------------------------------------------------------------------------
// Organs.

struct OrganCase {
    // One thrown run and the organ expected from it. In the sums worked out beside the table, the
    // first number is cells x cellStrength x 2, for example 4 x 3 x 2 = 24. The chain adds its own
    // length but counts for no more than 4, which is why chain 5 also adds 4.
    const char* what;
    int chain;
    float cellStrength;
    int generation;
    float radius;
    // Defaults to the shortest run used here, so rows about chain and strength can leave it out;
    // the rows about the cap set it.
    int cells = 3;
};

class StillaliveOrgan : public ::testing::TestWithParam<OrganCase> {};

TEST_P(StillaliveOrgan, GenerationAndRadiusOfARun) {
    const OrganCase& c = GetParam();
    CharacterArena arena(stillSetup());
    // The run must make exactly one object and it must be a Corgan; otherwise the pointer is null
    // and the assertion below ends the test before it is read.
    auto* organ = dynamic_cast<Corgan*>(
        only(arena.fire(0, CharacterArena::runEvent(0, 2, kRunVertical, c.cells, 1, 0, c.chain, c.cellStrength))));
    ASSERT_NE(organ, nullptr);
    EXPECT_EQ(organ->generation, c.generation);
    EXPECT_NEAR(organ->radius, c.radius, 1e-3);
    // From here on the expected values are constants because they do not depend on the run: the
    // weakest organ and the capped one start with the same power, kind and handlers, and differ
    // only in generation and radius.
    EXPECT_EQ(organ->power, 10);
    EXPECT_EQ(organ->kind, 4);
    EXPECT_FALSE(organ->collidable);
    EXPECT_EQ(organ->handlers.size(), 4u);
    EXPECT_EQ(organ->rehitInterval, -1);
}

// The generation is the sum with its fraction cut off, not rounded: 1.75 gives 1 and 7.75 gives 7.
// The radius grows by the square root of two per generation from 12, so generation 1 has 12 x
// 1.41421 = 16.97. The last two rows make sure that the limit of 9 applies after the chain has
// been added.
INSTANTIATE_TEST_SUITE_P(Runs, StillaliveOrgan,
                         ::testing::Values(
                             // (6 - 3) x 0.25 + 1 = 1.75
                             OrganCase{"chain 1", 1, 1, 1, 16.970562f},
                             // (18 - 3) x 0.25 + 4 = 7.75: 12 x 2^3.5
                             OrganCase{"chain 5 shield 72", 5, 3, 7, 135.764502f},
                             // (24 - 4) x 0.25 + 4 = 9, the highest thrown as it comes: 12 x 2^4.5
                             OrganCase{"four cells chain 4 shield 72", 4, 3, 9, 271.529004f, 4},
                             // (42 - 7) x 0.25 + 4 = 12.75 and (48 - 8) x 0.25 + 4 = 14 are capped
                             OrganCase{"seven cells chain 4 shield 72", 4, 3, 9, 271.529004f, 7},
                             OrganCase{"eight cells chain 4 shield 72", 4, 3, 9, 271.529004f, 8}),
                         [](const auto& info) { return caseName(info.param.what); });

// Splits a generation 1 organ by hand and checks the two children, then does the same with an
// organ at the lowest power. The children come from one step, so every expected value includes one
// update of their own.
TEST(StillaliveOrgan, SplitsIntoTwoOneWeakerButNeverBelowTwo) {
    CharacterArena arena(stillSetup());
    auto* organ = dynamic_cast<Corgan*>(only(arena.fire(0, CharacterArena::runEvent(0, 2, kRunVertical, 3, 1, 0))));
    ASSERT_NE(organ, nullptr);
    arena.step();
    // Set directly instead of through a hit, so no damage or contact mixes into the numbers below.
    organ->split = true;
    // The position is copied now because the parent leaves the list in the next step, and organ
    // must not be read after that.
    const float px = organ->x, py = organ->y;
    const std::size_t bubbles = arena.effectsOf<Cbubble>().size();
    arena.step();
    EXPECT_EQ(arena.effectsOf<Cbubble>().size(), bubbles + 1);
    auto children = arena.objectsOf<Corgan>(0);
    ASSERT_EQ(children.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        Corgan* child = children[std::size_t(i)];
        EXPECT_EQ(child->generation, 0);
        EXPECT_EQ(child->power, 9);
        EXPECT_FLOAT_EQ(child->radius, 12);
        // A child starts at 2 units a frame to its side and 4 downward, then its first update
        // applies the 0.97 drag and, vertically, the 0.3 pull: 4 x 0.97 - 0.3 = 3.58.
        EXPECT_FLOAT_EQ(child->vx, (i == 0 ? -2.0f : 2.0f) * 0.97f);
        EXPECT_FLOAT_EQ(child->vy, 4 * 0.97f - 0.3f);
        // The one update moved the child by its new velocity, so taking that off again gives the
        // spawn point. It is the parent's position cut to whole units, hence the int casts.
        EXPECT_FLOAT_EQ(child->x - child->vx, float(int(px)));
        EXPECT_FLOAT_EQ(child->y - child->vy, float(int(py)));
    }
    // Power 2 stays 2 (and a smaller power is raised to 2).
    g_currentObjectList = &arena.objects(0);
    g_currentSide = 1;
    auto* weak = spawnObject(new Corgan(96, 500, 0, 1, 2, 0));
    EXPECT_EQ(spawnObject(new Corgan(96, 500, 0, 1, 1, 0))->power, 2);
    weak->split = true;
    arena.step();
    int twos = 0;
    // Counts only the new children. The first pair has power 9, and the unsplit organ that was
    // raised to power 2 is still of generation 1, so neither can add to the count.
    for (Corgan* o : arena.objectsOf<Corgan>(0)) twos += o->power == 2 && o->generation == 0;
    EXPECT_EQ(twos, 2);
}

// Player 1's organ travels down the screen, where y grows, so the edge that leaves last is its top
// one, y minus the radius. The loop follows it until its list is empty.
TEST(StillaliveOrgan, OfPlayerOneLeavesOnceItsTopEdgePassesTheBottom) {
    CharacterArena arena(stillSetup());
    auto* organ = dynamic_cast<Corgan*>(only(arena.fire(1, CharacterArena::runEvent(1, 3, kRunVertical, 3, 1, 0))));
    ASSERT_NE(organ, nullptr);
    const float r = organ->radius;
    float lastY = 0;
    int frames = 0;
    while (!arena.objectsOf<Corgan>(1).empty() && frames < 300) {
        // Read before the step, because the step may delete the organ. After the loop lastY is
        // therefore the position it had going into the update that removed it.
        lastY = organ->y;
        organ->age = 0; // untouchable: the lifeline must not split it
        organ->collidable = false;
        arena.step();
        ++frames;
    }
    // Tells an organ that really left from a loop that ran out of frames; without it the two
    // checks below would judge an organ still in play.
    ASSERT_LT(frames, 300);
    EXPECT_GT(lastY - r, 768);
    EXPECT_LT(lastY - r - 768, 12); // not long after
}

// ---------------------------------------------------------------------------
// Walls turned into cells.

struct WallCase {
    // One set of cell events and the shield it adds to a wall. amount is the expected gain, before
    // the limit of 72 that a coloured cell can hold.
    const char* what;
    int value;
    int chain;
    float strength;
    int amount;
};

class StillaliveWalls : public ::testing::TestWithParam<WallCase> {};

TEST_P(StillaliveWalls, WallsAboveEachCellBecomeCellsOfTheRunsValue) {
    const WallCase& c = GetParam();
    CharacterArena arena(stillSetup());
    // Column 1: walls at rows 4 and 5 (shield 36) and row 7 (shield 144), a
    // colour at row 6; column 2: a wall at row 0 (below the run's row 1);
    // column 3: no walls.
    arena.setCell(0, 1, 4, 9, 36);
    arena.setCell(0, 1, 5, 9, 36);
    arena.setCell(0, 1, 6, 4, 0);
    arena.setCell(0, 1, 7, 9, 144);
    arena.setCell(0, 2, 0, 9, 36);
    // Three cell events stand for the cells of one horizontal run. Each works on its own column
    // above its own row, and none of them makes an object, since the conversion edits the field in
    // place.
    for (int column = 1; column <= 3; ++column)
        EXPECT_TRUE(arena.fire(0, CharacterArena::cellEvent(0, c.value, kRunHorizontal, column, 1, c.chain, c.strength))
                        .empty());
    ChexMap& map = arena.field(0).map;
    // A converted cell carries the run's chain, held to 4: chain 5 leaves 4 on the cell.
    const int m = std::min(c.chain, 4);
    for (int row : {4, 5}) {
        EXPECT_EQ(map.cellAt(1, row).value, c.value) << row;
        EXPECT_EQ(map.cellAt(1, row).chain, m) << row;
        EXPECT_EQ(map.cellAt(1, row).shield, std::min(36 + c.amount, 72)) << row;
    }
    // This wall lies above the coloured cell of row 6, so reaching it shows that a cell that is
    // not a wall is passed over and does not end the search.
    EXPECT_EQ(map.cellAt(1, 7).value, c.value);
    EXPECT_EQ(map.cellAt(1, 7).shield, 72); // held more as a wall: capped as a colour
    EXPECT_EQ(map.cellAt(1, 6).value, 4);    // not a wall: unchanged
    EXPECT_EQ(map.cellAt(1, 6).shield, 0);
    EXPECT_EQ(map.cellAt(2, 0).value, 9); // below the event's row
    EXPECT_EQ(map.cellAt(2, 0).shield, 36);
    // A column without walls must stay empty: the event turns walls into cells but does not fill
    // free places.
    for (int row = 0; row < 12; ++row) EXPECT_EQ(map.cellAt(3, row).value, 0);
}

// The first case stays under the limit, 36 + 12 = 48. The second passes it, 36 + 138 = 174, and is
// held at 72, so both branches of the expected minimum are used.
INSTANTIATE_TEST_SUITE_P(Runs, StillaliveWalls,
                         ::testing::Values(WallCase{"value 3 chain 1", 3, 1, 1, 12},
                                           WallCase{"value 2 chain 5 strength 2", 2, 5, 2, 138}),
                         [](const auto& info) { return caseName(info.param.what); });

// ---------------------------------------------------------------------------
// Bleeds and vein trees.

TEST(StillaliveBleed, CreepsStopsOnADroneGrowsFifteenVeinsAndEndsSixtyUpdatesLater) {
    // Follows one bleed through its life: free creep, the stop at a drone, the growing tree, and
    // the countdown that ends it all. The frame counts build on each other, so changing one run()
    // shifts each check after it.
    CharacterArena arena(stillSetup());
    auto* bleed = dynamic_cast<Cbleed*>(only(arena.fire(0, CharacterArena::cellEvent(0, 2, kRunDiagonal, 2, 1))));
    ASSERT_NE(bleed, nullptr);
    EXPECT_EQ(bleed->depth, 5);
    EXPECT_EQ(bleed->hp, 12);
    EXPECT_FLOAT_EQ(bleed->radius, 14);
    EXPECT_FLOAT_EQ(bleed->mass, 1.5f);
    EXPECT_FLOAT_EQ(bleed->heading, -90);
    EXPECT_EQ(bleed->life, 0);
    EXPECT_EQ(bleed->power, 2);
    EXPECT_TRUE(bleed->hasTag("attack") && bleed->hasTag("drone"));
    EXPECT_EQ(bleed->handlers.size(), 2u);

    // Each frame takes 0.025 off vy and then multiplies by 0.925. The two balance at -0.025 x
    // 0.925 / 0.075 = -0.308, and after 200 frames the distance left to that limit is far below
    // the tolerance.
    arena.run(200);
    EXPECT_NEAR(bleed->vy, -0.025f * 0.925f / (1 - 0.925f), 1e-3); // about 0.31 a frame
    // A drone just ahead.
    bleed->x = 96;
    CinertDrone* drone = arena.placeDrone(1, 96, bleed->y - 20, 1000, 8);
    int stopAt = -1;
    for (int f = 0; f < 60 && stopAt < 0; ++f) {
        arena.step();
        if (bleed->stopped) stopAt = f;
    }
    ASSERT_GE(stopAt, 0);
    EXPECT_FALSE(bleed->collidable);
    EXPECT_EQ(drone->hp, 1000 - 2); // the bleed's own touch
    // The tree: N(4) = 15 veins in 2 frames per level.
    arena.run(12);
    EXPECT_EQ(arena.objectsOf<Cvein>(0).size(), 1u + 15u); // with the bleed itself
    EXPECT_EQ(bleed->countdown, 60 - 12);
    // Each vein hurt the drone at most once, in its first two updates.
    EXPECT_LT(drone->hp, 1000 - 2);
    // The bleed is in this list too, being a Cvein, and is left out because it did not grow with
    // the tree. Veins past their second update must have stopped hitting; younger ones may still
    // be collidable.
    for (Cvein* v : arena.objectsOf<Cvein>(0))
        if (v != bleed && v->age > 2) {
            EXPECT_FALSE(v->collidable);
        }
    // 12 + 47 = 59 updates since the stop, the last frame in which the bleed is still there. The
    // next step deletes it together with its veins, so no pointer to them may be used after that.
    arena.run(47);
    EXPECT_EQ(arena.objectsOf<Cbleed>(0).size(), 1u);
    arena.step(); // the 60th update after the stop
    EXPECT_TRUE(arena.objectsOf<Cvein>(0).empty()); // the tree with it
}

// The pulse changes in draw() and not in the update, so the test sets the age by hand and draws
// once per age. It starts at 8 x sqrt(depth), here 17.89 for depth 5, and loses one percent with
// each draw.
TEST(StillaliveBleed, PulseRestartsEveryFortyFiveFramesAndShrinks) {
    CharacterArena arena(stillSetup());
    auto* bleed = dynamic_cast<Cbleed*>(only(arena.fire(0, CharacterArena::cellEvent(0, 2, kRunDiagonal, 2, 1))));
    // The initial 20 does not show: the draw at age 0 restarts the pulse before shrinking it.
    EXPECT_FLOAT_EQ(bleed->pulseRadius, 20);
    const float start = std::sqrt(5.0f) * 8;
    bleed->draw(); // age 0
    EXPECT_NEAR(bleed->pulseRadius, start * 0.99f, 1e-4);
    for (int age = 1; age <= 44; ++age) {
        bleed->age = age;
        bleed->draw();
    }
    // The draw at age 0 and the 44 in the loop make 45 shrinks, 17.89 x 0.99^45 = 11.38. Age 45
    // then begins a new pulse, one shrink below the start again.
    EXPECT_NEAR(bleed->pulseRadius, start * std::pow(0.99f, 45), 1e-3);
    bleed->age = 45;
    bleed->draw();
    EXPECT_NEAR(bleed->pulseRadius, start * 0.99f, 1e-4);
}

// ---------------------------------------------------------------------------
// The unit: probe, heart and strike.

struct UnitCase {
    // The level given to the unit and the number of veins its tree must have, not counting the
    // heart they grow from.
    int level;
    std::size_t veins;
};

class StillaliveUnit : public ::testing::TestWithParam<UnitCase> {};

// Walks through a full cycle: wait, probe, report, heart, move to the target, strike, return, wait
// again. Each run() starts from the state the previous check left, so the counts hold only in this
// order.
TEST_P(StillaliveUnit, ProbesAtOneTwentyStrikesWithItsHeartAndProbesAgain) {
    const UnitCase& c = GetParam();
    CharacterArena arena(stillSetup());
    auto* unit =
        dynamic_cast<CstillAlive_unit*>(only(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))));
    ASSERT_NE(unit, nullptr);
    unit->level = c.level;
    EXPECT_EQ(unit->hp, 125);
    EXPECT_FLOAT_EQ(unit->radius, 30);
    EXPECT_TRUE(unit->noPush);
    EXPECT_EQ(g_unitColours[1][1], 0x200000);
    // The large hp keeps the target alive through the strike. It stands 36 units beside the unit's
    // column, which is still within reach of the probe: 30 + 12 = 42.
    CinertDrone* target = arena.placeDrone(1, 60, 150, 100000, 12);

    arena.run(119); // ages 0..118
    EXPECT_TRUE(arena.objectsOf<CstillSearcher>(0).empty());
    arena.step(); // age 119: searchDelay was 1
    CstillSearcher* probe = arena.firstOf<CstillSearcher>(0);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->kind, 5);
    EXPECT_TRUE(probe->tags.empty());
    EXPECT_FLOAT_EQ(probe->halfHeight, 64);
    EXPECT_FLOAT_EQ(probe->radius, 30);
    EXPECT_FLOAT_EQ(probe->vy, -16);
    int reportAt = -1;
    // The probe climbs 16 units a frame and writes its finding into the unit through touch(). The
    // limit of 40 frames stops the loop if it misses.
    for (int f = 0; f < 40 && reportAt < 0; ++f) {
        arena.step();
        if (unit->found) reportAt = f;
    }
    ASSERT_GE(reportAt, 0);
    // Where the probe was, not where the drone is.
    EXPECT_FLOAT_EQ(unit->targetX, 96);
    // The report is the probe's own height at contact, so it lies below the drone by at most the
    // probe's half height, both radii and one spare unit: 150 + 64 + 30 + 12 + 1 = 257.
    EXPECT_GT(unit->targetY, target->y);
    EXPECT_LT(unit->targetY, target->y + 64 + 30 + 12 + 1);
    arena.step(); // the probe ends; the heart grows
    EXPECT_TRUE(arena.objectsOf<CstillSearcher>(0).empty());
    Cheart* heart = arena.firstOf<Cheart>(0);
    ASSERT_NE(heart, nullptr);
    EXPECT_EQ(heart->parent, unit);
    EXPECT_EQ(unit->heartFrames, 1);
    EXPECT_FLOAT_EQ(heart->heading, 30);
    // 1 + 43 = 44 heart frames, one short of the move, so the unit must still be at its home
    // column.
    arena.run(43);
    EXPECT_FLOAT_EQ(unit->homeX, 96);
    arena.step(); // heart frame 45: the move
    EXPECT_FLOAT_EQ(unit->homeX, unit->targetX);
    EXPECT_FLOAT_EQ(unit->homeY, unit->targetY);
    EXPECT_EQ(heart->age, 45);
    arena.run(75); // the heart's updates up to age 119
    EXPECT_EQ(heart->age, 120);
    // The heart counts as a Cvein, hence the extra one. By age 120 the tree is fully grown, but
    // its veins do no harm yet.
    EXPECT_EQ(arena.objectsOf<Cvein>(0).size(), 1 + c.veins); // with the heart
    for (Cvein* v : arena.objectsOf<Cvein>(0)) EXPECT_FALSE(v != heart && v->collidable) << "harmless until 120";
    // From the heart's age 120 on, until the sweep takes it after its update
    // at age 181.
    int collidableFrames = 0;
    // Counts the steps in which some vein can hit. The heart is at age 120 when the loop begins,
    // and its last step leaves nothing to count: 181 - 120 = 61.
    while (!arena.objectsOf<Cheart>(0).empty() && collidableFrames < 100) {
        arena.step();
        bool any = false;
        for (Cvein* v : arena.objectsOf<Cvein>(0)) any |= v != heart && v->collidable;
        collidableFrames += any;
    }
    EXPECT_EQ(collidableFrames, 61);
    // The strike is over: back to searching, the next probe 360 updates later.
    EXPECT_FALSE(unit->found);
    EXPECT_FLOAT_EQ(unit->homeX, 96);
    EXPECT_TRUE(arena.objectsOf<Cvein>(0).empty());
    // It was reset in the frame before the heart's last (heartFrames runs one
    // ahead of the heart's age): 360 searching updates, one of them done.
    EXPECT_EQ(unit->searchDelay, 359);
    // 359 - 358 leaves a delay of 1, the same value from which the first probe was sent, so there
    // is no probe yet and the next step must send one.
    arena.run(358);
    EXPECT_TRUE(arena.objectsOf<CstillSearcher>(0).empty());
    arena.step();
    EXPECT_EQ(arena.objectsOf<CstillSearcher>(0).size(), 1u);
}

// The counts follow N(d) = N(d - 1) + N(d - 2) + 1: 9 + 5 + 1 = 15 at depth 4, 15 + 9 + 1 = 25 at
// depth 5, and 67 + 41 + 1 = 109 at depth 8. Level 10 would mean depth 13 without the limit, hence
// the 1219.
INSTANTIATE_TEST_SUITE_P(Levels, StillaliveUnit,
                         ::testing::Values(UnitCase{1, 15}, UnitCase{2, 25},
                                           // The depth stops at 8: 109 veins, not 1219.
                                           UnitCase{10, 109}),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

TEST(StillaliveUnit, HeartOfTheDeepestTreeAndASecondSummon) {
    CharacterArena arena(stillSetup());
    auto* unit =
        dynamic_cast<CstillAlive_unit*>(only(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))));
    // A summon while the unit lives makes no second object but raises the level of the one there,
    // so fire() returns nothing.
    EXPECT_TRUE(arena.fire(0, CharacterArena::runEvent(0, 7, kRunHorizontal, 3, 0, 0, 1, 3)).empty());
    EXPECT_EQ(unit->level, 3);
    EXPECT_EQ(arena.objectsOf<CstillAlive_unit>(0).size(), 1u);
    // Levels 1 to 5 keep depth level + 3.
    unit->level = 5;
    // Setting found by hand skips the wait and the probe, and the heart starts growing at once.
    // Thirty frames are more than a tree of depth 8 needs at two frames a level.
    unit->found = true;
    arena.run(30);
    EXPECT_EQ(arena.objectsOf<Cvein>(0).size(), 1u + 109u);
}

// The fault the probe mends: once its unit is gone it writes nothing and
// ends at its next update.
TEST(StillaliveProbe, WhoseUnitDiedWritesNothingAndEnds) {
    // The unit has to die while its probe is in flight. 120 updates bring the probe out, and the
    // damage is far above the unit's 125 hp.
    CharacterArena arena(stillSetup());
    auto* unit =
        dynamic_cast<CstillAlive_unit*>(only(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))));
    arena.run(120);
    CstillSearcher* probe = arena.firstOf<CstillSearcher>(0);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->unit.get(), unit);
    unit->takeDamage(100000);
    arena.step();
    ASSERT_TRUE(arena.objectsOf<CstillAlive_unit>(0).empty());
    // The unit is swept at the end of this step while the probe is still in the list, which is the
    // state under test: a probe whose unit pointer no longer leads anywhere.
    ASSERT_EQ(arena.firstOf<CstillSearcher>(0), probe);
    CinertDrone* drone = arena.placeDrone(1, 96, 200);
    // touch() is called directly, without a collision, so the tags that a real contact would have
    // supplied are copied over first.
    probe->contactTags = drone->tags;
    probe->touch(drone); // reaches nothing
    EXPECT_FALSE(probe->dead);
    arena.step();
    EXPECT_TRUE(arena.objectsOf<CstillSearcher>(0).empty());
    // The dead unit must not count as present any more: the next summon makes a new one instead of
    // raising a level.
    EXPECT_EQ(kindsOf(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))), "CstillAlive_unit");
}

// ---------------------------------------------------------------------------
// Mirror symmetry. The runs draw from g_random (vein headings), so each
// player's run is made alone from the same seed and recorded. The unit bobs
// 8 units the same way up for both players, so its y (and where its probe
// reports) mirror only that closely.

struct Snapshot {
    // One object in one frame, kept by value because the arena is gone by the time two recordings
    // are compared. The type_info pointer may outlive it, since such objects last for the whole
    // program.
    const std::type_info* type;
    float x, y, vx, vy;
    int hp, power;
};

std::vector<std::vector<Snapshot>> record(int side, int value, int direction, bool summary, int frames,
                                          float targetY) {
    CharacterArena arena(stillSetup(4));
    const CattackEvent e = summary ? CharacterArena::runEvent(side, value, direction, 3, 1, 1)
                                   : CharacterArena::cellEvent(side, value, direction, 1, 1);
    arena.fire(side, e);
    // The drone goes to the opposing side at the mirrored place: (60, 200) for player 0 becomes
    // (132, 568) for player 1. It is not in the recorded list, which holds the attacker's objects.
    if (side == 0) arena.placeDrone(1, 60, targetY, 100000, 12);
    else arena.placeDrone(0, 192 - 60, 768 - targetY, 100000, 12);
    std::vector<std::vector<Snapshot>> out;
    for (int f = 0; f < frames; ++f) {
        arena.step();
        std::vector<Snapshot> now;
        for (auto& entry : arena.objects(side)) {
            const Clives& o = *entry;
            now.push_back({&typeid(o), o.getX(false), o.getY(false), o.vx, o.vy, o.hp, o.power});
        }
        out.push_back(now);
    }
    return out;
}

struct MirrorCase {
    const char* name;
    int value;
    int direction;
    bool summary;
    int frames;
    float tolerance;
    float targetY; // player 0's view
};

class StillaliveMirror : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(StillaliveMirror, PlayerOneMirrorsPlayerZero) {
    const MirrorCase& c = GetParam();
    const auto a = record(0, c.value, c.direction, c.summary, c.frames, c.targetY);
    const auto b = record(1, c.value, c.direction, c.summary, c.frames, c.targetY);
    std::size_t most = 0;
    for (int f = 0; f < c.frames; ++f) {
        ASSERT_EQ(a[f].size(), b[f].size()) << "frame " << f;
        most = std::max(most, a[f].size());
        // The two lists are matched without regard to order. used keeps one object of player 1
        // from standing in for two of player 0, and with equal sizes every object ends up with a
        // partner.
        std::vector<bool> used(b[f].size(), false);
        for (const Snapshot& sa : a[f]) {
            bool found = false;
            for (std::size_t j = 0; j < b[f].size() && !found; ++j) {
                const Snapshot& sb = b[f][j];
                if (used[j] || *sa.type != *sb.type) continue;
                // A partner sits at (192 - x, 768 - y) with both velocities reversed and the same
                // hp and power. Types are compared through the references, not by pointer, since
                // equal types need not share one type_info address.
                if (std::fabs(sa.x - (192 - sb.x)) <= c.tolerance && std::fabs(sa.y - (768 - sb.y)) <= c.tolerance &&
                    std::fabs(sa.vx + sb.vx) < 0.02f && std::fabs(sa.vy + sb.vy) < 0.02f && sa.hp == sb.hp &&
                    sa.power == sb.power)
                    used[j] = found = true;
            }
            ASSERT_TRUE(found) << sa.type->name() << " at " << sa.x << ", " << sa.y << " frame " << f;
        }
    }
    // Guards against an empty success: at some frame there must have been at least two objects to
    // compare.
    EXPECT_GT(most, 1u);
}

// The unit's tolerance follows from its bob. Eight units the same way up on both sides is a gap of
// 16 after mirroring, and the half covers rounding.
INSTANTIATE_TEST_SUITE_P(Attacks, StillaliveMirror,
                         ::testing::Values(MirrorCase{"organ", 2, kRunVertical, true, 100, 2.01f, 200},
                                           // A drone in the bleed's way: it stops and grows its tree.
                                           MirrorCase{"bleed", 3, kRunDiagonal, false, 200, 2.01f, 680},
                                           MirrorCase{"unit", 7, kRunVertical, true, 330, 16.5f, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Determinism and drawing.

std::vector<uint64_t> battleHashes(bool draw, bool quiet = false) {
    ArenaSetup setup = stillSetup(9);
    setup.drawFrames = draw;
    CharacterArena arena(setup);
    for (int side = 0; side < 2; ++side) {
        // This wall stands above the horizontal cell event queued for column 1, so the conversion
        // has something to work on.
        arena.setCell(side, 1, 4, 9, 36);
        arena.setCell(side, 3, 0, 5);
        arena.placeDrone(1 - side, 100, side == 0 ? 200 : 568, 100000, 20);
    }
    if (!quiet) {
        for (int side = 0; side < 2; ++side) {
            arena.fire(side, CharacterArena::runEvent(side, 7, kRunVertical, 3, 0, 0));
            arena.fire(side, CharacterArena::runEvent(side, 2, kRunVertical, 3, 2, 0, 2));
            arena.queue(side, CharacterArena::cellEvent(side, 3, kRunHorizontal, 1, 0, 1));
            arena.queue(side, CharacterArena::cellEvent(side, 3, kRunDiagonal, 4, 1, 2));
            arena.queue(side, CharacterArena::cellEvent(side, 5, kRunDiagonal, 0, 2, 1));
        }
    }
    std::vector<uint64_t> hashes;
    arena.run(450, &hashes);
    return hashes;
}

TEST(StillaliveRuns, SameSeedSameHashesAndDrawingChangesNothing) {
    dz::test::expectRepeatableHashes(battleHashes, 450, 1);
}

TEST(StillaliveRuns, TheHashSeesEveryMemberPlayReads) {
    CharacterArena arena(stillSetup(7));
    arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0));
    arena.fire(0, CharacterArena::runEvent(0, 2, kRunVertical, 3, 1, 0));
    arena.fire(0, CharacterArena::cellEvent(0, 2, kRunDiagonal, 2, 1));
    // The 120th update sends the probe, so all four objects exist at once. Then found is set by
    // hand, and five more frames give a heart with its first veins.
    arena.run(120);
    auto* unit = arena.firstOf<CstillAlive_unit>(0);
    auto* organ = arena.firstOf<Corgan>(0);
    auto* bleed = arena.firstOf<Cbleed>(0);
    auto* probe = arena.firstOf<CstillSearcher>(0);
    ASSERT_TRUE(unit && organ && bleed && probe);
    unit->found = true;
    arena.run(5);
    Cheart* heart = arena.firstOf<Cheart>(0);
    Cvein* vein = nullptr;
    for (Cvein* v : arena.objectsOf<Cvein>(0))
        if (v->root == heart) vein = v;
    ASSERT_TRUE(heart && vein);
    // One entry for each member. Numbers move by d and flags flip whatever d is, so a second call
    // with the opposite d restores the old state. An entry that did not undo itself would upset
    // the final comparison with before.
    const std::vector<dz::test::HashChange> changes = {
        {"organ generation", [&](int d) { organ->generation += d; }},
        {"organ split", [&](int) { organ->split = !organ->split; }},
        {"vein life", [&](int d) { vein->life += d; }},
        {"vein heading", [&](int d) { vein->heading += float(d); }},
        {"vein depth", [&](int d) { vein->depth += d; }},
        {"vein length", [&](int d) { vein->length += float(d); }},
        {"heart life", [&](int d) { heart->life += d; }},
        {"bleed countdown", [&](int d) { bleed->countdown += d; }},
        {"bleed stopped", [&](int) { bleed->stopped = !bleed->stopped; }},
        {"bleed sprout", [&](int) { bleed->sprout = !bleed->sprout; }},
        {"unit found", [&](int) { unit->found = !unit->found; }},
        {"unit targetX", [&](int d) { unit->targetX += float(d); }},
        {"unit targetY", [&](int d) { unit->targetY += float(d); }},
        {"unit searchDelay", [&](int d) { unit->searchDelay += d; }},
        {"unit heartFrames", [&](int d) { unit->heartFrames += d; }},
    };
    const uint64_t before = arena.hash();
    // A fatal failure inside the helper returns from the helper alone. The macro ends this test
    // too, so the last check does not run on a half-changed arena.
    ASSERT_NO_FATAL_FAILURE(dz::test::expectEachChangeMovesHash(arena, changes));
    // Drawing-only: the bleed's pulse.
    bleed->pulseRadius += 1;
    EXPECT_EQ(arena.hash(), before);
}

// ---------------------------------------------------------------------------
// A whole match.

TEST(StillaliveMatch, ComputerPlayersUseStillalivesAttacksAndUnit) {
    // A heart grows after a probe has reported, so asking for Cheart requires the unit's whole
    // cycle to have run in real play, not just its summon.
    const MatchOutcome out =
        dz::test::expectComputerMatchShows("stillalive", {dz::test::isA<Corgan>, dz::test::isA<Cbleed>,
                                                          dz::test::isA<CstillAlive_unit>, dz::test::isA<Cheart>});
    EXPECT_GE(out.gameSetFrame, 0);
}

} // namespace

namespace {

TEST(StillaliveDraw, EachObjectDrawsAndEndsInAlphaBlending) {
    CharacterArena arena(stillSetup());
    platform::gfx::RecordingDevice* rec = arena.recording();
    ASSERT_NE(rec, nullptr);
    auto* unit = dynamic_cast<CstillAlive_unit*>(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))[0]);
    arena.fire(0, CharacterArena::runEvent(0, 2, kRunVertical, 3, 2, 0));
    arena.fire(0, CharacterArena::cellEvent(0, 3, kRunDiagonal, 2, 1));
    arena.run(50);
    unit->found = true;
    arena.run(10);
    // The result holds the names of the exact types that drew something. A bleed therefore does
    // not count as a Cvein, and the vein entry needs a real vein from the tree grown above. The
    // heart is in the arena but draws nothing itself, hence the zero below.
    const std::set<std::string> drawn = dz::test::drawEachAlone(arena, 0);
    for (const char* name : {typeid(CstillAlive_unit).name(), typeid(Corgan).name(), typeid(Cbleed).name(),
                             typeid(Cvein).name()})
        EXPECT_EQ(drawn.count(name), 1u) << name;
    EXPECT_EQ(drawn.count(typeid(Cheart).name()), 0u);
}

} // namespace
