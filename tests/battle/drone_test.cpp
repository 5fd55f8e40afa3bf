/*
 * Checks how drones take damage, decay, get pushed and die, and how a unit places and draws
 * itself. Contacts are set up by hand: the tests position circles, then call a handler such as
 * onAttack() or onDrone(), or go through touch() after filling contactTags. A drone takes its side
 * from g_currentSide when it is built, so a test that depends on the side sets that global first.
 * Effects and sound events pile up in shared lists, which the tests count to show that a death
 * happens once.
 */
#include "battle/bullet.h"
#include "battle/drone.h"
#include "battle/effects.h"
#include "media/draw_context.h"
#include "media/sound_manager.h"
#include "object_fixture.h"
#include "platform/gfx_recording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

// A drone whose update counts its calls.
class TestDrone : public Cdrone {
public:
    int updates = 0;
    bool update() override {
        ++updates;
        return false;
    }
};

// An attack object with a power.
Clives* attacker(Clives* a, int power, float x, float y) {
    a->tags = CtagSet{"attack"};
    a->power = power;
    circle(a, x, y, 2);
    return a;
}

class DroneTest : public ObjectTest {};

// Damage is power x factor / 3 in whole numbers: factor 3 takes the power as it is, factor 6
// doubles it, and 1 x 4 / 3 is cut to 1. Nothing is taken, shown or pushed at power 0 or when hp
// is already 0 or less.
struct DamageCase {
    int hp, power, factor;
    int expectedHp;
    const char* popup; // nullptr: none
};

class DroneDamage : public ObjectTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DroneDamage, ThroughTheHandicapFactor) {
    const DamageCase& c = GetParam();
    g_currentSide = -1; // player 1's drone reads factor [1]
    g_handicapFactor[1] = c.factor;
    TestDrone d;
    d.hp = c.hp;
    circle(&d, 100, 500, 10);
    d.vx = 1;
    Clives bullet;
    attacker(&bullet, c.power, 100, 505);
    bullet.vx = 5;
    d.contactTags = bullet.tags;
    d.touch(&bullet);
    EXPECT_EQ(d.hp, c.expectedHp);
    auto pops = effectsOf<Cpopstr>();
    if (c.popup) {
        ASSERT_EQ(pops.size(), 1u);
        EXPECT_STREQ(pops[0]->text, c.popup);
        EXPECT_EQ(pops[0]->colour, 0xff0000);
        EXPECT_FLOAT_EQ(d.vx, 3); // (5 x 1 + 1 x 1) / 2
    } else {
        EXPECT_TRUE(pops.empty());
        EXPECT_FLOAT_EQ(d.vx, 1); // not pushed
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DroneDamage,
                         ::testing::Values(DamageCase{10, 4, 3, 6, "4"}, DamageCase{10, 4, 6, 2, "8"},
                                           DamageCase{10, 1, 4, 9, "1"}, DamageCase{10, 0, 3, 10, nullptr},
                                           DamageCase{0, 4, 3, 0, nullptr}, DamageCase{-2, 9, 6, -2, nullptr}),
                         [](const ::testing::TestParamInfo<DamageCase>& i) {
                             // Test names may not hold a minus sign, so hp is shifted by 10: hp -2
                             // appears as hp8.
                             return "hp" + std::to_string(i.param.hp + 10) + "power" + std::to_string(i.param.power) +
                                    "factor" + std::to_string(i.param.factor);
                         });

TEST_F(DroneTest, FactorOfPlayerZeroIsReadForSidePlusOne) {
    g_currentSide = 1;
    // The two factors differ so that reading the wrong one shows: with [0] the hit takes 1 x 6 / 3
    // = 2 and leaves 8, with [1] it would leave 9.
    g_handicapFactor[0] = 6;
    g_handicapFactor[1] = 3;
    TestDrone d;
    d.hp = 10;
    EXPECT_EQ(d.side, 1);
    EXPECT_EQ(d.player(), 0);
    Clives bullet;
    attacker(&bullet, 1, 0, 0);
    d.onAttack(&bullet);
    EXPECT_EQ(d.hp, 8);
}

TEST_F(DroneTest, TheKillingHitQueuesTheBreakSoundByHalfAndSparks) {
    for (float y : {300.0f, 500.0f}) {
        g_soundEvents.clear();
        effects.clear();
        TestDrone d;
        d.hp = 4;
        circle(&d, 100, y, 10);
        // Unequal half extents show which one the spark uses: its radius of 24 comes from the half
        // width 6, while the half height 2 would give 18.
        d.halfWidth = 6;
        d.halfHeight = 2;
        Clives bullet;
        attacker(&bullet, 4, 100, y + 5);
        d.onAttack(&bullet);
        EXPECT_EQ(d.hp, 0);
        EXPECT_TRUE(d.dead);
        ASSERT_EQ(g_soundEvents.size(), 1u);
        const CsoundEvent& e = g_soundEvents[0];
        EXPECT_EQ(e.sound, &g_soundManager.slots[g_breakSoundSlot]);
        EXPECT_EQ(e.volume, -300);
        EXPECT_EQ(e.pan, y < 384 ? 300 : -300);
        EXPECT_EQ(e.frequency, 44100);
        EXPECT_EQ(e.period, 1);
        EXPECT_EQ(e.division, 16);
        EXPECT_EQ(e.offset, 0);
        auto sparks = effectsOf<Cspark>();
        ASSERT_EQ(sparks.size(), 1u);
        EXPECT_FLOAT_EQ(sparks[0]->radius, 24); // (10 + 6) x 1.5
        EXPECT_EQ(sparks[0]->colour, 0xff8000);
        EXPECT_EQ(sparks[0]->rate, 24);
        EXPECT_FLOAT_EQ(sparks[0]->x, 100);
        EXPECT_EQ(effectsOf<Cpopstr>().size(), 1u); // the killing hit still shows its number
        // A further hit takes nothing: no second death.
        EXPECT_TRUE(d.takeDamage(3));
        EXPECT_EQ(g_soundEvents.size(), 1u);
    }
    EXPECT_EQ(g_breakSoundSlot, 13);
}

TEST_F(DroneTest, PopupSitsNearTheSmallerObject) {
    TestDrone big;
    big.hp = 50;
    circle(&big, 100, 500, 20);
    Clives bullet;
    attacker(&bullet, 3, 110, 520);
    big.onAttack(&bullet);
    auto pops = effectsOf<Cpopstr>();
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_FLOAT_EQ(pops[0]->x, 108); // 0.2 x 100 + 0.8 x 110
    EXPECT_FLOAT_EQ(pops[0]->y, 516);

    // Against the bullet's radius of 2 this drone is the smaller object, and the number sits
    // exactly on it, with no mixing of the two positions.
    TestDrone small;
    small.hp = 50;
    circle(&small, 100, 500, 1);
    small.onAttack(&bullet);
    pops = effectsOf<Cpopstr>();
    ASSERT_EQ(pops.size(), 2u);
    EXPECT_FLOAT_EQ(pops[1]->x, 100);
}

TEST_F(DroneTest, FreezeStunsAndTheDroneTrembles) {
    TestDrone d;
    d.x = 50;
    d.vy = 3;
    Clives freezer;
    freezer.power = 2;
    d.onFreeze(&freezer);
    EXPECT_EQ(d.stunFrames, 60);
    // The stun moves x by +1, -1, -1, +1 in turn, so it is back at 50 after every four steps and
    // 60 steps leave no drift.
    const float expected[] = {51, 50, 49, 50, 51, 50};
    for (float x : expected) {
        d.step();
        EXPECT_FLOAT_EQ(d.x, x);
    }
    // The six steps above count toward the 60. age keeps running during the stun, while update()
    // and the movement by velocity wait until it is over.
    for (int i = 6; i < 60; ++i) d.step();
    EXPECT_EQ(d.age, 60);
    EXPECT_EQ(d.updates, 0);
    EXPECT_FLOAT_EQ(d.y, 0); // the velocity waited
    d.step();
    EXPECT_EQ(d.updates, 1);
    EXPECT_FLOAT_EQ(d.y, 3);
}

struct DecayCase {
    int factor;
    std::vector<int> agesLosing;
};

class DroneDecay : public ObjectTest, public ::testing::WithParamInterface<DecayCase> {};

// Decay takes a point when age is a multiple of 60 x 3 / factor: every 60 frames at factor 3,
// every 30 at factor 6. Age 0 counts too, so a new drone loses a point at once. Starting at 100 hp
// keeps death out of the result.
TEST_P(DroneDecay, LosesOneHitPointPerInterval) {
    g_handicapFactor[0] = GetParam().factor;
    TestDrone d;
    d.hp = 100;
    std::vector<int> losing;
    for (int age = 0; age <= 130; ++age) {
        d.age = age;
        int before = d.hp;
        d.decayHp(60);
        if (d.hp != before) losing.push_back(age);
    }
    EXPECT_EQ(losing, GetParam().agesLosing);
}

INSTANTIATE_TEST_SUITE_P(Factors, DroneDecay,
                         ::testing::Values(DecayCase{3, {0, 60, 120}}, DecayCase{6, {0, 30, 60, 90, 120}}),
                         [](const ::testing::TestParamInfo<DecayCase>& i) {
                             return "factor" + std::to_string(i.param.factor);
                         });

TEST_F(DroneTest, DecayKillsOnceAndNeverADeadDroneAgain) {
    TestDrone alive;
    alive.hp = 0; // at 0 but not dead yet: decay still kills it
    alive.decayHp(60);
    EXPECT_TRUE(alive.dead);
    EXPECT_EQ(g_soundEvents.size(), 1u);
    EXPECT_EQ(effectsOf<Cspark>().size(), 1u);

    TestDrone finished;
    finished.hp = 1;
    // The dead flag, not hp, is what stops decay: this drone still has 1 hp, and both calls below
    // must add neither sound nor spark.
    finished.dead = true;
    finished.decayHp(60);
    alive.decayHp(60);
    EXPECT_EQ(g_soundEvents.size(), 1u);
    EXPECT_EQ(effectsOf<Cspark>().size(), 1u);
}

// ---------------------------------------------------------------------------

TEST_F(DroneTest, HeadOnDronesAlongY) {
    TestDrone a, b;
    circle(&a, 100, 100, 5);
    circle(&b, 100, 108, 5);
    a.vy = 2;
    b.vy = -2;
    // a takes half of b's velocity, 0.5 x -2 = -1, and b then takes half of a's new one, 0.5 x -1
    // = -0.5. The order matters: from a's old velocity b would end at +1.
    a.onDrone(&b);
    EXPECT_FLOAT_EQ(a.vy, -1);
    EXPECT_FLOAT_EQ(b.vy, -0.5f);
    // Overlap 2: P = 3, each moves half of it away from the other.
    EXPECT_FLOAT_EQ(a.y, 98.5f);
    EXPECT_FLOAT_EQ(b.y, 109.5f);
    EXPECT_FLOAT_EQ(a.x, 100);
}

TEST_F(DroneTest, SideOnDronesAlongX) {
    TestDrone a, b;
    circle(&a, 108, 100, 5);
    circle(&b, 100, 100, 5);
    a.vx = -3; // they ran into each other along x only
    b.vx = 1;
    // Here a stands at the larger x, so it is moved right to 109.5 and b left to 98.5: the
    // direction comes from the positions, not from which drone received the call.
    a.onDrone(&b);
    EXPECT_FLOAT_EQ(a.vx, 0.5f);  // 0 x -3 + 0.5 x 1
    EXPECT_FLOAT_EQ(b.vx, 0.25f); // 0 x 1 + 0.5 x 0.5
    EXPECT_FLOAT_EQ(a.x, 109.5f);
    EXPECT_FLOAT_EQ(b.x, 98.5f);
}

TEST_F(DroneTest, AWallOfNegativeMassTakesNothing) {
    TestDrone d, wall;
    wall.mass = -1;
    circle(&d, 100, 100, 5);
    circle(&wall, 100, 108, 5);
    d.vy = 2;
    d.onDrone(&wall);
    EXPECT_FLOAT_EQ(d.vy, -2); // reversed against a resting wall
    EXPECT_FLOAT_EQ(wall.vy, 0);
    EXPECT_FLOAT_EQ(d.y, 97); // the whole separation, P x 1
    EXPECT_FLOAT_EQ(wall.y, 108);
}

TEST_F(DroneTest, ZeroMassSumPushesNothing) {
    TestDrone a, b;
    // The push divides by the sum of the masses, so a sum of 0 has to be caught first; otherwise
    // the velocities would become infinite or NaN.
    a.mass = b.mass = 0;
    circle(&a, 100, 100, 5);
    circle(&b, 100, 108, 5);
    a.vy = 2;
    b.vy = -2;
    a.onDrone(&b);
    a.onHexdrone(&b);
    EXPECT_FLOAT_EQ(a.vy, 2);
    EXPECT_FLOAT_EQ(b.vy, -2);
    EXPECT_FLOAT_EQ(a.y, 100);
    EXPECT_FLOAT_EQ(b.y, 108);

    Clives pusher;
    pusher.mass = 0;
    pusher.vx = 4;
    a.onAttack(&pusher); // power 0: nothing at all
    a.takePush(&pusher);
    applyPush(&a, 0, 0, &pusher, 0);
    EXPECT_FALSE(std::isnan(a.vx));
    EXPECT_FLOAT_EQ(a.vx, 0);
}

TEST_F(DroneTest, NoPushOrAHexdroneTagStopsTheDronePush) {
    TestDrone a, b;
    circle(&a, 100, 100, 5);
    circle(&b, 100, 108, 5);
    b.noPush = true;
    a.onDrone(&b);
    EXPECT_FLOAT_EQ(a.y, 100);
    // Cleared again, so that only the tag on b can stop the second call; the circles still overlap
    // by 2 and would otherwise part.
    b.noPush = false;
    b.tags.push_back("hexdrone");
    a.onDrone(&b);
    EXPECT_FLOAT_EQ(a.y, 100);
}

TEST_F(DroneTest, RadialPushAwayFromThePusher) {
    TestDrone d;
    circle(&d, 110, 100, 5);
    d.vx = 2;
    d.vy = 4;
    Clives pusher;
    circle(&pusher, 100, 100, 5);
    pusher.pushMode = 1;
    pusher.pushStrength = 3;
    // The result is (own velocity x 1 + push x 1) / 2, the last argument being the sum of the two
    // weights. Mode 1 pushes with strength 3 along the line from the pusher to the drone, here +x,
    // so vx = (2 + 3) / 2 = 2.5 and vy = (4 + 0) / 2 = 2.
    applyPush(&d, 1, 1, &pusher, 2);
    EXPECT_FLOAT_EQ(d.vx, 1 + 1.5f);
    EXPECT_NEAR(d.vy, 2, 1e-6);
    pusher.pushMode = 2;
    pusher.pushX = -4;
    pusher.pushY = 6;
    applyPush(&d, 1, 1, &pusher, 2);
    EXPECT_FLOAT_EQ(d.vx, (2.5f - 4) / 2);
    // A mode without a rule changes nothing, and neither does a push on a drone of negative mass.
    pusher.pushMode = 7;
    float before = d.vx;
    applyPush(&d, 1, 1, &pusher, 2);
    EXPECT_FLOAT_EQ(d.vx, before);
    d.mass = -1;
    pusher.pushMode = 0;
    applyPush(&d, 1, 1, &pusher, 2);
    EXPECT_FLOAT_EQ(d.vx, before);
}

// A carrier of "hexdrone" presenting a side value, as cells and lifelines do.
class Carrier : public Clives {
public:
    explicit Carrier(int value) : value_(value) { tags = CtagSet{"hexdrone"}; }
    int hexdroneSide() const override { return value_; }
    int value_;
};

// A value of 1 pushes toward larger y, and a cell's 0 or a drone's -1 toward smaller y. The rows
// stand the drone on both sides of the carrier to show that its position does not decide the
// direction.
struct HexCase {
    const char* carrier;
    int value;        // for "cell": the presented value; for "drone": its side
    float droneY;     // where the drone stands relative to the carrier
    bool towardLarger;
};

class Hexdrone : public ObjectTest, public ::testing::WithParamInterface<HexCase> {};

TEST_P(Hexdrone, DirectionComesFromTheSideValue) {
    const HexCase& c = GetParam();
    std::unique_ptr<Clives> other;
    if (std::string(c.carrier) == "cell") {
        other = std::make_unique<Carrier>(c.value);
    } else {
        // The carrier gets its side from g_currentSide while being built; the global then goes
        // back to 1, so that the drone under test, built later, is on the same side in every case.
        g_currentSide = c.value;
        auto d = std::make_unique<TestDrone>();
        d->tags.push_back("hexdrone");
        other = std::move(d);
        g_currentSide = 1;
    }
    other->mass = -1; // immovable, like a cell
    circle(other.get(), 100, 400, 16);
    TestDrone d;
    circle(&d, 100, 400 + c.droneY, 5);
    d.contactTags = other->tags;
    d.touch(other.get());
    if (c.towardLarger)
        EXPECT_GT(d.y, 400 + c.droneY);
    else
        EXPECT_LT(d.y, 400 + c.droneY);
    EXPECT_FLOAT_EQ(other->y, 400);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Hexdrone,
    ::testing::Values(HexCase{"cell", 1, -10, true}, HexCase{"cell", 1, 10, true}, HexCase{"cell", 0, -10, false},
                      HexCase{"cell", 0, 10, false}, HexCase{"drone", 1, -10, true}, HexCase{"drone", -1, 10, false},
                      HexCase{"drone", -1, -10, false}),
    [](const ::testing::TestParamInfo<HexCase>& i) {
        return std::string(i.param.carrier) + (i.param.value < 0 ? "Minus" : "") + std::to_string(std::abs(i.param.value)) +
               (i.param.droneY < 0 ? "Above" : "Below");
    });

// ---------------------------------------------------------------------------

TEST_F(DroneTest, UnitPlacesItselfAndMarksItsHalf) {
    // Presence is indexed the other way round from player(): side 1 is player 0 but marks [1], and
    // side -1 marks [0].
    g_unitPresent[0] = g_unitPresent[1] = 0;
    {
        // The inner block ends the lives of both units, so the checks after it see the flags
        // cleared by their destruction.
        g_currentSide = 1;
        Cmyself unit(2, 30, 0x112233, 0x445566);
        EXPECT_EQ(unit.level, 2);
        EXPECT_EQ(unit.hp, 30);
        EXPECT_FLOAT_EQ(unit.x, 96);
        EXPECT_FLOAT_EQ(unit.y, 320);
        EXPECT_FLOAT_EQ(unit.radius, 14);
        EXPECT_FLOAT_EQ(unit.mass, 4);
        EXPECT_TRUE(unit.hasTag("drone"));
        EXPECT_EQ(g_unitPresent[1], 1);
        EXPECT_EQ(g_unitPresent[0], 0);
        EXPECT_EQ(g_unitColours[1][0], 0x112233);
        EXPECT_EQ(g_unitColours[1][1], 0x445566);
        g_currentSide = -1;
        Cmyself other(1, 10, 1, 2);
        EXPECT_FLOAT_EQ(other.y, 448);
        EXPECT_EQ(g_unitPresent[0], 1);
        unit.dead = true; // presence follows the object, not its life
        EXPECT_EQ(g_unitPresent[1], 1);
    }
    EXPECT_EQ(g_unitPresent[0], 0);
    EXPECT_EQ(g_unitPresent[1], 0);
}

TEST_F(DroneTest, UnitMarkerAppearsAtAge45) {
    auto& rec = g_graphics.useRecordingDevice(true);
    g_currentSide = -1;
    Cmyself unit(3, 7, 0, 0);
    unit.age = 44;
    unit.render();
    EXPECT_TRUE(rec.draws.empty());
    unit.age = 45;
    unit.render();
    ASSERT_FALSE(rec.draws.empty());
    // The ring: a fan of 24 triangles about the screen centre (96 + 144, 448 + 48).
    const auto& ring = rec.draws[0];
    // 24 triangles need the centre and 25 rim points, the last one closing the ring.
    EXPECT_EQ(ring.vertices.size(), 26u);
    EXPECT_NEAR(ring.vertices[0].x, 240, 1);
    EXPECT_NEAR(ring.vertices[0].y, 496, 1);
    EXPECT_EQ(ring.vertices[0].colour, 0x00ffffffu);
    // Then the "Lv3 7" label in glyphs.
    EXPECT_GT(rec.draws.size(), 1u);
    g_graphics.shutdown();
}

} // namespace
