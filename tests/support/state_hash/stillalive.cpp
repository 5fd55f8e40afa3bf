/*
 * Adds this character's members to the hash, with links between objects reduced to whether they
 * exist.
 */
#include "characters/stillalive.h"
#include "tests/support/state_hash/characters.h"

// Cbleed::pulseRadius is left out: only its draw reads it.
void hashStillaliveMembers(Fnv& h, const Clives& o) {
    if (const auto* r = dynamic_cast<const Corgan*>(&o)) {
        h.add(r->generation);
        h.add(r->split);
    }
    if (const auto* v = dynamic_cast<const Cvein*>(&o)) {
        h.add(v->life);
        h.addFloat(v->heading);
        h.add(v->depth);
        h.addFloat(v->length);
        // Comparing with nullptr keeps addresses out of the hash, since they differ between
        // processes; a link to a different object of the same kind therefore does not show here.
        h.add(v->parentVein != nullptr);
        h.add(v->root != nullptr);
    }
    if (const auto* b = dynamic_cast<const Cbleed*>(&o)) {
        h.add(b->countdown);
        h.add(b->stopped);
        h.add(b->sprout);
    }
    if (const auto* p = dynamic_cast<const CstillSearcher*>(&o)) h.add(p->unit.alive());
    if (const auto* u = dynamic_cast<const CstillAlive_unit*>(&o)) {
        h.add(u->found);
        h.addFloat(u->targetX);
        h.addFloat(u->targetY);
        h.add(u->searchDelay);
        h.add(u->heartFrames);
    }
}
