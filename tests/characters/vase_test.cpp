// vase: its kit table, flower, gun and shots, vines and unit, in the
// character arena.
#include "characters/vase.h"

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

// Turns a list of objects into one string of kind names, which the table test compares with
// strings such as "Cshot Cshot".
std::string kindsOf(const std::vector<Clives*>& objs) {
    // CslySeed is itself a Csly, as the vine tests show by finding the seed among objectsOf<Csly>.
    // It therefore stands ahead of Csly here, so that a search from the front meets the narrower
    // kind first. Keep that order when adding kinds.
    static const std::vector<dz::test::NamedKind> kinds = {
        {"CvaseFlower", dz::test::isA<CvaseFlower>},
        {"Chascoralgun", dz::test::isA<Chascoralgun>},
        {"CseedBullet", dz::test::isA<CseedBullet>},
        {"CslySeed", dz::test::isA<CslySeed>},
        {"Csly", dz::test::isA<Csly>},
        {"Cvase_unit", dz::test::isA<Cvase_unit>},
    };
    return dz::test::kindsOf(objs, kinds);
}

// Gives both players the vase kit. The seed fixes the random stream, so two arenas made with the
// same seed and stepped alike can be compared frame by frame.
ArenaSetup vaseArena(uint32_t seed = 1) { return dz::test::bothSides("vase", seed); }

// Spawns obj into the side's list as a handler would.
template <class T>
T* spawnOn(CharacterArena& arena, int side, T* obj) {
    // The entry is built from the raw pointer and the same pointer is handed back, so a test can
    // set the object's fields before the next step.
    arena.objects(side).push_back(CobjectEntry(obj));
    return obj;
}

// ---------------------------------------------------------------------------
// The handler table.

using TableCase = dz::test::KindTableCase;

class VaseTable : public ::testing::TestWithParam<TableCase> {};

// Fires one event for player 0 in a fresh arena per case, so nothing an earlier case spawned can
// show up in the result. An empty expected string means the handler makes no object.
TEST_P(VaseTable, ColumnMakesItsObjects) {
    const TableCase& c = GetParam();
    CharacterArena arena(vaseArena());
    const CattackEvent e = dz::test::tableEvent(0, c.value, c.direction, c.summary);
    EXPECT_EQ(kindsOf(arena.fire(0, e)), c.made);
}

// Value 3 is where vase differs: one plain and two summary directions make its own objects, and
// the other three make nothing. For value 7 the three summary directions lead to the same unit.
INSTANTIATE_TEST_SUITE_P(
    Columns, VaseTable,
    ::testing::Values(TableCase{3, kRunVertical, false, ""}, TableCase{3, kRunHorizontal, false, ""},
                      TableCase{3, kRunDiagonal, false, "CslySeed"}, TableCase{3, kRunVertical, true, "Chascoralgun"},
                      TableCase{3, kRunHorizontal, true, "CvaseFlower"}, TableCase{3, kRunDiagonal, true, ""},
                      // Other values keep the default attacks.
                      TableCase{2, kRunVertical, false, "Cshot Cshot"},
                      TableCase{4, kRunDiagonal, false, "Cshot Cshot Cshot"},
                      TableCase{8, kRunHorizontal, false, "CdogCurse CdogCurse"},
                      TableCase{7, kRunDiagonal, false, ""}, TableCase{7, kRunVertical, true, "Cvase_unit"},
                      TableCase{7, kRunHorizontal, true, "Cvase_unit"}, TableCase{7, kRunDiagonal, true, "Cvase_unit"}),
    dz::test::TableCellName());

TEST(VaseKit, MadeForItsIdOnly) {
    auto kit = makeCharacterKit("vase");
    // The table has six slots per value, so value v starts at 6 x (v - 1): 12 for value 3, 36 for
    // value 7, 6 for value 2. Within a value the plain vertical, horizontal and diagonal cases
    // come first, then the three summary ones. Slot 12 + 2 is thus value 3, diagonal, plain, which
    // matches the CslySeed row of the table above.
    EXPECT_EQ(kit->handlers[12 + 2], &launchCslySeed);
    EXPECT_EQ(kit->handlers[12 + 3], &launchChascoralgun);
    EXPECT_EQ(kit->handlers[12 + 4], &launchCvaseFlower);
    EXPECT_EQ(kit->handlers[12 + 5], &CcharacterKit::noOp);
    EXPECT_EQ(kit->handlers[36 + 5], &summonUnitVase);
    EXPECT_EQ(kit->handlers[6 + 2], &CcharacterKit::fireShotRings);
    // The id is matched with its case: "Vase" gets no vase handlers, and slot 14 keeps the default
    // shot rings.
    EXPECT_EQ(makeCharacterKit("Vase")->handlers[12 + 2], &CcharacterKit::fireShotRings);
}

// ---------------------------------------------------------------------------
// Figures at chain 1 and chain 5 (T 10, m 4): runs of three cells of
// strength 1, single cells of strength 1.

struct FigureCase {
    // One row of expected figures per chain. The fields after it are results read from the spawned
    // objects, except that flowerSpeed is a magnitude: player 0's flower moves towards smaller y,
    // so the test negates it.
    int chain;
    int seedHp;
    int gunClips;
    int flowerLife;
    float flowerHalfWidth, flowerSpeed;
};

// GoogleTest finds this overload by the type's namespace and prints the chain in failure messages
// instead of the struct's raw bytes.
void PrintTo(const FigureCase& c, std::ostream* os) { *os << "chain " << c.chain; }

class VaseFigures : public ::testing::TestWithParam<FigureCase> {};

TEST_P(VaseFigures, AttacksOfARunOfThree) {
    const FigureCase& f = GetParam();
    CharacterArena arena(vaseArena());

    // The seed's own constructor draws a direction it then replaces.
    const int before = g_random.index();
    auto seeds = arena.fire(0, CharacterArena::cellEvent(0, 3, kRunDiagonal, 1, 2, f.chain));
    // Counts draws from the shared generator. One draw more or less here would shift each random
    // choice that follows, and with it the outcome of a seeded battle.
    EXPECT_EQ(g_random.index() - before, 1);
    ASSERT_EQ(seeds.size(), 1u);
    auto* seed = dynamic_cast<CslySeed*>(seeds[0]);
    ASSERT_NE(seed, nullptr);
    EXPECT_EQ(seed->hp, f.seedHp);
    EXPECT_FLOAT_EQ(seed->vx, 0);
    EXPECT_FLOAT_EQ(seed->vy, 0);
    // The event names column 1, row 2, and cells are 32 units wide: 32 x 1 + 16 = 48 across, and
    // 768 - 32 x 2 - 16 = 688 down, since player 0's rows count up from the bottom.
    EXPECT_FLOAT_EQ(seed->x, 48);
    EXPECT_FLOAT_EQ(seed->y, 688);
    EXPECT_FLOAT_EQ(seed->mass, 0.25f);
    EXPECT_FLOAT_EQ(seed->radius, 4);
    EXPECT_EQ(seed->power, 1);
    EXPECT_EQ(seed->rehitInterval, 60);
    EXPECT_EQ(seed->generation, 0);
    EXPECT_EQ(seed->branchesLeft, 2);
    // A seed is the root of its vine, so it has no parent and its x and y are field positions.
    // Segments store an offset from their parent instead.
    EXPECT_EQ(seed->parent, nullptr);
    EXPECT_FALSE(seed->parentRelative);
    EXPECT_EQ(seed->tags, CtagSet({"hex_attack", "drone"}));
    EXPECT_EQ(seed->handlers.size(), 4u);
    // Two of the four handlers share the key "hexdrone", so the container has to accept repeated
    // keys; a map with unique keys would drop one.
    EXPECT_EQ(seed->handlers.count("hexdrone"), 2u);

    auto guns = arena.fire(0, CharacterArena::runEvent(0, 3, kRunVertical, 3, 2, 0, f.chain));
    ASSERT_EQ(guns.size(), 1u);
    auto* gun = dynamic_cast<Chascoralgun*>(guns[0]);
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->clips, f.gunClips);
    // The gun starts unloaded. Its first step takes a clip and turns it into six shots, as the
    // firing test below checks at age 0.
    EXPECT_EQ(gun->shotsLeft, 0);
    EXPECT_EQ(gun->hp, 18);
    EXPECT_EQ(gun->power, 0);
    EXPECT_FLOAT_EQ(gun->radius, 20);
    EXPECT_FALSE(gun->leaving);
    EXPECT_TRUE(gun->hasTag("drone") && gun->hasTag("wash_gun"));

    auto flowers = arena.fire(0, CharacterArena::runEvent(0, 3, kRunHorizontal, 3, 1, 2, f.chain));
    ASSERT_EQ(flowers.size(), 1u);
    auto* flower = dynamic_cast<CvaseFlower*>(flowers[0]);
    ASSERT_NE(flower, nullptr);
    EXPECT_EQ(flower->lifetime, f.flowerLife);
    EXPECT_FLOAT_EQ(flower->halfWidth, f.flowerHalfWidth);
    EXPECT_FLOAT_EQ(flower->halfHeight, 16);
    EXPECT_FLOAT_EQ(flower->vy, -f.flowerSpeed);
    EXPECT_EQ(flower->power, 0);
    EXPECT_EQ(flower->absorbed, 0);
    // The flower holds a pointer to the kit's own cells, not a copy, so the shield it pays at its
    // end lands on the live field.
    EXPECT_EQ(flower->rowCells, arena.kit(0).cells);
    EXPECT_FLOAT_EQ(flower->mass, -1);
    EXPECT_EQ(flower->tags, CtagSet({"attack", "pierce_bullet", "magic"}));
    EXPECT_EQ(flower->handlers.size(), 4u);
}

// The chain 1 row fits the same sums with T 1, m 1 and w 3: 1 x 180 x 3 / 3 + 240 = 420 frames,
// and (1 + 5) x 3 = 18 for the speed. The half width is 16 x w, giving 48 and 96.
INSTANTIATE_TEST_SUITE_P(Chains, VaseFigures,
                         ::testing::Values(FigureCase{1, 6, 1, 420, 48, 18},
                                           // w 6: 10 x 180 x 3 / 6 + 240; speed (4 + 5) x 3
                                           FigureCase{5, 60, 10, 1140, 96, 27}),
                         [](const auto& info) { return "chain" + std::to_string(info.param.chain); });

// ---------------------------------------------------------------------------
// The flower.

TEST(VaseFlower, GlidesBobsAndEndsAfterItsLifetime) {
    CharacterArena arena(vaseArena());
    auto* flower = dynamic_cast<CvaseFlower*>(arena.fire(0, CharacterArena::runEvent(0, 3, kRunHorizontal, 3, 1, 2))[0]);
    const float y0 = flower->y;
    float bob = 0;
    // Repeats the flower's bob with the same cosine and float constant, so rounding stays close.
    // The angle moves 2 degrees a frame and comes full circle in 180 frames, so those cancel out
    // and ages 180 to 199 make up the sum.
    for (int age = 0; age < 200; ++age) bob += portableCos(float(2 * age) * 0.017453292f) * 0.25f;
    arena.run(200);
    // About ten times its speed of 18, plus the bob.
    EXPECT_NEAR(flower->y, y0 - 162 + bob, 0.05);
    EXPECT_NEAR(flower->vy, 0, 1e-6);
    // Together with the first 200 frames this makes 421 updates, ages 0 to 420. A lifetime of 420
    // therefore includes age 420, and the flower goes on the update after it.
    arena.run(221); // age 420: not yet over
    ASSERT_EQ(arena.objectsOf<CvaseFlower>(0).size(), 1u);
    arena.step();
    EXPECT_TRUE(arena.objectsOf<CvaseFlower>(0).empty());
}

// Absorbed power, shared over the six edge cells when the flower ends.
TEST(VaseFlower, PaysWhatItSwallowedAsShieldOnTheEdgeRow) {
    // The share per cell is a whole-number division by six with the rest dropped: 11 / 6 gives 1
    // and 40 / 6 gives 6.
    struct Case {
        int absorbed;
        int shield;
    };
    for (const Case c : {Case{11, 1}, Case{0, 0}, Case{40, 6}}) {
        CharacterArena arena(vaseArena());
        // No run among them.
        for (int column = 0; column < 6; ++column) arena.setCell(0, column, 0, 1 + column % 2);
        // This cell must come out with no shield, which shows that the payment keeps to row 0.
        arena.setCell(0, 2, 1, 4); // not on the edge row
        auto* flower =
            dynamic_cast<CvaseFlower*>(arena.fire(0, CharacterArena::runEvent(0, 3, kRunHorizontal, 3, 1, 2))[0]);
        flower->absorbed = c.absorbed;
        // Counted before the flower is marked dead, so the check below sees just the bubble its
        // end adds. That bubble appears even when nothing was absorbed.
        const std::size_t bubbles = arena.effectsOf<Cbubble>().size();
        // Marking it dead does not pay anything yet; the payment comes when the next step removes
        // the flower from the list.
        flower->dead = true;
        arena.step();
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(arena.field(0).map.cellAt(column, 0).shield, c.shield) << c.absorbed << " column " << column;
        EXPECT_EQ(arena.field(0).map.cellAt(2, 1).shield, 0);
        // The bubble goes to the effect list.
        auto all = arena.effectsOf<Cbubble>();
        ASSERT_EQ(all.size(), bubbles + 1) << c.absorbed;
        EXPECT_EQ(all.back()->colour, 0xffc0c0);
        // The bubble is as wide as the flower: 48 is the half width of a chain 1 run of three.
        EXPECT_FLOAT_EQ(all.back()->radius, 48);
        EXPECT_TRUE(arena.objectsOf<Cbubble>(0).empty());
        EXPECT_TRUE(arena.objectsOf<Cbubble>(1).empty());
    }
}

// Opponent shots of kinds 0 to 3 die on it and count; pierce and inco pass.
TEST(VaseFlower, SwallowsTheOpponentsBulletsInPlay) {
    CharacterArena arena(vaseArena());
    auto* flower = dynamic_cast<CvaseFlower*>(arena.fire(0, CharacterArena::runEvent(0, 3, kRunHorizontal, 3, 1, 2))[0]);
    // By now the flower has stopped gliding and merely bobs, so it waits in the shots' path. The
    // 300 frames used in this test stay under its lifetime of 420, which keeps the pointer valid.
    arena.run(200);
    // Player 1's strong shots down column 3: two shots of power 4.
    arena.fire(1, CharacterArena::cellEvent(1, 1, kRunVertical, 3, 0));
    arena.run(100);
    // Two shots of power 4 add up to 8. The full life line below shows that neither got past the
    // flower.
    EXPECT_EQ(flower->absorbed, 8);
    EXPECT_TRUE(arena.objectsOf<Cshot>(1).empty());
    EXPECT_EQ(arena.field(0).lifeLine.hp, ClifeLine::kFullLife);

    for (int kind : {4, 5}) {
        Cbullet passing(kind);
        passing.power = 9;
        // touch() is called directly here, without the contact pass, so the bullet's tags have to
        // be handed over first. Had either bullet been swallowed, its power of 9 would show in the
        // total.
        flower->contactTags = passing.tags;
        flower->touch(&passing);
    }
    EXPECT_EQ(flower->absorbed, 8);
}

// ---------------------------------------------------------------------------
// The gun.

TEST(VaseGun, FiresSixShotsPerClipTheFirstAtAgeFortyFive) {
    CharacterArena arena(vaseArena());
    auto* gun = dynamic_cast<Chascoralgun*>(arena.fire(0, CharacterArena::runEvent(0, 3, kRunVertical, 3, 2, 0))[0]);
    // Two clips are enough to cover firing, reloading and leaving in one run.
    gun->clips = 2;
    std::vector<int> shotAges;
    int leftAt = -1;
    float homeward = 0;
    bool gone = false;
    for (int f = 0; f < 800; ++f) {
        // The age is read before the step because the step advances it. Recorded ages are thus the
        // ones the gun's update worked with.
        const int age = gun->age;
        arena.step();
        // This check has to come before gun is read again: once the gun has left the list, the
        // pointer must not be used.
        if (arena.objectsOf<Chascoralgun>(0).empty()) {
            gone = true;
            break;
        }
        // A shot steps in the frame it is fired.
        for (CseedBullet* shot : arena.objectsOf<CseedBullet>(0))
            if (shot->age == 1) shotAges.push_back(age);
        if (leftAt < 0 && gun->leaving) leftAt = age;
        // Overwritten on each frame of the flight home, so after the loop it holds the last speed
        // seen before the gun went.
        if (gun->leaving) homeward = gun->vy;
        // The first update loads a clip: clips goes from 2 to 1 and shotsLeft from 0 to 6.
        if (age == 0) {
            EXPECT_EQ(gun->clips, 1);
            EXPECT_EQ(gun->shotsLeft, 6);
        }
    }
    ASSERT_EQ(shotAges.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        // Six at 45 .. 270, a load at 315, six more at 360 .. 585.
        const int expected = 45 * int(i + 1) + (i >= 6 ? 45 : 0);
        EXPECT_EQ(shotAges[i], expected) << "shot " << i;
    }
    // The gun acts on beats of 45 frames. Beats 1 to 6 fire, beat 7 loads, beats 8 to 13 fire, and
    // beat 14, at 45 x 14 = 630, finds no clip left and sends it home.
    EXPECT_EQ(leftAt, 630);
    EXPECT_FLOAT_EQ(homeward, 6); // flying home, down for player 0
    EXPECT_TRUE(gone);
}

TEST(VaseGun, WithoutClipsLeavesAtOnceWithoutFiring) {
    CharacterArena arena(vaseArena());
    auto* gun = dynamic_cast<Chascoralgun*>(arena.fire(0, CharacterArena::runEvent(0, 3, kRunVertical, 3, 2, 0))[0]);
    gun->clips = 0;
    arena.step();
    EXPECT_TRUE(gun->leaving);
    int frames = 1;
    // The frame limit ends the loop if the gun never leaves, so that fault shows as a failed check
    // below and not as a hanging test.
    while (!arena.objectsOf<Chascoralgun>(0).empty() && frames < 200) {
        arena.step();
        ++frames;
    }
    EXPECT_TRUE(arena.objectsOf<CseedBullet>(0).empty());
    EXPECT_LT(frames, 200);
    EXPECT_FALSE(arena.kit(0).unit.alive());
}

TEST(VaseGun, AimsAtARandomTargetOrStraightAhead) {
    CharacterArena arena(vaseArena());
    auto* gun = dynamic_cast<Chascoralgun*>(arena.fire(0, CharacterArena::runEvent(0, 3, kRunVertical, 3, 2, 0))[0]);
    // fire() is called outside a step here, so the test sets the current list itself; the shot is
    // then found in player 0's objects.
    g_currentObjectList = &arena.objects(0);
    g_targets.clear();
    ASSERT_TRUE(gun->fire());
    CseedBullet* straight = arena.objectsOf<CseedBullet>(0).back();
    EXPECT_NEAR(straight->vx, 0, 1e-5);
    EXPECT_NEAR(straight->vy, -8, 1e-5);
    // The shot starts at the gun's position cut to whole units, so the expected x is truncated the
    // same way.
    EXPECT_FLOAT_EQ(straight->x, float(int(gun->x)));
    EXPECT_EQ(straight->power, 16);
    EXPECT_FLOAT_EQ(straight->radius, 6);
    EXPECT_EQ(straight->kind, 2);

    arena.placeDrone(1, gun->x + 100, gun->y);
    // With a single target the random pick has one possible result. The drone stands 100 units to
    // the right at the same height, so the speed of 8 goes entirely into vx.
    g_targets = {&arena.objects(1).back()};
    ASSERT_TRUE(gun->fire());
    CseedBullet* aimed = arena.objectsOf<CseedBullet>(0).back();
    EXPECT_NEAR(aimed->vx, 8, 1e-3);
    EXPECT_NEAR(aimed->vy, 0, 1e-2);
    // The entry belongs to this arena's list, so the global must not keep pointing at it once the
    // arena is gone.
    g_targets.clear();
}

TEST(VaseSeedBullet, BouncesWithoutAFlashAndLeavesABubble) {
    CharacterArena arena(vaseArena());
    // The shot is constructed outside a handler, so the side is set by hand. The value 1 goes with
    // arena side 0 here, just as player 0's unit colours are found at g_unitColours[1].
    g_currentSide = 1;
    auto* shot = spawnOn(arena, 0, new CseedBullet());
    shot->x = 3;
    shot->y = 400;
    shot->vx = -2;
    const std::size_t flashes = arena.effectsOf<CatLine>().size();
    arena.step();
    // The wall puts the shot back at 9 and turns its speed round before it moves, so the same step
    // carries it on by 2.
    EXPECT_FLOAT_EQ(shot->x, 9 + 2);
    EXPECT_FLOAT_EQ(shot->vx, 2);
    EXPECT_EQ(arena.effectsOf<CatLine>().size(), flashes);
    shot->dead = true;
    arena.step();
    EXPECT_EQ(arena.effectsOf<Cbubble>().back()->colour, 0xffc040);
}

// ---------------------------------------------------------------------------
// Vines.

TEST(VaseVine, ASeedFedTwelveTimesGrowsTwoSegmentsAndLosesItsTags) {
    CharacterArena arena(vaseArena());
    auto* seed = dynamic_cast<CslySeed*>(arena.fire(0, CharacterArena::cellEvent(0, 3, kRunDiagonal, 2, 5))[0]);
    for (int k = 0; k < 12; ++k) {
        // The cooldown is cleared by hand so that twelve feeds can follow each other without
        // waiting 45 frames between them.
        seed->feedCooldown = 0;
        seed->takeVineFeed();
        EXPECT_EQ(seed->feedCooldown, 45);
    }
    EXPECT_EQ(seed->energy, 12);
    // A branch costs 6 energy and one grows per step, so 12 energy takes two steps. The seed can
    // grow on consecutive frames, unlike its segments.
    arena.step();
    EXPECT_EQ(arena.objectsOf<Csly>(0).size(), 2u); // the seed and one segment
    EXPECT_EQ(seed->branchesLeft, 1);
    arena.step();
    auto vines = arena.objectsOf<Csly>(0);
    ASSERT_EQ(vines.size(), 3u);
    EXPECT_EQ(seed->energy, 0);
    EXPECT_EQ(seed->branchesLeft, 0);
    EXPECT_TRUE(seed->tags.empty());
    // The seed was in the list first, so index 0 is the seed and its segments start at 1.
    for (std::size_t i = 1; i < 3; ++i) {
        Csly* segment = vines[i];
        EXPECT_EQ(segment->generation, 1);
        EXPECT_EQ(segment->branchesLeft, 2);
        EXPECT_EQ(segment->parent, seed);
        EXPECT_EQ(segment->lineParent, seed);
        EXPECT_TRUE(segment->parentRelative);
        EXPECT_EQ(segment->tags, CtagSet({"hex_attack"}));
        EXPECT_TRUE(segment->handlers.empty());
        EXPECT_EQ(segment->power, 1);
        EXPECT_EQ(segment->rehitInterval, 60);
        // Up and out at 30 to 149 degrees, half a unit per frame.
        EXPECT_NEAR(std::hypot(segment->vx, segment->vy), 0.5f, 1e-5);
        // The flattest angle, 30 degrees, gives an upward speed of 0.5 x 0.5 = 0.25; the bound of
        // 0.24 leaves room for rounding. Up is negative y.
        EXPECT_LT(segment->vy, -0.24f);
    }
    // More energy grows nothing more: the count runs on below 0.
    seed->energy = 6;
    arena.step();
    EXPECT_EQ(arena.objectsOf<Csly>(0).size(), 3u);
    EXPECT_EQ(seed->branchesLeft, -1);
}

TEST(VaseVine, SegmentsGrowThirtyUnitsOnTheirBeatsAndFollowTheSeed) {
    CharacterArena arena(vaseArena());
    auto* seed = dynamic_cast<CslySeed*>(arena.fire(0, CharacterArena::cellEvent(0, 3, kRunDiagonal, 2, 5))[0]);
    seed->energy = 6;
    arena.step();
    Csly* segment = arena.objectsOf<Csly>(0).at(1);
    arena.run(61); // ages 0..60: stops at 60
    EXPECT_FLOAT_EQ(segment->vx, 0);
    // Half a unit a frame for 60 frames makes 30 units. The segment's x and y are its offset from
    // the seed, so their length is the vine piece itself.
    EXPECT_NEAR(std::hypot(segment->x, segment->y), 30, 0.01);
    // It follows the seed, keeping its offset.
    const float ox = segment->x, oy = segment->y;
    seed->x += 10;
    // getX and getY resolve the offset against the parent at the time of the call, so the move
    // shows without a step in between.
    EXPECT_FLOAT_EQ(segment->getX(false), seed->x + ox);
    EXPECT_FLOAT_EQ(segment->getY(false), seed->y + oy);
    // A segment grows only on its 30-frame beats.
    segment->energy = 6;
    arena.run(28); // ages 61..88
    EXPECT_EQ(arena.objectsOf<Csly>(0).size(), 2u);
    arena.step(); // age 90
    EXPECT_EQ(arena.objectsOf<Csly>(0).size(), 3u);
    EXPECT_EQ(arena.objectsOf<Csly>(0).back()->generation, 2);
    // The seed's death takes the whole vine with it.
    seed->takeDamage(1000);
    // The damage is far above the seed's health. One step clears the seed, its segment and that
    // segment's own child, so no segment is left holding a dead parent.
    arena.step();
    EXPECT_TRUE(arena.objectsOf<Csly>(0).empty());
}

TEST(VaseVine, ThirdGenerationGrowsOneChild) {
    CharacterArena arena(vaseArena());
    auto* seed = dynamic_cast<CslySeed*>(arena.fire(0, CharacterArena::cellEvent(0, 3, kRunDiagonal, 2, 5))[0]);
    // The list and side are set by hand because the segments are spawned outside a step, and
    // grow() adds its child the same way.
    g_currentObjectList = &arena.objects(0);
    g_currentSide = 1;
    Csly* second = spawnObject(new Csly(seed, 2));
    Csly* third = spawnObject(new Csly(second, 3));
    EXPECT_EQ(second->branchesLeft, 2);
    // Generation 2 may branch twice but generation 3 just once, which thins the vine out towards
    // its ends.
    EXPECT_EQ(third->branchesLeft, 1);
    third->energy = 6;
    // Calling grow() directly skips the wait for the segment's 30-frame beat. One branch uses up
    // its allowance, and with it the tags.
    third->grow();
    EXPECT_EQ(third->branchesLeft, 0);
    EXPECT_TRUE(third->tags.empty());
    EXPECT_EQ(arena.objectsOf<Csly>(0).back()->generation, 4);
}

TEST(VaseVine, FeedsOnAnOpponentCellOncePerCooldown) {
    CharacterArena arena(vaseArena());
    auto* seed = dynamic_cast<CslySeed*>(arena.fire(0, CharacterArena::cellEvent(0, 3, kRunDiagonal, 2, 5))[0]);
    arena.setCell(1, 3, 0, 2); // player 1's column 3, row 0: (80, 16)
    Chex& cell = arena.field(1).map.cellAt(3, 0);
    // The seed is put in the cell's column, 44 units short of its centre, and drifts towards the
    // opponent until they touch.
    seed->x = 80;
    seed->y = 60;
    int fedAt = -1;
    // Stops on the frame of the first feed, so the checks below see the energy, cooldown and cell
    // health right after that one contact.
    for (int f = 0; f < 200 && fedAt < 0; ++f) {
        arena.step();
        if (seed->energy > 0) fedAt = f;
    }
    ASSERT_GE(fedAt, 0);
    EXPECT_EQ(seed->energy, 1);
    EXPECT_EQ(seed->feedCooldown, 45); // set in the contact pass, after this frame's update
    EXPECT_EQ(cell.hp, 5);            // the vine's power 1
    // Pressed against the cell for 60 more frames: one more feed at most
    // after the cooldown, and the cell's rehit interval keeps the count low.
    arena.run(60);
    EXPECT_LE(seed->energy, 2);
}

// ---------------------------------------------------------------------------
// The unit.

Cvase_unit* summon(CharacterArena& arena, int side, float cellStrength = 1) {
    // Valid for a side without a living unit. With one in play the event levels it up and returns
    // an empty list, and taking element 0 would read past the end.
    return dynamic_cast<Cvase_unit*>(
        arena.fire(side, CharacterArena::runEvent(side, 7, kRunVertical, 3, 0, 0, 1, cellStrength))[0]);
}

TEST(VaseUnit, SummonsOnceThenLevelsUp) {
    CharacterArena arena(vaseArena());
    Cvase_unit* unit = summon(arena, 0);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(arena.kit(0).unit.get(), unit);
    EXPECT_EQ(unit->hp, 125);
    EXPECT_FLOAT_EQ(unit->radius, 1);
    EXPECT_FLOAT_EQ(unit->mass, -1);
    EXPECT_TRUE(unit->noPush);
    EXPECT_TRUE(arena.effectsOf<Csaint>().empty());
    EXPECT_EQ(g_unitColours[1][0], 0x100000);
    EXPECT_EQ(g_unitColours[1][1], 0x800040);
    // The second run has cell strength 3. It spawns nothing; it raises the existing unit's level
    // and health.
    EXPECT_TRUE(arena.fire(0, CharacterArena::runEvent(0, 7, kRunHorizontal, 3, 0, 0, 1, 3)).empty());
    EXPECT_EQ(unit->level, 3);
    EXPECT_EQ(unit->hp, 125 + 196); // 157 x 1.25, truncated
}

// The ages at which the unit throws a seed, over its first `ages` frames.
std::vector<int> throwAges(int level, int ages) {
    // A new arena per call, so the unit's age and the seed count start from zero for each level
    // tested.
    CharacterArena arena(vaseArena());
    Cvase_unit* unit = summon(arena, 0);
    unit->level = level;
    std::vector<int> out;
    std::size_t seeds = 0;
    for (int f = 0; f < ages; ++f) {
        const int age = unit->age;
        unit->hp = 1000; // no decay to death on the way
        arena.step();
        const std::size_t now = arena.objectsOf<CslySeed>(0).size();
        // A rise in the number of seeds marks a throw. The count is stored again on each frame, so
        // seeds that die between throws do not hide the next one.
        if (now > seeds) out.push_back(age);
        seeds = now;
    }
    return out;
}

TEST(VaseUnit, ThrowsByLevel) {
    // A throw comes when the age modulo the period equals the phase. Level 1 has period 720 and
    // phase 360, so 360 and 1080; level 3 has 240 and 120, so 120, 360 and 600.
    EXPECT_EQ(throwAges(1, 1100), (std::vector<int>{360, 1080}));
    EXPECT_EQ(throwAges(3, 700), (std::vector<int>{120, 360, 600}));
}

TEST(VaseUnit, ThrowPeriodStaysPositiveAtAnyLevel) {
    CharacterArena arena(vaseArena());
    Cvase_unit* unit = summon(arena, 0);
    // Each row is level, period, phase. The period is 720 / level in whole numbers but at least 1,
    // and the phase is half of it: level 20 gives 36 and 18. From level 721 on the division yields
    // 0, and the lower limit takes over.
    const int cases[][3] = {{1, 720, 360}, {2, 360, 180}, {3, 240, 120}, {20, 36, 18}, {720, 1, 0}, {721, 1, 0},
                            {5000, 1, 0}};
    for (const auto& c : cases) {
        unit->level = c[0];
        EXPECT_EQ(unit->throwPeriod(), c[1]) << c[0];
        EXPECT_EQ(unit->throwPhase(), c[2]) << c[0];
    }
    unit->level = 800;
    arena.run(3); // throws every frame, without dividing by zero
    EXPECT_EQ(arena.objectsOf<CslySeed>(0).size(), 3u);
}

TEST(VaseUnit, ThrownSeedsFlyOutAtFourPerFrame) {
    CharacterArena arena(vaseArena());
    Cvase_unit* unit = summon(arena, 0);
    arena.run(360);
    // A copy of the generator, taken right before the throwing step, foretells the angle without
    // using up the game's own draw. The 360 frames before it cover ages 0 to 359.
    Crandom expected = g_random;
    arena.step(); // age 360
    CslySeed* seed = arena.firstOf<CslySeed>(0);
    ASSERT_NE(seed, nullptr);
    EXPECT_EQ(seed->hp, 23); // made with 24; its decay takes one at age 0
    const float a = float(expected.randInt(360)) * 0.017453292f;
    // Stepped once in its frame: drifted toward the opponent and damped.
    EXPECT_FLOAT_EQ(seed->vx, portableCos(a) * 4 * 0.98f);
    EXPECT_FLOAT_EQ(seed->vy, (portableSin(a) * 4 - 0.1f) * 0.98f);
    // The unit was made with radius 1, so by its first throw it has grown to full size.
    EXPECT_FLOAT_EQ(unit->radius, 48);
}

// ---------------------------------------------------------------------------
// Mirror symmetry between the players (the gun's wander and the flower's bob
// are the same on both sides, and are taken out).

struct SymmetryCase {
    const char* name;
    int value;
    int direction;
    bool summary;
    int frames;
};

void PrintTo(const SymmetryCase& c, std::ostream* os) { *os << c.name; }

class VaseSymmetry : public ::testing::TestWithParam<SymmetryCase> {};

TEST_P(VaseSymmetry, PlayerOneMirrorsPlayerZero) {
    const SymmetryCase& c = GetParam();
    // Both arenas use the same random seed, so player 0's attack in one and player 1's in the
    // other draw the same numbers.
    CharacterArena a(vaseArena()), b(vaseArena());
    const CattackEvent ea = dz::test::mirrorEvent(0, c.value, c.direction, c.summary);
    const CattackEvent eb = dz::test::mirrorEvent(1, c.value, c.direction, c.summary);
    a.fire(0, ea);
    b.fire(1, eb);
    a.placeDrone(1, 60, 200);
    // The field is 192 by 768 and the players face each other, so the mirror is a half turn: (x,
    // y) becomes (192 - x, 768 - y).
    b.placeDrone(0, 192 - 60, 768 - 200);
    float bob = 0;
    dz::test::stepTogether(a, b, c.frames, [&](int f) {
        bob += portableCos(float(2 * f) * 0.017453292f) * 0.25f;
        Chascoralgun* ga = a.firstOf<Chascoralgun>(0);
        Chascoralgun* gb = b.firstOf<Chascoralgun>(1);
        // Both guns draw the same wander, which would move them the same way and not as mirror
        // images. Once per 45-frame beat, the second gun is given the mirrored place and speed of
        // the first. Either pointer is null when its gun is not in play.
        if (ga && gb && ga->age % 45 == 16) {
            gb->vx = -ga->vx;
            gb->vy = -ga->vy;
            gb->x = 192 - ga->x;
            gb->y = 768 - ga->y;
        }
        dz::test::expectPairedInOrder(a.objects(0), b.objects(1), f, [&](const Clives& oa, const Clives& ob) {
            // Both flowers bob in the same direction, so the bob does not cancel when the two
            // heights are added but counts twice.
            const float bobs = dynamic_cast<const CvaseFlower*>(&oa) ? 2 * bob : 0;
            // Aimed shots: the angle helper's 3.14 turns them by up to 0.0016.
            const bool aimed = dynamic_cast<const CseedBullet*>(&oa) != nullptr;
            // An error in the angle adds up along the flight: 8 units a frame x 0.0016 is about
            // 0.013 per frame, so the allowance grows by 0.02 with each frame of age.
            const float place = aimed ? 0.02f * float(oa.age + 1) : 0.02f;
            const float speed = aimed ? 0.02f : 0.002f;
            EXPECT_NEAR(oa.getX(false), 192 - ob.getX(false), place) << typeid(oa).name() << " frame " << f;
            EXPECT_NEAR(oa.getY(false) + ob.getY(false), 768 + bobs, place + 0.03f) << typeid(oa).name() << " frame " << f;
            EXPECT_NEAR(oa.vx, -ob.vx, speed) << typeid(oa).name() << " frame " << f;
            EXPECT_NEAR(oa.vy, -ob.vy, speed) << typeid(oa).name() << " frame " << f;
            EXPECT_EQ(oa.hp, ob.hp);
            EXPECT_EQ(oa.power, ob.power);
        });
    });
}

// The frame counts stop before random or ending events: the flower's 300 lie within its lifetime
// of 420, and a level 1 unit first throws at age 360, after the 350 run here.
INSTANTIATE_TEST_SUITE_P(Attacks, VaseSymmetry,
                         ::testing::Values(SymmetryCase{"seed", 3, kRunDiagonal, false, 150},
                                           SymmetryCase{"gun", 3, kRunVertical, true, 400},
                                           SymmetryCase{"flower", 3, kRunHorizontal, true, 300},
                                           SymmetryCase{"unit", 7, kRunVertical, true, 350}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Determinism and drawing.

std::vector<uint64_t> battleHashes(bool draw, bool quiet = false) {
    // Plays a fixed battle and returns one hash per frame. With draw set, the frames are drawn
    // too, which must leave the hashes unchanged; with quiet set, the cells and drones are there
    // but no attacks.
    ArenaSetup setup = vaseArena(7);
    setup.drawFrames = draw;
    CharacterArena arena(setup);
    for (int column = 0; column < 6; ++column) {
        arena.setCell(0, column, 0, 4);
        arena.setCell(1, column, 0, 5);
    }
    arena.placeDrone(0, 100, 600);
    arena.placeDrone(1, 80, 150);
    if (!quiet) {
        for (int side = 0; side < 2; ++side) {
            arena.fire(side, CharacterArena::runEvent(side, 7, kRunVertical, 3, 0, 0, 1, 3));
            arena.fire(side, CharacterArena::runEvent(side, 3, kRunHorizontal, 3, 1, 1));
            arena.fire(side, CharacterArena::runEvent(side, 3, kRunVertical, 3, 2, 0, 2));
            arena.queue(side, CharacterArena::cellEvent(side, 3, kRunDiagonal, 0, 0, 3));
            arena.queue(side, CharacterArena::cellEvent(side, 1, kRunVertical, 4, 0));
        }
    }
    std::vector<uint64_t> hashes;
    arena.run(500, &hashes);
    return hashes;
}

TEST(VaseRuns, SameSeedSameHashesAndDrawingChangesNothing) {
    dz::test::expectRepeatableHashes(battleHashes, 500, 10);
}

TEST(VaseRuns, TheHashSeesEveryMemberPlayReads) {
    CharacterArena arena(vaseArena(7));
    arena.fire(0, CharacterArena::runEvent(0, 3, kRunHorizontal, 3, 1, 1));
    arena.fire(0, CharacterArena::runEvent(0, 3, kRunVertical, 3, 2, 0));
    auto* seed = dynamic_cast<CslySeed*>(arena.fire(0, CharacterArena::cellEvent(0, 3, kRunDiagonal, 0, 0))[0]);
    // Enough energy for one branch, so a real segment exists by the time the members are changed.
    seed->energy = 6;
    arena.run(5);
    CvaseFlower* flower = arena.firstOf<CvaseFlower>(0);
    Chascoralgun* gun = arena.firstOf<Chascoralgun>(0);
    Csly* segment = arena.objectsOf<Csly>(0).back();
    ASSERT_TRUE(flower && gun && segment && segment != seed);

    // The original pointers are kept so the entries below can put them back: a positive d sets
    // null, another value restores.
    Chex* cells = flower->rowCells;
    Csly* line = segment->lineParent;
    // Each entry must be reversible: the numbers go back when the opposite d is added, and the
    // flag when it is flipped a second time. Add an entry here when a vase class gains a member
    // that affects play.
    const std::vector<dz::test::HashChange> changes = {
        {"flower absorbed", [&](int d) { flower->absorbed += d; }},
        {"flower rowCells", [&](int d) { flower->rowCells = d > 0 ? nullptr : cells; }},
        {"gun leaving", [&](int) { gun->leaving = !gun->leaving; }},
        {"gun shotsLeft", [&](int d) { gun->shotsLeft += d; }},
        {"gun clips", [&](int d) { gun->clips += d; }},
        {"seed energy", [&](int d) { seed->energy += d; }},
        {"seed feedCooldown", [&](int d) { seed->feedCooldown += d; }},
        {"seed branchesLeft", [&](int d) { seed->branchesLeft += d; }},
        {"segment generation", [&](int d) { segment->generation += d; }},
        {"segment lineParent", [&](int d) { segment->lineParent = d > 0 ? nullptr : line; }},
    };
    dz::test::expectEachChangeMovesHash(arena, changes);
}

class VaseDraw : public dz::test::CharacterDrawTest {
protected:
    VaseDraw() : CharacterDrawTest(vaseArena()) {}
};

TEST_F(VaseDraw, EveryObjectEndsInAlphaBlending) {
    auto* flower = arena->fire(0, CharacterArena::runEvent(0, 3, kRunHorizontal, 3, 1, 1))[0];
    auto* gun = arena->fire(0, CharacterArena::runEvent(0, 3, kRunVertical, 3, 2, 0))[0];
    auto* seed = dynamic_cast<CslySeed*>(arena->fire(0, CharacterArena::cellEvent(0, 3, kRunDiagonal, 0, 0))[0]);
    Cvase_unit* unit = summon(*arena, 0);
    seed->energy = 6;
    arena->step();
    Csly* segment = arena->objectsOf<Csly>(0).back();
    ASSERT_NE(segment, seed);
    // The casts bring the pointers to one type, which the braced list needs; flower and gun are
    // already Clives pointers.
    for (Clives* o : {flower, gun, static_cast<Clives*>(seed), static_cast<Clives*>(segment),
                      static_cast<Clives*>(unit)}) {
        ASSERT_TRUE(drawAlone(o)) << typeid(*o).name();
        EXPECT_FALSE(rec->draws.empty()) << typeid(*o).name();
    }
    // Five petals and the label.
    ASSERT_TRUE(drawAlone(unit));
    EXPECT_GE(rec->draws.size(), 6u);
    // The gun's body blinks red while stunned.
    gun->stunFrames = 4;
    // The stun count and age are set by hand to land on a red phase of the blink. The body is the
    // first thing drawn, so its colour is in draws[0], as opaque red with alpha in the top byte.
    gun->age = 2;
    ASSERT_TRUE(drawAlone(gun));
    EXPECT_EQ(rec->draws[0].vertices[0].colour, 0xffff0000u);
}

// Tearing the match down with a live flower, vine and gun (the flower's
// destructor then finds no effect list to pay into).
TEST(VaseTeardown, ArenaEndsWithLiveObjects) {
    // Held by pointer so the arena can be destroyed inside the test, with the check on the global
    // still to follow.
    auto arena = std::make_unique<CharacterArena>(vaseArena());
    for (int side = 0; side < 2; ++side) {
        summon(*arena, side, 3);
        arena->fire(side, CharacterArena::runEvent(side, 3, kRunHorizontal, 3, 1, 1));
        arena->fire(side, CharacterArena::runEvent(side, 3, kRunVertical, 3, 2, 0));
        auto* seed = dynamic_cast<CslySeed*>(arena->fire(side, CharacterArena::cellEvent(side, 3, kRunDiagonal, 0, 0))[0]);
        seed->energy = 12;
    }
    arena->run(100);
    // The seed and its two segments, so the teardown meets objects that point at one another.
    ASSERT_GE(arena->objectsOf<Csly>(0).size(), 3u);
    // A non-zero amount means the flower still has something to pay when the arena destroys it.
    // After 100 frames it is well within its lifetime.
    arena->firstOf<CvaseFlower>(0)->absorbed = 30;
    arena.reset();
    EXPECT_EQ(g_effectList, nullptr);
}

// ---------------------------------------------------------------------------
// A whole match: the computer players' runs reach vase's kit.

TEST(VaseMatch, ComputerPlayersThrowVasesAttacks) {
    // The kinds must turn up in play through the computer players' own runs, not through events
    // fired by the test. CseedBullet appears only if a gun lasts long enough to shoot.
    const MatchOutcome out = dz::test::expectComputerMatchShows(
        "vase", {dz::test::isA<CslySeed>, dz::test::isA<Chascoralgun>, dz::test::isA<CvaseFlower>,
                 dz::test::isA<Cvase_unit>, dz::test::isA<CseedBullet>});
    EXPECT_GE(out.gameSetFrame, 0);
}

} // namespace
