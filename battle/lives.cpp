/*
 * Overlapping objects swap tag lists, then each reacts through its own handlers for the tags
 * received.
 */
#include "battle/lives.h"

Clives::~Clives() = default;

void Clives::touch(Cstuff* other) {
    // Contacts are only ever made between living objects.
    if (auto* lives = dynamic_cast<Clives*>(other)) dispatch(this, lives);
}

bool Clives::kill(Clives*) {
    dead = true;
    return false;
}

bool Clives::isTarget() { return false; }

int Clives::hexdroneSide() const { return 0; }

void contactPair(Clives* a, Clives* b) {
    if (!a->hitTest(b)) return;
    // Both copies come first, so a's reaction cannot change the tags b receives.
    a->contactTags = b->tags;
    b->contactTags = a->tags;
    if (!a->recentContact(b)) a->touch(b);
    if (!b->recentContact(a)) b->touch(a);
}
