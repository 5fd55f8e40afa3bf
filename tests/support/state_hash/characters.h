#pragma once
// Each character's part of the state hash, one file each beside this one.
#include "tests/support/state_hash.h"

void hashStigmaMembers(Fnv& h, const Clives& o);
void hashLycoritaMembers(Fnv& h, const Clives& o);
void hashLycoritaKit(Fnv& h, const CcharacterKit& kit);
void hashExplotiaMembers(Fnv& h, const Clives& o);
void hashExplotiaKit(Fnv& h, const CcharacterKit& kit);
