#include "tests/support/state_hash/characters.h"

void hashCharacterMembers(Fnv& h, const Clives& o) {
    hashStigmaMembers(h, o);
    hashMoldMembers(h, o);
    hashVaseMembers(h, o);
}

void hashCharacterKit(Fnv&, const CcharacterKit&) {
    // Only kits with members of their own add to this.
}
