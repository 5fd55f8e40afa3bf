/*
 * Advances a counter and turns it, for each grid point, into the size of a black square; the wave
 * starts at the bottom right whether closing or opening.
 */
#include "battle/fader.h"

#include "media/draw_context.h"

#include <algorithm>

Cfader::Cfader(int counter_, bool closing_, bool active_) : counter(counter_), closing(closing_), active(active_) {}

void Cfader::start(bool* flag, bool closing_) {
    active = true;
    doneFlag = flag;
    if (doneFlag) *doneFlag = false;
    closing = closing_;
    counter = 0;
}

bool Cfader::update() {
    if (active && counter != kIdle) {
        // The counter must be even: an odd one would step over 60 and never set the flag.
        counter += 2;
        if (counter == kIdle && doneFlag) *doneFlag = true;
    }
    return false;
}

int Cfader::squareSize(int i, int j) const {
    if (closing) {
        const int p = std::min(15, counter + 2 * i + j - 38);
        return p; // drawn from 0 on
    }
    const int p = std::min(15, (60 - counter) - 2 * i - j);
    return p > 0 ? p : -1;
}

void Cfader::draw() {
    CdrawContext& dc = g_graphics.draw;
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 15; ++j) {
            const int p = squareSize(i, j);
            if (p < 0) continue;
            // Size 15 gives radius 23, a half side of about 16.3, which just covers a 32-unit
            // cell.
            dc.drawPolygon(16 + 32 * i, 16 + 32 * j, float(p * 23 / 15), 0xFF000000u, 0xFF000000u, 2.0f,
                           float(135 - 6 * p), 4, 4.0f, "");
        }
    }
}
