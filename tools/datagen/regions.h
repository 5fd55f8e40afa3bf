#pragma once
// The region table: one row per source rectangle that the game's drawing code
// takes from a sprite sheet, saying what it shows and how it is drawn. A new
// character adds its rows here (and its sheet to the texture table).
#include <string>
#include <vector>

#include "tools/datagen/canvas.h"
#include "tools/datagen/tables.h"

namespace datagen {

using Painter = void (*)(Canvas& c, const Tables& t);

struct SheetLayout {
    const char* name; // below data/graphics/
    int width, height;
};

struct Region {
    const char* texture;
    int x, y, w, h;
    const char* shows;
    Painter paint; // draws into the rectangle (origin at its top-left)
};

const std::vector<SheetLayout>& sheetTable();
const std::vector<Region>& regionTable();

} // namespace datagen
