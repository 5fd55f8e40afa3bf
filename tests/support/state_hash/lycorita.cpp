/*
 * Adds the members of this character's objects and kit to the hash. Pointers into shared counters
 * and claims count only as present or absent; the values they stand for in the kit are hashed by
 * the kit function.
 */
#include "characters/lycorita.h"
#include "tests/support/state_hash/characters.h"

void hashLycoritaMembers(Fnv& h, const Clives& o) {
    if (const auto* r = dynamic_cast<const Cribra*>(&o)) {
        h.add(r->maxRadius);
        h.add(r->currentRadius);
    }
    if (const auto* b = dynamic_cast<const Cribrabot*>(&o)) {
        h.add(b->angleOffset);
        // A missing pointer adds -1 in place of the radius, so a value goes in either way.
        h.add(b->carrierRadius ? *b->carrierRadius : -1);
    }
    if (const auto* g = dynamic_cast<const Corder*>(&o)) {
        h.add(g->launchCounter != nullptr);
        h.add(g->counterSeen);
        h.add(g->claimSlot);
        h.addFloat(g->homeX);
        h.addFloat(g->homeY);
        h.add(g->target.alive());
        h.add(g->claims != nullptr);
    }
    if (const auto* k = dynamic_cast<const Ckaiten*>(&o)) h.add(k->angleOffset);
    if (const auto* u = dynamic_cast<const Clycorita_unit*>(&o)) h.add(u->kaitenCount);
}

void hashLycoritaKit(Fnv& h, const CcharacterKit& kit) {
    if (const auto* k = dynamic_cast<const ClycoritaKit*>(&kit)) {
        h.add(k->launchCounter);
        // With the newest serial at 125, a claim on 120 adds 5; a value of 0 or less goes in
        // unchanged.
        h.add(k->ringIndex);
        // A claimed serial as its distance from the newest serial: serials run
        // on across matches of one process.
        for (int c : k->claims) h.add(c > 0 ? g_serialCounter - c : c);
    }
}
