/*
 * Checks shared by the character tests: naming the objects an event made, stepping two arenas side
 * by side, comparing their object lists, and testing state hashes and drawing. Lists can be
 * compared in order, by partners in any order, or as mirror images through the field's centre,
 * where x becomes 192 - x and y becomes 768 - y. A failed ASSERT leaves only the helper it stands
 * in, so stepTogether looks for failures itself after each frame.
 */
#include "tests/support/character_checks.h"

#include "battle/default_attacks.h"
#include "media/draw_context.h"
#include "media/random.h"

namespace dz::test {

ArenaSetup bothSides(const std::string& character, uint32_t seed) {
    ArenaSetup setup;
    setup.characters[0] = setup.characters[1] = character;
    setup.seed = seed;
    return setup;
}

// Gives one word per object, in list order, with "-" for a kind nobody named, as in "Cshot -
// CdogCurse". The first match wins and the caller's kinds are tried before the defaults, so a
// narrow kind has to stand before a broader one that also matches it.
std::string kindsOf(const std::vector<Clives*>& objs, const std::vector<NamedKind>& kinds) {
    static const NamedKind defaults[] = {{"Cshot", isA<Cshot>}, {"CdogCurse", isA<CdogCurse>}};
    std::string out;
    for (const Clives* o : objs) {
        if (!out.empty()) out += ' ';
        const char* name = "-";
        for (const NamedKind& k : kinds)
            if (k.is(o)) {
                name = k.name;
                break;
            }
        if (name[0] == '-')
            for (const NamedKind& k : defaults)
                if (k.is(o)) {
                    name = k.name;
                    break;
                }
        out += name;
    }
    return out;
}

std::string describeEach(const std::vector<Clives*>& objs, const std::function<std::string(const Clives*)>& describe) {
    std::string out;
    for (const Clives* o : objs) out += (out.empty() ? "" : "; ") + describe(o);
    return out;
}

// The summary covers three cells from (2, 0). The cell event sits at (2, 1), the middle cell of
// that run when it is vertical.
CattackEvent tableEvent(int side, int value, int direction, bool summary, int chain) {
    return summary ? CharacterArena::runEvent(side, value, direction, 3, 2, 0, chain)
                   : CharacterArena::cellEvent(side, value, direction, 2, 1, chain);
}

void PrintTo(const KindTableCase& c, std::ostream* os) {
    *os << "value " << c.value << " dir " << c.direction << (c.summary ? " summary" : " cell");
}

void PrintTo(const LabelledTableCase& c, std::ostream* os) { *os << c.what; }

// Uses only letters, digits and '_', as GoogleTest requires, for example
// "value2_diagonal_summary".
std::string TableCellName::cellName(int value, int direction, bool summary) {
    const char* run = direction == kRunVertical ? "vertical" : direction == kRunHorizontal ? "horizontal" : "diagonal";
    return "value" + std::to_string(value) + "_" + run + (summary ? "_summary" : "_cells");
}

CattackEvent mirrorEvent(int side, int value, int direction, bool summary, int chain) {
    return summary ? CharacterArena::runEvent(side, value, direction, 3, 1, 1, chain)
                   : CharacterArena::cellEvent(side, value, direction, 1, 1, chain);
}

void stepTogether(CharacterArena& a, CharacterArena& b, int frames, const std::function<void(int)>& check,
                  bool ownRandom) {
    // With ownRandom both arenas start from the same generator state and each carries on its own
    // copy, swapped in around its step. Draws made by a then do not shift those of b. Without it
    // they take turns on one sequence. Only g_random is split this way; std::rand stays shared.
    Crandom ra = g_random, rb = g_random;
    for (int f = 0; f < frames; ++f) {
        if (ownRandom) g_random = ra;
        a.step();
        if (ownRandom) {
            ra = g_random;
            g_random = rb;
        }
        b.step();
        if (ownRandom) rb = g_random;
        check(f);
        // Stops at the first bad frame, so that one difference is not reported again for every
        // later frame.
        if (::testing::Test::HasFailure()) return;
    }
}

namespace {

std::string listing(const CobjectList& list) {
    std::string out;
    for (const auto& e : list)
        out += std::string(typeid(*e).name()) + " (" + std::to_string(e->getX(false)) + ", " +
               std::to_string(e->getY(false)) + ") age " + std::to_string(e->age) + "\n";
    return out;
}

// getX and getY give the pivot point. The pivot's offset from the centre, in half sizes, is turned
// by the angle and taken off. With angle 0, pivotX 1, halfWidth 10 and x 100, the centre is at 90.
float boxCentreX(const Clives& o) {
    return o.getX(false) - o.pivotX * o.halfWidth * std::cos(o.angle) + o.pivotY * o.halfHeight * std::sin(o.angle);
}
float boxCentreY(const Clives& o) {
    return o.getY(false) - o.pivotY * o.halfHeight * std::cos(o.angle) - o.pivotX * o.halfWidth * std::sin(o.angle);
}

// Zero for an exact mirror pair: x 50 and x 142 add up to 192, and opposite velocities cancel. The
// factor of 10 lets velocity tell apart objects that share a place.
float mirrorDistance(const Clives& a, const Clives& b) {
    return std::fabs(a.getX(false) + b.getX(false) - 192) + std::fabs(a.getY(false) + b.getY(false) - 768) +
           std::fabs(boxCentreX(a) + boxCentreX(b) - 192) + std::fabs(boxCentreY(a) + boxCentreY(b) - 768) +
           10 * (std::fabs(a.vx + b.vx) + std::fabs(a.vy + b.vy));
}

} // namespace

void expectPairedInOrder(const CobjectList& la, const CobjectList& lb, int frame,
                         const std::function<void(const Clives&, const Clives&)>& check) {
    // Equal sizes have to be established first, because the loop moves ib along without testing it
    // against the end.
    ASSERT_EQ(la.size(), lb.size()) << "frame " << frame << "\n" << listing(la) << "--\n" << listing(lb);
    auto ib = lb.begin();
    for (auto ia = la.begin(); ia != la.end(); ++ia, ++ib) {
        const Clives& oa = **ia;
        const Clives& ob = **ib;
        ASSERT_EQ(typeid(oa), typeid(ob)) << "frame " << frame;
        check(oa, ob);
    }
}

void expectPartnered(const CobjectList& la, const CobjectList& lb, int frame,
                     const std::function<bool(const Clives&, const Clives&)>& partners) {
    ASSERT_EQ(la.size(), lb.size()) << "frame " << frame << "\n" << listing(la) << "--\n" << listing(lb);
    // Marks the objects of lb already taken, so that no two of la share one. With equal sizes, a
    // partner for each of la leaves none over in lb. The first match is taken for good, so the
    // partners test should be narrow enough to fit one object.
    std::vector<bool> used(lb.size(), false);
    for (const auto& ea : la) {
        const Clives& oa = *ea;
        bool found = false;
        std::size_t j = 0;
        for (auto ib = lb.begin(); ib != lb.end() && !found; ++ib, ++j) {
            if (used[j] || typeid(oa) != typeid(**ib)) continue;
            if (partners(oa, **ib)) used[j] = found = true;
        }
        ASSERT_TRUE(found) << typeid(oa).name() << " at " << oa.getX(false) << ", " << oa.getY(false) << " frame "
                           << frame;
    }
}

void expectMirrored(const CobjectList& la, const CobjectList& lb, int frame, float tolerance,
                    const std::type_info* only) {
    // With a type given, other objects are skipped and the lists may differ in length.
    if (!only) {
        ASSERT_EQ(la.size(), lb.size()) << "frame " << frame;
    }
    for (const CobjectEntry& ea : la) {
        const Clives& oa = *ea;
        if (only && typeid(oa) != *only) continue;
        const Clives* best = nullptr;
        // The lists need not be in the same order, so the nearest object of the same type to the
        // exact mirror position is taken as partner.
        for (const CobjectEntry& eb : lb)
            if (typeid(*eb) == typeid(oa) && (!best || mirrorDistance(oa, *eb) < mirrorDistance(oa, *best)))
                best = eb.get();
        ASSERT_NE(best, nullptr) << typeid(oa).name() << " frame " << frame;
        const Clives& ob = *best;
        const char* name = typeid(oa).name();
        EXPECT_NEAR(oa.getX(false), 192 - ob.getX(false), tolerance) << name << " frame " << frame;
        EXPECT_NEAR(oa.getY(false), 768 - ob.getY(false), tolerance) << name << " frame " << frame;
        EXPECT_NEAR(boxCentreX(oa), 192 - boxCentreX(ob), tolerance) << name << " frame " << frame;
        EXPECT_NEAR(boxCentreY(oa), 768 - boxCentreY(ob), tolerance) << name << " frame " << frame;
        // Doubling the angles makes a half turn count as equal, since 2 * (a + pi) differs from 2
        // * a by a full turn.
        EXPECT_NEAR(std::cos(2 * oa.angle), std::cos(2 * ob.angle), 1e-3) << name << " frame " << frame;
        EXPECT_NEAR(std::sin(2 * oa.angle), std::sin(2 * ob.angle), 1e-3) << name << " frame " << frame;
        EXPECT_NEAR(oa.vx, -ob.vx, 0.001) << name << " frame " << frame;
        EXPECT_NEAR(oa.vy, -ob.vy, 0.001) << name << " frame " << frame;
        EXPECT_FLOAT_EQ(oa.halfWidth, ob.halfWidth) << name << " frame " << frame;
        EXPECT_FLOAT_EQ(oa.halfHeight, ob.halfHeight) << name << " frame " << frame;
        EXPECT_FLOAT_EQ(oa.radius, ob.radius) << name << " frame " << frame;
        EXPECT_EQ(oa.hp, ob.hp) << name << " frame " << frame;
        EXPECT_EQ(oa.power, ob.power) << name << " frame " << frame;
    }
}

// Every change has to move the hash and its undo has to bring it back exactly. The undo is an
// ASSERT because a leftover change would spoil the comparison for all that follow.
void expectEachChangeMovesHash(CharacterArena& arena, const std::vector<HashChange>& changes) {
    const uint64_t before = arena.hash();
    for (const HashChange& c : changes) {
        c.apply(+1);
        EXPECT_NE(arena.hash(), before) << c.name;
        c.apply(-1);
        ASSERT_EQ(arena.hash(), before) << c.name;
    }
}

// Two equal runs and one with drawing must agree frame by frame, so drawing may not touch the
// hashed state. The run with the second flag set must differ at frame index early and at the end.
// early has to be below frames.
void expectRepeatableHashes(const HashRun& run, std::size_t frames, std::size_t early) {
    const auto first = run(false, false);
    const auto second = run(false, false);
    const auto drawn = run(true, false);
    ASSERT_EQ(first.size(), frames);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, drawn);
    const auto quiet = run(false, true);
    ASSERT_EQ(quiet.size(), frames);
    EXPECT_NE(first[early], quiet[early]);
    EXPECT_NE(first.back(), quiet.back());
}

void CharacterDrawTest::SetUp() {
    arena = std::make_unique<CharacterArena>(setup_);
    rec = arena->recording();
    ASSERT_NE(rec, nullptr);
    g_graphics.states.setBlendMode(0);
    // The state right after blend mode 0 is set is the baseline that drawAlone compares with.
    alpha = rec->state();
}

// Returns whether the object left the render state as it found it. Its draws stay in rec for the
// test to look at.
bool CharacterDrawTest::drawAlone(Clives* obj) {
    rec->forget();
    obj->draw();
    return rec->state() == alpha;
}

std::set<std::string> drawEachAlone(CharacterArena& arena, int side) {
    std::set<std::string> drawn;
    platform::gfx::RecordingDevice* rec = arena.recording();
    if (!rec) {
        // ASSERT macros need a function returning void, so the failure is added by hand and an
        // empty set returned.
        ADD_FAILURE() << "the arena has no recording device";
        return drawn;
    }
    g_graphics.states.setBlendMode(0);
    const platform::gfx::RenderState alpha = rec->state();
    for (auto& entry : arena.objects(side)) {
        rec->forget();
        entry->draw();
        EXPECT_EQ(rec->state(), alpha) << typeid(*entry).name();
        // An object that draws nothing is left out, so the set names the types that really drew.
        if (!rec->draws.empty()) drawn.insert(typeid(*entry).name());
    }
    return drawn;
}

MatchOutcome expectComputerMatchShows(const std::string& character, const std::vector<KindTest>& kinds) {
    // Declared before the harness, so the data directory is there when the match is built and
    // outlives it.
    MatchDataDir dir;
    MatchSetup setup;
    setup.characters[0] = setup.characters[1] = character;
    setup.controllers[0] = 20;
    setup.controllers[1] = 12;
    setup.seed = 5;
    setup.maxFrames = 20000;
    MatchHarness h(setup);
    std::vector<bool> seen(kinds.size(), false);
    // Looks through both sides' lists and marks each kind found. One sighting on either side is
    // enough, and the match must also end within maxFrames.
    const MatchOutcome out = h.runToEnd([&](MatchHarness& hh, int) {
        for (int side = 0; side < 2; ++side)
            for (auto& entry : hh.match().fields[side].objects)
                for (std::size_t kind = 0; kind < kinds.size(); ++kind)
                    if (kinds[kind](entry.get())) seen[kind] = true;
    });
    for (std::size_t kind = 0; kind < kinds.size(); ++kind) EXPECT_TRUE(seen[kind]) << character << " kind " << kind;
    EXPECT_TRUE(out.ended) << character;
    return out;
}

} // namespace dz::test
