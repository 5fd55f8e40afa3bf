// explotia: its kit table and mode objects, cat fans, freezing shots, the
// valkyrie with its probe and sword, the lord and its knives, and the unit,
// in the character arena.
#include "characters/explotia.h"

#include "battle/default_attacks.h"
#include "battle/effects.h"
#include "battle/hex_cell.h"
#include "battle/object_list.h"
#include "media/colour.h"
#include "media/draw_context.h"
#include "media/random.h"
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

// Joins the class names of the objects with single spaces, in list order, so a whole attack
// compares as one string such as "CvalkyrieSword Cvalkyrie". The expected strings below also
// contain Cshot and CdogCurse, which this list lacks, so those names have to come from the shared
// helper.
std::string kindsOf(const std::vector<Clives*>& objs) {
    // Static, so the table is built on the first call and reused by later ones.
    static const std::vector<dz::test::NamedKind> kinds = {
        {"Ccats", dz::test::isA<Ccats>},
        {"Cbastet", dz::test::isA<Cbastet>},
        {"Cneptune", dz::test::isA<Cneptune>},
        {"Cexp_atk", dz::test::isA<Cexp_atk>},
        {"Cexplotia_unit", dz::test::isA<Cexplotia_unit>},
        {"Cvalkyrie", dz::test::isA<Cvalkyrie>},
        {"CvalkyrieSearcher", dz::test::isA<CvalkyrieSearcher>},
        {"CvalkyrieSword", dz::test::isA<CvalkyrieSword>},
        {"CvampireLord", dz::test::isA<CvampireLord>},
        {"CdarkKnife", dz::test::isA<CdarkKnife>},
        {"CexShot", dz::test::isA<CexShot>},
    };
    return dz::test::kindsOf(objs, kinds);
}

// Puts a space before each word but the first, which gives the same form as kindsOf:
// repeat("Cshot", 3) is "Cshot Cshot Cshot", and n = 0 gives an empty string.
std::string repeat(const std::string& word, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? " " : "") + word;
    return out;
}

ArenaSetup explotiaArena(uint32_t seed = 1) { return dz::test::bothSides("explotia", seed); }

// The cast is to a reference, so an arena set up with another character's kit throws std::bad_cast
// here instead of returning null.
CexplotiaKit& exKit(CharacterArena& arena, int side) { return dynamic_cast<CexplotiaKit&>(arena.kit(side)); }

// The Bastet mode, from a horizontal value-3 run.
Cbastet* raiseBastet(CharacterArena& arena, int side) {
    // Null means that this run made no object. That also happens while a Bastet is already alive,
    // because a further run only lengthens its life, so call this once per life of the mode.
    auto made = arena.fire(side, CharacterArena::runEvent(side, 3, kRunHorizontal, 3, 0, 1));
    return made.size() == 1 ? dynamic_cast<Cbastet*>(made[0]) : nullptr;
}

// Takes a callable instead of a finished object because the constructor has to run after the list
// and side are switched: a Cvalkyrie with hit points spawns its sword while it is being built, and
// a knife's first vy depends on the side. T is named by the caller, Make is deduced.
template <class T, class Make>
T* spawnOn(CharacterArena& arena, int side, Make make) {
    // Both globals are put back before returning, so the caller's current list and side are the
    // same after the call as before it.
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
// The handler table at strength 3 per run (1 per cell), chains 1 and 5.

struct TableCase {
    // Also serves as the gtest case name, which may hold letters, digits and underscores only,
    // hence "v1_vertical_cell" without spaces.
    const char* name;
    int value;
    int direction;
    // True posts the event for a whole run (table columns 3 to 5), false the event for one of its
    // cells (columns 0 to 2).
    bool summary;
    // Raises the Bastet before the event is fired, for the rows whose handler asks whether it
    // lives.
    bool withBastet;
    // Expected kindsOf string at chain 1; an empty string means the handler makes nothing.
    std::string made;
    std::string madeAtChain5;
};

// gtest finds this by argument lookup and prints the name in failure messages instead of the raw
// bytes of the struct.
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class ExplotiaTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(ExplotiaTable, ColumnMakesItsObjects) {
    const TableCase& c = GetParam();
    // Each chain gets its own arena. In a shared one the Neptune or Bastet from chain 1 would
    // still be alive at chain 5, and the second run would lengthen it and make nothing.
    for (int chain : {1, 5}) {
        CharacterArena arena(explotiaArena());
        if (c.withBastet) {
            // A missing Bastet stops the case here, since the vertical rows would otherwise be
            // judged against the wrong mode.
            ASSERT_NE(raiseBastet(arena, 0), nullptr);
        }
        const CattackEvent e = dz::test::tableEvent(0, c.value, c.direction, c.summary, chain);
        EXPECT_EQ(kindsOf(arena.fire(0, e)), chain == 5 ? c.madeAtChain5 : c.made) << "chain " << chain;
    }
}

// The chain factor T is 1 at chain 1 and 10 at chain 5. So a strength 3 run makes int(3 x 3) = 9
// cats in 1 wave, or 9 x 10 = 90 in 10 waves, and a ring cell 3 or 30 shots. Mode objects, drones
// and the unit stay single at both chains; there the chain goes into duration or hit points.
INSTANTIATE_TEST_SUITE_P(
    Columns, ExplotiaTable,
    ::testing::Values(
        // Straight shots from vertical cells of values 1 to 4, none while the Bastet lives.
        TableCase{"v1_vertical_cell", 1, kRunVertical, false, false, repeat("Cshot", 2), repeat("Cshot", 5)},
        TableCase{"v4_vertical_cell", 4, kRunVertical, false, false, repeat("Cshot", 2), repeat("Cshot", 5)},
        TableCase{"v2_vertical_cell_bastet", 2, kRunVertical, false, true, "", ""},
        // Cats only with the Bastet: int(3s) per wave, T waves.
        TableCase{"v1_vertical_run", 1, kRunVertical, true, false, "", ""},
        TableCase{"v3_vertical_run_bastet", 3, kRunVertical, true, true, repeat("Ccats", 9), repeat("Ccats", 90)},
        // Diagonal value 1 cells freeze; value 2 cells make nothing, value 3 keep the rings.
        TableCase{"v1_diagonal_cell", 1, kRunDiagonal, false, false, "CexShot", "CexShot"},
        TableCase{"v2_diagonal_cell", 2, kRunDiagonal, false, false, "", ""},
        TableCase{"v3_diagonal_cell", 3, kRunDiagonal, false, false, repeat("Cshot", 3), repeat("Cshot", 30)},
        TableCase{"v2_diagonal_run", 2, kRunDiagonal, true, false, "Cneptune", "Cneptune"},
        TableCase{"v1_diagonal_run", 1, kRunDiagonal, true, false, "", ""},
        TableCase{"v3_horizontal_run", 3, kRunHorizontal, true, false, "Cbastet", "Cbastet"},
        TableCase{"v4_horizontal_run", 4, kRunHorizontal, true, false, "", ""},
        TableCase{"v1_horizontal_run", 1, kRunHorizontal, true, false, "", ""},
        TableCase{"v5_vertical_cell", 5, kRunVertical, false, false, "", ""},
        TableCase{"v5_vertical_run", 5, kRunVertical, true, false, "CvalkyrieSword Cvalkyrie",
                  "CvalkyrieSword Cvalkyrie"},
        TableCase{"v5_diagonal_cell", 5, kRunDiagonal, false, false, repeat("Cshot", 3), repeat("Cshot", 30)},
        TableCase{"v6_vertical_cell", 6, kRunVertical, false, false, "", ""},
        TableCase{"v6_vertical_run", 6, kRunVertical, true, false, "CvampireLord", "CvampireLord"},
        TableCase{"v7_vertical_run", 7, kRunVertical, true, false, "Cexplotia_unit", "Cexplotia_unit"},
        TableCase{"v7_diagonal_run", 7, kRunDiagonal, true, false, "Cexplotia_unit", "Cexplotia_unit"},
        TableCase{"v8_horizontal_cell", 8, kRunHorizontal, false, false, "CdogCurse CdogCurse",
                  "CdogCurse CdogCurse"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExplotiaKit, TableAsSetUp) {
    // Builds the expected table from a plain kit and overwrites only the entries explotia changes,
    // so an entry changed by accident fails as surely as a missing one.
    auto kit = makeCharacterKit("explotia");
    auto* own = dynamic_cast<CexplotiaKit*>(kit.get());
    ASSERT_NE(own, nullptr);
    // Both mode handles start empty, so the first run of each kind makes its object instead of
    // lengthening one.
    EXPECT_FALSE(own->bastet.alive());
    EXPECT_FALSE(own->neptune.alive());
    // The base kit supplies the default handlers for the entries that explotia leaves alone.
    const CcharacterKit plain;
    // Rows are value - 1. Columns 0 to 2 are vertical, horizontal and diagonal cells, columns 3 to
    // 5 the runs in the same order. A diagonal run of value 2 is therefore row 1, column 5, at
    // flat index 6 x 1 + 5 = 11.
    CkitHandler expected[8][6];
    for (int v = 0; v < 8; ++v)
        for (int c = 0; c < 6; ++c) expected[v][c] = plain.handlers[std::size_t(6 * v + c)];
    const CkitHandler noOp = &CcharacterKit::noOp;
    // Rows 0 to 3 are values 1 to 4. Their vertical cells and vertical runs are the two sides of
    // the Bastet mode: shots without it, cats with it.
    for (int v = 0; v < 4; ++v) {
        expected[v][0] = &shootUnlessBastet;
        expected[v][3] = &launchCcats;
    }
    expected[0][2] = &launchCexShot;
    expected[1][2] = noOp;
    expected[1][5] = &launchCneptune;
    expected[2][1] = noOp;
    expected[2][4] = &launchCbastet;
    expected[3][1] = noOp;
    expected[3][4] = &shieldWalls;
    expected[4][0] = noOp;
    expected[4][3] = &launchCvalkyrie;
    expected[5][0] = noOp;
    expected[5][3] = &launchCvampireLord;
    // A run of value 7 summons the unit in whichever direction it was cleared.
    for (int c = 3; c < 6; ++c) expected[6][c] = &summonUnitExplotia;
    // Compares all 48 entries, untouched defaults included, and names the value and column of a
    // mismatch.
    for (int v = 0; v < 8; ++v)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(kit->handlers[std::size_t(6 * v + c)], expected[v][c]) << "value " << v + 1 << " column " << c;
}

// ---------------------------------------------------------------------------
// Figures at chain 1 and 5 (T 1 and 10), strength 3 per run, 1 per cell.

struct FigureCase {
    // The raw chain of the event. The lord's and the unit's hit points use it as it is, while the
    // other figures use the chain factor T, which is 10 at chain 5.
    int chain;
    // At chain 5 the amount is 10 x 3 x 20 = 600, the duration 10 x 360 + 240 = 3840, the freeze
    // power 10 x 6 = 60, the valkyrie's hp 10 x 18 + 1 = 181, but the lord's only 5 x 18 + 1 = 91
    // and the unit's 9 x 200 / 5 x 0.5 x 1.5 = 270.
    int neptuneAmount, bastetDuration, freezePower, valkyrieHp, lordHp, unitHp;
};

void PrintTo(const FigureCase& c, std::ostream* os) { *os << "chain " << c.chain; }

class ExplotiaFigures : public ::testing::TestWithParam<FigureCase> {};

TEST_P(ExplotiaFigures, RunsOfThree) {
    // Fires the attacks one after another into one arena per side. The order matters in one place:
    // the Bastet has to be up before the vertical value 1 run, or no cats would come.
    const FigureCase& f = GetParam();
    const int T = CattackEvent::chainFactor(f.chain);
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE("side " + std::to_string(side));
        // 1 for player 0, whose attacks fly toward y 0, and -1 for player 1, whose attacks fly
        // toward y 768. Multiplying by it lets one formula serve both sides.
        const float sigma = float(CharacterArena::sign(side));
        CharacterArena arena(explotiaArena());
        CexplotiaKit& kit = exKit(arena, side);

        auto neptunes = arena.fire(side, CharacterArena::runEvent(side, 2, kRunDiagonal, 3, 0, 0, f.chain));
        ASSERT_EQ(kindsOf(neptunes), "Cneptune");
        auto* neptune = dynamic_cast<Cneptune*>(neptunes[0]);
        EXPECT_EQ(kit.neptune.get(), neptune);
        // Only the making of a Neptune gives up 30 frames: at chain 1 it ends at age 60 - 30 = 30.
        EXPECT_EQ(neptune->endAge, f.neptuneAmount - 30);
        EXPECT_FLOAT_EQ(neptune->x, 96);
        // The centre of a box 192 wide and 384 high, so with these half sizes it covers exactly
        // the opponent's half: y 0 to 384 for player 0, 384 to 768 for player 1.
        EXPECT_FLOAT_EQ(neptune->y, side == 0 ? 192 : 576); // the opponent's half
        EXPECT_FLOAT_EQ(neptune->halfWidth, 96);
        EXPECT_FLOAT_EQ(neptune->halfHeight, 192);
        EXPECT_EQ(neptune->power, 1);
        EXPECT_EQ(neptune->rehitInterval, 60);
        EXPECT_FLOAT_EQ(neptune->mass, 0);
        EXPECT_TRUE(neptune->hasTag("inco_bullet"));
        // A second one adds its whole amount and makes nothing.
        EXPECT_TRUE(arena.fire(side, CharacterArena::runEvent(side, 2, kRunDiagonal, 3, 1, 0, f.chain)).empty());
        // At chain 1 this is 30 + 60 = 90, at chain 5 570 + 600 = 1170.
        EXPECT_EQ(neptune->endAge, 2 * f.neptuneAmount - 30);

        auto bastets = arena.fire(side, CharacterArena::runEvent(side, 3, kRunHorizontal, 3, 0, 1, f.chain));
        ASSERT_EQ(kindsOf(bastets), "Cbastet");
        auto* bastet = dynamic_cast<Cbastet*>(bastets[0]);
        EXPECT_EQ(kit.bastet.get(), bastet);
        // Unlike the Neptune, the first Bastet gets its full duration, so a second run doubles it
        // exactly: 600 becomes 1200 at chain 1.
        EXPECT_EQ(bastet->lifetime, f.bastetDuration);
        EXPECT_FALSE(bastet->collidable);
        EXPECT_FLOAT_EQ(bastet->x, 0);
        EXPECT_FLOAT_EQ(bastet->y, side == 0 ? 768 : 0); // its owner's edge
        EXPECT_TRUE(arena.fire(side, CharacterArena::runEvent(side, 3, kRunHorizontal, 3, 0, 2, f.chain)).empty());
        EXPECT_EQ(bastet->lifetime, 2 * f.bastetDuration);

        // The cat fan: 9 per wave, T waves, speed 4 then x 0.8, one draw per cat.
        const CattackEvent v = CharacterArena::runEvent(side, 1, kRunVertical, 3, 2, 0, f.chain);
        // Copied before firing, so the same numbers can be drawn again below, one per cat in the
        // order the cats were made.
        Crandom replay = g_random;
        auto cats = arena.fire(side, v);
        // Checked before the indexing below, which relies on waves of nine lying one after another
        // in the returned list.
        ASSERT_EQ(cats.size(), std::size_t(9 * T));
        float speed = 4;
        for (int wave = 0; wave < T; ++wave) {
            for (int j = 0; j < 9; ++j) {
                auto* cat = dynamic_cast<Ccats*>(cats[std::size_t(9 * wave + j)]);
                ASSERT_NE(cat, nullptr);
                // The step is an integer division: j = 1 gives 90 / 8 = 11, so -34 degrees and not
                // -33.75, while j = 0 and j = 8 give exactly -45 and 45. A floating step here
                // would miss the expected velocities.
                const double a = double((90 * j) / 8 - 45) * 3.14159265358979 / 180;
                EXPECT_NEAR(cat->vx, sigma * std::sin(a) * speed, 1e-4);
                EXPECT_NEAR(cat->vy, -sigma * std::cos(a) * speed, 1e-4);
                // A cat starts four frames of travel ahead of the event, 16 units for the first
                // wave. The start is cut to a whole unit, hence the tolerance of 1.
                EXPECT_NEAR(cat->x, std::trunc(v.x + sigma * std::sin(a) * speed * 4), 1.0);
                EXPECT_EQ(cat->power, 3);
                EXPECT_FLOAT_EQ(cat->radius, 8);
                EXPECT_EQ(cat->kind, 2);
                // Has to be drawn once per pass and in this order, or the hues of later cats would
                // no longer match.
                const int hue = replay.randInt(24);
                EXPECT_EQ(cat->colour, hueColour(float(hue), 1));
            }
            // Later waves are slower, 4, 3.2, 2.56 and so on, which spreads the waves apart as
            // they fly.
            speed *= 0.8f;
        }
        // Draws one more number from each generator. They agree only if both have advanced equally
        // far, which catches an extra draw that would shift later random results.
        EXPECT_EQ(replay.randInt(1000000), g_random.randInt(1000000)); // no other draw

        // Freezing shots do not depend on the Bastet, so the mode still being on here does not
        // matter.
        auto shots = arena.fire(side, CharacterArena::cellEvent(side, 1, kRunDiagonal, 2, 1, f.chain));
        ASSERT_EQ(kindsOf(shots), "CexShot");
        auto* shot = dynamic_cast<CexShot*>(shots[0]);
        EXPECT_EQ(shot->power, f.freezePower);
        // Straight at the opponent at 8 units a frame.
        EXPECT_FLOAT_EQ(shot->vy, -8 * sigma);
        EXPECT_FLOAT_EQ(shot->radius, 12);
        EXPECT_EQ(shot->rehitInterval, -1);
        EXPECT_TRUE(shot->hasTag("attack") && shot->hasTag("pierce_bullet") && shot->hasTag("freeze"));
        EXPECT_EQ(shot->handlers.count("hexdrone"), 1u);

        auto valk = arena.fire(side, CharacterArena::runEvent(side, 5, kRunVertical, 3, 2, 0, f.chain));
        // The sword comes first because the valkyrie's constructor spawns it, before the valkyrie
        // itself is put in the list. Code that takes index 1 for the valkyrie relies on this
        // order.
        ASSERT_EQ(kindsOf(valk), "CvalkyrieSword Cvalkyrie");
        auto* valkyrie = dynamic_cast<Cvalkyrie*>(valk[1]);
        auto* sword = dynamic_cast<CvalkyrieSword*>(valk[0]);
        EXPECT_EQ(valkyrie->hp, f.valkyrieHp);
        // The resting directions of the two sides are half a turn apart, so each sword points the
        // opposite way to the other's.
        EXPECT_FLOAT_EQ(valkyrie->swordTarget, side == 0 ? 180 : 360);
        EXPECT_FLOAT_EQ(valkyrie->swordAngle, 0);
        // The sword does no damage until the swing of the valkyrie's cycle gives it power.
        EXPECT_EQ(valkyrie->swordPower, 0);
        EXPECT_FLOAT_EQ(valkyrie->mass, 3);
        EXPECT_FLOAT_EQ(valkyrie->radius, 14);
        // Starts at its own x, so the valkyrie is not pulled sideways before its cycle picks a
        // target.
        EXPECT_FLOAT_EQ(valkyrie->targetX, valkyrie->x);
        EXPECT_TRUE(valkyrie->hasTag("wash_valkyrie") && valkyrie->hasTag("drone"));
        EXPECT_EQ(sword->parent, valkyrie);
        EXPECT_FLOAT_EQ(sword->halfHeight, 32);
        EXPECT_FLOAT_EQ(sword->pivotY, -1.5f);
        EXPECT_EQ(sword->rehitInterval, 120);
        EXPECT_EQ(sword->kind, 4);

        auto lords = arena.fire(side, CharacterArena::runEvent(side, 6, kRunVertical, 3, 2, 0, f.chain));
        ASSERT_EQ(kindsOf(lords), "CvampireLord");
        auto* lord = dynamic_cast<CvampireLord*>(lords[0]);
        EXPECT_EQ(lord->hp, f.lordHp);
        EXPECT_EQ(lord->level, f.chain); // the raw chain
        EXPECT_FLOAT_EQ(lord->mass, 3);
        EXPECT_TRUE(lord->hasTag("wash_vampire"));
        // No update has run yet, so the filter still waits to be given its starting value.
        EXPECT_TRUE(lord->filterX.resetPending());

        auto units = arena.fire(side, CharacterArena::runEvent(side, 7, kRunVertical, 3, 0, 0, f.chain));
        ASSERT_EQ(kindsOf(units), "Cexplotia_unit");
        auto* unit = dynamic_cast<Cexplotia_unit*>(units[0]);
        EXPECT_EQ(unit->hp, f.unitHp);
        EXPECT_EQ(unit->level, 1);
        EXPECT_TRUE(unit->noPush);
        EXPECT_FLOAT_EQ(unit->halfWidth, 40);
        EXPECT_FLOAT_EQ(unit->mass, 12);
        EXPECT_FLOAT_EQ(unit->radius, 16);
        // The handlers may hold several entries under one tag; the unit is expected to have
        // exactly two for drones.
        EXPECT_EQ(unit->handlers.count("drone"), 2u);
        auto saints = arena.effectsOf<Csaint>();
        // A fresh arena per side and a single unit summoned in it, so exactly one such effect may
        // exist.
        ASSERT_EQ(saints.size(), 1u);
        EXPECT_EQ(saints[0]->size, 80);
    }
}

INSTANTIATE_TEST_SUITE_P(Chains, ExplotiaFigures,
                         // amount T x 3 x 20; duration T x 360 + 240; T x 6 per cell; T x 18 + 1;
                         // 18 c + 1; (c + 4) x 200 / 5 x 0.5 x 1.5
                         ::testing::Values(FigureCase{1, 60, 600, 6, 19, 19, 150},
                                           FigureCase{5, 600, 3840, 60, 181, 91, 270}),
                         [](const auto& info) { return "chain" + std::to_string(info.param.chain); });

TEST(ExplotiaModes, ASweptModeObjectIsMadeAfresh) {
    // Follows both mode objects past their end and checks that the kit's handles notice. A handle
    // that still counted as alive would make the next run lengthen an object that is no longer in
    // the list.
    CharacterArena arena(explotiaArena());
    Cbastet* bastet = raiseBastet(arena, 0);
    ASSERT_NE(bastet, nullptr);
    arena.run(601); // ages 0..600: finished at age 601 > 600
    // Age 600 is still within the lifetime of 600. The Bastet ends only once its age is greater,
    // so the following step, at age 601, removes it.
    EXPECT_EQ(arena.objectsOf<Cbastet>(0).size(), 1u);
    arena.step();
    EXPECT_TRUE(arena.objectsOf<Cbastet>(0).empty());
    EXPECT_FALSE(exKit(arena, 0).bastet.alive());
    // Straight shots again, and the next run makes a new Bastet.
    EXPECT_EQ(kindsOf(arena.fire(0, CharacterArena::cellEvent(0, 1, kRunVertical, 2, 1))), "Cshot Cshot");
    // Non-null shows that an object was made, which would not be so if the kit still took the old
    // Bastet for alive.
    EXPECT_NE(raiseBastet(arena, 0), nullptr);

    ASSERT_EQ(kindsOf(arena.fire(0, CharacterArena::runEvent(0, 2, kRunDiagonal, 3, 0, 0))), "Cneptune");
    // The Neptune's limit works differently from the Bastet's: it ends as soon as its age reaches
    // endAge, so 30 steps leave it in place and the 31st removes it.
    arena.run(30); // ages 0..29: endAge 30
    EXPECT_EQ(arena.objectsOf<Cneptune>(0).size(), 1u);
    arena.step(); // age 30: finished
    EXPECT_TRUE(arena.objectsOf<Cneptune>(0).empty());
    EXPECT_FALSE(exKit(arena, 0).neptune.alive());
}

TEST(ExplotiaNeptune, WearsDownOpponentDronesOncePerSixtyFrames) {
    CharacterArena arena(explotiaArena());
    // One drone in the area the Neptune covers and one of the owner's own in the other half, to
    // show who is worn down and who is not.
    CinertDrone* far = arena.placeDrone(1, 40, 100, 1000);
    CinertDrone* mine = arena.placeDrone(0, 40, 600, 1000);
    // Chain 5 is needed for length: at chain 1 the Neptune would end at age 30, before its second
    // hit at frame 60.
    arena.fire(0, CharacterArena::runEvent(0, 2, kRunDiagonal, 3, 0, 0, 5)); // 570 frames
    // One step more than 120, so that the third hit at frame 120 is included.
    arena.run(121);
    EXPECT_EQ(far->hp, 1000 - 3); // frames 0, 60, 120
    EXPECT_EQ(mine->hp, 1000);
}

TEST(ExplotiaWalls, ShieldWallsOnlyAndNothingWithoutThem) {
    CharacterArena arena(explotiaArena());
    // Strength 3 at chain 1 adds (3 - 3) x 18 + 1 x 6 = 6 points of shield. The same event is
    // fired with and without walls.
    const auto e = CharacterArena::runEvent(0, 4, kRunHorizontal, 3, 0, 5);
    // Without walls: nothing made, nothing changed.
    EXPECT_TRUE(arena.fire(0, e).empty());
    // Value 9 is a wall. The second wall starts with a shield of 36, which shows that the points
    // are added and not set: 36 + 6 = 42.
    arena.setCell(0, 0, 0, 9);
    arena.setCell(0, 5, 11, 9, 36);
    // An ordinary cell, which has to stay without a shield.
    arena.setCell(0, 2, 3, 2);
    arena.fire(0, e);
    EXPECT_EQ(arena.kit(0).cellAt(0, 0)->shield, 6);
    EXPECT_EQ(arena.kit(0).cellAt(5, 11)->shield, 42);
    EXPECT_EQ(arena.kit(0).cellAt(2, 3)->shield, 0);
    // An empty place beside the cells stays empty: the handler fills nothing in.
    EXPECT_EQ(arena.kit(0).cellAt(3, 3)->value, 0);
    // (s - 3) x 18 + T x 6 at s 6, chain 2: 54 + 18.
    arena.fire(0, CharacterArena::runEvent(0, 4, kRunHorizontal, 3, 0, 5, 2, 2));
    // The three cells of strength 2 make s 6, and the factor at chain 2 is 3: 3 x 18 + 3 x 6 = 72,
    // on top of the 6 from before.
    EXPECT_EQ(arena.kit(0).cellAt(0, 0)->shield, 6 + 72);
}

TEST(ExplotiaFreeze, StunsForThirtyFramesAPowerPointAndEndsOnItsFirstCell) {
    CharacterArena arena(explotiaArena());
    // One cell at chain 1 gives a power of 6, from which both the stun and the damage below
    // follow.
    auto* shot = dynamic_cast<CexShot*>(arena.fire(0, CharacterArena::cellEvent(0, 1, kRunDiagonal, 2, 0))[0]);
    ASSERT_NE(shot, nullptr);
    // The drone and the cell both stand at x 80 in the shot's path, the drone nearer, so the two
    // contacts come one after the other.
    CinertDrone* drone = arena.placeDrone(1, 80, 400, 1000);
    arena.setCell(1, 3, 0, 3); // player 1's (80, 16)
    // Stays -1 until the first stunned frame. The loop stops in that frame, so the full stun of 6
    // x 30 = 180 can be read before it counts down.
    int stunned = -1;
    for (int f = 0; f < 80 && stunned < 0; ++f) {
        arena.step();
        if (drone->stunFrames > 0) stunned = f;
    }
    ASSERT_GE(stunned, 0);
    EXPECT_EQ(drone->stunFrames, 6 * 30);
    EXPECT_EQ(drone->hp, 1000 - 6);
    // It flies on through the drone and ends on the cell.
    ASSERT_EQ(arena.objectsOf<CexShot>(0).size(), 1u);
    // Fetched before the hit, so the same cell can be looked at again after it has burst.
    const Chex* cell = arena.kit(1).cellAt(3, 0);
    // Ends in the very step in which the shot disappears; 80 frames are only a bound against a
    // shot that never ends.
    for (int f = 0; f < 80 && !arena.objectsOf<CexShot>(0).empty(); ++f) arena.step();
    EXPECT_TRUE(arena.objectsOf<CexShot>(0).empty());
    EXPECT_NE(cell->value, 3); // the cell took its attack of 6 and burst
    bool bubble = false;
    // The bubble is recognised by its colour, since other effects of the same class may be around.
    for (Cbubble* b : arena.effectsOf<Cbubble>()) bubble |= b->colour == 0xff8080;
    EXPECT_TRUE(bubble);
}

// ---------------------------------------------------------------------------
// The unit.

struct UnitCase {
    // The level the summoning run is expected to give, checked before the timeline is followed.
    int level;
    // Strength per cell: three cells of 5 give 15 and reach level 3 at once, three of 1 give 3 and
    // stay at level 1.
    float cellStrength; // of the summoning run
    // In frames. In both cases the rush starts at 240 and lasts 120 frames per level, and 240
    // quieter frames follow: 240 + 120 + 240 = 600 and 240 + 360 + 240 = 840.
    int period, rushEnd;
};

void PrintTo(const UnitCase& c, std::ostream* os) { *os << "level " << c.level; }

class ExplotiaUnit : public ::testing::TestWithParam<UnitCase> {};

TEST_P(ExplotiaUnit, HoversWindsUpAndRushes) {
    // Walks through one whole cycle by age: hover up to 119, wind-up from 120 to 239, rush from
    // 240 to rushEnd - 1, then recovery until the period ends. The phases are recognised by homeY,
    // collidable and mass.
    const UnitCase& u = GetParam();
    CharacterArena arena(explotiaArena());
    auto* unit = dynamic_cast<Cexplotia_unit*>(
        arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0, 1, u.cellStrength))[0]);
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(unit->level, u.level);
    unit->hp = 100000; // outlives the decay of these cycles
    arena.step(); // age 0
    EXPECT_TRUE(arena.objectsOf<Cexp_atk>(0).empty());
    arena.step(); // age 1: the hit box, 48 units ahead
    auto boxes = arena.objectsOf<Cexp_atk>(0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->parent, unit);
    // Measured from the unit and not from the arena, because the box hangs on its parent.
    EXPECT_FLOAT_EQ(boxes[0]->y, -48);
    EXPECT_FLOAT_EQ(boxes[0]->halfWidth, 40);
    EXPECT_EQ(boxes[0]->power, 8);
    EXPECT_EQ(boxes[0]->rehitInterval, 15);
    arena.run(118); // ages 2..119
    // Hovering 80 units into the opponent's half, bobbing by 16.
    EXPECT_NEAR(unit->homeY, 304 + 16 * std::cos(238 * 3.14159265 / 180), 1e-3);
    arena.step(); // age 120: the wind-up, 48 units in
    // Only for the one frame in which the row jumps from 304 to 336; at age 121 the unit collides
    // again.
    EXPECT_FALSE(unit->collidable);
    EXPECT_NEAR(unit->homeY, 336 + 16 * std::cos(240 * 3.14159265 / 180), 1e-3);
    arena.step(); // age 121
    EXPECT_TRUE(unit->collidable);
    arena.run(118); // ages 122..239
    EXPECT_NEAR(unit->homeY, 336 + 16 * std::cos(478 * 3.14159265 / 180), 1e-3);
    // Still the starting mass. It drops to 2 for the rush and becomes 4 afterwards, so mass tells
    // the phases apart.
    EXPECT_FLOAT_EQ(unit->mass, 12);
    int rushFrames = 0;
    for (int age = 240; age < u.period; ++age) {
        arena.step();
        // Counts the rush by its mass, which holds even if a recoil has turned the velocity round.
        if (unit->mass == 2) ++rushFrames;
        // Toward the opponent's edge (until it rams the far lifeline and recoils).
        if (age == 300) {
            EXPECT_LT(unit->vy, -2.5f);
        }
    }
    EXPECT_EQ(rushFrames, u.rushEnd - 240);
    EXPECT_FLOAT_EQ(unit->mass, 4);
    EXPECT_EQ(arena.objectsOf<Cexp_atk>(0).size(), 1u); // one hit box for its whole life
    // The next cycle hovers and winds up, then rushes again.
    arena.run(240);
    EXPECT_FLOAT_EQ(unit->mass, 4);
    arena.step();
    EXPECT_FLOAT_EQ(unit->mass, 2);
}

INSTANTIATE_TEST_SUITE_P(Levels, ExplotiaUnit,
                         // Level 3 from strength 15: meter 18.
                         ::testing::Values(UnitCase{1, 1, 600, 360}, UnitCase{3, 5, 840, 600}),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

TEST(ExplotiaUnitRecoil, BouncesBackAtAQuarterOfItsSpeed) {
    struct Case {
        int side;
        float vy, after;
    };
    // A unit moving at its opponent turns back with a quarter of its speed, -3 to 0.75. One
    // already moving away keeps its velocity, so a second contact in the same collision cannot
    // send it forward again.
    for (const Case& c : {Case{0, -3, 0.75f}, Case{0, 1, 1}, Case{1, 3, -0.75f}, Case{1, -2, -2}}) {
        CharacterArena arena(explotiaArena());
        auto* unit =
            dynamic_cast<Cexplotia_unit*>(arena.fire(c.side, CharacterArena::runEvent(c.side, 7, kRunVertical, 3, 0, 0))[0]);
        unit->vy = c.vy;
        // Called with null, so recoil has to work from the unit's own side and velocity without
        // looking at what it hit.
        EXPECT_FALSE(unit->recoil(nullptr));
        EXPECT_FLOAT_EQ(unit->vy, c.after) << "side " << c.side << " vy " << c.vy;
    }
    // Ramming a drone on the rush.
    CharacterArena arena(explotiaArena());
    auto* unit = dynamic_cast<Cexplotia_unit*>(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))[0]);
    unit->hp = 100000;
    // Ages 0 to 299, which puts the unit in the middle of its first rush.
    arena.run(300);
    ASSERT_LT(unit->vy, -1);
    // Put 50 units ahead, with mass and hit points enough to stand the impact.
    arena.placeDrone(1, unit->x, unit->y - 50, 100000, 12);
    bool recoiled = false;
    for (int f = 0; f < 40 && !recoiled; ++f) {
        arena.step();
        // Player 0's unit rushes toward smaller y, so a positive vy means that it was thrown back.
        recoiled = unit->vy > 0;
    }
    EXPECT_TRUE(recoiled);
}

// ---------------------------------------------------------------------------
// The valkyrie.

TEST(ExplotiaValkyrie, WithoutHpArgumentItHasNoSword) {
    // Zero hit points is the form used for building a copy: the valkyrie ends up with 1 and spawns
    // no sword, so nothing is left behind in the list.
    CharacterArena arena(explotiaArena());
    auto* bare = spawnOn<Cvalkyrie>(arena, 0, [] { return new Cvalkyrie(0, 0, 0); });
    EXPECT_EQ(bare->hp, 1);
    EXPECT_TRUE(arena.objectsOf<CvalkyrieSword>(0).empty());
    // Copy-assignable, as a capture copies it.
    Cvalkyrie copy(0, 0, 0);
    // Changed away from its constructed value, so the assignment has something to carry over.
    bare->targetX = 50;
    copy = *bare;
    EXPECT_FLOAT_EQ(copy.targetX, 50);
}

TEST(ExplotiaValkyrie, CycleOfThreeHundredSixtyFrames) {
    CharacterArena arena(explotiaArena());
    auto made = arena.fire(0, CharacterArena::runEvent(0, 5, kRunVertical, 3, 2, 0));
    auto* sword = dynamic_cast<CvalkyrieSword*>(made[0]);
    auto* valkyrie = dynamic_cast<Cvalkyrie*>(made[1]);
    // Large enough that it outlives the cycle watched here.
    valkyrie->hp = 100000;
    // Gives the probe something to find and the swing something to cut. Its mass keeps it near y
    // 200, where the target is checked below.
    CinertDrone* drone = arena.placeDrone(1, 80, 200, 100000, 12);
    std::vector<int> swingAges;
    int searcherAge = -1;
    float targetAtSwing = 0;
    for (int age = 0; age < 360; ++age) {
        arena.step();
        // The sword's power is 6 only during the swing, so these ages mark its first and last
        // frame.
        if (valkyrie->swordPower == 6) swingAges.push_back(age);
        if (age == 30 || age == 135) {
            // The standby row, 48 units into the opponent's half (384 - 48), from which the probe
            // also leaves.
            EXPECT_FLOAT_EQ(valkyrie->targetY, 336) << age;
        }
        if (age == 135) {
            EXPECT_FLOAT_EQ(valkyrie->swordTarget, 300);
        }
        // Keeps the first sighting only; the probe stays in the list for several frames.
        if (searcherAge < 0 && !arena.objectsOf<CvalkyrieSearcher>(0).empty()) searcherAge = age;
        if (age == 240) {
            // Noted as the swing starts, when the target is still the place the probe found.
            targetAtSwing = valkyrie->targetY;
            EXPECT_FLOAT_EQ(valkyrie->swordTarget, 60);
        }
        if (age == 345) {
            EXPECT_FLOAT_EQ(valkyrie->swordTarget, 180);
        }
    }
    ASSERT_EQ(swingAges.size(), 30u);
    EXPECT_EQ(swingAges.front(), 240);
    EXPECT_EQ(swingAges.back(), 269);
    // The swing is over, so the power the valkyrie handed to the sword is back at 0.
    EXPECT_EQ(sword->power, 0);
    EXPECT_EQ(searcherAge, 195);
    // The probe left from the standby row and stopped at the first drone ahead.
    EXPECT_GT(targetAtSwing, 200);
    EXPECT_LT(targetAtSwing, 200 + 80);
    EXPECT_LT(drone->hp, 100000); // the swing reached it
    // The loss comes in whole cuts of 6; touches outside the swing have taken nothing.
    EXPECT_EQ((100000 - drone->hp) % 6, 0);
}

TEST(ExplotiaValkyrie, ProbeReportsTheBandEdgeWithNothingAhead) {
    CharacterArena arena(explotiaArena());
    auto made = arena.fire(0, CharacterArena::runEvent(0, 5, kRunVertical, 3, 2, 0));
    auto* valkyrie = dynamic_cast<Cvalkyrie*>(made[1]);
    // Ages 0 to 195. The probe is made at 195, so it is caught here just after it was fired.
    arena.run(196);
    auto probes = arena.objectsOf<CvalkyrieSearcher>(0);
    ASSERT_EQ(probes.size(), 1u);
    // Without tags the probe does not show up as an attack or a drone to others, while its own
    // handler still reacts to drones.
    EXPECT_TRUE(probes[0]->tags.empty());
    EXPECT_EQ(probes[0]->handlers.count("drone"), 1u);
    EXPECT_FLOAT_EQ(probes[0]->radius, 4);
    EXPECT_FLOAT_EQ(probes[0]->vy, -32);
    arena.run(20);
    EXPECT_TRUE(arena.objectsOf<CvalkyrieSearcher>(0).empty());
    // From 336 by 32 a frame: its last report lies past the band edge (|y - 384| > 352).
    EXPECT_FLOAT_EQ(valkyrie->targetY, 16);
}

// A probe whose valkyrie died or was captured writes nothing and ends.
TEST(ExplotiaValkyrie, ProbeOutlivesItsValkyrieSafely) {
    CharacterArena arena(explotiaArena());
    auto made = arena.fire(0, CharacterArena::runEvent(0, 5, kRunVertical, 3, 2, 0));
    auto* valkyrie = dynamic_cast<Cvalkyrie*>(made[1]);
    // One step more than it takes to make the probe, so that it has written its first report.
    arena.run(197);
    CvalkyrieSearcher* probe = arena.firstOf<CvalkyrieSearcher>(0);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->owner.get(), valkyrie);
    // The probe reports where it is and then moves 32 up, so the report lies 32 below its present
    // place.
    EXPECT_FLOAT_EQ(valkyrie->targetY, probe->y + 32); // written before its move
    // Enough damage to kill it at once, while the object itself is still in the list until the
    // next step.
    valkyrie->takeDamage(1000000);
    const float targetY = valkyrie->targetY;
    // Moves the probe off its last report, so a write to the dead valkyrie would show as a changed
    // targetY.
    probe->y -= 32;
    // True tells the list that the object is finished. Update is called by hand here, to look at
    // the valkyrie before the step removes it.
    EXPECT_TRUE(probe->update()); // it ends
    EXPECT_FLOAT_EQ(valkyrie->targetY, targetY);
    EXPECT_TRUE(probe->ownerGone());
    // One step clears all three: the sword goes with its parent, the probe because its owner is
    // gone.
    arena.step();
    EXPECT_TRUE(arena.objectsOf<Cvalkyrie>(0).empty());
    EXPECT_TRUE(arena.objectsOf<CvalkyrieSword>(0).empty());
    EXPECT_TRUE(arena.objectsOf<CvalkyrieSearcher>(0).empty());
}

// A touch outside the swing (power 0) still enters the drone's memory, so the
// drone ignores the sword for 120 frames, also during a swing.
TEST(ExplotiaValkyrie, APowerlessTouchIsRememberedForHundredTwentyFrames) {
    // A small drone just ahead stops the probe at once, so the valkyrie
    // stays on its standby row.
    for (int placedAt : {200, 235}) {
        CharacterArena arena(explotiaArena());
        // Built directly, with hit points, so that it gets its sword and stands on the standby row
        // from the start.
        auto* valkyrie = spawnOn<Cvalkyrie>(arena, 0, [] { return new Cvalkyrie(96, 336, 30); });
        valkyrie->hp = 100000;
        arena.placeDrone(1, 96, 300, 100000, 12);
        auto* sword = arena.firstOf<CvalkyrieSword>(0);
        arena.run(placedAt);
        // Precondition for the drone below, which is to cover the valkyrie and its sword from its
        // first frame on.
        EXPECT_NEAR(valkyrie->y, 336, 1);
        // A wide drone over the valkyrie and its sword, unmoved by pushes.
        CinertDrone* drone = arena.placeDrone(1, 96, 336, 100000, 100);
        arena.run(360 - placedAt);
        bool remembered = false;
        // The memory holds serial numbers, so the sword is searched for by its own.
        for (std::size_t i = 0; i < drone->contactMemory.size(); ++i)
            remembered |= drone->contactMemory[i].serial == sword->serial;
        EXPECT_TRUE(remembered);
        // First touched at 200 (power 0): ignored until 320, after the swing.
        // First touched at 235: again at 355, also after it.
        EXPECT_EQ(drone->hp, 100000) << "placed at " << placedAt;
    }
    // Touched first during the swing: cut once.
    CharacterArena arena(explotiaArena());
    auto* valkyrie = spawnOn<Cvalkyrie>(arena, 0, [] { return new Cvalkyrie(96, 336, 30); });
    valkyrie->hp = 100000;
    arena.placeDrone(1, 96, 300, 100000, 12);
    // The sixth frame of the swing comes next, so the first touch already carries power.
    arena.run(245);
    CinertDrone* drone = arena.placeDrone(1, 96, 336, 100000, 100);
    // Up to age 344, while the memory of the cut lasts until 365: a second hit cannot fall in this
    // span, and exactly one cut of 6 is left.
    arena.run(100);
    EXPECT_EQ(drone->hp, 100000 - 6);
}

// What a capture builds before it copies a valkyrie or a lord member by member:
// with all-zero arguments they need no list and make nothing.
TEST(ExplotiaCapture, ZeroArgumentsNeedNoListAndCopiesKeepEverything) {
    CharacterArena arena(explotiaArena());
    auto* lord = dynamic_cast<CvampireLord*>(arena.fire(0, CharacterArena::runEvent(0, 6, kRunVertical, 3, 2, 0, 2))[0]);
    lord->hp = 100000;
    // Past age 60, where the lord picks its first target, so its target and filter history differ
    // from those of a new one.
    arena.run(70);
    CobjectList* saved = g_currentObjectList;
    // With no current list, a constructor that tried to spawn something would have nowhere to put
    // it.
    g_currentObjectList = nullptr;
    {
        Cvalkyrie valkyrie(0, 0, 0);
        CvampireLord copy(0, 0, 0, 0);
        // The period is 24 / level in whole numbers, and level 0 counts as 1 here.
        EXPECT_EQ(copy.knifePeriod(), 24); // a level below 1 never divides by zero
        copy = *lord;
        EXPECT_EQ(copy.level, 2);
        EXPECT_FLOAT_EQ(copy.targetX, lord->targetX);
        // The filter's five past values have to be copied too; without them the copy would glide
        // differently from the original from its next update on.
        double a[5], b[5];
        copy.filterY.history(a);
        lord->filterY.history(b);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], b[i]);
        EXPECT_FALSE(copy.filterY.resetPending());
        EXPECT_EQ(valkyrie.hp, 1);
    }
    // Put back before the arena is used again or torn down.
    g_currentObjectList = saved;
}

// ---------------------------------------------------------------------------
// The lord.

struct KnifeCase {
    // Sets the time between knives, 24 / level frames in whole numbers and at least 1.
    int level;
    // Ages within the 360 frame cycle, so 72 stands for age 432 of the lord.
    std::vector<int> ks; // of the second cycle
};

void PrintTo(const KnifeCase& c, std::ostream* os) { *os << "level " << c.level; }

class ExplotiaKnives : public ::testing::TestWithParam<KnifeCase> {};

TEST_P(ExplotiaKnives, FromItsSecondCycleEveryPeriod) {
    const KnifeCase& c = GetParam();
    CharacterArena arena(explotiaArena());
    // Spawned directly to choose level and hit points freely; a run would tie both to its chain.
    auto* lord = spawnOn<CvampireLord>(arena, 0, [&] { return new CvampireLord(80, 600, 100000, c.level); });
    std::vector<int> ks;
    for (int age = 0; age < 720; ++age) {
        // A throw shows as growth of the list within one step, which also proves that no more than
        // one knife is thrown per frame.
        const std::size_t before = arena.objectsOf<CdarkKnife>(0).size();
        arena.step();
        const std::size_t after = arena.objectsOf<CdarkKnife>(0).size();
        if (after > before) {
            EXPECT_EQ(after, before + 1);
            EXPECT_GT(age, 360) << "no knife in the first cycle";
            ks.push_back(age % 360);
        }
    }
    EXPECT_EQ(ks, c.ks);
    EXPECT_GE(lord->knifePeriod(), 1);
}

// Knives are thrown from frame 61 to 150 of the cycle, whenever the frame divides by the period:
// 12 gives 72, 84 and so on up to 144, while 1 gives all 90 frames.
std::vector<int> everyFrom61(int period) {
    std::vector<int> out;
    for (int k = 61; k <= 150; ++k)
        if (k % period == 0) out.push_back(k);
    return out;
}

// The levels cover the whole number division: 24 / 7 is 3, 24 / 24 is 1, and level 30 would give
// 0.
INSTANTIATE_TEST_SUITE_P(Levels, ExplotiaKnives,
                         ::testing::Values(KnifeCase{1, {72, 96, 120, 144}}, KnifeCase{2, everyFrom61(12)},
                                           KnifeCase{7, everyFrom61(3)}, KnifeCase{24, everyFrom61(1)},
                                           // 24 / 30 is 0: at least 1, as levels 13 to 24.
                                           KnifeCase{30, everyFrom61(1)}),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

TEST(ExplotiaLord, GlidesTwoColumnsOnEachCycleAndBobs) {
    // The columns and the bob are the same for both players (not mirrored).
    for (int side = 0; side < 2; ++side) {
        CharacterArena arena(explotiaArena());
        auto* lord = dynamic_cast<CvampireLord*>(arena.fire(side, CharacterArena::runEvent(side, 6, kRunVertical, 3, 2, 0))[0]);
        lord->hp = 100000;
        const float sigma = float(CharacterArena::sign(side));
        std::vector<int> columns;
        for (int age = 0; age < 360 * 5; ++age) {
            arena.step();
            // A new target is chosen at frame 60 of each cycle, so it is read right after that
            // step.
            if (age % 360 == 60) {
                columns.push_back(int(lord->targetX));
                // Takes the bob of one unit, at 2 x 60 = 120 degrees, off the target and turns the
                // rest into a depth inside the opponent's half, so one range of 16 to 79 fits both
                // sides.
                const float depth = (384 - (lord->targetY - float(std::cos(120 * 3.14159265 / 180)))) * sigma;
                EXPECT_GE(depth, 16 - 0.01f);
                EXPECT_LE(depth, 79 + 0.01f);
            }
        }
        // From x 80 (side 0) or 112 (side 1).
        if (side == 0) {
            // Each step goes 64 to the left among the columns 32 to 160 and wraps round by 160: 32
            // - 64 = -32 becomes 128.
            EXPECT_EQ(columns, (std::vector<int>{160, 96, 32, 128, 64}));
        }
        else EXPECT_EQ(columns, (std::vector<int>{32, 128, 64, 160, 96}));
        // It follows its target behind the filter.
        EXPECT_NEAR(lord->x, lord->targetX, 40);
    }
}

TEST(ExplotiaLord, KnivesDriftBackThenFlyAtTheOpponent) {
    CharacterArena arena(explotiaArena());
    auto* knife = spawnOn<CdarkKnife>(arena, 0, [] { return new CdarkKnife(96, 300); });
    // Positive vy is toward player 0's own edge, so the knife first drifts backward.
    EXPECT_FLOAT_EQ(knife->vy, 1);
    EXPECT_EQ(knife->kind, 0);
    EXPECT_EQ(knife->power, 6);
    EXPECT_FLOAT_EQ(knife->radius, 4);
    arena.run(60);
    EXPECT_GT(knife->vy, 0);
    // The drift shrinks to 0.95 of itself each frame and is about 0.05 after 60 frames.
    EXPECT_NEAR(knife->vy, std::pow(0.95, 60), 1e-4);
    arena.run(20);
    // Within 20 frames of its turn it flies forward faster than 3 units a frame.
    EXPECT_LT(knife->vy, -3);
}

// ---------------------------------------------------------------------------
// Mirror symmetry.

struct MirrorCase {
    const char* name;
    int value;
    int direction;
    bool summary;
    // How long the two battles are compared; the cats get only 9 frames because of the side walls.
    int frames;
    bool bastet;
};

void PrintTo(const MirrorCase& c, std::ostream* os) { *os << c.name; }

class ExplotiaMirror : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(ExplotiaMirror, PlayerOneMirrorsPlayerZero) {
    const MirrorCase& c = GetParam();
    // Two separate battles: in a player 0 attacks, in b player 1, and b is a turned by half a
    // circle about the arena's centre.
    CharacterArena a(explotiaArena()), b(explotiaArena());
    a.placeDrone(1, 60, 200);
    // The same drone under that turn: x becomes 192 - x and y becomes 768 - y.
    b.placeDrone(0, 192 - 60, 768 - 200);
    if (c.bastet) {
        // Raised on both sides before the event, since cats need it.
        raiseBastet(a, 0);
        raiseBastet(b, 1);
    }
    a.fire(0, dz::test::mirrorEvent(0, c.value, c.direction, c.summary));
    b.fire(1, dz::test::mirrorEvent(1, c.value, c.direction, c.summary));
    dz::test::stepTogether(a, b, c.frames, [&](int f) {
        // Objects are paired by their order in the lists, so both sides also have to spawn in the
        // same order.
        dz::test::expectPairedInOrder(a.objects(0), b.objects(1), f, [&](const Clives& oa, const Clives& ob) {
            // Cats and probes start at whole units, truncated toward zero.
            const bool truncated = dynamic_cast<const Ccats*>(&oa) || dynamic_cast<const CvalkyrieSearcher*>(&oa);
            // Cutting to whole units breaks the mirror by up to one: 60.4 starts at 60, while its
            // mirror image 131.6 starts at 131, which is 61 seen from the other side.
            const float near = truncated ? 1.01f : 0.02f;
            // The Bastet stands at x 0 for both players, on its owner's edge.
            if (dynamic_cast<const Cbastet*>(&oa)) {
                EXPECT_FLOAT_EQ(oa.getX(false), ob.getX(false));
            } else {
                EXPECT_NEAR(oa.getX(false), 192 - ob.getX(false), near) << typeid(oa).name() << " frame " << f;
            }
            EXPECT_NEAR(oa.getY(false), 768 - ob.getY(false), near) << typeid(oa).name() << " frame " << f;
            // Velocities only change their sign, so they get the tight tolerance even where the
            // start was truncated.
            EXPECT_NEAR(oa.vx, -ob.vx, 0.002) << typeid(oa).name() << " frame " << f;
            EXPECT_NEAR(oa.vy, -ob.vy, 0.002) << typeid(oa).name() << " frame " << f;
            EXPECT_EQ(oa.hp, ob.hp);
            EXPECT_EQ(oa.power, ob.power);
        });
    });
}

INSTANTIATE_TEST_SUITE_P(Attacks, ExplotiaMirror,
                         // Cats until the outer ones reach a side wall (a start one unit
                         // apart may bounce a frame apart).
                         ::testing::Values(MirrorCase{"cats", 2, kRunVertical, true, 9, true},
                                           MirrorCase{"freeze", 1, kRunDiagonal, false, 80, false},
                                           MirrorCase{"neptune", 2, kRunDiagonal, true, 40, false},
                                           MirrorCase{"bastet", 3, kRunHorizontal, true, 60, false},
                                           MirrorCase{"valkyrie", 5, kRunVertical, true, 360, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The unit hovers and trembles alike for both players: its rows are mirrored,
// its bob is not (the same cosine of its age on both sides).
TEST(ExplotiaMirror, UnitRowsMirrorAndItsBobIsShared) {
    // One unit per arena, each owned by a different player, stepped side by side through hover and
    // wind-up.
    CharacterArena a(explotiaArena()), b(explotiaArena());
    auto* ua = dynamic_cast<Cexplotia_unit*>(a.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))[0]);
    auto* ub = dynamic_cast<Cexplotia_unit*>(b.fire(1, CharacterArena::runEvent(1, 7, kRunVertical, 3, 0, 0))[0]);
    for (int age = 0; age < 240; ++age) {
        a.step();
        b.step();
        const double bob = 16 * std::cos(2 * age * 3.14159265 / 180);
        // The rows are mirror images, 768 - 304 = 464 and 768 - 336 = 432. The bob is added with
        // the same sign to both, so homeY itself does not mirror.
        const float rowA = age % 600 >= 120 ? 336 : 304, rowB = age % 600 >= 120 ? 432 : 464;
        EXPECT_NEAR(ua->homeY, rowA + bob, 1e-3) << age;
        EXPECT_NEAR(ub->homeY, rowB + bob, 1e-3) << age;
    }
}

// ---------------------------------------------------------------------------
// Determinism and drawing.

std::vector<uint64_t> battleHashes(bool draw, bool quiet = false) {
    // Plays one fixed battle and returns a hash per step. With draw set, each frame is also drawn,
    // which must not change the hashes; quiet leaves just the cells and the drones.
    ArenaSetup setup = explotiaArena(7);
    setup.drawFrames = draw;
    CharacterArena arena(setup);
    arena.setCell(0, 2, 0, 9);
    arena.setCell(1, 3, 0, 5);
    arena.placeDrone(0, 100, 600);
    arena.placeDrone(1, 80, 150);
    if (!quiet) {
        for (int side = 0; side < 2; ++side) {
            arena.fire(side, CharacterArena::runEvent(side, 7, kRunVertical, 3, 0, 0));
            // Comes before the value 1 run is queued, because that run makes cats only while the
            // Bastet lives.
            raiseBastet(arena, side);
            arena.fire(side, CharacterArena::runEvent(side, 2, kRunDiagonal, 3, 0, 0));
            arena.fire(side, CharacterArena::runEvent(side, 5, kRunVertical, 3, 2, 0));
            arena.fire(side, CharacterArena::runEvent(side, 6, kRunVertical, 3, 3, 0, 2));
            arena.queue(side, CharacterArena::runEvent(side, 1, kRunVertical, 3, 1, 0, 2));
            arena.queue(side, CharacterArena::cellEvent(side, 1, kRunDiagonal, 4, 0));
            arena.queue(side, CharacterArena::runEvent(side, 4, kRunHorizontal, 3, 0, 4));
        }
    }
    std::vector<uint64_t> hashes;
    arena.run(420, &hashes);
    return hashes;
}

TEST(ExplotiaRuns, SameSeedSameHashesAndDrawingChangesNothing) {
    dz::test::expectRepeatableHashes(battleHashes, 420, 10);
}

TEST(ExplotiaRuns, TheHashSeesEveryMemberPlayReads) {
    // Sets up one object of each kind whose members are changed below, then checks that each
    // single change moves the hash.
    CharacterArena arena(explotiaArena(7));
    arena.placeDrone(1, 80, 150);
    arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0));
    raiseBastet(arena, 0);
    // Chain 3 keeps the Neptune alive past the 197 frames; at chain 1 it would be gone after 30.
    arena.fire(0, CharacterArena::runEvent(0, 2, kRunDiagonal, 3, 0, 0, 3));
    arena.fire(0, CharacterArena::runEvent(0, 5, kRunVertical, 3, 2, 0));
    arena.fire(0, CharacterArena::runEvent(0, 6, kRunVertical, 3, 3, 0));
    // The probe is made at age 195 and lives only a few frames, so this is the moment at which all
    // the objects exist together.
    arena.run(197);
    // Fired after the run, so that a cat is certainly still flying.
    arena.fire(0, CharacterArena::runEvent(0, 1, kRunVertical, 3, 1, 0));
    auto* cat = arena.firstOf<Ccats>(0);
    auto* neptune = arena.firstOf<Cneptune>(0);
    auto* valkyrie = arena.firstOf<Cvalkyrie>(0);
    auto* lord = arena.firstOf<CvampireLord>(0);
    auto* probe = arena.firstOf<CvalkyrieSearcher>(0);
    ASSERT_TRUE(cat && neptune && valkyrie && lord && probe);
    CexplotiaKit& kit = exKit(arena, 0);
    // Kept as a whole, because the filter is put back by assignment and not by an opposite shift.
    const ClowPass filter = lord->filterX;
    // A copy of the handle, needed to point the kit at the same Bastet again after the reset.
    const CobjectHandle<Cbastet> bastet = kit.bastet;
    // Each entry makes its change for a positive d and takes it back otherwise, so the arena is as
    // before when the next member is tried.
    std::vector<dz::test::HashChange> changes = {
        {"cat colour", [&](int d) { cat->colour += uint32_t(d); }},
        {"neptune endAge", [&](int d) { neptune->endAge += d; }},
        {"valkyrie swordTarget", [&](int d) { valkyrie->swordTarget += float(d); }},
        {"valkyrie swordAngle", [&](int d) { valkyrie->swordAngle += float(d); }},
        {"valkyrie baseAngle", [&](int d) { valkyrie->baseAngle += float(d); }},
        {"valkyrie targetX", [&](int d) { valkyrie->targetX += float(d); }},
        {"valkyrie targetY", [&](int d) { valkyrie->targetY += float(d); }},
        {"valkyrie swordPower", [&](int d) { valkyrie->swordPower += d; }},
        {"lord level", [&](int d) { lord->level += d; }},
        {"lord targetX", [&](int d) { lord->targetX += float(d); }},
        {"lord targetY", [&](int d) { lord->targetY += float(d); }},
        {"lord filter",
         [&](int d) {
             if (d > 0)
                 lord->filterX.shift(1);
             else
                 lord->filterX = filter;
         }},
        {"probe owner",
         [&](int d) {
             // A probe without an owner behaves differently from one with an owner, so the handle
             // has to count in the hash as well.
             if (d > 0)
                 probe->owner.reset();
             else
                 probe->owner = handleInCurrentList(valkyrie);
         }},
        {"kit bastet",
         [&](int d) {
             if (d > 0)
                 kit.bastet.reset();
             else
                 kit.bastet = bastet;
         }},
    };
    // Handles are made in the current list: side 0's, as in its update.
    for (dz::test::HashChange& c : changes)
        c.apply = [&arena, apply = c.apply](int d) {
            // The wrapper holds its own copy of the old function, taken before c.apply is
            // replaced; calling through c instead would make it call itself. The list is switched
            // because putting the probe's owner back makes a handle in the current list.
            CobjectList* saved = g_currentObjectList;
            g_currentObjectList = &arena.objects(0);
            apply(d);
            g_currentObjectList = saved;
        };
    dz::test::expectEachChangeMovesHash(arena, changes);
}

class ExplotiaDraw : public dz::test::CharacterDrawTest {
protected:
    ExplotiaDraw() : CharacterDrawTest(explotiaArena()) {}
};

TEST_F(ExplotiaDraw, EveryDrawingEndsInAlphaBlending) {
    // Collects the character's visible and invisible objects in one list, then draws each alone
    // and checks how it left the drawing state.
    auto* unit = arena->fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))[0];
    raiseBastet(*arena, 0);
    arena->fire(0, CharacterArena::runEvent(0, 2, kRunDiagonal, 3, 0, 0));
    arena->fire(0, CharacterArena::runEvent(0, 5, kRunVertical, 3, 2, 0));
    arena->fire(0, CharacterArena::runEvent(0, 6, kRunVertical, 3, 3, 0));
    arena->fire(0, CharacterArena::cellEvent(0, 1, kRunDiagonal, 2, 0));
    arena->fire(0, CharacterArena::runEvent(0, 1, kRunVertical, 3, 1, 0));
    // Added by hand, because a lord throws no knife before its second cycle.
    spawnOn<CdarkKnife>(*arena, 0, [] { return new CdarkKnife(96, 300); });
    // Set directly, to test both sides of the limit without running the battle.
    unit->age = 44;
    EXPECT_TRUE(drawAlone(unit));
    EXPECT_TRUE(rec->draws.empty()); // unseen for its first 45 frames
    unit->age = 45;
    EXPECT_TRUE(drawAlone(unit));
    EXPECT_GE(rec->draws.size(), 3u);
    for (auto& entry : arena->objects(0)) {
        EXPECT_TRUE(drawAlone(entry.get())) << typeid(*entry).name();
        if (dynamic_cast<CexShot*>(entry.get())) {
            // The second draw is looked at next, so a wrong count has to stop the test here.
            ASSERT_EQ(rec->draws.size(), 2u);
            EXPECT_EQ(rec->draws[1].vertices.size(), 26u);
        }
        if (dynamic_cast<CdarkKnife*>(entry.get())) {
            ASSERT_EQ(rec->draws.size(), 1u);
            // The colour's top byte is its alpha, which is 0 for a knife that has not been updated
            // yet.
            EXPECT_EQ(rec->draws[0].vertices[0].colour >> 24, 0u); // fading in from age 0
        }
        if (dynamic_cast<CvalkyrieSword*>(entry.get()) || dynamic_cast<CvalkyrieSearcher*>(entry.get()) ||
            dynamic_cast<Cexp_atk*>(entry.get())) {
                // The sword, the probe and the hit box only take part in collisions. The valkyrie
                // and the unit are drawn by their own objects.
                EXPECT_TRUE(rec->draws.empty());
        }
    }
}

// ---------------------------------------------------------------------------
// A whole match.

TEST(ExplotiaMatch, ComputerPlayersReachExplotiasAttacks) {
    // Freezing shots, a mode object, valkyries, the unit and cats (lords need a
    // vertical run of value 6, which this match does not clear).
    const MatchOutcome out = dz::test::expectComputerMatchShows(
        "explotia", {dz::test::isA<CexShot>, dz::test::isA<Cneptune, Cbastet>, dz::test::isA<Cvalkyrie>,
                     dz::test::isA<Cexplotia_unit>, dz::test::isA<Ccats>});
    // Beyond the attacks being seen, the match also has to record the frame in which it was
    // decided.
    EXPECT_GE(out.gameSetFrame, 0);
}

} // namespace
