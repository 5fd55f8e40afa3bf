#pragma once
// The per-frame state hash's building blocks, and its per-character part:
// each character's file in tests/support/state_hash/ hashes the members its
// classes add beyond the battle core's (a draw that changed one of them shows
// in the hash of that very frame) and the members of its own kit class.
#include "battle/character_kit.h"
#include "battle/lives.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// FNV-1a over the bytes of values; floats by their bits.
class Fnv {
public:
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 0x100000001b3ull;
    }
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
    void addFloat(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        add(u);
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0xcbf29ce484222325ull;
};

// Every character's members of an object (those of other characters' classes
// add nothing).
void hashCharacterMembers(Fnv& h, const Clives& o);
// Every character's members of its kit class beyond CcharacterKit.
void hashCharacterKit(Fnv& h, const CcharacterKit& kit);
