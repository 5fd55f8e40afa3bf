#pragma once
// Checks every character's tests make the same way: mirror symmetry of two
// arenas, the state hash's reach and repeatability, drawing one object at a
// time, naming the objects an attack made, and a whole computer match.
#include "battle/object_list.h"
#include "platform/gfx_recording.h"
#include "tests/support/character_arena.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace dz::test {

// An arena with the character on both sides, as most of its tests want.
ArenaSetup bothSides(const std::string& character, uint32_t seed = 1);

// --- Kinds of objects.

// Whether an object is of any of the classes T (or derived); kinds stay one
// plain function each so tables of them read as lists of classes.
template <class... T>
bool isA(const Clives* o) {
    return (... || (dynamic_cast<const T*>(o) != nullptr));
}
using KindTest = bool (*)(const Clives*);

// A kind with the name a test prints for it (first kind that fits wins, so
// derived classes go before their bases).
struct NamedKind {
    const char* name;
    KindTest is;
};

// The objects' kind names, space separated, "-" for an unknown one; the
// default attacks' shots and curses are known to every character.
std::string kindsOf(const std::vector<Clives*>& objs, const std::vector<NamedKind>& kinds);

// Each object described and joined by "; ", for tables that check more than
// the kind of what an attack made.
std::string describeEach(const std::vector<Clives*>& objs, const std::function<std::string(const Clives*)>& describe);

// --- The kit's handler table.

// The event of one table cell: the summary of a run of three from column 2,
// row 0, or one of its cells at (2, 1), so every kit is probed alike.
CattackEvent tableEvent(int side, int value, int direction, bool summary, int chain = 1);

// A table cell and the kinds its handler makes, in spawn order ("" for
// nothing); `madeAtChain5` where a chain of five makes something else.
struct KindTableCase {
    int value;
    int direction;
    bool summary;
    const char* made;
    const char* madeAtChain5 = nullptr;
};
void PrintTo(const KindTableCase& c, std::ostream* os);

// A labelled table case: the cell, the chain it was cleared in and what its
// handler makes, for tables whose label says more than the cell.
struct LabelledTableCase {
    const char* what;
    int value;
    int direction;
    bool summary;
    int chain;
    const char* made;
};
void PrintTo(const LabelledTableCase& c, std::ostream* os);

// Names a table case by its cell ("value2_vertical_cells"), which is what
// tells the cases apart.
struct TableCellName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return cellName(info.param.value, info.param.direction, info.param.summary);
    }
    static std::string cellName(int value, int direction, bool summary);
};

// --- Mirror symmetry of two runs, one fired for player 0 in `a` and one for
// player 1 in `b`.

// The event of a mirror run: the summary of a run of three from (1, 1), or
// its cell there, so both players' objects start well inside the arena.
CattackEvent mirrorEvent(int side, int value, int direction, bool summary, int chain = 1);

// Steps both arenas `frames` times and checks after each; stops at the first
// frame with a failure, as later frames only repeat it. With `ownRandom` each
// run draws from its own copy of the generator, as if it ran alone.
void stepTogether(CharacterArena& a, CharacterArena& b, int frames, const std::function<void(int frame)>& check,
                  bool ownRandom = false);

// Pairs the two lists in order (same length, same class each) for games that
// spawn a mirrored set in the same order; `check` compares one pair.
void expectPairedInOrder(const CobjectList& la, const CobjectList& lb, int frame,
                         const std::function<void(const Clives& a, const Clives& b)>& check);

// Every object of `la` has a partner of its class in `lb`, each used once,
// that `partners` accepts; for sets the game may spawn in another order.
void expectPartnered(const CobjectList& la, const CobjectList& lb, int frame,
                     const std::function<bool(const Clives& a, const Clives& b)>& partners);

// Every object of the first list has a partner of the same class in the
// second at the point reflection through the arena centre (192 - x,
// 768 - y), with the velocity reversed and the same box (its centre mirrored,
// its orientation equal up to a half turn). Partners are matched by place, as
// the game may spawn a mirrored set in another order. `tolerance` in arena
// units for places (objects made at truncated places may be a unit off), a
// hundredth of a unit per frame for velocities. With `only`, objects of other
// classes are left out.
void expectMirrored(const CobjectList& la, const CobjectList& lb, int frame, float tolerance = 0.01f,
                    const std::type_info* only = nullptr);

// --- The state hash.

// One member of an object nudged by +1 and back by -1.
struct HashChange {
    const char* name;
    std::function<void(int)> apply;
};

// Each change alone moves the arena's hash and undoing it brings the hash
// back: the hash sees every member play reads.
void expectEachChangeMovesHash(CharacterArena& arena, const std::vector<HashChange>& changes);

// The per-frame hashes of one scripted run, drawn or not, with its attacks
// or without them (`quiet`).
using HashRun = std::function<std::vector<uint64_t>(bool draw, bool quiet)>;

// The same seed gives the same `frames` hashes, drawing changes none, and the
// attacks show in the hash by frame `early` and at the end.
void expectRepeatableHashes(const HashRun& run, std::size_t frames, std::size_t early);

// --- Drawing.

// A fixture drawing objects of a fresh arena one at a time on its recording
// device, with alpha blending (blend mode 0) as the state drawings must end in.
class CharacterDrawTest : public ::testing::Test {
protected:
    explicit CharacterDrawTest(ArenaSetup setup = ArenaSetup()) : setup_(std::move(setup)) {}
    void SetUp() override;
    // Draws the object alone; true when it ended in alpha blending.
    bool drawAlone(Clives* obj);

    std::unique_ptr<CharacterArena> arena;
    platform::gfx::RecordingDevice* rec = nullptr;
    platform::gfx::RenderState alpha;

private:
    ArenaSetup setup_;
};

// Draws each object of the side alone from alpha blending, expecting each to
// end in it again; returns the class names of those that drew anything.
std::set<std::string> drawEachAlone(CharacterArena& arena, int side);

// --- A whole match.

// Plays a computer-against-computer match of the character against itself
// (controllers 20 and 12, seed 5) and expects each kind to appear on either
// field and the match to end; returns its outcome for further checks.
MatchOutcome expectComputerMatchShows(const std::string& character, const std::vector<KindTest>& kinds);

} // namespace dz::test
