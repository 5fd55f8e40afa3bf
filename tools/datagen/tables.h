#pragma once
// The character and stage rows the art and sound are made for, read from the
// game's own tables (data/etc/char.txt and stages.txt) when they hold rows,
// else our built-in list of the same ids.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datagen/canvas.h"

namespace datagen {

struct CharacterRow {
    std::string id, name, instrument;
    int cellA = 1, cellB = 1;
};

struct StageRow {
    std::string id, picture, thumbnail;
};

struct Tables {
    std::vector<CharacterRow> characters; // 16 rows: 14 of the file, then the two built-ins
    std::vector<StageRow> stages;         // 16 rows
    // Every instrument folder the jingles can name, "choir" and "guitar" included.
    std::vector<std::string> instruments() const;
    const CharacterRow* character(const std::string& id) const;
};

// etcDir holds char.txt and stages.txt; missing or short files fall back.
Tables loadTables(const std::string& etcDir);

// The cell colours of the game (value 0..9), as 0xRRGGBB.
uint32_t cellColour(int value);

// Two colours of a character (its cell values) or of a stage (its home
// character's, or a fixed pair for stages without one).
struct Pair {
    Rgba a, b;
};
Pair characterColours(const Tables& t, const std::string& id);
Pair stageColours(const Tables& t, const std::string& stageId);

} // namespace datagen
