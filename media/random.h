#pragma once
// The shared generator. Everything that affects play draws from g_random, so
// two peers seeded alike stay identical: SFMT-19937 in plain 32-bit integer
// arithmetic, whose output words are consumed in order.
#include <cstdint>

class Crandom {
public:
    static constexpr int kWords = 624;

    Crandom() { seed(1); }
    void seed(uint32_t s);
    void refill();

    uint32_t next32() {
        if (index_ >= kWords) {
            refill();
            index_ = 0;
        }
        return state_[index_++];
    }

    // floor(n * u / 2^32) for one fresh output u, in double precision.
    int randInt(int n) { return static_cast<int>((n * 2.3283064365386963e-10) * next32()); }

    // Where the generator stands, for the per-frame state hash.
    int index() const { return index_; }
    const uint32_t* words() const { return state_; }

private:
    uint32_t state_[kWords];
    int index_ = kWords;
};

extern Crandom g_random;

struct Cvector3 {
    float x = 0, y = 0, z = 0;
};

// A point on the sphere of the given radius (two draws per attempt).
Cvector3& randomPointOnSphere(Cvector3& out, float radius);
