#pragma once
// Globals the object model reads and the match sets.
#include <cstdint>
#include <string>

// Per player: handicap + 3 (3 for both until a match sets them).
extern int g_handicapFactor[2];
// The fixed sound slot holding the match's "break" sound (drone deaths).
extern int g_breakSoundSlot;
// The stage's still picture, "thumb/<picture>.jpg" (set by the match).
extern std::string g_stagePicturePath;
// g_quantize (grid points per bar of game sounds) lives with the music clock.

// Queues fixed slot `slot`'s sound for the next grid point of g_quantize,
// at `volume` and `pan`; nothing without the slots or outside them.
void queueSlotSound(int slot, int volume, int pan);
