#pragma once
// Our own 5 by 7 block letters for the few words drawn into pictures
// (title, loading banner, portraits' initials, stage names).
#include <string>

#include "tools/datagen/canvas.h"

namespace datagen {

// Width in pixels of text drawn with blocks of `cell` pixels.
float textWidth(const std::string& text, float cell);
// Upper-case letters, digits and & ! . + - ; other characters are blanks.
// Each block is a rounded square; a dark outline of `outline` goes under it.
void drawText(Canvas& c, const std::string& text, float x, float y, float cell, const Rgba& top,
              const Rgba& bottom, float outline = 0);

} // namespace datagen
