/*
 * Adds this character's members to the hash, including the contents of the mirror's list of caught
 * objects.
 */
#include "characters/mold.h"
#include "tests/support/state_hash/characters.h"

void hashMoldMembers(Fnv& h, const Clives& o) {
    if (const auto* a = dynamic_cast<const CcoldAssassin*>(&o)) h.add(a->locked);
    if (const auto* m = dynamic_cast<const CmoldMirror*>(&o)) {
        // The catches of this frame come back as cutters in the next.
        h.add(int(m->caught.size()));
        // The count goes in first, so an empty list still adds a 0. The order of the list matters:
        // the same catches in another order give another hash.
        for (const Clives& c : m->caught) {
            h.add(c.power);
            for (float f : {c.getX(false), c.getY(false), c.vx, c.vy, c.radius, c.halfWidth, c.halfHeight})
                h.addFloat(f);
        }
    }
    if (const auto* b = dynamic_cast<const Chorror*>(&o)) h.add(b->maxRadius);
    if (const auto* n = dynamic_cast<const Cneedle*>(&o)) h.add(n->length);
    if (const auto* e = dynamic_cast<const CneedleMethod*>(&o)) h.add(e->remaining);
    if (const auto* u = dynamic_cast<const Cmold_unit*>(&o)) {
        h.add(u->state);
        h.add(u->timer);
    }
}
