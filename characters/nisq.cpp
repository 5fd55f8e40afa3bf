/*
 * Fills the kit's handler table for one character and implements the attack objects and the unit
 * that those handlers spawn. A launch handler turns the event's chain factor and strength into a
 * lifetime or a power and hands a new object to spawnObject. From then on the object lives by its
 * own update, which returns true once it is finished, while touch handlers shorten or mark it
 * between updates. The unit fires the same Claser as the kit does. The sign in side, 1 or -1,
 * turns directions so that either player's objects head for the opponent.
 */
#include "characters/nisq.h"

#include "battle/effects.h"
#include "characters/angles.h"
#include "characters/object_drawing.h"
#include "media/draw_context.h"
#include "media/format_text.h"
#include "media/portable_math.h"
#include "media/random.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// Kit

void initKitNISq(CcharacterKit& kit) {
    // The table holds six slots per value, so value 2 starts at 6 and value 5 at 24. Slot 5 of
    // both blocks is not written here and keeps what the kit already had.
    for (int value : {2, 5}) {
        const int base = 6 * (value - 1);
        kit.handlers[base + 0] = &CcharacterKit::noOp;
        kit.handlers[base + 1] = &CcharacterKit::noOp;
        kit.handlers[base + 2] = &launchCasMatterMother;
        kit.handlers[base + 3] = &launchClaser;
        kit.handlers[base + 4] = &launchCwideLaser;
    }
    for (int column = 3; column < 6; ++column) kit.handlers[6 * 6 + column] = &summonUnitNISq;
}

void launchClaser(CcharacterKit&, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    // Growth lasts 6 frames times factor times strength, cut to whole frames: a factor of 4 at
    // strength 1.5 gives 36.
    spawnObject(new Claser(e.x, e.y, int(float(T) * 12.0f * e.strength * 0.5f), e.chain == 1 ? 1 : 0));
}

void launchCwideLaser(CcharacterKit&, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    spawnObject(new CwideLaser(e.x, e.y, e.chain == 1, int(float(T) * e.strength)));
}

void launchCasMatterMother(CcharacterKit&, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    spawnObject(new CasMatterMother(e.x, e.y, int(float(4 * T) * e.strength)));
}

void summonUnitNISq(CcharacterKit& kit, const CattackEvent& e) {
    // A refused summon must spawn nothing. Keep the last two calls together, as the second one
    // works on the latest spawn.
    if (!kit.applySummon(1.0f, e)) return;
    spawnObject(new CnISq_unit(kit.unitLevel, kit.nextUnitHp));
    kit.takeUnitFromLastSpawn();
}

// ---------------------------------------------------------------------------
// Claser

Claser::Claser(int px, int py, int life, int selector) : CclippedBeam<Cbullet>(selector == 1 ? 1 : 2) {
    x = float(px);
    y = float(py);
    radius = 0;
    halfWidth = 0;
    halfHeight = 0;
    // Makes the box start at y and reach 2 x halfHeight toward the opponent, so adding 8 to
    // halfHeight lengthens the beam by 16 while its foot stays put.
    pivotY = float(side);
    lifetime = life;
    power = 3;
    rehitInterval = 5;
    handlers.clear();
    addHandler("drone", &Claser::clipAtDrone);
    pushMode = 2;
    pushX = 0;
    pushY = -0.1f * float(side);
}

bool Claser::update() {
    if (age <= lifetime) {
        halfHeight += 8;
        return false;
    }
    // The foot now advances, so against a standing obstacle the clip takes another 8 off
    // halfHeight per step until too little is left. The test also ends a beam whose halfHeight the
    // clip made negative.
    if (halfHeight < 8) return true;
    y -= 16 * pivotY;
    return false;
}

void Claser::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    g_graphics.draw.drawLine(int(sx), int(sy), int(sx), int(sy - pivotY * halfHeight * 2), 0xffffffff, 0xffffffff, 2,
                             0);
}

// ---------------------------------------------------------------------------
// CwideLaser

CwideLaser::CwideLaser(int px, int py, bool firstChain, int power_) : Cbullet(firstChain ? 1 : 2) {
    x = float(px);
    y = float(py);
    radius = 0;
    halfWidth = 0;
    halfHeight = 16;
    pivotX = 1.0f;
    lifetime = 60;
    power = power_;
    rehitInterval = 10;
    handlers.clear();
    addHandler("drone", &CwideLaser::clipAtDrone);
    pushMode = 1;
    pushStrength = -4.0f * float(side);
}

bool CwideLaser::update() {
    halfWidth += 12;
    // Turns 3 degrees a frame. For side 1 the angle runs from 360 through 450 to 540, drawn as
    // left, up and right; for side -1 it runs from 180 through 270 to 360, drawn as right, down
    // and left.
    const int degrees = age * 180 / lifetime + side * 90 + 270;
    angle = float(degrees) * kDegree;
    return age > lifetime;
}

bool CwideLaser::clipAtDrone(Clives* other) {
    // A distance of 100 caps halfWidth at 38, a drawn reach of 76. Since update adds 12 again
    // every frame, the beam stays short only while the contact repeats.
    halfWidth = std::min(halfWidth, distanceBetween(other, this) * 0.5f - 12);
    return false;
}

void CwideLaser::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    const float reach = 2 * halfWidth;
    g_graphics.draw.drawLine(int(sx), int(sy), int(sx - reach * std::cos(angle)), int(sy - reach * std::sin(angle)),
                             0xffffffff, 0xffffffff, 2, 0);
}

// ---------------------------------------------------------------------------
// CasMatterMother and its fragments

CasMatterMother::CasMatterMother(int px, int py, int power_) : CpassThrough<Cbullet>(5) {
    x = float(px);
    y = float(py);
    power = power_;
    hit = false;
    vy = -32.0f * float(side);
    radius = 12;
    addHandler("drone", &CasMatterMother::markHit);
}

bool CasMatterMother::update() {
    // A shot that touches nothing still splits at age 30. Each fragment gets the full power, not a
    // quarter of it.
    if (age != 30 && !hit) return false;
    // Back to where it touched, then the four fragments.
    y -= vy;
    static const int kDirections[4][2] = {{-16, 0}, {0, 16}, {16, 0}, {0, -16}};
    for (const auto& d : kDirections) spawnObject(new CasMatter(int(x), int(y), d[0], d[1], power));
    return true;
}

CasMatter::CasMatter(int px, int py, int vx_, int vy_, int power_) : Cbullet(5) {
    x = float(px);
    y = float(py);
    vx = float(vx_);
    vy = float(vy_);
    mass = 0.7f;
    const float cx = float(px + 144), cy = float(py + 48);
    cornerX[0] = cx;
    cornerY[0] = cy;
    // The two side corners lie diagonally off the start: a fragment flying (16, 0) gets (16, -16)
    // and (16, 16). Neighbouring fragments share a corner, so the four marks join into a star.
    cornerX[1] = cx + float(vx_ + vy_);
    cornerY[1] = cy + float(vy_ - vx_);
    cornerX[2] = cx + float(vx_ - vy_);
    cornerY[2] = cy + float(vy_ + vx_);
    power = power_;
    radius = 8;
    rehitInterval = -1;
}

bool CasMatter::update() {
    if (age == 4) {
        vx = vy = 0;
        tags.clear(); // from now on a mark only
    }
    return age > 44;
}

void CasMatter::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    // Opaque through age 29, then 16 less per frame: 240 at age 30 and 16 at age 44.
    const uint32_t colour = withAlpha(std::min((45 - age) * 16, 255), 0xffffff);
    g_graphics.states.setBlendMode(1);
    g_vertexList.clear();
    g_vertexList.push_back({cornerX[0], cornerY[0], 0, 1, 0x00ffffff, 0, 0});
    g_vertexList.push_back({cornerX[1], cornerY[1], 0, 1, colour, 0, 0});
    g_vertexList.push_back({sx, sy, 0, 1, colour, 0, 0});
    g_vertexList.push_back({cornerX[2], cornerY[2], 0, 1, colour, 0, 0});
    g_graphics.draw.flushVertices(kTriangleFan, "");
    g_graphics.states.setBlendMode(0);
}

// ---------------------------------------------------------------------------
// CnISq_unit

CnISq_unit::CnISq_unit(int level_, int hp_) : Cmyself(level_, hp_, 0x102010, 0x601000) {
    spawnEffect(new Csaint(int(x), int(y), 32));
}

bool CnISq_unit::update() {
    // Hovers 64 units into the opponent's half, around y 320 for side 1 and 448 for side -1,
    // bobbing by 8 either way every 180 frames.
    homeY = float((6 - side) * 64) + portableCos(float(age * 2) * kDegree) * 8;
    if (age % 240 == 120) {
        const int k = g_random.randInt(6);
        homeX = float(16 + 32 * k);
    }
    // Fires at ages 270, 510 and so on, 150 frames after a column was picked. driftHome closes
    // 1/32 of the gap per frame, so under 1% of it is left by then. The age test skips the shot
    // that age 30 would give.
    if (age > 120 && age % 240 == 30) spawnObject(new Claser(int(getX(false)), int(getY(false)), level * 30, 2));
    decayHp(60);
    driftHome(*this);
    return false;
}

void CnISq_unit::draw() {
    if (age < 45) return;
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    const float turn = upperTurn(*this);
    CdrawContext& dc = g_graphics.draw;

    g_graphics.states.setBlendMode(1);
    dc.drawPolygon(int(sx), int(sy), 3 * radius, 0x80ff0000, 0x00ff0000, 2.0f, 0, 24, 4.0f, "");
    g_graphics.states.setBlendMode(0);

    dc.drawSprite(int(sx - 32), int(sy - 32), 64, 64, stunTint(*this), 64, 0, 1, 0, 0.5f, 0.5f, turn, 0,
                  "obj/character.bmp");

    g_graphics.states.setBlendMode(1);
    const int glow = int(std::cos(float(age * 6) * kDegree) * 32 + 32);
    dc.drawPolygon(int(sx), int(sy), 3 * radius, withAlpha(glow, 0xffff80), 0x00ffff80, 2.0f, 0, 24, 4.0f, "");
    g_graphics.states.setBlendMode(0);

    drawLabel(*this, formatText("Lv%d %d", level, hp));
}
