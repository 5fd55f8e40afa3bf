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
    // Each call draws exactly one output, and the value is floor(n * u / 2^32),
    // worked out by hand from seed 1234's first outputs in the reference file
    // (3440181298 x 1000 / 2^32 = 800.98, 1564997079 x 6 / 2^32 = 2.19, ...).
    struct Case {
        int n, value;
    };
    const Case cases[] = {{1000, 800}, {6, 2},   {2000000000, 703460211}, {7, 4},
                          {100, 33},   {3, 2},   {65536, 6456},           {12, 5}};
    Crandom a;
    a.seed(1234);
    int draws = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(a.randInt(c.n), c.value) << c.n;
        EXPECT_EQ(a.index(), ++draws);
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
    // Seed 1234's outputs (the reference file) worked out by hand: a pair u1, u2
    // gives x = (trunc(u1 / 2^32 x 100) - 50) / 100, y likewise, taken once
    // x^2 + y^2 <= 0.25. The first pair, 3440181298 and 1564997079, gives x 0.30,
    // y -0.14, s 0.1096 at once; the tenth point needs two pairs, the twelfth three.
    g_random.seed(1234);
    const int draws[12] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 4, 2, 6};
    int at = 0;
    for (int i = 0; i < 12; ++i) {
        Cvector3 p;
        randomPointOnSphere(p, 1.0f);
        at += draws[i];
        EXPECT_EQ(g_random.index(), at) << "point " << i;
        if (i == 0) {
            // z = (8s - 1) r; x and y scaled by sqrt(0.25 - s) x 8r = 2.99760
            EXPECT_NEAR(p.z, -0.1232f, 1e-5f);
            EXPECT_NEAR(p.x, 0.89928f, 1e-4f);
            EXPECT_NEAR(p.y, -0.41966f, 1e-4f);
        }
    }
}
