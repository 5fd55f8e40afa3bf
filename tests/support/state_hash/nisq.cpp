/*
 * Adds a hit member and the three corner points of one class, x before y for each corner.
 */
#include "characters/nisq.h"
#include "tests/support/state_hash/characters.h"

void hashNisqMembers(Fnv& h, const Clives& o) {
    if (const auto* m = dynamic_cast<const CasMatterMother*>(&o)) h.add(m->hit);
    if (const auto* f = dynamic_cast<const CasMatter*>(&o))
        for (int i = 0; i < 3; ++i) {
            h.addFloat(f->cornerX[i]);
            h.addFloat(f->cornerY[i]);
        }
}
