#pragma once
// Stage music (bgm.txt, its part files), chain jingles (mml.txt), the menu
// loop and the story's music cues.
#include <vector>

#include "tools/datagen/output.h"
#include "tools/datagen/tables.h"

namespace datagen {

void writeStageMusic(Output& out, const Tables& t);
void writeStoryMusic(Output& out);
// Every voice number (note - 36) that the stages' jingle phrases reach, ascending.
std::vector<int> jingleVoices(const Tables& t);

} // namespace datagen
