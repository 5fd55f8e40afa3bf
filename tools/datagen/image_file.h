#pragma once
// Saves a canvas in the format its name says (.bmp, .png, .jpg).
// The game turns every texel of the colour key RGB(128, 0, 128) transparent:
// transparent texels of BMP files become that key, opaque texels never equal
// it, and JPEG files (which cannot hold the key exactly) are checked after
// encoding so that no decoded texel lands on it.
#include <string>

#include "tools/datagen/canvas.h"
#include "tools/datagen/output.h"

namespace datagen {

constexpr unsigned kKeyR = 128, kKeyG = 0, kKeyB = 128;

void saveImage(Output& out, const std::string& name, const Canvas& canvas);

} // namespace datagen
