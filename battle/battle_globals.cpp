#include "battle/battle_globals.h"

int g_handicapFactor[2] = {3, 3};
int g_breakSoundSlot = 13;
std::string g_stagePicturePath;
