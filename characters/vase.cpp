/*
 * Wires runs of value 3 and the special runs to their launchers and implements what these spawn: a
 * seed that sprouts vines, a gun firing bouncing bullets in clips of six, a wall that turns
 * absorbed bullet power into shield, and a unit that keeps throwing seeds. A seed is the root of
 * its vine tree, and root and vines share one grow step that spends energy on children, so the
 * energy they hold limits the tree. Movement takes its sines from the portable functions; std::cos
 * and std::sin serve drawing only.
 */
#include "characters/vase.h"

#include "battle/effects.h"
#include "battle/hex_cell.h"
#include "characters/angles.h"
#include "characters/object_drawing.h"
#include "media/draw_context.h"
#include "media/format_text.h"
#include "media/portable_math.h"
#include "media/random.h"

#include <algorithm>
#include <cmath>

namespace {

// The velocity part of a side-wall bounce (no flash, position kept).
void turnAtSideWalls(Cmatter& obj) {
    // The arena position is needed here, because a vine's own x is an offset from its parent.
    // Setting the sign instead of flipping it keeps an object that is still beyond the limit next
    // frame from turning back into the wall.
    const float px = obj.getX(false);
    if (px < obj.radius) obj.vx = std::fabs(obj.vx);
    if (px > 192 - obj.radius) obj.vx = -std::fabs(obj.vx);
}

} // namespace

// ---------------------------------------------------------------------------
// Kit

void initKitVase(CcharacterKit& kit) {
    // The row of value 3 starts at slot 12. Its sixth slot is left as the default kit set it.
    const int base = 6 * (3 - 1);
    kit.handlers[base + 0] = &CcharacterKit::noOp;
    kit.handlers[base + 1] = &CcharacterKit::noOp;
    kit.handlers[base + 2] = &launchCslySeed;
    kit.handlers[base + 3] = &launchChascoralgun;
    kit.handlers[base + 4] = &launchCvaseFlower;
    for (int column = 3; column < 6; ++column) kit.handlers[6 * 6 + column] = &summonUnitVase;
}

void launchCslySeed(CcharacterKit&, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    spawnObject(new CslySeed(e.x, e.y, 0.0f, int(float(T * 6) * e.strength), 0.0f));
}

void launchChascoralgun(CcharacterKit&, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    spawnObject(new Chascoralgun(float(e.x), float(e.y), int(float(T) * e.strength / 3), e.strength));
}

void launchCvaseFlower(CcharacterKit& kit, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    const int m = std::min(e.chain, 4);
    const int w = m + e.count - 1;
    // A wider wall lasts a shorter time above the fixed 240 frames: with T 1 and strength 3, w 4
    // gives 540 / 4 + 240 = 375. The width w must not be 0, so chain and count both have to be at
    // least 1.
    const int lifetime = int(float(T) * 180.0f * std::sqrt(3.0f * e.strength) / float(w) + 240.0f);
    spawnObject(new CvaseFlower(e.x, e.y, lifetime, kit.cells, float((m + 5) * 3), float(w)));
}

void summonUnitVase(CcharacterKit& kit, const CattackEvent& e) {
    if (!kit.applySummon(1.25f, e)) return;
    spawnObject(new Cvase_unit(kit.unitLevel, kit.nextUnitHp));
    kit.takeUnitFromLastSpawn();
}

// ---------------------------------------------------------------------------
// CvaseFlower

CvaseFlower::CvaseFlower(int px, int py, int life, Chex* cells, float speed, float widthCells)
    : CglidingWall<Cbullet>(4), rowCells(cells) {
    x = float(px);
    y = float(py);
    lifetime = life;
    // Half of a 32-unit cell per cell of width, so w 4 makes a wall 128 units wide.
    halfWidth = 16 * widthCells;
    halfHeight = 16;
    vy = -float(side) * speed;
    power = 0;
    handlers.clear();
    tags.push_back("magic");
    addHandler("lycoex", &CvaseFlower::absorb);
    addHandler("invisible_bullet", &CvaseFlower::absorb);
    addHandler("strong_bullet", &CvaseFlower::absorb);
    addHandler("weak_bullet", &CvaseFlower::absorb);
    mass = -1.0f;
}

CvaseFlower::~CvaseFlower() {
    // Once the match has been torn down there is nothing left to pay into.
    if (!g_effectList) return;
    if (rowCells) {
        // The division drops the remainder: 20 absorbed power pays 3 to each of the six cells, and
        // less than 6 pays nothing. The wall holds a plain pointer to the kit's cells, so they
        // must outlive it.
        const int amount = absorbed / 6;
        for (int column = 0; column < 6; ++column) rowCells[column].addShield(amount);
    }
    spawnEffect<Cbubble>(*g_effectList,
                         new Cbubble(int(getX(false)), int(getY(false)), int(halfWidth), 0xffc0c0, 48));
}

bool CvaseFlower::absorb(Clives* other) {
    absorbed += other->power;
    return false;
}

bool CvaseFlower::update() {
    // The added cosine sways the wall about 7 units to either side of its glide path over 180
    // frames and sums to zero, so it causes no lasting drift.
    y += portableCos(float(2 * age) * kDegree) * 0.25f;
    return CglidingWall<Cbullet>::update();
}

void CvaseFlower::draw() {
    const float X = getX(false) + 144, Y = getY(false) + 48;
    const float turn = upperTurn(*this);
    CdrawContext& dc = g_graphics.draw;
    dc.drawRing(int(X), int(Y), 40, 0, 2.5f, 90, 0x00ff0080, 0xffffffff, 0, 360, 15);
    dc.drawSprite(int(X - 48), int(Y - 16), 96, 32, 0xffffffff, 0, 96, 1, 1, 0.5f, 0.5f, turn, 0, "obj/props.png");
    g_graphics.states.setBlendMode(1);
    if ((age / 2) % 2 == 0) dc.drawRing(int(X), int(Y), 40, 0, 2.5f, 90, 0x00ffffff, 0x40ffffff, 0, 360, 15);
    g_graphics.states.setBlendMode(0);
    drawSecondsLeft(*this);
}

// ---------------------------------------------------------------------------
// CseedBullet

CseedBullet::CseedBullet() : Cbullet(2) {
    radius = 6;
    power = 16;
}

CseedBullet::~CseedBullet() { leaveBubble(*this, 0xffc040); }

bool CseedBullet::update() {
    // The overshoot is mirrored back inside: with radius 6, x 3 becomes 9, and 190 becomes 182.
    // With both side walls closed, the bullet leaves through the top or bottom.
    if (x < radius) {
        x = 2 * radius - x;
        vx = std::fabs(vx);
    }
    if (x > 192 - radius) {
        x = 2 * (192 - radius) - x;
        vx = -std::fabs(vx);
    }
    return isFarOutside(*this);
}

void CseedBullet::draw() {
    const int X = int(getX(false) + 144), Y = int(getY(false) + 48);
    CdrawContext& dc = g_graphics.draw;
    dc.drawPolygon(X, Y, 3 * radius, 0xffffc040, 0x00ffc040, 2.0f, float(age * 15), 8, 4.0f, "");
    dc.drawPolygon(X, Y, radius, 0x00ffc040, 0xffffc040, 2.0f, float(age * 15), 8, 4.0f, "");
}

// ---------------------------------------------------------------------------
// Chascoralgun

Chascoralgun::Chascoralgun(float px, float py, int clips_, float strength) {
    x = px;
    y = py;
    // Whole clips only, cut down from T times a third of the strength; each is worth six shots.
    clips = clips_;
    radius = 20;
    shotsLeft = 0;
    hp = int(6.0f * strength);
    power = 0;
    leaving = false;
    tags.push_back("wash_gun");
}

bool Chascoralgun::update() {
    // This returns before the wall tests below, which would otherwise turn the gun back at its own
    // edge and keep it from leaving.
    if (leaving) {
        vy = float(side) * 6;
        return isFarOutside(*this);
    }
    keepOffSideWalls(*this);
    if (radius > y) vy = std::fabs(vy);
    if (y > 768 - radius) vy = -std::fabs(vy);
    // A 45-frame beat: at 0 the gun reloads or fires, at 15 it starts to wander and at 30 it
    // stops, so it stands still when it shoots. Reloading uses up a beat of its own, so a clip
    // takes seven beats, or 315 frames.
    const int beat = age % 45;
    if (beat == 15 && shotsLeft != 0) {
        const int wanderX = g_random.randInt(17) - 8;
        vx = float(wanderX);
        const int wanderY = g_random.randInt(9) - 4;
        vy = float(wanderY);
    }
    if (beat == 30) vx = vy = 0;
    if (beat == 0) {
        if (shotsLeft == 0) {
            if (clips > 0) {
                clips -= 1;
                shotsLeft = 6;
            } else {
                leaving = true;
            }
        } else if (fire()) {
            shotsLeft -= 1;
        }
    }
    return isFarOutside(*this);
}

bool Chascoralgun::fire() {
    // The default is straight at the opponent, -90 degrees for the lower player. It stays in force
    // when there are no targets or the picked entry is empty.
    float a = float(side) * -kQuarterTurn;
    if (!g_targets.empty()) {
        const int pick = g_random.randInt(int(g_targets.size()));
        const CobjectEntry* entry = g_targets[std::size_t(pick)];
        if (entry && *entry) a = angleTowards(entry->get(), this);
    }
    auto* shot = new CseedBullet();
    shot->x = float(int(getX(false)));
    shot->y = float(int(getY(false)));
    shot->vx = portableCos(a) * 8;
    shot->vy = portableSin(a) * 8;
    spawnObject(shot);
    return true;
}

void Chascoralgun::draw() {
    const float X = getX(false) + 144, Y = getY(false) + 48;
    CdrawContext& dc = g_graphics.draw;
    const uint32_t body = stunTint(*this) == 0xffffffffu ? 0xffffff88u : 0xffff0000u;
    dc.drawPolygon(int(X), int(Y), float(int(radius)), body, body, 2.0f, float(age), 6, 6.0f, "");
    for (int k = 0; k < 6; ++k) {
        const float a = float(60 * k + age) * kDegree;
        dc.drawPolygon(int(X + 0.55f * radius * std::cos(a)), int(Y + 0.55f * radius * std::sin(a)), 0.22f * radius,
                       0xff000000, 0xff000000, 2.0f, float(age), 24, 4.0f, "");
    }
    dc.drawPolygon(int(X), int(Y), 0.22f * radius, 0xff000000, 0xff000000, 2.0f, float(age), 24, 4.0f, "");
    // Shots still to come, including unopened clips: 3 in the gun and 2 clips show 15.
    drawLabel(*this, formatText("%d", shotsLeft + 6 * clips));
}

// ---------------------------------------------------------------------------
// Vines

Csly::Csly(Csly* parentVine, int generation_) : generation(generation_) {
    // Generations 0 to 2 fork and later ones only continue, so a tree widens to at most eight
    // vines in a generation and then just gets longer.
    branchesLeft = generation < 3 ? 2 : 1;
    const int spread = g_random.randInt(120);
    // The angle runs from 30 to 149 degrees, whose sine is at least about 0.5, so a vine grows
    // toward the opponent and never sideways or back.
    const float a = float(30 + spread) * kDegree;
    vx = portableCos(a) * 0.5f;
    vy = -float(side) * portableSin(a) * 0.5f;
    if (parentVine) {
        parent = parentVine;
        parentRelative = true;
        x = y = 0;
    }
    // Kept as a plain pointer for drawing the line. It relies on the vine dying together with its
    // parent; the root has none and draws no line.
    lineParent = parentVine;
    radius = 4;
    power = 1;
    rehitInterval = 60;
    tags.clear();
    tags.push_back("hex_attack");
    handlers.clear();
}

void Csly::grow() {
    // At most one step per call, and the rest is kept: 14 energy pays for two steps and leaves 2.
    // Once the branches are used up, further energy is still spent but spawns nothing.
    if (energy < 6) return;
    energy -= 6;
    if (branchesLeft > 0) spawnObject(new Csly(this, generation + 1));
    branchesLeft -= 1;
    // A spent vine no longer feeds, hurts or counts as a drone.
    if (branchesLeft == 0) tags.clear();
}

bool Csly::update() {
    if (feedCooldown > 0) feedCooldown -= 1;
    turnAtSideWalls(*this);
    // The velocity is relative to the parent, so the vine keeps following it after this stop.
    if (age == 60) vx = vy = 0; // grown 30 units out from its parent
    if (age % 30 == 0) grow();
    return false;
}

void Csly::draw() {
    if (!lineParent) return;
    const float X = getX(false) + 144, Y = getY(false) + 48;
    const float PX = lineParent->getX(false) + 144, PY = lineParent->getY(false) + 48;
    g_graphics.draw.drawLine(int(X), int(Y), int(PX), int(PY), 0xff008000, 0xff008000, 4, 0);
}

// Note the parameter order: vy comes before hp, and vx last. The base constructor still draws a
// random angle for a seed, although the velocity is overwritten below, so removing that draw would
// shift all later random numbers.
CslySeed::CslySeed(int px, int py, float vy_, int hp_, float vx_) : Csly(nullptr, 0) {
    tags.push_back("drone");
    addHandler("attack", &Cdrone::onAttack);
    addHandler("drone", &Cdrone::onDrone);
    addHandler("hexdrone", &CslySeed::stop);
    addHandler("hexdrone", &Cdrone::onHexdrone);
    mass = 0.25f;
    x = float(px);
    y = float(py);
    hp = hp_;
    vx = vx_;
    vy = vy_;
}

bool CslySeed::stop(Clives*) {
    // The halt is not lasting: update speeds the seed up again, so it is held only as long as the
    // contact repeats.
    vx = vy = 0;
    return false;
}

bool CslySeed::update() {
    if (feedCooldown > 0) feedCooldown -= 1;
    decayHp(180);
    turnAtSideWalls(*this);
    // Thrust and drag settle at 0.098 / 0.02 = 4.9 units a frame toward the opponent, whatever the
    // starting speed, while sideways motion dies out. Csly::update is not called, so a seed does
    // not stop at age 60 and tries to grow on every update, not every 30 frames.
    vy = (vy - float(side) * 0.1f) * 0.98f;
    vx = vx * 0.98f;
    grow();
    return false;
}

void CslySeed::draw() {
    const int X = int(getX(false) + 144), Y = int(getY(false) + 48);
    CdrawContext& dc = g_graphics.draw;
    dc.drawPolygon(X, Y, 2 * radius, 0xff80a080, 0xff80a080, 2.0f, float(age * 15), 8, 4.0f, "");
    dc.drawPolygon(X, Y, 2, 0xff000000, 0x80000000, 2.0f, float(age * 15), 8, 4.0f, "");
    drawLabel(*this, formatText("%d", hp));
}

// ---------------------------------------------------------------------------
// Cvase_unit

Cvase_unit::Cvase_unit(int level_, int hp_) : Cmyself(level_, hp_, 0x100000, 0x800040) {
    radius = 1;
    mass = -1.0f;
    noPush = true;
}

// At least one frame: from level 721 on the division alone gives 0.
int Cvase_unit::throwPeriod() const { return std::max(1, 720 / std::max(1, level)); }
// About half a period, so throws fall mid-period: level 1 throws at age 360 and then every 720
// frames, level 4 at 90 and then every 180. The remainder keeps the phase below the period;
// otherwise the test in update would never match.
int Cvase_unit::throwPhase() const { return (360 / std::max(1, level)) % throwPeriod(); }

bool Cvase_unit::update() {
    if (radius < 48) radius += 1;
    if (age % throwPeriod() == throwPhase()) {
        // One random angle feeds both velocity parts, so a seed leaves at speed 4 in any
        // direction, even backward, and its own thrust then bends it toward the opponent.
        const int turn = g_random.randInt(360);
        const float a = float(turn) * kDegree;
        spawnObject(new CslySeed(int(getX(false)), int(getY(false)), portableSin(a) * 4, 24, portableCos(a) * 4));
    }
    driftHome(*this);
    decayHp(60);
    return false;
}

void Cvase_unit::draw() {
    const float X = getX(false) + 144, Y = getY(false) + 48;
    const uint32_t tint = stunTint(*this);
    // The flower opens with the radius, reaching scale 0.4 at 48. The five petals stand 72 degrees
    // apart and turn one degree a frame.
    const float scale = radius * 0.4f / 48;
    for (int k = 0; k < 5; ++k)
        g_graphics.draw.drawSprite(int(X), int(Y - 48), 256, 128, tint, 0, 0, scale, scale, 0, 0.375f,
                                   float(72 * k + age) * kDegree, 0, "obj/vase.bmp");
    drawLabel(*this, formatText("Lv%d %d", level, hp));
}
