#pragma once
// Object lists, the only owners of field objects and effects; spawning into
// the current lists; object handles; and the end-of-frame sweep.
//
// Lists tolerate appends while they are walked (a new object steps in the
// frame it is made). Destructors may spawn, so a list is emptied one entry at
// a time, each entry unhooked before its object is destroyed.
#include "battle/lives.h"

#include <list>
#include <memory>
#include <vector>

using CobjectEntry = std::shared_ptr<Clives>;
using CobjectList = std::list<CobjectEntry>;

// The list of the field being updated (the last one updated after the field
// updates of a frame); null outside a match.
extern CobjectList* g_currentObjectList;
// The current match's effect list; null outside a match.
extern CobjectList* g_effectList;
// +1 while player 0's field updates, -1 while player 1's, 0 before the first.
extern int g_currentSide;
// The opponent's targetable entries; valid until that list's next sweep.
extern std::vector<CobjectEntry*> g_targets;
// Practice mode's extra list of objects.
extern CobjectList g_practiceObjects;

// Aborts with a message: a spawn with no current list is a programming error.
[[noreturn]] void noCurrentList(const char* which);

// Appends obj to the list; the list owns it from now on.
template <class T>
T* spawnEffect(CobjectList& list, T* obj) {
    list.push_back(CobjectEntry(static_cast<Clives*>(obj)));
    return obj;
}
// Appends obj to *g_currentObjectList.
template <class T>
T* spawnObject(T* obj) {
    if (!g_currentObjectList) noCurrentList("g_currentObjectList");
    return spawnEffect(*g_currentObjectList, obj);
}
// Appends obj to *g_effectList.
template <class T>
T* spawnEffect(T* obj) {
    if (!g_effectList) noCurrentList("g_effectList");
    return spawnEffect(*g_effectList, obj);
}

// Marks obj and, recursively, the live objects of the list attached to it
// dead, each detached before its children.
void killWithChildren(Clives* obj, CobjectList& list);
bool isDead(const CobjectEntry& entry);
bool isDead(const Cstuff* obj);
// Kills the children of dead objects, then removes every dead entry, keeping
// the order of the others.
void sweepDead(CobjectList& list);
// Empties the list one entry at a time until it stays empty.
void clearObjectList(CobjectList& list);
// For the end of a match, after its lists were emptied: no global keeps
// pointing into them.
void releaseMatchGlobals();
// Every object of the list, in order, against every object of
// g_practiceObjects, in order, by the contact of a pair.
void collideWithPracticeObjects(CobjectList& list);

// A reference to an object of a list: a raw pointer plus a weak reference to
// its list entry. Alive while some list still owns the object (also while it
// is dead but not yet swept).
template <class T = Clives>
class CobjectHandle {
public:
    CobjectHandle() = default;
    // From a list entry; not alive when the entry holds no T.
    explicit CobjectHandle(const CobjectEntry& entry) { set(entry); }

    void set(const CobjectEntry& entry) {
        ptr_ = dynamic_cast<T*>(entry.get());
        ref_ = ptr_ ? std::weak_ptr<Clives>(entry) : std::weak_ptr<Clives>();
    }
    void reset() {
        ptr_ = nullptr;
        ref_.reset();
    }

    bool alive() const { return ptr_ && !ref_.expired(); }
    explicit operator bool() const { return alive(); }
    // The object while alive, else null.
    T* get() const { return alive() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    // The raw pointer, whether alive or not (for identity comparisons only).
    T* raw() const { return ptr_; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<Clives> ref_;
};

// Spawns obj into *g_currentObjectList and returns a handle to it.
template <class T>
CobjectHandle<T> spawnObjectHandle(T* obj) {
    spawnObject(obj);
    return CobjectHandle<T>(g_currentObjectList->back());
}
