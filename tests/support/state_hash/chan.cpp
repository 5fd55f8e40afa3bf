/*
 * Adds the members of whichever of these classes the object belongs to, in a fixed order that is
 * part of the hash.
 */
#include "characters/chan.h"
#include "tests/support/state_hash/characters.h"

void hashChanMembers(Fnv& h, const Clives& o) {
    if (const auto* b = dynamic_cast<const CchanBall*>(&o)) {
        // addFloat takes the bits, so a difference in the last place, or -0.0 for 0.0, already
        // changes the hash.
        h.addFloat(b->strength);
        h.add(b->state);
        h.addFloat(b->spin);
        h.addFloat(b->impactSpeed);
    }
    if (const auto* g = dynamic_cast<const CchanGun*>(&o)) {
        h.addFloat(g->homeX);
        h.addFloat(g->homeY);
        h.addFloat(g->shotPower);
    }
    if (const auto* f = dynamic_cast<const CchanFire*>(&o)) h.add(f->bounces);
    if (const auto* s = dynamic_cast<const CchanShip*>(&o)) {
        h.add(s->direction);
        h.addFloat(s->phase);
    }
    if (const auto* u = dynamic_cast<const Cchan_unit*>(&o)) {
        h.add(u->fromX);
        h.add(u->fromY);
        h.add(u->toX);
        h.add(u->toY);
    }
}
