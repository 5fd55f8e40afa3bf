#pragma once
// Each character's part of the state hash, one file each beside this one.
#include "tests/support/state_hash.h"

void hashStigmaMembers(Fnv& h, const Clives& o);
void hashMoldMembers(Fnv& h, const Clives& o);
void hashVaseMembers(Fnv& h, const Clives& o);
