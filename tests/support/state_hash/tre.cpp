/*
 * Adds to the hash the members of classes from two headers, tre.h and mind_pulse.h, each found by
 * dynamic_cast.
 */
#include "characters/mind_pulse.h"
#include "characters/tre.h"
#include "tests/support/state_hash/characters.h"

void hashTREMembers(Fnv& h, const Clives& o) {
    if (const auto* a = dynamic_cast<const Caccident*>(&o)) {
        h.add(a->targetSerial);
        h.add(a->size);
        h.add(a->target.alive());
        h.add(a->fuse);
        h.add(a->stuck);
    }
    if (const auto* v = dynamic_cast<const Cvacuum*>(&o)) h.addFloat(v->baseY);
    if (const auto* g = dynamic_cast<const Cgarbage*>(&o)) h.add(g->state);
    if (const auto* u = dynamic_cast<const CTRE_unit*>(&o)) {
        for (int s : u->canStates) h.add(s);
        h.add(u->hideIndex);
        h.add(u->popOffset);
        h.add(u->cycles);
        h.add(u->canCount);
        // The cans go in as alive or gone, in array order, so which slot is empty matters.
        for (const auto& can : u->cans) h.add(can.alive());
    }
    if (const auto* s = dynamic_cast<const CmindShot*>(&o)) {
        h.add(s->hit);
        h.add(s->level);
    }
    if (const auto* p = dynamic_cast<const CmindPulse*>(&o)) {
        // The characters themselves are hashed; adding the object whole would take in its internal
        // pointer instead of the text.
        h.bytes(p->shortName.data(), p->shortName.size());
        h.add(p->held != nullptr);
    }
}
