// mold: its kit table, drones, blob, mirror and cutters, needles and unit,
// in the character arena.
#include "characters/mold.h"

#include "battle/default_attacks.h"
#include "battle/effects.h"
#include "battle/object_list.h"
#include "media/draw_context.h"
#include "media/random.h"
#include "platform/gfx_recording.h"
#include "tests/support/character_arena.h"
#include "tests/support/character_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using platform::gfx::BlendFactor;

// Turns the objects a handler made into one string of class names, in the order made, so a table
// row can state its whole result as text. The list here holds mold's classes alone; names such as
// Cshot in the expected strings have to come from the shared helper.
std::string kindsOf(const std::vector<Clives*>& objs) {
    static const std::vector<dz::test::NamedKind> kinds = {
        {"CcoldAssassin", dz::test::isA<CcoldAssassin>},
        {"Chorror", dz::test::isA<Chorror>},
        {"CmoldMirror", dz::test::isA<CmoldMirror>},
        {"CmoldCutter", dz::test::isA<CmoldCutter>},
        {"Cneedle", dz::test::isA<Cneedle>},
        {"CneedleMethod", dz::test::isA<CneedleMethod>},
        {"Cmold_unit", dz::test::isA<Cmold_unit>},
    };
    return dz::test::kindsOf(objs, kinds);
}

// Both players are mold, so one arena serves either side. The seed fixes the random stream; tests
// that predict a draw copy g_random just before it instead of relying on the seed's value.
ArenaSetup moldArena(uint32_t seed = 1) { return dz::test::bothSides("mold", seed); }

// ---------------------------------------------------------------------------
// The handler table.

using TableCase = dz::test::KindTableCase;

class MoldTable : public ::testing::TestWithParam<TableCase> {};

// Fires one event for player 0 and compares what came back. The objects are not stepped first, so
// the string shows the handler's own work and nothing that an update adds later.
TEST_P(MoldTable, ColumnMakesItsObjects) {
    const TableCase& c = GetParam();
    CharacterArena arena(moldArena());
    const CattackEvent e = dz::test::tableEvent(0, c.value, c.direction, c.summary);
    EXPECT_EQ(kindsOf(arena.fire(0, e)), c.made);
}

// An empty string is a real expectation: the column must make nothing. A value 2 diagonal
// therefore gives a drone per event without the summary flag and nothing with it, while the unit
// of value 7 appears with the summary flag in all three directions.
INSTANTIATE_TEST_SUITE_P(
    Columns, MoldTable,
    ::testing::Values(TableCase{2, kRunVertical, false, ""}, TableCase{2, kRunHorizontal, false, ""},
                      TableCase{2, kRunDiagonal, false, "CcoldAssassin"}, TableCase{2, kRunVertical, true, "Chorror"},
                      TableCase{2, kRunHorizontal, true, "CmoldMirror"}, TableCase{2, kRunDiagonal, true, ""},
                      // Other values keep the default attacks.
                      TableCase{1, kRunVertical, false, "Cshot Cshot"}, TableCase{6, kRunDiagonal, false, "Cshot Cshot Cshot"},
                      TableCase{8, kRunHorizontal, false, "CdogCurse CdogCurse"},
                      TableCase{7, kRunVertical, false, ""}, TableCase{7, kRunVertical, true, "Cmold_unit"},
                      TableCase{7, kRunHorizontal, true, "Cmold_unit"}, TableCase{7, kRunDiagonal, true, "Cmold_unit"}),
    dz::test::TableCellName());

// The index is 6 x (value - 1), plus 3 for a summary event, plus the direction (vertical 0,
// horizontal 1, diagonal 2). Value 2 diagonal without summary is 6 + 0 + 2 = 8, and value 7
// vertical with summary is 36 + 3 = 39. The id is matched with its case: "Mold" gets the default
// handler in the slot where "mold" has its drone.
TEST(MoldKit, MadeForItsIdOnly) {
    auto kit = makeCharacterKit("mold");
    EXPECT_EQ(kit->handlers[6 + 2], &launchCcoldAssassin);
    EXPECT_EQ(kit->handlers[6 + 3], &launchChorror);
    EXPECT_EQ(kit->handlers[6 + 4], &launchCmoldMirror);
    EXPECT_EQ(kit->handlers[6 + 5], &CcharacterKit::noOp);
    EXPECT_EQ(kit->handlers[36 + 3], &summonUnitMold);
    EXPECT_EQ(kit->handlers[36 + 0], &CcharacterKit::noOp);
    EXPECT_EQ(kit->handlers[0], &CcharacterKit::fireShotColumn);
    EXPECT_EQ(makeCharacterKit("Mold")->handlers[6 + 2], &CcharacterKit::fireShotRings);
}

// ---------------------------------------------------------------------------
// Figures at chain 1 and chain 5 (T 10, m 4), runs of three cells of
// strength 1.

struct FigureCase {
    // The chain is passed to all three events of the test, so one row ties the drone count, the
    // blob's size and the mirror's life to the same chain.
    int chain;
    int assassins;
    int horrorHp, horrorRadius;
    // Counted in frames. The mirror is still there at this age and goes on the next one, as the
    // lifetime test below shows with 420.
    int mirrorLife;
    float mirrorHalfWidth;
};

void PrintTo(const FigureCase& c, std::ostream* os) { *os << "chain " << c.chain; }

class MoldFigures : public ::testing::TestWithParam<FigureCase> {};

// Fires the three attacks of value 2 one after another in a single arena and checks the fields as
// the constructors left them. No step is made in between, so values that an update rewrites, such
// as the drone's power, show their starting figure.
TEST_P(MoldFigures, AttacksOfARunOfThree) {
    const FigureCase& f = GetParam();
    CharacterArena arena(moldArena());

    // Each drone draws vy, then vx, also when the chain leaves it at rest.
    Crandom expected = g_random;
    // The difference of the two indices counts the draws made by the fire: 2 for one drone at
    // chain 1, 20 for ten at chain 5. Dropping the unused draws at chain 1 would shift the results
    // of later draws in the same battle and change its hashes.
    const int before = g_random.index();
    auto drones = arena.fire(0, CharacterArena::cellEvent(0, 2, kRunDiagonal, 1, 2, f.chain));
    ASSERT_EQ(int(drones.size()), f.assassins);
    EXPECT_EQ(g_random.index() - before, 2 * f.assassins);
    for (Clives* o : drones) {
        auto* a = dynamic_cast<CcoldAssassin*>(o);
        ASSERT_NE(a, nullptr);
        // The copied generator replays the draws in the handler's order, vy before vx. Swapping
        // these two lines would compare each speed with the other one's number.
        const int vy = expected.randInt(9) - 4;
        const int vx = expected.randInt(9) - 4;
        EXPECT_FLOAT_EQ(a->vy, f.chain == 1 ? 0.0f : float(vy));
        EXPECT_FLOAT_EQ(a->vx, f.chain == 1 ? 0.0f : float(vx));
        // This is the power before the first update. An update then sets it from the hit points,
        // which is why a drone that has been stepped once deals 24 and not 12.
        EXPECT_EQ(a->power, 12);
        EXPECT_EQ(a->hp, 24);
        EXPECT_FLOAT_EQ(a->radius, 12);
        EXPECT_FLOAT_EQ(a->mass, 4);
        EXPECT_EQ(a->locked, 0);
        EXPECT_FLOAT_EQ(a->x, 48);
        EXPECT_FLOAT_EQ(a->y, 688);
        EXPECT_TRUE(a->hasTag("drone") && a->hasTag("wash_assassin") && a->hasTag("attack"));
        // Side is 1 for player 0 and -1 for player 1, unlike the 0 and 1 that pick a list in the
        // arena.
        EXPECT_EQ(a->side, 1);
    }

    auto blobs = arena.fire(0, CharacterArena::runEvent(0, 2, kRunVertical, 3, 2, 0, f.chain));
    ASSERT_EQ(blobs.size(), 1u);
    auto* blob = dynamic_cast<Chorror*>(blobs[0]);
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->hp, f.horrorHp);
    // The blob starts at radius 0 and grows towards maxRadius, so the size figure is checked on
    // maxRadius and the radius itself must still be 0.
    EXPECT_EQ(blob->maxRadius, f.horrorRadius);
    EXPECT_FLOAT_EQ(blob->radius, 0);
    EXPECT_EQ(blob->power, 3);
    EXPECT_FLOAT_EQ(blob->mass, -1);
    EXPECT_EQ(blob->rehitInterval, 10);
    EXPECT_TRUE(blob->noPush);
    EXPECT_TRUE(blob->hasTag("attack") && blob->hasTag("drone"));

    auto mirrors = arena.fire(0, CharacterArena::runEvent(0, 2, kRunHorizontal, 3, 1, 2, f.chain));
    ASSERT_EQ(mirrors.size(), 1u);
    auto* mirror = dynamic_cast<CmoldMirror*>(mirrors[0]);
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->lifetime, f.mirrorLife);
    EXPECT_FLOAT_EQ(mirror->halfWidth, f.mirrorHalfWidth);
    EXPECT_FLOAT_EQ(mirror->halfHeight, 16);
    EXPECT_FLOAT_EQ(mirror->vy, -18);
    EXPECT_EQ(mirror->power, 0);
    EXPECT_EQ(mirror->kind, 4);
    EXPECT_FLOAT_EQ(mirror->mass, -1);
    EXPECT_TRUE(mirror->hasTag("attack") && mirror->hasTag("pierce_bullet") && mirror->hasTag("magic"));
    // Four kinds of contact have a handler, and the two tags below are left out on purpose of the
    // test: a bullet with either one passes the mirror without being caught.
    EXPECT_EQ(mirror->handlers.size(), 4u);
    EXPECT_EQ(mirror->handlers.count("pierce_bullet"), 0u);
    EXPECT_EQ(mirror->handlers.count("inco_bullet"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Chains, MoldFigures,
                         ::testing::Values(
                             // k = 3^1.5 x 2 = 10.39: hp 31, radius int(3 x 3.22); w 3: 180 x 3 / 3 + 240
                             FigureCase{1, 1, 31, 9, 420, 48},
                             // k = 3^1.5 x 8 = 41.57: hp 124, radius 19; w 6: 10 x 180 x 3 / 6 + 240
                             FigureCase{5, 10, 124, 19, 1140, 96}),
                         [](const auto& info) { return "chain" + std::to_string(info.param.chain); });

// ---------------------------------------------------------------------------
// The cyan drones.

TEST(MoldAssassin, DriftsThenLocksOntoTheFirstTargetInReach) {
    // The event is at chain 1, so the drone starts at rest and what speed it has before the lock
    // comes from its own drift.
    CharacterArena arena(moldArena());
    auto* a = dynamic_cast<CcoldAssassin*>(arena.fire(0, CharacterArena::cellEvent(0, 2, kRunDiagonal, 2, 5))[0]);
    const float y0 = a->y;
    // A far target first in list order, then one in reach.
    arena.placeDrone(1, 96, 100);
    // At 60 across and 60 up the target is about 85 units away. The far one was placed before it,
    // so a drone that took the first entry without testing the distance would fly the wrong way.
    CinertDrone* near = arena.placeDrone(1, a->x + 60, y0 - 60);
    arena.run(46); // ages 0..45: drifting, not yet looking
    EXPECT_EQ(a->locked, 0);
    EXPECT_FLOAT_EQ(a->vx, 0);
    EXPECT_LT(a->vy, 0);
    // A push of 0.015 a frame would add up to 0.69 over 46 frames with no damping. The speed has
    // to stay inside that bound, so the check fails if the damping is lost.
    EXPECT_GT(a->vy, -0.015f * 46);
    EXPECT_LT(a->y, y0);
    const std::size_t bubbles = arena.effectsOf<Cbubble>().size();
    arena.step(); // age 46
    EXPECT_EQ(a->locked, 1);
    // The lock replaces the drift with a speed of 8 along the line to the target. The signs below
    // check the direction: right and up, where the near target stands.
    EXPECT_NEAR(std::hypot(a->vx, a->vy), 8, 1e-4);
    EXPECT_GT(a->vx, 0);
    EXPECT_LT(a->vy, 0);
    EXPECT_EQ(arena.effectsOf<Cbubble>().size(), bubbles + 1);
    // Locked once: moving the target does not turn it again.
    const float vx = a->vx, vy = a->vy;
    near->homeX += 30;
    arena.step();
    EXPECT_FLOAT_EQ(a->vx, vx);
    EXPECT_FLOAT_EQ(a->vy, vy);
    // The target goes back to its old column because the drone still flies at the place it locked
    // onto; left 30 units aside, the two might miss each other.
    near->homeX -= 30;
    // It dies on the drone it meets, after dealing its power.
    arena.run(30);
    EXPECT_TRUE(arena.objectsOf<CcoldAssassin>(0).empty());
}

TEST(MoldAssassin, DiesOnTheFirstDroneAfterHurtingIt) {
    CharacterArena arena(moldArena());
    auto* a = dynamic_cast<CcoldAssassin*>(arena.fire(0, CharacterArena::cellEvent(0, 2, kRunDiagonal, 2, 5))[0]);
    // 20 units ahead is close enough for a drone of radius 12 to touch the target in its first
    // frame, well before it would look for one at age 46.
    CinertDrone* target = arena.placeDrone(1, a->x, a->y - 20);
    arena.step();
    EXPECT_TRUE(arena.objectsOf<CcoldAssassin>(0).empty());
    EXPECT_EQ(target->hp, 1000 - 24); // its power is its hit points
    // Its bubble is in the effect list, where every ended object's goes.
    ASSERT_FALSE(arena.effectsOf<Cbubble>().empty());
    EXPECT_EQ(arena.effectsOf<Cbubble>().back()->colour, 0x80ffff);
}

TEST(MoldAssassin, ShrinksAndWeakensWhenHurtAndDiesOnErase) {
    CharacterArena arena(moldArena());
    auto* a = dynamic_cast<CcoldAssassin*>(arena.fire(0, CharacterArena::cellEvent(0, 2, kRunDiagonal, 2, 5))[0]);
    // The radius follows the square root of 6 x hp: 24 hit points give 12, and the 2 left here
    // give 3.46, which is raised to the floor of 4. The power drops to the same 2, so a hurt drone
    // also hits less hard.
    a->takeDamage(22);
    arena.step();
    EXPECT_EQ(a->power, 2);
    EXPECT_FLOAT_EQ(a->radius, 4); // max(4, sqrt 12)
    // Putting the hit points back shows that the radius is worked out afresh in the update and not
    // just shrunk by damage.
    a->hp = 24;
    arena.step();
    EXPECT_FLOAT_EQ(a->radius, 12);
    Clives eraser;
    eraser.tags.push_back("erase");
    // The test calls touch directly, so it must fill contactTags itself. Without this line the
    // drone would have no "erase" tag to react to.
    a->contactTags = eraser.tags;
    a->touch(&eraser);
    EXPECT_TRUE(a->dead);
}

TEST(MoldAssassin, BouncesOffTheSideWalls) {
    CharacterArena arena(moldArena());
    auto* a = dynamic_cast<CcoldAssassin*>(arena.fire(0, CharacterArena::cellEvent(0, 2, kRunDiagonal, 0, 5))[0]);
    // With radius 12 the centre may reach 180, so 186 is 6 units too far and the bounce comes in
    // the very next frame. The order is reflect to 174, damp the speed to -2.85, then move to
    // 171.15.
    a->x = 186;
    a->vx = 3;
    const std::size_t flashes = arena.effectsOf<CatLine>().size();
    arena.step();
    // 2 x (192 - 12) - 186, then moved by -3 x 0.95.
    EXPECT_FLOAT_EQ(a->vx, -3 * 0.95f);
    EXPECT_FLOAT_EQ(a->x, 174 + a->vx);
    EXPECT_EQ(arena.effectsOf<CatLine>().size(), flashes + 1);
}

// ---------------------------------------------------------------------------
// The blob.

TEST(MoldHorror, GrowsOnEvenAgesAndCreepsForward) {
    CharacterArena arena(moldArena());
    auto* blob = dynamic_cast<Chorror*>(arena.fire(0, CharacterArena::runEvent(0, 2, kRunVertical, 3, 2, 0))[0]);
    arena.step(); // age 0
    // One unit of growth at ages 0, 2, 4 and so on brings the radius to 9 at age 16, so the 30
    // frames run below leave time in which it must stay capped. The half height is kept equal to
    // the radius.
    EXPECT_FLOAT_EQ(blob->radius, 1);
    EXPECT_FLOAT_EQ(blob->halfHeight, 1);
    EXPECT_FLOAT_EQ(blob->vy, -0.1f * 0.98f);
    arena.step(); // age 1: no growth
    EXPECT_FLOAT_EQ(blob->radius, 1);
    arena.run(30);
    EXPECT_FLOAT_EQ(blob->radius, 9); // capped at its largest
    EXPECT_FLOAT_EQ(blob->halfHeight, 9);
    arena.run(120); // 152 frames: about 500 units up, short of player 1's edge
    // A push of 0.1 followed by a factor of 0.98 tends to 0.098 / 0.02 = 4.9 and does not reach
    // it. After 152 frames the speed is about 4.67, so the two bounds fix both the push and the
    // damping.
    EXPECT_LT(blob->vy, -4.6f);
    EXPECT_GT(blob->vy, -4.9f);
    EXPECT_FLOAT_EQ(blob->vx, 0);
}

TEST(MoldHorror, WearsDownOnOpponentCellsEverySixthFrame) {
    CharacterArena arena(moldArena());
    auto* blob = dynamic_cast<Chorror*>(arena.fire(0, CharacterArena::runEvent(0, 2, kRunVertical, 3, 2, 0))[0]);
    arena.step();
    // Two of player 1's cells under it, in a frame where age % 6 == 0.
    arena.setCell(1, 2, 0, 3);
    arena.setCell(1, 3, 0, 3);
    blob->x = 96;
    blob->y = 16;
    blob->radius = 9;
    // The wear is keyed to the blob's age, so the age is set by hand to a multiple of 6. Calling
    // touch instead of stepping keeps movement and other contacts out of the figures.
    blob->age = 6;
    blob->vy = -2;
    // Copied before the first touch, since both touches draw from the shared generator.
    Crandom expected = g_random;
    Chex& left = arena.field(1).map.cellAt(2, 0);
    Chex& right = arena.field(1).map.cellAt(3, 0);
    blob->contactTags = left.tags;
    blob->touch(&left);
    blob->contactTags = right.tags;
    blob->touch(&right);
    // Two cells in the same frame count twice: the hit points go 31, 30, 29 and the speed halves
    // each time, -2, -1, -0.5. The loop below replays the shake that goes with it, x before y for
    // one cell and then for the next.
    EXPECT_EQ(blob->hp, 29);
    EXPECT_FLOAT_EQ(blob->vy, -0.5f);
    float x = 96, y = 16;
    for (int k = 0; k < 2; ++k) {
        x += float(expected.randInt(7) - 3);
        y += float(expected.randInt(7) - 3);
    }
    EXPECT_FLOAT_EQ(blob->x, x);
    EXPECT_FLOAT_EQ(blob->y, y);
    // Other frames leave it alone.
    blob->age = 7;
    blob->touch(&right);
    EXPECT_EQ(blob->hp, 29);
    // At 0 it is dead, without a spark.
    blob->age = 12;
    // One hit point and an age of 12, again a multiple of 6, make this single touch the fatal one.
    // The spark count is taken first because the effect list may already hold some.
    blob->hp = 1;
    const std::size_t sparks = arena.effectsOf<Cspark>().size();
    blob->touch(&right);
    EXPECT_TRUE(blob->dead);
    EXPECT_EQ(arena.effectsOf<Cspark>().size(), sparks);
}

// ---------------------------------------------------------------------------
// The mirror.

class MoldMirrorCatch : public ::testing::Test {
protected:
    // After 200 frames the mirror has finished its glide, so a shot can be placed against it
    // without allowing for its movement. Its life of 420 leaves more than 200 frames for a test to
    // use.
    void SetUp() override {
        arena = std::make_unique<CharacterArena>(moldArena());
        mirror = dynamic_cast<CmoldMirror*>(arena->fire(0, CharacterArena::runEvent(0, 2, kRunHorizontal, 3, 1, 2))[0]);
        arena->run(200); // at rest
    }
    // A bullet of player 1 of the kind given, put where it touches the mirror.
    Cshot* opponentShot(int kind, float vx, float vy, int power) {
        // A default shot of player 1 serves as the body, and its fields are then overwritten. The
        // event makes two shots, so the other is marked dead and goes in the next sweep; left
        // alive, it could be caught as well and spoil the counts.
        auto* shot = dynamic_cast<Cshot*>(arena->fire(1, CharacterArena::cellEvent(1, 1, kRunVertical, 3, 0))[0]);
        // Only the first of the pair: the second goes.
        arena->objectsOf<Cshot>(1).back()->dead = true;
        // Kind and tag are set together since the mirror picks its handler by tag. The old tags
        // must be cleared first, or the shot would still react as the kind it was fired as.
        shot->kind = kind;
        shot->tags.clear();
        shot->tags.push_back("attack");
        shot->tags.push_back(kind == 0   ? "invisible_bullet"
                             : kind == 1 ? "weak_bullet"
                             : kind <= 3 ? "strong_bullet"
                             : kind == 4 ? "pierce_bullet"
                                         : "inco_bullet");
        // 10 units off the centre lies well within the mirror's half width of 48, and the test
        // calls contactPair itself.
        shot->x = mirror->x + 10;
        shot->y = mirror->y;
        shot->vx = vx;
        shot->vy = vy;
        shot->power = power;
        shot->radius = 5;
        return shot;
    }
    std::unique_ptr<CharacterArena> arena;
    // Points at an object in the arena's list, so it is good for as long as the arena lives and
    // the mirror has not run out its lifetime.
    CmoldMirror* mirror = nullptr;
};

// Follows a bullet through both halves of the catch: the contact stores a copy in caught and kills
// the bullet, and the mirror's next update turns the copy into a cutter. No object is made during
// the contact itself.
TEST_F(MoldMirrorCatch, ThrowsACaughtBulletBackAFrameLater) {
    Cshot* shot = opponentShot(2, 1.5f, 4, 9);
    // Read now because the shot is swept in the step below and must not be touched after it.
    const float cx = shot->x, cy = shot->y;
    contactPair(mirror, shot);
    ASSERT_EQ(mirror->caught.size(), 1u);
    EXPECT_TRUE(shot->dead); // on the mirror's "magic"
    // The stored copy has no parent, so it holds no pointer to an object that may be gone by the
    // time the cutter is made.
    EXPECT_EQ(mirror->caught.front().parent, nullptr);
    EXPECT_TRUE(arena->objectsOf<CmoldCutter>(0).empty());
    arena->step();
    ASSERT_TRUE(mirror->caught.empty());
    auto cutters = arena->objectsOf<CmoldCutter>(0);
    ASSERT_EQ(cutters.size(), 1u);
    CmoldCutter* cutter = cutters[0];
    // The cutter does not take over the kind of the caught bullet: a 2 went in and a 0 comes out,
    // with the matching tag. Power, radius and vx are carried over, and vy changes its sign.
    EXPECT_EQ(cutter->kind, 0);
    EXPECT_EQ(cutter->power, 9);
    EXPECT_FLOAT_EQ(cutter->vx, 1.5f);
    EXPECT_FLOAT_EQ(cutter->vy, -4);
    EXPECT_FLOAT_EQ(cutter->radius, 5);
    EXPECT_EQ(cutter->rehitInterval, 0);
    EXPECT_EQ(cutter->side, 1);
    // Made at the catch's place, then stepped once.
    EXPECT_FLOAT_EQ(cutter->x, float(int(cx)) + 1.5f);
    EXPECT_FLOAT_EQ(cutter->y, float(int(cy)) - 4);
    EXPECT_TRUE(cutter->hasTag("invisible_bullet"));
    // The bullet itself died on the mirror's "magic" (and is swept).
    EXPECT_TRUE(arena->objectsOf<Cshot>(1).empty());
    // The cutter leaves a cyan bubble where it ends.
    cutter->dead = true;
    arena->step();
    EXPECT_EQ(arena->effectsOf<Cbubble>().back()->colour, 0x80ffff);
}

// Two separate filters are tested. A still bullet or one without a handler is not stored at all; a
// bullet of power 0 is stored but dropped by the update without a cutter. Moving sideways counts
// as moving, so a vy of 0 alone does not stop a catch.
TEST_F(MoldMirrorCatch, KeepsNothingStillPowerlessOrUnreactive) {
    struct Case {
        const char* name;
        int kind;
        float vx, vy;
        int power;
        std::size_t kept;
    };
    const Case cases[] = {{"still", 1, 0, 0, 5, 0},   {"power 0", 1, 0, 3, 0, 1},  {"pierce", 4, 0, 3, 5, 0},
                          {"inco", 5, 0, 3, 5, 0},   {"sideways", 0, 2, 0, 5, 1}};
    for (const Case& c : cases) {
        Cshot* shot = opponentShot(c.kind, c.vx, c.vy, c.power);
        contactPair(mirror, shot);
        EXPECT_EQ(mirror->caught.size(), c.kept) << c.name;
        const std::size_t cutters = arena->objectsOf<CmoldCutter>(0).size();
        arena->step();
        EXPECT_TRUE(mirror->caught.empty()) << c.name;
        // The cutter count rises for the sideways shot, kept 1 and power 5, and stays as it was
        // for the powerless one, kept 1 and power 0.
        EXPECT_EQ(arena->objectsOf<CmoldCutter>(0).size(), cutters + (c.kept && c.power ? 1 : 0)) << c.name;
    }
}

TEST(MoldMirror, GlidesThenLastsItsLifetime) {
    CharacterArena arena(moldArena());
    auto* mirror = dynamic_cast<CmoldMirror*>(arena.fire(0, CharacterArena::runEvent(0, 2, kRunHorizontal, 3, 1, 2))[0]);
    const float y0 = mirror->y;
    arena.run(200);
    // The start speed of 18, scaled by 0.9 ahead of each move, sums to 18 x 0.9 / 0.1 = 162 units.
    // After 200 frames what is left of the glide is far below the tolerance.
    EXPECT_NEAR(mirror->y, y0 - 162, 0.01);
    // 200 + 221 frames cover ages 0 to 420. The mirror outlives the age equal to its lifetime and
    // ends in the next frame.
    arena.run(221); // age 420: not yet over
    ASSERT_EQ(arena.objectsOf<CmoldMirror>(0).size(), 1u);
    arena.step();
    EXPECT_TRUE(arena.objectsOf<CmoldMirror>(0).empty());
}

// Opponent shots flying into a standing mirror come back at player 1.
TEST(MoldMirror, ReturnsTheOpponentsShotsInPlay) {
    CharacterArena arena(moldArena());
    arena.fire(0, CharacterArena::runEvent(0, 2, kRunHorizontal, 3, 1, 2));
    arena.run(200);
    arena.fire(1, CharacterArena::cellEvent(1, 1, kRunVertical, 3, 0));
    int cutters = 0;
    for (int f = 0; f < 200; ++f) {
        arena.step();
        // Keeps the largest number seen at once, because the cutters have time to reach player 1
        // and vanish before the 200 frames are over.
        cutters = std::max(cutters, int(arena.objectsOf<CmoldCutter>(0).size()));
    }
    EXPECT_EQ(cutters, 2);
    EXPECT_TRUE(arena.objectsOf<Cshot>(1).empty());
    // Player 0's full life line shows that neither shot got past the mirror, and player 1's loss
    // shows that the cutters hurt the side that fired.
    EXPECT_EQ(arena.field(0).lifeLine.hp, ClifeLine::kFullLife);
    EXPECT_LT(arena.field(1).lifeLine.hp, ClifeLine::kFullLife);
}

// ---------------------------------------------------------------------------
// Needles.

TEST(MoldNeedle, HurtsInItsFirstTenFramesAndEndsAtSixtyThree) {
    CharacterArena arena(moldArena());
    // The arguments are the place, the speed and the number of needles to drop. The emitter is
    // built by hand to test it without the unit's long cycle.
    auto* emitter = new CneedleMethod(96, 300, 0, -2, 1);
    // spawnObject adds to the current list, so the list has to be chosen first. From then on the
    // list owns the emitter, and the test must not delete it.
    g_currentObjectList = &arena.objects(0);
    spawnObject(emitter);
    EXPECT_TRUE(emitter->tags.empty());
    EXPECT_TRUE(emitter->handlers.empty());
    arena.run(16); // ages 0..15
    EXPECT_TRUE(arena.objectsOf<Cneedle>(0).empty());
    arena.step(); // age 16: the needle, and the emitter's end
    auto needles = arena.objectsOf<Cneedle>(0);
    ASSERT_EQ(needles.size(), 1u);
    EXPECT_TRUE(arena.objectsOf<CneedleMethod>(0).empty());
    Cneedle* needle = needles[0];
    // Ages 0 to 15 move the emitter 16 times by -2, from 300 to 268, and the needle is dropped
    // there at age 16.
    EXPECT_FLOAT_EQ(needle->y, 300 - 2 * 16);
    EXPECT_EQ(needle->power, 18);
    // The new needle has already had its update for age 0 in the frame that made it, so the next
    // run starts at age 1.
    EXPECT_EQ(needle->length, 1);
    arena.run(9); // ages 1..9
    EXPECT_TRUE(needle->hasTag("attack"));
    arena.step(); // age 10
    // Losing its tags is what makes the needle harmless; it stays in the list and goes on changing
    // its length for another 52 frames.
    EXPECT_TRUE(needle->tags.empty());
    arena.run(2); // ages 11, 12
    EXPECT_EQ(needle->length, 13);
    arena.run(50); // ages 13..62
    ASSERT_EQ(arena.objectsOf<Cneedle>(0).size(), 1u);
    EXPECT_EQ(needle->length, 0);
    arena.step(); // age 63
    EXPECT_TRUE(arena.objectsOf<Cneedle>(0).empty());
}

// ---------------------------------------------------------------------------
// The unit.

Cmold_unit* summon(CharacterArena& arena, int side, float cellStrength = 1) {
    // Call this once a side while the kit has no unit yet. A second summon levels the unit up and
    // makes nothing, so the result would be empty and have no first element.
    return dynamic_cast<Cmold_unit*>(
        arena.fire(side, CharacterArena::runEvent(side, 7, kRunVertical, 3, 0, 0, 1, cellStrength))[0]);
}

TEST(MoldUnit, SummonsOnceThenLevelsUp) {
    CharacterArena arena(moldArena());
    Cmold_unit* unit = summon(arena, 0);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(arena.kit(0).unit.get(), unit);
    EXPECT_EQ(unit->level, 1);
    EXPECT_EQ(unit->hp, 100);
    EXPECT_EQ(unit->state, Cmold_unit::kHover);
    EXPECT_EQ(arena.effectsOf<Csaint>().size(), 1u);
    EXPECT_EQ(g_unitColours[1][0], 0x203030);
    EXPECT_EQ(g_unitColours[1][1], 0x102010);
    // The second run uses the other direction and stronger cells. It must find the unit through
    // the kit and change it in place: the level goes to 3, and the 157 is added to the 100 hit
    // points already there.
    auto again = arena.fire(0, CharacterArena::runEvent(0, 7, kRunHorizontal, 3, 0, 0, 1, 3));
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(unit->level, 3);
    EXPECT_EQ(unit->hp, 100 + 157);
}

// Frames counted from the summon; the unit's age at frame f is f - 1.
TEST(MoldUnit, CycleAtLevelOne) {
    CharacterArena arena(moldArena());
    Cmold_unit* unit = summon(arena, 0);
    // Something of player 1 for the charge to run into, across the whole width.
    CinertDrone* wall = arena.placeDrone(1, 96, 150, 100000, 96);
    // The home column is drawn at random, so the wall has to stand in the way of the charge from
    // any of them; its 100000 hit points keep it there until then.
    wall->collidable = true;

    arena.run(121); // ages 0..120
    EXPECT_FALSE(unit->collidable);
    arena.step();
    EXPECT_TRUE(unit->collidable);
    arena.run(58); // age 179
    EXPECT_FLOAT_EQ(unit->homeX, 96);
    // The copy is made right before the frame that draws. Made any earlier, it would lag behind
    // draws of the frames between.
    Crandom expected = g_random;
    arena.step(); // age 180: a new home column
    EXPECT_FLOAT_EQ(unit->homeX, float(48 + 32 * expected.randInt(4)));
    arena.run(119); // age 299
    EXPECT_EQ(unit->state, Cmold_unit::kHover);
    EXPECT_NEAR(unit->x, unit->homeX, 1.0);
    arena.step(); // age 300: wind-up
    EXPECT_EQ(unit->state, Cmold_unit::kWindUp);
    EXPECT_FLOAT_EQ(unit->mass, -1);
    EXPECT_FLOAT_EQ(unit->vy, 2 * 0.95f);
    // The wind-up has already used one frame of its timer here. From 59 at age 300 it reaches 0 at
    // age 359, and the update at age 360 finds the 0 and starts the charge.
    EXPECT_EQ(unit->timer, 59);
    arena.run(60); // ages 301..360: the timer was 0 at age 360
    EXPECT_EQ(unit->state, Cmold_unit::kCharge);
    EXPECT_FLOAT_EQ(unit->vy, -4);
    int hitFrame = -1;
    // The frame of the hit depends on where the unit hovers, so the test steps until the state
    // changes. The limit of 120 frames, 480 units at speed 4, makes a missed contact fail instead
    // of looping forever.
    for (int f = 0; f < 120 && hitFrame < 0; ++f) {
        arena.step();
        if (unit->state != Cmold_unit::kCharge) hitFrame = f;
    }
    ASSERT_GE(hitFrame, 0);
    // The contact just stops the unit and sets the release state. The emitters are made in the
    // next update, so no object is spawned while contacts are being worked out.
    EXPECT_EQ(unit->state, Cmold_unit::kRelease);
    EXPECT_FLOAT_EQ(unit->vy, 0);
    arena.step(); // three emitters, then the halt
    EXPECT_EQ(unit->state, Cmold_unit::kHalt);
    auto emitters = arena.objectsOf<CneedleMethod>(0);
    ASSERT_EQ(emitters.size(), 3u);
    const float vxs[] = {0, 2, -2};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(emitters[std::size_t(i)]->vx, vxs[i]);
        EXPECT_FLOAT_EQ(emitters[std::size_t(i)]->vy, -2);
        EXPECT_EQ(emitters[std::size_t(i)]->remaining, 1);
    }
    arena.run(60);
    EXPECT_EQ(unit->state, Cmold_unit::kHover);
    EXPECT_FLOAT_EQ(unit->mass, 4);
    // Level 1: one needle per emitter.
    EXPECT_TRUE(arena.objectsOf<CneedleMethod>(0).empty());
    // The needles drop at emitter age 16 and last until age 63, so after the 60 frames of the halt
    // the emitters are gone while the needles still stand.
    EXPECT_EQ(arena.objectsOf<Cneedle>(0).size(), 3u);
}

TEST(MoldUnit, EmittersDropLevelNeedlesAndSpreadLessFromLevelFour) {
    for (int level : {3, 4}) {
        CharacterArena arena(moldArena());
        Cmold_unit* unit = summon(arena, 0);
        unit->level = level;
        // Setting the state by hand skips the 360 frames of hover and wind-up; the next update
        // makes the emitters for the level set above.
        unit->state = Cmold_unit::kRelease;
        arena.step();
        auto emitters = arena.objectsOf<CneedleMethod>(0);
        ASSERT_EQ(emitters.size(), 3u);
        EXPECT_FLOAT_EQ(emitters[1]->vx, level < 4 ? 2 : 1) << level;
        EXPECT_FLOAT_EQ(emitters[2]->vx, level < 4 ? -2 : -1) << level;
        int most = 0;
        // One needle drops every 16 ages, so the last of level 4 comes at age 64, 48 frames after
        // the first, which still has part of its 63 left. Three emitters then show 9 needles at
        // level 3 and 12 at level 4.
        for (int f = 0; f < 16 * level + 2; ++f) {
            arena.step();
            most = std::max(most, int(arena.objectsOf<Cneedle>(0).size()));
        }
        EXPECT_EQ(most, 3 * std::min(level, 4)) << level; // all live at once: 16 x 4 < 63
        EXPECT_TRUE(arena.objectsOf<CneedleMethod>(0).empty());
    }
}

TEST(MoldUnit, StillChargingAtThreeHundredStartsANewWindUp) {
    CharacterArena arena(moldArena());
    Cmold_unit* unit = summon(arena, 0);
    arena.run(300);
    unit->state = Cmold_unit::kCharge;
    // The cycle is 480 frames long, and 780 leaves a remainder of 300, the age of the wind-up. It
    // starts whatever state the unit is in, so a charge that hit nothing does not go on for good.
    unit->age = 480 + 300;
    arena.step();
    EXPECT_EQ(unit->state, Cmold_unit::kWindUp);
    EXPECT_EQ(unit->timer, 59);
    // A contact outside the charge changes nothing.
    Clives other;
    unit->onChargeHit(&other);
    EXPECT_EQ(unit->state, Cmold_unit::kWindUp);
}

// ---------------------------------------------------------------------------
// Mirror symmetry between the players.

struct SymmetryCase {
    const char* name;
    int value;
    int direction;
    bool summary;
    int frames;
    bool withTarget;
};

void PrintTo(const SymmetryCase& c, std::ostream* os) { *os << c.name; }

class MoldSymmetry : public ::testing::TestWithParam<SymmetryCase> {};

// Runs the same attack for player 0 in one arena and, turned by half, for player 1 in the other,
// and pairs the two lists after each frame.
TEST_P(MoldSymmetry, PlayerOneMirrorsPlayerZero) {
    const SymmetryCase& c = GetParam();
    CharacterArena a(moldArena()), b(moldArena());
    const CattackEvent ea = dz::test::mirrorEvent(0, c.value, c.direction, c.summary);
    const CattackEvent eb = dz::test::mirrorEvent(1, c.value, c.direction, c.summary);
    a.fire(0, ea);
    b.fire(1, eb);
    if (c.withTarget) {
        // The targets are reflections of one another, (60, 200) and (132, 568); otherwise drones
        // would lock on at different angles in the two arenas.
        a.placeDrone(1, 60, 200, 100000, 40);
        b.placeDrone(0, 192 - 60, 768 - 200, 100000, 40);
    }
    dz::test::stepTogether(a, b, c.frames, [&](int f) {
        // The unit's home column is drawn at random: mirror player 1's.
        Cmold_unit* ua = a.firstOf<Cmold_unit>(0);
        Cmold_unit* ub = b.firstOf<Cmold_unit>(1);
        // The column is drawn in the update at age 180, after which the age reads 181, so this is
        // the first moment to correct it. A home of 80 becomes 112, and x is mirrored too because
        // that update has already moved the unit.
        if (ua && ub && ua->age % 480 == 181) {
            ub->homeX = 192 - ua->homeX;
            ub->x = 192 - ua->x;
        }
        dz::test::expectPartnered(a.objects(0), b.objects(1), f, [](const Clives& oa, const Clives& ob) {
            // Emitters start at whole-unit places (truncated, so up to one
            // unit apart) and are made in one order of vx on both sides.
            const bool truncated = dynamic_cast<const CneedleMethod*>(&oa) || dynamic_cast<const Cneedle*>(&oa);
            const float tolerance = truncated ? 1.01f : 0.02f;
            // Two objects are partners when their places add up to 192 and 768, their speeds
            // cancel out, and hit points, power and radius are the same.
            return std::fabs(oa.getX(false) - (192 - ob.getX(false))) <= tolerance &&
                   std::fabs(oa.getY(false) - (768 - ob.getY(false))) <= tolerance &&
                   std::fabs(oa.vx + ob.vx) <= 0.002f && std::fabs(oa.vy + ob.vy) <= 0.002f && oa.hp == ob.hp &&
                   oa.power == ob.power && oa.radius == ob.radius;
        });
    });
}

// 560 frames take the unit past its column draw at 180, wind-up at 300 and charge at 360. Drone
// and unit get a target because their paths depend on meeting one.
INSTANTIATE_TEST_SUITE_P(Attacks, MoldSymmetry,
                         ::testing::Values(SymmetryCase{"assassin", 2, kRunDiagonal, false, 150, true},
                                           SymmetryCase{"horror", 2, kRunVertical, true, 170, false},
                                           SymmetryCase{"mirror", 2, kRunHorizontal, true, 240, false},
                                           SymmetryCase{"unit", 7, kRunVertical, true, 560, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Determinism and drawing.

std::vector<uint64_t> battleHashes(bool draw, bool quiet = false) {
    // Plays one fixed battle and returns its hashes. A quiet run has the same cells and drones but
    // no attacks, so a difference between the two comes from mold's objects.
    ArenaSetup setup = moldArena(7);
    setup.drawFrames = draw;
    CharacterArena arena(setup);
    arena.setCell(0, 2, 0, 4);
    arena.setCell(1, 3, 0, 5);
    arena.placeDrone(0, 100, 600);
    arena.placeDrone(1, 80, 150);
    if (!quiet) {
        for (int side = 0; side < 2; ++side) {
            arena.fire(side, CharacterArena::runEvent(side, 7, kRunVertical, 3, 0, 0));
            arena.fire(side, CharacterArena::runEvent(side, 2, kRunHorizontal, 3, 1, 1));
            arena.fire(side, CharacterArena::runEvent(side, 2, kRunVertical, 3, 2, 0, 2));
            arena.queue(side, CharacterArena::cellEvent(side, 2, kRunDiagonal, 0, 0, 3));
            arena.queue(side, CharacterArena::cellEvent(side, 1, kRunVertical, 4, 0));
        }
    }
    std::vector<uint64_t> hashes;
    // The test below passes the same 560, so the two numbers must be changed together.
    arena.run(560, &hashes);
    return hashes;
}

TEST(MoldRuns, SameSeedSameHashesAndDrawingChangesNothing) {
    dz::test::expectRepeatableHashes(battleHashes, 560, 10);
}

TEST(MoldRuns, TheHashSeesEveryMemberPlayReads) {
    CharacterArena arena(moldArena(7));
    arena.placeDrone(1, 80, 150);
    arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0));
    arena.fire(0, CharacterArena::runEvent(0, 2, kRunHorizontal, 3, 1, 1));
    arena.fire(0, CharacterArena::runEvent(0, 2, kRunVertical, 3, 2, 0));
    arena.fire(0, CharacterArena::cellEvent(0, 2, kRunDiagonal, 0, 0));
    arena.run(20);
    // The unit is still hovering after 20 frames, so emitter and needle are put in by hand. The 3
    // frames that follow are few enough to keep both alive, which the raw pointers used below
    // depend on.
    auto* emitter = new CneedleMethod(96, 300, 0, -2, 2);
    auto* needle = new Cneedle(50, 300);
    g_currentObjectList = &arena.objects(0);
    spawnObject(emitter);
    spawnObject(needle);
    arena.run(3);
    Cmold_unit* unit = arena.firstOf<Cmold_unit>(0);
    CmoldMirror* mirror = arena.firstOf<CmoldMirror>(0);
    Chorror* blob = arena.firstOf<Chorror>(0);
    CcoldAssassin* drone = arena.firstOf<CcoldAssassin>(0);
    ASSERT_TRUE(unit && mirror && blob && drone);
    Clives shot;
    shot.power = 4;
    shot.vy = 3;

    // Each entry changes one member by d and must be able to undo it when called with the opposite
    // sign, so that the next entry starts from the same state.
    const std::vector<dz::test::HashChange> changes = {
        {"unit state", [&](int d) { unit->state += d; }},
        {"unit timer", [&](int d) { unit->timer += d; }},
        {"assassin locked", [&](int d) { drone->locked += d; }},
        {"horror maxRadius", [&](int d) { blob->maxRadius += d; }},
        {"needle length", [&](int d) { needle->length += d; }},
        {"emitter remaining", [&](int d) { emitter->remaining += d; }},
        {"mirror caught",
         [&](int d) {
             // A list has no value to add to, so a positive d appends a bullet and a negative one
             // takes it off again.
             if (d > 0)
                 mirror->caught.push_back(shot);
             else
                 mirror->caught.pop_back();
         }},
    };
    ASSERT_NO_FATAL_FAILURE(dz::test::expectEachChangeMovesHash(arena, changes));
    // A caught bullet's speed is in the hash too.
    mirror->caught.push_back(shot);
    // The list has the same length in both hashes and just vy differs, 3 against 5, so a hash of
    // the count alone would fail here.
    const uint64_t one = arena.hash();
    mirror->caught.back().vy = 5;
    EXPECT_NE(arena.hash(), one);
    mirror->caught.clear();
}

class MoldDraw : public dz::test::CharacterDrawTest {
protected:
    MoldDraw() : CharacterDrawTest(moldArena()) {}
};

TEST_F(MoldDraw, EveryAttackEndsInAlphaBlending) {
    auto* drone = arena->fire(0, CharacterArena::cellEvent(0, 2, kRunDiagonal, 0, 0))[0];
    auto* blob = arena->fire(0, CharacterArena::runEvent(0, 2, kRunVertical, 3, 2, 0))[0];
    // The blob has radius 0 until its first update, so one step is needed to give its ring a size.
    arena->step();
    ASSERT_TRUE(drawAlone(drone));
    EXPECT_EQ(rec->draws.size(), 2u);
    // A destination factor of One leaves what is already in the picture at full strength and adds
    // the drone's colours to it.
    for (const auto& d : rec->draws) EXPECT_EQ(d.state.destinationFactor, BlendFactor::One);
    ASSERT_TRUE(drawAlone(blob));
    EXPECT_GE(rec->draws.size(), 2u); // the ring and the hit points
    CmoldCutter cutter;
    cutter.radius = 6;
    cutter.vy = -3;
    ASSERT_TRUE(drawAlone(&cutter));
    ASSERT_EQ(rec->draws.size(), 2u);
    EXPECT_EQ(rec->draws[1].vertices.size(), 26u); // the blade: 13 pairs
}

TEST_F(MoldDraw, MirrorIsOpaqueOnTheEdgeFacingTheOpponent) {
    for (int side = 0; side < 2; ++side) {
        auto* mirror = arena->fire(side, CharacterArena::runEvent(side, 2, kRunHorizontal, 3, 1, 2))[0];
        ASSERT_TRUE(drawAlone(mirror));
        ASSERT_EQ(rec->draws.size(), 2u); // the bar, then the seconds "7"
        const auto& strip = rec->draws[0];
        ASSERT_EQ(strip.vertices.size(), 4u);
        // Drawing shifts arena places down by 48 units, so the mirror's middle line must be
        // shifted as well before vertices are sorted into edges.
        const float sy = mirror->y + 48;
        for (const auto& v : strip.vertices) {
            // Player 0's opponent is up the screen, at smaller y, and player 1's is down. The top
            // byte of the colour is the alpha, so the facing edge is opaque and the bar fades out
            // towards its owner.
            const bool facing = side == 0 ? v.y < sy : v.y > sy;
            EXPECT_EQ(v.colour, facing ? 0xffffffffu : 0x0000ffffu) << "side " << side;
        }
    }
}

TEST_F(MoldDraw, UnitShowsFromAgeFortyFiveAndBlinksWhenStunned) {
    Cmold_unit* unit = summon(*arena, 0);
    unit->age = 44;
    ASSERT_TRUE(drawAlone(unit));
    EXPECT_TRUE(rec->draws.empty());
    unit->age = 45;
    ASSERT_TRUE(drawAlone(unit));
    ASSERT_GE(rec->draws.size(), 4u);
    EXPECT_EQ(rec->draws[1].vertices[0].colour, 0xffffffffu);
    // The red needs both a running stun and an odd half of the age. 46 / 2 = 23 is odd and 44 / 2
    // = 22 is even, so the colour changes every two frames.
    unit->stunFrames = 5;
    unit->age = 46; // 46 / 2 odd
    ASSERT_TRUE(drawAlone(unit));
    EXPECT_EQ(rec->draws[1].vertices[0].colour, 0xffff0000u);
}

TEST_F(MoldDraw, NeedleGrowsFromItsBase) {
    // The side is set before each constructor runs because the needle gets its side from this
    // global, with no argument for it.
    g_currentSide = 1;
    Cneedle mine(96, 500);
    g_currentSide = -1;
    Cneedle theirs(96, 200);
    mine.length = theirs.length = 5;
    ASSERT_TRUE(drawAlone(&mine));
    ASSERT_EQ(rec->draws.size(), 1u);
    ASSERT_TRUE(drawAlone(&theirs));
    ASSERT_EQ(rec->draws.size(), 1u);
}

// Destroying the arena with every kind of mold object alive.
TEST(MoldTeardown, ArenaEndsWithLiveObjects) {
    auto arena = std::make_unique<CharacterArena>(moldArena());
    for (int side = 0; side < 2; ++side) {
        summon(*arena, side);
        arena->fire(side, CharacterArena::runEvent(side, 2, kRunHorizontal, 3, 1, 1));
        arena->fire(side, CharacterArena::runEvent(side, 2, kRunVertical, 3, 2, 0));
        arena->fire(side, CharacterArena::cellEvent(side, 2, kRunDiagonal, 0, 0, 2));
    }
    arena->run(30);
    // This has to come after the run: an update of the mirror would empty the list again.
    arena->firstOf<CmoldMirror>(0)->caught.push_back(Clives());
    auto* cutter = new CmoldCutter();
    cutter->x = 96;
    cutter->y = 384;
    // The entry takes ownership of the cutter, which is put straight into player 1's list because
    // no bullet was caught to make one.
    arena->objects(1).push_back(CobjectEntry(cutter));
    arena.reset();
    // The arena has to clear the global effect list as it goes, or it would be left pointing at a
    // destroyed list.
    EXPECT_EQ(g_effectList, nullptr);
}

// ---------------------------------------------------------------------------
// A whole match: the computer players' runs reach mold's kit.

TEST(MoldMatch, ComputerPlayersThrowMoldsAttacks) {
    // Cutters are not asked for, since they depend on an enemy bullet happening to meet a mirror.
    // A needle needs the longest chain of events: a summon, a full wind-up and a charge that hits.
    const MatchOutcome out = dz::test::expectComputerMatchShows(
        "mold", {dz::test::isA<CcoldAssassin>, dz::test::isA<Chorror>, dz::test::isA<CmoldMirror>,
                 dz::test::isA<Cmold_unit>, dz::test::isA<Cneedle>});
    EXPECT_GE(out.gameSetFrame, 0);
}

} // namespace
