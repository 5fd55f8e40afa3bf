// zunu: its kit table, balloons, bombs, copters, blasts, missiles and unit,
// in the character arena.
#include "characters/zunu.h"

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

std::string kindsOf(const std::vector<Clives*>& objs) {
    static const std::vector<dz::test::NamedKind> kinds = {
        {"CzunuBaloon", dz::test::isA<CzunuBaloon>},
        {"Cabaddon", dz::test::isA<Cabaddon>},
        {"CquadroCopter", dz::test::isA<CquadroCopter>},
        {"Czunubomb", dz::test::isA<Czunubomb>},
        {"Czunumissile", dz::test::isA<Czunumissile>},
        {"Czunu_unit", dz::test::isA<Czunu_unit>},
    };
    return dz::test::kindsOf(objs, kinds);
}

// Both sides play zunu.
ArenaSetup zunuSetup(uint32_t seed = 1) { return dz::test::bothSides("zunu", seed); }

Clives* only(const std::vector<Clives*>& made) { return made.size() == 1 ? made[0] : nullptr; }

// ---------------------------------------------------------------------------
// The handler table at chain 1 and chain 5 (m 4, T 10): the classes made and
// their figures, from runs of three cells of strength 1.

struct TableCase {
    const char* what;
    int value;
    int direction;
    bool summary;
    int chain;
    const char* made;
    // Figures of the first object (unused ones 0): power, hp, bomb radius,
    // radius, vy for player 0.
    int power = 0, hp = 0, bombRadius = 0;
    float radius = 0, vy = 0;
};

class ZunuTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(ZunuTable, ColumnMakesItsObjects) {
    const TableCase& c = GetParam();
    CharacterArena arena(zunuSetup());
    const CattackEvent e = c.summary ? CharacterArena::runEvent(0, c.value, c.direction, 3, 1, 0, c.chain)
                                     : CharacterArena::cellEvent(0, c.value, c.direction, 2, 1, c.chain);
    const auto made = arena.fire(0, e);
    ASSERT_EQ(kindsOf(made), c.made);
    if (made.empty() || c.power == 0) return;
    Clives* o = made[0];
    EXPECT_EQ(o->power, c.power);
    EXPECT_EQ(o->hp, c.hp);
    EXPECT_FLOAT_EQ(o->radius, c.radius);
    EXPECT_FLOAT_EQ(o->vy, c.vy);
    EXPECT_FLOAT_EQ(o->x, float(e.x));
    EXPECT_FLOAT_EQ(o->y, float(e.y));
    if (auto* b = dynamic_cast<CzunuBaloon*>(o)) {
        EXPECT_EQ(b->bombRadius, c.bombRadius);
        EXPECT_FALSE(b->popped);
        EXPECT_FLOAT_EQ(b->mass, -1);
        EXPECT_TRUE(b->hasTag("wash_baloon") && b->hasTag("drone"));
    }
    if (auto* a = dynamic_cast<Cabaddon*>(o)) {
        EXPECT_EQ(a->bombRadius, c.bombRadius);
        EXPECT_EQ(a->kind, 4);
        EXPECT_EQ(a->handlers.size(), 1u);
        EXPECT_EQ(a->handlers.count("drone"), 1u);
    }
    if (auto* q = dynamic_cast<CquadroCopter*>(o)) {
        EXPECT_FLOAT_EQ(q->mass, -1);
        EXPECT_TRUE(q->hasTag("wash_copter"));
        EXPECT_NEAR(q->phase, std::acos((float(e.x) - 96) / 80) * 180 / 3.14159265358979, 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Columns, ZunuTable,
    ::testing::Values(
        // Per-cell events of vertical and horizontal runs make nothing.
        TableCase{"v1 vertical cells", 1, kRunVertical, false, 1, ""},
        TableCase{"v4 horizontal cells", 4, kRunHorizontal, false, 1, ""},
        // Every cell of a diagonal run: a balloon of count int(18 m sqrt(s)).
        TableCase{"v1 diagonal cell chain 1", 1, kRunDiagonal, false, 1, "CzunuBaloon", 18, 24, 58, 1, 0},
        TableCase{"v4 diagonal cell chain 5", 4, kRunDiagonal, false, 5, "CzunuBaloon", 72, 24, 117, 1, 0},
        TableCase{"v1 diagonal summary", 1, kRunDiagonal, true, 1, ""},
        // Vertical run: a bomb of power int(sqrt(3) x 12 x m).
        TableCase{"v1 vertical run chain 1", 1, kRunVertical, true, 1, "Cabaddon", 20, 0, 87, 8, -6},
        TableCase{"v4 vertical run chain 5", 4, kRunVertical, true, 5, "Cabaddon", 83, 0, 178, 8, -6},
        // Horizontal run: a copter of hit points int(2 T s) + 1.
        TableCase{"v1 horizontal run chain 1", 1, kRunHorizontal, true, 1, "CquadroCopter", 0, 7, 0, 12, -0.2f},
        TableCase{"v4 horizontal run chain 5", 4, kRunHorizontal, true, 5, "CquadroCopter", 0, 61, 0, 12, -0.2f},
        // Other colours and the cursed cell keep their defaults.
        TableCase{"v2 vertical cell default", 2, kRunVertical, false, 1, "Cshot Cshot"},
        TableCase{"v6 diagonal cell default", 6, kRunDiagonal, false, 1, "Cshot Cshot Cshot"},
        TableCase{"v8 vertical cell default", 8, kRunVertical, false, 1, "CdogCurse CdogCurse"},
        // Special runs summon the unit; its cells do nothing.
        TableCase{"v7 vertical run", 7, kRunVertical, true, 1, "Czunu_unit"},
        TableCase{"v7 diagonal run", 7, kRunDiagonal, true, 5, "Czunu_unit"},
        TableCase{"v7 horizontal cell", 7, kRunHorizontal, false, 1, ""}),
    [](const auto& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// Copters carry their hit points, not a power: check them separately.
TEST(ZunuTable, CopterHitPointsAndBalloonOutline) {
    CharacterArena arena(zunuSetup());
    auto* copter = dynamic_cast<CquadroCopter*>(only(arena.fire(0, CharacterArena::runEvent(0, 1, kRunHorizontal, 3, 1, 0))));
    ASSERT_NE(copter, nullptr);
    EXPECT_EQ(copter->hp, 7);
    EXPECT_EQ(copter->power, 0);
    auto made = arena.fire(0, CharacterArena::runEvent(0, 4, kRunHorizontal, 3, 1, 0, 5));
    EXPECT_EQ(dynamic_cast<CquadroCopter*>(only(made))->hp, 61);
    EXPECT_EQ(makeCharacterKit("zunu")->handlers[6 * 3 + 2], &launchCzunuBaloon);
    EXPECT_EQ(makeCharacterKit("Zunu")->handlers[2], CcharacterKit().handlers[2]);
}

// ---------------------------------------------------------------------------
// Blasts.

TEST(ZunuBlast, SwellsToItsRadiusAtFifteenAndEndsAfterThirty) {
    CharacterArena arena(zunuSetup());
    arena.fire(0, CharacterArena::runEvent(0, 1, kRunVertical, 3, 1, 0)); // a current list for the blast
    CobjectList& list = arena.objects(0);
    list.clear();
    g_currentObjectList = &list;
    g_currentSide = 1;
    auto* blast = spawnObject(new Czunubomb(96, 500, 40, 7));
    EXPECT_EQ(blast->kind, 4);
    EXPECT_EQ(blast->pushMode, 1);
    EXPECT_FLOAT_EQ(blast->pushStrength, 16);
    EXPECT_EQ(blast->rehitInterval, -1);
    float largest = 0;
    int lifetime = 0;
    for (int f = 0; f < 40 && !arena.objectsOf<Czunubomb>(0).empty(); ++f) {
        arena.step();
        if (!arena.objectsOf<Czunubomb>(0).empty()) {
            largest = std::max(largest, blast->radius);
            if (blast->age == 16) {
                EXPECT_NEAR(blast->radius, 40, 1e-3); // updated at age 15
            }
            ++lifetime;
        }
    }
    EXPECT_NEAR(largest, 40, 1e-3);
    EXPECT_EQ(lifetime, 31); // updates at ages 0..30, finished at 31
}

// A balloon touching an opponent cell bursts one frame later, there; the
// blast hurts the cell and a drone beside it once each with the balloon's
// count, and throws the drone outward.
TEST(ZunuBlast, BalloonTouchingACellBurstsNextFrameHurtingEachOnce) {
    CharacterArena arena(zunuSetup());
    arena.setCell(1, 2, 0, 3, 72); // player 1's column 2, row 0: (112, 16)
    auto* balloon = dynamic_cast<CzunuBaloon*>(only(arena.fire(0, CharacterArena::cellEvent(0, 1, kRunDiagonal, 2, 1))));
    ASSERT_NE(balloon, nullptr);
    balloon->x = 112;
    balloon->y = 40;
    CinertDrone* drone = arena.placeDrone(1, 140, 40, 1000, 8);
    Chex& cell = arena.field(1).map.cellAt(2, 0);
    ASSERT_EQ(cell.value, 3);

    int poppedAt = -1;
    for (int f = 1; f <= 30 && poppedAt < 0; ++f) {
        arena.step();
        if (balloon->popped) poppedAt = f;
    }
    ASSERT_GT(poppedAt, 0);
    const float bx = balloon->x, by = balloon->y;
    EXPECT_EQ(arena.objectsOf<CzunuBaloon>(0).size(), 1u); // still there this frame
    arena.step();
    EXPECT_TRUE(arena.objectsOf<CzunuBaloon>(0).empty());
    Czunubomb* blast = arena.firstOf<Czunubomb>(0);
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->maxRadius, 58);
    EXPECT_EQ(blast->power, 18);
    // Where it was: the burst comes before the move.
    EXPECT_FLOAT_EQ(blast->x, float(int(bx)));
    EXPECT_FLOAT_EQ(blast->y, float(int(by)));
    EXPECT_TRUE(arena.effectsOf<Cspark>().empty());
    arena.run(40);
    EXPECT_TRUE(arena.objectsOf<Czunubomb>(0).empty());
    EXPECT_EQ(cell.shield, 72 - 18);
    EXPECT_EQ(drone->hp, 1000 - 18);
}

TEST(ZunuBlast, BalloonShotDownBurstsWithoutADeath) {
    CharacterArena arena(zunuSetup());
    auto* balloon = dynamic_cast<CzunuBaloon*>(only(arena.fire(0, CharacterArena::cellEvent(0, 4, kRunDiagonal, 2, 1))));
    ASSERT_NE(balloon, nullptr);
    arena.step();
    Clives shot;
    shot.power = 30;
    EXPECT_FALSE(balloon->onAttack(&shot));
    EXPECT_TRUE(balloon->popped);
    EXPECT_FALSE(balloon->dead);
    EXPECT_LE(balloon->hp, 0);
    EXPECT_FALSE(balloon->takeDamage(5)); // nothing more to take, still "taken"
    arena.step();
    EXPECT_TRUE(arena.objectsOf<CzunuBaloon>(0).empty());
    EXPECT_EQ(arena.objectsOf<Czunubomb>(0).size(), 1u);
    EXPECT_TRUE(arena.effectsOf<Cspark>().empty()); // no death spark (and no death sound)
}

TEST(ZunuBomb, BurstsAtAgeFortyEightOrOneFrameAfterItsFirstTouch) {
    CharacterArena arena(zunuSetup());
    auto* bomb = dynamic_cast<Cabaddon*>(only(arena.fire(0, CharacterArena::runEvent(0, 1, kRunVertical, 3, 1, 0))));
    ASSERT_NE(bomb, nullptr);
    arena.run(48); // updates at ages 0..47
    EXPECT_EQ(arena.objectsOf<Cabaddon>(0).size(), 1u);
    EXPECT_FALSE(bomb->triggered);
    arena.step(); // age 48
    EXPECT_TRUE(arena.objectsOf<Cabaddon>(0).empty());
    Czunubomb* blast = arena.firstOf<Czunubomb>(0);
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->maxRadius, 87);
    EXPECT_EQ(blast->power, 20);

    // A second bomb flying into a drone: triggered in that contact pass,
    // burst in the next update where it then is.
    CinertDrone* drone = arena.placeDrone(1, 48, 620, 1000, 12);
    auto* second = dynamic_cast<Cabaddon*>(only(arena.fire(0, CharacterArena::runEvent(0, 4, kRunVertical, 3, 1, 0))));
    int triggeredAt = -1;
    for (int f = 1; f <= 40 && triggeredAt < 0; ++f) {
        arena.step();
        if (second->triggered) triggeredAt = f;
    }
    ASSERT_GT(triggeredAt, 0);
    EXPECT_LT(second->age, 48);
    EXPECT_EQ(drone->hp, 1000 - 20); // the bomb's own touch
    const float bx = second->x, by = second->y;
    arena.step();
    EXPECT_TRUE(arena.objectsOf<Cabaddon>(0).empty());
    const auto blasts = arena.objectsOf<Czunubomb>(0);
    ASSERT_FALSE(blasts.empty());
    EXPECT_FLOAT_EQ(blasts.back()->x, float(int(bx)));
    EXPECT_FLOAT_EQ(blasts.back()->y, float(int(by)));
    EXPECT_EQ(drone->hp, 1000 - 40); // the bomb stands there once more in its burst frame
    arena.run(40);
    EXPECT_EQ(drone->hp, 1000 - 60); // and the blast hurts it once
}

// ---------------------------------------------------------------------------
// The copter.

TEST(ZunuCopter, PhaseOfALaunchPlaceAndTheClampOutsideTheSweep) {
    EXPECT_NEAR(CquadroCopter::phaseAt(16), 180, 1e-4);
    EXPECT_NEAR(CquadroCopter::phaseAt(176), 0, 1e-4);
    EXPECT_NEAR(CquadroCopter::phaseAt(96), 90, 1e-4);
    EXPECT_NEAR(CquadroCopter::phaseAt(136), 60, 1e-3);
    // A copy built at x 0 (as a capture does) gets a phase, not NaN.
    EXPECT_NEAR(CquadroCopter::phaseAt(0), 180, 1e-4);
    EXPECT_NEAR(CquadroCopter::phaseAt(200), 0, 1e-4);
}

TEST(ZunuCopter, SweepsSixteenToOneSeventySixAndFiresSixShotsEveryTwoHundredTen) {
    for (int startX : {16, 176}) {
        CharacterArena arena(zunuSetup());
        CattackEvent e = CharacterArena::runEvent(0, 1, kRunHorizontal, 3, 0, 2, 5);
        e.x = startX;
        auto* copter = dynamic_cast<CquadroCopter*>(only(arena.fire(0, e)));
        ASSERT_NE(copter, nullptr);
        EXPECT_NEAR(copter->phase, startX == 16 ? 180 : 0, 1e-4);
        float lo = 1000, hi = -1000;
        std::vector<int> shotAges;
        std::size_t shots = 0;
        for (int f = 0; f < 720; ++f) {
            const int age = copter->age;
            arena.step();
            lo = std::min(lo, copter->x);
            hi = std::max(hi, copter->x);
            if (f == 0) {
                EXPECT_NEAR(copter->x, float(startX), 0.01f) << "starts at the end of its sweep";
            }
            const std::size_t now = arena.objectsOf<Cshot>(0).size();
            if (now > shots && f < 420) shotAges.push_back(age);
            shots = now;
        }
        EXPECT_NEAR(lo, 16, 0.01f);
        EXPECT_NEAR(hi, 176, 0.01f);
        EXPECT_EQ(shotAges, (std::vector<int>{0, 5, 10, 15, 20, 25, 210, 215, 220, 225, 230, 235})) << startX;
        Cshot* shot = arena.firstOf<Cshot>(0);
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->kind, 1);
        EXPECT_EQ(shot->power, 3);
        EXPECT_FLOAT_EQ(shot->radius, 4);
        EXPECT_FLOAT_EQ(shot->vy, -8);
        EXPECT_EQ(shot->rehitInterval, -1);
        // Drifting toward the opponent 0.2 a frame.
        EXPECT_NEAR(copter->y, float(e.y) - 0.2f * 720, 0.05f);
    }
}

// ---------------------------------------------------------------------------
// Missiles.

Czunumissile* launchMissile(CharacterArena& arena, int side, float x, float y, float vx, float vy) {
    arena.fire(side, CharacterArena::runEvent(side, 1, kRunVertical, 3, 1, 0)); // makes the list current
    g_currentObjectList = &arena.objects(side);
    g_currentSide = CharacterArena::sign(side);
    return spawnObject(new Czunumissile(x, y, vx, vy));
}

float wrapAngle(float a) {
    while (a > 3.14159265f) a -= 6.2831853f;
    while (a < -3.14159265f) a += 6.2831853f;
    return a;
}

TEST(ZunuMissile, WithoutTargetsHeadsForTheMiddleOfTheOpponentsEdgeAndBurstsAtTwoForty) {
    CharacterArena arena(zunuSetup());
    // Launched toward its own edge, as the unit's fan is.
    Czunumissile* m = launchMissile(arena, 0, 40, 690, 2, 3.46f);
    EXPECT_EQ(m->kind, 2);
    EXPECT_EQ(m->power, 0);
    EXPECT_FLOAT_EQ(m->radius, 12);
    EXPECT_NEAR(m->heading, std::atan2(3.46f, 2.0f), 1e-5);
    arena.run(61); // updates at ages 0..60: drifting, no steering yet
    EXPECT_NEAR(m->heading, std::atan2(3.46f, 2.0f), 1e-5);
    EXPECT_FLOAT_EQ(m->speed, 0);
    arena.run(100);
    EXPECT_FLOAT_EQ(m->speed, 6);
    const float toEdge = std::atan2(0 - m->y, 96 - m->x);
    EXPECT_NEAR(wrapAngle(m->heading - toEdge), 0, 0.12f);
    EXPECT_FALSE(m->target.alive());

    // One that meets nothing (it would reach the opponent's lifeline first).
    Czunumissile* late = launchMissile(arena, 0, 96, 700, 0, 0);
    late->age = 239;
    arena.step();
    ASSERT_EQ(arena.objectsOf<Czunumissile>(0).back(), late);
    const float lx = late->x, ly = late->y;
    const std::size_t blasts = arena.objectsOf<Czunubomb>(0).size();
    arena.step(); // age 240
    for (Czunumissile* left : arena.objectsOf<Czunumissile>(0)) EXPECT_NE(left, late);
    ASSERT_EQ(arena.objectsOf<Czunubomb>(0).size(), blasts + 1);
    Czunubomb* blast = arena.objectsOf<Czunubomb>(0).back();
    EXPECT_FLOAT_EQ(blast->x, float(int(lx)));
    EXPECT_FLOAT_EQ(blast->y, float(int(ly)));
    EXPECT_EQ(blast->maxRadius, 48);
    EXPECT_EQ(blast->power, 8);
}

TEST(ZunuMissile, FollowsARandomTargetAndChoosesAgainWhenItDies) {
    CharacterArena arena(zunuSetup());
    CinertDrone* a = arena.placeDrone(1, 30, 100);
    CinertDrone* b = arena.placeDrone(1, 160, 120);
    Czunumissile* m = launchMissile(arena, 0, 96, 500, 0, 4);
    arena.run(61);
    EXPECT_FALSE(m->target.alive());
    arena.step(); // age 61: the first choice
    ASSERT_TRUE(m->target.alive());
    Clives* first = m->target.get();
    EXPECT_TRUE(first == a || first == b);
    arena.run(60);
    EXPECT_NEAR(wrapAngle(m->heading - angleTowards(first, m)), 0, 0.2f);
    // Its target dies: a new one, the other drone.
    static_cast<Cdrone*>(first)->takeDamage(100000);
    arena.step(); // swept
    arena.step(); // chosen again
    ASSERT_TRUE(m->target.alive());
    EXPECT_NE(m->target.get(), first);
}

TEST(ZunuMissile, BurstsOnWhatWouldKillIt) {
    CharacterArena arena(zunuSetup());
    Czunumissile* m = launchMissile(arena, 0, 96, 500, 0, 4);
    arena.step();
    Clives eraser;
    eraser.tags.push_back("erase");
    m->contactTags = eraser.tags;
    m->touch(&eraser);
    EXPECT_TRUE(m->exploded);
    EXPECT_FALSE(m->dead);
    arena.step();
    EXPECT_TRUE(arena.objectsOf<Czunumissile>(0).empty());
    EXPECT_EQ(arena.objectsOf<Czunubomb>(0).size(), 1u);
}

// ---------------------------------------------------------------------------
// The unit.

struct FanCase {
    int level;
    std::vector<int> degrees;
};

class ZunuUnitFan : public ::testing::TestWithParam<FanCase> {};

TEST_P(ZunuUnitFan, FirstFanAtTwoFortyThenEveryFourEighty) {
    const FanCase& c = GetParam();
    CharacterArena arena(zunuSetup());
    auto* unit = dynamic_cast<Czunu_unit*>(only(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))));
    ASSERT_NE(unit, nullptr);
    unit->level = c.level;
    arena.run(240); // ages 0..239
    EXPECT_TRUE(arena.objectsOf<Czunumissile>(0).empty());
    const float ux = unit->x, uy = unit->y;
    arena.step(); // age 240
    const auto fan = arena.objectsOf<Czunumissile>(0);
    ASSERT_EQ(fan.size(), c.degrees.size());
    for (std::size_t i = 0; i < fan.size(); ++i) {
        const float a = float(c.degrees[i]) * 3.14159265f / 180;
        // Made at the unit's place of that update, then damped and moved once.
        EXPECT_NEAR(fan[i]->vx, 4 * std::cos(a) * 0.95f, 1e-4) << c.degrees[i];
        EXPECT_NEAR(fan[i]->vy, 4 * std::sin(a) * 0.95f, 1e-4) << c.degrees[i];
        EXPECT_NEAR(fan[i]->x - fan[i]->vx, ux, 0.5f);
        EXPECT_NEAR(fan[i]->y - fan[i]->vy, uy, 0.5f);
    }
    arena.run(479);
    const std::size_t before = arena.objectsOf<Czunumissile>(0).size();
    arena.step(); // age 720
    EXPECT_EQ(arena.objectsOf<Czunumissile>(0).size(), before + c.degrees.size());
    EXPECT_TRUE(unit->collidable);
}

INSTANTIATE_TEST_SUITE_P(Levels, ZunuUnitFan,
                         ::testing::Values(FanCase{1, {60, 120}}, FanCase{2, {36, 72, 108, 144}}),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

TEST(ZunuUnit, HoversOnTheOpponentsHalfAndASecondSummonLevelsUp) {
    CharacterArena arena(zunuSetup());
    auto* unit = dynamic_cast<Czunu_unit*>(only(arena.fire(1, CharacterArena::runEvent(1, 7, kRunVertical, 3, 0, 0))));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(arena.kit(1).unit.get(), unit);
    EXPECT_EQ(unit->hp, 75); // 100 x 0.75
    EXPECT_FLOAT_EQ(unit->y, 448);
    EXPECT_EQ(g_unitColours[0][0], 0x100000);
    EXPECT_EQ(g_unitColours[0][1], 0x400040);
    EXPECT_EQ(arena.effectsOf<Csaint>().size(), 1u);
    arena.run(121);
    EXPECT_FALSE(unit->collidable); // from its update at age 121
    arena.step();
    EXPECT_TRUE(unit->collidable);
    EXPECT_NEAR(unit->homeY, 448 + 8 * std::cos(121 * 2 * 3.14159265f / 180), 1e-3);
    auto again = arena.fire(1, CharacterArena::runEvent(1, 7, kRunHorizontal, 3, 0, 0, 1, 3));
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(arena.objectsOf<Czunu_unit>(1).size(), 1u);
    EXPECT_EQ(unit->level, 3);
}

// ---------------------------------------------------------------------------
// Mirror symmetry: each object of player 0 has a partner of player 1 of its
// class at the mirrored place with the mirrored velocity (the fan's order
// differs between the players, so partners are matched, not paired by order).

struct MirrorCase {
    const char* name;
    int value;
    int direction;
    bool summary;
    int frames;
    bool withTarget;
    int launchX; // 0: the event's own place
    // The unit bobs 8 units about its home row the same way up for both
    // players, so its y (and its missiles' start) mirror only that closely.
    float yTolerance = 2.01f;
};

class ZunuMirror : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(ZunuMirror, PlayerOneMirrorsPlayerZero) {
    const MirrorCase& c = GetParam();
    CharacterArena a(zunuSetup()), b(zunuSetup());
    for (int side = 0; side < 2; ++side) {
        CharacterArena& arena = side == 0 ? a : b;
        CattackEvent e = dz::test::mirrorEvent(side, c.value, c.direction, c.summary);
        if (c.launchX) e.x = side == 0 ? c.launchX : 192 - c.launchX;
        arena.fire(side, e);
        if (c.withTarget) {
            if (side == 0) arena.placeDrone(1, 60, 200);
            else arena.placeDrone(0, 192 - 60, 768 - 200);
        }
    }
    dz::test::stepTogether(a, b, c.frames, [&](int f) {
        dz::test::expectPartnered(a.objects(0), b.objects(1), f, [&](const Clives& oa, const Clives& ob) {
            // Positions within 2: new objects start at truncated places.
            return std::fabs(oa.getX(false) - (192 - ob.getX(false))) <= 2.01f &&
                   std::fabs(oa.getY(false) - (768 - ob.getY(false))) <= c.yTolerance &&
                   std::fabs(oa.vx + ob.vx) < 0.01f && std::fabs(oa.vy + ob.vy) < 0.01f && oa.hp == ob.hp &&
                   oa.power == ob.power;
        });
    });
}

INSTANTIATE_TEST_SUITE_P(Attacks, ZunuMirror,
                         ::testing::Values(MirrorCase{"balloon", 1, kRunDiagonal, false, 200, false, 0},
                                           MirrorCase{"bomb", 4, kRunVertical, true, 90, true, 0},
                                           // Copters from the ends of the sweep (a copter from
                                           // the middle sweeps the same way for both players).
                                           MirrorCase{"copter", 1, kRunHorizontal, true, 300, false, 16},
                                           MirrorCase{"copter_far_end", 4, kRunHorizontal, true, 300, false, 176},
                                           // The unit up to its first fan.
                                           MirrorCase{"unit", 7, kRunVertical, true, 242, true, 0, 16.01f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Determinism and drawing.

std::vector<uint64_t> battleHashes(bool draw, bool quiet = false) {
    ArenaSetup setup;
    setup.characters[0] = setup.characters[1] = "zunu";
    setup.seed = 11;
    setup.drawFrames = draw;
    CharacterArena arena(setup);
    arena.setCell(0, 2, 0, 4);
    arena.setCell(1, 3, 0, 5);
    arena.placeDrone(0, 100, 600);
    arena.placeDrone(1, 80, 150);
    if (!quiet) {
        for (int side = 0; side < 2; ++side) {
            arena.fire(side, CharacterArena::runEvent(side, 7, kRunVertical, 3, 0, 0));
            arena.fire(side, CharacterArena::runEvent(side, 1, kRunVertical, 3, 2, 0, 2));
            arena.fire(side, CharacterArena::runEvent(side, 4, kRunHorizontal, 3, 1, 1));
            arena.queue(side, CharacterArena::cellEvent(side, 1, kRunDiagonal, 0, 0, 3));
            arena.queue(side, CharacterArena::cellEvent(side, 4, kRunDiagonal, 4, 2, 3));
        }
    }
    std::vector<uint64_t> hashes;
    arena.run(420, &hashes);
    return hashes;
}

TEST(ZunuRuns, SameSeedSameHashesAndDrawingChangesNothing) {
    dz::test::expectRepeatableHashes(battleHashes, 420, 10);
}

TEST(ZunuRuns, TheHashSeesEveryMemberPlayReads) {
    ArenaSetup setup;
    setup.characters[0] = "zunu";
    setup.seed = 7;
    CharacterArena arena(setup);
    arena.placeDrone(1, 80, 150);
    arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0));
    arena.fire(0, CharacterArena::runEvent(0, 4, kRunHorizontal, 3, 1, 1));
    arena.fire(0, CharacterArena::cellEvent(0, 1, kRunDiagonal, 2, 2));
    arena.run(250);
    arena.fire(0, CharacterArena::runEvent(0, 1, kRunVertical, 3, 2, 0));
    arena.run(1);
    auto* copter = arena.firstOf<CquadroCopter>(0);
    auto* balloon = arena.firstOf<CzunuBaloon>(0);
    auto* bomb = arena.firstOf<Cabaddon>(0);
    auto* missile = arena.firstOf<Czunumissile>(0);
    ASSERT_TRUE(copter && balloon && bomb && missile);
    g_currentObjectList = &arena.objects(0);
    g_currentSide = 1;
    auto* blast = spawnObject(new Czunubomb(50, 500, 30, 4));

    CobjectHandle<Clives> target = missile->target;
    const std::vector<dz::test::HashChange> changes = {
        {"blast maxRadius", [&](int d) { blast->maxRadius += d; }},
        {"balloon popped", [&](int) { balloon->popped = !balloon->popped; }},
        {"balloon bombRadius", [&](int d) { balloon->bombRadius += d; }},
        {"copter rotor", [&](int d) { copter->rotor += float(d); }},
        {"copter phase", [&](int d) { copter->phase += float(d); }},
        {"bomb bombRadius", [&](int d) { bomb->bombRadius += d; }},
        {"bomb triggered", [&](int) { bomb->triggered = !bomb->triggered; }},
        {"missile exploded", [&](int) { missile->exploded = !missile->exploded; }},
        {"missile speed", [&](int d) { missile->speed += float(d); }},
        {"missile heading", [&](int d) { missile->heading += float(d); }},
        {"missile target",
         [&](int d) {
             if (d > 0) {
                 if (target.alive()) missile->target.reset();
                 else missile->target.set(arena.objects(1).front());
             } else {
                 missile->target = target;
             }
         }},
    };
    dz::test::expectEachChangeMovesHash(arena, changes);
}

// ---------------------------------------------------------------------------
// A whole match: the computer players' runs reach zunu's kit.

TEST(ZunuMatch, ComputerPlayersUseZunusAttacksAndUnit) {
    const MatchOutcome out = dz::test::expectComputerMatchShows(
        "zunu", {dz::test::isA<CzunuBaloon>, dz::test::isA<Cabaddon>, dz::test::isA<CquadroCopter>,
                 dz::test::isA<Czunu_unit>, dz::test::isA<Czunubomb>});
    EXPECT_GE(out.gameSetFrame, 0);
}

} // namespace

namespace {

// Every drawing of zunu's objects draws something and leaves alpha blending
// on; the unit turns its sprites for the far half.
TEST(ZunuDraw, EachObjectDrawsAndEndsInAlphaBlending) {
    CharacterArena arena(zunuSetup());
    platform::gfx::RecordingDevice* rec = arena.recording();
    ASSERT_NE(rec, nullptr);
    arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0));
    arena.fire(0, CharacterArena::runEvent(0, 1, kRunVertical, 3, 2, 0));
    arena.fire(0, CharacterArena::runEvent(0, 4, kRunHorizontal, 3, 1, 1));
    arena.fire(0, CharacterArena::cellEvent(0, 1, kRunDiagonal, 2, 2));
    arena.run(250); // the unit's first fan is out, the bomb has burst
    const std::set<std::string> drawn = dz::test::drawEachAlone(arena, 0);
    for (const char* name : {typeid(Czunu_unit).name(), typeid(Czunumissile).name(), typeid(CquadroCopter).name(),
                             typeid(CzunuBaloon).name()})
        EXPECT_EQ(drawn.count(name), 1u) << name;
}

} // namespace
