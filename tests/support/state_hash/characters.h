#pragma once
// Each character's part of the state hash, one file each beside this one.
#include "tests/support/state_hash.h"

void hashStigmaMembers(Fnv& h, const Clives& o);
void hashNisqMembers(Fnv& h, const Clives& o);
void hashChanMembers(Fnv& h, const Clives& o);
