/*
 * Filters a series one value at a time. The first step fills the history with its input, so the
 * output starts at that value instead of rising from zero.
 */
#include "media/low_pass.h"

#include <cmath>

ClowPass::ClowPass(double cutoff) {
    setCutoff(cutoff);
    resetPending_ = true;
}

void ClowPass::setCutoff(double f) {
    double w = f * 6.2831853;
    double r2 = std::sqrt(2.0);
    double d = w * w + 2 * r2 * w + 4;
    a1_ = -(2 * w * w - 8) / d;
    a2_ = -(w * w - 2 * r2 * w + 4) / d;
    b0_ = b2_ = w * w / d;
    b1_ = 2 * b0_;
}

double ClowPass::step(double x) {
    if (resetPending_) {
        x1_ = x2_ = x3_ = y1_ = y2_ = x;
        resetPending_ = false;
    }
    // The five weights sum to 1, so a constant input comes out unchanged. The new x is stored only
    // afterwards, hence the lag.
    double y = b0_ * x1_ + b1_ * x2_ + b2_ * x3_ + a1_ * y1_ + a2_ * y2_;
    x3_ = x2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

void ClowPass::shift(double delta) {
    x1_ += delta;
    x2_ += delta;
    x3_ += delta;
    y1_ += delta;
    y2_ += delta;
}
