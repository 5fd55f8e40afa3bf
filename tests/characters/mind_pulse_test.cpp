// The mind pulse's capture of opponent drones: every capturable class made
// by its own kit handler, taken at the contact and re-created on the
// capturer's side; children, kit links, two captures in one frame, and
// drones that cannot be taken.
#include "characters/mind_pulse.h"

#include "battle/effects.h"
#include "characters/ancie.h"
#include "characters/chan.h"
#include "characters/explotia.h"
#include "characters/kzeridi.h"
#include "characters/loscod.h"
#include "characters/lycorita.h"
#include "characters/mold.h"
#include "characters/stigma.h"
#include "characters/tre.h"
#include "characters/vase.h"
#include "characters/zunu.h"
#include "tests/support/character_arena.h"
#include "tests/support/character_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

namespace {

// A capturable class, the character that makes it and the event that does.
struct CaptureCase {
    const char* shortName;
    const char* owner;
    int value, direction;
    bool summary;
    // The first object of the class on a side of the arena.
    std::function<Clives*(CharacterArena&, int)> find;
    const std::type_info* type;
};

template <class T>
CaptureCase captureCase(const char* shortName, const char* owner, int value, int direction, bool summary) {
    return {shortName, owner, value, direction, summary,
            [](CharacterArena& a, int side) -> Clives* { return a.firstOf<T>(side); }, &typeid(T)};
}

void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.shortName; }

ArenaSetup captureArena(const char* owner) {
    ArenaSetup s;
    s.characters[0] = "TRE";
    s.characters[1] = owner;
    s.seed = 21;
    return s;
}

// The owner's object, made by its own handler on side 1, placed at (96, 300)
// and moving; `arena` has stepped it once.
Clives* makeOwnersObject(CharacterArena& arena, const CaptureCase& c) {
    const CattackEvent e = dz::test::mirrorEvent(1, c.value, c.direction, c.summary);
    arena.fire(1, e);
    arena.step();
    Clives* obj = c.find(arena, 1);
    if (!obj) return nullptr;
    obj->x = 96;
    obj->y = 300;
    obj->vx = 1.25f;
    obj->vy = -0.75f;
    return obj;
}

class Capture : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(Capture, TakenAtTheContactAndBackOnTheCapturersSideNextUpdate) {
    const CaptureCase& c = GetParam();
    CharacterArena arena(captureArena(c.owner));
    Clives* obj = makeOwnersObject(arena, c);
    ASSERT_NE(obj, nullptr) << c.shortName;
    ASSERT_EQ(typeid(*obj), *c.type);
    CmindPulse* pulse = arena.spawnOn<CmindPulse>(0, 96, 300, 16);

    // The contact, as the pass makes it: field 1's object reacts first. No
    // list is current: the capture must make nothing.
    contactPair(obj, pulse);
    EXPECT_TRUE(obj->dead);
    EXPECT_EQ(pulse->shortName, c.shortName);
    ASSERT_NE(pulse->held, nullptr);
    const Clives& held = *pulse->held;
    EXPECT_EQ(typeid(held), *c.type);
    EXPECT_EQ(held.serial, obj->serial);
    EXPECT_EQ(held.hp, obj->hp);
    EXPECT_FLOAT_EQ(held.x, 96);
    const int heldSide = dynamic_cast<const Cdrone&>(held).side;
    EXPECT_EQ(heldSide, -1);
    // The pulse's push met the object before the copy was taken.
    const int serial = held.serial, hp = held.hp;
    const float vx = held.vx, vy = held.vy;

    const std::size_t sparks = arena.effectsOf<Cspark>().size();
    const std::size_t before = arena.objects(0).size();
    arena.asCurrent(0, [&] { pulse->update(); });
    EXPECT_EQ(pulse->held, nullptr);
    EXPECT_TRUE(pulse->shortName.empty());
    Clives* fresh = nullptr;
    std::size_t i = 0;
    for (auto& entry : arena.objects(0))
        if (i++ >= before && typeid(*entry) == *c.type) fresh = entry.get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->serial, serial);
    EXPECT_EQ(fresh->hp, hp);
    EXPECT_FLOAT_EQ(fresh->vx, -vx);
    EXPECT_FLOAT_EQ(fresh->vy, -vy);
    EXPECT_EQ(dynamic_cast<Cdrone*>(fresh)->side, 1);
    const auto all = arena.effectsOf<Cspark>();
    ASSERT_EQ(all.size(), sparks + 1);
    EXPECT_EQ(all.back()->colour, 0x80FF40);
    EXPECT_FLOAT_EQ(all.back()->x, 96);
    EXPECT_FLOAT_EQ(all.back()->y, 300);

    // Both sides play on: the original goes in this frame's sweep.
    arena.run(90);
    EXPECT_EQ(c.find(arena, 1), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, Capture,
    ::testing::Values(captureCase<Cvalkyrie>("val", "explotia", 5, kRunVertical, true),
                      captureCase<CvampireLord>("vam", "explotia", 6, kRunVertical, true),
                      captureCase<CbokkenMatter>("bokken", "stigma", 1, kRunDiagonal, true),
                      captureCase<Corder>("order", "lycorita", 5, kRunDiagonal, true),
                      captureCase<CquadroCopter>("copter", "zunu", 1, kRunHorizontal, true),
                      captureCase<CzunuBaloon>("baloon", "zunu", 1, kRunDiagonal, false),
                      captureCase<CcoldAssassin>("assassin", "mold", 2, kRunDiagonal, false),
                      captureCase<Chascoralgun>("gun", "vase", 3, kRunVertical, true),
                      captureCase<Cillegal>("illegal", "ancie", 4, kRunHorizontal, false),
                      captureCase<CvectorPod>("pod", "kZeridi", 4, kRunVertical, true),
                      captureCase<CchanShip>("ship", "chan", 3, kRunHorizontal, true),
                      captureCase<CchanGun>("police", "chan", 6, kRunVertical, true),
                      captureCase<CchanBall>("ball", "chan", 3, kRunDiagonal, true),
                      captureCase<CdogVirus>("dog", "loscod", 6, kRunDiagonal, true)),
    [](const auto& info) { return std::string(info.param.shortName); });

// Through the arena's own contact pass: the matter is back with a hit box
// of its own in the capturer's list, and none is left with its owner.
TEST(CaptureInPlay, ABokkenMatterComesBackWithAChildOfItsOwn) {
    CharacterArena arena(captureArena("stigma"));
    auto* matter = dynamic_cast<CbokkenMatter*>(
        makeOwnersObject(arena, captureCase<CbokkenMatter>("bokken", "stigma", 1, kRunDiagonal, true)));
    ASSERT_NE(matter, nullptr);
    const int serial = matter->serial;
    arena.spawnOn<CmindPulse>(0, 96, 300, 16);
    arena.step(); // contact and sweep
    EXPECT_TRUE(arena.objectsOf<CbokkenMatter>(1).empty());
    EXPECT_TRUE(arena.objectsOf<Cbzan>(1).empty());
    arena.step(); // re-creation
    const auto mine = arena.objectsOf<CbokkenMatter>(0);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine.front()->serial, serial);
    const auto bzans = arena.objectsOf<Cbzan>(0);
    ASSERT_EQ(bzans.size(), 1u);
    EXPECT_EQ(bzans.front()->parent, mine.front());
}

// The valkyrie comes back with a sword of its own; its probe, still flying
// for the first owner, ends writing nothing into the copy.
TEST(CaptureInPlay, AValkyrieComesBackWithASwordAndItsProbeWritesNothing) {
    CharacterArena arena(captureArena("explotia"));
    arena.fire(1, CharacterArena::runEvent(1, 5, kRunVertical, 3, 1, 1));
    arena.placeDrone(0, 96, 600);
    Cvalkyrie* valkyrie = nullptr;
    for (int f = 0; f < 400 && arena.objectsOf<CvalkyrieSearcher>(1).empty(); ++f) {
        arena.step();
        valkyrie = arena.firstOf<Cvalkyrie>(1);
    }
    ASSERT_FALSE(arena.objectsOf<CvalkyrieSearcher>(1).empty());
    ASSERT_NE(valkyrie, nullptr);
    ASSERT_EQ(arena.objectsOf<CvalkyrieSword>(1).size(), 1u);
    const int serial = valkyrie->serial;
    arena.spawnOn<CmindPulse>(0, int(valkyrie->x), int(valkyrie->y), 16);
    arena.step(); // captured; the valkyrie and its sword go in the sweep
    EXPECT_TRUE(arena.objectsOf<Cvalkyrie>(1).empty());
    EXPECT_TRUE(arena.objectsOf<CvalkyrieSword>(1).empty());
    arena.step(); // re-created
    Cvalkyrie* taken = arena.firstOf<Cvalkyrie>(0);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->serial, serial);
    const auto swords = arena.objectsOf<CvalkyrieSword>(0);
    ASSERT_EQ(swords.size(), 1u);
    EXPECT_EQ(swords.front()->parent, taken);
    // The first owner's probe has lost its valkyrie: it ends, leaving the copy alone.
    const float tx = taken->targetX, ty = taken->targetY;
    arena.step();
    EXPECT_TRUE(arena.objectsOf<CvalkyrieSearcher>(1).empty());
    EXPECT_FLOAT_EQ(taken->targetX, tx);
    EXPECT_FLOAT_EQ(taken->targetY, ty);
}

// A Corder keeps its first kit's counter and claim table, from the
// capturer's list; the arena's teardown with it alive is safe (the lists go
// before the kits).
TEST(CaptureInPlay, ACorderKeepsItsFirstKitsLinks) {
    CharacterArena arena(captureArena("lycorita"));
    auto* order =
        dynamic_cast<Corder*>(makeOwnersObject(arena, captureCase<Corder>("order", "lycorita", 5, kRunDiagonal, true)));
    ASSERT_NE(order, nullptr);
    const int* counter = order->launchCounter;
    auto* claims = order->claims;
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(claims, nullptr);
    arena.spawnOn<CmindPulse>(0, 96, 300, 16);
    arena.run(2);
    Corder* taken = arena.firstOf<Corder>(0);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->launchCounter, counter);
    EXPECT_EQ(taken->claims, claims);
    // Another launch of the first kit makes the taken Corder fire too, into
    // the capturer's list.
    const std::size_t cutters = arena.objectsOf<CmoonCutter>(0).size();
    arena.fire(1, CharacterArena::runEvent(1, 5, kRunDiagonal, 3, 1, 1));
    arena.step();
    EXPECT_EQ(taken->counterSeen, *counter);
    EXPECT_EQ(arena.objectsOf<CmoonCutter>(0).size(), cutters + 3);
}

TEST(CaptureInPlay, TwoCapturesInOneFrameBringBackOnlyTheSecond) {
    CharacterArena arena(captureArena("zunu"));
    const CaptureCase balloon = captureCase<CzunuBaloon>("baloon", "zunu", 1, kRunDiagonal, false);
    Clives* first = makeOwnersObject(arena, balloon);
    arena.fire(1, CharacterArena::cellEvent(1, 1, kRunDiagonal, 4, 1));
    arena.step();
    auto balloons = arena.objectsOf<CzunuBaloon>(1);
    ASSERT_EQ(balloons.size(), 2u);
    Clives* second = balloons[0] == first ? balloons[1] : balloons[0];
    second->x = 96;
    second->y = 300;
    CmindPulse* pulse = arena.spawnOn<CmindPulse>(0, 96, 300, 16);
    contactPair(first, pulse);
    contactPair(second, pulse);
    EXPECT_TRUE(first->dead);
    EXPECT_TRUE(second->dead);
    ASSERT_NE(pulse->held, nullptr);
    EXPECT_EQ(pulse->held->serial, second->serial);
    const int secondSerial = second->serial;
    arena.asCurrent(0, [&] { pulse->update(); });
    const auto back = arena.objectsOf<CzunuBaloon>(0);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back.front()->serial, secondSerial);
}

TEST(CaptureInPlay, TREsOwnUnitIsNeverTaken) {
    ArenaSetup setup = captureArena("TRE");
    CharacterArena arena(setup);
    arena.fire(1, CharacterArena::runEvent(1, 7, kRunVertical, 3, 0, 0));
    arena.step();
    CTRE_unit* unit = arena.firstOf<CTRE_unit>(1);
    ASSERT_NE(unit, nullptr);
    const int hp = unit->hp;
    CmindPulse* pulse = arena.spawnOn<CmindPulse>(0, int(unit->x), int(unit->y), 16);
    contactPair(unit, pulse);
    EXPECT_EQ(pulse->held, nullptr);
    EXPECT_FALSE(unit->dead);
    EXPECT_LT(unit->hp, hp);
}

} // namespace
