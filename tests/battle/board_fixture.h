#pragma once
// Maps drawn as ASCII art, and the stage of an object test around them.
//
// A picture lists rows from the top down to row 0, six tokens a row, each a
// value ('.' empty, '1'..'9') with optional marks:
//   ~  moving (offset 8)
//   *  marked in an earlier frame (countdown 12, vertical)
// Rows above the picture are empty.
#include "battle/character_kit.h"
#include "battle/hex_map.h"
#include "media/sound_manager.h"
#include "object_fixture.h"

#include <sstream>
#include <string>
#include <vector>

inline void clearMap(ChexMap& map, int side) {
    map.side = uint8_t(side);
    map.removalDelay = 30;
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 6; ++c) {
            Chex& cell = map.cells[r][c];
            cell.row = r;
            cell.column = c;
            cell.side = uint8_t(side);
            cell.offset = 0;
            cell.reset(0);
        }
}

inline void drawMap(ChexMap& map, int side, const std::vector<std::string>& picture) {
    clearMap(map, side);
    const int rows = int(picture.size());
    for (int i = 0; i < rows; ++i) {
        std::istringstream line(picture[std::size_t(i)]);
        const int r = rows - 1 - i;
        std::string token;
        for (int c = 0; c < 6 && line >> token; ++c) {
            Chex& cell = map.cells[r][c];
            cell.value = token[0] == '.' ? 0 : token[0] - '0';
            for (char m : token.substr(1)) {
                if (m == '~') cell.offset = 8;
                if (m == '*') {
                    cell.marked = true;
                    cell.removeCountdown = 12;
                    cell.runDirections = 4;
                }
            }
        }
    }
}

// Rows `rows - 1` down to 0 as the same kind of picture: value, then '+' for
// a marked cell, '~' for a moving one (empty slots show no offset).
inline std::vector<std::string> showMap(const ChexMap& map, int rows) {
    std::vector<std::string> out;
    for (int r = rows - 1; r >= 0; --r) {
        std::string line;
        for (int c = 0; c < 6; ++c) {
            const Chex& cell = map.cells[r][c];
            if (c) line += ' ';
            line += cell.value == 0 ? '.' : cell.value < 0 ? '-' : char('0' + cell.value);
            if (cell.marked) line += '+';
            if (cell.offset != 0 && cell.value != 0) line += '~';
        }
        out.push_back(line);
    }
    return out;
}

class BoardTest : public ObjectTest {
protected:
    // Queued plays of one of the map's stage sounds.
    static int queuedFromSlot(int slot) {
        int n = 0;
        for (const CsoundEvent& e : g_soundEvents) n += e.sound == &g_soundManager.slots[slot];
        return n;
    }
};
