#pragma once
// Second-order Butterworth low-pass (bilinear transform, no pre-warping).
// The cutoff is in cycles per step; the output lags the input by one step.
class ClowPass {
public:
    explicit ClowPass(double cutoff);
    void setCutoff(double cutoff);
    double step(double input);
    // Moves the whole history by the same amount, so a jump of the filtered
    // quantity causes no transient.
    void shift(double delta);

    // What the next step reads, for checks of play state: whether it starts
    // afresh, and the three inputs and two outputs it remembers (newest first).
    bool resetPending() const { return resetPending_; }
    void history(double out[5]) const {
        out[0] = x1_;
        out[1] = x2_;
        out[2] = x3_;
        out[3] = y1_;
        out[4] = y2_;
    }

private:
    bool resetPending_ = true;
    double x1_ = 0, x2_ = 0, x3_ = 0, y1_ = 0, y2_ = 0;
    double a1_ = 0, a2_ = 0, b0_ = 0, b1_ = 0, b2_ = 0;
};
