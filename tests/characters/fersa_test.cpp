// fersa: its kit table, the fire, the bridge, the skewer, the unit and its
// probe, in the character arena.
#include "characters/fersa.h"

#include "battle/default_attacks.h"
#include "battle/effects.h"
#include "battle/hex_cell.h"
#include "battle/object_list.h"
#include "tests/support/character_arena.h"
#include "tests/support/character_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Turns a list of objects into one string of labels, such as "Cshot Cshot", which the tests
// compare with the expected text. The label need not be the C++ type name: CfersaSearcher is
// listed as "CrectSearcher". Cshot and CdogCurse have no entry here, so the shared helper has to
// name them.
std::string kindsOf(const std::vector<Clives*>& objs) {
    static const std::vector<dz::test::NamedKind> kinds = {
        {"CgrudgeMother", dz::test::isA<CgrudgeMother>},
        {"CgrudgeFire", dz::test::isA<CgrudgeFire>},
        {"Cbridge", dz::test::isA<Cbridge>},
        {"Cskewer", dz::test::isA<Cskewer>},
        {"CrectSearcher", dz::test::isA<CfersaSearcher>},
        {"Cfersa_unit", dz::test::isA<Cfersa_unit>},
    };
    return dz::test::kindsOf(objs, kinds);
}

ArenaSetup fersaArena(uint32_t seed = 1) { return dz::test::bothSides("fersa", seed); }

// ---------------------------------------------------------------------------
// The handler table and the figures of what each column makes.

struct FigureCase {
    // One row sends one event to the kit. An empty `made` means that the event must produce no
    // object. A -1 is no wildcard: if that kind is made after all, its figure is compared with -1
    // and the row fails.
    const char* name;
    int value;
    int direction;
    bool summary;
    int chain;
    const char* made;
    // Per kind: the bridge's hp, the mother's total, the skewer's power and
    // frames, the unit's hp; -1 where not made.
    int bridgeHp, motherTotal, skewerPower, skewerFrames, unitHp;
};

void PrintTo(const FigureCase& c, std::ostream* os) { *os << c.name; }

class FersaTable : public ::testing::TestWithParam<FigureCase> {};

TEST_P(FersaTable, ColumnMakesItsObjects) {
    const FigureCase& c = GetParam();
    CharacterArena arena(fersaArena());
    // Summaries: a run of three plain cells (strength 3); cells: strength 1.
    const CattackEvent e = dz::test::tableEvent(0, c.value, c.direction, c.summary, c.chain);
    // The event is handled at once and the new objects are returned before any step has run. The
    // figures below are therefore starting values: a mother still has its whole total and an alpha
    // of 0.
    const auto made = arena.fire(0, e);
    EXPECT_EQ(kindsOf(made), c.made);
    for (Clives* o : made) {
        if (auto* b = dynamic_cast<Cbridge*>(o)) {
            EXPECT_EQ(b->hp, c.bridgeHp);
            EXPECT_FLOAT_EQ(b->x, 96);
            EXPECT_FLOAT_EQ(b->y, 832); // beyond the own edge
            // Rows are 32 apart, with player 0's row 0 at y 752, so row 3 is 656. The bridge
            // starts at 832, which is 64 past the 768 edge, and has to travel 176 up to it.
            EXPECT_FLOAT_EQ(b->targetY, 752 - 32 * 3); // empty map: row 3
            EXPECT_FLOAT_EQ(b->halfWidth, 96);
            EXPECT_FLOAT_EQ(b->halfHeight, 16);
            EXPECT_FLOAT_EQ(b->mass, -2);
            EXPECT_TRUE(b->hasTag("drone") && b->hasTag("hexdrone"));
        } else if (auto* m = dynamic_cast<CgrudgeMother*>(o)) {
            EXPECT_EQ(m->total, c.motherTotal);
            EXPECT_EQ(m->alpha, 0);
            EXPECT_EQ(m->kind, 4);
            EXPECT_TRUE(m->tags.empty());
        } else if (auto* s = dynamic_cast<Cskewer*>(o)) {
            EXPECT_EQ(s->power, c.skewerPower);
            EXPECT_EQ(s->frames, c.skewerFrames);
            EXPECT_EQ(s->direction, 1);
            EXPECT_EQ(s->kind, 4);
            EXPECT_FLOAT_EQ(s->radius, 8);
            EXPECT_EQ(s->rehitInterval, -1);
            EXPECT_FLOAT_EQ(s->x, 80);
            EXPECT_FLOAT_EQ(s->y, e.y + 32); // the run's cell nearest the own edge
        } else if (auto* u = dynamic_cast<Cfersa_unit*>(o)) {
            // A first summon leaves the unit at level 1 whatever the chain. The chain shows in its
            // hp alone: 100 at chain 1, 180 at chain 5.
            EXPECT_EQ(u->hp, c.unitHp);
            EXPECT_EQ(u->level, 1);
            EXPECT_FALSE(u->targetFound);
            EXPECT_FLOAT_EQ(u->radius, 24);
            EXPECT_TRUE(u->noPush);
        }
    }
}

// Values 1 and 2 make the same three kinds, from horizontal cells, diagonal cells and vertical
// summaries. Between the chain 1 and chain 5 rows the bridge's hp and the mother's total grow
// tenfold (18 to 180, 40 to 400), while the skewer's power grows fourfold (36 to 144). Value 7
// answers summaries of each direction, but not the vertical cell.
INSTANTIATE_TEST_SUITE_P(
    Columns, FersaTable,
    ::testing::Values(
        FigureCase{"v1_vertical_cell", 1, kRunVertical, false, 1, "", -1, -1, -1, -1, -1},
        FigureCase{"v1_horizontal_cell", 1, kRunHorizontal, false, 1, "Cbridge", 18, -1, -1, -1, -1},
        FigureCase{"v1_diagonal_cell", 1, kRunDiagonal, false, 1, "CgrudgeMother", -1, 40, -1, -1, -1},
        FigureCase{"v1_vertical_summary", 1, kRunVertical, true, 1, "Cskewer", -1, -1, 36, 15, -1},
        FigureCase{"v1_horizontal_summary", 1, kRunHorizontal, true, 1, "", -1, -1, -1, -1, -1},
        FigureCase{"v2_diagonal_summary", 2, kRunDiagonal, true, 1, "", -1, -1, -1, -1, -1},
        FigureCase{"v2_horizontal_cell_chain5", 2, kRunHorizontal, false, 5, "Cbridge", 180, -1, -1, -1, -1},
        FigureCase{"v2_diagonal_cell_chain5", 2, kRunDiagonal, false, 5, "CgrudgeMother", -1, 400, -1, -1, -1},
        FigureCase{"v2_vertical_summary_chain5", 2, kRunVertical, true, 5, "Cskewer", -1, -1, 144, 24, -1},
        FigureCase{"v7_vertical_summary", 7, kRunVertical, true, 1, "Cfersa_unit", -1, -1, -1, -1, 100},
        FigureCase{"v7_horizontal_summary", 7, kRunHorizontal, true, 1, "Cfersa_unit", -1, -1, -1, -1, 100},
        FigureCase{"v7_diagonal_summary_chain5", 7, kRunDiagonal, true, 5, "Cfersa_unit", -1, -1, -1, -1, 180},
        FigureCase{"v7_vertical_cell", 7, kRunVertical, false, 1, "", -1, -1, -1, -1, -1},
        // Kept defaults.
        FigureCase{"v3_vertical_cell", 3, kRunVertical, false, 1, "Cshot Cshot", -1, -1, -1, -1, -1},
        FigureCase{"v8_horizontal_cell", 8, kRunHorizontal, false, 1, "CdogCurse CdogCurse", -1, -1, -1, -1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The handler index fits 6 * (value - 1) + column, where columns 0 to 2 are the vertical,
// horizontal and diagonal cell and 3 to 5 the same directions as summaries. So value 7 with a
// horizontal summary is 6 * 6 + 4 = 40. Both handles start empty, which lets the first launch
// create an object instead of adding to one.
TEST(FersaKit, MadeForItsIdWithEmptyHandles) {
    auto kit = makeCharacterKit("fersa");
    auto* fk = dynamic_cast<CfersaKit*>(kit.get());
    ASSERT_NE(fk, nullptr);
    EXPECT_FALSE(fk->grudgeMother.alive());
    EXPECT_FALSE(fk->bridge.alive());
    EXPECT_EQ(kit->handlers[6 + 1], &launchCbridge);
    EXPECT_EQ(kit->handlers[2], &launchCgrudgeMother);
    EXPECT_EQ(kit->handlers[6 + 3], &launchCskewer);
    EXPECT_EQ(kit->handlers[6 * 6 + 4], &summonUnitFersa);
    EXPECT_EQ(kit->handlers[6 * 2 + 0], &CcharacterKit::fireShotColumn);
}

// ---------------------------------------------------------------------------
// The fire.

TEST(FersaFire, ThreeDiagonalCellsInOneFrameMakeOneMotherAndTwoFires) {
    CharacterArena arena(fersaArena());
    // Queued events wait for the next step, so all three are handled in the same frame. The first
    // has to store its mother in the kit's handle at once, or the second and third would each make
    // another. Their energy adds up to 3 x 40 = 120.
    for (int i = 0; i < 3; ++i) arena.queue(0, CharacterArena::cellEvent(0, 1, kRunDiagonal, i, i));
    arena.step();
    auto mothers = arena.objectsOf<CgrudgeMother>(0);
    ASSERT_EQ(mothers.size(), 1u);
    CgrudgeMother* mother = mothers[0];
    auto* kit = dynamic_cast<CfersaKit*>(&arena.kit(0));
    EXPECT_EQ(kit->grudgeMother.get(), mother);
    // 120 less its first frame's spending of 1.
    EXPECT_EQ(mother->total, 119);
    EXPECT_TRUE(arena.objectsOf<CgrudgeFire>(0).empty());
    arena.step(); // age 1: the fires
    auto fires = arena.objectsOf<CgrudgeFire>(0);
    ASSERT_EQ(fires.size(), 2u);
    // The fires stand on the centres of the outermost columns, 16 and 192 - 16 = 176. With y 384
    // and a half height of 384, each covers the full 768 of the field.
    EXPECT_FLOAT_EQ(fires[0]->x, 16);
    EXPECT_FLOAT_EQ(fires[1]->x, 176);
    for (CgrudgeFire* f : fires) {
        EXPECT_EQ(f->parent, mother);
        EXPECT_FALSE(f->parentRelative);
        EXPECT_FLOAT_EQ(f->y, 384);
        EXPECT_FLOAT_EQ(f->halfWidth, 12);
        EXPECT_FLOAT_EQ(f->halfHeight, 384);
        EXPECT_EQ(f->rehitInterval, 30);
        EXPECT_EQ(f->power, 1); // the mother's spending of this frame
        EXPECT_TRUE(f->hasTag("attack") && f->hasTag("inco_bullet"));
    }
    // The fires are made once, so more steps must not add to the two. Alpha rises by 8 a step:
    // after 1 + 1 + 5 = 7 steps it is 56.
    arena.run(5);
    EXPECT_EQ(arena.objectsOf<CgrudgeFire>(0).size(), 2u);
    EXPECT_EQ(mother->alpha, 56);
}

// Follows one fire from its start to its end. The spending of a frame is also the power of the
// fires in that frame, so the burn weakens as the total runs down.
TEST(FersaFire, BurnsWithFallingPowerAndEndsWithItsFires) {
    CharacterArena arena(fersaArena());
    // Chain 5: 400, spent 3 a frame while above 360, then 2, then 1.
    auto made = arena.fire(0, CharacterArena::cellEvent(0, 1, kRunDiagonal, 0, 0, 5));
    auto* mother = dynamic_cast<CgrudgeMother*>(made[0]);
    // The left fire spans x 4 to 28, so a drone at x 10 stands in it. Its 10000 hp outlast the
    // burn, which keeps it in place for the later hits.
    CinertDrone* drone = arena.placeDrone(1, 10, 300, 10000);
    arena.step();
    EXPECT_EQ(mother->power, 3);
    arena.step();
    // The fire of frame 2 touches the drone at once, with the mother's 3.
    EXPECT_EQ(drone->hp, 10000 - 3);
    // The first hit fell in step 2 and the rehit interval is 30, so steps 3 to 31 must do no
    // damage. By step 32 the total has passed 360 (14 steps of 3 leave 358), and the second hit
    // costs 2.
    arena.run(29);
    EXPECT_EQ(drone->hp, 10000 - 3);
    arena.step(); // 30 frames later, with the power of that frame
    EXPECT_EQ(mother->power, 2);
    EXPECT_EQ(drone->hp, 10000 - 5);
    // A live mother only grows by later energy.
    EXPECT_TRUE(arena.fire(0, CharacterArena::cellEvent(0, 2, kRunDiagonal, 1, 1)).empty());
    int frames = 0;
    // The limit of 1000 turns a fire that never ends into a failed check instead of a hang.
    while (!arena.objectsOf<CgrudgeMother>(0).empty() && frames < 1000) {
        arena.step();
        ++frames;
        if (!arena.objectsOf<CgrudgeMother>(0).empty()) {
            // Alpha is bound by the energy left as well as by 192, so the fire fades out as it
            // runs low: with a total of 10 it can be at most 80. The max keeps the bound at 0 if
            // the last spending takes the total below zero.
            EXPECT_LE(mother->alpha, std::max(8 * mother->total, 0));
            EXPECT_LE(mother->alpha, 192);
        }
    }
    EXPECT_LT(frames, 1000);
    EXPECT_TRUE(arena.objectsOf<CgrudgeFire>(0).empty());
    // The kit's handle has to go empty with the mother. If it stayed alive, the next diagonal cell
    // would feed a dead fire instead of starting one.
    EXPECT_FALSE(dynamic_cast<CfersaKit*>(&arena.kit(0))->grudgeMother.alive());
    // The next diagonal cell starts a new fire.
    EXPECT_EQ(kindsOf(arena.fire(0, CharacterArena::cellEvent(0, 1, kRunDiagonal, 1, 1))), "CgrudgeMother");
}

// ---------------------------------------------------------------------------
// The bridge.

TEST(FersaBridge, RowFollowsTheFillForBothPlayers) {
    // The expected rows fit a count of h + 1 for a column filled to h, averaged over the six
    // columns, plus 2. The two players' targets mirror each other about the field: for h = 0 they
    // are 656 and 112, which add up to 768.
    for (int h : {0, 1, 4, 8}) {
        CharacterArena arena(fersaArena());
        for (int side = 0; side < 2; ++side)
            for (int c = 0; c < 6; ++c)
                for (int r = 0; r < h; ++r) arena.setCell(side, c, r, 1 + (r + c) % 6);
        EXPECT_FLOAT_EQ(bridgeTargetY(arena.kit(0)), 752 - 32 * (h + 3)) << "h " << h;
        EXPECT_FLOAT_EQ(bridgeTargetY(arena.kit(1)), 32 * (h + 3) + 16) << "h " << h;
    }
    // A full column counts 12: five full columns and one empty give 61 / 6.
    CharacterArena arena(fersaArena());
    // The count stops at 12, so a full column does not give 13. Here 5 x 12 + 1 = 61, and 61 / 6
    // drops to 10; with the 2 added this is row 12.
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 12; ++r) arena.setCell(0, c, r, 9);
    EXPECT_FLOAT_EQ(bridgeTargetY(arena.kit(0)), 752 - 32 * 12);
}

// The target is set anew by each launch, but the bridge moves only forward. Otherwise clearing the
// own field and launching again would pull a standing bridge back.
TEST(FersaBridge, RisesToItsRowCappedAtSevenHundredTwentyNeverLowered) {
    CharacterArena arena(fersaArena());
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 2; ++r) arena.setCell(0, c, r, 1 + c % 6);
    auto* bridge = dynamic_cast<Cbridge*>(arena.fire(0, CharacterArena::cellEvent(0, 1, kRunHorizontal, 0, 5))[0]);
    ASSERT_NE(bridge, nullptr);
    const float target = 752 - 32 * 5;
    arena.step();
    // Each update covers 1/32 of the remaining way. From 832 towards 592 the first step gives (31
    // * 832 + 592) / 32 = 824.5. The steps shrink as the gap does, so the bridge nears its row
    // without landing on it exactly, hence the tolerance in later checks.
    EXPECT_FLOAT_EQ(bridge->y, (31 * 832.0f + target) / 32);
    arena.run(400);
    EXPECT_NEAR(bridge->y, target, 0.5);
    // Strengthened to the cap; a target further back leaves it where it is.
    bridge->hp = 700;
    arena.clearCells(0);
    // The live bridge takes the energy, so nothing new is made. A plain cell's 18 would stop at
    // 718; the 3.5 makes the event strong enough to meet the cap. On the cleared field the target
    // becomes 656, behind the bridge's place near 592.
    EXPECT_TRUE(arena.fire(0, CharacterArena::cellEvent(0, 1, kRunHorizontal, 0, 0, 1, 3.5f)).empty());
    EXPECT_EQ(bridge->hp, 720);
    EXPECT_FLOAT_EQ(bridge->targetY, 752 - 32 * 3);
    const float before = bridge->y;
    arena.run(50);
    EXPECT_FLOAT_EQ(bridge->y, before);
    // A new one is capped too.
    auto* big = new Cbridge(600, 5000);
    EXPECT_EQ(big->hp, 720);
    delete big;
}

// Shots from the other side must end at the bridge and pay their power into its hp: two shots of 4
// take 18 down to 10. The untouched life line shows that neither got past.
TEST(FersaBridge, StopsShotsAndDiesByDamage) {
    CharacterArena arena(fersaArena());
    auto* bridge = dynamic_cast<Cbridge*>(arena.fire(0, CharacterArena::cellEvent(0, 1, kRunHorizontal, 0, 0))[0]);
    arena.run(300); // at rest at row 3, y 656
    ASSERT_NEAR(bridge->y, 656, 0.5);
    // Player 1's strong shots fly down column 3 into it: 2 x 4.
    arena.fire(1, CharacterArena::cellEvent(1, 3, kRunVertical, 2, 0));
    arena.run(200);
    EXPECT_TRUE(arena.objectsOf<Cshot>(1).empty());
    EXPECT_EQ(bridge->hp, 18 - 8);
    EXPECT_EQ(arena.field(0).lifeLine.hp, ClifeLine::kFullLife);
    bridge->takeDamage(100);
    // Damage alone does not remove the bridge; the next step sweeps it out of the list. After that
    // the kit's handle must be empty, so that a later launch builds a new one.
    arena.step();
    EXPECT_TRUE(arena.objectsOf<Cbridge>(0).empty());
    EXPECT_FALSE(dynamic_cast<CfersaKit*>(&arena.kit(0))->bridge.alive());
}

// ---------------------------------------------------------------------------
// The skewer.

TEST(FersaSkewer, GrowsSixteenUpdatesThenStopsHurtingAndEndsAtSixty) {
    // With frames at 15 the skewer grows in the updates at ages 0 to 15, which is 16 times 32 =
    // 512. Its y moves along with the length, so y is the tip and not the starting point.
    CharacterArena arena(fersaArena());
    auto* skewer =
        dynamic_cast<Cskewer*>(arena.fire(0, CharacterArena::runEvent(0, 1, kRunVertical, 3, 2, 0))[0]);
    ASSERT_NE(skewer, nullptr);
    const float y0 = skewer->y;
    arena.run(16);
    EXPECT_EQ(skewer->length, 512);
    EXPECT_FLOAT_EQ(skewer->y, y0 - 512);
    EXPECT_TRUE(skewer->hasTag("attack"));
    arena.step();
    EXPECT_EQ(skewer->length, 512);
    // Dropping the tags is what ends the harm: the skewer stays in the list at full length but no
    // longer counts as an attack.
    EXPECT_TRUE(skewer->tags.empty());
    arena.run(42); // ages 17..58
    EXPECT_EQ(arena.objectsOf<Cskewer>(0).size(), 1u);
    arena.step(); // age 59 ... 60 finishes on the next
    arena.step();
    EXPECT_TRUE(arena.objectsOf<Cskewer>(0).empty());
}

// The two drones stand in the skewer's column, 150 apart, so the growing tip reaches them in
// different updates. A rehit interval of -1 means one hit for each object, so both lose 36 once
// although the skewer overlaps them for many frames.
TEST(FersaSkewer, HitsEachObjectOnceWhileGrowing) {
    CharacterArena arena(fersaArena());
    CinertDrone* near = arena.placeDrone(1, 80, 400);
    CinertDrone* far = arena.placeDrone(1, 80, 250);
    arena.fire(0, CharacterArena::runEvent(0, 1, kRunVertical, 3, 2, 0));
    arena.run(60);
    EXPECT_EQ(near->hp, 1000 - 36);
    EXPECT_EQ(far->hp, 1000 - 36);
}

// ---------------------------------------------------------------------------
// The unit.

TEST(FersaUnit, PeriodAndFanTables) {
    // Each period is 85% of the one before, cut to a whole number at every level: 187 * 0.85 =
    // 158.95 gives 158. Computing it in one go from 360 would give 159 there. The fan grows to 7
    // shots and shrinks again as the period gets short.
    const int periods[] = {360, 306, 260, 221, 187, 158, 134, 113, 96, 81};
    const int fans[] = {3, 5, 6, 7, 7, 7, 7, 7, 7, 6};
    for (int level = 1; level <= 10; ++level) {
        EXPECT_EQ(Cfersa_unit::periodOf(level), periods[level - 1]) << level;
        EXPECT_EQ(Cfersa_unit::fanCount(level, periods[level - 1]), fans[level - 1]) << level;
    }
    // Cutting down at every level reaches 1 at level 28, and the next cut would give 0. The period
    // is held at 1 from there on, since the unit needs a period it can divide by.
    EXPECT_EQ(Cfersa_unit::periodOf(28), 1);
    EXPECT_EQ(Cfersa_unit::periodOf(29), 1);
    EXPECT_EQ(Cfersa_unit::periodOf(1000), 1);
    EXPECT_EQ(Cfersa_unit::fanCount(21, Cfersa_unit::periodOf(21)), 1);
}

// An arena with one fresh level 1 unit of player 0. The arena owns the unit and the pointer here
// is plain, so it must not be used once the unit has been swept.
struct UnitRun {
    CharacterArena arena{fersaArena()};
    Cfersa_unit* unit = nullptr;
    UnitRun() {
        unit = dynamic_cast<Cfersa_unit*>(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))[0]);
    }
};

// A column of player `side`'s cells up to row 6 (y 208 on player 1's map,
// inside the probe's box), alternating so that it makes no run.
void stackColumn(CharacterArena& arena, int side, int column) {
    // The cells go 3, 4, 3, 4 from row 0 upwards. The probe's box spans the whole width of 192, so
    // the choice of column does not decide whether it is found.
    for (int r = 0; r <= 6; ++r) arena.setCell(side, column, r, 3 + r % 2);
}

// Steps count from the summon: the update at age A runs in step A + 1.
TEST(FersaUnit, LevelOneProbesAtOneSixtyFiveAndFansAtOneEighty) {
    UnitRun r;
    // Neither a drone nor a shot in the probe's box is a finding.
    r.arena.placeDrone(1, 20, 200);
    // The fan comes at half the period, 360 / 2 = 180, and the probe 15 updates earlier, at age
    // 165. After 165 steps the last update was that of age 164, so no probe may exist yet.
    r.arena.run(165);
    EXPECT_TRUE(r.arena.objectsOf<CfersaSearcher>(0).empty());
    r.arena.step();
    auto probes = r.arena.objectsOf<CfersaSearcher>(0);
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_FLOAT_EQ(probes[0]->y, 256);
    EXPECT_FLOAT_EQ(probes[0]->halfWidth, 96);
    EXPECT_FLOAT_EQ(probes[0]->halfHeight, 120);
    EXPECT_TRUE(probes[0]->tags.empty());
    // The probe looks for cells alone. Shots crossing its box during its life must leave
    // targetFound false, or the unit would pick the skewer over the fan.
    r.arena.fire(1, CharacterArena::cellEvent(1, 3, kRunVertical, 3, 0)); // shots through the box
    r.arena.step();
    EXPECT_EQ(r.arena.objectsOf<CfersaSearcher>(0).size(), 1u);
    r.arena.step(); // its third update ends it
    EXPECT_TRUE(r.arena.objectsOf<CfersaSearcher>(0).empty());
    EXPECT_FALSE(r.unit->targetFound);
    r.arena.run(12);
    EXPECT_TRUE(r.arena.objectsOf<Cshot>(0).empty());
    r.arena.step(); // age 180
    EXPECT_EQ(r.arena.frame(), 181);
    auto shots = r.arena.objectsOf<Cshot>(0);
    ASSERT_EQ(shots.size(), 3u);
    const float angles[] = {-45, 0, 45};
    for (int i = 0; i < 3; ++i) {
        // Angles are measured from straight ahead and turned into radians. For -45 degrees at
        // speed 4 both vx and vy are about -2.83; the minus on vy is player 0's way up the field.
        const float a = angles[i] * 0.017453292f;
        EXPECT_EQ(shots[i]->kind, 1);
        EXPECT_EQ(shots[i]->power, 3);
        EXPECT_NEAR(shots[i]->vx, 4 * std::sin(a), 1e-4);
        EXPECT_NEAR(shots[i]->vy, -4 * std::cos(a), 1e-4);
    }
    EXPECT_TRUE(r.arena.objectsOf<Cskewer>(0).empty());
}

// The probe's finding changes what comes at age 180: one skewer in place of the fan. It starts at
// y -48, beyond the other player's edge, and grows downwards, hence direction -1.
TEST(FersaUnit, AProbeThatMetACellBringsASkewerFromTheFarEdge) {
    UnitRun r;
    stackColumn(r.arena, 1, 2);
    r.arena.run(168);
    EXPECT_TRUE(r.unit->targetFound);
    r.arena.run(13);
    EXPECT_TRUE(r.arena.objectsOf<Cshot>(0).empty());
    auto skewers = r.arena.objectsOf<Cskewer>(0);
    ASSERT_EQ(skewers.size(), 1u);
    Cskewer* s = skewers[0];
    EXPECT_EQ(s->direction, -1);
    EXPECT_EQ(s->frames, 4);
    EXPECT_EQ(s->power, 12);
    // The column is picked at random, so the test checks only that x is the centre of some column:
    // 16, 48, 80 and so on.
    EXPECT_EQ((int(s->x) - 16) % 32, 0);
    EXPECT_FLOAT_EQ(s->y, -48 + 32); // grown once in its first update
    // The next probe starts clear.
    for (int row = 0; row <= 6; ++row) r.arena.setCell(1, 2, row, 0);
    // 181 + 360 = 541 steps bring the unit to age 540, its next firing. The probe of age 525 found
    // the column empty, so a fan must follow. A finding left over from the first round would bring
    // a second skewer.
    r.arena.run(360);
    EXPECT_FALSE(r.unit->targetFound);
    EXPECT_EQ(r.arena.objectsOf<Cshot>(0).size() >= 3u, true);
}

// While a unit lives, a further summon adds to it and makes no object. The period is worked out
// from the level in the unit's own update, so it can be checked only after a step.
TEST(FersaUnit, ASecondSummonLevelsUp) {
    UnitRun r;
    EXPECT_TRUE(r.arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0, 1, 3)).empty());
    EXPECT_EQ(r.arena.objectsOf<Cfersa_unit>(0).size(), 1u);
    EXPECT_GT(r.unit->level, 1);
    EXPECT_GT(r.unit->hp, 100);
    r.arena.step();
    EXPECT_EQ(r.unit->period, Cfersa_unit::periodOf(r.unit->level));
}

// High levels: no probe from 16 on (the fan follows), one shot straight
// ahead at 21 to 24, a period of 1 from 28 on, and never a crash.
TEST(FersaUnit, HighLevelsFireWithoutProbing) {
    // The probe is due at period / 2 - 15. At level 15 that is 34 / 2 - 15 = 2, but at level 16 it
    // is 28 / 2 - 15 = -1, an age that never comes. The unit then has to fire its fan without a
    // finding.
    for (int level = 16; level <= 30; ++level) {
        UnitRun r;
        r.unit->level = level;
        stackColumn(r.arena, 1, 2); // a probe would find this
        std::size_t shots = 0;
        for (int f = 0; f < 200; ++f) {
            r.arena.step();
            EXPECT_TRUE(r.arena.objectsOf<CfersaSearcher>(0).empty()) << level;
            // New shots get their first update in the step that makes them, so age 1 marks them.
            // Counting the whole list would count a shot again in each frame and miss those that
            // have left the field.
            for (Cshot* s : r.arena.objectsOf<Cshot>(0))
                if (s->age == 1) ++shots; // made this frame
        }
        EXPECT_FALSE(r.unit->targetFound);
        EXPECT_TRUE(r.arena.objectsOf<Cskewer>(0).empty());
        const int period = Cfersa_unit::periodOf(level);
        const int n = Cfersa_unit::fanCount(level, period);
        // The steps cover ages 0 to 199, with the first fan at period / 2 and one more each
        // period. At level 16 this is (199 - 14) / 28 + 1 = 7 fans; with a period of 1 it is 200.
        EXPECT_EQ(shots, std::size_t(n) * std::size_t((200 - 1 - period / 2) / period + 1)) << level;
        if (n == 1) {
            for (Cshot* s : r.arena.objectsOf<Cshot>(0)) EXPECT_FLOAT_EQ(s->vx, 0) << level;
        }
    }
}

// The probe reports to its unit through a handle, which empties when the unit is swept. A plain
// pointer would make the late touch write into freed memory.
TEST(FersaProbe, WritesNothingOnceItsUnitDied) {
    UnitRun r;
    r.arena.run(166);
    CfersaSearcher* probe = r.arena.firstOf<CfersaSearcher>(0);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->unit.get(), r.unit);
    r.unit->takeDamage(100000);
    r.arena.step(); // the unit is swept, the probe lives on
    EXPECT_TRUE(r.arena.objectsOf<Cfersa_unit>(0).empty());
    ASSERT_EQ(r.arena.firstOf<CfersaSearcher>(0), probe);
    EXPECT_FALSE(probe->unit.alive());
    stackColumn(r.arena, 1, 2);
    Chex& cell = r.arena.field(1).map.cellAt(2, 6);
    // The contact is made by hand: the probe gets the tags of a real cell and is then told of the
    // touch, so the path that would set targetFound runs with no unit behind it.
    probe->contactTags = cell.tags;
    probe->touch(&cell); // reaches nothing
    r.arena.step();      // and it still ends at its third update
    EXPECT_TRUE(r.arena.objectsOf<CfersaSearcher>(0).empty());
}

// The arena is held by pointer so that the test can choose the moment of its end, with handles
// between probe and unit, fire and mother, and kit and bridge still in use. The fire needs chain
// 5: a total of 40 would be spent long before step 167.
TEST(FersaProbe, TornDownWhileItsUnitAndFireLive) {
    auto arena = std::make_unique<CharacterArena>(fersaArena());
    arena->fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0));
    arena->fire(0, CharacterArena::cellEvent(0, 1, kRunDiagonal, 0, 0, 5));
    arena->fire(0, CharacterArena::cellEvent(0, 1, kRunHorizontal, 0, 0));
    arena->run(167);
    ASSERT_FALSE(arena->objectsOf<CfersaSearcher>(0).empty());
    ASSERT_FALSE(arena->objectsOf<CgrudgeFire>(0).empty());
    arena.reset(); // under the sanitizers: no access after free
    SUCCEED();
}

// ---------------------------------------------------------------------------
// Mirror symmetry between the players.

struct MirrorCase {
    // The frame counts reach past the event that matters in each case: the skewer's end after 61
    // steps, and the unit's firing at age 180, with or without cells for its probe to find.
    const char* name;
    int value, direction;
    bool summary;
    int frames;
    bool withCell;
};

void PrintTo(const MirrorCase& c, std::ostream* os) { *os << c.name; }

class FersaMirror : public ::testing::TestWithParam<MirrorCase> {};

// Plays the same attack for player 0 in one arena and for player 1 in another, then compares the
// objects pairwise in list order. Places mirror through 192 - x and 768 - y and speeds change
// sign, while hp and power must be equal.
TEST_P(FersaMirror, PlayerOneMirrorsPlayerZero) {
    const MirrorCase& c = GetParam();
    CharacterArena a(fersaArena()), b(fersaArena());
    const auto eventOf = [&](int side) {
        return dz::test::mirrorEvent(side, c.value, c.direction, c.summary);
    };
    a.fire(0, eventOf(0));
    b.fire(1, eventOf(1));
    if (c.withCell) {
        // The cells go to the opponent of whoever attacks, so the stack is on side 1 in the first
        // arena and on side 0 in the second.
        stackColumn(a, 1, 2);
        stackColumn(b, 0, 2);
    }
    dz::test::stepTogether(a, b, c.frames, [&](int f) {
        dz::test::expectPairedInOrder(a.objects(0), b.objects(1), f, [&](const Clives& oa, const Clives& ob) {
            // The mother has no place; the unit's skewer picks a random
            // column; fan shots start at whole units, truncated toward 0.
            // The two wall fires stand at both walls for either player.
            const bool placed = !dynamic_cast<const CgrudgeMother*>(&oa);
            const bool mirroredX = placed && !dynamic_cast<const CgrudgeFire*>(&oa) &&
                                   (!dynamic_cast<const Cskewer*>(&oa) || c.value != 7);
            if (mirroredX) {
                EXPECT_NEAR(oa.getX(false), 192 - ob.getX(false), 1.01) << typeid(oa).name() << " frame " << f;
            }
            if (placed) {
                EXPECT_NEAR(oa.getY(false), 768 - ob.getY(false), 1.01) << typeid(oa).name() << " frame " << f;
            }
            EXPECT_NEAR(oa.vx, -ob.vx, 0.001) << typeid(oa).name() << " frame " << f;
            EXPECT_NEAR(oa.vy, -ob.vy, 0.001) << typeid(oa).name() << " frame " << f;
            EXPECT_EQ(oa.hp, ob.hp);
            EXPECT_EQ(oa.power, ob.power);
        });
    });
}

INSTANTIATE_TEST_SUITE_P(Attacks, FersaMirror,
                         ::testing::Values(MirrorCase{"bridge", 1, kRunHorizontal, false, 200, false},
                                           MirrorCase{"fire", 2, kRunDiagonal, false, 80, false},
                                           MirrorCase{"skewer", 1, kRunVertical, true, 70, false},
                                           MirrorCase{"unit_fan", 7, kRunVertical, true, 260, false},
                                           MirrorCase{"unit_skewer", 7, kRunVertical, true, 200, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Determinism and drawing.

std::vector<uint64_t> battleHashes(bool draw, bool quiet = false) {
    ArenaSetup setup = fersaArena(7);
    setup.drawFrames = draw;
    CharacterArena arena(setup);
    arena.setCell(0, 2, 6, 4);
    arena.setCell(1, 3, 6, 5);
    arena.placeDrone(0, 100, 600);
    arena.placeDrone(1, 80, 150);
    if (!quiet) {
        for (int side = 0; side < 2; ++side) {
            arena.fire(side, CharacterArena::runEvent(side, 7, kRunVertical, 3, 0, 0));
            arena.fire(side, CharacterArena::runEvent(side, 1, kRunVertical, 3, 2, 0, 2));
            arena.fire(side, CharacterArena::cellEvent(side, 2, kRunHorizontal, 1, 1));
            arena.queue(side, CharacterArena::cellEvent(side, 1, kRunDiagonal, 0, 0, 3));
        }
    }
    std::vector<uint64_t> hashes;
    arena.run(400, &hashes);
    return hashes;
}

TEST(FersaRuns, SameSeedSameHashesAndDrawingChangesNothing) {
    dz::test::expectRepeatableHashes(battleHashes, 400, 10);
}

// Changes one member at a time and expects the state hash to notice. A member that play reads but
// the hash leaves out could let two runs drift apart without being detected.
TEST(FersaRuns, TheHashSeesEveryMemberPlayReads) {
    CharacterArena arena(fersaArena(7));
    arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0));
    arena.fire(0, CharacterArena::cellEvent(0, 1, kRunHorizontal, 1, 1));
    arena.fire(0, CharacterArena::cellEvent(0, 1, kRunDiagonal, 0, 0, 5));
    arena.run(160);
    // The skewer comes late because it is gone after 61 steps. Six more steps reach 166, when the
    // probe has just appeared, so all six kinds are alive together. The mother lasts that long
    // thanks to chain 5.
    arena.fire(0, CharacterArena::runEvent(0, 1, kRunVertical, 3, 2, 0));
    arena.run(6); // the probe is out
    auto* unit = arena.firstOf<Cfersa_unit>(0);
    auto* bridge = arena.firstOf<Cbridge>(0);
    auto* mother = arena.firstOf<CgrudgeMother>(0);
    auto* fire = arena.firstOf<CgrudgeFire>(0);
    auto* skewer = arena.firstOf<Cskewer>(0);
    auto* probe = arena.firstOf<CfersaSearcher>(0);
    auto* kit = dynamic_cast<CfersaKit*>(&arena.kit(0));
    ASSERT_TRUE(unit && bridge && mother && fire && skewer && probe && kit);
    // Copies of the handles are kept so that an entry can put back what it cleared: a positive d
    // empties the handle and any other d restores it. The flag and the direction undo themselves
    // when changed a second time.
    const CobjectHandle<Cfersa_unit> unitHandle = probe->unit;
    const CobjectHandle<CgrudgeMother> motherHandle = fire->mother;
    const CobjectHandle<Cbridge> bridgeHandle = kit->bridge;
    const CobjectHandle<CgrudgeMother> kitMother = kit->grudgeMother;

    const std::vector<dz::test::HashChange> changes = {
        {"unit targetFound", [&](int) { unit->targetFound = !unit->targetFound; }},
        {"unit period", [&](int d) { unit->period += d; }},
        {"bridge targetY", [&](int d) { bridge->targetY += float(d); }},
        {"mother total", [&](int d) { mother->total += d; }},
        {"mother alpha", [&](int d) { mother->alpha += d; }},
        {"fire alpha", [&](int d) { fire->alpha += d; }},
        {"fire mother", [&](int d) { d > 0 ? fire->mother.reset() : void(fire->mother = motherHandle); }},
        {"skewer length", [&](int d) { skewer->length += d; }},
        {"skewer frames", [&](int d) { skewer->frames += d; }},
        {"skewer direction", [&](int) { skewer->direction = -skewer->direction; }},
        {"probe unit", [&](int d) { d > 0 ? probe->unit.reset() : void(probe->unit = unitHandle); }},
        {"kit bridge", [&](int d) { d > 0 ? kit->bridge.reset() : void(kit->bridge = bridgeHandle); }},
        {"kit mother", [&](int d) { d > 0 ? kit->grudgeMother.reset() : void(kit->grudgeMother = kitMother); }},
    };
    dz::test::expectEachChangeMovesHash(arena, changes);
}

// ---------------------------------------------------------------------------
// A whole match: runs cleared by the computer players reach fersa's kit.

TEST(FersaMatch, ComputerPlayersUseFersasAttacksAndUnit) {
    // The mother is not in the list, but her fires are made by her alone, so seeing one shows that
    // she was launched too.
    dz::test::expectComputerMatchShows("fersa",
                                       {dz::test::isA<Cbridge>, dz::test::isA<CgrudgeFire>, dz::test::isA<Cskewer>,
                                        dz::test::isA<Cfersa_unit>, dz::test::isA<CfersaSearcher>});
}

} // namespace
