// ancie: its kit table, sphere and explosion, immune diamond, eyes, sickles
// and unit, in the character arena.
#include "characters/ancie.h"

#include "battle/default_attacks.h"
#include "battle/effects.h"
#include "battle/hex_cell.h"
#include "battle/object_list.h"
#include "media/draw_context.h"
#include "media/portable_math.h"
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

// Lists just the classes of ancie's own kit. The table rows below also expect names such as Cshot
// and CdogCurse, so those have to come from the shared helper this forwards to. The list is
// static, so it is built once for the whole run.
std::string kindsOf(const std::vector<Clives*>& objs) {
    static const std::vector<dz::test::NamedKind> kinds = {
        {"CshadowSphere", dz::test::isA<CshadowSphere>},
        {"CancieBomb", dz::test::isA<CancieBomb>},
        {"Cillegal", dz::test::isA<Cillegal>},
        {"CeyeAssassin", dz::test::isA<CeyeAssassin>},
        {"Ceyes", dz::test::isA<Ceyes>},
        {"CancieSickle", dz::test::isA<CancieSickle>},
        {"Cancie_unit", dz::test::isA<Cancie_unit>},
    };
    return dz::test::kindsOf(objs, kinds);
}

// Ancie on both sides, so either player can fire. The default seed of 1 makes repeated arenas draw
// the same random numbers, which the mirror test below relies on.
ArenaSetup ancieArena(uint32_t seed = 1) { return dz::test::bothSides("ancie", seed); }

// ---------------------------------------------------------------------------
// The handler table.

using TableCase = dz::test::KindTableCase;

class AncieTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(AncieTable, ColumnMakesItsObjects) {
    const TableCase& c = GetParam();
    CharacterArena arena(ancieArena());
    // The first argument is the side: the event comes from player 0 and is fired for player 0, and
    // the names of whatever the handler made are compared as one string. An empty string means the
    // handler made nothing.
    const CattackEvent e = dz::test::tableEvent(0, c.value, c.direction, c.summary);
    EXPECT_EQ(kindsOf(arena.fire(0, e)), c.made);
}

// Values 4 and 6 give the same three attacks per cell and make nothing for the run's summary
// event. Value 7 is the reverse: its cells make nothing and its summary brings the unit, whatever
// the direction.
INSTANTIATE_TEST_SUITE_P(
    Columns, AncieTable,
    ::testing::Values(TableCase{4, kRunVertical, false, "CshadowSphere"}, TableCase{4, kRunHorizontal, false, "Cillegal"},
                      TableCase{4, kRunDiagonal, false, "Ceyes"}, TableCase{6, kRunVertical, false, "CshadowSphere"},
                      TableCase{6, kRunHorizontal, false, "Cillegal"}, TableCase{6, kRunDiagonal, false, "Ceyes"},
                      TableCase{4, kRunVertical, true, ""}, TableCase{6, kRunHorizontal, true, ""},
                      TableCase{6, kRunDiagonal, true, ""},
                      // Other values keep the default attacks.
                      TableCase{1, kRunVertical, false, "Cshot Cshot"},
                      TableCase{8, kRunHorizontal, false, "CdogCurse CdogCurse"},
                      TableCase{7, kRunDiagonal, false, ""}, TableCase{7, kRunVertical, true, "Cancie_unit"},
                      TableCase{7, kRunHorizontal, true, "Cancie_unit"},
                      TableCase{7, kRunDiagonal, true, "Cancie_unit"}),
    dz::test::TableCellName());

TEST(AncieKit, MadeForItsIdOnly) {
    auto kit = makeCharacterKit("ancie");
    // Each cell value owns six slots, counted from value 1: value 4 starts at 6 * 3 = 18, value 6
    // at 30 and value 7 at 36. Offsets 0 to 2 are the cell events by direction, and offsets from 3
    // on are the summary events.
    EXPECT_EQ(kit->handlers[18 + 0], &launchCshadowSphere);
    EXPECT_EQ(kit->handlers[30 + 1], &launchCillegal);
    EXPECT_EQ(kit->handlers[30 + 2], &launchCeyes);
    EXPECT_EQ(kit->handlers[18 + 3], &CcharacterKit::noOp);
    EXPECT_EQ(kit->handlers[36 + 4], &summonUnitAncie);
    // Value 5, vertical, is not one of ancie's columns, so its slot must still hold the shared
    // default.
    EXPECT_EQ(kit->handlers[24 + 0], &CcharacterKit::fireShotColumn);
    // The id is matched with its case: "Ancie" gets a kit whose slot 18 is the default shot
    // column, not the sphere.
    EXPECT_EQ(makeCharacterKit("Ancie")->handlers[18], &CcharacterKit::fireShotColumn);
}

// ---------------------------------------------------------------------------
// Figures of single cells of strength 1 at chain 1 and chain 5 (T 10).

struct FigureCase {
    // Both rows fit one growth figure T, 1 at chain 1 and 10 at chain 5: sphere power is 2 * T (2
    // and 20), the diamond's lifetime is 300 + 60 * T (360 and 900), and the number of eyes is T
    // itself.
    int chain;
    int spherePower;
    int illegalLife;
    int eyes;
};

// GoogleTest finds this by argument lookup and uses it to name the failing case, instead of
// dumping the struct's bytes.
void PrintTo(const FigureCase& c, std::ostream* os) { *os << "chain " << c.chain; }

class AncieFigures : public ::testing::TestWithParam<FigureCase> {};

TEST_P(AncieFigures, AttacksOfOneCell) {
    const FigureCase& f = GetParam();
    CharacterArena arena(ancieArena());

    // The last three arguments are column 1, row 2 and the chain. No frame is run between firing
    // and checking, so these are the values the object starts with.
    auto* sphere =
        dynamic_cast<CshadowSphere*>(arena.fire(0, CharacterArena::cellEvent(0, 4, kRunVertical, 1, 2, f.chain))[0]);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->power, f.spherePower);
    EXPECT_EQ(sphere->kind, 2);
    EXPECT_FLOAT_EQ(sphere->radius, 12);
    EXPECT_FLOAT_EQ(sphere->vx, 0);
    EXPECT_FLOAT_EQ(sphere->vy, -6);
    EXPECT_FALSE(sphere->hit);
    // The explosion takes this as its largest radius when the sphere bursts, as the burst test
    // below checks.
    EXPECT_EQ(sphere->blastRadius, 44);
    // The centre of the cell for player 0: x = 16 + 32 * 1 = 48 and y = 768 - 16 - 32 * 2 = 688.
    EXPECT_FLOAT_EQ(sphere->x, 48);
    EXPECT_FLOAT_EQ(sphere->y, 688);

    auto* illegal =
        dynamic_cast<Cillegal*>(arena.fire(0, CharacterArena::cellEvent(0, 6, kRunHorizontal, 1, 2, f.chain))[0]);
    ASSERT_NE(illegal, nullptr);
    EXPECT_EQ(illegal->lifetime, f.illegalLife);
    EXPECT_EQ(illegal->hp, 1);
    EXPECT_EQ(illegal->state, Cillegal::kWaiting);
    // The diamond has mass -1 while it waits and gets mass 4 when it takes off. Code that puts a
    // diamond into a later state by hand must set the mass too, as the tests below do.
    EXPECT_FLOAT_EQ(illegal->mass, -1);
    EXPECT_FLOAT_EQ(illegal->halfWidth, 8);
    EXPECT_FLOAT_EQ(illegal->halfHeight, 8);
    // Pi / 4, an eighth of a turn, which stands the square on its corner.
    EXPECT_FLOAT_EQ(illegal->angle, 0.7853982f);
    EXPECT_EQ(illegal->power, 4);
    EXPECT_EQ(illegal->rehitInterval, 10);
    EXPECT_EQ(illegal->tags, CtagSet({"drone", "attack", "wash_illegal"}));
    EXPECT_EQ(illegal->handlers.size(), 3u);
    // Freezing is left out of the diamond's reactions. The count of three above catches any other
    // reaction being added or dropped.
    EXPECT_EQ(illegal->handlers.count("freeze"), 0u);

    auto* eyes = dynamic_cast<Ceyes*>(arena.fire(0, CharacterArena::cellEvent(0, 4, kRunDiagonal, 1, 2, f.chain))[0]);
    ASSERT_NE(eyes, nullptr);
    EXPECT_EQ(eyes->remaining, f.eyes);
    // The emitter carries no tags and no reactions, yet it still counts as a target.
    EXPECT_TRUE(eyes->tags.empty());
    EXPECT_TRUE(eyes->handlers.empty());
    EXPECT_TRUE(eyes->isTarget());
}

INSTANTIATE_TEST_SUITE_P(Chains, AncieFigures,
                         ::testing::Values(FigureCase{1, 2, 360, 1}, FigureCase{5, 20, 900, 10}),
                         [](const auto& info) { return "chain" + std::to_string(info.param.chain); });

// ---------------------------------------------------------------------------
// The sphere and its explosion.

TEST(AncieSphere, BurstsOnItsFirstContactIntoOneExplosion) {
    // Chain 3 gives a growth figure of 6, hence the power of 2 * 6 = 12 expected of both the
    // sphere and its explosion.
    CharacterArena arena(ancieArena());
    auto* sphere = dynamic_cast<CshadowSphere*>(arena.fire(0, CharacterArena::cellEvent(0, 4, kRunVertical, 1, 2, 3))[0]);
    // A cell and an opponent bullet in the same contact pass.
    arena.setCell(1, 4, 5, 2); // player 1's column 4, row 5: (48, 176)
    Chex& cell = arena.field(1).map.cellAt(4, 5);
    // The sphere is set 30 below the cell's centre and the shots 40 below it, so all of them
    // overlap in one pass. Two or more contacts in the same frame must still leave a single
    // explosion.
    sphere->y = 176 + 30;
    auto shots = arena.fire(1, CharacterArena::cellEvent(1, 1, kRunVertical, 4, 3));
    ASSERT_EQ(shots.size(), 2u);
    for (Clives* s : shots) {
        s->x = 48;
        s->y = 176 + 40;
        s->vy = 0;
    }
    arena.step(); // the contact: hit, not dead
    ASSERT_EQ(arena.objectsOf<CshadowSphere>(0).size(), 1u);
    // A contact only marks the sphere. It stays in the list for the rest of that pass and turns
    // into the explosion in its next update, which is why the burst is checked one frame later.
    EXPECT_TRUE(sphere->hit);
    EXPECT_FALSE(sphere->dead);
    EXPECT_EQ(cell.value, 0); // power 12 burst the cell
    arena.step(); // the burst
    EXPECT_TRUE(arena.objectsOf<CshadowSphere>(0).empty());
    auto bombs = arena.objectsOf<CancieBomb>(0);
    ASSERT_EQ(bombs.size(), 1u);
    CancieBomb* bomb = bombs[0];
    // Size and power are handed over from the sphere: 44 is its blastRadius and 12 its power at
    // chain 3.
    EXPECT_EQ(bomb->maxRadius, 44);
    EXPECT_EQ(bomb->power, 12);
    EXPECT_EQ(bomb->kind, 4);
    EXPECT_EQ(bomb->pushMode, 1);
    EXPECT_FLOAT_EQ(bomb->pushStrength, 2.75f);
    // With -1 the explosion does not strike the same object again, however long they overlap. The
    // next test measures this in lost hp.
    EXPECT_EQ(bomb->rehitInterval, -1);
    // Swells to 44 at age 15 and is gone after age 30.
    for (int age = bomb->age; age < 16; ++age) arena.step();
    // The loop above stops once the update at age 15 has run, so this is the radius at its peak.
    EXPECT_NEAR(bomb->radius, 44, 1e-3);
    // These 15 frames are ages 16 to 30, through which the explosion still exists. The one after
    // them removes it.
    arena.run(15);
    ASSERT_EQ(arena.objectsOf<CancieBomb>(0).size(), 1u);
    arena.step();
    EXPECT_TRUE(arena.objectsOf<CancieBomb>(0).empty());
}

TEST(AncieSphere, TheExplosionHurtsEachDroneOnce) {
    CharacterArena arena(ancieArena());
    auto* sphere = dynamic_cast<CshadowSphere*>(arena.fire(0, CharacterArena::cellEvent(0, 4, kRunVertical, 2, 2))[0]);
    CinertDrone* hit = arena.placeDrone(1, sphere->x, 400);
    CancieBomb* bomb = nullptr;
    // The sphere climbs 6 a frame from y 688 to the drone at y 400, at most 288 / 6 = 48 frames,
    // so 80 leaves room and still ends the loop if no explosion comes.
    for (int f = 0; f < 80 && !bomb; ++f) {
        arena.step();
        bomb = arena.firstOf<CancieBomb>(0);
    }
    ASSERT_NE(bomb, nullptr);
    EXPECT_TRUE(arena.objectsOf<CshadowSphere>(0).empty());
    EXPECT_LT(hit->hp, 1000); // the sphere's own contact
    EXPECT_EQ(bomb->power, 2);
    // A second drone well inside the blast's reach, and the first again.
    CinertDrone* near = arena.placeDrone(1, bomb->x + 30, bomb->y);
    // Taken after the sphere's own contact, so the difference below holds the explosion's damage
    // alone.
    const int hitBefore = hit->hp;
    // Longer than the explosion's whole life of ages 0 to 30. Each drone overlaps it for many
    // frames, yet loses exactly its power of 2.
    arena.run(32);
    EXPECT_TRUE(arena.objectsOf<CancieBomb>(0).empty());
    EXPECT_EQ(hitBefore - hit->hp, 2);
    EXPECT_EQ(1000 - near->hp, 2);
}

// ---------------------------------------------------------------------------
// The diamond.

TEST(AncieIllegal, WaitsFliesStopsAtTheFirstContactAndRests) {
    CharacterArena arena(ancieArena());
    auto* illegal = dynamic_cast<Cillegal*>(arena.fire(0, CharacterArena::cellEvent(0, 4, kRunHorizontal, 2, 2))[0]);
    const float y0 = illegal->y;
    // Contacts while waiting move nothing.
    Chex& probe = arena.field(1).map.cellAt(0, 0);
    // touch is called by hand here, outside the contact pass, so the other object's tags have to
    // be put in contactTags first.
    illegal->contactTags = probe.tags;
    illegal->touch(&probe);
    EXPECT_EQ(illegal->state, Cillegal::kWaiting);
    // Age counts from 0, so 120 frames end with the update at age 119, the last one spent waiting.
    // The next frame is the take-off.
    arena.run(120); // ages 0..119
    EXPECT_FLOAT_EQ(illegal->y, y0);
    EXPECT_FLOAT_EQ(illegal->mass, -1);
    arena.step(); // age 120
    EXPECT_EQ(illegal->state, Cillegal::kFlying);
    EXPECT_FLOAT_EQ(illegal->vy, -8);
    EXPECT_FLOAT_EQ(illegal->mass, 4);
    // Player 1's cells at column 3 (x 80), rows 4 and 3.
    arena.setCell(1, 3, 4, 2);
    // The diamond was fired from column 2, which is also x 80 for player 0, so it flies straight
    // into these cells. From y 688 to row 4 at y 144 is 544 / 8 = 68 frames, within the loop's
    // limit of 100.
    arena.setCell(1, 3, 3, 5);
    int stoppedAt = -1;
    for (int f = 0; f < 100 && stoppedAt < 0; ++f) {
        arena.step();
        if (illegal->state == Cillegal::kResting) stoppedAt = f;
    }
    ASSERT_GE(stoppedAt, 0);
    // Row centres lie at 16 + 32 * row, so y less 16 must divide by 32. At 8 a frame, contact
    // rarely happens on a centre by itself: the stop has to align the diamond to the grid.
    EXPECT_FLOAT_EQ(std::fmod(illegal->y - 16, 32), 0); // a row centre
    const float rowY = illegal->y;
    // Later contacts do not move it again.
    illegal->y = rowY + 5;
    // The diamond was moved 5 off its centre first. If a contact at rest aligned it again, y would
    // jump back to rowY and show it.
    Chex& second = arena.field(1).map.cellAt(3, 3);
    illegal->contactTags = second.tags;
    illegal->touch(&second);
    EXPECT_FLOAT_EQ(illegal->y, rowY + 5);
    EXPECT_EQ(illegal->state, Cillegal::kResting);
}

TEST(AncieIllegal, PushedButNeverHurtAndGoneAfterItsLifetime) {
    CharacterArena arena(ancieArena());
    auto* illegal = dynamic_cast<Cillegal*>(arena.fire(0, CharacterArena::cellEvent(0, 4, kRunHorizontal, 2, 2))[0]);
    // Damage is refused outright: the call returns false and hp stays at 1. What ends a diamond in
    // this test is its lifetime.
    EXPECT_FALSE(illegal->takeDamage(50));
    EXPECT_EQ(illegal->hp, 1);
    // Skips the wait and the flight. Its age is still 0, because no frame has run yet, so the
    // lifetime can be counted from here.
    illegal->state = Cillegal::kResting;
    illegal->mass = 4;
    Cbullet shot(2);
    shot.power = 30;
    shot.vy = 5;
    shot.mass = 1;
    illegal->contactTags = shot.tags;
    illegal->touch(&shot);
    EXPECT_EQ(illegal->hp, 1);
    EXPECT_GT(illegal->vy, 0); // pushed along
    // The lifetime at chain 1 is 360, and the diamond goes when its age exceeds it. These frames
    // cover ages 0 to 360, with the diamond alive after the last.
    arena.run(361);
    ASSERT_EQ(arena.objectsOf<Cillegal>(0).size(), 1u);
    // Counted just before the final frame, so the difference of one is the bubble of the diamond's
    // own end.
    const std::size_t bubbles = arena.effectsOf<Cbubble>().size();
    arena.step(); // age 361 > 360
    EXPECT_TRUE(arena.objectsOf<Cillegal>(0).empty());
    // Its bubble went to the effect list, not to a field's list.
    auto all = arena.effectsOf<Cbubble>();
    ASSERT_EQ(all.size(), bubbles + 1);
    EXPECT_EQ(all.back()->colour, 0x8000ff);
    EXPECT_FLOAT_EQ(all.back()->radius, 16);
    EXPECT_TRUE(arena.objectsOf<Cbubble>(0).empty());
    EXPECT_TRUE(arena.objectsOf<Cbubble>(1).empty());
}

TEST(AncieIllegal, KeptInsideTheSideWallsByItsUpdate) {
    CharacterArena arena(ancieArena());
    auto* illegal = dynamic_cast<Cillegal*>(arena.fire(0, CharacterArena::cellEvent(0, 4, kRunHorizontal, 0, 2))[0]);
    illegal->state = Cillegal::kResting;
    illegal->x = -3;
    illegal->vx = -2;
    // Drawing changes nothing.
    illegal->draw();
    EXPECT_FLOAT_EQ(illegal->x, -3);
    EXPECT_FLOAT_EQ(illegal->vx, -2);
    const std::size_t flashes = arena.effectsOf<CatLine>().size();
    arena.step();
    // The wall turns vx from -2 to 2, and the usual slowing then takes it to 2 * 0.97 = 1.94.
    EXPECT_FLOAT_EQ(illegal->vx, 2 * 0.97f);
    // The position is mirrored about x = 1 first, from -3 to 5, and then moved by the new speed: 5
    // + 1.94 = 6.94. The order matters, since the move already uses the turned and slowed vx.
    EXPECT_FLOAT_EQ(illegal->x, 2 + 3 + illegal->vx);
    EXPECT_EQ(arena.effectsOf<CatLine>().size(), flashes + 1);
}

// ---------------------------------------------------------------------------
// Eyes.

TEST(AncieEyes, OneEyeEverySixFramesWithTwoDrawsEach) {
    CharacterArena arena(ancieArena());
    auto* eyes = dynamic_cast<Ceyes*>(arena.fire(0, CharacterArena::cellEvent(0, 4, kRunDiagonal, 2, 2, 2))[0]);
    ASSERT_EQ(eyes->remaining, 3);
    // A copy of the game's generator taken before the eyes are made. Drawing from it in the same
    // order gives the numbers the eyes will have used, without disturbing the game's own sequence.
    Crandom expected = g_random;
    int frames = 0;
    while (!arena.objectsOf<Ceyes>(0).empty() && frames < 40) {
        arena.step();
        ++frames;
    }
    // The first eye comes in frame 1 and the others six frames apart, in frames 1, 7 and 13. The
    // emitter leaves in the frame of its last eye, so the count is 13 and not 18.
    EXPECT_EQ(frames, 3 * 6 - 5);
    auto made = arena.objectsOf<CeyeAssassin>(0);
    ASSERT_EQ(made.size(), 3u);
    for (CeyeAssassin* eye : made) {
        // The vertical speed is drawn before the horizontal one. Swapping these two statements, or
        // their counterparts in the eye, would pair the wrong numbers.
        const float vy = float(2 - 4 + expected.randInt(9));
        const float vx = float(-4 + expected.randInt(9));
        // Each has had its first update (and moved) in the frame it was made.
        const int steps = eye->age;
        float ex = vx, ey = vy;
        // The slowing is repeated step by step, as the game does it, so that rounding builds up in
        // the same way. After 13 frames the three eyes have had 13, 7 and 1 updates.
        for (int k = 0; k < steps; ++k) {
            ex *= 0.9f;
            ey = 0.9f * ey - 0.0075f;
        }
        EXPECT_FLOAT_EQ(eye->vx, ex);
        EXPECT_FLOAT_EQ(eye->vy, ey);
        EXPECT_EQ(eye->power, 7);
        EXPECT_FLOAT_EQ(eye->radius, 8);
        EXPECT_EQ(eye->kind, 0);
        // The last entry of the trail. With at most 13 updates behind it, the eye has not shifted
        // newer places this far, so it still holds the starting x of column 2.
        EXPECT_EQ(eye->trailX[29], 80);
    }
}

TEST(AncieEyes, TurnOnceAtAgeOneTwentyAtATargetOrStraightAhead) {
    for (bool withTarget : {false, true}) {
        CharacterArena arena(ancieArena());
        // The eye is made directly and not through arena.fire, so the list that receives it and
        // the side it belongs to are chosen by hand. Player 1 is side -1, player 0 is side 1.
        g_currentObjectList = &arena.objects(1);
        g_currentSide = -1;
        auto* eye = spawnObject(new CeyeAssassin(96, 300, 0, 0));
        if (withTarget) arena.placeDrone(0, 96, 600);
        arena.run(120); // ages 0..119
        EXPECT_EQ(eye->homed, 0);
        arena.step();
        // Checked with and without a target: homed becomes 1 in both cases, so an eye that found
        // nothing has used up its turn as well.
        EXPECT_EQ(eye->homed, 1) << withTarget;
        // Player 1's eye: straight ahead is down; the target also lies below.
        EXPECT_NEAR(eye->vx, 0, withTarget ? 0.02 : 1e-5) << withTarget;
        EXPECT_NEAR(eye->vy, 8, 1e-3) << withTarget;
        const float vx = eye->vx, vy = eye->vy;
        arena.step();
        // After the turn the velocity is constant: neither the slowing nor the pull of the first
        // 120 frames is applied, and there is no second aim.
        EXPECT_FLOAT_EQ(eye->vx, vx);
        EXPECT_FLOAT_EQ(eye->vy, vy);
    }
}

TEST(AncieEyes, AnEyeLeavesItsBubbleInTheEffectList) {
    CharacterArena arena(ancieArena());
    g_currentObjectList = &arena.objects(0);
    g_currentSide = 1;
    auto* eye = spawnObject(new CeyeAssassin(96, 300, 0, 0));
    // Placed right on the eye, so the contact comes in the very first frame. The eye leaves the
    // list then, and its pointer is not read afterwards.
    arena.placeDrone(1, 96, 300);
    arena.step();
    EXPECT_TRUE(arena.objectsOf<CeyeAssassin>(0).empty());
    (void)eye;
    ASSERT_FALSE(arena.effectsOf<Cbubble>().empty());
    EXPECT_EQ(arena.effectsOf<Cbubble>().back()->colour, 0x8000ff);
    EXPECT_TRUE(arena.objectsOf<Cbubble>(0).empty());
    EXPECT_TRUE(arena.objectsOf<Cbubble>(1).empty());
}

// ---------------------------------------------------------------------------
// The unit.

Cancie_unit* summon(CharacterArena& arena, int side, float cellStrength = 1) {
    return dynamic_cast<Cancie_unit*>(
        arena.fire(side, CharacterArena::runEvent(side, 7, kRunVertical, 3, 0, 0, 1, cellStrength))[0]);
}

TEST(AncieUnit, SummonsOnceThenLevelsUp) {
    CharacterArena arena(ancieArena());
    Cancie_unit* unit = summon(arena, 0);
    ASSERT_NE(unit, nullptr);
    // The kit keeps hold of its unit, which is how a later run can find it and level it up instead
    // of summoning another.
    EXPECT_EQ(arena.kit(0).unit.get(), unit);
    EXPECT_EQ(unit->hp, 100);
    EXPECT_EQ(unit->timer, 180);
    EXPECT_EQ(unit->state, Cancie_unit::kHover);
    EXPECT_EQ(arena.effectsOf<Csaint>().size(), 1u);
    EXPECT_EQ(g_unitColours[1][0], 0x100000);
    EXPECT_EQ(g_unitColours[1][1], 0x302060);
    // A second run, of strength 3, adds no object. It takes the living unit to level 3 and its hp
    // from 100 to 257.
    EXPECT_TRUE(arena.fire(0, CharacterArena::runEvent(0, 7, kRunHorizontal, 3, 0, 0, 1, 3)).empty());
    EXPECT_EQ(unit->level, 3);
    EXPECT_EQ(unit->hp, 257);
}

// Ages of the unit's cycle at levels 1 and 2 (its age at frame f is f - 1).
TEST(AncieUnit, CycleThrowWindUpDashHaltReturn) {
    for (int level : {1, 2}) {
        CharacterArena arena(ancieArena());
        Cancie_unit* unit = summon(arena, 0);
        // Set directly to change the number of sickles, without the hp that levelling up through
        // an event brings.
        unit->level = level;
        // Something of player 1 for the dash to run into, across the width.
        arena.placeDrone(1, 96, 120, 100000, 96);
        arena.run(180); // ages 0..179
        EXPECT_TRUE(arena.objectsOf<CancieSickle>(0).empty());
        // Copied right before the throw, whose first random draw is the dash angle. The angle is
        // fixed now, though the dash comes 90 frames later.
        Crandom expected = g_random;
        arena.step(); // age 180: the throw
        EXPECT_EQ(unit->state, Cancie_unit::kWindUp);
        // The wind-up has already counted its first frame. The 89 left run down to 0 over ages 181
        // to 269, and the update that finds 0 starts the dash.
        EXPECT_EQ(unit->timer, 89);
        EXPECT_FLOAT_EQ(unit->mass, -1);
        EXPECT_FLOAT_EQ(unit->dashAngle, float(expected.randInt(30) - 15) * 0.017453292f);
        auto sickles = arena.objectsOf<CancieSickle>(0);
        ASSERT_EQ(int(sickles.size()), 2 * level);
        // Level 1 gives 4 * 8 = 32 and level 2 gives 28, so the pairs start closer to the unit as
        // it levels up.
        const float spread = float(4 * (9 - level));
        for (int i = 0; i < level; ++i) {
            // Each further pair loses less speed per step: 0.995 for the first and 1 - 0.005 *
            // 0.75 = 0.99625 for the second. The value is worked out in double and rounded to
            // float once at the end.
            const float damp = float(1.0 - 0.005 * std::pow(0.75, i));
            EXPECT_FLOAT_EQ(sickles[std::size_t(2 * i)]->offsetX, spread);
            EXPECT_FLOAT_EQ(sickles[std::size_t(2 * i + 1)]->offsetX, -spread);
            EXPECT_FLOAT_EQ(sickles[std::size_t(2 * i)]->offsetY, 32);
            EXPECT_FLOAT_EQ(sickles[std::size_t(2 * i)]->damping, damp);
            EXPECT_EQ(sickles[std::size_t(2 * i)]->parent, unit);
            // The sickles know the unit as their parent but keep their own field coordinates; they
            // are not drawn or moved as offsets from it.
            EXPECT_FALSE(sickles[std::size_t(2 * i)]->parentRelative);
            EXPECT_EQ(sickles[std::size_t(2 * i)]->kind, 5);
        }
        arena.run(89); // ages 181..269
        EXPECT_EQ(unit->state, Cancie_unit::kWindUp);
        arena.step(); // age 270: the dash
        EXPECT_EQ(unit->state, Cancie_unit::kDash);
        // The angle is measured from straight ahead, which is up for player 0, so 0 would give (0,
        // -6). Using the portable functions here makes the expected value round as the game's
        // does.
        EXPECT_FLOAT_EQ(unit->vx, 6 * portableSin(unit->dashAngle));
        EXPECT_FLOAT_EQ(unit->vy, -6 * portableCos(unit->dashAngle));
        const int hpBefore = unit->hp;
        int hitAt = -1;
        for (int f = 0; f < 100 && hitAt < 0; ++f) {
            arena.step();
            if (unit->state != Cancie_unit::kDash) hitAt = f;
        }
        ASSERT_GE(hitAt, 0);
        EXPECT_EQ(unit->state, Cancie_unit::kHit);
        // The collision costs the unit 20. The range leaves up to 2 more for the hp it loses with
        // time while the loop runs.
        EXPECT_LE(unit->hp, hpBefore - 20);
        EXPECT_GE(unit->hp, hpBefore - 22); // and its decay
        arena.step(); // halt: 91 frames
        EXPECT_EQ(unit->state, Cancie_unit::kHalt);
        EXPECT_FLOAT_EQ(unit->vx, 0);
        arena.run(90);
        EXPECT_EQ(unit->state, Cancie_unit::kReturn);
        // The unit's mass was -1 from the throw on. It is ordinary again only from the return.
        EXPECT_FLOAT_EQ(unit->mass, 4);
        EXPECT_EQ(int(arena.objectsOf<CancieSickle>(0).size()), 2 * level);
        arena.run(90);
        EXPECT_EQ(unit->state, Cancie_unit::kHover);
        // Later hovers last 120 frames, against 180 for the first one after the summoning.
        EXPECT_EQ(unit->timer, 120);
        EXPECT_TRUE(unit->sickleStop);
        // sickleStop is a message to the sickles: the unit raises it when it is back, and they
        // read it a frame later. The next throw must clear it, or the new sickles would end at
        // once.
        arena.step(); // the sickles end in their next update
        EXPECT_TRUE(arena.objectsOf<CancieSickle>(0).empty());
        // With the frame above this makes 121: 120 to bring the timer to 0 and one more to act on
        // it.
        arena.run(120);
        EXPECT_EQ(unit->state, Cancie_unit::kWindUp); // the next throw
        EXPECT_FALSE(unit->sickleStop);
        EXPECT_EQ(int(arena.objectsOf<CancieSickle>(0).size()), 2 * level);
    }
}

TEST(AncieUnit, SickleOffsetsVanishAtLevelNineAndSwapAbove) {
    for (int level : {9, 10}) {
        CharacterArena arena(ancieArena());
        Cancie_unit* unit = summon(arena, 0);
        unit->level = level;
        // A timer at 0 makes the next update the throw, which skips the 180 frames of hovering.
        // Later tests use the same shortcut.
        unit->timer = 0;
        arena.step();
        auto sickles = arena.objectsOf<CancieSickle>(0);
        ASSERT_EQ(int(sickles.size()), 2 * level);
        // At level 9 the offset is 4 * 0 = 0 and both sickles of a pair start in line with the
        // unit. At level 10 it is -4, so the first of the pair starts on the left and the second
        // on the right.
        EXPECT_FLOAT_EQ(sickles[0]->offsetX, float(4 * (9 - level)));
        EXPECT_FLOAT_EQ(sickles[1]->offsetX, float(-4 * (9 - level)));
        if (level == 9) {
            EXPECT_FLOAT_EQ(sickles[0]->angle, 0); // no spin
        }
    }
}

TEST(AncieUnit, ADashHitOfTwentyKillsAWeakUnit) {
    CharacterArena arena(ancieArena());
    Cancie_unit* unit = summon(arena, 0);
    unit->state = Cancie_unit::kDash;
    // Exactly the cost of one collision, so this tests the boundary: reaching 0 hp already kills.
    unit->hp = 20;
    const std::size_t pops = arena.effectsOf<Cpopstr>().size();
    Clives other;
    EXPECT_FALSE(unit->onDashHit(&other));
    EXPECT_TRUE(unit->dead);
    EXPECT_EQ(unit->state, Cancie_unit::kHit);
    auto popstrs = arena.effectsOf<Cpopstr>();
    ASSERT_EQ(popstrs.size(), pops + 1);
    EXPECT_STREQ(popstrs.back()->text, "20");
    EXPECT_EQ(popstrs.back()->colour, 0xff0000);
    // Outside the dash nothing happens.
    unit->state = Cancie_unit::kHover;
    unit->hp = 50;
    // The reaction depends on the state alone, so a contact while hovering must leave the 50 hp
    // untouched.
    unit->onDashHit(&other);
    EXPECT_EQ(unit->hp, 50);
}

TEST(AncieUnit, SicklesDieWithTheUnit) {
    CharacterArena arena(ancieArena());
    Cancie_unit* unit = summon(arena, 0);
    unit->timer = 0;
    arena.step();
    ASSERT_EQ(arena.objectsOf<CancieSickle>(0).size(), 2u);
    const std::size_t bubbles = arena.effectsOf<Cbubble>().size();
    // Far more than the unit's hp. Unit and sickles must leave in the same frame, as each sickle
    // points to the unit as its parent.
    unit->takeDamage(100000);
    arena.step();
    EXPECT_TRUE(arena.objectsOf<Cancie_unit>(0).empty());
    EXPECT_TRUE(arena.objectsOf<CancieSickle>(0).empty());
    // A lower bound, because other bubbles may appear in the same frame as the two from the
    // sickles.
    EXPECT_GE(arena.effectsOf<Cbubble>().size(), bubbles + 2); // red, one each
}

// ---------------------------------------------------------------------------
// Mirror symmetry between the players; the random eye speeds and dash angle
// are mirrored by hand, and objects are matched in any order (a sickle's
// offset is the same on both sides, so each pair mirrors crosswise).

struct SymmetryCase {
    // Also becomes the end of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    int value;
    int direction;
    bool summary;
    int frames;
    // A cell instead of a drone as the thing to meet: in the contact of a
    // drone with a diamond the pass order decides which reacts first.
    bool cellTarget;
    // The eyes' pull and the unit's bob go toward y 0 on both sides (and the
    // sickles follow the bobbing unit): only x and vx mirror then.
    bool xOnly;
};

void PrintTo(const SymmetryCase& c, std::ostream* os) { *os << c.name; }

class AncieSymmetry : public ::testing::TestWithParam<SymmetryCase> {};

TEST_P(AncieSymmetry, PlayerOneMirrorsPlayerZero) {
    const SymmetryCase& c = GetParam();
    // Both arenas start from the same seed and so draw the same numbers. Those are equal and not
    // mirrored, which is why the callback below has to turn the random values by hand.
    CharacterArena a(ancieArena()), b(ancieArena());
    const CattackEvent ea = c.summary ? CharacterArena::runEvent(0, c.value, c.direction, 3, 1, 1)
                                      : CharacterArena::cellEvent(0, c.value, c.direction, 1, 1, 2);
    const CattackEvent eb = c.summary ? CharacterArena::runEvent(1, c.value, c.direction, 3, 1, 1)
                                      : CharacterArena::cellEvent(1, c.value, c.direction, 1, 1, 2);
    a.fire(0, ea);
    b.fire(1, eb);
    if (c.cellTarget) {
        // The same slot of the opponent's map lies mirrored.
        a.setCell(1, 4, 5, 2);
        b.setCell(0, 4, 5, 2);
    } else {
        a.placeDrone(1, 60, 150, 100000, 30);
        // A half turn of the field of 192 by 768: (60, 150) becomes (132, 618). The large hp keeps
        // both drones standing for the whole comparison.
        b.placeDrone(0, 192 - 60, 768 - 150, 100000, 30);
    }
    dz::test::stepTogether(a, b, c.frames, [&](int f) {
        auto eyesA = a.objectsOf<CeyeAssassin>(0);
        auto eyesB = b.objectsOf<CeyeAssassin>(1);
        // Eyes are paired by their order in the lists, which is the order they were made in. Age 1
        // is the first moment they can be seen, with one update behind them, so both position and
        // speed are overwritten.
        for (std::size_t i = 0; i < eyesA.size() && i < eyesB.size(); ++i)
            if (eyesA[i]->age == 1) {
                // Mirror the random start.
                eyesB[i]->vx = -eyesA[i]->vx;
                eyesB[i]->vy = -eyesA[i]->vy;
                eyesB[i]->x = 192 - eyesA[i]->x;
                eyesB[i]->y = 768 - eyesA[i]->y;
            }
        Cancie_unit* ua = a.firstOf<Cancie_unit>(0);
        Cancie_unit* ub = b.firstOf<Cancie_unit>(1);
        // Repeated in each frame of the wind-up, which does no harm and makes sure the angle is
        // turned before the dash turns it into a speed.
        if (ua && ub && ua->state == Cancie_unit::kWindUp) ub->dashAngle = -ua->dashAngle;
        if (ua && ub) {
            // A failed ASSERT here leaves this callback only, not the test, so the objects of that
            // frame are then not compared.
            ASSERT_EQ(ua->state, ub->state) << "frame " << f;
            ASSERT_EQ(ua->timer, ub->timer) << "frame " << f;
        }
        dz::test::expectPartnered(a.objects(0), b.objects(1), f, [&](const Clives& oa, const Clives& ob) {
            // The sickles' spring pulls toward the bobbing unit: counted only.
            if (c.xOnly && dynamic_cast<const CancieSickle*>(&oa)) return true;
            // Turned by the angle helper's 3.14: a small drift.
            const float place = 0.02f;
            const float speed = 0.002f;
            // Mirrored places add up to 192 and 768, and mirrored speeds add up to 0, within the
            // tolerances. Hp and power have no such leeway and must be equal.
            return std::fabs(oa.getX(false) - (192 - ob.getX(false))) <= place &&
                   (c.xOnly || std::fabs(oa.getY(false) - (768 - ob.getY(false))) <= place) &&
                   std::fabs(oa.vx + ob.vx) <= speed && (c.xOnly || std::fabs(oa.vy + ob.vy) <= speed) &&
                   oa.hp == ob.hp && oa.power == ob.power;
        });
    });
}

// The frame counts follow each attack's timing: the diamond waits 120 frames before it flies, the
// eyes turn at age 120 and so stop at 119, and the unit dashes at age 270, which leaves some 20
// frames of dash.
INSTANTIATE_TEST_SUITE_P(Attacks, AncieSymmetry,
                         ::testing::Values(SymmetryCase{"sphere", 4, kRunVertical, false, 150, false, false},
                                           SymmetryCase{"illegal", 6, kRunHorizontal, false, 400, true, false},
                                           // Until they turn.
                                           SymmetryCase{"eyes", 4, kRunDiagonal, false, 119, false, true},
                                           // Up to the dash: the bob puts the two units at different heights, so
                                           // they meet their targets in different frames.
                                           SymmetryCase{"unit", 7, kRunVertical, true, 290, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Determinism and drawing.

std::vector<uint64_t> battleHashes(bool draw, bool quiet = false) {
    ArenaSetup setup = ancieArena(7);
    setup.drawFrames = draw;
    CharacterArena arena(setup);
    arena.setCell(0, 2, 0, 1);
    arena.setCell(1, 3, 0, 5);
    arena.placeDrone(0, 100, 600);
    arena.placeDrone(1, 80, 150);
    if (!quiet) {
        for (int side = 0; side < 2; ++side) {
            arena.fire(side, CharacterArena::runEvent(side, 7, kRunVertical, 3, 0, 0, 1, 2));
            arena.fire(side, CharacterArena::cellEvent(side, 4, kRunVertical, 2, 0, 2));
            arena.fire(side, CharacterArena::cellEvent(side, 6, kRunDiagonal, 4, 1, 2));
            // A diamond pushed against the side wall, where drawing once bounced it.
            auto* illegal =
                dynamic_cast<Cillegal*>(arena.fire(side, CharacterArena::cellEvent(side, 6, kRunHorizontal, 0, 1))[0]);
            illegal->state = Cillegal::kResting;
            illegal->mass = 4;
            // Slowed by 0.97 a frame, this speed could carry the diamond 1.5 / 0.03 = 50 in all.
            // Player 0's column 0 is centred at x 16, so that one reaches the wall.
            illegal->vx = -1.5f;
            arena.queue(side, CharacterArena::cellEvent(side, 4, kRunHorizontal, 5, 0, 3));
            arena.queue(side, CharacterArena::cellEvent(side, 1, kRunVertical, 4, 0));
        }
    }
    std::vector<uint64_t> hashes;
    arena.run(450, &hashes);
    return hashes;
}

TEST(AncieRuns, SameSeedSameHashesAndDrawingChangesNothing) {
    // The 450 must agree with the number of frames battleHashes runs, since there is one hash for
    // each.
    dz::test::expectRepeatableHashes(battleHashes, 450, 10);
}

TEST(AncieRuns, TheHashSeesEveryMemberPlayReads) {
    CharacterArena arena(ancieArena(7));
    Cancie_unit* unit = summon(arena, 0);
    unit->timer = 0;
    auto* sphere = dynamic_cast<CshadowSphere*>(arena.fire(0, CharacterArena::cellEvent(0, 4, kRunVertical, 2, 0))[0]);
    auto* illegal = dynamic_cast<Cillegal*>(arena.fire(0, CharacterArena::cellEvent(0, 4, kRunHorizontal, 2, 0))[0]);
    // Chain 3 asks for six eyes, so after two frames the emitter is still alive and its first eye
    // already exists. Both are needed below.
    auto* eyes = dynamic_cast<Ceyes*>(arena.fire(0, CharacterArena::cellEvent(0, 4, kRunDiagonal, 2, 0, 3))[0]);
    arena.run(2);
    g_currentObjectList = &arena.objects(0);
    auto* bomb = spawnObject(new CancieBomb(96, 300, 44, 3));
    CeyeAssassin* eye = arena.firstOf<CeyeAssassin>(0);
    CancieSickle* sickle = arena.firstOf<CancieSickle>(0);
    ASSERT_TRUE(eye && sickle && eyes);

    // Each entry changes one member and must be able to undo it: the counters by adding the
    // opposite d, the flags by flipping twice. The dash angle goes back to a saved copy, because
    // adding and subtracting 1 in float need not restore the same bits.
    const std::vector<dz::test::HashChange> changes = {
        {"unit timer", [&](int d) { unit->timer += d; }},
        {"unit state", [&](int d) { unit->state += d; }},
        {"unit sickleStop", [&](int) { unit->sickleStop = !unit->sickleStop; }},
        {"unit dashAngle", [&, saved = unit->dashAngle](int d) { unit->dashAngle = d > 0 ? saved + 1 : saved; }},
        {"sphere hit", [&](int) { sphere->hit = !sphere->hit; }},
        {"sphere blastRadius", [&](int d) { sphere->blastRadius += d; }},
        {"bomb maxRadius", [&](int d) { bomb->maxRadius += d; }},
        {"illegal state", [&](int d) { illegal->state += d; }},
        {"eye homed", [&](int d) { eye->homed += d; }},
        {"eyes remaining", [&](int d) { eyes->remaining += d; }},
        {"sickle offsetX", [&](int d) { sickle->offsetX += float(d); }},
        {"sickle offsetY", [&](int d) { sickle->offsetY += float(d); }},
        {"sickle damping", [&](int d) { sickle->damping += 0.01f * float(d); }},
    };
    const uint64_t before = arena.hash();
    // A fatal failure inside the helper would only return from the helper. The wrapper ends this
    // test as well.
    ASSERT_NO_FATAL_FAILURE(dz::test::expectEachChangeMovesHash(arena, changes));
    // The eye's trail only draws: not in the hash.
    eye->trailX[3] += 7;
    // Compared with the hash from before all the changes, so it also proves that each of them was
    // undone.
    EXPECT_EQ(arena.hash(), before);
}

class AncieDraw : public dz::test::CharacterDrawTest {
protected:
    AncieDraw() : CharacterDrawTest(ancieArena()) {}
};

TEST_F(AncieDraw, EveryObjectDrawsAndEndsInAlphaBlending) {
    Cancie_unit* unit = summon(*arena, 0);
    unit->timer = 0;
    auto* sphere = arena->fire(0, CharacterArena::cellEvent(0, 4, kRunVertical, 2, 0))[0];
    auto* illegal = arena->fire(0, CharacterArena::cellEvent(0, 4, kRunHorizontal, 2, 0))[0];
    arena->fire(0, CharacterArena::cellEvent(0, 4, kRunDiagonal, 2, 0));
    arena->step();
    // The picture is age / 10, modulo 4: age 50 gives 5 % 4 = 1, which draws. The age of 44
    // further down gives 4 % 4 = 0, the picture that draws nothing.
    unit->age = 50;
    g_currentSide = 1;
    CancieBomb bomb(96, 300, 44, 3);
    // This explosion is on the stack and is not stepped, so it would not grow by itself. It gets a
    // size by hand.
    bomb.radius = 20;
    Clives* eye = arena->firstOf<CeyeAssassin>(0);
    Clives* sickle = arena->firstOf<CancieSickle>(0);
    for (Clives* o : {sphere, illegal, eye, sickle, static_cast<Clives*>(unit), static_cast<Clives*>(&bomb)}) {
        ASSERT_TRUE(drawAlone(o)) << typeid(*o).name();
        EXPECT_FALSE(rec->draws.empty()) << typeid(*o).name();
    }
    // The eye: a glow, then five outlines and rings of its trail.
    ASSERT_TRUE(drawAlone(eye));
    // One glow plus five trail places with two draws each: 1 + 5 * 2 = 11.
    EXPECT_EQ(rec->draws.size(), 11u);
    // The unit's four frames, ten frames each.
    ASSERT_TRUE(drawAlone(unit));
    EXPECT_GE(rec->draws.size(), 3u);
    unit->age = 44;
    ASSERT_TRUE(drawAlone(unit));
    EXPECT_TRUE(rec->draws.empty());
}

// Tearing the match down with everything of ancie's alive.
TEST(AncieTeardown, ArenaEndsWithLiveObjects) {
    auto arena = std::make_unique<CharacterArena>(ancieArena());
    for (int side = 0; side < 2; ++side) {
        Cancie_unit* unit = summon(*arena, side, 3);
        unit->timer = 0;
        arena->fire(side, CharacterArena::cellEvent(side, 4, kRunVertical, 2, 0));
        arena->fire(side, CharacterArena::cellEvent(side, 4, kRunHorizontal, 2, 0));
        arena->fire(side, CharacterArena::cellEvent(side, 4, kRunDiagonal, 2, 0, 3));
    }
    // Enough frames for the throw and for eyes in frames 1 and 7, while the emitters, with six
    // eyes to make, are still at work. The teardown then meets sickles with a living parent and
    // half-finished emitters.
    arena->run(10);
    ASSERT_FALSE(arena->objectsOf<CancieSickle>(0).empty());
    ASSERT_FALSE(arena->objectsOf<CeyeAssassin>(1).empty());
    // Ends the arena at a chosen point, so the globals can be checked afterwards: neither may be
    // left pointing into a match that is gone.
    arena.reset();
    EXPECT_EQ(g_effectList, nullptr);
    EXPECT_EQ(g_currentObjectList, nullptr);
}

// ---------------------------------------------------------------------------
// A whole match: the computer players' runs reach ancie's kit.

TEST(AncieMatch, ComputerPlayersThrowAnciesAttacks) {
    // Ceyes is not asked for by itself; seeing its CeyeAssassin objects shows that it ran.
    const MatchOutcome out = dz::test::expectComputerMatchShows(
        "ancie", {dz::test::isA<CshadowSphere>, dz::test::isA<Cillegal>, dz::test::isA<CeyeAssassin>,
                  dz::test::isA<Cancie_unit>, dz::test::isA<CancieSickle>, dz::test::isA<CancieBomb>});
    // A frame of 0 or more means that the match came to its end as well.
    EXPECT_GE(out.gameSetFrame, 0);
}

} // namespace
