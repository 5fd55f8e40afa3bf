// TRE: its kit table, the door, the mine, the vacuum, the unit with its
// cans, and the mind shot's pulse with its capture, in the character arena.
#include "characters/tre.h"

#include "battle/default_attacks.h"
#include "battle/effects.h"
#include "battle/object_list.h"
#include "characters/mind_pulse.h"
#include "characters/stigma.h"
#include "tests/support/character_arena.h"
#include "tests/support/character_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Joins the kinds of the made objects in the order they were made, so the table also checks that
// order: the vacuum comes after its factor and guard, and the unit after its cans. Cshot and
// CdogCurse are named by the shared helper.
std::string kindsOf(const std::vector<Clives*>& objs) {
    static const std::vector<dz::test::NamedKind> kinds = {
        {"CtrapDoor", dz::test::isA<CtrapDoor>},
        {"Caccident", dz::test::isA<Caccident>},
        {"CvacuumFactor", dz::test::isA<CvacuumFactor>},
        {"CvacuumGuard", dz::test::isA<CvacuumGuard>},
        {"Cvacuum", dz::test::isA<Cvacuum>},
        {"Cgarbage", dz::test::isA<Cgarbage>},
        {"CTRE_unit", dz::test::isA<CTRE_unit>},
    };
    return dz::test::kindsOf(objs, kinds);
}

ArenaSetup treArena(uint32_t seed = 1) { return dz::test::bothSides("TRE", seed); }

// ---------------------------------------------------------------------------
// The handler table at strength 3 (a run of three cells of strength 1), chain 1 and 5.

struct TableCase {
    // One table column and what it makes. A negative hp or radius leaves out that check alone,
    // while a negative power leaves out all three.
    const char* name;
    int value, direction;
    bool summary;
    int chain;
    const char* made;
    int power, hp; // of the first object of TRE's own (-1: not checked)
    float radius;
};

class TREtable : public ::testing::TestWithParam<TableCase> {};

TEST_P(TREtable, ColumnMakesItsObjects) {
    const TableCase& c = GetParam();
    CharacterArena arena(treArena());
    const CattackEvent e = c.summary ? CharacterArena::runEvent(0, c.value, c.direction, 3, 0, 1, c.chain)
                                     : CharacterArena::cellEvent(0, c.value, c.direction, 0, 1, c.chain);
    const auto made = arena.fire(0, e);
    EXPECT_EQ(kindsOf(made), c.made);
    if (c.power < 0 || made.empty()) return;
    // The numbers are checked on the object made last. For the vacuum that is the Cvacuum itself,
    // with radius 1, and not the factor, whose ring is far larger.
    const Clives* o = made.back();
    EXPECT_EQ(o->power, c.power);
    if (c.hp >= 0) {
        EXPECT_EQ(o->hp, c.hp);
    }
    if (c.radius >= 0) {
        EXPECT_FLOAT_EQ(o->radius, c.radius);
    }
}

// Chain 5 counts as 4. The door's power follows the sum 1 + 2 + 3 + 4 = 10, giving 4 x 10 = 40
// against 4 at chain 1, and the mine's grows in step with the chain, 16 x 4 = 64. Door and vacuum
// come from the whole run, the mine from a cell, so the other events of those directions must make
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Columns, TREtable,
    ::testing::Values(
        TableCase{"door_chain1", 3, kRunVertical, true, 1, "CtrapDoor", 4, -1, 0},
        TableCase{"door_chain5", 4, kRunVertical, true, 5, "CtrapDoor", 40, -1, 0},
        TableCase{"vacuum_chain1", 3, kRunHorizontal, true, 1, "CvacuumFactor CvacuumGuard Cvacuum", 0, 28, 1},
        TableCase{"vacuum_chain5", 4, kRunHorizontal, true, 5, "CvacuumFactor CvacuumGuard Cvacuum", 0, 109, 1},
        TableCase{"mine_chain1", 3, kRunDiagonal, false, 1, "Caccident", 16, -1, 11},
        TableCase{"mine_chain5", 4, kRunDiagonal, false, 5, "Caccident", 64, -1, 23},
        TableCase{"vertical_cells", 3, kRunVertical, false, 1, "", -1, -1, -1},
        TableCase{"horizontal_cells", 4, kRunHorizontal, false, 1, "", -1, -1, -1},
        TableCase{"diagonal_summary", 3, kRunDiagonal, true, 1, "", -1, -1, -1},
        TableCase{"unit", 7, kRunDiagonal, true, 1, "Cgarbage Cgarbage Cgarbage CTRE_unit", -1, -1, -1},
        TableCase{"default_shots", 2, kRunVertical, false, 1, "Cshot Cshot", -1, -1, -1},
        TableCase{"default_curses", 8, kRunVertical, false, 1, "CdogCurse CdogCurse", -1, -1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The side of the door depends on where the run lies: columns 0 and 5 are fired to get both. The
// pivot changes sign with the wall, but the push does not mirror: 16 at the right wall and 0 at
// the left.
TEST(TREkit, VacuumRingAndDoorPlacement) {
    CharacterArena arena(treArena());
    auto made = arena.fire(0, CharacterArena::runEvent(0, 3, kRunHorizontal, 3, 0, 1));
    EXPECT_FLOAT_EQ(made[0]->radius, 96); // the ring at s = 3
    // A run left of the middle opens the door on the right wall, mirrored in height.
    const CattackEvent left = CharacterArena::runEvent(0, 3, kRunVertical, 3, 0, 1);
    auto* door = dynamic_cast<CtrapDoor*>(arena.fire(0, left)[0]);
    ASSERT_NE(door, nullptr);
    EXPECT_FLOAT_EQ(door->x, 192);
    EXPECT_FLOAT_EQ(door->y, float(768 - left.y));
    EXPECT_FLOAT_EQ(door->pivotX, 1);
    EXPECT_FLOAT_EQ(door->pushX, 16);
    auto* right = dynamic_cast<CtrapDoor*>(arena.fire(0, CharacterArena::runEvent(0, 3, kRunVertical, 3, 5, 1))[0]);
    EXPECT_FLOAT_EQ(right->x, 0);
    EXPECT_FLOAT_EQ(right->pivotX, -1);
    EXPECT_FLOAT_EQ(right->pushX, 0);
}

// ---------------------------------------------------------------------------
// The door.

TEST(TREdoor, OpensInTenFramesHitsOnlyWhileSwingingAndGoesAtSixty) {
    CharacterArena arena(treArena());
    auto* door = dynamic_cast<CtrapDoor*>(arena.fire(0, CharacterArena::runEvent(0, 3, kRunVertical, 3, 0, 1, 2))[0]);
    // A drone where the door swings, and one that comes there only later.
    CinertDrone* early = arena.placeDrone(1, 170, door->y, 1000);
    for (int f = 0; f < 10; ++f) arena.step(); // ages 0 to 9
    // After ten updates the door is not fully open yet; the eleventh, at age 10, brings it to its
    // full half width.
    EXPECT_LT(door->halfWidth, 30);
    arena.step();
    EXPECT_FLOAT_EQ(door->halfWidth, 30);
    // Chain 2 gives T = 1 + 2 = 3, so 4 x 3 x 3 / 3 = 12. Losing this amount and no more also
    // shows that the swing hit the drone a single time.
    EXPECT_EQ(early->hp, 1000 - 12); // power 4T s / 3 = 12, once
    // With no tags left the open door matches no target. The second drone, placed in the same spot
    // now, must therefore keep all its hp.
    EXPECT_TRUE(door->tags.empty());
    CinertDrone* late = arena.placeDrone(1, 170, door->y, 1000);
    // 11 + 49 = 60 updates leave the door in the list; the step after them, at age 60, takes it
    // out.
    for (int f = 11; f < 60; ++f) arena.step();
    EXPECT_EQ(late->hp, 1000);
    EXPECT_EQ(arena.objectsOf<CtrapDoor>(0).size(), 1u);
    arena.step();
    EXPECT_TRUE(arena.objectsOf<CtrapDoor>(0).empty());
}

// ---------------------------------------------------------------------------
// The mine.

TEST(TREmine, SticksFollowsItsDroneBlastsOnceWithDoubledRadiusAndFades) {
    // Follows a mine on a moving target: it sticks, rides along, hits once and fades out. steps is
    // shared by both loops, so the limit of 600 covers the whole life and not just the second
    // part.
    CharacterArena arena(treArena());
    auto* mine = dynamic_cast<Caccident*>(arena.fire(0, CharacterArena::cellEvent(0, 3, kRunDiagonal, 2, 3))[0]);
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->tags.empty());
    CinertDrone* drone = arena.placeDrone(1, mine->x, mine->y - 20, 1000);
    drone->anchored = false;
    int steps = 0;
    while (!mine->stuck && steps < 400) {
        arena.step();
        ++steps;
    }
    ASSERT_TRUE(mine->stuck);
    EXPECT_FLOAT_EQ(mine->radius, 22); // size 1: 11, doubled
    EXPECT_EQ(mine->targetSerial, drone->serial);
    EXPECT_FALSE(mine->collidable);
    // Found again by its serial: it rides along.
    drone->x += 30;
    arena.step();
    EXPECT_TRUE(mine->target.alive());
    EXPECT_FLOAT_EQ(mine->x, drone->x);
    EXPECT_FLOAT_EQ(mine->y, drone->y + 2); // 2 units toward its own side
    // Blasts are counted as drops of the drone's hp from frame to frame, so a second hit would
    // show even if the total were small.
    int blasts = 0, lastHp = drone->hp;
    while (arena.objectsOf<Caccident>(0).size() == 1 && steps < 600) {
        arena.step();
        ++steps;
        if (drone->hp < lastHp) ++blasts;
        lastHp = drone->hp;
        // The list is checked first because the step may have deleted the mine, and then its fuse
        // must not be read. In the frame where the fuse reaches 0 the mine is collidable again,
        // which lets the blast hit.
        if (!arena.objectsOf<Caccident>(0).empty() && mine->fuse == 0) {
            EXPECT_TRUE(mine->collidable);
        }
    }
    EXPECT_EQ(blasts, 1);
    EXPECT_EQ(drone->hp, 1000 - 16);
    EXPECT_TRUE(arena.objectsOf<Caccident>(0).empty());
}

// A mine on a cell has no drone to follow, so it has to stay exactly where it stuck until it is
// gone.
TEST(TREmine, OnACellStaysWhereItStuckAndEndsAtFuseMinusThirty) {
    CharacterArena arena(treArena());
    arena.setCell(1, 3, 0, 2); // a cell of the opponent near its own edge
    auto* mine = dynamic_cast<Caccident*>(arena.fire(0, CharacterArena::cellEvent(0, 3, kRunDiagonal, 2, 3))[0]);
    const Chex* cell = arena.kit(1).cellAt(3, 0);
    ASSERT_NE(cell, nullptr);
    // Put straight below the cell, 30 units away, because player 0's mine travels upward; this way
    // it cannot catch on anything else first.
    mine->x = cell->getX(false);
    mine->y = cell->getY(false) + 30;
    int frames = 0;
    while (!mine->stuck && frames < 400) {
        arena.step();
        ++frames;
    }
    ASSERT_TRUE(mine->stuck);
    const float x = mine->x, y = mine->y;
    int life = 0;
    while (!arena.objectsOf<Caccident>(0).empty() && life < 200) {
        // The checks come before the step in the loop, so the mine is still in the list when its
        // position is read.
        EXPECT_FLOAT_EQ(mine->x, x);
        EXPECT_FLOAT_EQ(mine->y, y);
        arena.step();
        ++life;
    }
    // 30 of fuse, the blast, then down to -30.
    EXPECT_EQ(life, 60);
}

// ---------------------------------------------------------------------------
// The vacuum.

TEST(TREvacuum, ClimbsBobsAndPullsOpponentShotsOntoItsGuard) {
    // Two parts: the vacuum's own path, first the climb and then the bob, and after that its pull
    // on a single opponent shot.
    CharacterArena arena(treArena());
    const CattackEvent e = CharacterArena::runEvent(0, 3, kRunHorizontal, 3, 1, 1);
    arena.fire(0, e);
    Cvacuum* vacuum = arena.firstOf<Cvacuum>(0);
    ASSERT_NE(vacuum, nullptr);
    // It starts 64 units below the bottom edge, 768 + 64, and rises into view.
    EXPECT_FLOAT_EQ(vacuum->y, 832);
    EXPECT_FLOAT_EQ(vacuum->vy, -4);
    int climb = 0;
    // The climb ends when vy is no longer negative. The limit on climb keeps a vacuum that never
    // turns from looping for ever, and the count is needed again for the base below.
    while (vacuum->vy < 0 && climb < 300) {
        arena.step();
        ++climb;
    }
    // Climbs at 4 a frame until it overshoots its base by 16...
    EXPECT_LT(vacuum->y, vacuum->baseY - 16);
    EXPECT_GT(vacuum->y, vacuum->baseY - 16 - 4.5f);
    // ... then bobs about the creeping base at half a unit per frame.
    for (int f = 0; f < 300; ++f) {
        arena.step();
        ASSERT_FLOAT_EQ(std::fabs(vacuum->vy), 0.5f) << f;
        ASSERT_LE(std::fabs(vacuum->y - vacuum->baseY), 16 + 4.5f) << f; // the climb overshoots by up to one step
    }
    // The base creeps upward by 0.1 a frame from the very first update, during the climb as well
    // as the bob, so both counts go into the expected height.
    EXPECT_NEAR(vacuum->baseY, float(e.y) - 192 - 0.1f * float(climb + 300), 0.05);

    // An opponent shot inside the ring curves in and dies on the guard.
    Cshot* shot = arena.spawnOn<Cshot>(1, 1);
    shot->x = vacuum->x + 60;
    shot->y = vacuum->y - 40;
    shot->vy = 2;
    shot->radius = 4;
    shot->power = 4;
    int f = 0;
    bool curved = false;
    while (!arena.objectsOf<Cshot>(1).empty() && f < 120) {
        arena.step();
        ++f;
        // The shot begins to the right of the vacuum, so a leftward speed is the pull at work. The
        // list is checked before the read because the shot may be gone.
        if (!arena.objectsOf<Cshot>(1).empty()) curved |= shot->vx < -0.01f;
    }
    EXPECT_TRUE(curved);
    EXPECT_TRUE(arena.objectsOf<Cshot>(1).empty());
    EXPECT_LT(f, 120);
}

// ---------------------------------------------------------------------------
// The unit.

struct CanCase {
    // The level to reach and the x of each can at that level, from left to right.
    int level;
    std::vector<float> xs;
};

class TREcans : public ::testing::TestWithParam<CanCase> {};

TEST_P(TREcans, StandInTheOpponentsHalf) {
    CharacterArena arena(treArena());
    CcharacterKit& kit = arena.kit(0);
    // The meter is set so that a single summon lands on the wanted level: 0 for level 1, 6 for
    // level 2, 18 for level 4.
    kit.summonMeter = float(6 * GetParam().level) - 3 - 3; // the next summon gives this level
    arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 1));
    ASSERT_EQ(kit.unitLevel, GetParam().level);
    arena.step();
    const auto cans = arena.objectsOf<Cgarbage>(0);
    ASSERT_EQ(cans.size(), GetParam().xs.size());
    for (std::size_t i = 0; i < cans.size(); ++i) {
        EXPECT_FLOAT_EQ(cans[i]->x, GetParam().xs[i]);
        // 48 units beyond the middle line at 384, as seen from player 0 at the bottom.
        EXPECT_FLOAT_EQ(cans[i]->y, 384 - 48);
    }
}

// There are two more cans than the level, spread evenly. At level 2 they run from 32 to 160 in
// steps of 128 / 3, cut to whole units: 74.67 gives 74 and 117.33 gives 117.
INSTANTIATE_TEST_SUITE_P(Levels, TREcans,
                         ::testing::Values(CanCase{1, {40, 96, 152}}, CanCase{2, {32, 74, 117, 160}},
                                           CanCase{4, {16, 48, 80, 112, 144, 176}}),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

// The first 180 frames are one whole cycle, recorded frame by frame. The second part removes the
// other cans and checks that the random choice of a hiding place leaves them out.
TEST(TREunit, CycleRisesFiresAndSinksAndNeverPicksADestroyedCan) {
    CharacterArena arena(treArena(3));
    arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 1));
    CTRE_unit* unit = arena.firstOf<CTRE_unit>(0);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->canCount, 3);
    std::vector<int> pops;
    int shotAt = -1;
    for (int f = 0; f < 180; ++f) {
        arena.step();
        pops.push_back(unit->popOffset);
        if (shotAt < 0 && arena.firstOf<CmindShot>(0)) shotAt = f;
        // The unit's own can takes no hits; the others do (a can reads its
        // state a frame late: it steps before its unit).
        const auto cans = arena.objectsOf<Cgarbage>(0);
        // Frame 0 is left out, because the cans step before their unit and have not yet seen which
        // of them it hides in.
        for (std::size_t i = 0; i < cans.size() && f > 0; ++i)
            EXPECT_EQ(cans[i]->collidable, int(i) != unit->hideIndex) << f;
    }
    // The unit rises one unit a frame, reaching 12 at frame 11, and stays up through frame 155.
    // Twelve frames later it is down again. The shot at frame 60 falls within the time it is fully
    // up.
    EXPECT_EQ(pops[11], 12);
    EXPECT_EQ(pops[155], 12);
    EXPECT_EQ(pops[167], 0);
    EXPECT_EQ(shotAt, 60);
    EXPECT_FLOAT_EQ(unit->x, CTRE_unit::canX(3, unit->hideIndex));

    // Destroy every can but the unit's in mid-cycle: it keeps coming back to its own.
    for (int f = 0; f < 90; ++f) arena.step();
    const int own = unit->hideIndex;
    auto cans = arena.objectsOf<Cgarbage>(0);
    for (std::size_t i = 0; i < cans.size(); ++i)
        if (int(i) != own) cans[i]->dead = true;
    // The choice is random, so one cycle could pick the right can by luck. Five in a row make a
    // wrong pick likely to show.
    for (int cycle = 0; cycle < 5; ++cycle) {
        for (int f = 0; f < 180; ++f) arena.step();
        EXPECT_EQ(unit->hideIndex, own);
    }
    // 0 marks a standing can and -1 a destroyed one. Slots beyond the number of cans hold -1 as
    // well, so the choice needs no separate rule for them.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(unit->canStates[std::size_t(i)], i == own ? 0 : -1);
    EXPECT_EQ(unit->canStates[3], -1); // never a can
}

// Nothing new may appear on the second summon, since the living unit takes it as a level and gains
// hp. Its death must then take the cans out in the same step, or they would stand on with no unit
// to use them.
TEST(TREunit, ASecondSummonLevelsUpAndCansDieWithTheUnit) {
    CharacterArena arena(treArena());
    arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 1));
    CTRE_unit* unit = arena.firstOf<CTRE_unit>(0);
    const int hp = unit->hp;
    EXPECT_TRUE(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 1)).empty());
    EXPECT_GT(unit->hp, hp);
    arena.step();
    unit->hp = 1;
    unit->takeDamage(5);
    arena.step();
    EXPECT_TRUE(arena.objectsOf<CTRE_unit>(0).empty());
    EXPECT_TRUE(arena.objectsOf<Cgarbage>(0).empty());
}

// ---------------------------------------------------------------------------
// The mind shot and its pulse.

struct PulseCase {
    // The mind shot's level and the power of the pulse it leaves, before the pulse's first update.
    int level;
    int power;
};

class TREpulse : public ::testing::TestWithParam<PulseCase> {};

TEST_P(TREpulse, BurstsWhereItHitsAndLivesAboutSixTimesItsPower) {
    CharacterArena arena(treArena());
    CinertDrone* drone = arena.placeDrone(1, 96, 300, 1000);
    // Starts 60 units below the drone and flies up into it. The shot has to be gone once the pulse
    // exists, since one turns into the other.
    arena.spawnOn<CmindShot>(0, 96, 360, GetParam().level);
    CmindPulse* pulse = nullptr;
    int f = 0;
    while (!pulse && f < 100) {
        arena.step();
        ++f;
        pulse = arena.firstOf<CmindPulse>(0);
    }
    ASSERT_NE(pulse, nullptr);
    EXPECT_TRUE(arena.objectsOf<CmindShot>(0).empty());
    // Made with its power in the shot's update; its own first update of that frame took one.
    EXPECT_EQ(pulse->power + 1, GetParam().power);
    int life = 0;
    while (!arena.objectsOf<CmindPulse>(0).empty() && life < 500) {
        arena.step();
        ++life;
    }
    // The pulse loses one power about every six updates, so power 8 lasts about 48 frames and
    // power 16 about 96. The tolerance is one such interval.
    EXPECT_NEAR(life, 6 * GetParam().power, 6);
    // The drone met the pulse once, at the power it had then.
    EXPECT_LT(drone->hp, 1000);
    EXPECT_GE(drone->hp, 1000 - GetParam().power);
}

INSTANTIATE_TEST_SUITE_P(Levels, TREpulse, ::testing::Values(PulseCase{1, 8}, PulseCase{4, 16}),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

// Gives player 1 the stigma kit, so that there is a matter to capture, and follows it over two
// steps: it is taken from its owner in the first and made anew on the capturer's side in the
// second.
TEST(TREcapture, ABokkenMatterComesBackOnTheCapturersSideWithAChildOfItsOwn) {
    ArenaSetup setup = treArena();
    setup.characters[1] = "stigma";
    CharacterArena arena(setup);
    auto made = arena.fire(1, CharacterArena::runEvent(1, 1, kRunDiagonal, 3, 2, 1));
    auto* matter = dynamic_cast<CbokkenMatter*>(made.back());
    ASSERT_NE(matter, nullptr);
    matter->x = 96;
    matter->y = 300;
    matter->vx = 1.5f;
    matter->hp = 33;
    // Copied because the original is deleted in the next step. The copy must carry the same
    // serial, which shows that it is this very object brought back.
    const int serial = matter->serial;
    arena.spawnOn<CmindPulse>(0, 96, 300, 16);
    arena.step(); // the capture: the owner's matter dies in this frame's sweep
    EXPECT_TRUE(arena.objectsOf<CbokkenMatter>(1).empty());
    EXPECT_TRUE(arena.objectsOf<Cbzan>(1).empty());
    // Counted between the two steps, so any growth comes from the re-creation and not from the
    // capture.
    const std::size_t sparks = arena.effectsOf<Cspark>().size();
    arena.step(); // the re-creation
    auto mine = arena.objectsOf<CbokkenMatter>(0);
    ASSERT_EQ(mine.size(), 1u);
    CbokkenMatter* copy = mine.front();
    EXPECT_EQ(copy->serial, serial);
    EXPECT_EQ(copy->side, 1); // player 0's sign
    EXPECT_GT(copy->hp, 0);
    // The copy keeps the hp set above, or less if the contact cost some, and does not start again
    // with full hp.
    EXPECT_LE(copy->hp, 33);
    const auto bzans = arena.objectsOf<Cbzan>(0);
    ASSERT_EQ(bzans.size(), 1u);
    // The child must belong to the copy. A parent pointer carried over from the original would
    // lead to a deleted object.
    EXPECT_EQ(bzans.front()->parent, copy);
    EXPECT_GT(arena.effectsOf<Cspark>().size(), sparks);
}

// The counterpart to the capture: the drone loses hp but stays in its owner's list, and nothing of
// it appears on player 0's side.
TEST(TREcapture, ADroneWithoutACaptureTagOnlyTakesDamage) {
    CharacterArena arena(treArena());
    CinertDrone* drone = arena.placeDrone(1, 96, 300, 1000);
    arena.spawnOn<CmindPulse>(0, 96, 300, 16);
    arena.run(3);
    EXPECT_EQ(drone->hp, 1000 - 7); // met once, after the first update took one of 8
    EXPECT_EQ(arena.objectsOf<CinertDrone>(1).size(), 1u);
    EXPECT_TRUE(arena.objectsOf<CinertDrone>(0).empty());
}

// ---------------------------------------------------------------------------
// Mirror symmetry: player 1's attacks mirror player 0's (the door's push and
// the unit's random can aside).

struct MirrorCase {
    const char* name;
    int value, direction;
    bool summary;
    int frames;
    // The vacuum's creeping base rounds differently on the two sides: its
    // turns can fall a frame apart.
    float tolerance;
};

class TREmirror : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(TREmirror, PlayerOneMirrorsPlayerZero) {
    const MirrorCase& c = GetParam();
    // Two arenas are stepped side by side, one attack fired by player 0 in the first and its
    // mirror image by player 1 in the second, each with a drone at the matching place: (60, 250)
    // against (132, 518).
    CharacterArena a(treArena()), b(treArena());
    const CattackEvent ea = dz::test::mirrorEvent(0, c.value, c.direction, c.summary);
    const CattackEvent eb = dz::test::mirrorEvent(1, c.value, c.direction, c.summary);
    a.fire(0, ea);
    b.fire(1, eb);
    a.placeDrone(1, 60, 250);
    b.placeDrone(0, 192 - 60, 768 - 250);
    dz::test::stepTogether(a, b, c.frames, [&](int f) {
        dz::test::expectPairedInOrder(a.objects(0), b.objects(1), f, [&](const Clives& oa, const Clives& ob) {
            EXPECT_NEAR(oa.getX(false), 192 - ob.getX(false), 0.01) << typeid(oa).name() << " frame " << f;
            EXPECT_NEAR(oa.getY(false), 768 - ob.getY(false), c.tolerance) << typeid(oa).name() << " frame " << f;
            // Speeds are compared only where positions must agree closely. If the vacuum turns a
            // frame later on one side, the two speeds have opposite signs for that frame although
            // both runs are right.
            if (c.tolerance < 0.1f) {
                EXPECT_NEAR(oa.vy, -ob.vy, 0.001) << typeid(oa).name() << " frame " << f;
            }
            EXPECT_EQ(oa.hp, ob.hp);
            EXPECT_EQ(oa.power, ob.power);
        });
    });
}

// One late turn at half a unit per frame shifts the vacuum by 2 x 0.5 = 1, hence the tolerance of
// 1.01. The mine has no such turns and keeps the tight one.
INSTANTIATE_TEST_SUITE_P(Attacks, TREmirror,
                         ::testing::Values(MirrorCase{"mine", 3, kRunDiagonal, false, 300, 0.01f},
                                           MirrorCase{"vacuum", 4, kRunHorizontal, true, 300, 1.01f}),
                         [](const auto& info) { return std::string(info.param.name); });

// One frame of the unit's cycle in player 0's view. The default comparison is exact, floats
// included, so even the smallest difference between the sides counts.
struct UnitFrame {
    int hideIndex, popOffset;
    float x, y, shotVy;
    bool operator==(const UnitFrame&) const = default;
};

// The unit's first cycle on one side, alone (both arenas share the generator).
std::vector<UnitFrame> unitCycle(int side) {
    CharacterArena arena(treArena(9));
    arena.fire(side, CharacterArena::runEvent(side, 7, kRunVertical, 3, 0, 1));
    std::vector<UnitFrame> out;
    for (int f = 0; f < 180; ++f) {
        arena.step();
        CTRE_unit* u = arena.firstOf<CTRE_unit>(side);
        CmindShot* s = arena.firstOf<CmindShot>(side);
        // Mirrored in y only: the can columns are the same for both players.
        out.push_back({u->hideIndex, u->popOffset, u->x, side == 0 ? u->y : 768 - u->y,
                       s ? (side == 0 ? s->vy : -s->vy) : 0.0f});
    }
    return out;
}

TEST(TREmirrorUnit, TheFirstCycleMirrorsAtTheSameCan) {
    const auto zero = unitCycle(0);
    EXPECT_EQ(zero, unitCycle(1));
    // By frame 100 the shot from frame 60 is still flying. Without this check two recordings with
    // no shot at all would be equal too.
    EXPECT_FLOAT_EQ(zero[100].shotVy, -4);
}

// ---------------------------------------------------------------------------
// Determinism.

std::vector<uint64_t> battleHashes(bool draw) {
    ArenaSetup setup = treArena(11);
    setup.characters[1] = "stigma";
    setup.drawFrames = draw;
    CharacterArena arena(setup);
    arena.setCell(1, 2, 0, 4);
    arena.placeDrone(1, 80, 200);
    arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0));
    arena.fire(0, CharacterArena::runEvent(0, 3, kRunVertical, 3, 0, 1));
    arena.fire(0, CharacterArena::runEvent(0, 4, kRunHorizontal, 3, 1, 1, 2));
    arena.queue(0, CharacterArena::cellEvent(0, 3, kRunDiagonal, 2, 2, 3));
    arena.fire(1, CharacterArena::runEvent(1, 1, kRunDiagonal, 3, 2, 1));
    arena.fire(1, CharacterArena::runEvent(1, 7, kRunVertical, 3, 0, 0));
    std::vector<uint64_t> hashes;
    arena.run(500, &hashes);
    return hashes;
}

TEST(TREruns, SameSeedSameHashesAndDrawingChangesNothing) {
    // Two runs without drawing must agree, which shows that the seed decides everything. The third
    // draws each frame, so any play state changed by a draw() would part the hashes.
    const auto first = battleHashes(false);
    EXPECT_EQ(first, battleHashes(false));
    EXPECT_EQ(first, battleHashes(true));
}

TEST(TREruns, TheHashSeesEveryMemberPlayReads) {
    CharacterArena arena(treArena());
    arena.placeDrone(1, 96, 250);
    arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0));
    arena.fire(0, CharacterArena::runEvent(0, 3, kRunHorizontal, 3, 0, 1));
    arena.fire(0, CharacterArena::cellEvent(0, 3, kRunDiagonal, 2, 2));
    // Shot and pulse are put at the left edge, far below the drone, and just two frames are run,
    // so neither has met anything and both are still there to be changed.
    arena.spawnOn<CmindShot>(0, 20, 700, 1);
    arena.spawnOn<CmindPulse>(0, 20, 600, 16);
    arena.run(2);
    CTRE_unit* unit = arena.firstOf<CTRE_unit>(0);
    Cgarbage* can = arena.firstOf<Cgarbage>(0);
    Caccident* mine = arena.firstOf<Caccident>(0);
    Cvacuum* vacuum = arena.firstOf<Cvacuum>(0);
    CmindShot* shot = arena.firstOf<CmindShot>(0);
    CmindPulse* pulse = arena.firstOf<CmindPulse>(0);
    ASSERT_TRUE(unit && can && mine && vacuum && shot && pulse);
    // Each entry changes one member by d and must put it back when called with the opposite d.
    // Flags flip either way. Slot 5 of canStates lies beyond the three cans of this level, so
    // unused slots have to be in the hash as well.
    const std::vector<dz::test::HashChange> changes = {
        {"unit canStates", [&](int d) { unit->canStates[5] += d; }},
        {"unit hideIndex", [&](int d) { unit->hideIndex += d; }},
        {"unit popOffset", [&](int d) { unit->popOffset += d; }},
        {"unit cycles", [&](int d) { unit->cycles += d; }},
        {"unit canCount", [&](int d) { unit->canCount += d; }},
        {"can state", [&](int d) { can->state += d; }},
        {"mine fuse", [&](int d) { mine->fuse += d; }},
        {"mine stuck", [&](int) { mine->stuck = !mine->stuck; }},
        {"mine targetSerial", [&](int d) { mine->targetSerial += d; }},
        {"mine size", [&](int d) { mine->size += d; }},
        {"vacuum baseY", [&](int d) { vacuum->baseY += float(d); }},
        {"shot level", [&](int d) { shot->level += d; }},
        {"shot hit", [&](int) { shot->hit = !shot->hit; }},
        {"pulse shortName", [&](int d) { pulse->shortName = d > 0 ? "bokken" : ""; }},
        {"pulse held",
         [&](int d) {
             // A unique_ptr has no number to add to: a positive d gives the pulse a fresh drone to
             // hold, and the opposite call drops it, which also returns the member to empty.
             if (d > 0)
                 pulse->held = std::make_unique<CinertDrone>();
             else
                 pulse->held.reset();
         }},
    };
    dz::test::expectEachChangeMovesHash(arena, changes);
}

// ---------------------------------------------------------------------------
// A whole match: the computer players' runs reach TRE's kit.

TEST(TREmatch, ComputerPlayersUseTREsAttacksAndUnit) {
    // A pulse comes from a mind shot that has hit, so asking for CmindPulse requires the summoned
    // unit to have risen, fired and struck something during the match.
    dz::test::expectComputerMatchShows("TRE",
                                       {dz::test::isA<CtrapDoor>, dz::test::isA<Caccident>, dz::test::isA<Cvacuum>,
                                        dz::test::isA<CTRE_unit>, dz::test::isA<CmindPulse>});
}

} // namespace
