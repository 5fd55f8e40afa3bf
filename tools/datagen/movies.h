#pragma once
// A short looping MPEG-1 movie for each stage picture: the stage's picture
// drifting under a moving pattern of light in its colours.
#include "tools/datagen/output.h"
#include "tools/datagen/tables.h"

namespace datagen {

void writeMovies(Output& out, const Tables& t);

} // namespace datagen
