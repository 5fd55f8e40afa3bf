#pragma once
// The sound effects, the instrument notes of the chain jingles, and the two
// file writers every generated sound goes through.
#include <string>
#include <vector>

#include "tools/datagen/output.h"
#include "tools/datagen/synth.h"
#include "tools/datagen/tables.h"

namespace datagen {

// name is below data/sound/ without extension; ".wav" or ".ogg" is added.
void writeWavSound(Output& out, const std::string& name, const Samples& s);
void writeOggSound(Output& out, const std::string& name, const Samples& s);

void writeEffects(Output& out, const Tables& t);
// Notes for every instrument folder, for each voice number in voices.
void writeInstruments(Output& out, const Tables& t, const std::vector<int>& voices);

} // namespace datagen
