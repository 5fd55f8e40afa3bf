// Every ordered pair of the fifteen playable characters, self-pairs
// included: computer players at the top level play a fixed number of frames
// of a real match with both units summoned early, once drawn and once not,
// and must step identical states; the teardown leaves no object and no
// global pointing into the match.
#include "battle/battle_globals.h"
#include "battle/character_table.h"
#include "battle/object_list.h"
#include "tests/support/character_arena.h"
#include "tests/support/match_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kFrames = 900;
constexpr int kSummonFrame = 180;

std::vector<uint64_t> playPair(const std::string& first, const std::string& second, bool draw, int& units) {
    MatchSetup setup;
    setup.characters[0] = first;
    setup.characters[1] = second;
    setup.controllers[0] = setup.controllers[1] = 120;
    setup.seed = 77;
    setup.drawFrames = draw;
    setup.maxFrames = kFrames;
    setup.recordHashes = true;
    MatchHarness harness(setup);
    units = 0;
    const MatchOutcome out = harness.runToEnd([&](MatchHarness& h, int frame) {
        // Both sides summon their unit early in play, as a special run would,
        // so every pair meets the units within the frame budget.
        if (frame == kSummonFrame)
            for (int side = 0; side < 2; ++side) {
                CattackEvent e = CharacterArena::runEvent(side, 7, kRunVertical, 3, 2, 0);
                h.match().fields[side].kit->events.push_back(e);
            }
        for (const Cfield& f : h.match().fields) units += f.kit && f.kit->unit.alive();
    });
    harness.endMatch();
    EXPECT_EQ(g_effectList, nullptr);
    EXPECT_EQ(g_currentObjectList, nullptr);
    EXPECT_TRUE(g_targets.empty());
    return out.hashes;
}

class AllPairs : public ::testing::TestWithParam<int> {};

TEST_P(AllPairs, DrawnAndUndrawnMatchesStepAlike) {
    MatchDataDir dir;
    ASSERT_TRUE(dir.tablesLoaded());
    const std::string first = g_characterTable[GetParam()].id;
    int framesWithUnits = 0;
    for (int row = 0; row < 15; ++row) {
        const std::string second = g_characterTable[row].id;
        int unitsDrawn = 0, unitsUndrawn = 0;
        const auto undrawn = playPair(first, second, false, unitsUndrawn);
        const auto drawn = playPair(first, second, true, unitsDrawn);
        ASSERT_FALSE(undrawn.empty()) << first << " against " << second;
        ASSERT_EQ(undrawn.size(), drawn.size()) << first << " against " << second;
        std::size_t differ = 0;
        while (differ < undrawn.size() && undrawn[differ] == drawn[differ]) ++differ;
        EXPECT_EQ(differ, undrawn.size()) << first << " against " << second << ": drawing changed frame " << differ;
        EXPECT_EQ(unitsUndrawn, unitsDrawn) << first << " against " << second;
        framesWithUnits += unitsUndrawn;
    }
    // The units took part.
    EXPECT_GT(framesWithUnits, 15 * (kFrames - kSummonFrame) / 2) << first;
}

INSTANTIATE_TEST_SUITE_P(FirstCharacter, AllPairs, ::testing::Range(0, 15),
                         [](const auto& info) { return "row" + std::to_string(info.param); });

} // namespace
