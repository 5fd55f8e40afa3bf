// lycorita: its kit table, blade carrier, wall, gunner drones and their claim
// table, the unit and its guns, in the character arena.
#include "characters/lycorita.h"

#include "battle/battle_globals.h"
#include "battle/default_attacks.h"
#include "battle/effects.h"
#include "battle/object_list.h"
#include "media/draw_context.h"
#include "media/sound_manager.h"
#include "platform/gfx_recording.h"
#include "tests/support/case_name.h"
#include "tests/support/character_arena.h"
#include "tests/support/character_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using platform::gfx::BlendFactor;

std::string kindsOf(const std::vector<Clives*>& objs) {
    static const std::vector<dz::test::NamedKind> kinds = {
        {"Cribrabot", dz::test::isA<Cribrabot>},
        {"Cribra", dz::test::isA<Cribra>},
        {"ClycoShield", dz::test::isA<ClycoShield>},
        {"Corder", dz::test::isA<Corder>},
        {"CmoonCutter", dz::test::isA<CmoonCutter>},
        {"Ckaiten", dz::test::isA<Ckaiten>},
        {"Clycorita_unit", dz::test::isA<Clycorita_unit>},
    };
    return dz::test::kindsOf(objs, kinds);
}

ClycoritaKit& lycoKit(CharacterArena& arena, int side) { return dynamic_cast<ClycoritaKit&>(arena.kit(side)); }

Corder* launchOrder(CharacterArena& arena, int side, int chain = 1) {
    auto made = arena.fire(side, CharacterArena::runEvent(side, 5, kRunDiagonal, 3, 0, 0, chain));
    return made.size() == 1 ? dynamic_cast<Corder*>(made[0]) : nullptr;
}

// An object built outside any kit handler, on the side's list.
template <class T, class Make>
T* spawnOn(CharacterArena& arena, int side, Make make) {
    CobjectList* savedList = g_currentObjectList;
    const int savedSide = g_currentSide;
    g_currentObjectList = &arena.objects(side);
    g_currentSide = CharacterArena::sign(side);
    T* obj = spawnObject(make());
    g_currentObjectList = savedList;
    g_currentSide = savedSide;
    return obj;
}

// ---------------------------------------------------------------------------
// The handler table.

using TableCase = dz::test::KindTableCase;

class LycoritaTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(LycoritaTable, ColumnMakesItsObjectsAndCountsLaunches) {
    const TableCase& c = GetParam();
    for (int chain : {1, 5}) {
        CharacterArena arena(ArenaSetup{{"lycorita", "lycorita"}});
        const CattackEvent e = dz::test::tableEvent(0, c.value, c.direction, c.summary, chain);
        EXPECT_EQ(kindsOf(arena.fire(0, e)), chain == 5 && c.madeAtChain5 ? c.madeAtChain5 : c.made)
            << "chain " << chain;
        // Only the three attacks count as launches.
        const bool launch = c.summary && (c.value == 5 || c.value == 6);
        EXPECT_EQ(lycoKit(arena, 0).launchCounter, launch ? 1 : 0) << "chain " << chain;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Columns, LycoritaTable,
    ::testing::Values(TableCase{5, kRunVertical, false, ""}, TableCase{5, kRunHorizontal, false, ""},
                      TableCase{5, kRunDiagonal, false, ""}, TableCase{6, kRunVertical, false, ""},
                      TableCase{6, kRunHorizontal, false, ""}, TableCase{6, kRunDiagonal, false, ""},
                      TableCase{5, kRunVertical, true, "Cribrabot Cribrabot Cribra"},
                      TableCase{5, kRunHorizontal, true, "ClycoShield"}, TableCase{5, kRunDiagonal, true, "Corder"},
                      TableCase{6, kRunVertical, true, "Cribrabot Cribrabot Cribra"},
                      TableCase{6, kRunHorizontal, true, "ClycoShield"}, TableCase{6, kRunDiagonal, true, "Corder"},
                      // Other values keep the default attacks.
                      TableCase{1, kRunVertical, false, "Cshot Cshot", "Cshot Cshot Cshot Cshot Cshot"}, TableCase{2, kRunVertical, true, ""},
                      TableCase{8, kRunHorizontal, false, "CdogCurse CdogCurse"},
                      TableCase{7, kRunVertical, false, ""}, TableCase{7, kRunVertical, true, "Clycorita_unit"},
                      TableCase{7, kRunHorizontal, true, "Clycorita_unit"},
                      TableCase{7, kRunDiagonal, true, "Clycorita_unit"}),
    dz::test::TableCellName());

TEST(LycoritaKit, MadeForItsIdWithItsMembersZeroed) {
    auto kit = makeCharacterKit("lycorita");
    auto* own = dynamic_cast<ClycoritaKit*>(kit.get());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->launchCounter, 0);
    EXPECT_EQ(own->ringIndex, 0);
    for (int c : own->claims) EXPECT_EQ(c, 0);
    EXPECT_EQ(kit->handlers[6 * 4 + 3], &launchCribra);
    EXPECT_EQ(kit->handlers[6 * 5 + 4], &launchClycoShield);
    EXPECT_EQ(kit->handlers[6 * 5 + 5], &launchCorder);
    EXPECT_EQ(kit->handlers[6 * 6 + 4], &summonUnitLycorita);
    // The special cell's per-cell entries keep the default.
    EXPECT_EQ(kit->handlers[6 * 6 + 0], CcharacterKit().handlers[6 * 6 + 0]);
    EXPECT_EQ(kit->handlers[0], &CcharacterKit::fireShotColumn);
}

// ---------------------------------------------------------------------------
// Figures at chain 1 and 5 (T 10, m 4), a run of three of strength 3.

struct FigureCase {
    int chain;
    int cribraLife;
    float wallHalfWidth;
    int wallLife;
    int orderHp;
    int unitHp;
};

void PrintTo(const FigureCase& c, std::ostream* os) { *os << "chain " << c.chain; }

class LycoritaFigures : public ::testing::TestWithParam<FigureCase> {};

TEST_P(LycoritaFigures, RunOfThreeAtStrengthThree) {
    const FigureCase& f = GetParam();
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE("side " + std::to_string(side));
        const float sigma = float(CharacterArena::sign(side));
        CharacterArena arena(ArenaSetup{{"lycorita", "lycorita"}});

        // Vertical: the carrier n cells further toward the opponent, blades first.
        const CattackEvent v = CharacterArena::runEvent(side, 5, kRunVertical, 3, 2, 0, f.chain);
        auto made = arena.fire(side, v);
        ASSERT_EQ(kindsOf(made), "Cribrabot Cribrabot Cribra");
        auto* cribra = dynamic_cast<Cribra*>(made[2]);
        EXPECT_FLOAT_EQ(cribra->x, float(v.x));
        EXPECT_FLOAT_EQ(cribra->y, float(v.y) - 48 * sigma);
        EXPECT_EQ(cribra->lifetime, f.cribraLife);
        EXPECT_EQ(cribra->maxRadius, 18);
        EXPECT_EQ(cribra->currentRadius, 0);
        EXPECT_FLOAT_EQ(cribra->radius, 32);
        EXPECT_EQ(cribra->kind, 1);
        EXPECT_TRUE(cribra->tags.empty());
        EXPECT_TRUE(cribra->handlers.empty());
        for (int i = 0; i < 2; ++i) {
            auto* bot = dynamic_cast<Cribrabot*>(made[std::size_t(i)]);
            EXPECT_EQ(bot->angleOffset, 180 * i);
            EXPECT_EQ(bot->parent, cribra);
            EXPECT_TRUE(bot->parentRelative);
            EXPECT_EQ(bot->kind, 4);
            EXPECT_EQ(bot->power, 12);
            EXPECT_EQ(bot->rehitInterval, 30);
            EXPECT_EQ(bot->pushMode, 2);
            EXPECT_FLOAT_EQ(bot->pushY, -2 * sigma);
            EXPECT_FLOAT_EQ(bot->radius, 0);
        }

        // Horizontal: w = m + n - 2 cells.
        auto walls = arena.fire(side, CharacterArena::runEvent(side, 6, kRunHorizontal, 3, 1, 2, f.chain));
        ASSERT_EQ(kindsOf(walls), "ClycoShield");
        auto* wall = dynamic_cast<ClycoShield*>(walls[0]);
        EXPECT_FLOAT_EQ(wall->halfWidth, f.wallHalfWidth);
        EXPECT_FLOAT_EQ(wall->halfHeight, 16);
        EXPECT_EQ(wall->lifetime, f.wallLife);
        EXPECT_FLOAT_EQ(wall->vy, -24 * sigma);
        EXPECT_FLOAT_EQ(wall->mass, -1);
        EXPECT_EQ(wall->power, 0);
        EXPECT_TRUE(wall->handlers.empty());
        EXPECT_TRUE(wall->hasTag("drone") && wall->hasTag("shield") && wall->hasTag("knockback"));

        // Diagonal: the gunner behind its own edge, its home at the event.
        const CattackEvent d = CharacterArena::runEvent(side, 5, kRunDiagonal, 3, 0, 0, f.chain);
        Corder* order = launchOrder(arena, side, f.chain);
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(order->hp, f.orderHp);
        EXPECT_EQ(order->power, 18);
        EXPECT_FLOAT_EQ(order->radius, 14);
        EXPECT_FLOAT_EQ(order->x, 96);
        EXPECT_FLOAT_EQ(order->y, 448 * sigma + 384);
        EXPECT_FLOAT_EQ(order->homeX, float(d.x));
        EXPECT_FLOAT_EQ(order->homeY, float(d.y));
        EXPECT_TRUE(order->hasTag("wash_order") && order->hasTag("drone"));
        EXPECT_EQ(order->claimSlot, 0);
        EXPECT_EQ(order->counterSeen, 3); // its own launch is the third
        EXPECT_FALSE(order->target.alive());
        ClycoritaKit& kit = lycoKit(arena, side);
        EXPECT_EQ(kit.launchCounter, 3);
        EXPECT_EQ(kit.ringIndex, 1);
        EXPECT_EQ(kit.claims[0], -1);
        EXPECT_EQ(kit.claims[1], 0);

        // The unit.
        auto units = arena.fire(side, CharacterArena::runEvent(side, 7, kRunVertical, 3, 0, 0, f.chain));
        ASSERT_EQ(kindsOf(units), "Clycorita_unit");
        auto* unit = dynamic_cast<Clycorita_unit*>(units[0]);
        EXPECT_EQ(unit->level, 1);
        EXPECT_EQ(unit->hp, f.unitHp);
        EXPECT_EQ(unit->kaitenCount, 0);
        EXPECT_EQ(arena.kit(side).unit.get(), unit);
        EXPECT_EQ(g_unitColours[1 - side][0], 0x203030);
        EXPECT_EQ(g_unitColours[1 - side][1], 0x102010);
        EXPECT_EQ(arena.effectsOf<Csaint>().size(), 1u);
        EXPECT_EQ(kit.launchCounter, 3); // a summon is no launch
    }
}

INSTANTIATE_TEST_SUITE_P(Chains, LycoritaFigures,
                         ::testing::Values(FigureCase{1, 360, 32, 465, 24, 75},
                                           // T 10: 1440 frames; w 5: 10 x 150 x 3 / 5 + 240; 8 x 10 x 3;
                                           // (5 + 4) x 200 / 5 x 0.5 x 0.75
                                           FigureCase{5, 1440, 80, 1140, 240, 135}),
                         [](const auto& info) { return "chain" + std::to_string(info.param.chain); });

// ---------------------------------------------------------------------------
// The carrier, the wall and the cutter.

TEST(LycoritaCribra, BladesGrowOrbitAndGoWithTheirCarrier) {
    CharacterArena arena(ArenaSetup{{"lycorita", "lycorita"}});
    auto made = arena.fire(0, CharacterArena::runEvent(0, 5, kRunVertical, 3, 2, 0));
    auto* bot = dynamic_cast<Cribrabot*>(made[0]);
    auto* cribra = dynamic_cast<Cribra*>(made[2]);
    arena.run(61); // ages 0..60: k = 30 at age 60
    EXPECT_EQ(cribra->currentRadius, 18);
    // The blades step before their carrier (it spawned them first), so they
    // follow its radius one frame later.
    EXPECT_FLOAT_EQ(bot->radius, 17);
    arena.step(); // blade age 61: 366 degrees
    EXPECT_FLOAT_EQ(bot->radius, 18);
    // Three times its radius from the carrier, at 6 degrees a frame.
    EXPECT_NEAR(std::hypot(bot->x, bot->y), 54, 1e-3);
    EXPECT_NEAR(bot->x, 54 * std::cos(6 * 3.14159265 / 180), 1e-3);
    arena.run(10); // age 71: 66 degrees
    EXPECT_NEAR(bot->x, 54 * std::cos(66 * 3.14159265 / 180), 1e-3);
    EXPECT_NEAR(bot->y, 54 * std::sin(66 * 3.14159265 / 180), 1e-3);
    // Creeping toward the opponent, at most 0.33 a frame.
    EXPECT_LT(cribra->vy, 0);
    EXPECT_GT(cribra->vy, -0.33f);
    // Shrinking back to nothing at the end of its 360 frames.
    arena.run(359 - 71); // ages 72..359
    EXPECT_EQ(cribra->currentRadius, 0);
    EXPECT_EQ(arena.objectsOf<Cribra>(0).size(), 1u);
    arena.run(2); // age 361 > 360
    EXPECT_TRUE(arena.objectsOf<Cribra>(0).empty());
    EXPECT_TRUE(arena.objectsOf<Cribrabot>(0).empty());
}

TEST(LycoritaCribra, BladesCutOpponentDronesEveryThirtyFrames) {
    CharacterArena arena(ArenaSetup{{"lycorita", "lycorita"}});
    auto made = arena.fire(0, CharacterArena::runEvent(0, 5, kRunVertical, 3, 2, 0));
    auto* cribra = dynamic_cast<Cribra*>(made[2]);
    arena.run(60);
    // A drone on the orbit of the blades.
    CinertDrone* drone = arena.placeDrone(1, cribra->x, cribra->y - 54, 1000, 12);
    arena.run(120);
    const int taken = 1000 - drone->hp;
    EXPECT_GT(taken, 0);
    EXPECT_EQ(taken % 12, 0);
    EXPECT_LE(taken, 12 * 2 * 4); // each blade at most once per 30 frames
}

TEST(LycoritaWall, GlidesTwoHundredSixteenUnits) {
    CharacterArena arena(ArenaSetup{{"lycorita", "lycorita"}});
    auto* wall = arena.fire(1, CharacterArena::runEvent(1, 6, kRunHorizontal, 3, 1, 2))[0];
    const float y0 = wall->y;
    arena.run(250);
    EXPECT_NEAR(wall->y, y0 + 216, 0.01);
}

TEST(LycoritaCutter, FliesStraightDiesOnADroneAndLeavesABubble) {
    CharacterArena arena(ArenaSetup{{"lycorita", "lycorita"}});
    auto* cutter = spawnOn<CmoonCutter>(arena, 0, [] { return new CmoonCutter(96, 500, -90); });
    EXPECT_EQ(cutter->kind, 2);
    EXPECT_EQ(cutter->power, 12);
    EXPECT_FLOAT_EQ(cutter->radius, 12);
    EXPECT_EQ(cutter->rehitInterval, -1);
    EXPECT_NEAR(cutter->vx, 0, 1e-6);
    EXPECT_FLOAT_EQ(cutter->vy, -4);
    CinertDrone* drone = arena.placeDrone(1, 96, 400, 100);
    for (int f = 0; f < 40 && !arena.objectsOf<CmoonCutter>(0).empty(); ++f) arena.step();
    EXPECT_TRUE(arena.objectsOf<CmoonCutter>(0).empty());
    EXPECT_EQ(drone->hp, 100 - 12);
    bool bubble = false;
    for (Cbubble* b : arena.effectsOf<Cbubble>()) bubble |= b->colour == 0xffff80 && b->rate == 48;
    EXPECT_TRUE(bubble);

    // With nothing in its way it flies until it is well outside.
    // Ended once |y - 384| > 12 + 480: at y -112, its fourth update.
    auto* far = spawnOn<CmoonCutter>(arena, 0, [] { return new CmoonCutter(96, -100, -90); });
    EXPECT_FLOAT_EQ(far->vy, -4);
    arena.run(3);
    ASSERT_EQ(arena.objectsOf<CmoonCutter>(0).size(), 1u);
    EXPECT_FLOAT_EQ(far->y, -112);
    arena.step();
    EXPECT_TRUE(arena.objectsOf<CmoonCutter>(0).empty());
    // Player 1's fly down.
    auto* down = spawnOn<CmoonCutter>(arena, 1, [] { return new CmoonCutter(96, 400, -90); });
    EXPECT_FLOAT_EQ(down->vy, 4);
}

// ---------------------------------------------------------------------------
// The gunners.

TEST(LycoritaOrder, ALaunchMakesTheOthersFireOnceButNotItself) {
    CharacterArena arena(ArenaSetup{{"lycorita", "lycorita"}});
    Corder* a = launchOrder(arena, 0);
    Corder* b = launchOrder(arena, 0);
    arena.run(10);
    // a fired once, for b's launch.
    EXPECT_EQ(arena.objectsOf<CmoonCutter>(0).size(), 3u);
    EXPECT_EQ(a->hp, 24 - 1 - 6);
    EXPECT_EQ(b->hp, 24 - 1);
    const int hpA = a->hp, hpB = b->hp;
    const float vyA = a->vy;
    Corder* c = launchOrder(arena, 0);
    arena.step(); // a, b at age 10 (no decay), c at age 0 (one point of decay)
    EXPECT_EQ(a->hp, hpA - 6);
    EXPECT_EQ(b->hp, hpB - 6);
    EXPECT_EQ(c->hp, 23);
    EXPECT_EQ(a->counterSeen, 3);
    EXPECT_EQ(c->counterSeen, 3);
    auto all = arena.objectsOf<CmoonCutter>(0);
    ASSERT_EQ(all.size(), 9u);
    const std::vector<CmoonCutter*> cutters(all.begin() + 3, all.end());
    // -105, -90 and -75 degrees, toward the opponent.
    const float sin75 = float(std::sin(75 * 3.14159265 / 180)), cos75 = float(std::cos(75 * 3.14159265 / 180));
    EXPECT_NEAR(cutters[0]->vx, -4 * cos75, 1e-4);
    EXPECT_NEAR(cutters[0]->vy, -4 * sin75, 1e-4);
    EXPECT_NEAR(cutters[1]->vx, 0, 1e-4);
    EXPECT_NEAR(cutters[1]->vy, -4, 1e-4);
    EXPECT_NEAR(cutters[2]->vx, 4 * cos75, 1e-4);
    // The recoil toward its own side.
    EXPECT_GT(a->vy, vyA * 0.95f + 5);
    // Nothing further without a launch.
    arena.run(5);
    EXPECT_EQ(arena.objectsOf<CmoonCutter>(0).size(), 9u);
}

// A gunner whose own volley's damage kills it in a frame of its decay dies
// once: one break sound and one spark, not a second death from the decay.
TEST(LycoritaOrder, KilledByItsOwnVolleyOnADecayFrameItDiesOnce) {
    CharacterArena arena(ArenaSetup{{"lycorita", "lycorita"}});
    Corder* a = launchOrder(arena, 0);
    arena.run(60); // its next update is at age 60: a decay frame at handicap 0
    ASSERT_EQ(a->age, 60);
    a->hp = 6;     // what one volley takes
    launchOrder(arena, 0);
    auto breaks = [] {
        return std::count_if(g_soundEvents.begin(), g_soundEvents.end(), [](const CsoundEvent& e) {
            return e.sound == &g_soundManager.slots[g_breakSoundSlot];
        });
    };
    const auto breaksBefore = breaks();
    const std::size_t sparksBefore = arena.effectsOf<Cspark>().size();
    arena.step();
    EXPECT_EQ(arena.objectsOf<CmoonCutter>(0).size(), 3u); // it fired
    EXPECT_EQ(breaks() - breaksBefore, 1);
    EXPECT_EQ(arena.effectsOf<Cspark>().size() - sparksBefore, 1u);
    EXPECT_EQ(arena.objectsOf<Corder>(0).size(), 1u); // it was swept; the new one stays
}

TEST(LycoritaOrder, TwoNeverClaimOneTargetWhileAnotherIsFree) {
    CharacterArena arena(ArenaSetup{{"lycorita", "lycorita"}});
    CinertDrone* back = arena.placeDrone(1, 60, 200);
    CinertDrone* ahead = arena.placeDrone(1, 130, 300); // further toward player 0's edge
    Corder* a = launchOrder(arena, 0);
    Corder* b = launchOrder(arena, 0);
    arena.step();
    EXPECT_EQ(a->target.get(), ahead);
    EXPECT_EQ(b->target.get(), back);
    ClycoritaKit& kit = lycoKit(arena, 0);
    EXPECT_EQ(kit.claims[0], ahead->serial);
    EXPECT_EQ(kit.claims[1], back->serial);
    // They hold 96 units on their own side of their targets.
    EXPECT_FLOAT_EQ(a->homeX, 130);
    EXPECT_FLOAT_EQ(a->homeY, 396);
    EXPECT_FLOAT_EQ(b->homeX, 60);
    EXPECT_FLOAT_EQ(b->homeY, 296);
    // The re-choice at age 90 keeps each on its own.
    arena.run(100);
    EXPECT_EQ(a->target.get(), ahead);
    EXPECT_EQ(b->target.get(), back);

    // A gunner that dies frees its slot; the other may then take its target.
    a->takeDamage(100000);
    arena.step();
    EXPECT_EQ(kit.claims[0], 0);
    back->takeDamage(100000);
    arena.step(); // swept at the end of this frame
    arena.step(); // b's target is gone: it chooses again
    EXPECT_EQ(b->target.get(), ahead);
    EXPECT_EQ(kit.claims[1], ahead->serial);
}

TEST(LycoritaOrder, TheSecondOfTwoOnOneTargetHoversOnItsHomeRow) {
    CharacterArena arena(ArenaSetup{{"lycorita", "lycorita"}});
    CinertDrone* only = arena.placeDrone(1, 100, 250);
    Corder* a = launchOrder(arena, 0);
    Corder* b = launchOrder(arena, 0);
    const float homeX = b->homeX;
    float low = 1e9f, high = -1e9f;
    for (int f = 0; f < 240; ++f) {
        arena.step();
        EXPECT_EQ(a->target.get(), only);
        EXPECT_FALSE(b->target.alive());
        low = std::min(low, b->homeY);
        high = std::max(high, b->homeY);
    }
    EXPECT_EQ(lycoKit(arena, 0).claims[1], -1);
    EXPECT_FLOAT_EQ(b->homeX, homeX);
    EXPECT_NEAR(low, 320 - 16, 0.05);
    EXPECT_NEAR(high, 320 + 16, 0.05);
}

TEST(LycoritaOrder, WithoutKitLinksStepsAndDiesTouchingNoKit) {
    CharacterArena arena(ArenaSetup{{"lycorita", "lycorita"}});
    arena.placeDrone(1, 100, 250);
    ClycoritaKit& kit = lycoKit(arena, 0);
    // As a capture builds one: no counter, no claim table.
    auto* loose = spawnOn<Corder>(arena, 0, [] { return new Corder(0, 0, nullptr, 0, nullptr, 0); });
    loose->hp = 20;
    const auto claims = kit.claims;
    arena.fire(0, CharacterArena::runEvent(0, 6, kRunHorizontal, 3, 1, 2)); // a launch
    arena.run(95);
    EXPECT_TRUE(loose->target.alive()); // it still chooses targets
    EXPECT_TRUE(arena.objectsOf<CmoonCutter>(0).empty());
    EXPECT_EQ(kit.claims, claims);
    loose->takeDamage(1000);
    arena.step();
    EXPECT_TRUE(arena.objectsOf<Corder>(0).empty());
    EXPECT_EQ(kit.claims, claims);
    EXPECT_EQ(kit.launchCounter, 1);
}

TEST(LycoritaOrder, ACopyKeepsItsSourcesLinks) {
    CharacterArena arena(ArenaSetup{{"lycorita", "lycorita"}});
    arena.placeDrone(1, 100, 250);
    arena.placeDrone(1, 40, 150);
    launchOrder(arena, 0);
    Corder* source = launchOrder(arena, 0);
    arena.run(3);
    ClycoritaKit& kit = lycoKit(arena, 0);
    ASSERT_GT(kit.claims[1], 0);
    {
        // Built without links, then copied member by member, as a capture does.
        Corder copy(0, 0, nullptr, 0, nullptr, 0);
        copy = *source;
        EXPECT_EQ(copy.launchCounter, &kit.launchCounter);
        EXPECT_EQ(copy.claims, &kit.claims);
        EXPECT_EQ(copy.claimSlot, 1);
        EXPECT_EQ(copy.counterSeen, source->counterSeen);
        EXPECT_EQ(copy.target.get(), source->target.get());
        Corder built(*source);
        EXPECT_EQ(built.claims, &kit.claims);
        EXPECT_EQ(kit.claims[1], source->target->serial);
    }
    // Each copy's end freed the slot it shares with its source.
    EXPECT_EQ(kit.claims[1], 0);
}

// ---------------------------------------------------------------------------
// The unit and its guns.

// Level 2 from a summon of strength 9 (meter 12).
TEST(LycoritaUnit, GunsAtAgeHundredTwentyOneAndAThirdAfterASummon) {
    for (int level : {1, 2}) {
        SCOPED_TRACE("level " + std::to_string(level));
        CharacterArena arena(ArenaSetup{{"lycorita", "lycorita"}});
        auto* unit = dynamic_cast<Clycorita_unit*>(
            arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0, 1, float(level == 2 ? 3 : 1)))[0]);
        ASSERT_EQ(unit->level, level);
        arena.run(121); // ages 0..120
        EXPECT_TRUE(arena.objectsOf<Ckaiten>(0).empty());
        EXPECT_FALSE(unit->collidable);
        // Its home column drawn at age 120.
        EXPECT_TRUE(unit->homeX == 48 || unit->homeX == 80 || unit->homeX == 112 || unit->homeX == 144);
        arena.step(); // age 121
        EXPECT_TRUE(unit->collidable);
        auto guns = arena.objectsOf<Ckaiten>(0);
        ASSERT_EQ(guns.size(), std::size_t(level));
        EXPECT_EQ(unit->kaitenCount, level);
        for (int j = 0; j < level; ++j) {
            EXPECT_EQ(guns[std::size_t(j)]->angleOffset, 360 * j / level);
            EXPECT_EQ(guns[std::size_t(j)]->parent, unit);
            EXPECT_EQ(guns[std::size_t(j)]->power, 0);
            EXPECT_TRUE(guns[std::size_t(j)]->handlers.empty());
            EXPECT_FLOAT_EQ(guns[std::size_t(j)]->radius, 12);
            // Stepped in the frame they were made: at their offset, 32 from the unit.
            EXPECT_NEAR(guns[std::size_t(j)]->x, 32 * std::cos(360.0 * j / level * 3.14159265 / 180), 1e-3);
        }
        if (level == 2) {
            EXPECT_NEAR(guns[1]->y, 0, 1e-3);
        }
        // Each gun shot at age 0; weak shots of power 6 toward the opponent.
        auto shots = arena.objectsOf<Cshot>(0);
        ASSERT_EQ(shots.size(), std::size_t(level));
        EXPECT_EQ(shots[0]->kind, 1);
        EXPECT_EQ(shots[0]->power, 6);
        EXPECT_FLOAT_EQ(shots[0]->radius, 6);
        EXPECT_FLOAT_EQ(shots[0]->vy, -4);

        // A summon that lifts it to level 3 adds the missing guns.
        arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0, 1, float(level == 2 ? 2 : 4)));
        ASSERT_EQ(unit->level, 3);
        arena.step();
        EXPECT_EQ(arena.objectsOf<Ckaiten>(0).size(), 3u);
        EXPECT_EQ(unit->kaitenCount, 3);
        // Its guns go with it.
        unit->takeDamage(100000);
        arena.step();
        EXPECT_TRUE(arena.objectsOf<Ckaiten>(0).empty());
    }
}

TEST(LycoritaUnit, GunsFireThreeShotsAtTheStartOfEveryHundredEightyFrames) {
    CharacterArena arena(ArenaSetup{{"lycorita", "lycorita"}});
    arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0));
    arena.run(122);
    Ckaiten* gun = arena.firstOf<Ckaiten>(0);
    ASSERT_NE(gun, nullptr);
    std::vector<int> shotAges;
    std::size_t seen = arena.objectsOf<Cshot>(0).size(); // the one of age 0
    ASSERT_EQ(seen, 1u);
    int total = 1;
    for (int f = 0; f < 200; ++f) {
        const int age = gun->age;
        const int before = int(arena.objectsOf<Cshot>(0).size());
        arena.step();
        const int after = int(arena.objectsOf<Cshot>(0).size());
        if (after > before) {
            shotAges.push_back(age);
            total += after - before;
        }
    }
    EXPECT_EQ(shotAges, (std::vector<int>{10, 20, 180, 190, 200}));
    EXPECT_EQ(total, 6);
}

// ---------------------------------------------------------------------------
// Mirror symmetry: player 1's objects are player 0's turned about the arena
// centre. Objects are matched by class and place, so orbiting pairs whose
// list order swaps still match.

struct MirrorCase {
    const char* name;
    int value;
    int direction;
    int frames;
    bool withTarget;
};

void PrintTo(const MirrorCase& c, std::ostream* os) { *os << c.name; }

class LycoritaMirror : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(LycoritaMirror, PlayerOneMirrorsPlayerZero) {
    const MirrorCase& c = GetParam();
    CharacterArena a(ArenaSetup{{"lycorita", "lycorita"}}), b(ArenaSetup{{"lycorita", "lycorita"}});
    if (c.withTarget) {
        a.placeDrone(1, 60, 200);
        b.placeDrone(0, 192 - 60, 768 - 200);
        a.placeDrone(1, 150, 260);
        b.placeDrone(0, 192 - 150, 768 - 260);
    }
    a.fire(0, CharacterArena::runEvent(0, c.value, c.direction, 3, 1, 1));
    b.fire(1, CharacterArena::runEvent(1, c.value, c.direction, 3, 1, 1));
    if (c.value == 5 && c.direction == kRunDiagonal) {
        // A second gunner, then a launch that makes both fire.
        a.fire(0, CharacterArena::runEvent(0, 5, kRunDiagonal, 3, 2, 0));
        b.fire(1, CharacterArena::runEvent(1, 5, kRunDiagonal, 3, 2, 0));
    }
    const auto partners = [](const Clives& oa, const Clives& ob) {
        // Shots start at whole-unit positions, truncated toward zero:
        // mirrored, they may differ by one.
        const bool truncated = dynamic_cast<const Cshot*>(&oa) || dynamic_cast<const CmoonCutter*>(&oa);
        const float near = truncated ? 1.01f : 0.02f;
        return std::fabs(oa.getX(false) - (192 - ob.getX(false))) < near &&
               std::fabs(oa.getY(false) - (768 - ob.getY(false))) < near && std::fabs(oa.vx + ob.vx) < 0.002f &&
               std::fabs(oa.vy + ob.vy) < 0.002f && oa.hp == ob.hp && oa.power == ob.power &&
               oa.radius == ob.radius;
    };
    for (int f = 0; f < c.frames; ++f) {
        if (f == 40 && c.value == 5 && c.direction == kRunDiagonal) {
            a.fire(0, CharacterArena::runEvent(0, 6, kRunHorizontal, 3, 0, 3));
            b.fire(1, CharacterArena::runEvent(1, 6, kRunHorizontal, 3, 0, 3));
        }
        a.step();
        b.step();
        ASSERT_NO_FATAL_FAILURE(dz::test::expectPartnered(a.objects(0), b.objects(1), f, partners));
    }
}

INSTANTIATE_TEST_SUITE_P(Attacks, LycoritaMirror,
                         ::testing::Values(MirrorCase{"cribra", 5, kRunVertical, 370, true},
                                           MirrorCase{"wall", 6, kRunHorizontal, 120, false},
                                           // Until the first cutters reach the targets (a start one
                                           // unit apart may then hit a frame apart).
                                           MirrorCase{"order", 5, kRunDiagonal, 200, true},
                                           // Up to the draw of its home column at age 120.
                                           MirrorCase{"unit", 7, kRunVertical, 120, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The guns of a level-2 unit stand point-symmetric about it, whichever player's.
TEST(LycoritaMirror, TwoGunsStandOppositeEachOther) {
    for (int side = 0; side < 2; ++side) {
        CharacterArena arena(ArenaSetup{{"lycorita", "lycorita"}});
        arena.fire(side, CharacterArena::runEvent(side, 7, kRunVertical, 3, 0, 0, 1, 3));
        arena.run(160);
        auto guns = arena.objectsOf<Ckaiten>(side);
        ASSERT_EQ(guns.size(), 2u);
        EXPECT_NEAR(guns[0]->x + guns[1]->x, 0, 1e-3);
        EXPECT_NEAR(guns[0]->y + guns[1]->y, 0, 1e-3);
    }
}

// ---------------------------------------------------------------------------
// Determinism and drawing.

std::vector<uint64_t> battleHashes(bool draw, bool quiet = false) {
    ArenaSetup setup{{"lycorita", "lycorita"}};
    setup.seed = 7;
    setup.drawFrames = draw;
    CharacterArena arena(setup);
    arena.setCell(0, 2, 0, 4);
    arena.setCell(1, 3, 0, 5);
    arena.placeDrone(0, 100, 600);
    arena.placeDrone(1, 80, 150);
    if (!quiet) {
        for (int side = 0; side < 2; ++side) {
            arena.fire(side, CharacterArena::runEvent(side, 7, kRunVertical, 3, 0, 0, 1, 3));
            arena.fire(side, CharacterArena::runEvent(side, 5, kRunDiagonal, 3, 0, 0, 2));
            arena.fire(side, CharacterArena::runEvent(side, 5, kRunVertical, 3, 2, 0, 2));
            arena.queue(side, CharacterArena::runEvent(side, 6, kRunHorizontal, 4, 1, 1));
            arena.queue(side, CharacterArena::runEvent(side, 6, kRunDiagonal, 3, 1, 0, 3));
        }
    }
    std::vector<uint64_t> hashes;
    arena.run(400, &hashes);
    return hashes;
}

TEST(LycoritaRuns, SameSeedSameHashesAndDrawingChangesNothing) {
    dz::test::expectRepeatableHashes(battleHashes, 400, 10);
}

TEST(LycoritaRuns, TheHashSeesEveryMemberPlayReads) {
    ArenaSetup setup{{"lycorita", "lycorita"}};
    setup.seed = 7;
    CharacterArena arena(setup);
    arena.placeDrone(1, 80, 150);
    arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0, 1, 3));
    arena.fire(0, CharacterArena::runEvent(0, 5, kRunVertical, 3, 2, 0));
    arena.fire(0, CharacterArena::runEvent(0, 5, kRunDiagonal, 3, 0, 0));
    arena.run(130);
    auto* unit = arena.firstOf<Clycorita_unit>(0);
    auto* cribra = arena.firstOf<Cribra>(0);
    auto* bot = arena.firstOf<Cribrabot>(0);
    auto* order = arena.firstOf<Corder>(0);
    auto* gun = arena.firstOf<Ckaiten>(0);
    ASSERT_TRUE(unit && cribra && bot && order && gun);
    ClycoritaKit& kit = lycoKit(arena, 0);
    const std::vector<dz::test::HashChange> changes = {
        {"unit kaitenCount", [&](int d) { unit->kaitenCount += d; }},
        {"cribra maxRadius", [&](int d) { cribra->maxRadius += d; }},
        {"cribra currentRadius", [&](int d) { cribra->currentRadius += d; }},
        {"blade angleOffset", [&](int d) { bot->angleOffset += d; }},
        {"gun angleOffset", [&](int d) { gun->angleOffset += d; }},
        {"order counterSeen", [&](int d) { order->counterSeen += d; }},
        {"order claimSlot", [&](int d) { order->claimSlot += d; }},
        {"order homeX", [&](int d) { order->homeX += float(d); }},
        {"order homeY", [&](int d) { order->homeY += float(d); }},
        {"kit launchCounter", [&](int d) { kit.launchCounter += d; }},
        {"kit ringIndex", [&](int d) { kit.ringIndex += d; }},
        {"kit claims", [&](int d) { kit.claims[5] += d; }},
    };
    const uint64_t before = arena.hash();
    ASSERT_NO_FATAL_FAILURE(dz::test::expectEachChangeMovesHash(arena, changes));
    // And the gunner's target link.
    const CobjectHandle<Clives> target = order->target;
    ASSERT_TRUE(target.alive());
    order->target.reset();
    EXPECT_NE(arena.hash(), before);
    order->target = target;
    EXPECT_EQ(arena.hash(), before);
}

class LycoritaDraw : public dz::test::CharacterDrawTest {
protected:
    LycoritaDraw() : CharacterDrawTest(ArenaSetup{{"lycorita", "lycorita"}}) {}
};

TEST_F(LycoritaDraw, EveryDrawingEndsInAlphaBlending) {
    auto blades = arena->fire(0, CharacterArena::runEvent(0, 5, kRunVertical, 3, 2, 0));
    auto walls = arena->fire(0, CharacterArena::runEvent(0, 6, kRunHorizontal, 3, 1, 2));
    Corder* order = launchOrder(*arena, 0);
    auto units = arena->fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0));
    arena->run(130);
    auto* cutter = spawnOn<CmoonCutter>(*arena, 0, [] { return new CmoonCutter(96, 500, -90); });
    for (Clives* obj : std::vector<Clives*>{blades[0], blades[2], walls[0], order, units[0], cutter,
                                            arena->firstOf<Ckaiten>(0)}) {
        ASSERT_NE(obj, nullptr);
        EXPECT_TRUE(drawAlone(obj)) << typeid(*obj).name();
    }
    // The carrier draws nothing; a blade its dark disc, then five additive layers.
    drawAlone(blades[2]);
    EXPECT_TRUE(rec->draws.empty());
    drawAlone(blades[0]);
    ASSERT_EQ(rec->draws.size(), 6u);
    EXPECT_NE(rec->draws[0].state.destinationFactor, BlendFactor::One);
    for (std::size_t i = 1; i < 6; ++i) EXPECT_EQ(rec->draws[i].state.destinationFactor, BlendFactor::One);
    // The cutter: its glow, then a crescent of 26 vertices.
    drawAlone(cutter);
    ASSERT_EQ(rec->draws.size(), 2u);
    EXPECT_EQ(rec->draws[1].vertices.size(), 26u);
}

TEST_F(LycoritaDraw, WallFadesToYellowBehind) {
    auto* wall = arena->fire(0, CharacterArena::runEvent(0, 6, kRunHorizontal, 3, 1, 2))[0];
    drawAlone(wall);
    ASSERT_GE(rec->draws.size(), 1u);
    const auto& strip = rec->draws[0].vertices;
    ASSERT_EQ(strip.size(), 4u);
    // Player 0's wall faces up: opaque on top, yellow and clear behind.
    EXPECT_EQ(strip[0].colour, 0xffffffffu);
    EXPECT_EQ(strip[1].colour, 0xffffffffu);
    EXPECT_EQ(strip[2].colour, 0x00ffff00u);
    EXPECT_EQ(strip[3].colour, 0x00ffff00u);
}

TEST_F(LycoritaDraw, GunnerShowsItsClaimSlotAndUnitItsFrame) {
    for (int slot = 0; slot < 5; ++slot) {
        Corder* order = launchOrder(*arena, 0);
        ASSERT_EQ(order->claimSlot, slot);
        order->y = 600;
        drawAlone(order);
        ASSERT_GE(rec->draws.size(), 2u);
        const auto& sprite = rec->draws[1].vertices;
        // Texture coordinates run one texture further (the source wraps round).
        float u = 10, v = 10;
        for (const auto& p : sprite) {
            u = std::min(u, p.u);
            v = std::min(v, p.v);
        }
        EXPECT_NEAR((u - 1) * 256, (slot % 2) * 32, 0.6) << "slot " << slot;
        EXPECT_NEAR((v - 1) * 256, ((slot / 2) % 2 + 2) * 32, 0.6) << "slot " << slot;
    }
    auto* unit = arena->fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))[0];
    unit->age = 44;
    drawAlone(unit);
    EXPECT_TRUE(rec->draws.empty());
    unit->age = 57; // (57 / 6) mod 4 = 1
    unit->y = 600;
    drawAlone(unit);
    ASSERT_GE(rec->draws.size(), 2u);
    float u = 10, v = 10;
    for (const auto& p : rec->draws[1].vertices) {
        u = std::min(u, p.u);
        v = std::min(v, p.v);
    }
    EXPECT_NEAR((u - 1) * 256, 64, 0.6);
    EXPECT_NEAR((v - 1) * 256, 192, 0.6);
}

// ---------------------------------------------------------------------------
// A whole match.

TEST(LycoritaMatch, ComputerPlayersThrowLycoritasAttacks) {
    const MatchOutcome out = dz::test::expectComputerMatchShows(
        "lycorita", {dz::test::isA<Cribra>, dz::test::isA<ClycoShield>, dz::test::isA<Corder>,
                     dz::test::isA<Clycorita_unit>, dz::test::isA<CmoonCutter>});
    EXPECT_GE(out.gameSetFrame, 0);
}

} // namespace
