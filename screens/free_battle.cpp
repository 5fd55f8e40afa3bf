// Free battle: the set-up screen with the character grid, the stage picker
// and the match screen.
#include "screens/free_battle.h"

#include "battle/character_table.h"
#include "battle/hex_cell.h"
#include "battle/match.h"
#include "battle/talk_system.h"
#include "media/draw_context.h"
#include "media/format_text.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "screens/game_app.h"
#include "shell/next_frame.h"

#include <cstdlib>
#include <string>

// Set when Start is pressed in the set-up screen and read once on entry by the stage picker.
bool g_freeBattleChallenge = false;
const char* const g_playerTypeNames[8] = {"Player(by Mouse)", "Player(by KeyBoard)", "CPU", "", "", "", "", ""};
// One flag per grid cell. characterGrid refreshes cells 0, 4, 9 and 13, the ends of the top and
// bottom rows, from progress on every call; the others keep their 1.
int32_t g_gridPortraitShown[14] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

namespace {

constexpr int kControllerComputer = 2;

// One player's half of the choice word, in 12 bits: character in bits 0 to 3, code in 4 to 9,
// handicap in 10 and 11. Values are cut to those widths. The computer at level 5 has code 15, so
// character 7 without handicap packs as 7 + 15 * 16 = 247.
int32_t packPart(const CfreeBattlePart& p) {
    return (p.character & 0xF) | (p.code & 0x3F) << 4 | (p.handicap & 0x3) << 10;
}

// The inverse of packPart: 247 gives 247 % 16 = 7, 247 / 16 = 15 and handicap 0. part must be
// below 4096, since the handicap is not masked.
CfreeBattlePart unpackPart(uint32_t part) {
    CfreeBattlePart p;
    p.character = int32_t(part % 16);
    p.code = int32_t(part % 1024 / 16);
    p.handicap = int32_t(part / 1024);
    return p;
}

// Tests for exactly 1, while the hidden-row key is tested for any positive value: a hold of 2 or
// more is down but no longer a new press.
bool pressed(int input) { return g_input.hold[input] == 1; }

std::string portraitName(int row) { return "char/" + g_characterTable[row & 0xF].id + ".bmp"; }

// A glowing four-pointed star in the colour of a cell value.
void drawCellStar(int x, int y, int value) {
    CdrawContext& dc = g_graphics.draw;
    // The alpha byte is cleared so that each polygon can put in its own. value indexes
    // g_cellColours directly, so callers check the range first.
    const uint32_t rgb = uint32_t(g_cellColours[value]) & 0xFFFFFFu;
    dc.drawPolygon(x, y, 12.0f, 0xFF000000u, 0xFF000000u, 0.5f, 0.0f, 24, 4.0f, "");
    g_graphics.states.setBlendMode(1);
    dc.drawPolygon(x, y, 9.0f, 0xC0FFFFFFu, 0x00FFFFFFu, 0.5f, 0.0f, 24, 4.0f, "");
    dc.drawPolygon(x, y, 12.0f, 0x80000000u | rgb, 0x80000000u | rgb, 0.5f, 0.0f, 24, 4.0f, "");
    dc.drawPolygon(x, y, 36.0f, 0x80000000u | rgb, rgb, 0.5f, 0.0f, 24, 4.0f, "");
    g_graphics.states.setBlendMode(0);
}

} // namespace

// The win-quote script: player 0 speaks in "WIN1P", player 1 (after the ";"
// that hands over the box) in "WIN2P". Built as a string of any length, so a
// long quote never cuts off "#END".
std::string freeBattleWinScript(const std::string& id0, const std::string& id1, const std::string& q1,
                                const std::string& q2) {
    return "#WIN1P\n#SET1P " + id0 + "\n#SET2P " + id1 + "\n\n" + q1 + "\\q\n#END\n\n#WIN2P\n#SET1P " + id0 +
           "\n#SET2P " + id1 + "\n; \n" + q2 + "\\q\n#END\n";
}

int32_t packFreeBattleChoice(const CfreeBattleChoice& c) {
    // Player 0 takes bits 0 to 11, player 1 bits 12 to 23 and the stage the top byte. The stage is
    // shifted as unsigned because 128 and above reach the sign bit. Parts 6 and 247 with stage 0
    // give 6 + 247 * 4096 = 1011718.
    return packPart(c.players[0]) | packPart(c.players[1]) << 12 | int32_t(uint32_t(c.stage & 0xFF) << 24);
}

CfreeBattleChoice unpackFreeBattleChoice(int32_t word) {
    const uint32_t w = uint32_t(word);
    CfreeBattleChoice c;
    c.players[0] = unpackPart(w % 4096);
    c.players[1] = unpackPart(w % (1u << 24) / 4096);
    c.stage = int32_t(w >> 24);
    return c;
}

bool isFreeBattleChallenge(const CfreeBattleChoice& c) {
    // A mirror match without handicaps, mouse or keyboard against a computer of level 8 or higher:
    // levels are stored with 10 added, so 18 means 8.
    const CfreeBattlePart &p0 = c.players[0], &p1 = c.players[1];
    return p0.character == p1.character && p0.handicap == 0 && p1.handicap == 0 && (p0.code == 0 || p0.code == 1) &&
           p1.code >= 18;
}

int forcedStagePick(uint32_t progress, bool challenge) {
    // -1 means no forced stage. Stage 14 is forced only until a free battle win is recorded in
    // progress.
    return (progress & kProgressFreeBattleWin) == 0 && challenge ? 14 : -1;
}

void CgameApp::characterGrid(int* choice0, int* choice1, int* handicaps, int sliderFlags) {
    CdrawContext& dc = g_graphics.draw;
    for (int cell : {0, 4, 9, 13}) g_gridPortraitShown[cell] = gridCellShown(progress, cell) ? 1 : 0;
    drawScreenTitle("Character Select");

    // 5 + 4 + 5 makes the 14 cells. v advances in the loop header, so a hidden cell leaves a gap
    // and the later ones keep their numbers.
    static const int kRowCells[3] = {5, 4, 5};
    int v = 0;
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < kRowCells[r]; ++k, ++v) {
            if (!g_gridPortraitShown[v]) continue;
            // The middle row is moved right by 36, half the 72 pitch, to sit between its
            // neighbours: cell 6 (r = 1, k = 1) has its centre at 284, 200.
            const int cx = 176 + (r == 1 ? 36 : 0) + 72 * k, cy = 128 + 72 * r;
            dc.fillRect(cx - 33, cy - 33, 66, 66, 0xFF504030u, 0.0f);
            dc.drawSprite(cx - 32, cy - 32, 128, 128, 0xFFFFFFFFu, 0, 0, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                          portraitName(v));
            if (std::abs(g_input.mouseX - cx) >= 32 || std::abs(g_input.mouseY - cy) >= 32) continue;
            const int picked = v == 13 && g_input.hold[kKeyHiddenRow] > 0 ? kHiddenCharacterRow : v;
            if (pressed(kMouseLeft)) {
                *choice0 = picked;
                playMenuSound("common/minidecide");
            }
            if (pressed(kMouseRight)) {
                *choice1 = picked;
                playMenuSound("common/minidecide");
            }
            if (helpText.lines.size() > 11) helpText.show(11);
        }
    }

    static const int kSliderX[2] = {208, 432};
    for (int p = 0; p < 2; ++p) {
        // -1 hides this player's slider; bit p of sliderFlags is handed on to slider, so 3 sets it
        // for both players.
        if (handicaps[p] == -1) continue;
        slider(&handicaps[p], kSliderX[p], 376, 96, 3, (sliderFlags >> p & 1) != 0, 10, false);
        dc.drawText(kSliderX[p], 432, formatText("Hc.%d", handicaps[p]), 0xFFFFFFFFu, 14, kFaceDefault, 1);
    }
}

bool CgameApp::freeBattleSetupScreen() {
    CdrawContext& dc = g_graphics.draw;
    // Used when freeBattleChoice is 0, which stands for no earlier choice: characters 6 and 7,
    // mouse against a level 5 computer.
    int character[2] = {6, 7}, controller[2] = {0, kControllerComputer}, level[2] = {5, 5}, handicap[2] = {0, 0};
    if (freeBattleChoice != 0) {
        CfreeBattleChoice c = unpackFreeBattleChoice(freeBattleChoice);
        for (int p = 0; p < 2; ++p) {
            const CfreeBattlePart& part = c.players[p];
            character[p] = part.character;
            handicap[p] = part.handicap;
            // Codes below 10 are the controller itself; one that has no label
            // (3 to 9) counts as the mouse, and a level past 10 as 10.
            if (part.code >= 10) {
                // Code 18 gives level 8; the largest 6-bit code, 63, would give 53 and is held at
                // 10.
                controller[p] = kControllerComputer;
                level[p] = part.code - 10 > 10 ? 10 : part.code - 10;
            } else {
                controller[p] = part.code <= kControllerComputer ? part.code : 0;
            }
        }
    }

    static const int kLevelX[2] = {32, 608}, kPlayerX[2] = {120, 520};
    for (;;) {
        drawMenuBackground();
        characterGrid(&character[0], &character[1], handicap, 3);

        for (int p = 0; p < 2; ++p) {
            if (controller[p] != kControllerComputer) continue;
            slider(&level[p], kLevelX[p], 376, 100, 10, true, 19, false);
            // A single character has no room for 10, so level 10 reads Lv.X.
            const char c = level[p] < 10 ? char('0' + level[p]) : 'X';
            dc.drawText(kLevelX[p], 432, formatText("Lv.%c", c), 0xFFFFFFFFu, 14, kFaceDefault, 1);
        }

        for (int p = 0; p < 2; ++p) {
            const int x = kPlayerX[p];
            const CcharacterRecord& rec = g_characterTable[character[p] & 0xF];
            dc.drawSprite(x - 64, 320, 128, 128, 0xFFFFFFFFu, 0, 0, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                          portraitName(character[p]));
            for (auto [dx, dy] : {std::pair{2, 0}, {-2, 0}, {0, 2}, {0, -2}})
                dc.drawText(x + dx, 400 + dy, rec.displayName, 0x60000000u, 48, kFaceZerazere, 1);
            dc.drawText(x, 400, rec.displayName, 0xFFFFFFFFu, 48, kFaceZerazere, 1);
            dc.drawText(x, 308, g_playerTypeNames[controller[p]], 0xFFFFFFFFu, 18, kFaceDefault, 1);
            if (std::abs(g_input.mouseX - x) < 64 && std::abs(g_input.mouseY - 376) < 64) {
                hoverHelp(18);
                if (pressed(kMouseRight)) {
                    // Right goes forward through the three controllers; left adds 2, which modulo
                    // 3 is one step back: 0, 2, 1, 0.
                    controller[p] = (controller[p] + 1) % 3;
                    playMenuSound("common/minidecide");
                }
                if (pressed(kMouseLeft)) {
                    controller[p] = (controller[p] + 2) % 3;
                    playMenuSound("common/minidecide");
                }
            }
            if (rec.cellValueA > 0 && rec.cellValueA < 10) drawCellStar(x - 56, 328, rec.cellValueA);
            if (rec.cellValueB > 0 && rec.cellValueB < 10) drawCellStar(x - 32, 328, rec.cellValueB);
        }

        if (textButton(320, 376, 36, true, 8, 255, "Start")) {
            g_freeBattleChallenge = false;
            CfreeBattleChoice c;
            for (int p = 0; p < 2; ++p) {
                c.players[p].character = character[p];
                c.players[p].code = controller[p] == kControllerComputer ? level[p] + 10 : controller[p];
                c.players[p].handicap = handicap[p];
            }
            freeBattleChoice = packFreeBattleChoice(c);
            g_freeBattleChallenge = isFreeBattleChallenge(c);
            changeScreen(&CgameApp::stagePickerScreen);
        }
        if (textButton(320, 424, 36, true, 7, 255, "Back")) changeScreen(nullptr);

        if (updateCommon()) return false;
        if (nextFrame()) return true;
        if (pressed(kKeyEscape)) return false;
    }
}

bool CgameApp::stagePickerScreen() {
    CdrawContext& dc = g_graphics.draw;
    int page = 0;
    // Asked once, before the loop. A forced stage leads to the match without a click and without
    // the stageOpen test.
    int pick = forcedStagePick(progress, g_freeBattleChallenge);
    for (;;) {
        drawMenuBackground();
        drawScreenTitle("Skin Select");
        for (int k = 0; k < 8; ++k) {
            // Page 0 holds stages 0 to 7, page 1 holds 8 to 15: stage 14 is k = 6 on page 1, third
            // in the lower row.
            const int s = 8 * page + k;
            const int cx = 104 + 144 * (k % 4), cy = 168 + 120 * (k / 4);
            if (!stageOpen(progress, s)) {
                dc.fillRect(cx - 64, cy - 48, 128, 96, 0xFF000000u, 0.0f);
                // Leaves before the click test, so a closed stage cannot be picked.
                continue;
            }
            dc.drawSprite(cx - 64, cy - 48, 640, 480, 0xFFFFFFFFu, 0, 0, 0.2f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                          "thumb/" + g_stageTable[s].thumbnail + ".jpg");
            if (pressed(kMouseLeft) && std::abs(g_input.mouseX - cx) < 64 && std::abs(g_input.mouseY - cy) < 48)
                pick = s;
        }
        for (auto [x, label] : {std::pair{224, "<"}, {416, ">"}}) {
            if (textButton(x, 376, 60, true, 0, 255, label)) {
                // With two pages, next and previous are the same step, so both buttons share it.
                page = (page + 1) % 2;
                playMenuSound("common/minidecide");
            }
        }
        if (screenActive && pick != -1) {
            // Adding works only while the stage byte is 0: 1011718 plus stage 3 gives 51343366. A
            // second addition would make it stage 6, so pick goes back to -1 at once.
            freeBattleChoice += pick << 24;
            changeScreen(&CgameApp::freeBattleMatchScreen);
            pick = -1;
        }
        if (textButton(320, 424, 36, true, 7, 255, "Back")) changeScreen(nullptr);

        if (updateCommon()) return false;
        if (nextFrame()) return true;
        if (pressed(kKeyEscape)) return false;
    }
}

bool CgameApp::freeBattleMatchScreen() {
    const CfreeBattleChoice c = unpackFreeBattleChoice(freeBattleChoice);
    const std::string ids[2] = {g_characterTable[c.players[0].character].id,
                                g_characterTable[c.players[1].character].id};
    const int handicaps[2] = {c.players[0].handicap, c.players[1].handicap};
    bool player0Won = false;
    {
        // Declared before match, which is given a pointer to it, so it is destroyed after match.
        CtalkSystemSolo talk;
        talk.reset();
        // Row 14 speaks and is answered as row 13.
        const int row0 = c.players[0].character > 13 ? 13 : c.players[0].character;
        const int row1 = c.players[1].character > 13 ? 13 : c.players[1].character;
        const std::string q1 = helpText.quoteFor(row1, row0), q2 = helpText.quoteFor(row0, row1);
        talk.setScript(freeBattleWinScript(ids[0], ids[1], q1, q2), ids[0], ids[1]);

        Cmaingame match(ids, handicaps, c.players[0].code, c.players[1].code, 0, c.stage % 16, false);
        match.talk = &talk;
        // Leaves at once: no win is recorded and neither screen is popped.
        if (match.run()) return true;
        // Read while match still exists. A match that both or neither have lost is no win for
        // player 0.
        player0Won = !match.fields[0].lost() && match.fields[1].lost();
    }
    if (player0Won) {
        // Any win of player 0 sets this, not just a challenge; from then on forcedStagePick
        // returns -1.
        progress |= kProgressFreeBattleWin;
        saveOptions();
    }
    // This screen and the stage picker go without sound or fade; the set-up
    // screen fades in with the choices kept.
    for (int i = 0; i < 2 && !screens.empty(); ++i) screens.pop_back();
    if (nextFrame()) return true;
    return false;
}
