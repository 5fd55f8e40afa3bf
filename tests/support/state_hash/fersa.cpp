/*
 * Adds the members of this character's objects and kit to the hash. References to other objects go
 * through hashHandle, which both the object and kit functions use.
 */
#include "characters/fersa.h"
#include "tests/support/state_hash/characters.h"

namespace {

// A handle to a gone object adds only false; a live one adds true and the object's age, so targets
// of different ages are told apart without their serials.
template <class T>
void hashHandle(Fnv& h, const CobjectHandle<T>& handle) {
    const T* obj = handle.get();
    h.add(obj != nullptr);
    if (obj) h.add(obj->age); // serials differ between runs of a process
}

} // namespace

void hashFersaMembers(Fnv& h, const Clives& o) {
    if (const auto* m = dynamic_cast<const CgrudgeMother*>(&o)) {
        h.add(m->total);
        h.add(m->alpha);
    }
    if (const auto* f = dynamic_cast<const CgrudgeFire*>(&o)) {
        hashHandle(h, f->mother);
        h.add(f->alpha);
    }
    if (const auto* b = dynamic_cast<const Cbridge*>(&o)) h.addFloat(b->targetY);
    if (const auto* s = dynamic_cast<const Cskewer*>(&o)) {
        h.add(s->direction);
        h.add(s->frames);
        h.add(s->length);
    }
    if (const auto* p = dynamic_cast<const CfersaSearcher*>(&o)) hashHandle(h, p->unit);
    if (const auto* u = dynamic_cast<const Cfersa_unit*>(&o)) {
        h.add(u->targetFound);
        h.add(u->period);
    }
}

void hashFersaKit(Fnv& h, const CcharacterKit& kit) {
    if (const auto* k = dynamic_cast<const CfersaKit*>(&kit)) {
        // Hashed here as well, so the kit losing hold of one of these shows even if the object
        // itself is unchanged.
        hashHandle(h, k->grudgeMother);
        hashHandle(h, k->bridge);
    }
}
