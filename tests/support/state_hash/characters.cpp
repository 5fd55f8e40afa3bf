/*
 * Offers an object or kit to the characters' functions in one fixed order. They recognise their
 * own classes by dynamic_cast and leave the hash alone otherwise, so the caller need not know
 * which character an object belongs to.
 */
#include "tests/support/state_hash/characters.h"

void hashCharacterMembers(Fnv& h, const Clives& o) {
    hashStigmaMembers(h, o);
    hashTREMembers(h, o);
    hashNisqMembers(h, o);
    hashFersaMembers(h, o);
    hashLoscodMembers(h, o);
    hashLycoritaMembers(h, o);
    hashMoldMembers(h, o);
    hashZunuMembers(h, o);
    hashNortermMembers(h, o);
    hashKZeridiMembers(h, o);
    hashChanMembers(h, o);
    hashStillaliveMembers(h, o);
    hashVaseMembers(h, o);
    hashAncieMembers(h, o);
    hashZunuMembers(h, o);
    hashExplotiaMembers(h, o);
}

void hashCharacterKit(Fnv& h, const CcharacterKit& kit) {
    // Only kits with members of their own add to this.
    hashFersaKit(h, kit);
    hashLycoritaKit(h, kit);
    hashExplotiaKit(h, kit);
}
