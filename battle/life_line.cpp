/*
 * Pins a life segment to its home place, passes hits on to the inherited damage reaction and works
 * out its colour from hp and age alone.
 */
#include "battle/life_line.h"

#include "battle/hex_cell.h"
#include "media/draw_context.h"

#include <algorithm>

ClifeLine::ClifeLine() {
    tags.push_back("hexdrone");
    addHandler("hex_attack", &ClifeLine::feedVine);
    init(0);
}

void ClifeLine::init(int newPlayer) {
    player = uint8_t(newPlayer == 0 ? 0 : 1);
    side = player == 0 ? 1 : -1;
    homeX = 96;
    homeY = player == 0 ? 772 : -4;
    x = float(homeX);
    y = float(homeY);
    radius = 0;
    halfWidth = 96;
    halfHeight = 0;
    hp = kFullLife;
    mass = -2.0f;
    // A line used in an earlier match may have died and dropped its tags.
    dead = false;
    stunFrames = 0;
    if (tags.empty()) tags = CtagSet{"drone", "hexdrone"};
}

bool ClifeLine::update() {
    x = float(homeX);
    y = float(homeY);
    return false;
}

bool ClifeLine::feedVine(Clives* other) {
    // onAttack runs only when feedVineFrom returns true. The result is false either way, so
    // dispatch goes on to the next handler.
    if (!feedVineFrom(other)) return false;
    onAttack(other);
    return false;
}

void ClifeLine::dropTagsIfDead() {
    if (hp <= 0) tags.clear();
}

uint32_t ClifeLine::lineColour() const {
    const int g = std::clamp(hp * 255 / kFullLife, 0, 255);
    // Multiplying by 0x101 puts g in both green and blue: hp 72 gives g = 127 and 0xFFFF7F7F.
    uint32_t colour = 0xFFFF0000u + uint32_t(g) * 0x101u;
    int period = 0;
    if (hp < 12)
        period = 4;
    else if (hp < 24)
        period = 8;
    else if (hp < 48)
        period = 16;
    else if (hp < 72)
        period = 32;
    // One white frame per period: at hp 20 the period is 8.
    if (period != 0 && age % period == 0) colour = 0xFFFFFFFFu;
    return colour;
}

void ClifeLine::draw() {
    if (hp <= 0) return;
    const uint32_t colour = lineColour();
    // From home x 96 the ends are 144 and 336.
    const int left = int(x - 96 + 144), right = int(x + 96 + 144);
    const int mid = int(y + 48);
    g_graphics.draw.drawLine(left, mid + 1, right, mid + 1, colour, colour, 1, 0.0f);
    g_graphics.draw.drawLine(left, mid - 1, right, mid - 1, colour, colour, 1, 0.0f);
}
