#include "tests/support/state_hash/characters.h"

void hashCharacterMembers(Fnv& h, const Clives& o) {
    hashStigmaMembers(h, o);
    hashLycoritaMembers(h, o);
    hashExplotiaMembers(h, o);
}

void hashCharacterKit(Fnv& h, const CcharacterKit& kit) {
    // Only kits with members of their own add to this.
    hashLycoritaKit(h, kit);
    hashExplotiaKit(h, kit);
}
