/*
 * Adds the members of three classes to the hash, chosen by dynamic_cast.
 */
#include "characters/vase.h"
#include "tests/support/state_hash/characters.h"

void hashVaseMembers(Fnv& h, const Clives& o) {
    if (const auto* f = dynamic_cast<const CvaseFlower*>(&o)) {
        h.add(f->absorbed);
        // Only whether the pointer is set is hashed, because its address would differ between
        // processes.
        h.add(f->rowCells != nullptr);
    }
    if (const auto* g = dynamic_cast<const Chascoralgun*>(&o)) {
        h.add(g->leaving);
        h.add(g->shotsLeft);
        h.add(g->clips);
    }
    if (const auto* v = dynamic_cast<const Csly*>(&o)) {
        h.add(v->generation);
        h.add(v->branchesLeft);
        h.add(v->feedCooldown);
        h.add(v->energy);
        h.add(v->lineParent != nullptr);
    }
}
