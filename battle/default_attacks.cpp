/*
 * Implements the default attacks, the wall and range tests they share, and their drawing. Handlers
 * turn an event's chain and strength into numbers, powers and speeds, then pass new objects to
 * spawnObject. After that each object steers through vx and vy, and its update reports true once
 * it is far outside. Positions are arena coordinates, 192 wide; drawing shifts them by 144 and 48.
 */
#include "battle/default_attacks.h"

#include "battle/character_kit.h"
#include "battle/effects.h"
#include "battle/hex_cell.h"
#include "media/draw_context.h"
#include "media/portable_math.h"
#include "media/random.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kDegree = 3.14159265358979f / 180.0f;
}

// ---------------------------------------------------------------------------
// Shared bodies

void bounceOffSideWalls(Cmatter& obj) {
    // Mirrors the overshoot: radius 10 and x = 7 give 13. Using fabs instead of a sign change
    // keeps an object that already moves inward from being turned back to the wall.
    if (obj.x < obj.radius) {
        spawnEffect(new CatLine(0, int(obj.getY(false))));
        obj.x = 2 * obj.radius - obj.x;
        obj.vx = std::fabs(obj.vx);
    }
    if (obj.x > 192 - obj.radius) {
        spawnEffect(new CatLine(192, int(obj.getY(false))));
        obj.x = 2 * (192 - obj.radius) - obj.x;
        obj.vx = -std::fabs(obj.vx);
    }
}

// For radius 12 and no half sizes, x must be below -108 or above 300, or y below -108 or above
// 876.
bool isFarOutside(const Cmatter& obj) {
    return std::fabs(obj.getX(false) - 96) > obj.halfWidth + obj.radius + 192 ||
           std::fabs(obj.getY(false) - 384) > obj.halfHeight + obj.radius + 480;
}

// ---------------------------------------------------------------------------
// Cshot

bool Cshot::updateShot(Cmatter& obj) {
    bounceOffSideWalls(obj);
    return isFarOutside(obj);
}

// Sitting in the destructor, the bubble appears whatever ended the shot.
Cshot::~Cshot() {
    // The effect list is gone once a match has been torn down.
    if (g_effectList)
        spawnEffect<Cbubble>(*g_effectList, new Cbubble(int(getX(false)), int(getY(false)), int(radius * 1.5f),
                                                        0xffffff, 48));
}

void Cshot::draw() {
    const int X = int(getX(false) + 144), Y = int(getY(false) + 48);
    g_graphics.states.setBlendMode(1);
    g_graphics.draw.drawPolygon(X, Y, radius, 0xffffffff, 0xffffffff, 2.0f, float(age * 15), 8, 4.0f, "");
    // A halo three times as wide, with a second colour of zero alpha.
    g_graphics.draw.drawPolygon(X, Y, 3 * radius, 0xffffffff, 0x00ffffff, 2.0f, float(age * 15), 8, 4.0f, "");
    g_graphics.states.setBlendMode(0);
}

// ---------------------------------------------------------------------------
// CdogCurse

CdogCurse::CdogCurse(int px, int py, int wait) : Cbullet(0), delay(wait) {
    x = float(px);
    y = float(py);
    power = 18;
    radius = 12;
    tags.push_back("inuyoke");
}

// Waits out the delay without steering, then flies at speed 12. The target is drawn at random and
// kept while it lives; without one, side 1 gives -90 degrees, so vy is -12.
bool CdogCurse::update() {
    if (delay != 0) {
        --delay;
        return false;
    }
    float a = float(side) * -1.5707964f;
    if (!target.alive() && !g_targets.empty()) {
        int pick = g_random.randInt(int(g_targets.size()));
        target.set(*g_targets[std::size_t(pick)]);
    }
    if (Clives* t = target.get()) a = angleTowards(t, this);
    vx = portableCos(a) * 12;
    vy = portableSin(a) * 12;
    return isFarOutside(*this);
}

void CdogCurse::draw() {
    const float X = getX(false) + 144, Y = getY(false) + 48;
    g_graphics.draw.drawPolygon(int(X), int(Y), 24, 0xffffffff, 0x00ffffff, 2.0f, 0, 24, 4.0f, "");
    g_graphics.draw.drawSprite(int(X - 32), int(Y - 32), 64, 64, 0xffffffff, 64, 0, 0.75f, 0, 0.5f, 0.5f,
                               float(age * 6) * kDegree, 0, "obj/myprops.bmp");
}

// ---------------------------------------------------------------------------
// Default handlers

void CcharacterKit::fireShotColumn(CcharacterKit& kit, const CattackEvent& e) {
    // Chain 2 with strength 1.5 gives 3 shots of power 3 * 12 / 3 = 12 and radius 10. All start at
    // the cell and separate by speed alone: 8, 5.6, 3.92.
    const int n = std::min(e.chain, 4) + 1;
    const int T = CattackEvent::chainFactor(e.chain);
    for (int i = 0; i < n; ++i) {
        auto* shot = new Cshot(2);
        shot->x = float(e.x);
        shot->y = float(e.y);
        shot->radius = float(int(std::sqrt(float(n)) * 6));
        shot->power = int(float(T) * (e.strength * 8) / float(n));
        shot->vx = 0;
        shot->vy = float(portablePowInt(0.7, i)) * 8 * float(-kit.dir());
        shot->halfWidth = shot->halfHeight = 0;
        shot->rehitInterval = -1;
        spawnObject(shot);
    }
}

void CcharacterKit::shieldNeighbours(CcharacterKit& kit, const CattackEvent& e) {
    // Strength 1.5 and chain 1 give 9 + 12 = 21 for each neighbour inside the grid.
    const int amount = int((e.strength - 1) * 18 + float(CattackEvent::chainFactor(e.chain) * 12));
    const int around[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    for (const auto& d : around)
        if (Chex* cell = kit.cellAt(e.column + d[0], e.row + d[1])) cell->addShield(amount);
    // Events already queued keep their own handlerIndex, so changing the value here does not
    // redirect them.
    if (Chex* own = kit.cellAt(e.column, e.row)) own->value = -1;
}

void CcharacterKit::fireShotRings(CcharacterKit& kit, const CattackEvent& e) {
    const int k = int(e.strength * 3);
    const int T = CattackEvent::chainFactor(e.chain);
    const float dir = float(kit.dir());
    float s = 4.0f;
    // Strength 1 and chain 2 give 3 waves of 3 shots at -45, 0 and 45 degrees. Each wave has 0.8
    // of the previous speed and starts closer to the cell, the first 16 away.
    for (int wave = 0; wave < T; ++wave) {
        for (int j = 0; j < k; ++j) {
            // The max avoids a division by zero when k is 1.
            const int degrees = (j * 90) / std::max(k - 1, 1) - 45;
            const float sa = portableSin(float(degrees) * kDegree), ca = portableCos(float(degrees) * kDegree);
            auto* shot = new Cshot(1);
            shot->x = float(int(float(e.x) + sa * s * 4 * dir));
            shot->y = float(int(float(e.y) - ca * s * 4 * dir));
            shot->vx = sa * s * dir;
            shot->vy = -(ca * s * dir);
            shot->power = 3;
            shot->radius = 4;
            shot->halfWidth = shot->halfHeight = 0;
            shot->rehitInterval = -1;
            spawnObject(shot);
        }
        s *= 0.8f;
    }
}

void CcharacterKit::releaseDogCurses(CcharacterKit& kit, const CattackEvent& e) {
    spawnObject(new CdogCurse(e.x, e.y, 120));
    // Starts 16 behind the first, seen in the firing direction, and waits 40 updates longer.
    spawnObject(new CdogCurse(e.x, e.y + 16 * kit.dir(), 160));
}
