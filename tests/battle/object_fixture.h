#pragma once
// A match-less stage for object tests: an effect list and an object list
// made current, default handicaps, and everything emptied afterwards.
#include "battle/battle_globals.h"
#include "battle/object_list.h"
#include "media/music_clock.h"
#include "tests/support/objects_of.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_effectList = &effects;
        g_currentObjectList = &objects;
        g_currentSide = 1;
        g_handicapFactor[0] = g_handicapFactor[1] = 3;
        g_quantize = 16;
        g_soundEvents.clear();
    }
    void TearDown() override {
        clearObjectList(objects);
        clearObjectList(effects);
        releaseMatchGlobals();
        g_currentSide = 0;
        g_soundEvents.clear();
    }

    // Effects of type T in the effect list.
    template <class T>
    std::vector<T*> effectsOf() {
        return objectsOfType<T>(effects);
    }

    CobjectList effects;
    CobjectList objects;
};

// A living object with the given tags and handlers that record their calls.
class Probe : public Clives {
public:
    explicit Probe(std::initializer_list<std::string_view> t = {}) {
        for (auto s : t) tags.push_back(s);
    }
    bool record(Clives* other) {
        calls.push_back({age, other});
        return stop;
    }
    bool recordSecond(Clives* other) {
        second.push_back({age, other});
        return false;
    }
    struct Call {
        int age;
        Clives* other;
    };
    std::vector<Call> calls, second;
    bool stop = false;
};

inline Clives* circle(Clives* c, float x, float y, float r) {
    c->x = x;
    c->y = y;
    c->radius = r;
    return c;
}
