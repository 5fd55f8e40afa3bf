/*
 * Finds the object's class by dynamic_cast and adds that class's members; an object of none of
 * these classes leaves the hash as it was. The tests are separate ifs, so a class derived from
 * another tested one would add both sets.
 */
#include "characters/ancie.h"
#include "tests/support/state_hash/characters.h"

// The eye's trail is left out: only its drawing reads it.
void hashAncieMembers(Fnv& h, const Clives& o) {
    if (const auto* s = dynamic_cast<const CshadowSphere*>(&o)) {
        h.add(s->hit);
        h.add(s->blastRadius);
    }
    if (const auto* b = dynamic_cast<const CancieBomb*>(&o)) h.add(b->maxRadius);
    if (const auto* i = dynamic_cast<const Cillegal*>(&o)) h.add(i->state);
    if (const auto* e = dynamic_cast<const CeyeAssassin*>(&o)) h.add(e->homed);
    if (const auto* e = dynamic_cast<const Ceyes*>(&o)) h.add(e->remaining);
    if (const auto* k = dynamic_cast<const CancieSickle*>(&o)) {
        // Only whether the owner still lives goes in, not which object it is.
        h.add(k->owner.alive());
        h.addFloat(k->offsetX);
        h.addFloat(k->offsetY);
        h.addFloat(k->damping);
    }
    if (const auto* u = dynamic_cast<const Cancie_unit*>(&o)) {
        h.add(u->timer);
        h.add(u->state);
        h.add(u->sickleStop);
        h.addFloat(u->dashAngle);
    }
}
