// stigma: its kit table, attack objects, unit and probe, in the character
// arena.
#include "characters/stigma.h"

#include "battle/default_attacks.h"
#include "battle/effects.h"
#include "battle/object_list.h"
#include "media/draw_context.h"
#include "platform/gfx_recording.h"
#include "tests/support/character_arena.h"
#include "tests/support/character_checks.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using platform::gfx::BlendFactor;

// The class names of objects, in order ("-" for anything not of stigma or
// the default kit).
std::string kindsOf(const std::vector<Clives*>& objs) {
    // Only stigma's own classes are listed here. The default kit's names, such as the Cshot
    // expected by the table cases below, have to come from the shared helper that this list is
    // passed to.
    static const std::vector<dz::test::NamedKind> kinds = {
        {"Czan", dz::test::isA<Czan>},
        {"CbokkenShield", dz::test::isA<CbokkenShield>},
        {"CbokkenMatter", dz::test::isA<CbokkenMatter>},
        {"Cbzan", dz::test::isA<Cbzan>},
        {"Cstigma_unit", dz::test::isA<Cstigma_unit>},
    };
    return dz::test::kindsOf(objs, kinds);
}

// ---------------------------------------------------------------------------
// The handler table: what each column of each value makes.

using TableCase = dz::test::KindTableCase;

class StigmaTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(StigmaTable, ColumnMakesItsObjects) {
    const TableCase& c = GetParam();
    CharacterArena arena;
    // The event is player 0's. The summary flag tells the event of a whole run from that of a
    // single cell, so each value has two sets of three directions to check.
    const CattackEvent e = dz::test::tableEvent(0, c.value, c.direction, c.summary);
    EXPECT_EQ(kindsOf(arena.fire(0, e)), c.made);
}

// The expected string depends on order. "Cbzan CbokkenMatter" means that the hit box comes first
// and the body that carries it second, and later tests rely on this when they take made[1] as the
// matter.
INSTANTIATE_TEST_SUITE_P(
    Columns, StigmaTable,
    ::testing::Values(
        // Values 1 and 6: per-cell events make nothing, the run makes one attack.
        TableCase{1, kRunVertical, false, ""}, TableCase{1, kRunHorizontal, false, ""},
        TableCase{1, kRunDiagonal, false, ""}, TableCase{6, kRunVertical, false, ""},
        TableCase{6, kRunHorizontal, false, ""}, TableCase{6, kRunDiagonal, false, ""},
        TableCase{1, kRunVertical, true, "Czan"}, TableCase{1, kRunHorizontal, true, "CbokkenShield"},
        TableCase{1, kRunDiagonal, true, "Cbzan CbokkenMatter"}, TableCase{6, kRunVertical, true, "Czan"},
        TableCase{6, kRunHorizontal, true, "CbokkenShield"}, TableCase{6, kRunDiagonal, true, "Cbzan CbokkenMatter"},
        // Other colours and the cursed cell keep the default attacks.
        TableCase{2, kRunVertical, false, "Cshot Cshot"}, TableCase{5, kRunDiagonal, false, "Cshot Cshot Cshot"},
        TableCase{3, kRunVertical, true, ""}, TableCase{8, kRunHorizontal, false, "CdogCurse CdogCurse"},
        // Special runs summon the unit.
        TableCase{7, kRunVertical, true, "Cstigma_unit"}, TableCase{7, kRunHorizontal, true, "Cstigma_unit"},
        TableCase{7, kRunDiagonal, true, "Cstigma_unit"}, TableCase{7, kRunVertical, false, ""}),
    dz::test::TableCellName());

// The table holds six slots for each value, three for the directions of cell events and then three
// for those of runs, so a slot is 6 x (value - 1) + column. Value 6 with a horizontal run is 6 x 5
// + 4 = 34, and value 7 with a diagonal run is 6 x 6 + 5 = 41. Ids are compared with case:
// "Stigma" leaves slot 3 at noOp.
TEST(StigmaKit, MadeForItsIdOnly) {
    auto kit = makeCharacterKit("stigma");
    EXPECT_EQ(kit->handlers[3], &launchCzan);
    EXPECT_EQ(kit->handlers[6 * 5 + 4], &launchCbokkenShield);
    EXPECT_EQ(kit->handlers[6 * 6 + 5], &summonUnitStigma);
    EXPECT_EQ(kit->handlers[0], &CcharacterKit::noOp);
    EXPECT_EQ(kit->handlers[6 + 0], &CcharacterKit::fireShotColumn);
    auto other = makeCharacterKit("Stigma");
    EXPECT_EQ(other->handlers[3], &CcharacterKit::noOp);
}

// ---------------------------------------------------------------------------
// The figures of the three attacks at chain 1 and at chain 5 (T 10, m 4).

struct FigureCase {
    // Expected figures for one chain length. At chain 1 the wall lives 1 x 180 x 3 / 3 + 240 = 420
    // frames. At chain 5 both the strength and the width grow, which gives the 1140 worked out
    // beside the cases. The zan's power and timer are cut to whole numbers, so 75.9 becomes 75 and
    // 56.9 becomes 56.
    int chain;
    int zanPower, zanTimer;
    float wallHalfWidth;
    int wallLife;
    int matterHp;
};

// GoogleTest finds this overload by argument lookup and uses it in failure messages; without it
// the parameter would be printed as raw bytes.
void PrintTo(const FigureCase& c, std::ostream* os) { *os << "chain " << c.chain; }

class StigmaFigures : public ::testing::TestWithParam<FigureCase> {};

TEST_P(StigmaFigures, RunOfThreeAtStrengthThree) {
    const FigureCase& f = GetParam();
    CharacterArena arena;

    // The event sits at the centre of the run. Cells are 32 wide, so column 2 is at 2 x 32 + 16 =
    // 80. Player 0's row 0 is centred at 768 - 16 = 752, and the middle of rows 0 to 2 is row 1,
    // at 720.
    const CattackEvent v = CharacterArena::runEvent(0, 1, kRunVertical, 3, 2, 0, f.chain);
    EXPECT_EQ(v.x, 80);
    EXPECT_EQ(v.y, 720);
    auto zans = arena.fire(0, v);
    ASSERT_EQ(zans.size(), 1u);
    auto* zan = dynamic_cast<Czan*>(zans[0]);
    ASSERT_NE(zan, nullptr);
    EXPECT_EQ(zan->power, f.zanPower);
    EXPECT_EQ(zan->basePower, f.zanPower);
    EXPECT_EQ(zan->timer, f.zanTimer);
    EXPECT_EQ(zan->timerMax, f.zanTimer);
    EXPECT_FALSE(zan->hit);
    EXPECT_EQ(zan->kind, 0);
    EXPECT_FLOAT_EQ(zan->radius, 4);
    EXPECT_FLOAT_EQ(zan->x, 80);
    EXPECT_FLOAT_EQ(zan->y, 720);
    // Player 0 attacks toward smaller y, so its attacks have a negative vy; the mirror tests below
    // check the opposite sign for player 1.
    EXPECT_FLOAT_EQ(zan->vy, -6);
    // With -1 a target is hit once and not again, which the flight test below confirms on two
    // drones. The matter's hit box has 20 here instead.
    EXPECT_EQ(zan->rehitInterval, -1);

    const CattackEvent h = CharacterArena::runEvent(0, 1, kRunHorizontal, 3, 1, 2, f.chain);
    auto walls = arena.fire(0, h);
    ASSERT_EQ(walls.size(), 1u);
    auto* wall = dynamic_cast<CbokkenShield*>(walls[0]);
    ASSERT_NE(wall, nullptr);
    EXPECT_FLOAT_EQ(wall->halfWidth, f.wallHalfWidth);
    EXPECT_FLOAT_EQ(wall->halfHeight, 16);
    EXPECT_EQ(wall->lifetime, f.wallLife);
    EXPECT_FLOAT_EQ(wall->vy, -18);
    // The same mass of -1 is given to the unit while it aims. For the wall it goes with standing
    // firm: the drone test below checks that its position does not change at all under contact.
    EXPECT_FLOAT_EQ(wall->mass, -1);
    EXPECT_EQ(wall->power, 0);
    EXPECT_TRUE(wall->handlers.empty());
    EXPECT_TRUE(wall->hasTag("drone") && wall->hasTag("shield") && wall->hasTag("knockback"));
    EXPECT_TRUE(wall->hasTag("attack") && wall->hasTag("pierce_bullet"));

    const CattackEvent d = CharacterArena::runEvent(0, 6, kRunDiagonal, 3, 0, 0, f.chain);
    auto made = arena.fire(0, d);
    ASSERT_EQ(made.size(), 2u);
    auto* bzan = dynamic_cast<Cbzan*>(made[0]);
    auto* matter = dynamic_cast<CbokkenMatter*>(made[1]);
    ASSERT_TRUE(bzan && matter);
    // The expected hit points fit 1 + 1.5 x count: a count of 120 gives 181, and the count of 0 in
    // the test further down gives 1, so the matter never starts with zero hit points.
    EXPECT_EQ(matter->hp, f.matterHp);
    EXPECT_FLOAT_EQ(matter->mass, 2);
    EXPECT_FLOAT_EQ(matter->radius, 12);
    EXPECT_TRUE(matter->hasTag("wash_bokken") && matter->hasTag("drone"));
    // The hit box is tied to the matter and holds its position as an offset from it. That is why
    // the checks below go through getX and getY, which resolve the parent, and do not read x and y
    // directly.
    EXPECT_EQ(bzan->parent, matter);
    EXPECT_TRUE(bzan->parentRelative);
    EXPECT_EQ(bzan->kind, 5);
    EXPECT_FLOAT_EQ(bzan->radius, 14);
    EXPECT_EQ(bzan->power, 4);
    EXPECT_EQ(bzan->rehitInterval, 20);
    EXPECT_FLOAT_EQ(bzan->getX(false), matter->x);
    EXPECT_FLOAT_EQ(bzan->getY(false), matter->y);
}

INSTANTIATE_TEST_SUITE_P(Chains, StigmaFigures,
                         ::testing::Values(FigureCase{1, 24, 18, 48, 420, 19},
                                           // T 10: sqrt 10 x 24 = 75.9, 56.9; w 6: 10 x 180 x 3 / 6 + 240;
                                           // count 120
                                           FigureCase{5, 75, 56, 96, 1140, 181}),
                         [](const auto& info) { return "chain" + std::to_string(info.param.chain); });

TEST(StigmaMatter, WithoutCountCarriesNoHitBox) {
    CharacterArena arena;
    // A zero strength is impossible in play but gives count 0.
    auto made = arena.fire(0, CharacterArena::runEvent(0, 1, kRunDiagonal, 3, 0, 0, 1, 0));
    // With no hit box made, the matter is the first object and not the second, hence made[0] here
    // where the other matter tests use made[1].
    EXPECT_EQ(kindsOf(made), "CbokkenMatter");
    EXPECT_EQ(dynamic_cast<CbokkenMatter*>(made[0])->hp, 1);
}

// ---------------------------------------------------------------------------
// Motion and lifetimes.

TEST(StigmaWall, GlidesAHundredSixtyTwoUnitsThenStandsForItsLifetime) {
    CharacterArena arena;
    auto* wall = dynamic_cast<CbokkenShield*>(arena.fire(0, CharacterArena::runEvent(0, 1, kRunHorizontal, 3, 1, 2))[0]);
    const float y0 = wall->y;
    // The distance of 162 equals the sum of a start speed of 18 scaled by 0.9 before each move:
    // 16.2 + 14.58 + ... = 16.2 / 0.1. After 200 updates the remaining speed is far below the
    // tolerance.
    arena.run(200);
    EXPECT_NEAR(wall->y, y0 - 162, 0.01);
    EXPECT_NEAR(wall->vy, 0, 1e-6);
    // The first update runs at age 0, so the 200 + 221 updates so far end at age 420. The lifetime
    // test is strict, which is why the wall is still there and needs one more step to go.
    arena.run(221); // its 421st update: age 420, not yet over
    ASSERT_EQ(arena.objectsOf<CbokkenShield>(0).size(), 1u);
    arena.step(); // age 421 > lifetime 420
    EXPECT_TRUE(arena.objectsOf<CbokkenShield>(0).empty());
}

TEST(StigmaWall, StopsOpponentShotsAndStandsAgainstDrones) {
    CharacterArena arena;
    auto* wall = dynamic_cast<CbokkenShield*>(arena.fire(0, CharacterArena::runEvent(0, 1, kRunHorizontal, 3, 1, 2))[0]);
    arena.run(200); // at rest at y 526
    // Row 2 starts at y 688, and 688 - 162 = 526. The run covers columns 1 to 3, so the wall is
    // centred at x 80 and spans 32 to 128. Player 1's column 3 lies at 192 - 112 = 80, which sends
    // the shots into its middle.
    const float wx = wall->x, wy = wall->y;
    // Player 1's strong shots from column 3 fly down into it.
    auto shots = arena.fire(1, CharacterArena::cellEvent(1, 2, kRunVertical, 3, 0));
    ASSERT_EQ(shots.size(), 2u);
    // And one of player 1's drones drifts into it.
    CinertDrone* drone = arena.placeDrone(1, wx, wy - 60, 100);
    // The drone has to be free before its speed means anything to the test: an anchored one would
    // show nothing about the wall holding it back.
    drone->anchored = false;
    drone->vy = 2;
    arena.run(120);
    EXPECT_TRUE(arena.objectsOf<Cshot>(1).empty());
    EXPECT_EQ(arena.field(0).lifeLine.hp, ClifeLine::kFullLife); // nothing got through
    EXPECT_FLOAT_EQ(wall->x, wx);
    EXPECT_FLOAT_EQ(wall->y, wy);
    // The wall is 16 high on each side of its centre, so its upper edge is at 526 - 16 = 510, and
    // the drone's centre must still be above that.
    EXPECT_LT(drone->y, wy - 16); // held off on its own side of the wall
    EXPECT_EQ(drone->hp, 100);    // the wall has no power
}

TEST(StigmaZan, FliesOnThroughEachTargetOnceWithFallingPower) {
    CharacterArena arena;
    // The zan starts at (80, 720) and climbs the line x 80, on which both drones stand. The nearer
    // one, at 400, must therefore be met before the one at 340.
    ASSERT_EQ(kindsOf(arena.fire(0, CharacterArena::runEvent(0, 1, kRunVertical, 3, 2, 0))), "Czan");
    CinertDrone* first = arena.placeDrone(1, 80, 400);
    CinertDrone* second = arena.placeDrone(1, 80, 340);
    int firstHit = -1, secondHit = -1, gone = -1;
    int secondPower = 0;
    // The markers stay at -1 until their event happens. The limit of 200 frames keeps a zan that
    // never dies from hanging the test; gone would then still be -1 and fail the check below.
    for (int f = 1; f <= 200 && gone < 0; ++f) {
        // Read before the step, so that the difference afterwards is the damage of that single
        // frame. The last check compares it with the total loss, which would be larger if the
        // drone were hit again.
        const int secondBefore = second->hp;
        arena.step();
        if (firstHit < 0 && first->hp != 1000) firstHit = f;
        if (secondHit < 0 && second->hp != secondBefore) {
            secondHit = f;
            secondPower = secondBefore - second->hp;
        }
        if (arena.objectsOf<Czan>(0).empty()) gone = f;
    }
    ASSERT_GT(firstHit, 0);
    ASSERT_GT(secondHit, firstHit);
    EXPECT_EQ(first->hp, 1000 - 24);
    // The power at frame firstHit + j (j >= 1) is 24 x (19 - j) / 18.
    const int j = secondHit - firstHit;
    // The product is formed first and the division then drops the fraction. For hits 10 frames
    // apart this is 24 x 9 / 18 = 12. At j = 1 the power is still the full 24, and it falls from
    // there on.
    EXPECT_EQ(secondPower, 24 * (19 - j) / 18);
    EXPECT_GT(secondPower, 0);
    EXPECT_LT(secondPower, 24);
    // The timer of 18 begins to run with the first hit, not at launch, so the zan's end is counted
    // from firstHit however long it flew before.
    EXPECT_EQ(gone, firstHit + 18);
    // Each was touched once although the shot passed through them.
    EXPECT_EQ(second->hp, 1000 - secondPower);
}

TEST(StigmaZan, DiesOnNothingButItsTimer) {
    CharacterArena arena;
    auto made = arena.fire(0, CharacterArena::runEvent(0, 1, kRunVertical, 3, 2, 0));
    auto* zan = dynamic_cast<Czan*>(made[0]);
    Clives eraser;
    eraser.tags.push_back("erase");
    // touch is called by hand here, outside the arena's own collision step, so the tags of the
    // other object are put into contactTags first.
    zan->contactTags = eraser.tags;
    zan->touch(&eraser);
    EXPECT_FALSE(zan->dead);
    // Even an eraser only marks the zan as hit. That starts the countdown of its timer, as the
    // flight test above shows, and the zan goes when it has run out.
    EXPECT_TRUE(zan->hit);
}

// Each end is tried with the matter of the player whose own edge it is, so
// that no lifeline of the opponent is in reach.
TEST(StigmaMatter, MirroredBackAtTheEndsAndBouncedAtTheSides) {
    CharacterArena arena;
    auto* top = dynamic_cast<CbokkenMatter*>(arena.fire(1, CharacterArena::runEvent(1, 1, kRunDiagonal, 3, 0, 0))[1]);
    // x 96 is the middle of a field 192 wide, which keeps the side walls out of this half of the
    // test.
    top->x = 96;
    top->y = -3;
    top->vy = -0.5f; // moving out, away from the opponent
    auto* bottom =
        dynamic_cast<CbokkenMatter*>(arena.fire(0, CharacterArena::runEvent(0, 1, kRunDiagonal, 3, 0, 0))[1]);
    bottom->x = 96;
    bottom->y = 770;
    bottom->vy = 0.5f;
    // A position past an end is reflected about it: -3 becomes 3, and 770 becomes 768 - 2 = 766.
    // The speed is then pushed, damped and added in the same update, so the upper matter ends at 3
    // + (-0.5 + 0.05) x 0.95 = 2.5725, still moving outward.
    arena.step();
    // Back inside at 3 and 766; the velocity is not turned round, only pushed
    // toward the opponent and damped.
    EXPECT_FLOAT_EQ(top->vy, (-0.5f + 0.05f) * 0.95f);
    EXPECT_FLOAT_EQ(top->y, 3 + top->vy);
    EXPECT_FLOAT_EQ(bottom->vy, (0.5f - 0.05f) * 0.95f);
    EXPECT_FLOAT_EQ(bottom->y, 766 + bottom->vy);

    bottom->y = 400;
    bottom->x = 5;
    bottom->vx = -2;
    // Counted first because flashes from earlier may still be in the list; the bounce must add
    // exactly one.
    const std::size_t flashes = arena.effectsOf<CatLine>().size();
    arena.step();
    EXPECT_FLOAT_EQ(bottom->vx, 2 * 0.95f);
    // At the sides the limit is the radius of 12, not the edge itself, so x 5 is reflected to 2 x
    // 12 - 5 = 19. Unlike at the ends, the speed is turned round here, from -2 to 2, before it is
    // damped to 1.9 and added.
    EXPECT_FLOAT_EQ(bottom->x, 19 + bottom->vx);
    EXPECT_EQ(arena.effectsOf<CatLine>().size(), flashes + 1);
    // The expected spin is built on the speed of 2 after the bounce, not on the damped 1.9, which
    // fixes the order of the two steps inside the update.
    EXPECT_NEAR(bottom->spin, 2 * 0.20943952f, 1e-5);
}

TEST(StigmaMatter, SpeedsUpTowardTheOpponentAndDiesWithItsHitBox) {
    CharacterArena arena;
    auto made = arena.fire(0, CharacterArena::runEvent(0, 1, kRunDiagonal, 3, 0, 0));
    auto* matter = dynamic_cast<CbokkenMatter*>(made[1]);
    // Under the rule checked in the test above, v = (v - 0.05) x 0.95, the speed comes to rest at
    // -0.95. That lies between the two bounds, and 300 updates are ample to get there.
    arena.run(300);
    // vy settles where the push of 0.05 meets the damping, past -1.
    EXPECT_LT(matter->vy, -0.9f);
    EXPECT_GT(matter->vy, -1.1f);
    ASSERT_EQ(arena.objectsOf<Cbzan>(0).size(), 1u);
    // The damage is far more than the 19 hit points at chain 1. The hit box must leave in the same
    // step as its parent, since its position is resolved through it.
    matter->takeDamage(1000);
    arena.step();
    EXPECT_TRUE(arena.objectsOf<CbokkenMatter>(0).empty());
    EXPECT_TRUE(arena.objectsOf<Cbzan>(0).empty());
}

// ---------------------------------------------------------------------------
// The unit.

TEST(StigmaUnit, WaitTableByLevel) {
    CharacterArena arena;
    auto* unit = dynamic_cast<Cstigma_unit*>(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))[0]);
    // The values follow 90 x 0.85 ^ (level - 1), cut to whole frames: level 2 is 76.5 and gives
    // 76, level 7 is 33.9 and gives 33.
    const int expected[] = {90, 76, 65, 55, 46, 39, 33};
    for (int level = 1; level <= 7; ++level) {
        unit->level = level;
        EXPECT_EQ(unit->waitFrames(), expected[level - 1]) << "level " << level;
    }
}

TEST(StigmaUnit, SummonsOnceThenLevelsUp) {
    CharacterArena arena;
    auto made = arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0));
    ASSERT_EQ(made.size(), 1u);
    auto* unit = dynamic_cast<Cstigma_unit*>(made[0]);
    EXPECT_EQ(arena.kit(0).unit.get(), unit);
    EXPECT_EQ(unit->level, 1);
    EXPECT_EQ(unit->hp, 100);
    // The unit takes a fixed place, not that of the run: a run starting in column 0 still puts it
    // at the middle of the width. y 320 is beyond the middle line at 384, on the opponent's side.
    EXPECT_FLOAT_EQ(unit->x, 96);
    EXPECT_FLOAT_EQ(unit->y, 320);
    EXPECT_TRUE(unit->noPush);
    EXPECT_EQ(unit->searchDelay, 120);
    EXPECT_EQ(arena.effectsOf<Csaint>().size(), 1u);
    // It stands on player 1's half.
    EXPECT_EQ(g_unitPresent[1], 1);
    EXPECT_EQ(g_unitColours[1][0], 0x400020);
    EXPECT_EQ(g_unitColours[1][1], 0x301860);

    // Strength 9: meter 18, level 3, 157 more hit points, no second unit.
    auto again = arena.fire(0, CharacterArena::runEvent(0, 7, kRunHorizontal, 3, 0, 0, 1, 3));
    // Three cells of 3 each make the strength of 9. The kit still holds a living unit, so the
    // event feeds that one and returns no object. The hit points are added to what the unit has
    // left, not reset.
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(arena.objectsOf<Cstigma_unit>(0).size(), 1u);
    EXPECT_EQ(unit->level, 3);
    EXPECT_EQ(unit->hp, 100 + 157);
}

// Frames are counted from the summon (fired before the first step).
TEST(StigmaUnit, TimelineAtLevelOne) {
    CharacterArena arena;
    auto* unit = dynamic_cast<Cstigma_unit*>(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))[0]);
    CinertDrone* target = arena.placeDrone(1, 60, 200);

    arena.run(119);
    EXPECT_TRUE(arena.objectsOf<Csearcher>(0).empty());
    EXPECT_EQ(unit->pose, 0);
    EXPECT_FALSE(unit->collidable); // not before age 120
    arena.step(); // frame 120: the probe leaves from the middle line
    auto probes = arena.objectsOf<Csearcher>(0);
    ASSERT_EQ(probes.size(), 1u);
    Csearcher* probe = probes[0];
    EXPECT_FLOAT_EQ(probe->x, 96);
    // The probe starts at the middle line, y 384, and has already made its first move of 4 in the
    // frame it was created. Its radius of 96 from x 96 spans the whole width, so no target can be
    // passed at the side.
    EXPECT_FLOAT_EQ(probe->y, 380);
    EXPECT_FLOAT_EQ(probe->radius, 96);
    EXPECT_TRUE(probe->tags.empty());
    EXPECT_EQ(probe->kind, 4);

    // It meets the target once (96, y) is within 108 of (60, 200): at y 300,
    // its 21st move.
    arena.run(19);
    // After 20 moves the probe is at y 304, and the distance to the target is sqrt(36 x 36 + 104 x
    // 104) = 110, just out of reach of 108. The next move brings it to 300 and the distance to
    // 106.3.
    EXPECT_FALSE(unit->found);
    arena.step(); // frame 140
    EXPECT_TRUE(unit->found);
    EXPECT_FLOAT_EQ(unit->targetX, 60);
    EXPECT_FLOAT_EQ(unit->targetY, 200);
    arena.step(); // frame 141: the probe ends, the unit aims
    EXPECT_TRUE(arena.objectsOf<Csearcher>(0).empty());
    EXPECT_EQ(unit->pose, 1);
    EXPECT_FLOAT_EQ(unit->mass, -1);
    // The unit's home is moved to 32 units below the target, on the side it attacks from, and the
    // normal pull toward home then carries it there during the aiming frames.
    EXPECT_FLOAT_EQ(unit->homeX, 60);
    EXPECT_FLOAT_EQ(unit->homeY, 232);

    // Aims W + 10 = 100 frames (141..240), dashes in frame 241.
    arena.run(99);
    EXPECT_FALSE(unit->dashing);
    EXPECT_NEAR(unit->x, 60, 0.05);
    EXPECT_NEAR(unit->y, 232, 0.05);
    EXPECT_EQ(target->hp, 1000);
    const float before = unit->y;
    arena.step(); // frame 241
    EXPECT_TRUE(unit->dashing);
    EXPECT_EQ(unit->pose, 2);
    EXPECT_EQ(unit->afterimages, 10);
    // The reach grows with the level: 112 here and 144 at level 3, as the test below shows.
    EXPECT_FLOAT_EQ(unit->dashDistance, 112);
    // The jump of 112, then one twelfth of the way back home in the same update.
    EXPECT_NEAR(unit->y, before - 112 + 112.0f / 12 - 2 * 0.95f, 0.02);
    auto segments = arena.objectsOf<Czzzan2>(0);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0]->parent, unit);
    // The segment covers the path just jumped. Its half height is half of 112, and its y of 56 is
    // an offset below the unit, so it reaches from the unit back over 112 units. With the unit
    // near y 127 that is about 127 to 239, which takes in the target at 200.
    EXPECT_FLOAT_EQ(segments[0]->halfHeight, 56);
    EXPECT_FLOAT_EQ(segments[0]->y, 56);
    EXPECT_EQ(target->hp, 1000 - 24); // the segment covers the target at once
    arena.run(5);                     // frames 242..246: ages 1..5
    EXPECT_EQ(arena.objectsOf<Czzzan2>(0).size(), 1u);
    EXPECT_EQ(target->hp, 1000 - 24); // once only
    arena.step();                     // frame 247: age 6 > 5
    EXPECT_TRUE(arena.objectsOf<Czzzan2>(0).empty());

    // Drifts 40 frames (242..281), then home and a new wait of W.
    arena.run(33); // frame 280
    EXPECT_TRUE(unit->dashing);
    // The 10 afterimages set at the start of the dash are used up long before the drift ends, so
    // the two do not share a counter.
    EXPECT_EQ(unit->afterimages, 0);
    EXPECT_LT(unit->vy, 0);
    arena.step(); // frame 281
    EXPECT_FALSE(unit->dashing);
    EXPECT_FALSE(unit->found);
    EXPECT_FLOAT_EQ(unit->mass, 4);
    EXPECT_FLOAT_EQ(unit->homeX, 96);
    EXPECT_FLOAT_EQ(unit->homeY, 320);
    // Only the first search after the summon waits 120 frames. From now on the wait is the level's
    // value, 90 at level 1, so the next probe leaves in frame 281 + 90 = 371.
    EXPECT_EQ(unit->searchDelay, 90);
    arena.run(89); // frame 370
    EXPECT_TRUE(arena.objectsOf<Csearcher>(0).empty());
    arena.step(); // frame 371
    EXPECT_EQ(arena.objectsOf<Csearcher>(0).size(), 1u);
}

TEST(StigmaUnit, DashesFartherAtLevelThree) {
    CharacterArena arena;
    auto* unit = dynamic_cast<Cstigma_unit*>(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))[0]);
    // Level and target are written directly, which skips the meter and the probe. Since found is
    // set before the first step, aiming starts at once and does not wait for the 120 frames of the
    // first search.
    unit->level = 3;
    unit->found = true;
    unit->targetX = 96;
    unit->targetY = 250;
    arena.run(75); // W + 10 = 75 frames of aiming
    EXPECT_FALSE(unit->dashing);
    arena.step();
    EXPECT_TRUE(unit->dashing);
    EXPECT_FLOAT_EQ(unit->dashDistance, 144);
    EXPECT_FLOAT_EQ(arena.firstOf<Czzzan2>(0)->halfHeight, 72);
}

// A probe whose unit is gone writes nothing and ends at its next update.
TEST(StigmaProbe, OutlivesItsUnitSafely) {
    CharacterArena arena;
    auto* unit = dynamic_cast<Cstigma_unit*>(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))[0]);
    CinertDrone* target = arena.placeDrone(1, 96, 100);
    arena.run(120);
    Csearcher* probe = arena.firstOf<Csearcher>(0);
    ASSERT_NE(probe, nullptr);
    // The probe refers to its unit through a handle that can be asked whether the unit still
    // lives. The checks below depend on this, because the probe may be updated after the unit has
    // been swept.
    EXPECT_EQ(probe->unit.get(), unit);

    // The target at y 100 is still 280 units from the probe, so no contact of its own can
    // interfere. After the next step the local unit pointer must not be followed any more.
    unit->takeDamage(100000);
    arena.step(); // the unit is swept; the probe flies on this frame
    EXPECT_TRUE(arena.objectsOf<Cstigma_unit>(0).empty());
    ASSERT_EQ(arena.firstOf<Csearcher>(0), probe);
    // The probe already knows that its unit is gone but is not dead yet; it ends itself in its own
    // next update. A contact can therefore still arrive in between, and the touch below plays that
    // case.
    EXPECT_TRUE(probe->unitGone());
    EXPECT_FALSE(probe->dead);
    probe->contactTags = target->tags;
    probe->touch(target); // a report now reaches nothing
    EXPECT_FALSE(probe->dead);
    arena.step();
    EXPECT_TRUE(arena.objectsOf<Csearcher>(0).empty());
    // The kit's handle must report the loss too. Otherwise the next special run would try to level
    // up a unit that no longer exists instead of making a new one.
    EXPECT_FALSE(arena.kit(0).unit.alive());

    // The next summon makes a new unit.
    auto made = arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0));
    EXPECT_EQ(kindsOf(made), "Cstigma_unit");
}

TEST(StigmaProbe, KeepsTheLastContactOfTheFrame) {
    CharacterArena arena;
    auto* unit = dynamic_cast<Cstigma_unit*>(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))[0]);
    arena.run(120);
    Csearcher* probe = arena.firstOf<Csearcher>(0);
    ASSERT_NE(probe, nullptr);
    CinertDrone* a = arena.placeDrone(1, 30, 300);
    CinertDrone* b = arena.placeDrone(1, 150, 310);
    probe->contactTags = a->tags;
    probe->touch(a);
    probe->contactTags = b->tags;
    // Both reports arrive with no step between them. The second overwrites the first, so the
    // target chosen depends on the order of contacts within the frame.
    probe->touch(b);
    EXPECT_TRUE(unit->found);
    EXPECT_FLOAT_EQ(unit->targetX, 150);
    EXPECT_FLOAT_EQ(unit->targetY, 310);
}

TEST(StigmaProbe, FindsAnOccupiedCell) {
    CharacterArena arena;
    auto* unit = dynamic_cast<Cstigma_unit*>(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))[0]);
    arena.setCell(1, 4, 0, 3); // player 1's column 4, row 0: (48, 16)
    // The probe leaves in frame 120 and has made 101 moves of 4 by frame 220. That is 404 units,
    // enough to cross the 384 from the middle line to the far edge where the cell lies.
    arena.run(220);
    EXPECT_TRUE(unit->found);
    EXPECT_FLOAT_EQ(unit->targetX, 48);
    EXPECT_FLOAT_EQ(unit->targetY, 16);
}

// ---------------------------------------------------------------------------
// Mirror symmetry between the players.

struct MirrorCase {
    const char* name;
    int value;
    int direction;
    int frames;
    // Whether each arena gets a drone for the attack to meet, so that hits and the unit's search
    // are compared as well as free motion.
    bool withTarget;
};

void PrintTo(const MirrorCase& c, std::ostream* os) { *os << c.name; }

class StigmaMirror : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(StigmaMirror, PlayerOneMirrorsPlayerZero) {
    const MirrorCase& c = GetParam();
    // Two separate arenas run the same attack, thrown by player 0 in one and by player 1 in the
    // other. Columns and rows are counted from each player's own side, so equal arguments give
    // mirrored places.
    CharacterArena a, b;
    a.fire(0, CharacterArena::runEvent(0, c.value, c.direction, 3, 1, 1));
    b.fire(1, CharacterArena::runEvent(1, c.value, c.direction, 3, 1, 1));
    if (c.withTarget) {
        a.placeDrone(1, 60, 200);
        // The mirror is a half turn of the 192 by 768 field: x becomes 192 - x and y becomes 768 -
        // y, so (60, 200) becomes (132, 568).
        b.placeDrone(0, 192 - 60, 768 - 200);
    }
    dz::test::stepTogether(a, b, c.frames, [&](int f) {
        // Objects are paired by their place in the lists, so both sides must also create and
        // remove them in the same order. Positions and speeds get a small tolerance for float
        // rounding, while hit points and power must match exactly.
        dz::test::expectPairedInOrder(a.objects(0), b.objects(1), f, [&](const Clives& oa, const Clives& ob) {
            EXPECT_NEAR(oa.getX(false), 192 - ob.getX(false), 0.01) << typeid(oa).name() << " frame " << f;
            EXPECT_NEAR(oa.getY(false), 768 - ob.getY(false), 0.01) << typeid(oa).name() << " frame " << f;
            EXPECT_NEAR(oa.vx, -ob.vx, 0.001) << typeid(oa).name() << " frame " << f;
            EXPECT_NEAR(oa.vy, -ob.vy, 0.001) << typeid(oa).name() << " frame " << f;
            EXPECT_EQ(oa.hp, ob.hp);
            EXPECT_EQ(oa.power, ob.power);
        });
    });
}

// The unit's 330 frames take in its whole first round with this target: the probe in frame 120,
// the dash in 241 and the return in 281.
INSTANTIATE_TEST_SUITE_P(Attacks, StigmaMirror,
                         ::testing::Values(MirrorCase{"zan", 1, kRunVertical, 150, true},
                                           MirrorCase{"wall", 6, kRunHorizontal, 120, false},
                                           MirrorCase{"matter", 1, kRunDiagonal, 200, false},
                                           MirrorCase{"unit", 7, kRunVertical, 330, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Determinism and drawing.

// Both sides attack each other with everything stigma has.
std::vector<uint64_t> battleHashes(bool draw, bool quiet = false) {
    ArenaSetup setup;
    setup.seed = 7;
    setup.drawFrames = draw;
    CharacterArena arena(setup);
    arena.setCell(0, 2, 0, 4);
    arena.setCell(1, 3, 0, 5);
    arena.placeDrone(0, 100, 600);
    arena.placeDrone(1, 80, 150);
    // A quiet run keeps the seed, the cells and the drones and leaves out only the attacks, so a
    // difference in the hashes can come from nothing else.
    if (!quiet) {
        for (int side = 0; side < 2; ++side) {
            arena.fire(side, CharacterArena::runEvent(side, 7, kRunVertical, 3, 0, 0));
            arena.fire(side, CharacterArena::runEvent(side, 1, kRunVertical, 3, 2, 0, 2));
            arena.fire(side, CharacterArena::runEvent(side, 6, kRunHorizontal, 4, 1, 1));
            arena.queue(side, CharacterArena::runEvent(side, 1, kRunDiagonal, 3, 0, 0, 3));
            arena.queue(side, CharacterArena::cellEvent(side, 8, kRunVertical, 5, 0));
        }
    }
    std::vector<uint64_t> hashes;
    arena.run(400, &hashes);
    return hashes;
}

TEST(StigmaRuns, SameSeedSameHashesAndDrawingChangesNothing) {
    // The hash sees the attacks: a run without them differs.
    dz::test::expectRepeatableHashes(battleHashes, 400, 10);
}

// A draw that wrote any member play reads would show in the hash of that
// very frame: each member, changed alone, changes the hash, and the hash is
// back once the change is undone.
TEST(StigmaRuns, TheHashSeesEveryMemberPlayReads) {
    ArenaSetup setup;
    setup.seed = 7;
    CharacterArena arena(setup);
    arena.placeDrone(1, 80, 150);
    arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0));
    arena.fire(0, CharacterArena::runEvent(0, 1, kRunVertical, 3, 2, 0, 2));
    arena.fire(0, CharacterArena::runEvent(0, 1, kRunDiagonal, 3, 0, 0, 3));
    arena.queue(0, CharacterArena::cellEvent(0, 8, kRunVertical, 5, 0));
    // All five objects must still exist after these frames. The zan, at 6 units a frame, has gone
    // from y 720 to 360 and is well short of the drone at 150, and the unit has not yet sent its
    // probe.
    arena.run(60);
    Cstigma_unit* unit = arena.firstOf<Cstigma_unit>(0);
    Czan* zan = arena.firstOf<Czan>(0);
    CbokkenMatter* matter = arena.firstOf<CbokkenMatter>(0);
    CdogCurse* curse = arena.firstOf<CdogCurse>(0);
    CinertDrone* drone = arena.firstOf<CinertDrone>(1);
    ASSERT_TRUE(unit && zan && matter && curse && drone);

    // Copies for the undo step: the lists are put back whole, so that their contents and with them
    // the hash are the same as before.
    const CtagSet droneTags = drone->tags;
    const CcontactMemory memory = drone->contactMemory;
    // Each change is called with a positive d to apply it and a negative d to take it back. The
    // boolean ones ignore d, because flipping twice restores them. A member newly read by play
    // needs an entry here, or this test says nothing about it.
    const std::vector<dz::test::HashChange> changes = {
        {"unit stateFrames", [&](int d) { unit->stateFrames += d; }},
        {"unit searchDelay", [&](int d) { unit->searchDelay += d; }},
        {"unit found", [&](int) { unit->found = !unit->found; }},
        {"unit targetX", [&](int d) { unit->targetX += float(d); }},
        {"unit homeY", [&](int d) { unit->homeY += float(d); }},
        {"unit level", [&](int d) { unit->level += d; }},
        {"zan timer", [&](int d) { zan->timer += d; }},
        {"zan hit", [&](int) { zan->hit = !zan->hit; }},
        {"curse delay", [&](int d) { curse->delay += d; }},
        {"matter spin", [&](int d) { matter->spin += float(d); }},
        {"drone side", [&](int d) { drone->side += d; }},
        {"drone collidable", [&](int) { drone->collidable = !drone->collidable; }},
        {"drone mass", [&](int d) { drone->mass += float(d); }},
        {"drone lifetime", [&](int d) { drone->lifetime += d; }},
        {"drone halfWidth", [&](int d) { drone->halfWidth += float(d); }},
        {"drone rehitInterval", [&](int d) { drone->rehitInterval += d; }},
        {"drone tags",
         [&](int d) {
             if (d > 0)
                 drone->tags.push_back("shield");
             else
                 drone->tags = droneTags;
         }},
        {"drone contact memory",
         [&](int d) {
             if (d > 0)
                 drone->contactMemory.push_back({12345, drone->age});
             else
                 drone->contactMemory = memory;
         }},
        {"kit nextUnitHp", [&](int d) { arena.kit(0).nextUnitHp += d; }},
        {"unit present", [&](int d) { g_unitPresent[1] += d; }},
        {"effect count",
         [&](int d) {
             // The entry holds the new smoke object. Taking it back removes the last effect, which
             // is right only while nothing else is added between the two calls.
             if (d > 0)
                 arena.effects().push_back(CobjectEntry(new Csmoke(0, 0, 0)));
             else
                 arena.effects().pop_back();
         }},
    };
    dz::test::expectEachChangeMovesHash(arena, changes);
}

// The tests below use the fixture's arena and its recorder. Each drawAlone leaves only the draws
// of that one object in the recorder, so counts from successive calls can be compared directly.
class StigmaDraw : public dz::test::CharacterDrawTest {
};

TEST_F(StigmaDraw, ZanTrailAndHeadAdditive) {
    auto* zan = arena->fire(0, CharacterArena::runEvent(0, 1, kRunVertical, 3, 2, 0))[0];
    ASSERT_TRUE(drawAlone(zan));
    ASSERT_EQ(rec->draws.size(), 8u);
    // A destination factor of One adds the colour to what is already there. The eight draws are
    // seven of the trail and one of the head.
    for (const auto& d : rec->draws) EXPECT_EQ(d.state.destinationFactor, BlendFactor::One);
    // The head is last, in 0xff80ffff; the faintest trail first.
    EXPECT_EQ(rec->draws.back().vertices[0].colour, 0xff80ffffu);
    EXPECT_EQ(rec->draws.front().vertices[0].colour, 0x180020ffu);
}

TEST_F(StigmaDraw, WallIsOpaqueOnTheEdgeFacingTheOpponent) {
    for (int side = 0; side < 2; ++side) {
        auto* wall = arena->fire(side, CharacterArena::runEvent(side, 1, kRunHorizontal, 3, 1, 2))[0];
        ASSERT_TRUE(drawAlone(wall));
        ASSERT_GE(rec->draws.size(), 1u);
        const auto& strip = rec->draws[0];
        ASSERT_EQ(strip.vertices.size(), 4u);
        EXPECT_EQ(strip.state.destinationFactor, BlendFactor::One);
        // Drawn positions lie 48 below the arena's y, so this is the wall's centre line as the
        // recorder sees it. Vertices with a smaller y belong to the upper edge.
        const float sy = wall->y + 48;
        for (const auto& v : strip.vertices) {
            const bool upperEdge = v.y < sy;
            // Player 0 faces up (smaller y), player 1 down.
            const bool facing = side == 0 ? upperEdge : !upperEdge;
            // The top byte of the colour is its alpha: full on the edge facing the opponent and
            // zero on the other, so the strip fades toward the wall's owner.
            EXPECT_EQ(v.colour >> 24, facing ? 0xffu : 0u) << "side " << side;
        }
        EXPECT_EQ(rec->draws.size(), 2u); // then the label "7"
    }
}

TEST_F(StigmaDraw, UnitShowsFromAgeFortyFive) {
    auto* unit = dynamic_cast<Cstigma_unit*>(arena->fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))[0]);
    // Age is set directly, since drawing goes by its current value and needs no frames to be
    // played.
    unit->age = 44;
    ASSERT_TRUE(drawAlone(unit));
    EXPECT_TRUE(rec->draws.empty());
    unit->age = 45;
    ASSERT_TRUE(drawAlone(unit));
    const std::size_t plain = rec->draws.size();
    EXPECT_GE(plain, 3u);
    unit->afterimages = 3;
    unit->dashDistance = 112;
    ASSERT_TRUE(drawAlone(unit));
    EXPECT_EQ(rec->draws.size(), plain + 4); // three afterimages and the flash
}

TEST_F(StigmaDraw, MatterBlinksRedWhileStunned) {
    auto* matter = arena->fire(0, CharacterArena::runEvent(0, 1, kRunDiagonal, 3, 0, 0))[1];
    ASSERT_TRUE(drawAlone(matter));
    ASSERT_FALSE(rec->draws.empty());
    EXPECT_EQ(rec->draws[0].vertices[0].colour, 0xffffffffu);
    matter->stunFrames = 10;
    // The age is fixed along with the stun so that the blink is caught in a known phase, the one
    // in which the tint is red instead of white.
    matter->age = 2;
    ASSERT_TRUE(drawAlone(matter));
    EXPECT_EQ(rec->draws[0].vertices[0].colour, 0xffff0000u);
}

// ---------------------------------------------------------------------------
// A whole match: runs cleared by the computer players reach stigma's kit.

TEST(StigmaMatch, ComputerPlayersThrowStigmasAttacks) {
    // Cbzan is left out of the list because it comes together with CbokkenMatter and has no event
    // of its own.
    const MatchOutcome out = dz::test::expectComputerMatchShows(
        "stigma", {dz::test::isA<Czan>, dz::test::isA<CbokkenShield>, dz::test::isA<CbokkenMatter>,
                   dz::test::isA<Cstigma_unit>});
    EXPECT_GE(out.gameSetFrame, 0);
}

} // namespace
