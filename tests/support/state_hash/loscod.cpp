/*
 * Adds this character's members to the hash, found by dynamic_cast.
 */
#include "characters/loscod.h"
#include "tests/support/state_hash/characters.h"

void hashLoscodMembers(Fnv& h, const Clives& o) {
    if (const auto* v = dynamic_cast<const CdogVirus*>(&o)) {
        h.addFloat(v->baseVy);
        h.add(v->bursting);
    }
    if (const auto* u = dynamic_cast<const Closcod_unit*>(&o)) h.add(u->targetFound);
    if (const auto* p = dynamic_cast<const CloscodSearcher*>(&o)) {
        // Fetched once: null adds only false, a live unit adds true and its age.
        const Closcod_unit* unit = p->unit.get();
        h.add(unit != nullptr);
        if (unit) h.add(unit->age);
    }
}
