#include "media/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

TEST(Crandom, FirstThousandOutputsMatchTheReferenceForSeed1234) {
    std::ifstream in(DZ_TESTDATA_DIR "/sfmt19937-seed1234-first1000.txt");
    ASSERT_TRUE(in) << "reference file missing";
    Crandom r;
    r.seed(1234);
    int n = 0;
    uint64_t expected;
    while (in >> expected) {
        ASSERT_EQ(r.next32(), expected) << "output " << n;
        ++n;
    }
    EXPECT_EQ(n, 1000);
}

TEST(Crandom, ReseedingRestartsTheSequence) {
    Crandom a, b;
    a.seed(77);
    for (int i = 0; i < 700; ++i) a.next32(); // past one refill
    a.seed(77);
    b.seed(77);
    for (int i = 0; i < 1300; ++i) ASSERT_EQ(a.next32(), b.next32());
}

TEST(Crandom, RandIntEdges) {
    Crandom r;
    r.seed(5);
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(r.randInt(0), 0);
        EXPECT_EQ(r.randInt(1), 0);
        int big = r.randInt(2000000000);
        EXPECT_GE(big, 0);
        EXPECT_LT(big, 2000000000);
    }
    // Each call draws exactly one output, and the value is floor(n * u / 2^32).
    Crandom a, b;
    a.seed(9);
    b.seed(9);
    for (int i = 0; i < 100; ++i) {
        uint32_t u = b.next32();
        EXPECT_EQ(a.randInt(1000), int(std::floor(1000.0 * u / 4294967296.0)));
    }
}

TEST(Crandom, PointsOnTheSphereHaveTheRadius) {
    g_random.seed(3);
    for (int i = 0; i < 200; ++i) {
        Cvector3 p;
        randomPointOnSphere(p, 2.0f);
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 2.0f, 1e-4f);
    }
}

TEST(Crandom, PointOnSphereDrawsTwoOutputsPerAttempt) {
    // Replay the draws by hand: a point is accepted on the first pair whose
    // squared length is at most 0.25.
    g_random.seed(11);
    Crandom shadow;
    shadow.seed(11);
    Cvector3 p;
    randomPointOnSphere(p, 1.0f);
    int draws = 0;
    for (;;) {
        uint32_t u1 = shadow.next32(), u2 = shadow.next32();
        draws += 2;
        float x = (-50.0f - float(std::trunc(u1 * -2.3283064365386963e-08))) / 100.0f;
        float y = (-50.0f - float(std::trunc(u2 * -2.3283064365386963e-08))) / 100.0f;
        if (y * y + x * x <= 0.25f) break;
    }
    EXPECT_EQ(g_random.index() % Crandom::kWords, draws % Crandom::kWords);
}
