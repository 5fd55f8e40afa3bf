#pragma once
// While a SideScope lives, new objects go to the side's list with its sign,
// as in that field's update; the lists and sign before it come back when it
// ends. (A step leaves the last updated field's list current, so objects
// made by hand after a step need a fresh scope.)
#include "battle/object_list.h"
#include "tests/support/character_arena.h"

class SideScope {
public:
    SideScope(CharacterArena& arena, int side) : list_(g_currentObjectList), sign_(g_currentSide) {
        g_currentObjectList = &arena.objects(side);
        g_currentSide = CharacterArena::sign(side);
    }
    ~SideScope() {
        g_currentObjectList = list_;
        g_currentSide = sign_;
    }
    SideScope(const SideScope&) = delete;
    SideScope& operator=(const SideScope&) = delete;

private:
    CobjectList* list_;
    int sign_;
};
