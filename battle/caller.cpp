/*
 * Runs a caption off its age: call() restarts it at 0, update() moves the shake, and draw() paints
 * until age 120.
 */
#include "battle/caller.h"

#include "media/draw_context.h"
#include "media/glyph_text.h"

#include <algorithm>
#include <cstdlib>

Ccaller::Ccaller() { age = 120; }
Ccaller::~Ccaller() = default;

void Ccaller::call(const std::string& newText) {
    text = newText;
    age = 0;
    shake = 65;
    dead = false; // a finished caption shows again
}

bool Ccaller::update() {
    // From 65, steps of 3 reach 2 after 21 calls and stop there; past age 100 the shake grows
    // again.
    if (age < 45 && shake > 2) shake -= 3;
    if (age > 100) shake += 3;
    return age >= 120;
}

void Ccaller::draw() {
    if (age >= 120) return;
    // d climbs to 60 at age 60 and falls back, so the caption opens and closes alike: age 2 gives
    // band 32, alpha 12.
    const int d = 60 - std::abs(60 - age);
    const int band = std::min(16 * d, 64);
    const uint32_t alpha = uint32_t(std::clamp(6 * d, 0, 64));
    CdrawContext& dc = g_graphics.draw;
    dc.fillRect(0, 240 - band, 640, 2 * band, 0x80000000u, 0.0f);

    g_graphics.states.setBlendMode(1);
    const uint32_t colour = (alpha << 24) | 0x00FFFFFFu;
    const int spread = 2 * std::max(shake, 0) + 1;
    for (int i = 0; i < 12; ++i) {
        const int jx = (std::rand() >> 4) % 5;
        const int jy = (std::rand() >> 4) % spread;
        dc.drawText(318 + jx, 192 + jy - shake, text, colour, 80, kFaceZerazere, 1);
    }
    g_graphics.states.setBlendMode(0);
}
