/*
 * Adds the members of three classes to the hash, picked by dynamic_cast; an object of another
 * class adds nothing.
 */
#include "characters/kzeridi.h"
#include "tests/support/state_hash/characters.h"

void hashKZeridiMembers(Fnv& h, const Clives& o) {
    if (const auto* s = dynamic_cast<const CVskewer*>(&o)) {
        h.add(s->direction);
        h.add(s->frames);
        h.add(s->length);
    }
    if (const auto* c = dynamic_cast<const CvectorCutter*>(&o)) h.add(c->bouncesLeft);
    if (const auto* p = dynamic_cast<const CvectorPod*>(&o)) {
        h.add(p->phase);
        h.add(p->spinRate);
    }
}
