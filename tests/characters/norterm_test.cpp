// norterm: its kit table, shields on its own map, splitting rocks, the
// unit's charge and pulse, in the character arena.
#include "characters/norterm.h"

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

// Both players are norterm, so a test can fire from either side with the same setup. Tests that
// depend on random picks pass their own seed, such as 3 for the unit's cycle; equal seeds make two
// arenas comparable frame by frame.
ArenaSetup nortermSetup(uint32_t seed = 1) { return dz::test::bothSides("norterm", seed); }

std::string kindsOf(const std::vector<Clives*>& objs) {
    // Only norterm's own types are named here. The table below also expects Cshot and CdogCurse,
    // names that come from the shared kindsOf. A new norterm object type needs an entry here to
    // get its name in the table.
    static const std::vector<dz::test::NamedKind> kinds = {
        {"Crock", dz::test::isA<Crock>},
        {"CnortermPulse", dz::test::isA<CnortermPulse>},
        {"Cnorterm_unit", dz::test::isA<Cnorterm_unit>},
    };
    return dz::test::kindsOf(objs, kinds);
}

// Gives null for no object as well as for two or more. A dynamic_cast of null is null again, so
// one ASSERT_NE in the caller checks both the count and the type.
Clives* only(const std::vector<Clives*>& made) { return made.size() == 1 ? made[0] : nullptr; }

// GoogleTest accepts only letters, digits and underscores in parameter names, so "v3 vertical
// cell" becomes "v3_vertical_cell". Labels within one suite must still differ after this
// replacement.
std::string caseName(const char* what) {
    std::string name;
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold.
    for (const char* p = what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// ---------------------------------------------------------------------------
// The handler table: what each column makes (the shields make no objects).

using TableCase = dz::test::LabelledTableCase;

class NortermTable : public ::testing::TestWithParam<TableCase> {};

// One event is fired in a fresh arena and the names of the objects it returns are compared with
// the expected string. The summary flag chooses between the event sent once for a run and the one
// sent for a single cell.
TEST_P(NortermTable, ColumnMakesItsObjects) {
    const TableCase& c = GetParam();
    CharacterArena arena(nortermSetup());
    const CattackEvent e = c.summary ? CharacterArena::runEvent(0, c.value, c.direction, 3, 1, 0, c.chain)
                                     : CharacterArena::cellEvent(0, c.value, c.direction, 2, 1, c.chain);
    EXPECT_EQ(kindsOf(arena.fire(0, e)), c.made);
}

// An empty string means that the event makes no object. Rocks come from the diagonal cell events
// and not from the run's own event, while the unit comes from the run event of value 7. Values 1
// and 8 fall through to the default attacks, which make two objects each.
INSTANTIATE_TEST_SUITE_P(
    Columns, NortermTable,
    ::testing::Values(TableCase{"v3 vertical cell", 3, kRunVertical, false, 1, ""},
                      TableCase{"v5 horizontal cell", 5, kRunHorizontal, false, 5, ""},
                      TableCase{"v3 diagonal cell", 3, kRunDiagonal, false, 1, "Crock"},
                      TableCase{"v5 diagonal cell chain 5", 5, kRunDiagonal, false, 5, "Crock"},
                      TableCase{"v3 vertical run", 3, kRunVertical, true, 1, ""},
                      TableCase{"v5 horizontal run", 5, kRunHorizontal, true, 1, ""},
                      TableCase{"v3 diagonal run", 3, kRunDiagonal, true, 5, ""},
                      TableCase{"v1 vertical cell default", 1, kRunVertical, false, 1, "Cshot Cshot"},
                      TableCase{"v8 vertical cell default", 8, kRunVertical, false, 1, "CdogCurse CdogCurse"},
                      TableCase{"v7 vertical run", 7, kRunVertical, true, 1, "Cnorterm_unit"},
                      TableCase{"v7 horizontal run", 7, kRunHorizontal, true, 5, "Cnorterm_unit"},
                      TableCase{"v7 diagonal cell", 7, kRunDiagonal, false, 1, ""}),
    [](const auto& info) { return caseName(info.param.what); });

// ---------------------------------------------------------------------------
// Shields.

// Rows 0..3 of the own map full of value-1 cells (shield 0), except that
// column 5 of row 1 stays empty; the cells at `run` are marked, as a run's
// cells are while their events fire.
void fillMap(CharacterArena& arena, int side, const std::vector<std::pair<int, int>>& run) {
    // The gap at row 1, column 5 is there for the shield test: a vertical run shields row 1, and
    // the empty cell in it must still end with shield 0.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 6; ++column)
            if (!(row == 1 && column == 5)) arena.setCell(side, column, row, 1);
    // An empty run is allowed and leaves every cell unmarked, as battleHashes uses it.
    for (auto [column, row] : run) arena.field(side).map.cellAt(column, row).marked = true;
}

// One shield attack and its expected result per event. The chain and strength go into the event.
struct ShieldCase {
    const char* what;
    int direction;
    int chain;
    float strength;
    // What a single cell event adds to each cell it reaches, before the limit of 72.
    int amount;
};

class NortermShield : public ::testing::TestWithParam<ShieldCase> {};

// Fires one event for each of the run's three cells, then checks all 24 cells of the filled rows
// against a count worked out here, independently of the handler.
TEST_P(NortermShield, RowOrColumnOfEachCellGainsTheAmountButNotTheRun) {
    const ShieldCase& c = GetParam();
    for (int side = 0; side < 2; ++side) {
        CharacterArena arena(nortermSetup());
        // A vertical run up column 2 (rows 0..2), or a horizontal one along
        // row 1 (columns 1..3).
        std::vector<std::pair<int, int>> run;
        // The vertical run is (2,0), (2,1), (2,2) and the horizontal one (1,1), (2,1), (3,1),
        // written as column, row.
        for (int i = 0; i < 3; ++i)
            run.push_back(c.direction == kRunVertical ? std::pair{2, i} : std::pair{1 + i, 1});
        fillMap(arena, side, run);
        for (auto [column, row] : run)
            EXPECT_TRUE(arena.fire(side, CharacterArena::cellEvent(side, 3, c.direction, column, row, c.chain,
                                                                   c.strength))
                            .empty());
        ChexMap& map = arena.field(side).map;
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 6; ++column) {
                const Chex& cell = map.cellAt(column, row);
                int expected = 0;
                // Cells of the run stay at 0 although they lie in the shielded rows or columns.
                const bool inRun = cell.marked;
                const bool occupied = cell.value != 0;
                if (occupied && !inRun) {
                    int times = 0;
                    // Counts the events that reach this cell. A vertical run's cell shields its
                    // whole row, so rows 0 to 2 are reached and row 3 is not. A horizontal run's
                    // cell shields its column from its own row upward in number, so in columns 1
                    // to 3 only rows 2 and 3 gain, row 1 being the run itself.
                    for (auto [rc, rr] : run)
                        times += c.direction == kRunVertical ? row == rr : (column == rc && row >= rr);
                    // With these runs each cell is reached at most once, so at chain 5 a cell
                    // gains either 60 or nothing.
                    expected = std::min(times * c.amount, 72);
                }
                EXPECT_EQ(cell.shield, expected) << "side " << side << " column " << column << " row " << row;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Amounts, NortermShield,
                         ::testing::Values(
                             // int(12 x 0.5): 6 per event.
                             ShieldCase{"vertical chain 1", kRunVertical, 1, 1, 6},
                             ShieldCase{"horizontal chain 1", kRunHorizontal, 1, 1, 6},
                             // int((0 + 120) x 0.5) = 60.
                             ShieldCase{"horizontal chain 5", kRunHorizontal, 5, 1, 60},
                             // Strength 2: int((18 + 36) x 0.5) = 27 at chain 2.
                             ShieldCase{"vertical chain 2 strength 2", kRunVertical, 2, 2, 27}),
                         [](const auto& info) { return caseName(info.param.what); });

// ---------------------------------------------------------------------------
// Rocks.

TEST(NortermRock, FiguresAtChainOneAndOnShieldedCellsAtChainFour) {
    // Two rocks from opposite ends of the scale: a plain one of generation 0, then one of
    // generation 5 from a longer chain and a higher strength.
    CharacterArena arena(nortermSetup());
    auto* small = dynamic_cast<Crock*>(only(arena.fire(0, CharacterArena::cellEvent(0, 3, kRunDiagonal, 2, 1))));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->generation, 0);
    EXPECT_FLOAT_EQ(small->radius, 12);
    EXPECT_EQ(small->power, 12);
    EXPECT_EQ(small->kind, 4);
    EXPECT_FALSE(small->collidable);
    EXPECT_FALSE(small->split);
    EXPECT_EQ(small->rehitInterval, -1);
    EXPECT_FLOAT_EQ(small->vx, 0);
    EXPECT_FLOAT_EQ(small->vy, 0);
    for (const char* tag : {"erase", "drone", "strong_bullet", "pierce_bullet"})
        EXPECT_EQ(small->handlers.count(tag), 1u) << tag;
    // Together with the loop above, the size check pins the exact set of tags: one more handler
    // would fail here.
    EXPECT_EQ(small->handlers.size(), 4u);

    // Shield 72: strength 3; chain 4: m 4; generation 5.
    auto* big = dynamic_cast<Crock*>(only(arena.fire(0, CharacterArena::cellEvent(0, 5, kRunDiagonal, 2, 1, 4, 3))));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->generation, 5);
    // The radius is 12 x 2^(generation / 2), so it doubles every two generations. Generation 5
    // gives about 67.9.
    EXPECT_NEAR(big->radius, 12 * std::pow(2.0, 2.5), 1e-4);
    // The same rule for generations 0 to 4: each step multiplies the radius by the square root of
    // 2, which doubles the rock's area.
    const float radii[] = {12, 16.970562f, 24, 33.941125f, 48};
    for (int g = 0; g < 5; ++g) EXPECT_NEAR(Crock::rockRadius(g), radii[g], 1e-4) << g;
}

TEST(NortermRock, TouchesNothingInItsFirstTenFramesThenSplitsInTwoWeakerRocks) {
    CharacterArena arena(nortermSetup());
    // Generation 1 (chain 2, strength 1).
    auto* rock = dynamic_cast<Crock*>(only(arena.fire(0, CharacterArena::cellEvent(0, 3, kRunDiagonal, 2, 1, 2))));
    ASSERT_NE(rock, nullptr);
    ASSERT_EQ(rock->generation, 1);
    // The rock is put by hand on top of the drone: their centres are 10 apart and the radii are
    // about 17 and 40. They overlap from the first frame, so only the collidable flag can keep the
    // drone unhurt.
    rock->x = 96;
    rock->y = 300;
    CinertDrone* drone = arena.placeDrone(1, 96, 290, 1000, 40);
    arena.run(10); // ages 0..9: passing through
    EXPECT_EQ(drone->hp, 1000);
    EXPECT_FALSE(rock->split);
    arena.step(); // age 10: collidable, touches, hurts, triggered
    EXPECT_TRUE(rock->collidable);
    EXPECT_TRUE(rock->split);
    EXPECT_EQ(drone->hp, 1000 - 12);
    // The rock leaves the list in the next step, so its place is saved now and the pointer is not
    // used after that step.
    const float px = rock->x, py = rock->y;
    // Bubbles made earlier may still be there, so only the increase by one is checked.
    const std::size_t bubbles = arena.effectsOf<Cbubble>().size();
    arena.step(); // splits
    EXPECT_EQ(arena.effectsOf<Cbubble>().size(), bubbles + 1); // where it ended
    const auto rocks = arena.objectsOf<Crock>(0);
    ASSERT_EQ(rocks.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        Crock* child = rocks[std::size_t(i)];
        // A rock of generation 1 splits into two of generation 0, which have power 10 instead of
        // the parent's 12.
        EXPECT_EQ(child->generation, 0);
        EXPECT_EQ(child->power, 10);
        EXPECT_FLOAT_EQ(child->radius, 12);
        EXPECT_FALSE(child->collidable);
        // Made at the rock's place, then its first update and move.
        EXPECT_FLOAT_EQ(child->vx, (i == 0 ? -2.0f : 2.0f) * 0.97f);
        EXPECT_FLOAT_EQ(child->vy, 4 * 0.97f - 0.3f);
        // The children start at the parent's place cut to whole numbers, hence the int casts. A
        // parent at x 96.7 would give children starting at 96, before their first move.
        EXPECT_FLOAT_EQ(child->x, float(int(px)) + child->vx);
        EXPECT_FLOAT_EQ(child->y, float(int(py)) + child->vy);
    }
    EXPECT_EQ(drone->hp, 1000 - 12); // the split rock had no power left in that frame

    // Generation 0 rocks vanish on their first hit.
    rocks[0]->split = true;
    arena.step();
    // The flag set by hand stands for a hit. The count falls from 2 to 1 because a generation 0
    // rock ends without making children; had it split, there would be 3.
    EXPECT_EQ(arena.objectsOf<Crock>(0).size(), 1u);
}

// Player 0's rocks leave past y 0 and player 1's past y 768, so both sides are run.
TEST(NortermRock, LeavesPastTheOpponentsEdge) {
    for (int side = 0; side < 2; ++side) {
        CharacterArena arena(nortermSetup());
        auto* rock = dynamic_cast<Crock*>(only(arena.fire(side, CharacterArena::cellEvent(side, 3, kRunDiagonal, 2, 1))));
        ASSERT_NE(rock, nullptr);
        rock->collidable = false;
        int frames = 0;
        // The step that ends the rock also takes it off the list, so its y is read before each
        // step and the last value is the place that the final update saw.
        float lastY = rock->y;
        while (!arena.objectsOf<Crock>(side).empty() && frames < 300) {
            lastY = rock->y;
            rock->age = 0; // stays untouchable, so the lifeline does not end it
            arena.step();
            ++frames;
        }
        // The limit of 300 frames turns a rock that never leaves into a failure instead of an
        // endless loop.
        ASSERT_LT(frames, 300);
        // Finished by the update that saw it wholly past the edge.
        if (side == 0) EXPECT_LT(lastY + 12, 0);
        else EXPECT_GT(lastY - 12, 768);
    }
}

// ---------------------------------------------------------------------------
// The pulse.

TEST(NortermPulse, LivesItsPowerInFramesGrowingTowardTheOpponentAndHurtsOnce) {
    CharacterArena arena(nortermSetup());
    arena.fire(0, CharacterArena::cellEvent(0, 3, kRunDiagonal, 2, 1));
    // The pulse is made by hand and not by the unit, outside a frame step, so the global list and
    // side have to be set before spawnObject. Player 0's list goes with g_currentSide 1.
    g_currentObjectList = &arena.objects(0);
    g_currentSide = 1;
    auto* pulse = spawnObject(new CnortermPulse(96, 300, 24));
    EXPECT_EQ(pulse->kind, 5);
    EXPECT_FLOAT_EQ(pulse->pivotY, 1);
    EXPECT_EQ(pulse->pushMode, 1);
    EXPECT_FLOAT_EQ(pulse->pushStrength, 0);
    // In front (toward y 0) and behind.
    CinertDrone* ahead = arena.placeDrone(1, 96, 285, 1000, 4);
    // This drone covers y 326 to 334, on the side away from the opponent. The pulse starts at y
    // 300 and grows toward 0, so it must not reach it.
    CinertDrone* behind = arena.placeDrone(1, 96, 330, 1000, 4);
    int updates = 0;
    // The loop asks the list and not the pointer whether the pulse lives, since the pointer is
    // only good until the pulse ends.
    while (!arena.objectsOf<CnortermPulse>(0).empty() && updates < 40) {
        arena.step();
        ++updates;
        // Each update adds 2 to the half width and 1 to the half height and takes 1 from the
        // power: after five, 10, 5 and 24 - 5 = 19.
        if (updates == 5) {
            EXPECT_FLOAT_EQ(pulse->halfWidth, 10);
            EXPECT_FLOAT_EQ(pulse->halfHeight, 5);
            EXPECT_EQ(pulse->power, 19);
        }
    }
    // The power is also the lifetime: made with 24, the pulse is gone after its 24th update.
    EXPECT_EQ(updates, 24);
    EXPECT_EQ(behind->hp, 1000);
    EXPECT_LT(ahead->hp, 1000);
    // The power has dropped by the time the pulse arrives, so one hit costs less than 24. Repeated
    // hits would break this bound: two at 18 and 17 would already take 35.
    EXPECT_GT(ahead->hp, 1000 - 24); // once, with the power of that frame
}

// ---------------------------------------------------------------------------
// The unit.

struct UnitCase {
    int level;
    // The power the pulse is made with at this level, before its first update lowers it.
    int pulsePower;
};

class NortermUnitCycle : public ::testing::TestWithParam<UnitCase> {};

// Follows one unit through hover, charge, hit, pulse and rest back to hover. The step counts are
// tied to the unit's age, so an extra step anywhere would shift the later checks.
TEST_P(NortermUnitCycle, HoversChargesAtThreeHundredHitsPulsesAndRests) {
    const UnitCase& c = GetParam();
    CharacterArena arena(nortermSetup(3));
    auto* unit = dynamic_cast<Cnorterm_unit*>(only(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))));
    ASSERT_NE(unit, nullptr);
    unit->level = c.level;
    EXPECT_EQ(unit->hp, 125);
    EXPECT_FLOAT_EQ(unit->halfWidth, 28);
    EXPECT_FLOAT_EQ(unit->radius, 0);
    EXPECT_FLOAT_EQ(unit->mass, -1);
    EXPECT_EQ(arena.effectsOf<Csaint>().size(), 1u);
    // A wide drone ahead on the opponent's half.
    CinertDrone* wall = arena.placeDrone(1, 96, 120, 100000, 90);

    // Until age 180 the unit keeps its starting column. The drone spans x 6 to 186, so a charge
    // from any column from 32 to 159 will meet it.
    arena.run(180); // ages 0..179
    EXPECT_FLOAT_EQ(unit->homeX, 96);
    arena.step(); // age 180: a column
    EXPECT_EQ(unit->state, Cnorterm_unit::kHover);
    EXPECT_GE(unit->homeX, 32);
    EXPECT_LE(unit->homeX, 159);
    arena.run(120); // ages 181..300
    EXPECT_EQ(unit->state, Cnorterm_unit::kCharge);
    // The opponent lies toward y 0, so a positive vy is a retreat. It starts at 2 and the charge's
    // first frame already takes 0.2 off.
    EXPECT_FLOAT_EQ(unit->vy, 2 - 0.2f); // backs away first
    int hitAt = -1;
    // The frame of contact depends on the distance, so it is searched for; if 200 frames bring no
    // hit, hitAt stays -1 and the assertion below fails.
    for (int f = 0; f < 200 && hitAt < 0; ++f) {
        arena.step();
        if (unit->state == Cnorterm_unit::kHit) hitAt = f;
    }
    ASSERT_GE(hitAt, 0);
    EXPECT_FLOAT_EQ(unit->vx, 0);
    EXPECT_FLOAT_EQ(unit->vy, 0);
    EXPECT_EQ(unit->restFrames, 60);
    // Taken while the unit stands still after the hit. For player 0 the front edge is the one with
    // the smaller y, and halfWidth serves for the vertical extent too.
    const float frontY = unit->y - unit->halfWidth;
    arena.step(); // the pulse at its front edge
    CnortermPulse* pulse = arena.firstOf<CnortermPulse>(0);
    ASSERT_NE(pulse, nullptr);
    // The pulse is updated in the step that makes it, so a power of 24 already reads 23.
    EXPECT_EQ(pulse->power + 1, c.pulsePower); // made, then its first update
    EXPECT_FLOAT_EQ(pulse->y, float(int(frontY)));
    EXPECT_EQ(unit->state, Cnorterm_unit::kRest);
    int rest = 1; // the pulse's frame is the first of the rest
    while (unit->state == Cnorterm_unit::kRest && rest < 100) {
        arena.step();
        ++rest;
    }
    // The rest shows for 60 frames, counted 1 to 60 with the pulse's own frame first. The step
    // that returns to hover makes it 61.
    EXPECT_EQ(rest, 61);
    EXPECT_EQ(unit->state, Cnorterm_unit::kHover);
    EXPECT_LT(wall->hp, 100000);
}

INSTANTIATE_TEST_SUITE_P(Levels, NortermUnitCycle, ::testing::Values(UnitCase{1, 24}, UnitCase{2, 33}),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

TEST(NortermUnit, AChargeStopsOnlyOnDronesAndCells) {
    CharacterArena arena(nortermSetup());
    auto* unit = dynamic_cast<Cnorterm_unit*>(only(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))));
    // The state is set by hand so that touch can be tested without waiting for age 300.
    unit->state = Cnorterm_unit::kCharge;
    Clives shot;
    shot.tags.push_back("attack");
    // No collision step runs before the direct call to touch, so the contact's tags are filled in
    // here, and again for the cell below.
    unit->contactTags = shot.tags;
    unit->touch(&shot);
    EXPECT_EQ(unit->state, Cnorterm_unit::kCharge);
    Clives cell;
    cell.tags.push_back("hexdrone");
    unit->contactTags = cell.tags;
    unit->touch(&cell);
    EXPECT_EQ(unit->state, Cnorterm_unit::kHit);
    // Outside a charge a contact changes nothing.
    unit->state = Cnorterm_unit::kHover;
    unit->touch(&cell);
    EXPECT_EQ(unit->state, Cnorterm_unit::kHover);

    // An unfinished charge ends at the next age 180 (mod 480).
    unit->state = Cnorterm_unit::kCharge;
    // 660 = 480 + 180, the point of the second cycle where a new column is picked. A charge that
    // met nothing is dropped there.
    unit->age = 660;
    arena.step();
    EXPECT_EQ(unit->state, Cnorterm_unit::kHover);

    // A second summon levels up.
    EXPECT_TRUE(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0, 1, 3)).empty());
    // The second event returns no object: the unit already out is raised instead of a second one
    // being made.
    EXPECT_EQ(unit->level, 3);
}

// ---------------------------------------------------------------------------
// Mirror symmetry. The unit picks its column as 32 + k for both players, so
// its x mirrors only until that pick at age 180.

struct MirrorCase {
    const char* name;
    int value;
    int direction;
    bool summary;
    int chain;
    int frames;
    // The frame from which x and vx are no longer compared. The rock's 1000 lies beyond its 100
    // frames, so its x is checked throughout; the unit's 180 stops at its column pick.
    int xUntil;
    // The opponent's drone: at (targetX, 200) for player 0.
    float targetX, targetRadius;
};

class NortermMirror : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(NortermMirror, PlayerOneMirrorsPlayerZero) {
    const MirrorCase& c = GetParam();
    // Two arenas with the same seed: player 0 attacks in a, player 1 in b. They are stepped
    // together and compared after mirroring.
    CharacterArena a(nortermSetup()), b(nortermSetup());
    for (int side = 0; side < 2; ++side) {
        CharacterArena& arena = side == 0 ? a : b;
        const CattackEvent e = dz::test::mirrorEvent(side, c.value, c.direction, c.summary, c.chain);
        arena.fire(side, e);
        // The second drone is the first turned about the arena's centre, 192 wide and 768 high:
        // (60, 200) becomes (132, 568).
        if (side == 0) arena.placeDrone(1, c.targetX, 200, 100000, c.targetRadius);
        else arena.placeDrone(0, 192 - c.targetX, 768 - 200, 100000, c.targetRadius);
    }
    // The largest number of objects player 0 had in any frame. It guards against a run in which
    // the attack never went past its first object and the mirror held too easily.
    std::size_t most = 0;
    dz::test::stepTogether(a, b, c.frames, [&](int f) {
        most = std::max(most, a.objects(0).size());
        const bool withX = f < c.xUntil;
        // Partners are found through the test in the lambda. Mirrored places add up to 192 and 768
        // and mirrored speeds to 0, while hp and power must be equal.
        dz::test::expectPartnered(a.objects(0), b.objects(1), f, [&](const Clives& oa, const Clives& ob) {
            // Within 2: split rocks start at truncated places.
            return (!withX || (std::fabs(oa.getX(false) - (192 - ob.getX(false))) <= 2.01f &&
                               std::fabs(oa.vx + ob.vx) < 0.01f)) &&
                   std::fabs(oa.getY(false) - (768 - ob.getY(false))) <= 2.01f && std::fabs(oa.vy + ob.vy) < 0.01f &&
                   oa.hp == ob.hp && oa.power == ob.power;
        });
    });
    EXPECT_GT(most, 1u); // the rock split, the unit pulsed
}

// Split rocks start at truncated places, so those near a side wall may bounce
// a frame apart: the rocks are compared up to the first such bounce.
INSTANTIATE_TEST_SUITE_P(Attacks, NortermMirror,
                         ::testing::Values(MirrorCase{"rock", 3, kRunDiagonal, false, 3, 100, 1000, 60, 30},
                                           // A drone across the arena: hit wherever the unit hovers.
                                           MirrorCase{"unit", 7, kRunVertical, true, 1, 460, 180, 96, 90}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Determinism and drawing.

std::vector<uint64_t> battleHashes(bool draw, bool quiet = false) {
    ArenaSetup setup = nortermSetup(9);
    setup.drawFrames = draw;
    CharacterArena arena(setup);
    for (int side = 0; side < 2; ++side) {
        fillMap(arena, side, {});
        // Each side's target stands on the other half: y 200 for player 0's attacks and 568, which
        // is 768 - 200, for player 1's.
        arena.placeDrone(1 - side, 100, side == 0 ? 200 : 568, 1000, 20);
    }
    if (!quiet) {
        for (int side = 0; side < 2; ++side) {
            // The four events cover the unit, both kinds of shield and a rock, the rock at chain 4
            // and strength 2.
            arena.fire(side, CharacterArena::runEvent(side, 7, kRunVertical, 3, 0, 0));
            arena.queue(side, CharacterArena::cellEvent(side, 3, kRunVertical, 2, 1, 2));
            arena.queue(side, CharacterArena::cellEvent(side, 5, kRunHorizontal, 4, 0, 1));
            arena.queue(side, CharacterArena::cellEvent(side, 3, kRunDiagonal, 1, 2, 4, 2));
        }
    }
    std::vector<uint64_t> hashes;
    // 420 frames take in the unit's column pick at age 180 and the start of its charge at 300. The
    // repeat test below names the same number, so the two must change together.
    arena.run(420, &hashes);
    return hashes;
}

TEST(NortermRuns, SameSeedSameHashesAndDrawingChangesNothing) {
    dz::test::expectRepeatableHashes(battleHashes, 420, 1);
}

TEST(NortermRuns, TheHashSeesEveryMemberPlayReads) {
    CharacterArena arena(nortermSetup(7));
    arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0));
    arena.fire(0, CharacterArena::cellEvent(0, 3, kRunDiagonal, 2, 1, 3));
    // Five frames keep both objects alive: the rock cannot touch yet and the unit still hovers.
    arena.run(5);
    auto* unit = arena.firstOf<Cnorterm_unit>(0);
    auto* rock = arena.firstOf<Crock>(0);
    ASSERT_TRUE(unit && rock);
    // Each entry changes one member that steers later frames, and the hash must move with it. A
    // new member that play depends on belongs in this list; split is a bool, so it is flipped and
    // the amount ignored.
    const std::vector<dz::test::HashChange> changes = {
        {"rock generation", [&](int d) { rock->generation += d; }},
        {"rock split", [&](int) { rock->split = !rock->split; }},
        {"unit state", [&](int d) { unit->state += d; }},
        {"unit restFrames", [&](int d) { unit->restFrames += d; }},
    };
    dz::test::expectEachChangeMovesHash(arena, changes);
}

// ---------------------------------------------------------------------------
// A whole match.

TEST(NortermMatch, ComputerPlayersUseNortermsAttacksAndUnit) {
    // The computer players must bring out all three of norterm's object types during the match.
    // The pulse appears only if a unit's charge hits something.
    const MatchOutcome out = dz::test::expectComputerMatchShows(
        "norterm", {dz::test::isA<Crock>, dz::test::isA<Cnorterm_unit>, dz::test::isA<CnortermPulse>});
    EXPECT_GE(out.gameSetFrame, 0);
}

} // namespace

namespace {

TEST(NortermDraw, EachObjectDrawsAndEndsInAlphaBlending) {
    CharacterArena arena(nortermSetup());
    platform::gfx::RecordingDevice* rec = arena.recording();
    // The device is a recording one only if the setup provides it, so a null pointer must stop the
    // test before anything is drawn.
    ASSERT_NE(rec, nullptr);
    arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0));
    arena.fire(0, CharacterArena::cellEvent(0, 3, kRunDiagonal, 2, 1, 3));
    // Fifty frames bring the rock past its untouchable start, while the unit is still in its first
    // hover.
    arena.run(50);
    g_currentObjectList = &arena.objects(0);
    g_currentSide = 1;
    spawnObject(new CnortermPulse(96, 300, 24))->age = 1;
    const std::set<std::string> drawn = dz::test::drawEachAlone(arena, 0);
    // typeid names differ between compilers, so they are compared only with names taken in the
    // same program, never with written-out text.
    for (const char* name : {typeid(Cnorterm_unit).name(), typeid(Crock).name(), typeid(CnortermPulse).name()})
        EXPECT_EQ(drawn.count(name), 1u) << name;
}

} // namespace
