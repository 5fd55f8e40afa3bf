// chan: its kit table, gun and beam, ship and shots, ball and pulse, unit and
// crayons, in the character arena.
#include "characters/chan.h"

#include "battle/default_attacks.h"
#include "battle/effects.h"
#include "battle/life_line.h"
#include "battle/object_list.h"
#include "media/draw_context.h"
#include "media/random.h"
#include "platform/gfx_recording.h"
#include "tests/support/case_name.h"
#include "tests/support/character_arena.h"
#include "tests/support/character_checks.h"
#include "tests/support/side_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using platform::gfx::BlendFactor;

ArenaSetup chanSetup(uint32_t seed = 1) { return dz::test::bothSides("chan", seed); }

std::string describe(const Clives* o) {
    std::ostringstream s;
    if (auto* g = dynamic_cast<const CchanGun*>(o))
        s << "CchanGun hp" << g->hp << " shot" << g->shotPower << " r" << g->radius << " m" << g->mass
          << (g->noPush ? " noPush" : "") << (g->hasTag("wash_police") ? " wash_police" : "");
    else if (auto* sh = dynamic_cast<const CchanShip*>(o))
        s << "CchanShip hp" << sh->hp << " dir" << sh->direction << " phase" << sh->phase << " r" << sh->radius
          << " hw" << sh->halfWidth << " m" << sh->mass << (sh->hasTag("wash_ship") ? " wash_ship" : "");
    else if (auto* b = dynamic_cast<const CchanBall*>(o))
        s << "CchanBall hp" << b->hp << " s" << b->strength << " vy" << b->vy << " r" << b->radius << " m" << b->mass
          << (b->hasTag("wash_ball") ? " wash_ball" : "");
    else if (auto* u = dynamic_cast<const Cchan_unit*>(o))
        s << "Cchan_unit lv" << u->level << " hp" << u->hp << " box" << u->halfWidth << "x" << u->halfHeight << " m"
          << u->mass;
    else if (dynamic_cast<const Cshot*>(o))
        s << "Cshot";
    else
        s << "-";
    return s.str();
}

std::string describeAll(const std::vector<Clives*>& objs) { return dz::test::describeEach(objs, describe); }

// ---------------------------------------------------------------------------
// The handler table at strength 1 per cell (s 3 for a run of three).

using TableCase = dz::test::LabelledTableCase;

class ChanTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(ChanTable, ColumnMakesItsObjects) {
    const TableCase& c = GetParam();
    CharacterArena arena(chanSetup());
    // Runs start in column 0, so a horizontal run's mean x is 48.
    const CattackEvent e = c.summary ? CharacterArena::runEvent(0, c.value, c.direction, 3, 0, 0, c.chain)
                                     : CharacterArena::cellEvent(0, c.value, c.direction, 2, 1, c.chain);
    EXPECT_EQ(describeAll(arena.fire(0, e)), c.made);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, ChanTable,
    ::testing::Values(
        TableCase{"value 3 vertical cell", 3, kRunVertical, false, 1, ""},
        TableCase{"value 6 diagonal cell", 6, kRunDiagonal, false, 1, ""},
        // Guns: int(3s) + 1 hit points, shot power T.
        TableCase{"value 3 vertical run chain 1", 3, kRunVertical, true, 1,
                  "CchanGun hp10 shot1 r12 m2 noPush wash_police"},
        TableCase{"value 6 vertical run chain 5", 6, kRunVertical, true, 5,
                  "CchanGun hp10 shot10 r12 m2 noPush wash_police"},
        // Ships: int(12Ts) + 1; at x 48 the phase is acos(-0.6) = 126.87 degrees.
        TableCase{"value 6 horizontal run chain 1", 6, kRunHorizontal, true, 1,
                  "CchanShip hp37 dir1 phase126.87 r16 hw16 m3 wash_ship"},
        TableCase{"value 3 horizontal run chain 5", 3, kRunHorizontal, true, 5,
                  "CchanShip hp361 dir1 phase126.87 r16 hw16 m3 wash_ship"},
        // Balls: 24T + 1.
        TableCase{"value 3 diagonal run chain 1", 3, kRunDiagonal, true, 1, "CchanBall hp25 s3 vy-2 r12 m2 wash_ball"},
        TableCase{"value 6 diagonal run chain 5", 6, kRunDiagonal, true, 5, "CchanBall hp241 s3 vy-2 r12 m2 wash_ball"},
        // Other values keep the default attacks.
        TableCase{"value 2 vertical cell", 2, kRunVertical, false, 1, "Cshot; Cshot"},
        TableCase{"value 7 vertical run", 7, kRunVertical, true, 1, "Cchan_unit lv1 hp100 box14x30 m-2"},
        TableCase{"value 7 horizontal cell", 7, kRunHorizontal, false, 1, ""}),
    dz::test::CaseWhatName());

TEST(ChanKit, MadeForItsIdOnly) {
    auto kit = makeCharacterKit("chan");
    EXPECT_EQ(kit->handlers[6 * 2 + 3], &launchCchanGun);
    EXPECT_EQ(kit->handlers[6 * 5 + 4], &launchCchanShip);
    EXPECT_EQ(kit->handlers[6 * 5 + 5], &launchCchanBall);
    EXPECT_EQ(kit->handlers[6 * 6 + 3], &summonUnitChan);
    EXPECT_EQ(kit->handlers[6 * 2 + 0], &CcharacterKit::noOp);
    auto other = makeCharacterKit("Chan");
    EXPECT_EQ(other->handlers[6 * 2 + 3], &CcharacterKit::noOp);
}

// ---------------------------------------------------------------------------
// The gun and its beam.

TEST(ChanGun, FiresAtSixtyAndEveryHundredTwentyWithARecoil) {
    CharacterArena arena(chanSetup());
    auto* gun = dynamic_cast<CchanGun*>(arena.fire(0, CharacterArena::runEvent(0, 3, kRunVertical, 3, 2, 0))[0]);
    ASSERT_NE(gun, nullptr);
    EXPECT_FLOAT_EQ(gun->homeX, 80);
    EXPECT_FLOAT_EQ(gun->homeY, 720);
    arena.run(60); // ages 0..59
    EXPECT_TRUE(arena.objectsOf<CgunAtk>(0).empty());
    const float before = gun->vy;
    arena.step(); // age 60
    auto beams = arena.objectsOf<CgunAtk>(0);
    ASSERT_EQ(beams.size(), 1u);
    EXPECT_EQ(beams[0]->power, 6);
    EXPECT_EQ(beams[0]->kind, 0);
    EXPECT_GT(gun->vy, before + 5); // kicked back toward its own side
    arena.run(119);
    EXPECT_TRUE(arena.objectsOf<CgunAtk>(0).empty());
    arena.step(); // age 180
    EXPECT_EQ(arena.objectsOf<CgunAtk>(0).size(), 1u);
    // It bobs about its start.
    arena.run(200);
    EXPECT_NEAR(gun->x, 80, 0.01);
    EXPECT_NEAR(gun->y, 720, 20);
}

TEST(ChanBeam, HitsOnlyTheFirstDroneInItsColumnAtAgeTwo) {
    CharacterArena arena(chanSetup());
    SideScope scope(arena, 0);
    auto* beam = spawnObject(new CgunAtk(80, 700, 6));
    EXPECT_TRUE(beam->tags.empty());
    EXPECT_FLOAT_EQ(beam->halfHeight, 768);
    EXPECT_FLOAT_EQ(beam->pivotY, 1);
    CinertDrone* far = arena.placeDrone(1, 80, 200, 1000);
    CinertDrone* near = arena.placeDrone(1, 84, 400, 1000);
    CinertDrone* aside = arena.placeDrone(1, 150, 500, 1000);
    arena.step(); // age 0: the contacts only shorten it
    EXPECT_FLOAT_EQ(beam->halfHeight, (300 - 12) * 0.5f);
    arena.step(); // age 1
    EXPECT_EQ(near->hp, 1000);
    const std::size_t bubbles = arena.effectsOf<Cbubble>().size();
    arena.step(); // age 2: the strike
    EXPECT_EQ(near->hp, 1000 - 6);
    EXPECT_EQ(far->hp, 1000);
    EXPECT_EQ(aside->hp, 1000);
    EXPECT_TRUE(arena.objectsOf<CgunAtk>(0).empty());
    EXPECT_EQ(arena.effectsOf<Cbubble>().size(), bubbles + 1); // its red bubble
}

TEST(ChanBeam, StrikesTheFirstCellInItsColumn) {
    CharacterArena arena(chanSetup());
    arena.setCell(1, 3, 0, 4, 0); // player 1's column 3 (x 80), row 0 (y 16)
    arena.setCell(1, 3, 1, 4, 0); // and row 1 (y 48) in front of it
    SideScope scope(arena, 0);
    spawnObject(new CgunAtk(80, 700, 3));
    arena.run(3);
    EXPECT_EQ(arena.field(1).map.cellAt(3, 0).hp, 6);
    EXPECT_EQ(arena.field(1).map.cellAt(3, 1).hp, 6 - 3);
    EXPECT_EQ(arena.field(1).lifeLine.hp, ClifeLine::kFullLife);
}

// Nothing in its column but the opponent's lifeline: the line ends there,
// and the strike lands on the lifeline. Once the lifeline is gone (it keeps
// no tags), the beam jumps its whole 1536 units and hits nothing.
TEST(ChanBeam, WithNothingInItsColumnStrikesTheLifelineOrNothing) {
    CharacterArena arena(chanSetup());
    SideScope scope(arena, 0);
    auto* beam = spawnObject(new CgunAtk(80, 700, 6));
    const float lineY = arena.field(1).lifeLine.y;
    arena.run(2);
    EXPECT_FLOAT_EQ(beam->y - 2 * beam->halfHeight, lineY);
    arena.step();
    EXPECT_EQ(arena.field(1).lifeLine.hp, ClifeLine::kFullLife - 6);

    arena.field(1).lifeLine.tags.clear();
    CgunAtk* free = nullptr;
    {
        SideScope again(arena, 0); // the step left the last field's list current
        free = spawnObject(new CgunAtk(80, 700, 6));
    }
    arena.run(2);
    EXPECT_FLOAT_EQ(free->halfHeight, 768);
    arena.step();
    EXPECT_EQ(arena.field(1).lifeLine.hp, ClifeLine::kFullLife - 6);
    EXPECT_TRUE(arena.objectsOf<CgunAtk>(0).empty());
}

// ---------------------------------------------------------------------------
// The ship and its shots.

TEST(ChanShip, SweepsTheWidthAndRunsBetweenTheEnds) {
    CharacterArena arena(chanSetup());
    auto* ship = dynamic_cast<CchanShip*>(arena.fire(0, CharacterArena::runEvent(0, 6, kRunHorizontal, 3, 0, 0))[0]);
    ship->hp = 100000; // outlives its decay
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    bool turnedAtTop = false;
    for (int f = 0; f < 2000; ++f) {
        arena.step();
        minX = std::min(minX, ship->x);
        maxX = std::max(maxX, ship->x);
        minY = std::min(minY, ship->y);
        maxY = std::max(maxY, ship->y);
        turnedAtTop |= ship->direction == -1;
    }
    EXPECT_NEAR(minX, 16, 0.01);
    EXPECT_NEAR(maxX, 176, 0.01);
    EXPECT_TRUE(turnedAtTop);
    EXPECT_LT(minY, 0.5f);
    EXPECT_GT(maxY, 700);
    EXPECT_FALSE(ship->dead);
}

// A ship made outside the sway's reach (the capture builds its copy at x 0)
// still gets a phase; launches at 16 and 176 start at the ends.
TEST(ChanShip, PhaseIsClampedOutsideTheSway) {
    CharacterArena arena(chanSetup());
    SideScope scope(arena, 0);
    const struct {
        int x;
        float phase;
    } cases[] = {{0, 180}, {16, 180}, {96, 90}, {176, 0}, {200, 0}};
    for (const auto& c : cases) {
        auto* ship = spawnObject(new CchanShip(c.x, 400, 10));
        EXPECT_NEAR(ship->phase, c.phase, 1e-4) << c.x;
    }
    auto* stray = arena.objectsOf<CchanShip>(0).front();
    arena.step();
    EXPECT_TRUE(std::isfinite(stray->x));
    EXPECT_NEAR(stray->x, 96 + 80 * std::cos(181 * 3.14159265 / 180), 1e-3);
}

TEST(ChanShip, SpraysBackwardNearTheEndsOfEachSway) {
    CharacterArena arena(chanSetup());
    auto* ship = dynamic_cast<CchanShip*>(arena.fire(0, CharacterArena::runEvent(0, 6, kRunHorizontal, 3, 0, 0))[0]);
    int shots = 0, framesFired = 0;
    for (int f = 0; f < 360; ++f) {
        const std::size_t before = arena.objectsOf<CchanFire>(0).size();
        const int age = ship->age;
        arena.step();
        auto fires = arena.objectsOf<CchanFire>(0);
        if (fires.size() > before) {
            ++framesFired;
            shots += int(fires.size() - before);
            EXPECT_EQ(age % 3, 0);
            EXPECT_GT(std::fabs(std::sin(ship->angle)), 0.5f);
            const CchanFire* shot = fires.back();
            // Within 30 degrees of the reverse heading, at speed 2.
            EXPECT_NEAR(std::hypot(shot->vx, shot->vy), 2, 1e-4);
            const float back = std::atan2(-std::sin(ship->angle), -std::cos(ship->angle));
            float off = std::atan2(shot->vy, shot->vx) - back;
            off = std::remainder(off, 2 * 3.14159265f);
            EXPECT_LE(std::fabs(off), 30 * 3.14159265f / 180 + 1e-4);
        }
    }
    EXPECT_EQ(shots, framesFired);
    EXPECT_GT(framesFired, 20);
    EXPECT_LT(framesFired, 120);
}

TEST(ChanFire, EndsAtItsSecondBounceOrAtTheTopOrBottom) {
    CharacterArena arena(chanSetup());
    SideScope scope(arena, 0);
    // Across the arena twice: x 100 -> 4 (bounce) -> 188 (second bounce).
    auto* bouncing = spawnObject(new CchanFire(100, 400, -8, 0));
    auto* falling = spawnObject(new CchanFire(96, 700, 0, 8));
    int bounceEnd = -1, bottomEnd = -1;
    for (int f = 0; f < 60; ++f) {
        const int bouncesBefore = bouncing->bounces;
        arena.step();
        auto fires = arena.objectsOf<CchanFire>(0);
        const bool bouncingLeft = std::find(fires.begin(), fires.end(), bouncing) != fires.end();
        const bool fallingLeft = std::find(fires.begin(), fires.end(), falling) != fires.end();
        if (!bouncingLeft && bounceEnd < 0) {
            bounceEnd = f;
            EXPECT_EQ(bouncesBefore, 1);
        }
        if (!fallingLeft && bottomEnd < 0) bottomEnd = f;
        if (bounceEnd >= 0 && bottomEnd >= 0) break;
    }
    // The first wall in the update of frame 13 (x -4), the second in 36 (x 196).
    EXPECT_EQ(bounceEnd, 36);
    // 700 + 8k > 764 first in the update of frame 9 (y 772).
    EXPECT_EQ(bottomEnd, 9);
}

// ---------------------------------------------------------------------------
// The ball and its pulse.

TEST(ChanBall, WindsUpLaunchesAtOneEightyAndPulsesAtItsNextUpdateAfterATouch) {
    CharacterArena arena(chanSetup());
    auto* ball = dynamic_cast<CchanBall*>(arena.fire(0, CharacterArena::runEvent(0, 3, kRunDiagonal, 3, 1, 0))[0]);
    ASSERT_NE(ball, nullptr);
    EXPECT_FLOAT_EQ(ball->x, 80);
    arena.run(121); // ages 0..120: resting
    EXPECT_EQ(ball->state, 0);
    const float restingSpin = ball->spin;
    arena.run(59); // ages 121..179: the wind-up
    EXPECT_NEAR(ball->spin - restingSpin, -59 * 6 * 0.017453292f * 3, 0.05f);
    EXPECT_EQ(ball->state, 0);
    arena.step(); // age 180: launched at 6 a frame
    EXPECT_EQ(ball->state, 1);
    EXPECT_FLOAT_EQ(ball->vy, -6);
    // An opponent cell in its path: player 1's column 3 (x 80), row 8 (y 272).
    arena.setCell(1, 3, 8, 2);
    int touched = -1;
    for (int f = 0; f < 120 && touched < 0; ++f) {
        arena.step();
        if (ball->state == 2) touched = f;
        EXPECT_TRUE(arena.objectsOf<CballPulse>(0).empty());
    }
    ASSERT_GE(touched, 0);
    EXPECT_FLOAT_EQ(ball->impactSpeed, 6);
    arena.step(); // its next update bursts
    auto pulses = arena.objectsOf<CballPulse>(0);
    ASSERT_EQ(pulses.size(), 1u);
    EXPECT_EQ(ball->state, 0);
    EXPECT_EQ(pulses[0]->kind, 5);
    // Power int(6 x 3 x 2 / 3) = 12, less the point of its first update.
    EXPECT_EQ(pulses[0]->power, 11);
    EXPECT_FLOAT_EQ(pulses[0]->radius, 2);
    // Resting again, it slows.
    const float speed = std::hypot(ball->vx, ball->vy);
    arena.step();
    EXPECT_LT(std::hypot(ball->vx, ball->vy), speed);
}

// When its speed falls below 3 a ball counts as resting: one that touches
// something then makes no pulse. Running into a movable drone it shares its
// speed with the drone's push and drops below 3 in the same contact.
TEST(ChanBall, ARestingOrSlowedBallMakesNoPulse) {
    CharacterArena arena(chanSetup());
    auto* ball = dynamic_cast<CchanBall*>(arena.fire(0, CharacterArena::runEvent(0, 3, kRunDiagonal, 3, 1, 0))[0]);
    arena.run(10);
    arena.placeDrone(1, ball->x, ball->y - 20, 1000);
    arena.run(20);
    EXPECT_EQ(ball->state, 0);
    EXPECT_TRUE(arena.objectsOf<CballPulse>(0).empty());

    CharacterArena second(chanSetup());
    auto* rolling = dynamic_cast<CchanBall*>(second.fire(0, CharacterArena::runEvent(0, 3, kRunDiagonal, 3, 1, 0))[0]);
    second.run(181);
    ASSERT_EQ(rolling->state, 1);
    second.placeDrone(1, rolling->x, rolling->y - 60, 1000);
    bool marked = false;
    for (int f = 0; f < 20; ++f) {
        second.step();
        marked |= rolling->state == 2;
    }
    EXPECT_TRUE(marked);
    EXPECT_LT(rolling->impactSpeed, 3);
    EXPECT_TRUE(second.objectsOf<CballPulse>(0).empty());
}

TEST(ChanPulse, GrowsTwoAFrameAndLosesAPointEveryThirdFrame) {
    CharacterArena arena(chanSetup());
    SideScope scope(arena, 0);
    auto* pulse = spawnObject(new CballPulse(96, 400, 4));
    std::vector<int> powers;
    int frames = 0;
    while (!arena.objectsOf<CballPulse>(0).empty() && frames < 50) {
        arena.step();
        ++frames;
        if (!arena.objectsOf<CballPulse>(0).empty()) powers.push_back(pulse->power);
    }
    // Ages 0, 3, 6 take a point each; at age 9 the last goes and it ends.
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(powers, (std::vector<int>{3, 3, 3, 2, 2, 2, 1, 1, 1}));
}

// ---------------------------------------------------------------------------
// Crayons and the unit.

TEST(ChanCrayon, DriftsBackUnwindingThenFliesAtTheOpponent) {
    CharacterArena arena(chanSetup());
    SideScope scope(arena, 0);
    auto* crayon = spawnObject(new Ccrayon(96, 400, -1));
    EXPECT_NEAR(crayon->angle, -1080 * 0.017453292f, 1e-4);
    EXPECT_EQ(crayon->kind, 4);
    arena.run(90);
    EXPECT_GT(crayon->y, 400 + 30); // back toward its own side
    EXPECT_LT(std::fabs(crayon->angle), 0.017453292f); // within a degree
    arena.step(); // age 90
    EXPECT_FLOAT_EQ(crayon->vy, -8);
    arena.run(200);
    EXPECT_TRUE(arena.objectsOf<Ccrayon>(0).empty());
}

struct UnitCase {
    const char* what;
    int level;
};

class ChanUnitTimeline : public ::testing::TestWithParam<UnitCase> {};

// The update of frame f runs at age f - 1 (fired before the first step).
TEST_P(ChanUnitTimeline, CycleTargetGlideAndCrayonPairs) {
    const int level = GetParam().level;
    const int P = 20 * level + 360;
    CharacterArena arena(chanSetup());
    auto* unit = dynamic_cast<Cchan_unit*>(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))[0]);
    unit->level = level;
    EXPECT_EQ(unit->cycleFrames(), P);
    EXPECT_EQ(arena.effectsOf<Csaint>().size(), 1u);

    // Crayon pairs: at g = 240, 260, ... (level pairs), counted by age.
    std::vector<int> pairAges;
    std::vector<int> targetAges;
    int lastToX = unit->toX, lastToY = unit->toY;
    bool glideBetween = true;
    for (int f = 0; f < P + 300; ++f) {
        const int age = unit->age;
        const std::size_t before = arena.objectsOf<Ccrayon>(0).size();
        arena.step();
        if (arena.objectsOf<Ccrayon>(0).size() == before + 2) pairAges.push_back(age);
        if (unit->toX != lastToX || unit->toY != lastToY) {
            targetAges.push_back(age);
            EXPECT_TRUE(unit->toX == 48 || unit->toX == 80 || unit->toX == 112) << unit->toX;
            EXPECT_GE(unit->toY, 193);
            EXPECT_LE(unit->toY, 320);
            lastToX = unit->toX;
            lastToY = unit->toY;
        }
        const int g = age % P;
        if (age >= 120 && g >= 61 && g <= 179) {
            // On the way (or glitched near it).
            const float lo = float(std::min(unit->fromX, unit->toX) - 17),
                        hi = float(std::max(unit->fromX, unit->toX) + 17);
            glideBetween &= unit->x >= lo && unit->x <= hi;
        }
        if (age == 119) {
            EXPECT_FALSE(unit->collidable);
        }
        if (age == 121) {
            EXPECT_TRUE(unit->collidable);
        }
    }
    std::vector<int> expectedPairs;
    for (int cycle = 0; cycle < 2; ++cycle)
        for (int k = 0; k < level; ++k) expectedPairs.push_back(cycle * P + 240 + 20 * k);
    EXPECT_EQ(pairAges, expectedPairs);
    // The first new spot is chosen at g = 60 of the second cycle (the first
    // one's g = 60 falls before age 120); a spot may repeat.
    ASSERT_LE(targetAges.size(), 1u);
    if (!targetAges.empty()) {
        EXPECT_EQ(targetAges[0], P + 60);
    }
    EXPECT_TRUE(glideBetween);
    // Crayons leave 32 units either side of the unit.
    auto crayons = arena.objectsOf<Ccrayon>(0);
    ASSERT_GE(crayons.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Levels, ChanUnitTimeline,
                         ::testing::Values(UnitCase{"level 1", 1}, UnitCase{"level 2", 2}),
                         dz::test::CaseWhatName());

TEST(ChanUnit, SummonsOnceThenLevelsUp) {
    CharacterArena arena(chanSetup());
    auto made = arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0));
    ASSERT_EQ(made.size(), 1u);
    auto* unit = dynamic_cast<Cchan_unit*>(made[0]);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(arena.kit(0).unit.get(), unit);
    EXPECT_EQ(unit->fromX, 96);
    EXPECT_EQ(unit->toY, 320);
    EXPECT_EQ(g_unitColours[1][0], 0x200000);
    EXPECT_EQ(g_unitColours[1][1], 0x002000);
    EXPECT_TRUE(arena.fire(0, CharacterArena::runEvent(0, 7, kRunHorizontal, 3, 0, 0, 1, 3)).empty());
    EXPECT_EQ(unit->level, 3);
    EXPECT_EQ(arena.objectsOf<Cchan_unit>(0).size(), 1u);
}

// ---------------------------------------------------------------------------
// Mirror symmetry between the players.

struct MirrorCase {
    const char* what;
    int value;
    int direction;
    int frames;
    bool withTarget;
    int eventX; // 0 keeps the run's own mean x (for player 0; mirrored for player 1)
    float tolerance;
    const std::type_info* only; // null: every object
};

void PrintTo(const MirrorCase& c, std::ostream* os) { *os << c.what; }

class ChanMirror : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(ChanMirror, PlayerOneMirrorsPlayerZero) {
    const MirrorCase& c = GetParam();
    CharacterArena a(chanSetup()), b(chanSetup());
    CattackEvent ea = CharacterArena::runEvent(0, c.value, c.direction, 3, 1, 1);
    CattackEvent eb = CharacterArena::runEvent(1, c.value, c.direction, 3, 1, 1);
    if (c.eventX != 0) {
        ea.x = c.eventX;
        eb.x = 192 - c.eventX;
    }
    a.fire(0, ea);
    b.fire(1, eb);
    if (c.withTarget) {
        a.placeDrone(1, 48, 420);
        b.placeDrone(0, 192 - 48, 768 - 420);
    }
    // Each run draws from its own copy of the generator, as if alone.
    dz::test::stepTogether(
        a, b, c.frames, [&](int f) { dz::test::expectMirrored(a.objects(0), b.objects(1), f, c.tolerance, c.only); },
        true);
}

// The ship's sway always turns its phase the same way, so only ships posted
// at an end of the sway mirror each other; launched elsewhere they sway in
// step in arena coordinates.
INSTANTIATE_TEST_SUITE_P(Attacks, ChanMirror,
                         ::testing::Values(MirrorCase{"ball", 3, kRunDiagonal, 260, true, 0, 0.02f, nullptr},
                                           // Its shots leave from truncated places, so they mirror to a
                                           // unit until the first reaches a side wall (where that unit
                                           // may decide whether it bounces).
                                           MirrorCase{"ship and its first shots", 6, kRunHorizontal, 20, false, 16,
                                                      1.01f, nullptr},
                                           MirrorCase{"ship at the end of its sway", 6, kRunHorizontal, 1100, false,
                                                      16, 0.05f, &typeid(CchanShip)}),
                         dz::test::CaseWhatName());

// The gun bobs in arena coordinates, the same way on both sides; its x, its
// recoil and its beam's reach mirror each other.
TEST(ChanMirror, GunsAndTheirBeams) {
    CharacterArena arena(chanSetup());
    auto* g0 = dynamic_cast<CchanGun*>(arena.fire(0, CharacterArena::runEvent(0, 3, kRunVertical, 3, 1, 0))[0]);
    auto* g1 = dynamic_cast<CchanGun*>(arena.fire(1, CharacterArena::runEvent(1, 3, kRunVertical, 3, 1, 0))[0]);
    ASSERT_TRUE(g0 && g1);
    EXPECT_FLOAT_EQ(g0->homeX, 192 - g1->homeX);
    EXPECT_FLOAT_EQ(g0->homeY, 768 - g1->homeY);
    arena.run(61);
    EXPECT_NEAR(g0->x, 192 - g1->x, 0.01);
    EXPECT_NEAR(g0->vy, -g1->vy, 0.01);
    CgunAtk* b0 = arena.firstOf<CgunAtk>(0);
    CgunAtk* b1 = arena.firstOf<CgunAtk>(1);
    ASSERT_TRUE(b0 && b1);
    EXPECT_FLOAT_EQ(b0->pivotY, -b1->pivotY);
    EXPECT_FLOAT_EQ(b0->x, 192 - b1->x);
}

// The unit's spots and jitter are drawn in arena coordinates, the same for
// both players; its crayons fly at each one's opponent.
TEST(ChanMirror, UnitCrayonsFlyTowardEachOpponent) {
    CharacterArena arena(chanSetup());
    arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0));
    arena.fire(1, CharacterArena::runEvent(1, 7, kRunVertical, 3, 0, 0));
    arena.run(241 + 91);
    auto up = arena.objectsOf<Ccrayon>(0);
    auto down = arena.objectsOf<Ccrayon>(1);
    ASSERT_EQ(up.size(), 2u);
    ASSERT_EQ(down.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(up[i]->vy, -8);
        EXPECT_FLOAT_EQ(down[i]->vy, 8);
    }
}

// ---------------------------------------------------------------------------
// Determinism and drawing.

std::vector<uint64_t> battleHashes(bool draw, bool quiet = false) {
    ArenaSetup setup = chanSetup(7);
    setup.drawFrames = draw;
    CharacterArena arena(setup);
    arena.setCell(0, 2, 0, 4);
    arena.setCell(1, 3, 0, 5);
    arena.placeDrone(0, 100, 600);
    arena.placeDrone(1, 80, 150);
    if (!quiet) {
        for (int side = 0; side < 2; ++side) {
            arena.fire(side, CharacterArena::runEvent(side, 7, kRunVertical, 3, 0, 0));
            arena.fire(side, CharacterArena::runEvent(side, 3, kRunVertical, 3, 2, 0, 2));
            arena.fire(side, CharacterArena::runEvent(side, 6, kRunHorizontal, 3, 1, 1));
            arena.queue(side, CharacterArena::runEvent(side, 3, kRunDiagonal, 3, 0, 0, 3));
            arena.queue(side, CharacterArena::cellEvent(side, 8, kRunVertical, 5, 0));
        }
    }
    std::vector<uint64_t> hashes;
    arena.run(500, &hashes);
    return hashes;
}

TEST(ChanRuns, SameSeedSameHashesAndDrawingChangesNothing) {
    dz::test::expectRepeatableHashes(battleHashes, 500, 10);
}

TEST(ChanRuns, TheHashSeesEveryMemberPlayReads) {
    CharacterArena arena(chanSetup(7));
    arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0));
    arena.fire(0, CharacterArena::runEvent(0, 3, kRunVertical, 3, 2, 0));
    arena.fire(0, CharacterArena::runEvent(0, 6, kRunHorizontal, 3, 1, 1));
    arena.fire(0, CharacterArena::runEvent(0, 3, kRunDiagonal, 3, 0, 0));
    {
        SideScope scope(arena, 0);
        spawnObject(new CchanFire(96, 500, 1, -1));
    }
    arena.run(30);
    Cchan_unit* unit = arena.firstOf<Cchan_unit>(0);
    CchanGun* gun = arena.firstOf<CchanGun>(0);
    CchanShip* ship = arena.firstOf<CchanShip>(0);
    CchanBall* ball = arena.firstOf<CchanBall>(0);
    CchanFire* fire = arena.firstOf<CchanFire>(0);
    ASSERT_TRUE(unit && gun && ship && ball && fire);

    const std::vector<dz::test::HashChange> changes = {
        {"ball strength", [&](int d) { ball->strength += float(d); }},
        {"ball state", [&](int d) { ball->state += d; }},
        {"ball spin", [&](int d) { ball->spin += float(d); }},
        {"ball impactSpeed", [&](int d) { ball->impactSpeed += float(d); }},
        {"gun homeX", [&](int d) { gun->homeX += float(d); }},
        {"gun homeY", [&](int d) { gun->homeY += float(d); }},
        {"gun shotPower", [&](int d) { gun->shotPower += float(d); }},
        {"fire bounces", [&](int d) { fire->bounces += d; }},
        {"ship direction", [&](int d) { ship->direction += d; }},
        {"ship phase", [&](int d) { ship->phase += float(d); }},
        {"unit fromX", [&](int d) { unit->fromX += d; }},
        {"unit fromY", [&](int d) { unit->fromY += d; }},
        {"unit toX", [&](int d) { unit->toX += d; }},
        {"unit toY", [&](int d) { unit->toY += d; }},
    };
    dz::test::expectEachChangeMovesHash(arena, changes);
}

class ChanDraw : public dz::test::CharacterDrawTest {
protected:
    ChanDraw() : CharacterDrawTest(chanSetup()) {}
};

TEST_F(ChanDraw, PulseRingBlinksEveryOtherPairOfFrames) {
    SideScope scope(*arena, 0);
    auto* pulse = spawnObject(new CballPulse(96, 400, 4));
    pulse->radius = 20;
    pulse->age = 4; // (4 / 2) even: not drawn
    ASSERT_TRUE(drawAlone(pulse));
    EXPECT_TRUE(rec->draws.empty());
    pulse->age = 2;
    ASSERT_TRUE(drawAlone(pulse));
    ASSERT_FALSE(rec->draws.empty());
    bool outer = false, inner = false;
    for (const auto& d : rec->draws)
        for (const auto& v : d.vertices) {
            outer |= v.colour == 0x80ffffffu; // alpha 32 x 4
            inner |= v.colour == 0x00ffffffu;
        }
    EXPECT_TRUE(outer && inner);
}

TEST_F(ChanDraw, DronesBlinkRedWhileStunnedAndTheUnitShowsFromFortyFive) {
    auto* gun = arena->fire(0, CharacterArena::runEvent(0, 3, kRunVertical, 3, 2, 0))[0];
    ASSERT_TRUE(drawAlone(gun));
    ASSERT_FALSE(rec->draws.empty());
    EXPECT_EQ(rec->draws[0].vertices[0].colour, 0xffffffffu);
    gun->stunFrames = 5;
    gun->age = 2;
    ASSERT_TRUE(drawAlone(gun));
    EXPECT_EQ(rec->draws[0].vertices[0].colour, 0xffff0000u);

    auto* unit = arena->fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))[0];
    unit->age = 44;
    ASSERT_TRUE(drawAlone(unit));
    EXPECT_TRUE(rec->draws.empty());
    unit->age = 45;
    ASSERT_TRUE(drawAlone(unit));
    EXPECT_GE(rec->draws.size(), 2u);

    SideScope scope(*arena, 0);
    auto* fire = spawnObject(new CchanFire(96, 400, 1, 1));
    ASSERT_TRUE(drawAlone(fire));
    ASSERT_FALSE(rec->draws.empty());
    EXPECT_EQ(rec->draws[0].state.destinationFactor, BlendFactor::One);
    auto* crayon = spawnObject(new Ccrayon(96, 400, 1));
    crayon->angle = 0;
    ASSERT_TRUE(drawAlone(crayon));
    ASSERT_FALSE(rec->draws.empty());
    float top = 1e9f, bottom = -1e9f;
    for (const auto& d : rec->draws)
        for (const auto& v : d.vertices) {
            top = std::min(top, v.y);
            bottom = std::max(bottom, v.y);
        }
    EXPECT_NEAR(bottom - top, 24, 2.5);
}

// ---------------------------------------------------------------------------
// A whole match: runs cleared by the computer players reach chan's kit.

TEST(ChanMatch, ComputerPlayersPostChansAttacks) {
    const MatchOutcome out = dz::test::expectComputerMatchShows(
        "chan", {dz::test::isA<CchanGun>, dz::test::isA<CchanShip>, dz::test::isA<CchanBall>, dz::test::isA<Cchan_unit>,
                 dz::test::isA<CgunAtk>});
    EXPECT_GE(out.gameSetFrame, 0);
}

} // namespace
