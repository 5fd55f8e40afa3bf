// kZeridi: its kit table, wall columns, skewers, pod and cutters, and its
// unit, in the character arena.
#include "characters/kzeridi.h"

#include "battle/default_attacks.h"
#include "battle/effects.h"
#include "battle/hex_cell.h"
#include "battle/object_list.h"
#include "platform/gfx_recording.h"
#include "tests/support/character_arena.h"
#include "tests/support/character_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Joins the class names of the made objects into one string for comparing. The list holds just
// kZeridi's own four classes, yet rows of the table expect "Cshot Cshot" and "CdogCurse
// CdogCurse", so names for the common attacks come from the shared helper.
std::string kindsOf(const std::vector<Clives*>& objs) {
    static const std::vector<dz::test::NamedKind> kinds = {
        {"CVskewer", dz::test::isA<CVskewer>},
        {"CvectorCutter", dz::test::isA<CvectorCutter>},
        {"CvectorPod", dz::test::isA<CvectorPod>},
        {"Cvector_unit", dz::test::isA<Cvector_unit>},
    };
    return dz::test::kindsOf(objs, kinds);
}

// Both sides play kZeridi. Two arenas built with the same seed start alike, which the mirror and
// hash tests rest on; the hash tests pass 7 in place of the default 1.
ArenaSetup kzeridiArena(uint32_t seed = 1) { return dz::test::bothSides("kZeridi", seed); }

// ---------------------------------------------------------------------------
// The handler table at strength 3.

struct TableCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the suite and hold
    // just letters, digits and underscores.
    const char* name;
    // Value, direction and summary together pick the column of the table. Value 4 on a diagonal,
    // for example, gives a skewer for a cell event but no object for the summary.
    int value, direction;
    bool summary;
    int chain;
    // An empty string means that no object is made, which is not the same as no effect: a
    // horizontal cell of value 4 changes the field's cells instead.
    const char* made;
    // The unit rows use hp as well: 150 for the vertical summary at chain 1 and 270 for the
    // diagonal one at chain 5.
    int power, hp, frames, spin; // of the skewer or pod; -1 where not made
};

// Googletest finds this overload by argument-dependent lookup and prints the case's name when a
// test fails. Without it the struct would be shown as raw bytes.
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class KZeridiTable : public ::testing::TestWithParam<TableCase> {};

// Fires one event for player 0 in a fresh arena, compares the names of what came out, then checks
// the starting members of each object by its type. No frame is stepped in between, so these are
// the values set at creation, before an update can change them.
TEST_P(KZeridiTable, ColumnMakesItsObjects) {
    const TableCase& c = GetParam();
    CharacterArena arena(kzeridiArena());
    // cellEvent takes column, row, chain and strength in that order after the direction, so this
    // is cell (2, 1) with the case's chain at strength 3.
    const CattackEvent e = c.summary ? CharacterArena::runEvent(0, c.value, c.direction, 3, 1, 1, c.chain)
                                     : CharacterArena::cellEvent(0, c.value, c.direction, 2, 1, c.chain, 3);
    const auto made = arena.fire(0, e);
    EXPECT_EQ(kindsOf(made), c.made);
    // An object that is neither skewer, pod nor unit falls through all three casts, so the shots
    // and curses of the last two rows are checked by name alone.
    for (Clives* o : made) {
        if (auto* s = dynamic_cast<CVskewer*>(o)) {
            EXPECT_EQ(s->power, c.power);
            EXPECT_EQ(s->frames, c.frames);
            // Player 0's skewer has direction 1, which means growth toward lower y, as the growth
            // test below shows.
            EXPECT_EQ(s->direction, 1);
            EXPECT_EQ(s->length, 0);
            EXPECT_EQ(s->kind, 4);
            EXPECT_FLOAT_EQ(s->radius, 8);
            EXPECT_EQ(s->rehitInterval, -1);
            EXPECT_FLOAT_EQ(s->x, float(e.x));
            EXPECT_FLOAT_EQ(s->y, float(e.y));
        } else if (auto* p = dynamic_cast<CvectorPod*>(o)) {
            EXPECT_EQ(p->hp, c.hp);
            EXPECT_EQ(p->spinRate, c.spin);
            EXPECT_EQ(p->phase, 0);
            // The spin rate also sets the pod's speed and push: at rate 2 it starts with velocity
            // (-2, -2) and pushes with 2 x 2 = 4. Changing the rate therefore changes its path and
            // its push along with the time between volleys.
            EXPECT_FLOAT_EQ(p->vx, -float(c.spin));
            EXPECT_FLOAT_EQ(p->vy, -float(c.spin));
            EXPECT_FLOAT_EQ(p->radius, 32);
            EXPECT_FLOAT_EQ(p->mass, -1);
            EXPECT_EQ(p->pushMode, 1);
            EXPECT_FLOAT_EQ(p->pushStrength, 2.0f * float(c.spin));
            EXPECT_EQ(p->power, 1);
            EXPECT_EQ(p->rehitInterval, 20);
            EXPECT_TRUE(p->hasTag("drone") && p->hasTag("attack") && p->hasTag("wash_pod"));
        } else if (auto* u = dynamic_cast<Cvector_unit*>(o)) {
            EXPECT_EQ(u->hp, c.hp);
            EXPECT_EQ(u->power, 4);
            EXPECT_FLOAT_EQ(u->mass, 12);
            EXPECT_EQ(u->rehitInterval, 20);
            EXPECT_TRUE(u->hasTag("drone") && u->hasTag("attack"));
        }
    }
}

// Going from chain 1 to chain 5 raises the skewer's power fourfold, from 36 to 144, and its frames
// from 12 to 21, while the pod's hp grows tenfold, from 18 to 180, and its spin stays at 2. The -1
// entries are never compared, because no object that would read them is made in those rows.
INSTANTIATE_TEST_SUITE_P(
    Columns, KZeridiTable,
    ::testing::Values(
        TableCase{"v4_vertical_cell", 4, kRunVertical, false, 1, "", -1, -1, -1, -1},
        TableCase{"v4_horizontal_cell", 4, kRunHorizontal, false, 1, "", -1, -1, -1, -1}, // walls, no object
        TableCase{"v4_diagonal_cell", 4, kRunDiagonal, false, 1, "CVskewer", 36, -1, 12, -1},
        TableCase{"v4_diagonal_cell_chain5", 4, kRunDiagonal, false, 5, "CVskewer", 144, -1, 21, -1},
        TableCase{"v4_vertical_summary", 4, kRunVertical, true, 1, "CvectorPod", -1, 18, -1, 2},
        TableCase{"v4_vertical_summary_chain5", 4, kRunVertical, true, 5, "CvectorPod", -1, 180, -1, 2},
        TableCase{"v4_horizontal_summary", 4, kRunHorizontal, true, 1, "", -1, -1, -1, -1},
        TableCase{"v4_diagonal_summary", 4, kRunDiagonal, true, 1, "", -1, -1, -1, -1},
        TableCase{"v7_vertical_summary", 7, kRunVertical, true, 1, "Cvector_unit", -1, 150, -1, -1},
        TableCase{"v7_diagonal_summary", 7, kRunDiagonal, true, 5, "Cvector_unit", -1, 270, -1, -1},
        TableCase{"v2_vertical_cell", 2, kRunVertical, false, 1, "Cshot Cshot", -1, -1, -1, -1},
        TableCase{"v8_horizontal_cell", 8, kRunHorizontal, false, 1, "CdogCurse CdogCurse", -1, -1, -1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Wall columns.

struct WallCase {
    const char* name;
    // Must be as long as shields, since the test walks both with one index. An empty pair leaves
    // the whole column bare.
    std::vector<int> values;  // column 2 from row 0 up
    std::vector<int> shields; // the same rows' shields
    int chain;
    float strength;
    // These two must also match each other in length, but may run past the starting column. A
    // closing 0 checks that building stopped there: {1, 9, 0} says that nothing was put on row 2.
    std::vector<int> wantValues, wantShields; // rows 0 .. size - 1 after
};

void PrintTo(const WallCase& c, std::ostream* os) { *os << c.name; }

class KZeridiWalls : public ::testing::TestWithParam<WallCase> {};

// Fills column 2 from the case, fires the horizontal cell attack of value 4 at its row 0 and
// compares the column afterwards. It runs for both sides with the same expected rows, because each
// field numbers its own rows.
TEST_P(KZeridiWalls, BuildTheColumn) {
    const WallCase& c = GetParam();
    for (int side = 0; side < 2; ++side) {
        CharacterArena arena(kzeridiArena());
        for (std::size_t r = 0; r < c.values.size(); ++r)
            arena.setCell(side, 2, int(r), c.values[r], c.shields[r]);
        // The attack is aimed at row 0 in each case, but which rows it changes depends on what the
        // column already holds.
        arena.fire(side, CharacterArena::cellEvent(side, 4, kRunHorizontal, 2, 0, c.chain, c.strength));
        for (std::size_t r = 0; r < c.wantValues.size(); ++r) {
            const Chex& cell = arena.field(side).map.cellAt(2, int(r));
            EXPECT_EQ(cell.value, c.wantValues[r]) << "side " << side << " row " << r;
            EXPECT_EQ(cell.shield, c.wantShields[r]) << "side " << side << " row " << r;
            // A 9 beyond the starting rows can only have been built by the attack, so it must look
            // like a new wall. Walls that setCell put there are left out, since the attack just
            // adds shield to them.
            if (cell.value == 9 && std::size_t(r) >= c.values.size()) {
                EXPECT_EQ(cell.hp, 6);
                EXPECT_FALSE(cell.marked);
                EXPECT_TRUE(cell.collidable);
            }
        }
        // Other columns untouched.
        EXPECT_EQ(arena.field(side).map.cellAt(3, 0).value, 0);
    }
}

// A wall holds at most 144 shield and a coloured cell 72. Topping up gives 50 + 36 = 86; splitting
// gives 130 + 36 = 166, which is 144 in the old wall and 22 in a new one. In row_zero_then_walls
// the three rows end with 72 + 144 + 144 = 360 of the 432 and row 3 stays empty. In
// stops_at_row_eleven rows 10 and 11 take 288 and the rest goes nowhere.
INSTANTIATE_TEST_SUITE_P(
    Cases, KZeridiWalls,
    ::testing::Values(
        // A plain cell at chain 1: 36.
        WallCase{"tops_up_the_top_wall", {1, 9}, {0, 50}, 1, 1, {1, 9, 0}, {0, 86, 0}},
        WallCase{"new_wall_above_a_coloured_cell", {1, 2}, {0, 0}, 1, 1, {1, 2, 9, 0}, {0, 0, 36, 0}},
        WallCase{"splits_over_a_nearly_full_wall", {1, 9}, {0, 130}, 1, 1, {1, 9, 9, 0}, {0, 144, 22, 0}},
        // Rows 1 to 11 empty: row 0 takes the shield, whatever it holds.
        WallCase{"row_zero_coloured_takes_it", {3}, {0}, 1, 1, {3, 0}, {36, 0}},
        WallCase{"row_zero_empty_becomes_a_wall", {}, {}, 1, 1, {9, 0}, {36, 0}},
        // Chain 5, strength 3: 72 + 360 = 432: three full walls.
        WallCase{"one_more_row_per_144", {1, 2}, {0, 0}, 5, 3, {1, 2, 9, 9, 9, 0}, {0, 0, 144, 144, 144, 0}},
        // Row 0 takes what a coloured cell can hold (72); the rest builds up.
        WallCase{"row_zero_then_walls", {1}, {0}, 5, 3, {1, 9, 9, 0}, {72, 144, 144, 0}},
        // Never past row 11.
        WallCase{"stops_at_row_eleven",
                 {1, 2, 1, 2, 1, 2, 1, 2, 1, 2},
                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                 5,
                 3,
                 {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 9, 9},
                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 144, 144}},
        WallCase{"full_column_does_nothing",
                 {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2},
                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                 1,
                 1,
                 {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2},
                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Skewer, pod and cutters.

TEST(KZeridiSkewer, GrowsWhileItHurtsThenFades) {
    // Follows one skewer through its whole life of 61 updates: 13 that grow it, one that takes its
    // tags, 46 in which it only lingers, and the last that removes it.
    CharacterArena arena(kzeridiArena());
    auto* skewer = dynamic_cast<CVskewer*>(arena.fire(0, CharacterArena::cellEvent(0, 4, kRunDiagonal, 2, 0))[0]);
    ASSERT_NE(skewer, nullptr);
    EXPECT_EQ(skewer->frames, 12);
    const float y0 = skewer->y;
    // The updates at ages 0 to 12 all grow it, so frames = 12 gives 13 steps of 32 units, not 12.
    // The length gains 416 while y falls by the same amount.
    arena.run(13);
    EXPECT_EQ(skewer->length, 13 * 32);
    EXPECT_FLOAT_EQ(skewer->y, y0 - 13 * 32);
    EXPECT_TRUE(skewer->hasTag("attack"));
    arena.step();
    // The update at age 13 clears the tags, "attack" among them, so from here on the skewer is
    // still in the list but no longer counts as an attack.
    EXPECT_TRUE(skewer->tags.empty());
    arena.run(46); // ages 14..59
    EXPECT_EQ(arena.objectsOf<CVskewer>(0).size(), 1u);
    arena.step(); // its update at age 60 ends it
    EXPECT_TRUE(arena.objectsOf<CVskewer>(0).empty());
}

TEST(KZeridiPod, FirstVolleyEightyThreeUpdatesAfterItsCreation) {
    CharacterArena arena(kzeridiArena());
    auto* pod = dynamic_cast<CvectorPod*>(arena.fire(0, CharacterArena::runEvent(0, 4, kRunVertical, 3, 2, 0))[0]);
    ASSERT_EQ(pod->spinRate, 2);
    // The phase gains the spin rate of 2 with each update and stands at 164 after 82. A volley
    // leaves when the phase's remainder by 165 drops: 164 % 165 = 164, then 166 % 165 = 1.
    arena.run(82);
    EXPECT_TRUE(arena.objectsOf<CvectorCutter>(0).empty());
    arena.step(); // phase 166
    EXPECT_EQ(pod->phase, 166);
    auto cutters = arena.objectsOf<CvectorCutter>(0);
    ASSERT_EQ(cutters.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // The first cutter leaves at the phase itself taken as degrees, and the others follow a
        // quarter turn apart: 166, 256, 346 and 436, which is 76. The factor turns degrees into
        // radians. The order in the list must match, because the cutters are compared by index.
        const float a = float(166 + 90 * i) * 0.017453292f;
        CvectorCutter* c = cutters[std::size_t(i)];
        EXPECT_NEAR(c->vx, 3 * std::cos(a), 1e-4);
        EXPECT_NEAR(c->vy, 3 * std::sin(a), 1e-4);
        EXPECT_EQ(c->power, 4);
        EXPECT_EQ(c->bouncesLeft, 2);
        EXPECT_EQ(c->kind, 0);
    }
    // The next volley when the phase passes 330.
    arena.run(81);
    // Some cutters of the first volley may have met their second bounce by now, so the number left
    // is not fixed. It is read just before the volley and the test looks for four more.
    EXPECT_EQ(arena.objectsOf<CvectorCutter>(0).size() <= 4u, true);
    const std::size_t before = arena.objectsOf<CvectorCutter>(0).size();
    arena.step();
    EXPECT_EQ(pod->phase, 330); // 328 % 165 > 330 % 165
    EXPECT_EQ(arena.objectsOf<CvectorCutter>(0).size(), before + 4);
}

TEST(KZeridiPod, BouncesInsideTheArena) {
    CharacterArena arena(kzeridiArena());
    auto* pod = dynamic_cast<CvectorPod*>(arena.fire(0, CharacterArena::runEvent(0, 4, kRunVertical, 3, 2, 0))[0]);
    // The list is asked before the pod is read, because its pointer is no longer valid once the
    // pod has ended.
    for (int f = 0; f < 600 && !arena.objectsOf<CvectorPod>(0).empty(); ++f) {
        arena.step();
        if (arena.objectsOf<CvectorPod>(0).empty()) break;
        // The pod's radius of 32 keeps its centre within 32 to 160 across the width of 192 and 32
        // to 736 along the height of 768. It moves 2 units a frame on each axis and may overshoot
        // by one such step before it turns, hence the slack of 2.5.
        EXPECT_GE(pod->x, 32 - 2.5f);
        EXPECT_LE(pod->x, 160 + 2.5f);
        EXPECT_GE(pod->y, 32 - 2.5f);
        EXPECT_LE(pod->y, 736 + 2.5f);
    }
}

TEST(KZeridiCutter, EndsAtItsSecondBounce) {
    CharacterArena arena(kzeridiArena());
    // spawnObject works through the global current list and side, so both are set by hand and the
    // list is put back afterwards. The side is a sign and not an index: 1 goes with player 0's
    // list.
    CobjectList* saved = g_currentObjectList;
    g_currentObjectList = &arena.objects(0);
    g_currentSide = 1;
    auto* cutter = spawnObject(new CvectorCutter);
    g_currentObjectList = saved;
    cutter->x = 20;
    cutter->y = 600;
    cutter->vx = -4;
    cutter->vy = 0;
    arena.run(3); // 20, 16, 12, then 8: not yet below the radius
    EXPECT_EQ(cutter->bouncesLeft, 2);
    arena.step(); // at 8: no; moves to 4
    arena.step(); // at 4: the first bounce
    EXPECT_EQ(cutter->bouncesLeft, 1);
    EXPECT_FLOAT_EQ(cutter->vx, 4);
    // Counted after the first bounce, so that the one extra bubble expected below belongs to the
    // cutter's end alone.
    const std::size_t bubbles = arena.effectsOf<Cbubble>().size();
    // At 4 units a frame the way across the arena's 192 units takes at most 48 frames, so 60 are
    // enough to reach the far wall.
    for (int f = 0; f < 60 && !arena.objectsOf<CvectorCutter>(0).empty(); ++f) arena.step();
    EXPECT_TRUE(arena.objectsOf<CvectorCutter>(0).empty());
    EXPECT_EQ(arena.effectsOf<Cbubble>().size(), bubbles + 1);
}

// ---------------------------------------------------------------------------
// The unit.

TEST(KZeridiUnit, GrowsByLevelCreepsForwardAndHurtsEveryTwentyFrames) {
    // The level is written straight into the new unit, before its first update, so the growth runs
    // toward that level's size from the start.
    for (int level : {1, 4}) {
        CharacterArena arena(kzeridiArena());
        auto* unit =
            dynamic_cast<Cvector_unit*>(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))[0]);
        unit->level = level;
        arena.run(150);
        EXPECT_FLOAT_EQ(unit->radius, level == 1 ? 40 : 80) << level;
        // A third of the radius as a whole number: 40 / 3 gives 13 and 80 / 3 gives 26.
        EXPECT_EQ(int(unit->radius) / 3, level == 1 ? 13 : 26);
        EXPECT_TRUE(unit->collidable);
        EXPECT_LT(unit->vy, 0); // toward player 1's edge
        EXPECT_LT(unit->y, 320);
    }
    CharacterArena arena(kzeridiArena());
    auto* unit = dynamic_cast<Cvector_unit*>(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))[0]);
    arena.run(500);
    // Drag leaves 0.95 of the speed each frame, as the edge test below shows. At 0.19 that costs
    // about 0.0095 a frame, which the forward push just makes good.
    EXPECT_NEAR(unit->vy, -0.19f, 0.01f); // settles near 0.2 units a frame
    // The drone has 1000 hp so that it outlasts the test. Sixty frames at one hit per 20 make
    // three hits of power 4, which is 12.
    CinertDrone* drone = arena.placeDrone(1, unit->x, unit->y, 1000);
    arena.run(60);
    EXPECT_EQ(1000 - drone->hp, 4 * 3); // at most every 20 frames
}

TEST(KZeridiUnit, StopsPushingAtTheOpponentsEdge) {
    CharacterArena arena(kzeridiArena());
    auto* unit = dynamic_cast<Cvector_unit*>(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))[0]);
    // Put past the edge at y = 0 by hand instead of waiting for the slow creep. With no push left
    // only the drag acts, so -0.1 becomes -0.095; a push would make it more negative.
    unit->y = -1;
    unit->vy = -0.1f;
    arena.step();
    EXPECT_FLOAT_EQ(unit->vy, -0.1f * 0.95f);
}

// ---------------------------------------------------------------------------
// Mirror symmetry (the pod's volley angles are the same for both players).

struct MirrorCase {
    const char* name;
    int value, direction;
    bool summary;
    int frames;
};

void PrintTo(const MirrorCase& c, std::ostream* os) { *os << c.name; }

class KZeridiMirror : public ::testing::TestWithParam<MirrorCase> {};

// Plays the same attack for player 0 in one arena and for player 1 in another, and compares the
// two lists object by object in each frame. A half turn of the arena must carry one onto the
// other: x becomes 192 - x, y becomes 768 - y and both velocities change sign, while hp and radius
// stay equal.
TEST_P(KZeridiMirror, PlayerOneMirrorsPlayerZero) {
    const MirrorCase& c = GetParam();
    CharacterArena a(kzeridiArena()), b(kzeridiArena());
    const auto eventOf = [&](int side) {
        return dz::test::mirrorEvent(side, c.value, c.direction, c.summary);
    };
    a.fire(0, eventOf(0));
    b.fire(1, eventOf(1));
    dz::test::stepTogether(a, b, c.frames, [&](int f) {
        dz::test::expectPairedInOrder(a.objects(0), b.objects(1), f, [&](const Clives& oa, const Clives& ob) {
            EXPECT_NEAR(oa.getX(false), 192 - ob.getX(false), 0.01) << typeid(oa).name() << " frame " << f;
            EXPECT_NEAR(oa.getY(false), 768 - ob.getY(false), 0.01) << typeid(oa).name() << " frame " << f;
            EXPECT_NEAR(oa.vx, -ob.vx, 0.001) << typeid(oa).name() << " frame " << f;
            EXPECT_NEAR(oa.vy, -ob.vy, 0.001) << typeid(oa).name() << " frame " << f;
            EXPECT_EQ(oa.hp, ob.hp);
            EXPECT_FLOAT_EQ(oa.radius, ob.radius);
        });
    });
}

// The skewer's 62 frames cover its whole life. The pod stops at 82, one update short of its first
// volley, because the cutters would not mirror.
INSTANTIATE_TEST_SUITE_P(Attacks, KZeridiMirror,
                         ::testing::Values(MirrorCase{"skewer", 4, kRunDiagonal, false, 62},
                                           MirrorCase{"pod_until_its_volley", 4, kRunVertical, true, 82},
                                           MirrorCase{"unit", 7, kRunVertical, true, 400}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KZeridiMirror, PodVolleyAnglesAreTheSameForBothPlayers) {
    CharacterArena a(kzeridiArena()), b(kzeridiArena());
    a.fire(0, CharacterArena::runEvent(0, 4, kRunVertical, 3, 1, 1));
    b.fire(1, CharacterArena::runEvent(1, 4, kRunVertical, 3, 1, 1));
    // After 83 updates both pods have just fired. The velocities must be equal here, not negated
    // as in the mirror test.
    a.run(83);
    b.run(83);
    auto ca = a.objectsOf<CvectorCutter>(0), cb = b.objectsOf<CvectorCutter>(1);
    ASSERT_EQ(ca.size(), 4u);
    ASSERT_EQ(cb.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(ca[i]->vx, cb[i]->vx);
        EXPECT_FLOAT_EQ(ca[i]->vy, cb[i]->vy);
    }
}

// ---------------------------------------------------------------------------
// Determinism and drawing.

std::vector<uint64_t> battleHashes(bool draw, bool quiet = false) {
    // Runs a fixed battle and returns the hashes it gathers. With quiet set, the same cells and
    // drones are there but no attack is made.
    ArenaSetup setup = kzeridiArena(7);
    setup.drawFrames = draw;
    CharacterArena arena(setup);
    for (int side = 0; side < 2; ++side)
        for (int r = 0; r < 3; ++r) arena.setCell(side, 2, r, 3 + r % 2);
    arena.placeDrone(0, 100, 600);
    arena.placeDrone(1, 80, 150);
    if (!quiet) {
        for (int side = 0; side < 2; ++side) {
            arena.fire(side, CharacterArena::runEvent(side, 7, kRunVertical, 3, 0, 0));
            arena.fire(side, CharacterArena::runEvent(side, 4, kRunVertical, 3, 2, 0, 2));
            arena.fire(side, CharacterArena::cellEvent(side, 4, kRunDiagonal, 1, 1));
            arena.queue(side, CharacterArena::cellEvent(side, 4, kRunHorizontal, 2, 0));
        }
    }
    std::vector<uint64_t> hashes;
    arena.run(400, &hashes);
    return hashes;
}

TEST(KZeridiRuns, SameSeedSameHashesAndDrawingChangesNothing) {
    // The 400 repeats the frame count that battleHashes runs; change the two together.
    dz::test::expectRepeatableHashes(battleHashes, 400, 10);
}

TEST(KZeridiRuns, TheHashSeesEveryMemberPlayReads) {
    CharacterArena arena(kzeridiArena(7));
    arena.fire(0, CharacterArena::runEvent(0, 4, kRunVertical, 3, 2, 0));
    // The first volley comes at update 83, so after 84 there are cutters to find. The skewer is
    // fired only then, so that all three kinds are alive at once.
    arena.run(84);
    arena.fire(0, CharacterArena::cellEvent(0, 4, kRunDiagonal, 1, 1));
    arena.step();
    auto* pod = arena.firstOf<CvectorPod>(0);
    auto* cutter = arena.firstOf<CvectorCutter>(0);
    auto* skewer = arena.firstOf<CVskewer>(0);
    ASSERT_TRUE(pod && cutter && skewer);
    // Each entry changes one member by d, so that a call with the opposite d takes the change
    // back. The skewer's direction ignores d, since flipping its sign twice restores it.
    const std::vector<dz::test::HashChange> changes = {
        {"pod phase", [&](int d) { pod->phase += d; }},
        {"pod spinRate", [&](int d) { pod->spinRate += d; }},
        {"cutter bouncesLeft", [&](int d) { cutter->bouncesLeft += d; }},
        {"skewer length", [&](int d) { skewer->length += d; }},
        {"skewer frames", [&](int d) { skewer->frames += d; }},
        {"skewer direction", [&](int) { skewer->direction = -skewer->direction; }},
    };
    dz::test::expectEachChangeMovesHash(arena, changes);
}

TEST(KZeridiDraw, UnitFigureHasFiveGenerationsAndArrowheads) {
    CharacterArena arena(kzeridiArena());
    auto* unit = dynamic_cast<Cvector_unit*>(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))[0]);
    arena.run(50);
    platform::gfx::RecordingDevice* rec = arena.recording();
    ASSERT_NE(rec, nullptr);
    // Drops whatever was recorded during the 50 frames, so that draws[0] is the unit's figure.
    rec->forget();
    unit->draw();
    // Per branch: 1 + 2 + 4 + 8 + 16 sticks and 32 barbs; six branches; all
    // in the figure's one untextured draw, then the label. Each stick is the
    // fan of its middle and seven rim points, as six triangles in fan order:
    // a stick two units thick.
    ASSERT_FALSE(rec->draws.empty());
    const auto& figure = rec->draws[0];
    EXPECT_EQ(figure.type, platform::gfx::Primitive::TriangleList);
    EXPECT_EQ(figure.texture, platform::gfx::kNoTexture);
    // Each branch has 31 sticks and 32 barbs, two for each of its 16 last sticks. Six branches
    // make 378 pieces, and at six triangles each that is 6804 vertices.
    const size_t sticks = 6 * (31 + 32);
    ASSERT_EQ(figure.vertices.size(), sticks * 6 * 3);
    for (size_t k = 0; k < sticks; ++k) {
        // A piece takes 18 vertices, three per triangle: the middle, one rim point and the next.
        // So the second corner of a triangle equals the third corner of the one before.
        const auto* v = &figure.vertices[k * 18];
        for (int t = 0; t < 6; ++t) {
            EXPECT_EQ(v[3 * t].x, v[0].x);
            EXPECT_EQ(v[3 * t].y, v[0].y);
            if (t > 0) {
                EXPECT_EQ(v[3 * t + 1].x, v[3 * t - 1].x); // each triangle goes on from the last
            }
        }
        EXPECT_EQ(v[17].x, v[1].x); // the rim closes where it began
        EXPECT_EQ(v[17].y, v[1].y);
        // v[1] is the first rim point and v[5] the third; they lie on opposite sides of the stick,
        // so their distance is its thickness.
        EXPECT_NEAR(std::hypot(v[1].x - v[3 * 1 + 2].x, v[1].y - v[3 * 1 + 2].y), 2.0, 1e-3); // A + 90 to A - 90
    }
    // Proves that the whole figure went into the first draw: nothing after it may be a triangle
    // list again.
    for (size_t i = 1; i < rec->draws.size(); ++i) EXPECT_NE(rec->draws[i].type, figure.type) << i;
}

// ---------------------------------------------------------------------------
// A whole match.

TEST(KZeridiMatch, ComputerPlayersUseKZeridisAttacksAndUnit) {
    // Expects to see each of kZeridi's four own classes during a match between computer players.
    dz::test::expectComputerMatchShows("kZeridi", {dz::test::isA<CVskewer>, dz::test::isA<CvectorPod>,
                                                   dz::test::isA<CvectorCutter>, dz::test::isA<Cvector_unit>});
}

} // namespace
