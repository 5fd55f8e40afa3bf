#include "media/low_pass.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ClowPass, FirstStepReturnsItsInput) {
    ClowPass f(0.05);
    EXPECT_DOUBLE_EQ(f.step(3.5), 3.5);
}

TEST(ClowPass, OutputLagsTheInputByOneStep) {
    // Starting at rest, a step at the input shows at the output one step later.
    ClowPass f(0.1);
    EXPECT_DOUBLE_EQ(f.step(0), 0);
    EXPECT_DOUBLE_EQ(f.step(1), 0);
    EXPECT_GT(f.step(1), 0);
}

TEST(ClowPass, UnitStepSettlesToOneWithSmallOvershoot) {
    for (double cutoff : {0.01, 0.05, 0.1}) {
        ClowPass f(cutoff);
        f.step(0);
        double peak = 0, y = 0;
        for (int i = 0; i < 5000; ++i) {
            y = f.step(1);
            peak = std::max(peak, y);
        }
        EXPECT_NEAR(y, 1.0, 1e-9) << cutoff;
        EXPECT_LT(peak, 1.06) << cutoff; // a Butterworth step overshoots about 4 %
    }
}

TEST(ClowPass, OneValueWorkedOutByHand) {
    // cutoff 0.25: w = 1.570796325, w^2 = 2.4674011, 2 sqrt(2) w = 4.4428829,
    // D = 10.9102840, b0 = w^2 / D = 0.2261537. From rest, the second step
    // after a unit step gives b0 (x1 = 1, every other history value 0).
    ClowPass f(0.25);
    f.step(0);
    f.step(1);
    EXPECT_NEAR(f.step(1), 0.2261537, 1e-7);
}

TEST(ClowPass, ShiftMovesTheWholeHistory) {
    ClowPass a(0.05), b(0.05);
    for (int i = 0; i < 50; ++i) {
        a.step(2.0);
        b.step(2.0);
    }
    a.shift(10.0);
    for (int i = 0; i < 20; ++i) EXPECT_NEAR(a.step(12.0), b.step(2.0) + 10.0, 1e-9);
}
