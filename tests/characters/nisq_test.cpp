// nISq: its kit table, beams, splitting shots and unit, in the character
// arena.
#include "characters/nisq.h"

#include "battle/default_attacks.h"
#include "battle/effects.h"
#include "battle/life_line.h"
#include "battle/object_list.h"
#include "media/draw_context.h"
#include "platform/gfx_recording.h"
#include "tests/support/case_name.h"
#include "tests/support/character_arena.h"
#include "tests/support/character_checks.h"
#include "tests/support/side_scope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using platform::gfx::BlendFactor;

// Both sides play nISq.
ArenaSetup nisqSetup(uint32_t seed = 1) { return dz::test::bothSides("nISq", seed); }

// One object's class and the figures that matter for it.
std::string describe(const Clives* o) {
    std::ostringstream s;
    if (auto* b = dynamic_cast<const Claser*>(o))
        s << "Claser k" << b->kind << " p" << b->power << " life" << b->lifetime << " hh" << b->halfHeight << " pivotY"
          << b->pivotY << " rehit" << b->rehitInterval;
    else if (auto* w = dynamic_cast<const CwideLaser*>(o))
        s << "CwideLaser k" << w->kind << " p" << w->power << " life" << w->lifetime << " hh" << w->halfHeight
          << " rehit" << w->rehitInterval;
    else if (auto* m = dynamic_cast<const CasMatterMother*>(o))
        s << "CasMatterMother k" << m->kind << " p" << m->power << " r" << m->radius << " vy" << m->vy;
    else if (auto* f = dynamic_cast<const CasMatter*>(o))
        s << "CasMatter k" << f->kind << " p" << f->power << " v" << f->vx << "," << f->vy;
    else if (auto* u = dynamic_cast<const CnISq_unit*>(o))
        s << "CnISq_unit lv" << u->level << " hp" << u->hp;
    else if (dynamic_cast<const Cshot*>(o))
        s << "Cshot";
    else if (dynamic_cast<const CdogCurse*>(o))
        s << "CdogCurse";
    else
        s << "-";
    return s.str();
}

std::string describeAll(const std::vector<Clives*>& objs) { return dz::test::describeEach(objs, describe); }

// ---------------------------------------------------------------------------
// The handler table at strength 1 per cell, chain 1 and chain 5 (T 10).

using TableCase = dz::test::LabelledTableCase;

class NisqTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(NisqTable, ColumnMakesItsObjects) {
    const TableCase& c = GetParam();
    CharacterArena arena(nisqSetup());
    const CattackEvent e = dz::test::tableEvent(0, c.value, c.direction, c.summary, c.chain);
    EXPECT_EQ(describeAll(arena.fire(0, e)), c.made);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, NisqTable,
    ::testing::Values(
        // Per-cell events: only the diagonal run's cells fire, each a splitting shot.
        TableCase{"value 2 vertical cell", 2, kRunVertical, false, 1, ""},
        TableCase{"value 5 horizontal cell", 5, kRunHorizontal, false, 1, ""},
        TableCase{"value 2 diagonal cell chain 1", 2, kRunDiagonal, false, 1, "CasMatterMother k5 p4 r12 vy-32"},
        TableCase{"value 5 diagonal cell chain 5", 5, kRunDiagonal, false, 5, "CasMatterMother k5 p40 r12 vy-32"},
        // Run summaries: a weak beam at chain 1, strong from chain 2.
        TableCase{"value 2 vertical run chain 1", 2, kRunVertical, true, 1,
                  "Claser k1 p3 life18 hh0 pivotY1 rehit5"},
        TableCase{"value 5 vertical run chain 5", 5, kRunVertical, true, 5,
                  "Claser k2 p3 life180 hh0 pivotY1 rehit5"},
        TableCase{"value 5 horizontal run chain 1", 5, kRunHorizontal, true, 1,
                  "CwideLaser k1 p3 life60 hh16 rehit10"},
        TableCase{"value 2 horizontal run chain 5", 2, kRunHorizontal, true, 5,
                  "CwideLaser k2 p30 life60 hh16 rehit10"},
        TableCase{"value 2 diagonal run", 2, kRunDiagonal, true, 1, ""},
        // Other values keep the default attacks.
        TableCase{"value 3 vertical cell", 3, kRunVertical, false, 1, "Cshot; Cshot"},
        TableCase{"value 8 horizontal cell", 8, kRunHorizontal, false, 1, "CdogCurse; CdogCurse"},
        // Special runs summon the unit; their cells do nothing.
        TableCase{"value 7 vertical run", 7, kRunVertical, true, 1, "CnISq_unit lv1 hp100"},
        TableCase{"value 7 diagonal run chain 5", 7, kRunDiagonal, true, 5, "CnISq_unit lv1 hp180"},
        TableCase{"value 7 horizontal cell", 7, kRunHorizontal, false, 1, ""}),
    dz::test::CaseWhatName());

TEST(NisqKit, MadeForItsIdOnly) {
    auto kit = makeCharacterKit("nISq");
    EXPECT_EQ(kit->handlers[6 * 1 + 3], &launchClaser);
    EXPECT_EQ(kit->handlers[6 * 4 + 4], &launchCwideLaser);
    EXPECT_EQ(kit->handlers[6 * 4 + 2], &launchCasMatterMother);
    EXPECT_EQ(kit->handlers[6 * 6 + 4], &summonUnitNISq);
    EXPECT_EQ(kit->handlers[6 * 1 + 5], &CcharacterKit::noOp);
    auto other = makeCharacterKit("nisq");
    EXPECT_EQ(other->handlers[6 * 1 + 3], &CcharacterKit::noOp);
}

// ---------------------------------------------------------------------------
// Beams.

TEST(NisqLaser, GrowsToThreeHundredFourThenTravelsAndNeverDiesOnContact) {
    CharacterArena arena(nisqSetup());
    auto* beam = dynamic_cast<Claser*>(arena.fire(0, CharacterArena::runEvent(0, 2, kRunVertical, 3, 2, 0))[0]);
    ASSERT_NE(beam, nullptr);
    EXPECT_FLOAT_EQ(beam->y, 720);
    arena.run(19); // updates at ages 0..18 grow it
    EXPECT_FLOAT_EQ(beam->halfHeight, 152);
    EXPECT_FLOAT_EQ(beam->y, 720);
    arena.step();
    EXPECT_FLOAT_EQ(beam->halfHeight, 152);
    EXPECT_FLOAT_EQ(beam->y, 704);

    // Whatever would end a weak bullet only clips it.
    for (const char* tag : {"erase", "drone", "strong_bullet", "freeze"}) {
        Clives other;
        other.tags.push_back(tag);
        other.y = 0;
        beam->contactTags = other.tags;
        beam->touch(&other);
        EXPECT_FALSE(beam->dead) << tag;
    }
}

TEST(NisqLaser, ClipsAtTheNearEdgeOfADroneAndEndsOnceShorterThanSixteen) {
    CharacterArena arena(nisqSetup());
    auto* beam = dynamic_cast<Claser*>(arena.fire(0, CharacterArena::runEvent(0, 2, kRunVertical, 3, 2, 0))[0]);
    // Player 1's drone 200 units up the beam's column: its near edge at 188.
    CinertDrone* drone = arena.placeDrone(1, 80, 520, 100000);
    arena.run(19);
    EXPECT_FLOAT_EQ(beam->halfHeight, 94);
    EXPECT_LT(drone->hp, 100000); // the beam hurts what it reaches
    // Travelling, it runs into the drone and shortens until it ends.
    int end = -1;
    for (int f = 0; f < 40 && end < 0; ++f) {
        arena.step();
        if (arena.objectsOf<Claser>(0).empty()) end = f;
    }
    EXPECT_GE(end, 10);
    EXPECT_LE(end, 13);
    EXPECT_TRUE(arena.objectsOf<CinertDrone>(1).size() == 1u);
}

TEST(NisqLaser, UnitBeamsAreStrong) {
    CharacterArena arena(nisqSetup());
    // Fired the way the unit fires them.
    SideScope scope(arena, 0);
    std::vector<Clives*> made = {spawnObject(new Claser(96, 300, 30, 2))};
    EXPECT_EQ(describe(made[0]), "Claser k2 p3 life30 hh0 pivotY1 rehit5");
    EXPECT_EQ(dynamic_cast<Claser*>(made[0])->pushMode, 2);
    EXPECT_FLOAT_EQ(dynamic_cast<Claser*>(made[0])->pushY, -0.1f);
}

TEST(NisqWideLaser, TurnsHalfACircleInSixtyFramesAndIsCutByADrone) {
    CharacterArena arena(nisqSetup());
    auto* wide = dynamic_cast<CwideLaser*>(arena.fire(0, CharacterArena::runEvent(0, 5, kRunHorizontal, 3, 1, 2))[0]);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->pushMode, 1);
    EXPECT_FLOAT_EQ(wide->pushStrength, -4);
    EXPECT_FLOAT_EQ(wide->pivotX, 1);
    arena.step(); // age 0: pointing toward smaller x (360 degrees)
    EXPECT_NEAR(std::cos(wide->angle), 1, 1e-5);
    EXPECT_FLOAT_EQ(wide->halfWidth, 12);
    arena.run(30); // age 30: toward the opponent (smaller y)
    EXPECT_NEAR(std::sin(wide->angle), 1, 1e-5);
    arena.run(30); // age 60: toward larger x
    EXPECT_NEAR(std::cos(wide->angle), -1, 1e-5);
    ASSERT_EQ(arena.objectsOf<CwideLaser>(0).size(), 1u);
    arena.step(); // age 61 > 60
    EXPECT_TRUE(arena.objectsOf<CwideLaser>(0).empty());

    // A drone 100 units away cuts it to half width 38.
    auto* second =
        dynamic_cast<CwideLaser*>(arena.fire(0, CharacterArena::runEvent(0, 5, kRunHorizontal, 3, 1, 2))[0]);
    CinertDrone* drone = arena.placeDrone(1, second->x, second->y - 100, 100000);
    arena.run(30); // it points at the drone from age 30 on
    arena.step();
    EXPECT_FLOAT_EQ(second->halfWidth, 38);
    EXPECT_LT(drone->hp, 100000);
    EXPECT_FALSE(second->dead);
}

// ---------------------------------------------------------------------------
// Splitting shots.

TEST(NisqMatter, SplitsAtItsFirstTouchIntoFourFragments) {
    CharacterArena arena(nisqSetup());
    auto made = arena.fire(0, CharacterArena::cellEvent(0, 2, kRunDiagonal, 2, 1));
    auto* mother = dynamic_cast<CasMatterMother*>(made[0]);
    ASSERT_NE(mother, nullptr);
    const float x0 = mother->x;
    CinertDrone* drone = arena.placeDrone(1, x0, 400, 1000);
    // 720 - 32k meets the drone at y 400 (radii 12 + 12) at k 10: y 400.
    int split = -1;
    for (int f = 0; f < 30 && split < 0; ++f) {
        arena.step();
        if (!arena.objectsOf<CasMatter>(0).empty()) split = f;
    }
    ASSERT_GE(split, 0);
    EXPECT_LT(split, 29);
    EXPECT_TRUE(arena.objectsOf<CasMatterMother>(0).empty());
    auto fragments = arena.objectsOf<CasMatter>(0);
    ASSERT_EQ(fragments.size(), 4u);
    const float v[4][2] = {{-16, 0}, {0, 16}, {16, 0}, {0, -16}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(fragments[i]->vx, v[i][0]);
        EXPECT_FLOAT_EQ(fragments[i]->vy, v[i][1]);
        EXPECT_EQ(fragments[i]->power, 4);
        EXPECT_FLOAT_EQ(fragments[i]->radius, 8);
        EXPECT_FLOAT_EQ(fragments[i]->mass, 0.7f);
        EXPECT_EQ(fragments[i]->kind, 5);
        EXPECT_FLOAT_EQ(fragments[i]->x, x0 + v[i][0]); // their first move in the frame they are made
    }
    // Where the mother stood when it touched: one move back from its update's place.
    EXPECT_FLOAT_EQ(fragments[0]->cornerX[0], x0 + 144);
    // The mother hurt the drone at y 400, stepped back to 432 and split
    // there; of the fragments only the one flying at the drone reaches it,
    // once.
    EXPECT_FLOAT_EQ(fragments[3]->y, 432 - 16);
    EXPECT_EQ(drone->hp, 1000 - 4 - 4);
    arena.run(50);
    EXPECT_EQ(drone->hp, 1000 - 4 - 4);
    EXPECT_TRUE(arena.objectsOf<CasMatter>(0).empty());
}

TEST(NisqMatter, SplitsAtAgeThirtyWhenItMeetsNothing) {
    CharacterArena arena(nisqSetup());
    // Moved far below the arena, it has nothing within reach before age 30.
    auto* mother = dynamic_cast<CasMatterMother*>(arena.fire(0, CharacterArena::cellEvent(0, 5, kRunDiagonal, 0, 0))[0]);
    mother->y = 2000; // far below, flying up, nothing in reach
    arena.run(30);    // ages 0..29
    EXPECT_TRUE(arena.objectsOf<CasMatter>(0).empty());
    arena.step(); // age 30
    EXPECT_EQ(arena.objectsOf<CasMatter>(0).size(), 4u);
    EXPECT_TRUE(arena.objectsOf<CasMatterMother>(0).empty());
}

TEST(NisqMatter, FragmentsStopHurtingAtAgeFour) {
    CharacterArena arena(nisqSetup());
    SideScope scope(arena, 0);
    auto* early = spawnObject(new CasMatter(60, 400, 0, 0, 5));
    auto* late = spawnObject(new CasMatter(140, 400, 0, 0, 5));
    late->age = 4; // its update at age 4 empties its tags
    CinertDrone* first = arena.placeDrone(1, 60, 400, 1000);
    CinertDrone* second = arena.placeDrone(1, 140, 400, 1000);
    arena.run(10);
    EXPECT_EQ(first->hp, 1000 - 5); // once only
    EXPECT_EQ(second->hp, 1000);
    EXPECT_TRUE(late->tags.empty());
    EXPECT_TRUE(early->tags.empty());
    EXPECT_FLOAT_EQ(early->vx, 0);
}

// ---------------------------------------------------------------------------
// The unit.

TEST(NisqUnit, SummonsOnceThenLevelsUp) {
    CharacterArena arena(nisqSetup());
    auto made = arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0));
    ASSERT_EQ(made.size(), 1u);
    auto* unit = dynamic_cast<CnISq_unit*>(made[0]);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(arena.kit(0).unit.get(), unit);
    EXPECT_EQ(arena.effectsOf<Csaint>().size(), 1u);
    EXPECT_EQ(g_unitColours[1][0], 0x102010);
    EXPECT_EQ(g_unitColours[1][1], 0x601000);
    auto again = arena.fire(0, CharacterArena::runEvent(0, 7, kRunHorizontal, 3, 0, 0, 1, 3));
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(arena.objectsOf<CnISq_unit>(0).size(), 1u);
    EXPECT_EQ(unit->level, 3);
}

struct UnitTimelineCase {
    const char* what;
    int level;
};

class NisqUnitTimeline : public ::testing::TestWithParam<UnitTimelineCase> {};

// Frames are counted from the summon (fired before the first step): the
// update of frame f runs at age f - 1.
TEST_P(NisqUnitTimeline, PicksAColumnAtAgeOneTwentyAndFiresEveryTwoForty) {
    const int level = GetParam().level;
    CharacterArena arena(nisqSetup());
    auto* unit = dynamic_cast<CnISq_unit*>(arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))[0]);
    unit->level = level;
    arena.run(120); // ages 0..119
    EXPECT_FLOAT_EQ(unit->homeX, 96);
    EXPECT_FALSE(unit->collidable);
    EXPECT_NEAR(unit->x, 96, 1e-4);
    arena.step(); // age 120
    const float column = unit->homeX;
    EXPECT_EQ(std::fmod(column - 16, 32.0f), 0.0f);
    EXPECT_GE(column, 16);
    EXPECT_LE(column, 176);
    EXPECT_FALSE(unit->collidable);
    arena.step(); // age 121
    EXPECT_TRUE(unit->collidable);

    for (int fire : {270, 510}) {
        arena.run(fire - unit->age); // up to and including age fire - 1
        EXPECT_TRUE(arena.objectsOf<Claser>(0).empty()) << "age " << fire;
        arena.step(); // age fire
        auto beams = arena.objectsOf<Claser>(0);
        ASSERT_EQ(beams.size(), 1u) << "age " << fire;
        EXPECT_EQ(beams[0]->kind, 2);
        EXPECT_EQ(beams[0]->lifetime, 30 * level);
        EXPECT_FLOAT_EQ(beams[0]->pivotY, 1);
        // It left from where the unit stood and grew in its first update.
        EXPECT_FLOAT_EQ(beams[0]->halfHeight, 8);
        // Grows 30 x level frames, then travels out of the arena and ends.
        arena.run(30 * level + 60);
        EXPECT_TRUE(arena.objectsOf<Claser>(0).empty());
    }
    // Bobbing 8 units about its home row (set in the update before the last age step).
    EXPECT_NEAR(unit->homeY, 320 + 8 * std::cos((unit->age - 1) * 2 * 3.14159265 / 180), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Levels, NisqUnitTimeline,
                         ::testing::Values(UnitTimelineCase{"level 1", 1}, UnitTimelineCase{"level 2", 2}),
                         dz::test::CaseWhatName());

// ---------------------------------------------------------------------------
// Mirror symmetry between the players.

struct MirrorCase {
    const char* what;
    int value;
    int direction;
    bool summary;
    int frames;
    bool withTarget;
};

void PrintTo(const MirrorCase& c, std::ostream* os) { *os << c.what; }

class NisqMirror : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(NisqMirror, PlayerOneMirrorsPlayerZero) {
    const MirrorCase& c = GetParam();
    CharacterArena a(nisqSetup()), b(nisqSetup());
    a.fire(0, dz::test::mirrorEvent(0, c.value, c.direction, c.summary));
    b.fire(1, dz::test::mirrorEvent(1, c.value, c.direction, c.summary));
    if (c.withTarget) {
        a.placeDrone(1, 48, 420);
        b.placeDrone(0, 192 - 48, 768 - 420);
    }
    dz::test::stepTogether(a, b, c.frames,
                           [&](int f) { dz::test::expectMirrored(a.objects(0), b.objects(1), f); });
}

INSTANTIATE_TEST_SUITE_P(Attacks, NisqMirror,
                         ::testing::Values(MirrorCase{"laser", 2, kRunVertical, true, 60, true},
                                           MirrorCase{"wide laser", 5, kRunHorizontal, true, 62, true},
                                           MirrorCase{"matter", 2, kRunDiagonal, false, 60, true}),
                         dz::test::CaseWhatName());

// The unit bobs and picks its column in arena coordinates, the same for
// both players; its beams leave from where it stands toward the opponent.
TEST(NisqMirror, UnitBeamsFlyTowardEachOpponent) {
    CharacterArena arena(nisqSetup());
    arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0));
    arena.fire(1, CharacterArena::runEvent(1, 7, kRunVertical, 3, 0, 0));
    arena.run(271);
    Claser* down = arena.firstOf<Claser>(1);
    Claser* up = arena.firstOf<Claser>(0);
    ASSERT_TRUE(up && down);
    EXPECT_FLOAT_EQ(up->pivotY, 1);
    EXPECT_FLOAT_EQ(down->pivotY, -1);
    EXPECT_NEAR(up->y, 320, 9);
    EXPECT_NEAR(down->y, 448, 9);
    EXPECT_EQ(up->halfHeight, down->halfHeight);
}

// ---------------------------------------------------------------------------
// Determinism and drawing.

std::vector<uint64_t> battleHashes(bool draw, bool quiet = false) {
    ArenaSetup setup = nisqSetup(7);
    setup.drawFrames = draw;
    CharacterArena arena(setup);
    arena.setCell(0, 2, 0, 4);
    arena.setCell(1, 3, 0, 5);
    arena.placeDrone(0, 100, 600);
    arena.placeDrone(1, 80, 150);
    if (!quiet) {
        for (int side = 0; side < 2; ++side) {
            arena.fire(side, CharacterArena::runEvent(side, 7, kRunVertical, 3, 0, 0));
            arena.fire(side, CharacterArena::runEvent(side, 2, kRunVertical, 3, 2, 0, 2));
            arena.fire(side, CharacterArena::runEvent(side, 5, kRunHorizontal, 4, 1, 1));
            arena.queue(side, CharacterArena::cellEvent(side, 2, kRunDiagonal, 3, 1, 3));
            arena.queue(side, CharacterArena::cellEvent(side, 8, kRunVertical, 5, 0));
        }
    }
    std::vector<uint64_t> hashes;
    arena.run(400, &hashes);
    return hashes;
}

TEST(NisqRuns, SameSeedSameHashesAndDrawingChangesNothing) {
    dz::test::expectRepeatableHashes(battleHashes, 400, 10);
}

TEST(NisqRuns, TheHashSeesEveryMemberPlayReads) {
    CharacterArena arena(nisqSetup(7));
    SideScope scope(arena, 0);
    auto* mother = spawnObject(new CasMatterMother(40, 700, 8));
    auto* fragment = spawnObject(new CasMatter(100, 500, 16, 0, 4));
    arena.fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0));
    arena.run(3);
    ASSERT_TRUE(mother && fragment);
    CnISq_unit* unit = arena.firstOf<CnISq_unit>(0);
    ASSERT_NE(unit, nullptr);

    const std::vector<dz::test::HashChange> changes = {
        {"mother hit", [&](int) { mother->hit = !mother->hit; }},
        {"fragment corner", [&](int d) { fragment->cornerX[2] += float(d); }},
        {"unit homeX", [&](int d) { unit->homeX += float(d); }},
        {"unit level", [&](int d) { unit->level += d; }},
    };
    dz::test::expectEachChangeMovesHash(arena, changes);
}

class NisqDraw : public dz::test::CharacterDrawTest {
protected:
    NisqDraw() : CharacterDrawTest(nisqSetup()) {}
};

TEST_F(NisqDraw, FragmentIsAnAdditiveFanFadingWithAge) {
    SideScope scope(*arena, 0);
    auto* fragment = spawnObject(new CasMatter(100, 500, 16, 0, 4));
    fragment->age = 40;
    ASSERT_TRUE(drawAlone(fragment));
    ASSERT_EQ(rec->draws.size(), 1u);
    const auto& fan = rec->draws[0];
    EXPECT_EQ(fan.state.destinationFactor, BlendFactor::One);
    ASSERT_GE(fan.vertices.size(), 3u);
    uint32_t alphas = 0;
    for (const auto& v : fan.vertices) alphas |= 1u << (v.colour >> 24 == 0 ? 0 : v.colour >> 24 == 80 ? 1 : 2);
    EXPECT_EQ(alphas, 3u); // corner 0 clear, the others at (45 - 40) x 16
}

TEST_F(NisqDraw, UnitShowsFromAgeFortyFiveAndBeamsAreLines) {
    auto* unit = dynamic_cast<CnISq_unit*>(arena->fire(0, CharacterArena::runEvent(0, 7, kRunVertical, 3, 0, 0))[0]);
    unit->age = 44;
    ASSERT_TRUE(drawAlone(unit));
    EXPECT_TRUE(rec->draws.empty());
    unit->age = 45;
    ASSERT_TRUE(drawAlone(unit));
    EXPECT_GE(rec->draws.size(), 4u); // two glows, the sprite, the label
    bool sawRed = false;
    unit->stunFrames = 10;
    unit->age = 46; // (46 / 2) odd
    ASSERT_TRUE(drawAlone(unit));
    for (const auto& d : rec->draws)
        for (const auto& v : d.vertices) sawRed |= v.colour == 0xffff0000u;
    EXPECT_TRUE(sawRed);

    auto* beam = arena->fire(0, CharacterArena::runEvent(0, 2, kRunVertical, 3, 2, 0))[0];
    beam->halfHeight = 50;
    ASSERT_TRUE(drawAlone(beam));
    ASSERT_FALSE(rec->draws.empty());
    float top = 1e9f, bottom = -1e9f;
    for (const auto& d : rec->draws)
        for (const auto& v : d.vertices) {
            top = std::min(top, v.y);
            bottom = std::max(bottom, v.y);
        }
    EXPECT_NEAR(bottom - top, 100, 2.5);
}

// ---------------------------------------------------------------------------
// A whole match: runs cleared by the computer players reach nISq's kit.

TEST(NisqMatch, ComputerPlayersFireNisqsAttacks) {
    const MatchOutcome out =
        dz::test::expectComputerMatchShows("nISq", {dz::test::isA<Claser>, dz::test::isA<CwideLaser>,
                                                    dz::test::isA<CasMatter>, dz::test::isA<CnISq_unit>});
    EXPECT_GE(out.gameSetFrame, 0);
}

} // namespace
