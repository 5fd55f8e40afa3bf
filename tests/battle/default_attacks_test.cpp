/*
 * Fires the default attacks of a character kit at a prepared board and checks what they leave
 * behind: shots, shields, popups and curses. The fixture points the kit at its own map and sets
 * the current side; a test then builds an event, calls one attack and reads the spawned objects
 * back from the object list. Later tests drive single shots and curses through update() and step()
 * to check bounces, the end of flight and the choice of targets. Results depend on the globals
 * g_currentSide, g_targets and g_random.
 */
#include "battle/default_attacks.h"
#include "battle/effects.h"
#include "board_fixture.h"
#include "media/random.h"
#include "tests/support/case_name.h"

#include <cmath>

namespace {

class AttackTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        useSide(0);
    }
    // Clears the map for one side and points the kit at its cells, then turns side 0 or 1 into the
    // sign +1 or -1 that spawned shots carry. Call it before event(), whose x and y come from the
    // kit's cellX() and cellY().
    void useSide(int side) {
        clearMap(map, side);
        kit.side = uint8_t(side);
        kit.cells = &map.cells[0][0];
        g_currentSide = side == 0 ? 1 : -1;
    }
    CattackEvent event(int column, int row, int chain, float strength) const {
        CattackEvent e;
        e.column = column;
        e.row = row;
        e.x = kit.cellX(column);
        e.y = kit.cellY(row);
        e.chain = chain;
        e.strength = strength;
        e.delay = 0;
        return e;
    }
    template <class T>
    std::vector<T*> spawned() {
        return objectsOfType<T>(objects);
    }

    ChexMap map;
    CcharacterKit kit;
};

// The rows fit min(chain, 4) + 1 shots of power 4 x min(chain, 4) x strength: chain 4 at strength
// 2 gives 5 shots of power 32, and chain 7 gives the same.
struct ColumnCase {
    int side, chain;
    float strength;
    int shots, radius, power;
    float firstVy;
};

class ShotColumnTest : public AttackTest, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(ShotColumnTest, StrongShotsUpTheColumn) {
    const ColumnCase& k = GetParam();
    useSide(k.side);
    CcharacterKit::fireShotColumn(kit, event(2, 1, k.chain, k.strength));
    auto shots = spawned<Cshot>();
    ASSERT_EQ(int(shots.size()), k.shots);
    float vy = k.firstVy;
    for (Cshot* s : shots) {
        EXPECT_EQ(s->kind, 2);
        EXPECT_EQ(s->side, k.side == 0 ? 1 : -1);
        EXPECT_EQ(s->x, kit.cellX(2));
        EXPECT_EQ(s->y, kit.cellY(1));
        EXPECT_EQ(s->radius, k.radius);
        EXPECT_EQ(s->power, k.power);
        EXPECT_EQ(s->vx, 0);
        EXPECT_NEAR(s->vy, vy, 1e-4);
        EXPECT_EQ(s->rehitInterval, -1);
        EXPECT_TRUE(s->hasTag("strong_bullet"));
        // All shots start at the same cell, but each flies at 0.7 times the speed of the one
        // before: -8, -5.6, -3.92 and so on for side 0. The column therefore stretches out as it
        // flies.
        vy *= 0.7f;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ShotColumnTest,
                         ::testing::Values(ColumnCase{0, 1, 1, 2, 8, 4, -8}, ColumnCase{1, 1, 1, 2, 8, 4, 8},
                                           ColumnCase{0, 4, 2, 5, 13, 32, -8}, ColumnCase{0, 7, 2, 5, 13, 32, -8},
                                           ColumnCase{1, 2, 1.5f, 3, 10, 12, 8}),
                         dz::test::CaseIndexName());

// The amount is what the attack grants before the limit of 72, so the row with 90 expects 72 in
// each cell. Neighbours beyond the board are left out: column 0 has no left one, and the corner at
// column 5, row 11 keeps two.
struct ShieldCase {
    int column, row, chain;
    float strength;
    int amount;
    std::vector<std::pair<int, int>> shielded;
};

class ShieldNeighboursTest : public AttackTest, public ::testing::WithParamInterface<ShieldCase> {};

TEST_P(ShieldNeighboursTest, ShieldsTheFourNeighbours) {
    const ShieldCase& k = GetParam();
    for (auto& row : map.cells)
        for (Chex& c : row) c.value = 3;
    map.cells[k.row][k.column].value = 0; // removed just before the event fires
    CcharacterKit::shieldNeighbours(kit, event(k.column, k.row, k.chain, k.strength));
    int shieldedCells = 0;
    // Counting over the whole map catches a shield given to a wrong cell, which the loop over the
    // expected cells would miss.
    for (auto& row : map.cells)
        for (Chex& c : row) shieldedCells += c.shield != 0;
    EXPECT_EQ(shieldedCells, int(k.shielded.size()));
    for (auto [c, r] : k.shielded) EXPECT_EQ(map.cells[r][c].shield, std::min(k.amount, 72)) << c << "," << r;
    EXPECT_EQ(map.cells[k.row][k.column].value, -1);
    EXPECT_EQ(effectsOf<Cpopstr>().size(), k.shielded.size());
}

INSTANTIATE_TEST_SUITE_P(Table, ShieldNeighboursTest,
                         ::testing::Values(ShieldCase{2, 3, 1, 1, 12, {{1, 3}, {2, 2}, {3, 3}, {2, 4}}},
                                           ShieldCase{2, 3, 3, 2, 90, {{1, 3}, {2, 2}, {3, 3}, {2, 4}}},
                                           ShieldCase{0, 5, 1, 1, 12, {{0, 4}, {1, 5}, {0, 6}}},
                                           ShieldCase{5, 11, 2, 1, 36, {{5, 10}, {4, 11}}},
                                           ShieldCase{3, 0, 1, 1.5f, 21, {{2, 0}, {4, 0}, {3, 1}}}),
                         dz::test::CaseIndexName());

struct RingCase {
    int side, chain;
    float strength;
    std::vector<int> angles; // degrees, per wave
    int waves;
};

class ShotRingsTest : public AttackTest, public ::testing::WithParamInterface<RingCase> {};

TEST_P(ShotRingsTest, FansOfWeakShots) {
    const RingCase& k = GetParam();
    useSide(k.side);
    const CattackEvent e = event(1, 2, k.chain, k.strength);
    CcharacterKit::fireShotRings(kit, e);
    auto shots = spawned<Cshot>();
    ASSERT_EQ(shots.size(), k.angles.size() * std::size_t(k.waves));
    // Side 1 negates both velocity parts, which turns the fan by half a turn: its -45 degree shot
    // flies right and down.
    const float dir = k.side == 0 ? 1.0f : -1.0f;
    float speed = 4.0f;
    std::size_t i = 0;
    for (int w = 0; w < k.waves; ++w) {
        for (int degrees : k.angles) {
            // Shots are expected wave by wave and, inside a wave, in the order of the angles, so
            // one running index matches them.
            const Cshot* s = shots[i++];
            const float a = float(degrees) * (3.14159265f / 180);
            EXPECT_EQ(s->kind, 1);
            EXPECT_EQ(s->power, 3);
            EXPECT_EQ(s->radius, 4);
            EXPECT_NEAR(s->vx, std::sin(a) * speed * dir, 1e-4);
            EXPECT_NEAR(s->vy, -std::cos(a) * speed * dir, 1e-4);
            EXPECT_EQ(s->x, float(int(float(e.x) + std::sin(a) * speed * 4 * dir)));
            EXPECT_EQ(s->y, float(int(float(e.y) - std::cos(a) * speed * 4 * dir)));
        }
        speed *= 0.8f;
    }
    // Worked by hand: every fan opens at -45 degrees at speed 4, 4 sin 45 =
    // 2.8284 a frame each way, placed 4 frames out: 11.31, cut toward zero
    // (e.x - 12 going left of a positive x, e.x + 11 going right); the second
    // wave goes 0.8 times as fast, 9.05 out.
    EXPECT_NEAR(shots[0]->vx, -2.8284f * dir, 1e-3);
    EXPECT_NEAR(shots[0]->vy, -2.8284f * dir, 1e-3);
    EXPECT_EQ(shots[0]->x, float(k.side == 0 ? e.x - 12 : e.x + 11));
    EXPECT_EQ(shots[0]->y, float(k.side == 0 ? e.y - 12 : e.y + 11));
    if (k.waves > 1) {
        const Cshot* second = shots[k.angles.size()];
        EXPECT_NEAR(second->vx, -2.2627f * dir, 1e-3);
        EXPECT_EQ(second->x, float(k.side == 0 ? e.x - 10 : e.x + 9));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ShotRingsTest,
                         ::testing::Values(RingCase{0, 2, 1, {-45, 0, 45}, 3}, RingCase{1, 2, 1, {-45, 0, 45}, 3},
                                           RingCase{0, 1, 1.5f, {-45, -15, 15, 45}, 1},
                                           RingCase{0, 5, 1, {-45, 0, 45}, 10}),
                         dz::test::CaseIndexName());

TEST_F(AttackTest, DogCursesOfPlayerOne) {
    useSide(1);
    // The curses start from the event's position: the second one 16 above the first, with a delay
    // 40 frames longer.
    CattackEvent e;
    e.x = 80;
    e.y = 48;
    CcharacterKit::releaseDogCurses(kit, e);
    auto curses = spawned<CdogCurse>();
    ASSERT_EQ(curses.size(), 2u);
    const int ys[] = {48, 32}, delays[] = {120, 160};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(curses[i]->x, 80);
        EXPECT_EQ(curses[i]->y, ys[i]);
        EXPECT_EQ(curses[i]->delay, delays[i]);
        EXPECT_EQ(curses[i]->power, 18);
        EXPECT_EQ(curses[i]->radius, 12);
        EXPECT_EQ(curses[i]->kind, 0);
        EXPECT_TRUE(curses[i]->hasTag("inuyoke"));
        EXPECT_TRUE(curses[i]->hasTag("invisible_bullet"));
    }
}

TEST_F(AttackTest, ShotBouncesOffTheLeftWall) {
    auto* shot = spawnObject(new Cshot(1));
    shot->x = 2;
    shot->y = 300;
    shot->vx = -3;
    shot->radius = 4;
    // update() is called without step(), so the velocity is not added: the position is mirrored at
    // one radius from the wall, 2 x 4 - 2 = 6, and vx changes sign. The flash sits on the wall
    // itself, at the shot's height.
    EXPECT_FALSE(shot->update());
    EXPECT_EQ(shot->x, 6);
    EXPECT_EQ(shot->vx, 3);
    auto flashes = effectsOf<CatLine>();
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_EQ(flashes[0]->x, 0);
    EXPECT_EQ(flashes[0]->y, 300);

    shot->x = 190;
    shot->vx = 2;
    shot->update();
    EXPECT_EQ(shot->x, 2 * (192 - 4) - 190);
    EXPECT_EQ(shot->vx, -2);
    EXPECT_EQ(effectsOf<CatLine>().back()->x, 192);
}

TEST_F(AttackTest, ShotEndsFarOutsideAndLeavesABubble) {
    auto* shot = spawnObject(new Cshot(2));
    shot->x = 96;
    shot->radius = 6;
    shot->y = 384 + 480 + 6; // just at the limit
    // The limit itself is still inside: y = 870 flies on and 870.5 is over. update() reports this
    // by its return value, and the shot stays in the list.
    EXPECT_FALSE(shot->update());
    shot->y += 0.5f;
    EXPECT_TRUE(shot->update());
    shot->x = 40;
    shot->y = 500;
    // Destroying the shot is what leaves the bubble, at the position held at that moment and not
    // where update() ended it. Its radius is 1.5 times the shot's, 6 x 1.5 = 9.
    objects.clear();
    auto bubbles = effectsOf<Cbubble>();
    ASSERT_EQ(bubbles.size(), 1u);
    EXPECT_EQ(bubbles[0]->x, 40);
    EXPECT_EQ(bubbles[0]->y, 500);
    EXPECT_EQ(bubbles[0]->radius, 9);
    EXPECT_EQ(bubbles[0]->rate, 48);
    EXPECT_EQ(bubbles[0]->colour, 0xffffff);
}

TEST_F(AttackTest, SharedShotUpdateMovesOtherClasses) {
    // Another class moving like a shot uses the same body.
    Clives other;
    other.x = 1;
    other.vx = -5;
    other.radius = 3;
    EXPECT_FALSE(Cshot::updateShot(other));
    EXPECT_EQ(other.x, 5);
    EXPECT_EQ(other.vx, 5);
    other.y = -1000;
    EXPECT_TRUE(Cshot::updateShot(other));
}

TEST_F(AttackTest, CurseWaitsThenFliesStraightWithoutTargets) {
    auto* curse = spawnObject(new CdogCurse(80, 600, 2));
    curse->step();
    curse->step();
    EXPECT_EQ(curse->y, 600); // waited two frames
    g_random.seed(3);
    g_random.next32();
    const int before = g_random.index();
    curse->step();
    EXPECT_NEAR(curse->vx, 0, 1e-3);
    EXPECT_NEAR(curse->vy, -12, 1e-3);
    EXPECT_EQ(g_random.index(), before); // nothing to pick from
    int frames = 0;
    // At 12 a frame, the way from 600 to past -96 takes about 59 steps; the bound of 200 stops the
    // loop if the curse does not end.
    while (!curse->dead && frames < 200) {
        curse->step();
        ++frames;
    }
    EXPECT_TRUE(curse->dead);
    EXPECT_LT(curse->y, -96);
}

TEST_F(AttackTest, CurseHomesOnARandomTargetAndPicksAnotherWhenItIsGone) {
    CobjectList opponents;
    for (float x : {20.0f, 170.0f}) {
        auto* t = new Clives;
        t->x = x;
        t->y = 100;
        opponents.push_back(CobjectEntry(t));
    }
    // g_targets holds pointers to the entries of the local list, so it is emptied before an entry
    // is removed and again before the list goes out of scope.
    for (auto& entry : opponents) g_targets.push_back(&entry);
    auto* curse = spawnObject(new CdogCurse(96, 600, 0));
    g_random.seed(11);
    g_random.next32(); // past the first refill, so the index counts draws
    const int before = g_random.index();
    curse->step();
    EXPECT_EQ(g_random.index(), before + 1);
    Clives* first = curse->target.get();
    ASSERT_NE(first, nullptr);
    // Measured after the step, yet still the launch angle: the target stands still and the curse
    // moved straight at it, so the direction between them has not changed.
    const float a = angleTowards(first, curse);
    EXPECT_NEAR(curse->vx, std::cos(a) * 12, 1e-3);
    EXPECT_NEAR(curse->vy, std::sin(a) * 12, 1e-3);
    curse->step();
    EXPECT_EQ(g_random.index(), before + 1); // keeps its target

    // The target is swept away: the curse picks again.
    g_targets.clear();
    opponents.remove_if([&](const CobjectEntry& e) { return e.get() == first; });
    for (auto& entry : opponents) g_targets.push_back(&entry);
    curse->step();
    EXPECT_EQ(g_random.index(), before + 2);
    EXPECT_EQ(curse->target.get(), opponents.front().get());
    g_targets.clear();
}

} // namespace
