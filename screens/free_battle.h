#pragma once
// Free battle: the packed choice word that carries the set-up across screen
// returns, the challenge rule, and the controller labels. The screens are
// members of CgameApp (screens/game_app.h).
#include <cstdint>
#include <string>

// bits 0..3 character-table row, 4..9 controller code (0 mouse, 1 keyboard,
// 10 + level for the computer at level 0..10), 10..11 handicap 0..3.
struct CfreeBattlePart {
    int32_t character = 0;
    int32_t code = 0;
    int32_t handicap = 0;
};

// Bits 0..11 player 0, 12..23 player 1, 24..31 stage row.
struct CfreeBattleChoice {
    CfreeBattlePart players[2];
    int32_t stage = 0;
};

int32_t packFreeBattleChoice(const CfreeBattleChoice& choice);
CfreeBattleChoice unpackFreeBattleChoice(int32_t word);

// Same character, no handicaps, a person (mouse or keyboard) as player 0
// against the computer at level 8 or more.
bool isFreeBattleChallenge(const CfreeBattleChoice& choice);
// The stage the picker forces on entry: 14 while stage 14 is locked and the
// challenge is on, else -1 (the player picks).
int forcedStagePick(uint32_t progress, bool challenge);

// The result talk of a free battle: "WIN1P", in which player 0 says q1, and
// "WIN2P", in which player 1 says q2.
std::string freeBattleWinScript(const std::string& id0, const std::string& id1, const std::string& q1,
                                const std::string& q2);

// Set by "Start" of the set-up screen.
extern bool g_freeBattleChallenge;
// "Player(by Mouse)", "Player(by KeyBoard)", "CPU" and five empty labels.
extern const char* const g_playerTypeNames[8];
// Which portraits the character grid shows; cells 0, 4, 9 and 13 follow the
// progress word on every grid call.
extern int32_t g_gridPortraitShown[14];

// The built-in row that grid cell 13 gives while the hidden-row key is held.
constexpr int kHiddenCharacterRow = 14;
