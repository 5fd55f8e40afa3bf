/*
 * Defines the shared match settings with their start values, and turns a slot number into a sound
 * event queued on the sound manager.
 */
#include "battle/battle_globals.h"

#include "media/music_clock.h"
#include "media/sound_manager.h"

int g_handicapFactor[2] = {3, 3};
int g_breakSoundSlot = 13;
std::string g_stagePicturePath;

void queueSlotSound(int slot, int volume, int pan) {
    if (slot < 0 || slot >= CsoundManager::kSlotCount || !g_soundManager.slots) return;
    CsoundEvent event;
    event.volume = volume;
    event.pan = pan;
    event.frequency = 44100;
    event.period = 1;
    event.division = g_quantize;
    event.offset = 0;
    g_soundManager.slots[slot].queue(event);
}
