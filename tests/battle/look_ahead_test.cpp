// The computer player's look-ahead must score every candidate exactly as the
// full rules do on the grid itself (ChexMap::simulateMove), and whole
// computer-against-computer games must play out move for move as recorded.
#include "field_fixture.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The full rules on the grid, one candidate, as evaluateMoves frames it.
int fullRulesScore(ChexMap& map, int candidate, int delay, int spacing) {
    map.simulating = true;
    std::copy(&map.cells[0][0], &map.cells[0][0] + 72, &g_lookAheadSnapshot[0][0]);
    const int s = map.simulateMove(candidate, delay, spacing);
    map.simulating = false;
    return s;
}

// Every candidate -1..109 through evaluateMoves one at a time against the
// full rules; returns how many candidates found a run (so a caller can tell
// the maps were not trivial).
int compareAllCandidates(ChexMap& map, int delay, int spacing) {
    int scoring = 0;
    for (int v = -1; v < 110; ++v) {
        CcpuPlan plan;
        plan.depth = 11;
        plan.wait = spacing;
        const int fast = map.evaluateMoves(v, v + 1, plan, delay, true);
        const int full = fullRulesScore(map, v, delay, spacing);
        EXPECT_EQ(fast, full) << "candidate " << v << " delay " << delay << " spacing " << spacing;
        scoring += full > 0;
    }
    return scoring;
}

// FNV-1a over the ints that make up a game's state.
struct Hash {
    uint64_t h = 1469598103934665603ull;
    void add(int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= uint64_t(v >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    }
};

void hashField(Hash& hash, const Cfield& f) {
    for (const auto& row : f.map.cells)
        for (const Chex& c : row) {
            for (int v : {c.value, c.offset, c.removeCountdown, c.runDirections, c.chain, c.shield, c.hp, c.age})
                hash.add(v);
            hash.add(c.marked);
            hash.add(c.collidable);
            hash.add(int64_t(c.contactMemory.size()));
        }
    const CcpuPlan& p = f.cpuPlan;
    for (int v : {p.counter, p.bestScore, p.pendingScore, p.placementDelay}) hash.add(v);
    hash.add(p.commit);
    hash.add(p.quietMove);
    for (const auto& list : p.candidates) {
        hash.add(int64_t(list.size()));
        for (int v : list) hash.add(v);
    }
    hash.add(f.map.bestChain);
    hash.add(f.map.clearedCount);
    hash.add(int64_t(f.objects.size()));
    hash.add(f.command);
    hash.add(f.lost());
}

struct Level {
    int type;
    int rules;
    int frames;
};

class LookAheadGameTest : public FieldTest, public ::testing::WithParamInterface<Level> {
protected:
    // Plays computer against computer; calls `sample` before each frame's
    // thinking, and returns the hash of every frame's state.
    template <class Sample>
    uint64_t play(const Level& level, Sample sample) {
        g_random.seed(4321);
        CplayerInput inputs[2] = {{0, level.type, &fields[0], 2}, {1, level.type, &fields[1], 2}};
        initFields(level.rules);
        Hash hash;
        for (int frame = 0; frame < level.frames; ++frame) {
            if (fields[0].lost() || fields[1].lost()) {
                for (Cfield& f : fields) clearObjectList(f.objects);
                initFields(level.rules);
            }
            sample(frame);
            for (int i = 0; i < 2; ++i) fields[i].command = inputs[i].readCommand();
            for (int i = 0; i < 2; ++i) {
                fields[1 - i].collectTargets();
                fields[i].step();
            }
            for (auto it = effects.begin(); it != effects.end(); ++it) (*it)->step();
            fields[0].collideIncoming(fields[1]);
            fields[1].collideIncoming(fields[0]);
            sweepDead(effects);
            sweepDead(fields[0].objects);
            sweepDead(fields[1].objects);
            fields[0].endWorldStep();
            fields[1].endWorldStep();

            for (const Cfield& f : fields) hashField(hash, f);
            hash.add(g_random.index());
            hash.add(g_random.words()[0]);
            hash.add(int64_t(effects.size()));
            hash.add(int64_t(g_soundEvents.size()));
            for (const CsoundEvent& e : g_soundEvents) {
                hash.add(e.pan);
                hash.add(e.volume);
            }
            g_soundEvents.clear();
        }
        return hash.h;
    }
};

// At many points of real play, every candidate scores what the full rules give.
TEST_P(LookAheadGameTest, ScoresEqualTheFullRulesDuringPlay) {
    const Level level = GetParam();
    int scoring = 0;
    play({level.type, level.rules, level.frames / 2}, [&](int frame) {
        if (frame % 40 != 17) return;
        for (Cfield& f : fields) {
            scoring += compareAllCandidates(f.map, f.cpuPlan.placementDelay, f.cpuPlan.wait);
            if (frame % 80 == 17) scoring += compareAllCandidates(f.map, 0, 5);
        }
    });
    EXPECT_GT(scoring, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, LookAheadGameTest,
                         ::testing::Values(Level{10, 0, 2000},
                                           Level{11, 0, 2000},
                                           Level{16, 0, 2000},
                                           Level{20, 0, 2400},
                                           Level{20, 1, 2000},
                                           Level{118, 0, 2000}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.type) + "Rules" +
                                    std::to_string(info.param.rules);
                         });

class LookAheadMapTest : public BoardTest {
protected:
    ChexMap map;
};

// Maps in every state a frame can leave them in: runs counting down, cells
// falling and rising, fresh drops, walls and specials, slots a kit handler
// just emptied (-1), empty slots still carrying an offset, cells that are not
// collidable, countdowns at and above the removal delay. Made by playing
// random drops with the full rules, then stirred.
TEST_F(LookAheadMapTest, ScoresEqualTheFullRulesOnStirredMaps) {
    int scoring = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        g_random.seed(seed);
        map.init(int(seed % 2), int(seed % 3 == 0));
        const int frames = 40 + g_random.randInt(400);
        for (int frame = 0; frame < frames; ++frame) {
            map.settle();
            map.scanMatches();
            if (g_random.randInt(6) == 0) {
                Chex a, b;
                a.value = 1 + g_random.randInt(9);
                b.value = 1 + g_random.randInt(9);
                a.shield = a.value == 9 ? 36 : 0;
                map.insertPair(g_random.randInt(5), a, b);
            }
        }
        for (int i = g_random.randInt(6); i > 0; --i) {
            Chex& cell = map.cells[g_random.randInt(12)][g_random.randInt(6)];
            switch (g_random.randInt(5)) {
            case 0: cell.value = -1; break;
            case 1: cell.collidable = false; break;
            case 2: cell.chain = g_random.randInt(5); break;
            case 3: // marked around the removal delay, also above it
                cell.marked = true;
                cell.removeCountdown = 28 + g_random.randInt(5);
                cell.runDirections = 1 << g_random.randInt(3);
                break;
            default: cell.offset = 4 * g_random.randInt(8); break;
            }
        }
        map.templateCount = 1 + int(seed % 2);
        for (int i = 0; i < 4; ++i) map.templates[i].value = 1 + g_random.randInt(7);
        if (seed % 5 == 0) map.templates[1].marked = true; // copied into the grid as it is
        scoring += compareAllCandidates(map, int(seed % 4), 5 + int(seed % 3) * 20);
    }
    EXPECT_GT(scoring, 100);
}

// States the stirred maps meet only by chance, each against the full rules.
TEST_F(LookAheadMapTest, ScoresEqualTheFullRulesOnRareStates) {
    struct Case {
        const char* name;
        std::vector<std::string> picture;
        void (*tweak)(ChexMap&);
        int scoreWithoutMove; // by the full rules, as a check of the case itself
    };
    const Case cases[] = {
        // The mark ends its blocking two passes in: the run forms then.
        {"countdown above the delay", {"1 1 1*"}, [](ChexMap& m) { m.cells[0][2].removeCountdown = 32; }, 1},
        {"countdown one above the delay", {"1 1 1*"}, [](ChexMap& m) { m.cells[0][2].removeCountdown = 31; }, 1},
        // The first settle already makes it block.
        {"countdown at the delay", {"1 1 1*"}, [](ChexMap& m) { m.cells[0][2].removeCountdown = 30; }, 0},
        // An unmarked cell that still counts down never settles.
        {"stuck countdown", {"2 . . . . .", "1 1 . . . ."},
         [](ChexMap& m) { m.cells[0][0].removeCountdown = 5; }, 0},
        // A slot a kit handler just emptied, under a cell that then falls.
        {"just emptied", {"3 . . . . .", "2 3 3 . . ."}, [](ChexMap& m) { m.cells[0][0].value = -1; }, 1},
        // An empty edge slot still rising blocks drops into its column.
        {"rising empty edge", {". 2 2 . . ."}, [](ChexMap& m) { m.cells[0][0].offset = 20; }, 0},
        // The removal's chain reaches the falling 4s (a chain run of 2) and
        // an empty slot that is not collidable.
        {"not collidable", {"4 . . . . .", "4 . . . . .", "2* . . . . .", "4 . . . . ."},
         [](ChexMap& m) {
             m.cells[2][0].collidable = false;
             m.cells[2][0].offset = 4;
             m.cells[6][0].collidable = false;
         },
         2},
        {"full column", {"1", "2", "3", "4", "5", "6", "1", "2", "3", "4", "5", "6"}, [](ChexMap&) {}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        drawMap(map, 0, k.picture);
        k.tweak(map);
        map.templates[0].value = 1;
        map.templates[1].value = 2;
        map.templates[2].value = 2;
        map.templates[3].value = 1;
        map.templateCount = 2;
        EXPECT_EQ(fullRulesScore(map, -1, 0, 5), k.scoreWithoutMove);
        for (int delay : {0, 9}) compareAllCandidates(map, delay, 5);
    }
}

// A whole search lists every candidate under the score the full rules give.
TEST_F(LookAheadMapTest, ListsMatchTheFullRules) {
    for (uint32_t seed = 30; seed < 36; ++seed) {
        SCOPED_TRACE(seed);
        g_random.seed(seed);
        map.init(0, 1);
        for (int r = 3; r < 7; ++r)
            for (int c = 0; c < 6; ++c) map.cells[r][c].value = 1 + g_random.randInt(6);
        for (int i = 0; i < 4; ++i) map.templates[i].value = 1 + g_random.randInt(6);
        map.templateCount = 2;
        const int depth = 2 + int(seed % 8);

        CcpuPlan fast, full;
        fast.depth = full.depth = depth;
        fast.wait = full.wait = 5;
        const int best = map.evaluateMoves(-1, 110, fast, 2, seed % 2 == 0);
        int fullBest = -1;
        for (int v = -1; v < 110; ++v) {
            const int s = fullRulesScore(map, v, 2, 5);
            fullBest = std::max(fullBest, s);
            if (s == 10) {
                full.candidates[10].push_back(v);
                full.bestScore = std::max(full.bestScore, 10);
            } else if (seed % 2 == 0) {
                const int k = std::min(s, depth);
                full.candidates[std::size_t(k)].push_back(v);
                full.bestScore = std::max(full.bestScore, k);
            }
        }
        EXPECT_EQ(best, fullBest);
        EXPECT_EQ(fast.bestScore, full.bestScore);
        EXPECT_EQ(fast.candidates, full.candidates);
    }
}

} // namespace
