/*
 * Adds the members of this character's objects and kit to the hash. Pointers and handles go in as
 * present or absent, alive or gone, because addresses differ between processes.
 */
#include "characters/explotia.h"
#include "tests/support/state_hash/characters.h"

namespace {

// The filter's past values go in as well as its reset flag, so two filters that differ only in
// their past hash differently.
void hashFilter(Fnv& h, const ClowPass& f) {
    h.add(f.resetPending());
    // The size must match the number of values history() fills in.
    double history[5];
    f.history(history);
    for (double v : history) h.add(v);
}

} // namespace

void hashExplotiaMembers(Fnv& h, const Clives& o) {
    if (const auto* c = dynamic_cast<const Ccats*>(&o)) h.add(c->colour);
    if (const auto* n = dynamic_cast<const Cneptune*>(&o)) h.add(n->endAge);
    if (const auto* v = dynamic_cast<const Cvalkyrie*>(&o)) {
        h.addFloat(v->swordTarget);
        h.addFloat(v->swordAngle);
        h.addFloat(v->baseAngle);
        h.addFloat(v->targetX);
        h.addFloat(v->targetY);
        h.add(v->swordPower);
    }
    if (const auto* s = dynamic_cast<const CvalkyrieSearcher*>(&o)) h.add(s->ownerGone());
    if (const auto* w = dynamic_cast<const CvalkyrieSword*>(&o)) {
        h.add(w->angleSource != nullptr);
        h.add(w->powerSource != nullptr);
    }
    if (const auto* l = dynamic_cast<const CvampireLord*>(&o)) {
        h.add(l->level);
        h.addFloat(l->targetX);
        h.addFloat(l->targetY);
        hashFilter(h, l->filterX);
        hashFilter(h, l->filterY);
    }
}

void hashExplotiaKit(Fnv& h, const CcharacterKit& kit) {
    if (const auto* k = dynamic_cast<const CexplotiaKit*>(&kit)) {
        // The kit adds only whether the two handles are alive.
        h.add(k->bastet.alive());
        h.add(k->neptune.alive());
    }
}
