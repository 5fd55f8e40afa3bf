// The free battle's packed choice word, the challenge rule and the stage
// the picker forces.
#include "screens/free_battle.h"
#include "screens/options.h"

#include <gtest/gtest.h>

namespace {

CfreeBattleChoice choice(int c0, int code0, int h0, int c1, int code1, int h1, int stage = 0) {
    CfreeBattleChoice c;
    c.players[0] = {c0, code0, h0};
    c.players[1] = {c1, code1, h1};
    c.stage = stage;
    return c;
}

// A player takes 12 bits: the character in bits 0 to 3, the code in 4 to 9, the handicap in 10 and
// 11. Player 1 follows from bit 12 and the stage from bit 24. The second case gives 6 + (0xF7 <<
// 12) = 0xF7006.
TEST(FreeBattleChoice, PacksIntoItsBitFields) {
    struct Case {
        CfreeBattleChoice c;
        uint32_t word;
    };
    const Case cases[] = {
        {choice(0, 0, 0, 0, 0, 0), 0},
        {choice(6, 0, 0, 7, 15, 0), 6u | (7u | 15u << 4) << 12},
        {choice(15, 20, 3, 14, 1, 2, 15), 15u | 20u << 4 | 3u << 10 | (14u | 1u << 4 | 2u << 10) << 12 | 15u << 24},
        {choice(1, 10, 1, 2, 18, 3, 14), 1u | 10u << 4 | 1u << 10 | (2u | 18u << 4 | 3u << 10) << 12 | 14u << 24},
    };
    for (const Case& k : cases) {
        const int32_t w = packFreeBattleChoice(k.c);
        EXPECT_EQ(uint32_t(w), k.word);
        // Reading the word back checks the other direction; the written-out words catch a mistake
        // that both directions share.
        const CfreeBattleChoice back = unpackFreeBattleChoice(w);
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(back.players[p].character, k.c.players[p].character);
            EXPECT_EQ(back.players[p].code, k.c.players[p].code);
            EXPECT_EQ(back.players[p].handicap, k.c.players[p].handicap);
        }
        EXPECT_EQ(back.stage, k.c.stage);
    }
}

TEST(FreeBattleChoice, StageAddedByThePickerLeavesThePlayersAlone) {
    const int32_t setUp = packFreeBattleChoice(choice(6, 0, 0, 7, 15, 0));
    // Adding works like setting the bits only because the stage was packed as 0.
    const CfreeBattleChoice c = unpackFreeBattleChoice(setUp + (13 << 24));
    EXPECT_EQ(c.stage, 13);
    EXPECT_EQ(c.players[0].character, 6);
    EXPECT_EQ(c.players[1].code, 15);
}

TEST(FreeBattleChallenge, SameCharacterNoHandicapsPersonAgainstStrongComputer) {
    struct Case {
        CfreeBattleChoice c;
        bool challenge;
    };
    // Codes 0 and 1 are people, and a computer's level is its code less 10. The refused cases each
    // break one condition of the first.
    const Case cases[] = {
        {choice(6, 0, 0, 6, 18, 0), true},  // mouse against level 8
        {choice(6, 1, 0, 6, 20, 0), true},  // keyboard against level 10
        {choice(6, 0, 0, 6, 17, 0), false}, // level 7
        {choice(6, 0, 0, 7, 18, 0), false}, // other character
        {choice(6, 0, 1, 6, 18, 0), false}, // a handicap
        {choice(6, 0, 0, 6, 18, 2), false},
        {choice(6, 18, 0, 6, 18, 0), false}, // the computer as player 0
        {choice(6, 0, 0, 6, 0, 0), false},   // two people
    };
    for (const Case& k : cases) EXPECT_EQ(isFreeBattleChallenge(k.c), k.challenge) << packFreeBattleChoice(k.c);
}

TEST(FreeBattleChallenge, ForcesStage14OnlyWhileItIsLocked) {
    EXPECT_EQ(forcedStagePick(0, true), 14);
    // The low 22 bits are all set and the stage is still forced, so the win bit lies above them.
    // -1 means that nothing is forced.
    EXPECT_EQ(forcedStagePick(0x3FFFFF, true), 14);
    EXPECT_EQ(forcedStagePick(kProgressFreeBattleWin, true), -1);
    EXPECT_EQ(forcedStagePick(0, false), -1);
}

} // namespace
