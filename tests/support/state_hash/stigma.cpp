/*
 * Adds the members of three classes to the hash, chosen by dynamic_cast. The unit's search and
 * dash values are included, so a difference in them shows before it has moved anything.
 */
#include "characters/stigma.h"
#include "tests/support/state_hash/characters.h"

void hashStigmaMembers(Fnv& h, const Clives& o) {
    if (const auto* z = dynamic_cast<const Czan*>(&o)) {
        h.add(z->timer);
        h.add(z->timerMax);
        h.add(z->basePower);
        h.add(z->hit);
    }
    if (const auto* m = dynamic_cast<const CbokkenMatter*>(&o)) h.addFloat(m->spin);
    if (const auto* u = dynamic_cast<const Cstigma_unit*>(&o)) {
        h.add(u->found);
        h.addFloat(u->targetX);
        h.addFloat(u->targetY);
        h.add(u->searchDelay);
        h.addFloat(u->dashDistance);
        h.add(u->dashing);
        h.add(u->pose);
        h.add(u->stateFrames);
        h.add(u->afterimages);
    }
}
