#include "battle/object_list.h"

#include <cstdio>
#include <cstdlib>

CobjectList* g_currentObjectList = nullptr;
CobjectList* g_effectList = nullptr;
int g_currentSide = 0;
std::vector<CobjectEntry*> g_targets;
CobjectList g_practiceObjects;

void noCurrentList(const char* which) {
    std::fprintf(stderr, "spawn with no current list: %s is null\n", which);
    std::abort();
}

bool isDead(const CobjectEntry& entry) { return !entry || entry->dead; }
bool isDead(const Cstuff* obj) { return !obj || obj->dead; }

namespace {

void killChildrenOf(const Clives* obj, CobjectList& list) {
    for (auto& entry : list)
        if (entry && !entry->dead && entry->parent == obj) killWithChildren(entry.get(), list);
}

} // namespace

void killWithChildren(Clives* obj, CobjectList& list) {
    obj->dead = true;
    obj->detach();
    killChildrenOf(obj, list);
}

void sweepDead(CobjectList& list) {
    // Children are live entries attached to a parent; a list without any
    // (the effect list never has one) needs no search for them, which would
    // cost a pass over the list per dead entry.
    bool attached = false;
    for (const auto& entry : list)
        if (entry && !entry->dead && entry->parent) {
            attached = true;
            break;
        }
    for (auto& entry : list) {
        if (!isDead(entry)) continue;
        entry->dead = true;
        entry->detach();
        if (attached) killChildrenOf(entry.get(), list);
    }
    // The entry leaves the list before its object goes, since a destructor may
    // append to this very list; what it appends is live and stays.
    for (auto it = list.begin(); it != list.end();) {
        if (!isDead(*it)) {
            ++it;
            continue;
        }
        CobjectEntry doomed = std::move(*it);
        it = list.erase(it);
        doomed.reset();
    }
}

void clearObjectList(CobjectList& list) {
    while (!list.empty()) {
        CobjectEntry doomed = std::move(list.front());
        list.pop_front();
        doomed.reset();
    }
}

void releaseMatchGlobals() {
    g_effectList = nullptr;
    g_currentObjectList = nullptr;
    g_targets.clear();
}

void collideWithPracticeObjects(CobjectList& list) {
    for (auto& a : list)
        for (auto& b : g_practiceObjects)
            if (a && b) contactPair(a.get(), b.get());
}
