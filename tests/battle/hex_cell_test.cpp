/*
 * Checks how one board cell reacts to hits, shield gains, curses, vine touches and resets, and
 * that copying cells and running the move search allocate nothing. The tests build a cell by hand,
 * usually outside any map, and call its reaction directly; one goes through the pair contact
 * instead. Results are read from the cell's own fields and from the effects list, where popups,
 * fragments, smoke and sparks appear. The tables pair a starting state with the state expected
 * after a single call.
 */
#include "battle/bullet.h"
#include "battle/cpu_plan.h"
#include "battle/default_attacks.h"
#include "battle/effects.h"
#include "board_fixture.h"

#include "allocation_counter.h"
#include "tests/support/case_name.h"

#include <cstdlib>

namespace {

class CellTest : public BoardTest {
protected:
    // Column 2 and row 3 are fixed because the damage test checks where the popup appears. Hit
    // points and flags keep their defaults, so a cell starts with 6 hit points and can be hit.
    Chex cellAt(int value, int shield, int side = 0) {
        Chex cell;
        cell.side = uint8_t(side);
        cell.column = 2;
        cell.row = 3;
        cell.value = value;
        cell.shield = shield;
        return cell;
    }
    // The object list takes ownership of the bullet, so the returned pointer is only borrowed and
    // must not be deleted by a test.
    Cbullet* attacker(int power) {
        auto* b = new Cbullet(2);
        b->power = power;
        objects.push_back(CobjectEntry(b));
        return b;
    }
};

// Input state first, then the expected state. The popup text is the damage after the handicap
// factor, not the bullet's raw power.
struct DamageCase {
    const char* name;
    int value, shield, power, factor;
    bool marked, collidable;
    int valueAfter, shieldAfter, hpAfter;
    bool burst;
    const char* popup; // "" for none
};

class CellDamageTest : public CellTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(CellDamageTest, AttackReaction) {
    const DamageCase& k = GetParam();
    // Has to be set before the hit, and at index 0 because cellAt makes a cell of side 0 by
    // default.
    g_handicapFactor[0] = k.factor;
    Chex cell = cellAt(k.value, k.shield);
    cell.marked = k.marked;
    cell.collidable = k.collidable;
    EXPECT_FALSE(cell.onAttack(attacker(k.power)));
    EXPECT_EQ(cell.value, k.valueAfter);
    EXPECT_EQ(cell.shield, k.shieldAfter);
    EXPECT_EQ(cell.hp, k.hpAfter);
    // A burst makes exactly 24 fragments and 24 puffs of smoke; a hit that leaves the cell
    // standing makes neither.
    EXPECT_EQ(effectsOf<CfragmentTri>().size(), k.burst ? 24u : 0u);
    EXPECT_EQ(effectsOf<Csmoke>().size(), k.burst ? 24u : 0u);
    auto pops = effectsOf<Cpopstr>();
    if (*k.popup) {
        ASSERT_EQ(pops.size(), 1u);
        EXPECT_STREQ(pops[0]->text, k.popup);
        EXPECT_EQ(pops[0]->colour, 0xff0000);
        EXPECT_EQ(pops[0]->x, 80);  // column 2
        EXPECT_EQ(pops[0]->y, 656); // row 3
    } else {
        EXPECT_TRUE(pops.empty());
    }
}

// The rows fit damage = power x factor / 3, truncated: power 3 at factor 6 deals 6, power 1 at
// factor 4 deals 1. A shield takes the whole hit and the excess is lost, so 40 against shield 10
// leaves all 6 hit points. A wall (9) bursts once its shield is gone: 36 - 40 bursts, 36 - 20
// leaves 16. A burst cell ends with value 0 and its hit points back at 6.
INSTANTIATE_TEST_SUITE_P(
    Table, CellDamageTest,
    ::testing::Values(DamageCase{"WallShield36Hit40Bursts", 9, 36, 40, 3, false, true, 0, 0, 6, true, "40"},
                      DamageCase{"WallKeepsPartOfItsShield", 9, 36, 20, 3, false, true, 9, 16, 6, false, "20"},
                      DamageCase{"ShieldAbsorbsFirst", 2, 10, 40, 3, false, true, 2, 0, 6, false, "40"},
                      DamageCase{"HitPointsWithoutShield", 3, 0, 4, 3, false, true, 3, 0, 2, false, "4"},
                      DamageCase{"Factor3Power3", 1, 0, 3, 3, false, true, 1, 0, 3, false, "3"},
                      DamageCase{"Factor6Power3Bursts", 1, 0, 3, 6, false, true, 0, 0, 6, true, "6"},
                      DamageCase{"Factor4Power1", 1, 0, 1, 4, false, true, 1, 0, 5, false, "1"},
                      DamageCase{"PowerZeroTakesNothing", 1, 0, 0, 3, false, true, 1, 0, 6, false, ""},
                      DamageCase{"MarkedTakesNothing", 1, 0, 9, 3, true, true, 1, 0, 6, false, ""},
                      DamageCase{"NotCollidableTakesNothing", 1, 0, 9, 3, false, false, 1, 0, 6, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A slot just emptied (-1, written by a shield event) is still hit in that
// frame's contact pass: it shows the damage, loses hit points and may burst,
// its smoke in the neutral colour.
struct RemovedSlotCase {
    int power, shield;
    int valueAfter, shieldAfter, hpAfter;
    bool burst;
};

class RemovedSlotTest : public CellTest, public ::testing::WithParamInterface<RemovedSlotCase> {};

TEST_P(RemovedSlotTest, TakesTheHitLikeAnyCell) {
    const RemovedSlotCase& k = GetParam();
    g_handicapFactor[0] = 3;
    Chex cell = cellAt(-1, k.shield);
    EXPECT_FALSE(cell.onAttack(attacker(k.power)));
    EXPECT_EQ(cell.value, k.valueAfter);
    EXPECT_EQ(cell.shield, k.shieldAfter);
    EXPECT_EQ(cell.hp, k.hpAfter);
    // Each row deals damage to an unmarked cell that can be hit, so a popup is expected every
    // time, burst or not.
    auto pops = effectsOf<Cpopstr>();
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(std::atoi(pops[0]->text), k.power);
    auto smoke = effectsOf<Csmoke>();
    ASSERT_EQ(smoke.size(), k.burst ? 24u : 0u);
    for (Csmoke* s : smoke) EXPECT_EQ(s->colour, kNeutralCellColour);
    EXPECT_EQ(effectsOf<CfragmentTri>().size(), k.burst ? 24u : 0u);
}

// With factor 3 the damage equals the power. From 6 hit points, 5 leaves 1 and 6 reaches zero and
// bursts, after which hit points read 6 again. In the last row the shield drops from 10 to 4 and
// the slot stays -1.
INSTANTIATE_TEST_SUITE_P(Table, RemovedSlotTest,
                         ::testing::Values(RemovedSlotCase{1, 0, -1, 0, 5, false},
                                           RemovedSlotCase{5, 0, -1, 0, 1, false},
                                           RemovedSlotCase{6, 0, 0, 0, 6, true},  // the threshold
                                           RemovedSlotCase{40, 0, 0, 0, 6, true},
                                           RemovedSlotCase{6, 10, -1, 4, 6, false}), // only walls burst from the shield
                         dz::test::CaseIndexName());

// Unlike a shield gain, which skips a slot at -1, the curse takes hold there and uses up its
// bullet.
TEST_F(CellTest, MetamolCursesAJustRemovedSlot) {
    Chex cell = cellAt(-1, 0);
    Cbullet* curse = attacker(0);
    cell.onMetamol(curse);
    EXPECT_EQ(cell.value, 8);
    EXPECT_EQ(cell.hp, 6);
    EXPECT_TRUE(curse->dead);
    EXPECT_EQ(effectsOf<Cspark>().size(), 1u);
}

// The first hit of 40 only strips the shield of 10; the remaining 30 does not reach the hit
// points. The second hit finds no shield and takes 2.
TEST_F(CellTest, ShieldedColourLosesHitPointsOnTheNextHit) {
    Chex cell = cellAt(4, 10);
    cell.onAttack(attacker(40));
    EXPECT_EQ(cell.hp, 6);
    cell.onAttack(attacker(2));
    EXPECT_EQ(cell.hp, 4);
    EXPECT_EQ(cell.value, 4);
}

// The factors differ so that a wrong index shows: 2 x 6 / 3 = 4 leaves 2 hit points, while player
// 0's factor would leave 4.
TEST_F(CellTest, PlayerOnesCellUsesPlayerOnesFactor) {
    g_handicapFactor[0] = 3;
    g_handicapFactor[1] = 6;
    Chex cell = cellAt(1, 0, 1);
    cell.onAttack(attacker(2));
    EXPECT_EQ(cell.hp, 2);
}

TEST_F(CellTest, AttackArrivesThroughTheContact) {
    objects.push_back(CobjectEntry(new Chex(cellAt(5, 0))));
    // Fetched before attacker() appends the bullet, since back() would then be the bullet.
    auto* cell = static_cast<Chex*>(objects.back().get());
    Cbullet* shot = attacker(2);
    shot->x = cell->getX(false);
    shot->y = cell->getY(false);
    shot->radius = 4;
    contactPair(shot, cell);
    EXPECT_EQ(cell->hp, 4);
    EXPECT_TRUE(shot->dead); // a strong bullet dies on a "drone"
}

// When shown is false the call must do nothing at all: no popup, and hit points stay as they were.
struct ShieldCase {
    int value, shield, amount;
    bool marked;
    int shieldAfter;
    bool shown;
};

class AddShieldTest : public CellTest, public ::testing::WithParamInterface<ShieldCase> {};

TEST_P(AddShieldTest, CapsAndRestoresHitPoints) {
    const ShieldCase& k = GetParam();
    Chex cell = cellAt(k.value, k.shield);
    cell.marked = k.marked;
    // Starts below the full 6 so that the restoring of hit points is visible.
    cell.hp = 2;
    cell.addShield(k.amount);
    EXPECT_EQ(cell.shield, k.shieldAfter);
    EXPECT_EQ(cell.hp, k.shown ? 6 : 2);
    auto pops = effectsOf<Cpopstr>();
    ASSERT_EQ(pops.size(), k.shown ? 1u : 0u);
    if (k.shown) {
        // The popup gives the amount asked for, not the amount gained: 100 + 90 is capped at 144,
        // yet it reads 90.
        EXPECT_EQ(std::atoi(pops[0]->text), k.amount);
        EXPECT_EQ(pops[0]->colour, 0xff00);
    }
}

// The cap depends on the value: 144 for a wall (9), 72 for the other values here. Marked cells and
// slots at 0 or -1 gain nothing.
INSTANTIATE_TEST_SUITE_P(Table, AddShieldTest,
                         ::testing::Values(ShieldCase{9, 100, 90, false, 144, true},
                                           ShieldCase{8, 0, 200, false, 72, true},
                                           ShieldCase{3, 10, 12, false, 22, true},
                                           ShieldCase{3, 72, 12, false, 72, true}, // shown even when full
                                           ShieldCase{3, 0, 12, true, 0, false},
                                           ShieldCase{0, 0, 12, false, 0, false},
                                           ShieldCase{-1, 0, 12, false, 0, false}),
                         dz::test::CaseIndexName());

// The shield of 100 is cut to 72, the cap that value 8 has in the shield table.
TEST_F(CellTest, MetamolCursesAndKillsTheToucher) {
    Chex cell = cellAt(2, 100);
    Cbullet* curse = attacker(0);
    EXPECT_FALSE(cell.onMetamol(curse));
    EXPECT_EQ(cell.value, 8);
    EXPECT_EQ(cell.shield, 72);
    EXPECT_TRUE(curse->dead);
    ASSERT_EQ(effectsOf<Cspark>().size(), 1u);
    EXPECT_EQ(effectsOf<Cspark>()[0]->colour, 0x808080);

    // Already cursed: nothing, the toucher lives.
    Cbullet* second = attacker(0);
    // This bullet must survive here, because the marked case below uses it again and checks that
    // it still lives.
    cell.onMetamol(second);
    EXPECT_FALSE(second->dead);
    // Marked: nothing.
    Chex marked = cellAt(3, 0);
    marked.marked = true;
    marked.onMetamol(second);
    EXPECT_EQ(marked.value, 3);
    EXPECT_FALSE(second->dead);
}

// A vine fed by the cells it touches.
class TestVine : public Cbullet, public CvineFeeder {
public:
    // Leaves "hex_attack" as the sole tag, so the cell's ordinary bullet reaction is not involved.
    TestVine() : Cbullet(4) {
        tags.clear();
        tags.push_back("hex_attack");
    }
    // Passes both counters on to be changed: the energy rises only when the cooldown has run out,
    // and the cooldown is then started again.
    void takeVineFeed() override { feedVineEnergy(feedCooldown, energy); }
    bool update() override {
        if (feedCooldown > 0) --feedCooldown;
        return false;
    }
    int feedCooldown = 0;
    int energy = 0;
};

TEST_F(CellTest, VineGainsOncePerCooldownButDamagesEachTime) {
    Chex cell = cellAt(1, 0);
    // Raised well above the usual 6 so that six hits of 1 do not burst the cell partway.
    cell.hp = 60;
    auto* vine = new TestVine;
    vine->power = 1;
    objects.push_back(CobjectEntry(vine));
    // touch() is called directly here, without the contact pass, so the test supplies the contact
    // tags itself.
    cell.contactTags = vine->tags;
    for (int frame = 0; frame < 60; ++frame) {
        // Touches fall on frames 0, 10, 20, 30, 40 and 50, and step() counts the cooldown down
        // once per frame. It is still running at frame 40 and over by frame 50.
        if (frame % 10 == 0) cell.touch(vine);
        vine->step();
    }
    EXPECT_EQ(vine->energy, 2); // the touches of frames 0 and 50
    EXPECT_EQ(cell.hp, 60 - 6);
}

// The tag alone is not enough: this bullet is no CvineFeeder, so despite its power of 3 it does no
// damage and leaves no effect.
TEST_F(CellTest, OtherHexAttackCarriersAreIgnored) {
    Chex cell = cellAt(1, 0);
    auto* imposter = new Cbullet(4);
    imposter->tags.clear();
    imposter->tags.push_back("hex_attack");
    imposter->power = 3;
    objects.push_back(CobjectEntry(imposter));
    cell.contactTags = imposter->tags;
    cell.touch(imposter);
    EXPECT_EQ(cell.hp, 6);
    EXPECT_TRUE(effects.empty());
}

TEST_F(CellTest, ResetKeepsPlaceAndClearsTheRest) {
    Chex cell = cellAt(3, 40, 1);
    cell.offset = 12;
    cell.marked = true;
    cell.removeCountdown = 7;
    cell.runDirections = 6;
    cell.chain = 2;
    cell.hp = 1;
    cell.collidable = false;
    cell.reset(5);
    EXPECT_EQ(cell.value, 5);
    EXPECT_EQ(cell.offset, 12);
    EXPECT_EQ(cell.side, 1);
    EXPECT_EQ(cell.column, 2);
    EXPECT_FALSE(cell.marked);
    EXPECT_EQ(cell.removeCountdown, 0);
    // The three are ORed together, so the result is zero only if each of them is zero.
    EXPECT_EQ(cell.runDirections | cell.chain | cell.shield, 0);
    EXPECT_EQ(cell.hp, 6);
    EXPECT_TRUE(cell.collidable);
}

// Player 1's side is the arena turned half round: x 16 becomes 192 - 16 = 176 and y 752 becomes
// 768 - 752 = 16.
TEST_F(CellTest, CentresOfBothPlayers) {
    Chex cell = cellAt(1, 0);
    cell.column = 0;
    cell.row = 0;
    EXPECT_EQ(cell.getX(false), 16);
    EXPECT_EQ(cell.getY(false), 752);
    cell.side = 1;
    EXPECT_EQ(cell.getX(true), 176);
    EXPECT_EQ(cell.getY(true), 16);
    cell.offset = 16; // not included
    EXPECT_EQ(cell.getY(false), 16);
}

TEST_F(CellTest, CopyingCellsAndSimulatingAllocatesNothing) {
    ChexMap map;
    drawMap(map, 0, {"2 . . . . .", "1 . . . . .", "1 3 3 . . .", "1 2 2 . . ."});
    map.templates[0].value = 3;
    map.templates[1].value = 4;
    map.templateCount = 1;
    CcpuPlan plan;
    plan.depth = 9;
    // Reserved up front, and clear() below keeps the capacity, so the measured run can refill the
    // lists without growing them.
    for (auto& list : plan.candidates) list.reserve(16);
    map.evaluateMoves(100, 110, plan, 0, true); // warm: every table and tag list exists

    for (auto& list : plan.candidates) list.clear();
    alloc_count::start();
    Chex copy(map.cells[0][0]);
    copy = map.cells[1][1];
    const int best = map.evaluateMoves(100, 110, plan, 0, true);
    // Counting stops before any further check runs, so allocations by the test framework do not
    // count.
    EXPECT_EQ(alloc_count::stop(), 0);
    // Confirms that the measured search really scored a move and did not merely return early.
    EXPECT_GE(best, 2);
}

} // namespace
