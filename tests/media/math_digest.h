#pragma once
// A digest of the play math over arguments where CPU-specific library code is
// known to round differently (next to multiples of pi/2, where cos and sin
// come near zero), and over the range of angles and slopes the game uses.
#include "media/portable_math.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

struct MathDigest {
    uint64_t portable = 0xcbf29ce484222325ull;
    uint64_t library = 0xcbf29ce484222325ull;
};

inline void mixBits(uint64_t& h, const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
}

// Floats next to k pi/2 for |k| <= 24, and a grid over [-40, 40].
inline std::vector<float> digestArguments() {
    std::vector<float> args;
    for (int k = -24; k <= 24; ++k) {
        float x = float(k * 1.5707963267948966);
        for (int i = 0; i < 400; ++i) x = std::nextafter(x, -1e9f);
        for (int i = 0; i < 800; ++i) {
            args.push_back(x);
            x = std::nextafter(x, 1e9f);
        }
    }
    for (int i = -400000; i <= 400000; ++i) args.push_back(float(i) * 1e-4f);
    return args;
}

inline MathDigest mathDigest() {
    MathDigest d;
    for (float x : digestArguments()) {
        const float p[3] = {portableSin(x), portableCos(x), portableAtan(x)};
        const double p2 = portableAtan2(double(x), double(x) * 0.37 - 1.0);
        mixBits(d.portable, p, sizeof p);
        mixBits(d.portable, &p2, sizeof p2);
        const float l[3] = {std::sin(x), std::cos(x), std::atan(x)};
        const double l2 = std::atan2(double(x), double(x) * 0.37 - 1.0);
        mixBits(d.library, l, sizeof l);
        mixBits(d.library, &l2, sizeof l2);
    }
    for (int n = 0; n < 64; ++n) {
        const double p = portablePowInt(0.85f, n), q = portablePowInt(0.7, n);
        mixBits(d.portable, &p, sizeof p);
        mixBits(d.portable, &q, sizeof q);
        const float l = std::pow(0.85f, float(n));
        const double m = std::pow(0.7, n);
        mixBits(d.library, &l, sizeof l);
        mixBits(d.library, &m, sizeof m);
    }
    return d;
}
