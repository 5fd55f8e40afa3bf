/*
 * Adds the members of five classes to the hash, testing for them one after another; an object that
 * fits none adds nothing.
 */
#include "characters/zunu.h"
#include "tests/support/state_hash/characters.h"

void hashZunuMembers(Fnv& h, const Clives& o) {
    if (const auto* b = dynamic_cast<const Czunubomb*>(&o)) h.add(b->maxRadius);
    if (const auto* b = dynamic_cast<const CzunuBaloon*>(&o)) {
        h.add(b->popped);
        h.add(b->bombRadius);
    }
    if (const auto* c = dynamic_cast<const CquadroCopter*>(&o)) {
        h.addFloat(c->rotor);
        h.addFloat(c->phase);
    }
    if (const auto* a = dynamic_cast<const Cabaddon*>(&o)) {
        h.add(a->bombRadius);
        h.add(a->triggered);
    }
    if (const auto* m = dynamic_cast<const Czunumissile*>(&o)) {
        // The target counts only as alive or gone; a change of target shows through the heading
        // and speed instead.
        h.add(m->target.alive());
        h.add(m->exploded);
        h.addFloat(m->speed);
        h.addFloat(m->heading);
    }
}
