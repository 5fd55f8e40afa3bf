/*
 * Gives one character its attacks: drones that dash at a nearby target, a drifting ball worn down
 * by drones, a wall that answers moving shots with cutters, and a summoned unit that charges and
 * leaves rows of needles. The launch functions turn an event's strength, chain and count into
 * sizes, and the spawned objects then run from their own update. Contact handlers mostly just
 * record what happened, a caught copy or a new state, and the next update spawns the results.
 * Directions are multiplied by side, with forward at -side in y.
 */
#include "characters/mold.h"

#include "battle/default_attacks.h"
#include "battle/effects.h"
#include "characters/angles.h"
#include "characters/object_drawing.h"
#include "media/draw_context.h"
#include "media/format_text.h"
#include "media/portable_math.h"
#include "media/random.h"
#include "media/vertex_list.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMoldCyan = 0x80ffff;

} // namespace

// ---------------------------------------------------------------------------
// Kit

void initKitMold(CcharacterKit& kit) {
    // Handlers lie in rows of six. This fills slots 6 to 10 and leaves slot 11 as it was; the loop
    // below fills slots 39 to 41.
    const int base = 6 * (2 - 1);
    kit.handlers[base + 0] = &CcharacterKit::noOp;
    kit.handlers[base + 1] = &CcharacterKit::noOp;
    kit.handlers[base + 2] = &launchCcoldAssassin;
    kit.handlers[base + 3] = &launchChorror;
    kit.handlers[base + 4] = &launchCmoldMirror;
    for (int column = 3; column < 6; ++column) kit.handlers[6 * 6 + column] = &summonUnitMold;
}

// The sizes agree with what update derives later. Strength 1 gives radius 12 and power 12, hence
// hp 24, and the square root of 6 * 24 is 12 again, so the drone does not jump in size on its
// first frame.
void launchCcoldAssassin(CcharacterKit&, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    const float radius = float(int(12.0f * std::sqrt(e.strength)));
    const int power = int(12.0f * e.strength);
    for (int i = 0; i < T; ++i) {
        // Both draws are made even when the chain leaves the drone at rest.
        int vy = g_random.randInt(9) - 4;
        int vx = g_random.randInt(9) - 4;
        if (T == 1) vx = vy = 0;
        spawnObject(new CcoldAssassin(e.x, e.y, radius, float(vx), float(vy), power));
    }
}

// The chain counts up to 4. Strength 1 with chain 2 gives k = 4, so 12 hp and a largest radius of
// 6; chain 4 or more gives k = 8, so 24 hp and radius 8.
void launchChorror(CcharacterKit&, const CattackEvent& e) {
    const int m = std::min(e.chain, 4);
    const float k = e.strength * std::sqrt(e.strength) * 2.0f * float(m);
    spawnObject(new Chorror(e.x, e.y, int(3.0f * k), int(3.0f * std::sqrt(k))));
}

void launchCmoldMirror(CcharacterKit&, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    const int w = std::min(e.chain, 4) + e.count - 1;
    // A wider wall gets less time on top of its fixed 240 frames. With T = 1, strength 3 and w = 3
    // it is 180 * 3 / 3 + 240 = 420 frames. Since w divides, chain and count must each be at least
    // 1.
    const int lifetime = int(float(T) * 180.0f * std::sqrt(3.0f * e.strength) / float(w) + 240.0f);
    spawnObject(new CmoldMirror(e.x, e.y, lifetime, w));
}

void summonUnitMold(CcharacterKit& kit, const CattackEvent& e) {
    // A refused summon spawns nothing. The level and hp are read only after applySummon has
    // accepted, and the kit takes its unit from the last spawn, so no other spawn belongs between
    // the two calls below.
    if (!kit.applySummon(1.0f, e)) return;
    spawnObject(new Cmold_unit(kit.unitLevel, kit.nextUnitHp));
    kit.takeUnitFromLastSpawn();
}

// ---------------------------------------------------------------------------
// CcoldAssassin

CcoldAssassin::CcoldAssassin(int px, int py, float r, float vx_, float vy_, int power_) {
    x = float(px);
    y = float(py);
    radius = r;
    vx = vx_;
    vy = vy_;
    power = power_;
    hp = 2 * power_;
    mass = 4.0f;
    locked = 0;
    tags.push_back("wash_assassin");
    tags.push_back("attack");
    addHandler("drone", &CcoldAssassin::kill);
    addHandler("erase", &CcoldAssassin::kill);
}

CcoldAssassin::~CcoldAssassin() { leaveBubble(*this, kMoldCyan); }

bool CcoldAssassin::update() {
    // Size and power follow hp, so a damaged drone shrinks and hits more weakly. The power given
    // to the constructor lasts only until this point: 12 there means hp 24, and so power 24 from
    // the first update. Below 3 hp the radius stays at 4.
    radius = std::max(4.0f, std::sqrt(float(6 * hp)));
    power = hp;
    bounceOffSideWalls(*this);
    if (!locked) {
        vx *= 0.95f;
        // Drag against a small forward push settles at 0.015 / 0.05 = 0.3 units per frame,
        // whatever the launch speed was.
        vy = 0.95f * vy - 0.015f * float(side);
        if (age >= 46) {
            // Takes the first target in list order within 128 units, which need not be the
            // nearest. Entries can be null. Once locked, the drone skips both drag and search, so
            // it keeps its speed of 8 and does not follow the target, though side walls still turn
            // it.
            for (CobjectEntry* entry : g_targets) {
                const Clives* t = entry ? entry->get() : nullptr;
                if (!t || !(distanceBetween(t, this) < 128)) continue;
                const float a = angleTowards(t, this);
                vx = 8 * portableCos(a);
                vy = 8 * portableSin(a);
                locked = 1;
                leaveBubble(*this, kMoldCyan);
                break;
            }
        }
    }
    return isFarOutside(*this);
}

void CcoldAssassin::draw() {
    const int sx = int(getX(false) + 144), sy = int(getY(false) + 48);
    g_graphics.states.setBlendMode(1);
    g_graphics.draw.drawPolygon(sx, sy, 3 * radius, 0x8000ffff, 0x0000ffff, 0.75f, float(age), 24, 6.0f, "");
    g_graphics.draw.drawPolygon(sx, sy, 1.5f * radius, 0x0000ffff, 0xffffffff, 0.5f, float(age), 24, 6.0f, "");
    g_graphics.states.setBlendMode(0);
}

// ---------------------------------------------------------------------------
// CmoldCutter

CmoldCutter::CmoldCutter() : Cbullet(0) {}

CmoldCutter::~CmoldCutter() { leaveBubble(*this, kMoldCyan); }

bool CmoldCutter::update() { return Cshot::updateShot(*this); }

void CmoldCutter::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    const float heading = std::atan2(vy, vx);
    const float R = 1.5f * radius;
    g_graphics.states.setBlendMode(1);
    g_graphics.draw.drawPolygon(int(sx), int(sy), 3 * R, 0x8080ffff, 0x0080ffff, 2.0f, 0, 24, 4.0f, "");
    g_vertexList.clear();
    // Builds a crescent as a strip of 13 vertex pairs: the outer arc is a half circle, the inner
    // one the same arc flattened to a third. It bulges up the screen, so the quarter turn added to
    // the heading makes the bulge lead.
    for (int t = 0; t <= 180; t += 15) {
        const float c = std::cos(float(t) * kDegree), s = std::sin(float(t) * kDegree);
        g_vertexList.push_back({R * c, R / 2 - R * s, 0, 1, 0xffffffff, 0, 0});
        g_vertexList.push_back({R * c, R / 2 - R * s / 3, 0, 1, 0xff80ffff, 0, 0});
    }
    transformVertices(sx, sy, heading + kQuarterTurn, 1.0f);
    // The strip is drawn here, so this must come before the blend mode is set back.
    g_graphics.draw.flushVertices(kTriangleStrip, "");
    g_graphics.states.setBlendMode(0);
}

// ---------------------------------------------------------------------------
// CmoldMirror

CmoldMirror::CmoldMirror(int px, int py, int life, int widthCells) : CglidingWall<Cbullet>(4) {
    x = float(px);
    y = float(py);
    lifetime = life;
    halfWidth = 16.0f * float(widthCells);
    halfHeight = 16;
    vy = -18.0f * float(side);
    power = 0;
    mass = -1.0f;
    // Drops the handlers set so far, so the wall reacts only to the four tags added below.
    handlers.clear();
    tags.push_back("magic");
    addHandler("lycoex", &CmoldMirror::onCatch);
    addHandler("strong_bullet", &CmoldMirror::onCatch);
    addHandler("weak_bullet", &CmoldMirror::onCatch);
    addHandler("invisible_bullet", &CmoldMirror::onCatch);
}

CmoldMirror::~CmoldMirror() { caught.clear(); }

// Keeps a copy of the Clives part of a moving shot for the next update and leaves the shot itself
// as it is. Objects at rest are ignored, since they have no direction to send back.
bool CmoldMirror::onCatch(Clives* other) {
    if (other->vx == 0 && other->vy == 0) return false;
    caught.push_back(*other);
    return false;
}

bool CmoldMirror::update() {
    while (!caught.empty()) {
        const Clives& copy = caught.front();
        if (copy.power != 0) {
            auto* cutter = new CmoldCutter();
            cutter->x = float(int(copy.getX(false)));
            cutter->y = float(int(copy.getY(false)));
            cutter->power = copy.power;
            cutter->vx = copy.vx;
            cutter->vy = -copy.vy;
            // The cutter is a circle around a shot that may be a box: radius plus the larger half
            // size. Radius 4 with half sizes 10 and 6 gives 14.
            cutter->radius = float(int(std::max(copy.radius + copy.halfHeight, copy.halfWidth + copy.radius)));
            spawnObject(cutter);
        }
        // The copy is a reference to the front element, so it may be removed only after its last
        // use. Copies with power 0 are dropped without a cutter.
        caught.pop_front();
    }
    return CglidingWall<Cbullet>::update();
}

void CmoldMirror::draw() {
    // Opaque on the edge that faces the opponent.
    const uint32_t upperColour = side == 1 ? 0xffffffffu : 0x0000ffffu;
    const uint32_t lowerColour = side == 1 ? 0x0000ffffu : 0xffffffffu;
    drawWallBand(*this, upperColour, lowerColour);
    drawSecondsLeft(*this);
}

// ---------------------------------------------------------------------------
// Chorror

Chorror::Chorror(int px, int py, int hp_, int largest) {
    x = float(px);
    y = float(py);
    hp = hp_;
    maxRadius = largest;
    vx = vy = 0;
    radius = 0;
    halfHeight = 0;
    power = 3;
    mass = -1.0f;
    rehitInterval = 10;
    noPush = true;
    addHandler("drone", &Chorror::onDroneContact);
    tags.push_back("attack");
}

bool Chorror::update() {
    // Grows by one unit every second frame, so a largest radius of 6 takes about 12 frames.
    if (age % 2 == 0 && radius < float(maxRadius)) radius += 1;
    vx = 0;
    halfHeight = radius;
    // Push and drag balance at 4.9 units per frame forward. A drone contact halves the speed, and
    // it builds up again from there.
    vy = (vy - 0.1f * float(side)) * 0.98f;
    return isFarOutside(*this);
}

bool Chorror::onDroneContact(Clives*) {
    // Contacts count only at ages divisible by 6, and each one costs a single hp whatever the
    // drone's power. The shake below moves the position directly, because update resets vx to 0.
    if (age % 6 != 0) return false;
    hp -= 1;
    if (hp <= 0) dead = true;
    vy *= 0.5f;
    const int dx = g_random.randInt(7) - 3;
    x += float(dx);
    const int dy = g_random.randInt(7) - 3;
    y += float(dy);
    return false;
}

void Chorror::draw() {
    const int sx = int(getX(false) + 144), sy = int(getY(false) + 48);
    g_graphics.states.setBlendMode(1);
    g_graphics.draw.drawRing(sx, sy, int(1.25f * radius), 0, 2.5f, 0, 0xff60c0c0, 0x80ffffff, 0, 360, 45);
    drawLabel(*this, formatText("%d", hp));
    g_graphics.states.setBlendMode(0);
}

// ---------------------------------------------------------------------------
// Needles

Cneedle::Cneedle(int px, int py) : Cbullet(4) {
    x = float(px);
    y = float(py);
    power = 18;
    length = 0;
    radius = 4;
    rehitInterval = -1;
}

// The needle grows through age 12, stands still until 49 and shrinks from 50. It ends when the
// length falls below zero, so it still exists for the frame at length 0.
bool Cneedle::update() {
    if (age <= 12) length += 1;
    if (age == 10) tags.clear(); // it hurts only in its first ten frames
    if (age >= 50) length -= 1;
    return length < 0;
}

void Cneedle::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    const bool upper = getY(false) < 384;
    const int height = 6 * length;
    // The needle's foot stays at its position: for side -1 it reaches up the screen from there,
    // otherwise down.
    const int top = side == -1 ? int(sy - float(height)) : int(sy);
    g_graphics.draw.drawSprite(int(sx - 16), top, 32, height, 0xffffffff, 192, 160, 1, 1, 0.5f, 0.5f,
                               upper ? kHalfTurn : 0.0f, 0, "obj/props.png");
}

CneedleMethod::CneedleMethod(int px, int py, float vx_, float vy_, int count) : Cbullet(4) {
    x = float(px);
    y = float(py);
    vx = vx_;
    vy = vy_;
    remaining = count;
    handlers.clear();
    tags.clear(); // nothing reacts to it
}

bool CneedleMethod::update() {
    // Age 0 is also divisible by 16 and is left out, so the first needle comes after a full
    // interval. A count of 3 drops needles at ages 16, 32 and 48, and the carrier ends with the
    // last one.
    if (age != 0 && age % 16 == 0) {
        remaining -= 1;
        spawnObject(new Cneedle(int(x), int(y)));
    }
    return remaining <= 0;
}

// ---------------------------------------------------------------------------
// Cmold_unit

Cmold_unit::Cmold_unit(int level_, int hp_) : Cmyself(level_, hp_, 0x203030, 0x102010) {
    state = kHover;
    addHandler("drone", &Cmold_unit::onChargeHit);
    addHandler("hexdrone", &Cmold_unit::onChargeHit);
    spawnEffect(new Csaint(int(x), int(y), 32));
}

// Runs a cycle of 480 frames: a new home column at 180, and a wind-up at 300 that leads to a
// charge. The charge lasts until a drone is hit or the next wind-up replaces it. A hit leads to
// release, a halt and then hovering again.
bool Cmold_unit::update() {
    const float sigma = float(side);
    collidable = age > 120;
    if (age % 480 == 180) homeX = float(48 + 32 * g_random.randInt(4));
    if (age % 480 == 300) {
        // A new wind-up, whatever it was doing.
        state = kWindUp;
        timer = 60;
        mass = -1.0f;
        // A short recoil away from the opponent, damped while the timer runs. The mass of -1 set
        // here stays until the halt ends and puts it back to 4.
        vy = 2 * sigma;
    }
    // The states run in this order within one frame, so a state entered at a
    // step below acts in that same frame.
    if (state == kWindUp) {
        vx *= 0.95f;
        vy *= 0.95f;
        if (countDown(timer)) state = kCharge;
    }
    if (state == kHover) {
        driftHome(*this);
    }
    if (state == kCharge) vy = -4 * sigma;
    if (state == kRelease) {
        // The three carriers go straight, right and left, and each drops as many needles as the
        // unit's level. At level 3 the side rows stand 32, 64 and 96 units out; from level 4 the
        // rows are longer, so the sideways speed is halved.
        const float v = level < 4 ? 2.0f : 1.0f;
        for (float ex : {0.0f, v, -v}) spawnObject(new CneedleMethod(int(x), int(y), ex, -2 * sigma, level));
        state = kHalt;
    }
    if (state == kHalt) {
        vx = vy = 0;
        // This timer was started by the contact in onChargeHit, not by the release step. Hovering
        // is handled further up, so the drift home starts in the next frame.
        if (countDown(timer)) {
            state = kHover;
            mass = 4.0f;
        }
    }
    decayHp(60);
    return false;
}

// Leaving kCharge at the first contact makes further contacts in the same frame do nothing, so one
// charge releases one set of needles. The needles themselves are spawned by the next update.
bool Cmold_unit::onChargeHit(Clives*) {
    if (state != kCharge) return false;
    vx = vy = 0;
    state = kRelease;
    timer = 60;
    return false;
}

void Cmold_unit::draw() {
    if (age < 45) return;
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    const float turn = upperTurn(*this);
    CdrawContext& dc = g_graphics.draw;
    const uint32_t tint = stunTint(*this);

    g_graphics.states.setBlendMode(1);
    dc.drawPolygon(int(sx), int(sy), 3 * radius, 0x8000ffff, 0x00ffffff, 2.0f, 0, 24, 4.0f, "");
    g_graphics.states.setBlendMode(0);
    dc.drawSprite(int(sx - 32), int(sy - 32), 64, 64, tint, 0, 0, 1, 1, 0.5f, 0.5f, turn, 0, "obj/character.bmp");
    g_graphics.states.setBlendMode(1);
    // The glow swings between 0 and 64 and repeats every 120 frames, as the angle moves 3 degrees
    // per frame.
    const int glow = int(32 * std::cos(3.0f * kDegree * float(age)) + 32);
    dc.drawPolygon(int(sx), int(sy), 3 * radius, withAlpha(glow, 0xffff80), 0x00ffff80, 2.0f, 0, 24, 4.0f, "");
    g_graphics.states.setBlendMode(0);
    drawLabel(*this, formatText("Lv%d %d", level, hp));
}
