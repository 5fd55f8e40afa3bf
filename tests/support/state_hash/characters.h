/*
 * Declares the functions through which the characters extend the running hash, taking it by
 * reference along with a base-class object or kit. A function must add nothing for a class it does
 * not know, since objects of other characters are passed to it too. A new character needs a
 * declaration here and a call in characters.cpp.
 */
#pragma once
// Each character's part of the state hash, one file each beside this one.
#include "tests/support/state_hash.h"

void hashStigmaMembers(Fnv& h, const Clives& o);
void hashTREMembers(Fnv& h, const Clives& o);
void hashNisqMembers(Fnv& h, const Clives& o);
void hashFersaMembers(Fnv& h, const Clives& o);
void hashFersaKit(Fnv& h, const CcharacterKit& kit);
void hashLoscodMembers(Fnv& h, const Clives& o);
void hashLycoritaMembers(Fnv& h, const Clives& o);
void hashLycoritaKit(Fnv& h, const CcharacterKit& kit);
void hashMoldMembers(Fnv& h, const Clives& o);
void hashZunuMembers(Fnv& h, const Clives& o);
void hashNortermMembers(Fnv& h, const Clives& o);
void hashKZeridiMembers(Fnv& h, const Clives& o);
void hashChanMembers(Fnv& h, const Clives& o);
void hashStillaliveMembers(Fnv& h, const Clives& o);
void hashVaseMembers(Fnv& h, const Clives& o);
void hashAncieMembers(Fnv& h, const Clives& o);
void hashZunuMembers(Fnv& h, const Clives& o);
void hashExplotiaMembers(Fnv& h, const Clives& o);
void hashExplotiaKit(Fnv& h, const CcharacterKit& kit);
