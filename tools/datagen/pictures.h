#pragma once
// Whole pictures: the sprite sheets (from the region table), portraits, stage
// pictures and thumbnails, the paper texture, logos, the loading sheet and the
// window icon.
#include <string>
#include <vector>

#include "tools/datagen/canvas.h"
#include "tools/datagen/output.h"
#include "tools/datagen/tables.h"

namespace datagen {

void writeSheets(Output& out, const Tables& t);
void writePictures(Output& out, const Tables& t);

// The stage's picture at animation time `phase` (0..1 loops), at any size;
// the movies draw their frames with it too.
void paintStage(Canvas& c, const Tables& t, int stageIndex, float phase);

// Names of the still pictures a stage row needs ("thumb/<name>.jpg").
std::vector<std::string> stagePictureNames(const Tables& t);

} // namespace datagen
