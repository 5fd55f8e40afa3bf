/*
 * Adds two classes' members; add() hashes sizeof bytes, so changing a member's type changes the
 * hash.
 */
#include "characters/norterm.h"
#include "tests/support/state_hash/characters.h"

void hashNortermMembers(Fnv& h, const Clives& o) {
    if (const auto* r = dynamic_cast<const Crock*>(&o)) {
        h.add(r->generation);
        h.add(r->split);
    }
    if (const auto* u = dynamic_cast<const Cnorterm_unit*>(&o)) {
        h.add(u->state);
        h.add(u->restFrames);
    }
}
