// loscod: its kit table, curse drones, virus, pit, strikes and unit, in the
// character arena.
#include "characters/loscod.h"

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
#include <utility>
#include <vector>

namespace {

// Names loscod's own classes for the table. CloscodSearcher goes under the string "CrectSearcher",
// so an expected string has to use that name. Cshot and CdogCurse are not listed, though the rows
// expect them; their names come from the shared helper.
std::string kindsOf(const std::vector<Clives*>& objs) {
    static const std::vector<dz::test::NamedKind> kinds = {
        {"CdogHorror", dz::test::isA<CdogHorror>},
        {"CdogVirus", dz::test::isA<CdogVirus>},
        {"CdogAssalt", dz::test::isA<CdogAssalt>},
        {"CdogLeed", dz::test::isA<CdogLeed>},
        {"CrectSearcher", dz::test::isA<CloscodSearcher>},
        {"Closcod_unit", dz::test::isA<Closcod_unit>},
    };
    return dz::test::kindsOf(objs, kinds);
}

ArenaSetup loscodArena(uint32_t seed = 1) { return dz::test::bothSides("loscod", seed); }

// Radians in one degree, for the horrors' launch angles.
constexpr float kDegree = 0.017453292f;

// ---------------------------------------------------------------------------
// The handler table.

using TableCase = dz::test::LabelledTableCase;

class LoscodTable : public ::testing::TestWithParam<TableCase> {};

// Checks just which objects a column makes and how many; their numbers are left to LoscodFigures.
// The cell events name no strength here, so they get cellEvent's default.
TEST_P(LoscodTable, ColumnMakesItsObjects) {
    const TableCase& c = GetParam();
    CharacterArena arena(loscodArena());
    const CattackEvent e = c.summary ? CharacterArena::runEvent(0, c.value, c.direction, 3, 1, 1, c.chain)
                                     : CharacterArena::cellEvent(0, c.value, c.direction, 2, 1, c.chain);
    EXPECT_EQ(kindsOf(arena.fire(0, e)), c.made);
}

// Builds an expected string of n equal names with single spaces between them and none at the ends:
// repeat("Cshot", 3) gives "Cshot Cshot Cshot". An n of 0 gives an empty string.
std::string repeat(const char* kind, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? " " : "") + std::string(kind);
    return out;
}

// Chain 5 sends ten waves of three, hence 30. The strings live at namespace scope because the
// table rows take c_str() of them, and those pointers must stay good for as long as the tests run.
const std::string kTenWavesOfHorrors = repeat("CdogHorror", 30);
const std::string kTenWavesOfShots = repeat("Cshot", 30);

// Chain raises the number of objects for the horrors and the shots, from three to 30, but the pit
// and the unit stay single and put the chain into their own figures or none at all. An empty
// string says only that no object is made; the horizontal cell of value 6 still changes the field.
INSTANTIATE_TEST_SUITE_P(
    Columns, LoscodTable,
    ::testing::Values(TableCase{"v2_vertical_cell", 2, kRunVertical, false, 1, ""},
                      TableCase{"v2_horizontal_cell", 2, kRunHorizontal, false, 1, ""},
                      TableCase{"v2_diagonal_cell", 2, kRunDiagonal, false, 1, "Cshot Cshot Cshot"},
                      TableCase{"v2_vertical_summary", 2, kRunVertical, true, 1, "CdogAssalt"},
                      TableCase{"v2_horizontal_summary", 2, kRunHorizontal, true, 1,
                                "CdogHorror CdogHorror CdogHorror"},
                      TableCase{"v2_horizontal_summary_chain5", 2, kRunHorizontal, true, 5, kTenWavesOfHorrors.c_str()},
                      TableCase{"v2_diagonal_summary", 2, kRunDiagonal, true, 1, ""},
                      TableCase{"v6_vertical_cell", 6, kRunVertical, false, 1, ""},
                      TableCase{"v6_horizontal_cell", 6, kRunHorizontal, false, 1, ""}, // shields, no object
                      TableCase{"v6_diagonal_cell", 6, kRunDiagonal, false, 1, ""},
                      TableCase{"v6_vertical_summary_chain5", 6, kRunVertical, true, 5, "CdogAssalt"},
                      TableCase{"v6_horizontal_summary", 6, kRunHorizontal, true, 1, ""},
                      TableCase{"v6_diagonal_summary", 6, kRunDiagonal, true, 1, "CdogVirus"},
                      TableCase{"v7_vertical_summary", 7, kRunVertical, true, 1, "Closcod_unit"},
                      TableCase{"v7_diagonal_summary", 7, kRunDiagonal, true, 5, "Closcod_unit"},
                      TableCase{"v1_vertical_cell", 1, kRunVertical, false, 1, "Cshot Cshot"},
                      TableCase{"v3_diagonal_cell_chain5", 3, kRunDiagonal, false, 5, kTenWavesOfShots.c_str()},
                      TableCase{"v8_vertical_cell", 8, kRunVertical, false, 1, "CdogCurse CdogCurse"}),
    [](const auto& info) { return std::string(info.param.what); });

// What a run of three plain cells must give at one chain: the pit's life in frames, the virus's
// speed along y, and the number of horror waves, each of three drones.
struct FigureCase {
    int chain;
    int pitLife;
    float virusVy;
    int horrorWaves;
};

void PrintTo(const FigureCase& c, std::ostream* os) { *os << "chain " << c.chain; }

class LoscodFigures : public ::testing::TestWithParam<FigureCase> {};

// Fires four attacks one after another in a single arena without stepping it. Each object is
// therefore seen as it was created, and none of them can touch another in between.
TEST_P(LoscodFigures, RunsOfThreePlainCells) {
    const FigureCase& f = GetParam();
    CharacterArena arena(loscodArena());

    const CattackEvent v = CharacterArena::runEvent(0, 2, kRunVertical, 3, 2, 0, f.chain);
    auto* pit = dynamic_cast<CdogAssalt*>(arena.fire(0, v)[0]);
    ASSERT_NE(pit, nullptr);
    EXPECT_FLOAT_EQ(pit->x, float(v.x));
    // The pit keeps the run's x but lies at 768 - y, so it opens on the opponent's half at the
    // same distance from the middle line.
    EXPECT_FLOAT_EQ(pit->y, float(768 - v.y));
    EXPECT_EQ(pit->lifetime, f.pitLife);
    EXPECT_EQ(pit->power, 3);
    EXPECT_EQ(pit->rehitInterval, 10);
    EXPECT_FLOAT_EQ(pit->radius, 0);
    EXPECT_EQ(pit->kind, 5);

    const CattackEvent d = CharacterArena::runEvent(0, 6, kRunDiagonal, 3, 0, 0, f.chain);
    auto* virus = dynamic_cast<CdogVirus*>(arena.fire(0, d)[0]);
    ASSERT_NE(virus, nullptr);
    EXPECT_NEAR(virus->vy, f.virusVy, 1e-5);
    // baseVy starts as a copy of the virus's speed. It is the value that a split later raises, as
    // the splitting test shows.
    EXPECT_FLOAT_EQ(virus->baseVy, virus->vy);
    EXPECT_FLOAT_EQ(virus->vx, 0);
    EXPECT_EQ(virus->hp, 18);
    EXPECT_EQ(virus->power, 36);
    EXPECT_FLOAT_EQ(virus->radius, 12);
    EXPECT_EQ(virus->rehitInterval, -1);
    EXPECT_FALSE(virus->bursting);
    EXPECT_TRUE(virus->hasTag("drone") && virus->hasTag("isdog") && virus->hasTag("attack") &&
                virus->hasTag("wash_dog"));

    const CattackEvent h = CharacterArena::runEvent(0, 2, kRunHorizontal, 3, 1, 2, f.chain);
    auto horrors = arena.fire(0, h);
    ASSERT_EQ(int(horrors.size()), 3 * f.horrorWaves);
    float v0 = 2;
    for (int w = 0; w < f.horrorWaves; ++w) {
        for (int j = 0; j < 3; ++j) {
            // The horrors come wave by wave, with three angles in each, so number j of wave w is
            // at index 3w + j. This order is part of what is tested.
            auto* o = dynamic_cast<CdogHorror*>(horrors[std::size_t(3 * w + j)]);
            ASSERT_NE(o, nullptr);
            // The angles are -45, 0 and 45 degrees from straight ahead, and ahead means toward
            // lower y, hence the minus before the cosine.
            const float a = float(45 * j - 45) * kDegree;
            EXPECT_NEAR(o->vx, std::sin(a) * v0, 1e-4) << w << " " << j;
            EXPECT_NEAR(o->vy, -std::cos(a) * v0, 1e-4) << w << " " << j;
            // Each horror starts four steps along its path, cut to a whole unit. In the first wave
            // at 45 degrees the offset is 2 x 0.707 x 4 = 5.66, so from a whole-numbered point
            // such as (100, 600) it starts at (105, 594).
            EXPECT_FLOAT_EQ(o->x, float(int(float(h.x) + std::sin(a) * v0 * 4)));
            EXPECT_FLOAT_EQ(o->y, float(int(float(h.y) - std::cos(a) * v0 * 4)));
            EXPECT_EQ(o->hp, 12);
            EXPECT_EQ(o->power, 0);
            EXPECT_FLOAT_EQ(o->mass, -1);
            EXPECT_TRUE(o->noPush);
            // "metamol" must be the only tag. A "drone" or "attack" tag would change how other
            // objects treat the horror, which has no power of its own and is no target.
            ASSERT_EQ(o->tags.size(), 1u);
            EXPECT_TRUE(o->hasTag("metamol"));
            EXPECT_FALSE(o->isTarget());
        }
        // Each wave is a fifth slower than the one before. At chain 5 the tenth flies at 2 x
        // 0.8^9, about 0.27 units a frame, so the waves spread out although they are made
        // together.
        v0 *= 0.8f;
    }

    auto* unit = dynamic_cast<Closcod_unit*>(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))[0]);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->hp, 75);
    EXPECT_FLOAT_EQ(unit->halfWidth, 14);
    EXPECT_FLOAT_EQ(unit->halfHeight, 30);
    EXPECT_FLOAT_EQ(unit->radius, 0);
    EXPECT_FLOAT_EQ(unit->mass, -2);
    EXPECT_FALSE(unit->isTarget());
}

// The pit's life at chain 1 is 15 x 3 = 45. Higher chains lengthen the pit's life but slow the
// virus: five times the chain leaves a fifth of its speed.
INSTANTIATE_TEST_SUITE_P(Chains, LoscodFigures,
                         ::testing::Values(FigureCase{1, 45, -1.0f, 1},
                                           // T 10: 15 x 3 x 10; -1 / 5
                                           FigureCase{5, 450, -0.2f, 10}),
                         [](const auto& info) { return "chain" + std::to_string(info.param.chain); });

// ---------------------------------------------------------------------------
// The curse drones.

TEST(LoscodHorror, CursesTheCellsItCrossesAndSparesDogCurses) {
    CharacterArena arena(loscodArena());
    // Player 1's column 3 (x 80), rows 0 and 1 (three cursed cells would
    // make a run and clear).
    for (int r = 0; r < 2; ++r) arena.setCell(1, 3, r, 1 + r);
    auto horrors = arena.fire(0, CharacterArena::runEvent(0, 2, kRunHorizontal, 3, 1, 2));
    // Of the three, index 1 is the one at angle 0. It has no sideways speed, so once moved to x =
    // 80 it stays over that column all the way.
    auto* middle = dynamic_cast<CdogHorror*>(horrors[1]);
    middle->x = 80;
    // A dog curse of the opponent touches it: no harm.
    CdogCurse curse(0, 0, 0);
    // touch is called by hand here, outside the contact pass, so contactTags must first be filled
    // with the tags of the object being touched.
    middle->contactTags = curse.tags;
    middle->touch(&curse);
    EXPECT_EQ(middle->hp, 12);
    // An ordinary shot hurts it.
    Cshot shot(1);
    shot.power = 3;
    middle->contactTags = shot.tags;
    middle->touch(&shot);
    // The shot's power comes straight off the 12 hp: 12 - 3 = 9. The curse before it took nothing.
    EXPECT_EQ(middle->hp, 9);
    // At 45 degrees the speed along y is 2 x 0.707 = 1.41, so the full height of 768 takes at most
    // about 544 frames.
    arena.run(600); // the slowest, at 45 degrees, leaves the far end last
    // Both cells must now hold 8, the value of a cursed cell. Crossing the first does not use up
    // the horror, or the second would keep its old value.
    for (int r = 0; r < 2; ++r) EXPECT_EQ(arena.field(1).map.cellAt(3, r).value, 8) << r;
    EXPECT_TRUE(arena.objectsOf<CdogHorror>(0).empty());
}

TEST(LoscodHorror, AShieldKillsIt) {
    CharacterArena arena(loscodArena());
    auto* horror = dynamic_cast<CdogHorror*>(arena.fire(0, CharacterArena::runEvent(0, 2, kRunHorizontal, 3, 1, 2))[1]);
    // A bare Clives with the one tag is enough, since the reaction goes by the tag and not by the
    // class. The horror must die at once, whatever hp it has left.
    Clives shield;
    shield.tags.push_back("shield");
    horror->contactTags = shield.tags;
    horror->touch(&shield);
    EXPECT_TRUE(horror->dead);
}

// ---------------------------------------------------------------------------
// The virus.

TEST(LoscodVirus, DestroyedByDamageSplitsIntoTwoFasterOnes) {
    CharacterArena arena(loscodArena());
    auto* virus = dynamic_cast<CdogVirus*>(arena.fire(0, CharacterArena::runEvent(0, 6, kRunDiagonal, 3, 0, 0))[0]);
    arena.run(10);
    // Read before the step that splits the virus, because the children are placed from the
    // parent's last position and the parent is gone afterwards.
    const float x0 = virus->x, y0 = virus->y;
    // A shot of player 1 hurt it earlier (kept in its memory).
    virus->contactMemory.push_back({4242, virus->age});
    Cshot shot(2);
    // Exactly the virus's 18 hp. Running out of hp does not kill it at once: it is marked as
    // bursting, stays in the list with hp 0, and its next update makes the children.
    shot.power = 18;
    virus->contactTags = shot.tags;
    virus->touch(&shot);
    EXPECT_TRUE(virus->bursting);
    EXPECT_FALSE(virus->dead);
    EXPECT_EQ(virus->hp, 0);
    arena.step();
    auto children = arena.objectsOf<CdogVirus>(0);
    ASSERT_EQ(children.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        CdogVirus* c = children[std::size_t(i)];
        EXPECT_NE(c, virus);
        EXPECT_EQ(c->hp, 18);
        EXPECT_EQ(c->power, 36);
        EXPECT_FALSE(c->bursting);
        // The factor is the fourth root of 2, so each generation is about 19 percent faster and
        // four splits in a row double the speed.
        EXPECT_NEAR(c->baseVy, -1.0f * 1.18920712f, 1e-5);
        const float side = i == 0 ? -1.0f : 1.0f;
        // The first child drifts left and the second right, each by a random amount: vx lies
        // between -1 and 0 for one and between 0 and 1 for the other.
        EXPECT_GE(c->vx, 0.5f * side - 0.5f - 1e-5f);
        EXPECT_LE(c->vx, 0.5f * side + 0.5f + 1e-5f);
        // A child starts 8 units to its side of the parent, cut to a whole unit, and already moves
        // once in the step that made it. That is why its own velocity is added here.
        EXPECT_NEAR(c->x, float(int(x0 + 8 * side)) + c->vx, 1e-4);
        EXPECT_NEAR(c->y, float(int(y0)) + c->vy, 1e-4);
        bool remembers = false;
        // The children must take over the parent's contact memory, so that an object which has
        // already hit the parent is known to both of them. The serial 4242 is just a marker that
        // no other entry is expected to have.
        for (std::size_t k = 0; k < c->contactMemory.size(); ++k) remembers |= c->contactMemory[k].serial == 4242;
        EXPECT_TRUE(remembers);
    }
}

// A shot of player 1 that stands where it is put.
Cshot* placeShot(CharacterArena& arena, float x, float y, int power) {
    // The constructor runs while the current side is -1, player 1's sign, and the old side is put
    // back at once. The shot then goes straight into player 1's list without spawnObject.
    const int saved = g_currentSide;
    g_currentSide = -1;
    auto* shot = new Cshot(2);
    g_currentSide = saved;
    shot->x = x;
    shot->y = y;
    shot->radius = 4;
    shot->power = power;
    arena.objects(1).push_back(CobjectEntry(shot));
    return shot;
}

// Damage and a cell in one contact pass: the cell's kill reaction ends it
// before the update that would split it. Without the cell it splits.
TEST(LoscodVirus, DyingOnACellInTheFrameItRunsOutDoesNotSplit) {
    for (bool withCell : {true, false}) {
        CharacterArena arena(loscodArena());
        if (withCell) arena.setCell(1, 3, 0, 2); // player 1's column 3, row 0: (80, 16)
        auto* virus =
            dynamic_cast<CdogVirus*>(arena.fire(0, CharacterArena::runEvent(0, 6, kRunDiagonal, 3, 0, 0))[0]);
        // At (80, 31) with radius 12 the virus overlaps the shot at (80, 20), radius 4, since they
        // are 11 apart and the radii add up to 16. It also reaches the cell at (80, 16), so both
        // contacts fall into the same pass.
        virus->x = 80;
        virus->y = 31;
        // Power 18 takes all of the virus's hp, so without the cell this hit alone would lead to a
        // split.
        placeShot(arena, 80, 20, 18);
        arena.step();
        if (!withCell) {
            EXPECT_TRUE(virus->bursting); // only then is the virus still there to look at
        }
        arena.step();
        // The second step is the one in which a bursting virus splits. With the cell there is
        // nothing left by then to split.
        EXPECT_EQ(arena.objectsOf<CdogVirus>(0).size(), withCell ? 0u : 2u) << withCell;
        if (withCell) {
            EXPECT_EQ(arena.field(1).map.cellAt(3, 0).value, 0); // burst by the virus's 36
        }
    }
}

// A field that holds 64 live viruses lets a destroyed one burst into none
// (damage would double them every frame); with one fewer it still splits.
TEST(LoscodVirus, AFieldOfSixtyFourVirusesSplitsNoMore) {
    // The destroyed virus leaves the count in both cases. With 63 there are 62 left and two
    // children, which makes 64; with 64 there are 63 left and no children.
    for (const auto& [viruses, after] : {std::pair{63, 64}, std::pair{64, 63}}) {
        CharacterArena arena(loscodArena());
        CdogVirus* destroyed = nullptr;
        // Lays the viruses out in rows of 16, 10 units apart across and 30 apart along y. The last
        // one spawned is the one destroyed.
        for (int i = 0; i < viruses; ++i)
            destroyed = arena.spawnOn<CdogVirus>(0, 16 + (i % 16) * 10, 300 + (i / 16) * 30, -0.5f, nullptr, 0.0f);
        // Sets by hand the state that deadly damage leaves behind, hp 0 and bursting, so the next
        // update reaches the split without any contact.
        destroyed->hp = 0;
        destroyed->bursting = true;
        arena.step();
        EXPECT_EQ(arena.objectsOf<CdogVirus>(0).size(), std::size_t(after)) << viruses;
    }
}

TEST(LoscodVirus, OpponentVirusesKillEachOther) {
    CharacterArena arena(loscodArena());
    auto* a = dynamic_cast<CdogVirus*>(arena.fire(0, CharacterArena::runEvent(0, 6, kRunDiagonal, 3, 0, 0))[0]);
    auto* b = dynamic_cast<CdogVirus*>(arena.fire(1, CharacterArena::runEvent(1, 6, kRunDiagonal, 3, 0, 0))[0]);
    // Twenty units apart with radii of 12 each, the two overlap by 4. Both lists must be empty
    // after this one step: they die outright and do not burst into children, although each has
    // enough power to use up the other's hp.
    a->x = b->x = 96;
    a->y = 400;
    b->y = 380;
    arena.step();
    EXPECT_TRUE(arena.objectsOf<CdogVirus>(0).empty());
    EXPECT_TRUE(arena.objectsOf<CdogVirus>(1).empty());
}

// ---------------------------------------------------------------------------
// The pit and the strike.

TEST(LoscodPit, HurtsOnlyAtFullSize) {
    CharacterArena arena(loscodArena());
    const CattackEvent v = CharacterArena::runEvent(0, 2, kRunVertical, 3, 2, 0);
    auto* pit = dynamic_cast<CdogAssalt*>(arena.fire(0, v)[0]);
    // Placed right on the pit's centre, with enough hp to last through all its hits, so each loss
    // of hp marks one hit.
    CinertDrone* drone = arena.placeDrone(1, pit->x, pit->y, 1000, 4);
    std::vector<int> hits;
    int last = drone->hp, frames = 0;
    while (!arena.objectsOf<CdogAssalt>(0).empty() && frames < 200) {
        arena.step();
        ++frames;
        // The step may have removed the pit, so its pointer is read only while it is still in the
        // list. Collision must be on exactly while the radius is 10.
        if (!arena.objectsOf<CdogAssalt>(0).empty()) {
            EXPECT_EQ(pit->collidable, pit->radius == 10) << frames;
        }
        if (drone->hp != last) hits.push_back(frames - 1); // the age of this frame's update
        last = drone->hp;
    }
    // Full size from its update at age 18 to that at age 66 (45 + 20 + 1 and
    // the shrink of age 66): hits every 10 frames from 18.
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front(), 18);
    // A hit every 10 frames from age 18 on falls at 18, 28, 38, 48 and 58, and the next would come
    // too late. Five hits of power 3 take 15 hp.
    for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_EQ(hits[i] - hits[i - 1], 10);
    EXPECT_LT(hits.back(), 66);
    EXPECT_EQ(1000 - drone->hp, 3 * int(hits.size()));
    EXPECT_EQ(frames, 85); // grows at ages 0..18, shrinks at 66..84, ends then
}

TEST(LoscodStrike, CursesTheCellUnderItAfterTwoSeconds) {
    CharacterArena arena(loscodArena());
    arena.setCell(1, 2, 0, 3); // (112, 16)
    CdogLeed* leed = nullptr;
    {
        // As spawnObject reads the global list and side, the strike is made with player 0's list
        // in place, and the old list is put back afterwards.
        CobjectList& list = arena.objects(0);
        CobjectList* saved = g_currentObjectList;
        g_currentObjectList = &list;
        g_currentSide = 1;
        leed = spawnObject(new CdogLeed(112, 16));
        g_currentObjectList = saved;
    }
    // Covers ages 0 to 119. During this wait the strike lies over the cell without touching it.
    arena.run(120);
    EXPECT_EQ(arena.field(1).map.cellAt(2, 0).value, 3);
    EXPECT_FALSE(leed->collidable);
    arena.step(); // age 120: one contact pass
    EXPECT_EQ(arena.field(1).map.cellAt(2, 0).value, 8);
    // The strike does not break the cell: it turns the 3 into a cursed 8 with 6 hp. One update
    // later the strike itself is gone.
    EXPECT_EQ(arena.field(1).map.cellAt(2, 0).hp, 6);
    arena.step();
    EXPECT_TRUE(arena.objectsOf<CdogLeed>(0).empty());
}

// ---------------------------------------------------------------------------
// The unit.

struct UnitRun {
    // An arena with one unit of player 0 in it. The unit pointer refers to an object in the
    // arena's list, so it may be used only while that unit is alive.
    CharacterArena arena;
    Closcod_unit* unit = nullptr;
    explicit UnitRun(int level = 1) : arena(loscodArena()) {
        unit = dynamic_cast<Closcod_unit*>(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))[0]);
        // Written before the first update, so the whole first cycle already runs at this level.
        unit->level = level;
    }
};

TEST(LoscodUnit, LevelThreeProbesAtTwoTwentyFiveAndDropsThreeCurses) {
    UnitRun r(3);
    // The length in frames of one cycle at level 3.
    const int P = 420;
    EXPECT_EQ(r.unit->cycle(), P);
    // Runs the updates of ages 0 to 224. The probe must not come before the next one.
    r.arena.run(225);
    EXPECT_TRUE(r.arena.objectsOf<CloscodSearcher>(0).empty());
    r.arena.step(); // age 225
    ASSERT_EQ(r.arena.objectsOf<CloscodSearcher>(0).size(), 1u);
    EXPECT_FLOAT_EQ(r.arena.firstOf<CloscodSearcher>(0)->y, 256);
    std::vector<int> strikes;
    for (int f = 226; f < P; ++f) {
        // A strike shows as a rise in the number of curses over one step. The unit's age has
        // already moved on by then, so the age at which it struck is one less.
        const std::size_t before = r.arena.objectsOf<CdogCurse>(0).size();
        r.arena.step();
        const auto curses = r.arena.objectsOf<CdogCurse>(0);
        if (curses.size() > before) {
            strikes.push_back(r.unit->age - 1);
            // Dropped about the unit, waiting 120 frames.
            const CdogCurse* c = curses.back();
            // The new curse has had one update in the step that dropped it, so one frame of its
            // wait is already gone.
            EXPECT_EQ(c->delay, 120 - 1);
            EXPECT_GE(c->x, 16);
            EXPECT_LT(c->x, 176);
            EXPECT_GE(c->y, 320 - 32);
            EXPECT_LT(c->y, 320 + 32);
        }
        if (r.unit->age - 1 == P / 2) {
            EXPECT_FLOAT_EQ(r.unit->x, 160);
        }
    }
    // One strike per level, 20 frames apart from age 240 on. The probe met no cell, so they are
    // curses about the unit and no CdogLeed appears.
    EXPECT_EQ(strikes, (std::vector<int>{240, 260, 280}));
    EXPECT_TRUE(r.arena.objectsOf<CdogLeed>(0).empty());
    // The next cycle's hop goes to the other side.
    r.arena.run(P / 2 + 1);
    EXPECT_FLOAT_EQ(r.unit->x, 32);
}

TEST(LoscodUnit, AProbeThatMetACellBringsStrikesOnTheFarRows) {
    UnitRun r(2);
    // Fills seven rows of player 1's column 1 with 3 and 4 in turn, so that no three equal cells
    // lie together and clear before the probe arrives.
    for (int row = 0; row <= 6; ++row) r.arena.setCell(1, 1, row, 3 + row % 2);
    r.arena.run(261); // updates of ages 0..260
    EXPECT_TRUE(r.unit->targetFound);
    auto leeds = r.arena.objectsOf<CdogLeed>(0);
    ASSERT_EQ(leeds.size(), 2u); // at 240 and 260
    for (CdogLeed* l : leeds) {
        // Cell centres lie at 16 plus a multiple of 32 on both axes, so these checks prove that
        // each strike is aimed at a cell.
        EXPECT_EQ((int(l->x) - 16) % 32, 0);
        EXPECT_EQ((int(l->y) - 16) % 32, 0);
        // Row 6 has its centre at y = 208. A strike below 192 therefore lies on rows 0 to 5,
        // farther from player 0 than the front cell of the column.
        EXPECT_LT(l->y, 6 * 32);
    }
    EXPECT_TRUE(r.arena.objectsOf<CdogCurse>(0).empty());
}

TEST(LoscodUnit, ASecondSummonLevelsUp) {
    UnitRun r;
    // With a unit already on the field, the summon makes no new object, so fire returns an empty
    // list. The existing unit takes the gain instead and ends with a higher level and more hp than
    // the 75 it started with.
    EXPECT_TRUE(r.arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0, 1, 3)).empty());
    EXPECT_EQ(r.arena.objectsOf<Closcod_unit>(0).size(), 1u);
    EXPECT_GT(r.unit->level, 1);
    EXPECT_GT(r.unit->hp, 75);
}

TEST(LoscodProbe, WritesNothingOnceItsUnitDied) {
    UnitRun r;
    // 226 updates end with the one at age 225, which launches the probe, so the probe is there and
    // the unit is still alive.
    r.arena.run(226);
    CloscodSearcher* probe = r.arena.firstOf<CloscodSearcher>(0);
    ASSERT_NE(probe, nullptr);
    r.unit->takeDamage(100000);
    r.arena.step();
    EXPECT_TRUE(r.arena.objectsOf<Closcod_unit>(0).empty());
    // The probe must outlive its unit. It holds a CobjectHandle to it and not a bare pointer, so
    // it can tell that the unit is gone.
    ASSERT_EQ(r.arena.firstOf<CloscodSearcher>(0), probe);
    // The cells are set only now, so the probe cannot have met one while its unit was alive. The
    // touch by hand then makes it report to a unit that no longer exists; all it may do is end
    // itself.
    for (int row = 0; row <= 6; ++row) r.arena.setCell(1, 1, row, 3 + row % 2);
    Chex& cell = r.arena.field(1).map.cellAt(1, 6);
    probe->contactTags = cell.tags;
    probe->touch(&cell);
    r.arena.step();
    EXPECT_TRUE(r.arena.objectsOf<CloscodSearcher>(0).empty());
}

// ---------------------------------------------------------------------------
// Mirror symmetry.

struct MirrorCase {
    // Each attack compared here is a run event, so the case needs no flag for cell or summary.
    const char* name;
    int value, direction, frames;
};

void PrintTo(const MirrorCase& c, std::ostream* os) { *os << c.name; }

class LoscodMirror : public ::testing::TestWithParam<MirrorCase> {};

// Steps one battle as player 0 and its half-turned twin as player 1, and compares the objects pair
// by pair in list order. Positions may differ by a whole unit: a start at 100.6 is cut to 100,
// while its mirror 91.4 is cut to 91, which mirrors back to 101.
TEST_P(LoscodMirror, PlayerOneMirrorsPlayerZero) {
    const MirrorCase& c = GetParam();
    CharacterArena a(loscodArena()), b(loscodArena());
    a.fire(0, CharacterArena::runEvent(0, c.value, c.direction, 3, 1, 1));
    b.fire(1, CharacterArena::runEvent(1, c.value, c.direction, 3, 1, 1));
    dz::test::stepTogether(a, b, c.frames, [&](int f) {
        dz::test::expectPairedInOrder(a.objects(0), b.objects(1), f, [&](const Clives& oa, const Clives& ob) {
            // Curses drop at random places. The unit hops to the same x for
            // both players. Starting points are whole units, so a drone
            // near a side wall may bounce a frame apart.
            if (dynamic_cast<const CdogCurse*>(&oa)) return;
            // Within 4 units of touching a side wall one of the pair may already have turned while
            // the other has not, so their x and vx are left out there. All the other members are
            // still compared.
            const auto nearWall = [](const Clives& o) { return o.x < o.radius + 4 || o.x > 192 - o.radius - 4; };
            const bool compareX = !dynamic_cast<const Closcod_unit*>(&oa) && !nearWall(oa) && !nearWall(ob);
            if (compareX) {
                EXPECT_NEAR(oa.getX(false), 192 - ob.getX(false), 1.01) << typeid(oa).name() << " frame " << f;
                EXPECT_NEAR(oa.vx, -ob.vx, 0.001) << typeid(oa).name() << " frame " << f;
            }
            EXPECT_NEAR(oa.getY(false), 768 - ob.getY(false), 1.01) << typeid(oa).name() << " frame " << f;
            EXPECT_NEAR(oa.vy, -ob.vy, 0.001) << typeid(oa).name() << " frame " << f;
            EXPECT_EQ(oa.hp, ob.hp);
            EXPECT_EQ(oa.power, ob.power);
            EXPECT_EQ(oa.collidable, ob.collidable);
        });
    });
}

// The pit's 90 frames cover its whole life of 85. The unit's 355 go on past the age at which it
// sends its probe.
INSTANTIATE_TEST_SUITE_P(Attacks, LoscodMirror,
                         ::testing::Values(MirrorCase{"pit", 2, kRunVertical, 90},
                                           MirrorCase{"horrors", 2, kRunHorizontal, 150},
                                           MirrorCase{"virus", 6, kRunDiagonal, 300},
                                           MirrorCase{"unit", 7, kRunVertical, 355}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Determinism and drawing.

std::vector<uint64_t> battleHashes(bool draw, bool quiet = false) {
    // Plays a fixed battle with seed 7 and returns the hashes it gathers. With quiet set, the
    // cells and drones stay but no attack is made.
    ArenaSetup setup = loscodArena(7);
    setup.drawFrames = draw;
    CharacterArena arena(setup);
    for (int side = 0; side < 2; ++side)
        for (int r = 0; r < 3; ++r) arena.setCell(side, 2, r, 3 + r % 2);
    arena.placeDrone(0, 100, 600);
    arena.placeDrone(1, 80, 150);
    if (!quiet) {
        for (int side = 0; side < 2; ++side) {
            arena.fire(side, CharacterArena::runEvent(side, 7, kRunVertical, 3, 0, 0));
            arena.fire(side, CharacterArena::runEvent(side, 2, kRunVertical, 3, 2, 0, 2));
            arena.fire(side, CharacterArena::runEvent(side, 2, kRunHorizontal, 3, 1, 1));
            // The virus is queued and the other attacks are fired directly, so both ways of
            // bringing in an attack are part of the hashes.
            arena.queue(side, CharacterArena::runEvent(side, 6, kRunDiagonal, 3, 0, 0));
        }
    }
    std::vector<uint64_t> hashes;
    arena.run(400, &hashes);
    return hashes;
}

TEST(LoscodRuns, SameSeedSameHashesAndDrawingChangesNothing) {
    // The 400 must match the number of frames that battleHashes runs.
    dz::test::expectRepeatableHashes(battleHashes, 400, 10);
}

TEST(LoscodRuns, TheHashSeesEveryMemberPlayReads) {
    CharacterArena arena(loscodArena(7));
    arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0));
    // The times add up to 226 updates, so the probe of age 225 appears in the very last one. The
    // virus is fired late so that it is still flying when all three are looked up.
    arena.run(220);
    arena.fire(0, CharacterArena::runEvent(0, 6, kRunDiagonal, 3, 0, 0));
    arena.run(6);
    auto* unit = arena.firstOf<Closcod_unit>(0);
    auto* virus = arena.firstOf<CdogVirus>(0);
    auto* probe = arena.firstOf<CloscodSearcher>(0);
    ASSERT_TRUE(unit && virus && probe);
    // Kept so that the probe's link to its unit can be put back after it was reset.
    const CobjectHandle<Closcod_unit> handle = probe->unit;
    // Each change must be one that a second call takes back. The two flags flip again whatever d
    // is, baseVy adds the opposite d, and the probe's link is cleared for a positive d and
    // restored from the saved handle otherwise.
    const std::vector<dz::test::HashChange> changes = {
        {"unit targetFound", [&](int) { unit->targetFound = !unit->targetFound; }},
        {"virus baseVy", [&](int d) { virus->baseVy += float(d); }},
        {"virus bursting", [&](int) { virus->bursting = !virus->bursting; }},
        {"probe unit", [&](int d) { d > 0 ? probe->unit.reset() : void(probe->unit = handle); }},
    };
    dz::test::expectEachChangeMovesHash(arena, changes);
}

// ---------------------------------------------------------------------------
// A whole match.

TEST(LoscodMatch, ComputerPlayersUseLoscodsAttacksAndUnit) {
    // Asks for four of the six classes. The strike and the probe are left out, so a match that
    // never shows them still passes.
    dz::test::expectComputerMatchShows("loscod", {dz::test::isA<CdogHorror>, dz::test::isA<CdogAssalt>,
                                                  dz::test::isA<CdogVirus>, dz::test::isA<Closcod_unit>});
}

} // namespace
