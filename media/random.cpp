/*
 * Produces the stream of 32-bit random words behind g_random and turns pairs of them into points
 * on a sphere. Seeding fills the 624-word state and marks it used up, so the first draw runs
 * refill, which renews the whole state in place as 156 blocks. Equal seeds give equal results only
 * if draws also happen in the same number and order.
 */
#include "media/random.h"

#include <cmath>

Crandom g_random;

namespace {

constexpr int kBlocks = 156; // 128-bit blocks
constexpr int kPos1 = 122;
constexpr int kSl1 = 18;
constexpr int kSl2 = 1; // bytes
constexpr int kSr1 = 11;
constexpr int kSr2 = 1; // bytes
constexpr uint32_t kMask[4] = {0xdfffffefU, 0xddfecb7fU, 0xbffaffffU, 0xbffffff6U};
constexpr uint32_t kParity[4] = {0x00000001U, 0x00000000U, 0x00000000U, 0x13c9e684U};

struct W128 {
    uint32_t u[4];
};

// Moves the block as one 128-bit number with u[0] lowest. The count must be 1 to 7 bytes: 0 would
// shift a 64-bit half by 64, which is undefined.
inline W128 shiftLeft128(const W128& in, int bytes) {
    uint64_t th = (uint64_t(in.u[3]) << 32) | in.u[2];
    uint64_t tl = (uint64_t(in.u[1]) << 32) | in.u[0];
    uint64_t oh = (th << (bytes * 8)) | (tl >> (64 - bytes * 8));
    uint64_t ol = tl << (bytes * 8);
    return {{uint32_t(ol), uint32_t(ol >> 32), uint32_t(oh), uint32_t(oh >> 32)}};
}

inline W128 shiftRight128(const W128& in, int bytes) {
    uint64_t th = (uint64_t(in.u[3]) << 32) | in.u[2];
    uint64_t tl = (uint64_t(in.u[1]) << 32) | in.u[0];
    uint64_t oh = th >> (bytes * 8);
    uint64_t ol = (tl >> (bytes * 8)) | (th << (64 - bytes * 8));
    return {{uint32_t(ol), uint32_t(ol >> 32), uint32_t(oh), uint32_t(oh >> 32)}};
}

inline void recursion(W128& r, const W128& a, const W128& b, const W128& c, const W128& d) {
    W128 x = shiftLeft128(a, kSl2);
    W128 y = shiftRight128(c, kSr2);
    for (int i = 0; i < 4; ++i) r.u[i] = a.u[i] ^ x.u[i] ^ ((b.u[i] >> kSr1) & kMask[i]) ^ y.u[i] ^ (d.u[i] << kSl1);
}

} // namespace

void Crandom::seed(uint32_t s) {
    state_[0] = s;
    for (int i = 1; i < kWords; ++i) state_[i] = 1812433253U * (state_[i - 1] ^ (state_[i - 1] >> 30)) + uint32_t(i);
    // Marks all words as consumed, so the next draw refills first and the raw seeding values are
    // never handed out.
    index_ = kWords;

    // Period certification.
    uint32_t inner = 0;
    for (int i = 0; i < 4; ++i) inner ^= state_[i] & kParity[i];
    // Folds the parity of all 32 bits into bit 0. If it is even, the loop below flips the lowest
    // bit set in kParity, here bit 0 of state_[0].
    for (int i = 16; i > 0; i >>= 1) inner ^= inner >> i;
    if (inner & 1) return;
    for (int i = 0; i < 4; ++i) {
        uint32_t work = 1;
        for (int j = 0; j < 32; ++j, work <<= 1) {
            if (work & kParity[i]) {
                state_[i] ^= work;
                return;
            }
        }
    }
}

void Crandom::refill() {
    W128 blocks[kBlocks];
    for (int i = 0; i < kBlocks; ++i)
        for (int k = 0; k < 4; ++k) blocks[i].u[k] = state_[4 * i + k];
    W128 r1 = blocks[kBlocks - 2];
    W128 r2 = blocks[kBlocks - 1];
    for (int i = 0; i < kBlocks; ++i) {
        // Wraps without a modulo: block 33 reads old block 155, block 34 reads block 0, already
        // renewed in this pass. The blocks must therefore be worked in ascending order.
        const W128& b = blocks[i < kBlocks - kPos1 ? i + kPos1 : i + kPos1 - kBlocks];
        recursion(blocks[i], blocks[i], b, r1, r2);
        r1 = r2;
        r2 = blocks[i];
    }
    for (int i = 0; i < kBlocks; ++i)
        for (int k = 0; k < 4; ++k) state_[4 * i + k] = blocks[i].u[k];
}

Cvector3& randomPointOnSphere(Cvector3& out, float radius) {
    float x, y, s;
    do {
        uint32_t u1 = g_random.next32();
        uint32_t u2 = g_random.next32();
        // Gives steps of 0.01 from -0.50 to 0.49: the product runs from 0 down to just above -100,
        // and trunc drops its fraction.
        x = (-50.0f - float(std::trunc(u1 * -2.3283064365386963e-08))) / 100.0f;
        y = (-50.0f - float(std::trunc(u2 * -2.3283064365386963e-08))) / 100.0f;
        s = y * y + x * x;
    } while (s > 0.25f);
    // s from 0 to 0.25 maps to z from -radius to +radius. The rejection above also keeps the
    // square root below from a negative argument.
    out.z = (8.0f * s - 1.0f) * radius;
    double k = std::sqrt(0.25 - double(s)) * double(radius * 8.0f);
    out.x = float(k * x);
    out.y = float(k * y);
    return out;
}
