/*
 * Sets up a kit of attacks for run values 4 and 6 plus a summoned unit, and runs the objects they
 * make. The launch handlers turn an event's strength and chain factor into a power, a lifetime or
 * a count, and hand a new object to spawnObject. From then on the object's update moves it frame
 * by frame and returns true when it is finished, while contact handlers mostly set a state that
 * the next update acts on. Movement is multiplied by side, so the same code serves both players.
 * The unit and its sickles are tied together by a handle and the sickleStop flag.
 */
#include "characters/ancie.h"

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
#include <cstdlib>

// ---------------------------------------------------------------------------
// Kit

void initKitAncie(CcharacterKit& kit) {
    // The table has six columns per run value, so value 4 fills slots 18 to 20 and value 6 fills
    // slots 30 to 32.
    for (int value : {4, 6}) {
        const int base = 6 * (value - 1);
        kit.handlers[base + 0] = &launchCshadowSphere;
        kit.handlers[base + 1] = &launchCillegal;
        kit.handlers[base + 2] = &launchCeyes;
    }
    // Slots 39 to 41: each special column summons the same unit.
    for (int column = 3; column < 6; ++column) kit.handlers[6 * 6 + column] = &summonUnitAncie;
}

void launchCshadowSphere(CcharacterKit&, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    spawnObject(new CshadowSphere(e.x, e.y, int(e.strength * 2.0f * float(T))));
}

// The result is a lifetime in frames, counted from creation and so including the 120 frames of
// waiting. Strength 3 with a chain factor of 1 gives 3 * 60 + 300 = 480. The constant 300 leaves
// time to fly even for a tiny strength.
void launchCillegal(CcharacterKit&, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    spawnObject(new Cillegal(e.x, e.y, int(e.strength * 60.0f * float(T) + 300.0f)));
}

// The product is cut to a whole number of eyes: strength 2.5 with a factor of 1 gives two.
void launchCeyes(CcharacterKit&, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    spawnObject(new Ceyes(e.x, e.y, int(float(T) * e.strength)));
}

// When applySummon refuses, nothing is spawned. Otherwise the spawn has to come directly before
// takeUnitFromLastSpawn, which takes the newest object as the kit's unit.
void summonUnitAncie(CcharacterKit& kit, const CattackEvent& e) {
    if (!kit.applySummon(1.0f, e)) return;
    spawnObject(new Cancie_unit(kit.unitLevel, kit.nextUnitHp));
    kit.takeUnitFromLastSpawn();
}

// ---------------------------------------------------------------------------
// CshadowSphere and its explosion

CshadowSphere::CshadowSphere(int px, int py, int power_) : CpassThrough<Cbullet>(2) {
    x = float(px);
    y = float(py);
    power = power_;
    radius = 12;
    vx = 0;
    vy = -6.0f * float(side);
    hit = false;
    blastRadius = 44;
}

// The hit flag is tested before the bounds, so a sphere struck near the edge still bursts. One
// that leaves the field unhit ends without an explosion.
bool CshadowSphere::update() {
    if (hit) {
        spawnObject(new CancieBomb(int(x), int(y), blastRadius, power));
        return true;
    }
    return isFarOutside(*this);
}

void CshadowSphere::draw() {
    g_graphics.draw.drawPolygon(int(getX(false) + 144), int(getY(false) + 48), radius, 0xff6000c0, 0xff000000, 2.0f,
                                0, 24, 4.0f, "");
}

CancieBomb::CancieBomb(int px, int py, int maxRadius_, int power_) : CswellingBlast<CancieBomb>(4) {
    maxRadius = maxRadius_;
    x = float(px);
    y = float(py);
    power = power_;
    radius = 1;
    pushMode = 1;
    // The push grows with the blast's final size: the sphere's 44 gives 2.75.
    pushStrength = float(maxRadius_) / 16;
    rehitInterval = -1;
}

void CancieBomb::draw() {
    const int sx = int(getX(false) + 144), sy = int(getY(false) + 48), r = int(radius);
    CdrawContext& dc = g_graphics.draw;
    dc.drawRing(sx, sy, r, 1.25f, 1.0f, 0, 0x80ff80ff, 0x00ff80ff, 0, 360, 15);
    dc.drawRing(sx, sy, r, 0.0f, 1.0f, 0, 0x80400080, 0x40400080, 0, 360, 15);
    dc.drawRing(sx, sy, r, 0.75f, 1.0f, 0, 0xff000000, 0x00000000, 0, 360, 15);
    // Leaves the blend mode at 0 for whatever is drawn next.
    g_graphics.states.setBlendMode(0);
}

// ---------------------------------------------------------------------------
// Cillegal

Cillegal::Cillegal(int px, int py, int life) {
    x = float(px);
    y = float(py);
    lifetime = life;
    hp = 1;
    state = kWaiting;
    mass = -1.0f;
    vx = vy = 0;
    halfWidth = halfHeight = 8;
    angle = 0.7853982f;
    power = 4;
    rehitInterval = 10;
    // The inherited handlers go first, so the three added below are the complete set this object
    // reacts with.
    handlers.clear();
    addHandler("attack", &Cdrone::takePush);
    addHandler("drone", &Cillegal::onContact);
    addHandler("hexdrone", &Cillegal::onContact);
    tags.push_back("attack");
    tags.push_back("wash_illegal");
}

Cillegal::~Cillegal() { leaveSizedBubble(*this, int(2 * halfWidth), 0x8000ff); }

// Refusing all damage leaves hp at its initial 1, so the lifetime test in update is what ends the
// diamond.
bool Cillegal::takeDamage(int) { return false; }

bool Cillegal::update() {
    // Kept inside the side walls here, where a drawn frame would have done it.
    bounceOffSideWalls(*this);
    if (state == kWaiting && age == 120) {
        mass = 4.0f;
        state = kFlying;
        vy = -8.0f * float(side);
    }
    if (state == kResting) {
        // Attacks can still push a resting diamond through takePush; this drag makes it glide to a
        // stop instead of drifting on.
        vx *= 0.97f;
        vy *= 0.97f;
    }
    return age > lifetime;
}

// Acts only in flight: touches while waiting do not spoil the launch, and a diamond already at
// rest is not snapped to another row. With y at 100, floor(100 / 32) is 3 and the new y is 112.
bool Cillegal::onContact(Clives*) {
    if (state != kFlying) return false;
    vx = vy = 0;
    y = 32 * std::floor(y / 32) + 16; // the centre of its cell row
    state = kResting;
    return false;
}

void Cillegal::draw() {
    const int sx = int(getX(false) + 144), sy = int(getY(false) + 48);
    CdrawContext& dc = g_graphics.draw;
    dc.drawPolygon(sx, sy, 4.5f * halfWidth, 0x80ff00ff, 0x00ff00ff, 2.0f, 90, 4, 4.0f, "");
    const bool flash = age % 5 == 0;
    dc.drawPolygon(sx, sy, 1.5f * halfWidth, flash ? 0xffffffffu : 0x00400080u, flash ? 0xff0000ffu : 0xffff0080u,
                   2.0f, 90, 4, 4.0f, "");
    drawSecondsLeft(*this);
}

// ---------------------------------------------------------------------------
// Eyes

CeyeAssassin::CeyeAssassin(int px, int py, float vx_, float vy_) : Cbullet(0) {
    x = float(px);
    y = float(py);
    vx = vx_;
    vy = vy_;
    homed = 0;
    power = 7;
    radius = 8;
    // Filling the whole trail with the starting point keeps the first drawn frames from stretching
    // a tail back to the field's corner.
    std::fill(std::begin(trailX), std::end(trailX), px);
    std::fill(std::begin(trailY), std::end(trailY), py);
}

CeyeAssassin::~CeyeAssassin() { leaveBubble(*this, 0x8000ff); }

bool CeyeAssassin::update() {
    if (!homed) {
        vx *= 0.9f;
        // Drag and the small constant pull balance at vy = -0.075, so a scattered eye slows to a
        // faint creep before it aims.
        vy = 0.9f * vy - 0.0075f;
        if (age == 120) {
            // The fallback heading, straight ahead for its side. It stands when there are no
            // targets or when the picked entry is empty. The list must be checked before the draw,
            // as randInt needs a non-zero size here.
            float a = -kQuarterTurn * float(side);
            if (!g_targets.empty()) {
                const int pick = g_random.randInt(int(g_targets.size()));
                const CobjectEntry* entry = g_targets[std::size_t(pick)];
                if (entry && *entry) a = angleTowards(entry->get(), this);
            }
            vx = 8 * portableCos(a);
            vy = 8 * portableSin(a);
            // Ends the drag above as well, so the speed of 8 holds from here on.
            homed = 1;
        }
    }
    return isFarOutside(*this);
}

void CeyeAssassin::draw() {
    // Copies from the old end towards the new; the other direction would overwrite each place
    // before it had been passed on.
    for (int k = kTrail - 1; k > 0; --k) {
        trailX[k] = trailX[k - 1];
        trailY[k] = trailY[k - 1];
    }
    trailX[0] = int(x);
    trailY[0] = int(y);
    CdrawContext& dc = g_graphics.draw;
    dc.drawPolygon(int(getX(false) + 144), int(getY(false) + 48), 48, 0x208000ff, 0x008000ff, 2.0f, 0, 24, 4.0f, "");
    // The height of the arcs' ends above their circle's centre, about 17. Subtracting it brings
    // both ends level with the eye's centre.
    const float h = 24 * std::sin(45 * kDegree);
    // Oldest first, so the present eye lies on top. The alphas run 0, 48, 96, 144 and then 255.
    for (int k = 8; k >= 0; k -= 2) {
        const float px = float(trailX[k]) + 144, py = float(trailY[k]) + 48;
        const int alpha = k == 0 ? 255 : 24 * (8 - k);
        // Uses std::rand rather than g_random, so drawing does not advance the sequence that
        // update draws its targets from.
        const int red = (std::rand() >> 4) % 256;
        uint32_t colour = (uint32_t(alpha) << 24) | (uint32_t(red) << 16) | 0xff;
        if (k == 0 && age % 7 == 0) colour = 0xffffffff;
        g_vertexList.clear();
        // Stops at 120 because the point for 135 degrees is the one the second arc starts with.
        // That arc ends where this one began, which closes the outline.
        for (int t = 45; t <= 120; t += 15) {
            const float c = std::cos(float(t) * kDegree), s = std::sin(float(t) * kDegree);
            g_vertexList.push_back({px + 24 * c, py + 24 * s - h, 0, 1, colour, 0, 0});
        }
        for (int t = 45; t <= 135; t += 15) {
            const float c = std::cos(float(t) * kDegree), s = std::sin(float(t) * kDegree);
            g_vertexList.push_back({px - 24 * c, py + h - 24 * s, 0, 1, colour, 0, 0});
        }
        dc.flushVertices(kLineStrip, "");
        dc.drawRing(int(px), int(py), 6, 0.75f, 1.0f, 0, colour, colour, 0, 360, 15);
    }
}

Ceyes::Ceyes(int px, int py, int count) {
    tags.clear();
    handlers.clear();
    x = float(px);
    y = float(py);
    remaining = count;
}

// Each sixth frame spends one eye, and the emitter ends in the same update that makes the last
// one. The two random numbers go into locals, y before x, because C++ does not fix the order in
// which a call's arguments are evaluated.
bool Ceyes::update() {
    if (age % 6 == 0) {
        remaining -= 1;
        const int drawnY = g_random.randInt(9);
        // With randInt(9) giving 0 to 8, side 1 gets -2 to 6 and side -1 gets -6 to 2: the scatter
        // leans backward, away from the opponent.
        const float eyeVy = float(2 * side - 4 + drawnY);
        const int drawnX = g_random.randInt(9);
        const float eyeVx = float(-4 + drawnX);
        spawnObject(new CeyeAssassin(int(x), int(y), eyeVx, eyeVy));
    }
    return remaining <= 0;
}

// ---------------------------------------------------------------------------
// CancieSickle

CancieSickle::CancieSickle(float ox, float oy, Cancie_unit* unit, CobjectHandle<Cancie_unit> unitHandle, float damp)
    : Cbullet(5), owner(std::move(unitHandle)), offsetX(ox), offsetY(oy), damping(damp) {
    parent = unit; // it dies with the unit
    // Its position is in field coordinates, not relative to the unit, so it starts on the unit and
    // is then pulled out to its own point.
    parentRelative = false;
    x = unit->getX(false);
    y = unit->getY(false);
    rehitInterval = 20;
    radius = 12;
    power = 4;
}

CancieSickle::~CancieSickle() { leaveBubble(*this, 0xff0000); }

bool CancieSickle::update() {
    const Cancie_unit* unit = owner.get();
    // Its cycle is over, or (a copy without a unit) it has none.
    if (!unit) return true;
    vx *= damping;
    vy *= damping;
    // The sign of offsetX makes the two sickles of a pair spin opposite ways; an offset of 24
    // turns 12 degrees per frame.
    angle += offsetX * 0.5f * kDegree;
    // Only the direction to the anchor point counts: the pull is 0.25 per frame at any distance,
    // so a sickle overshoots and keeps circling.
    const float g = float(portableAtan2(double(unit->getY(false) + offsetY - getY(false)),
                                        double(unit->getX(false) + offsetX - getX(false))));
    vx += 0.25f * portableCos(g);
    vy += 0.25f * portableSin(g);
    return unit->sickleStop;
}

void CancieSickle::draw() {
    const float r = radius;
    g_vertexList.clear();
    // The strip runs between a circle of radius r and one of two thirds r, shifted by r / 3. They
    // touch at angle 90 and lie furthest apart at 270, which makes a crescent.
    for (int t = 0; t <= 360; t += 15) {
        const float c = std::cos(float(t) * kDegree), s = std::sin(float(t) * kDegree);
        g_vertexList.push_back({-r * c, r * s, 0, 1, 0xffff0000, 0, 0});
        g_vertexList.push_back({-2.0f / 3 * r * c, 2.0f / 3 * r * s + r / 3, 0, 1, 0xffff0000, 0, 0});
    }
    transformVertices(getX(false) + 144, getY(false) + 48, angle, 1.0f);
    g_graphics.draw.flushVertices(kTriangleStrip, "");
}

// ---------------------------------------------------------------------------
// Cancie_unit

Cancie_unit::Cancie_unit(int level_, int hp_) : Cmyself(level_, hp_, 0x100000, 0x302060) {
    state = kHover;
    timer = 180;
    spawnEffect(new Csaint(int(x), int(y), 32));
    addHandler("drone", &Cancie_unit::onDashHit);
    addHandler("hexdrone", &Cancie_unit::onDashHit);
}

bool Cancie_unit::update() {
    const float sigma = float(side);
    // Home lies 64 beyond the middle line at 384: 320 for side 1 and 448 for side -1. It bobs by 8
    // over 180 frames.
    homeY = float((6 - side) * 64) + 8 * portableCos(float(2 * age) * kDegree);
    bounceOffSideWalls(*this);
    // The states run in this order within one frame, so a state entered at a
    // step below acts in that same frame.
    if (state == kHover) {
        if (countDown(timer)) {
            // Has to be cleared before the volley, or the new sickles would end at their first
            // update.
            sickleStop = false;
            const CobjectHandle<Cancie_unit> self = handleInCurrentList(this);
            // Higher levels throw more pairs but hold them closer: 32 at level 1, 16 at level 5.
            const float spread = float(4 * (9 - level));
            for (int i = 0; i < level; ++i) {
                // Later pairs lose less speed, 0.995 and then 0.99625 and so on, which draws apart
                // pairs that share the same anchor points.
                const float damp = float(1.0 - 0.005 * portablePowInt(0.75, i));
                spawnObject(new CancieSickle(spread, 32 * sigma, this, self, damp));
                spawnObject(new CancieSickle(-spread, 32 * sigma, this, self, damp));
            }
            timer = 90;
            mass = -1.0f;
            const int turn = g_random.randInt(30);
            dashAngle = float(turn - 15) * kDegree;
            state = kWindUp;
        }
        driftHome(*this);
    }
    if (state == kWindUp && countDown(timer)) state = kDash;
    // The dash has no timer; onDashHit is what ends it.
    if (state == kDash) {
        vx = 6 * portableSin(dashAngle);
        vy = -6 * sigma * portableCos(dashAngle);
    }
    if (state == kHit) state = kHalt;
    if (state == kHalt) {
        vx = vy = 0;
        if (countDown(timer)) {
            state = kReturn;
            timer = 90;
            mass = 4.0f;
        }
    }
    if (state == kReturn) {
        if (countDown(timer)) {
            state = kHover;
            timer = 120;
            // Stays true through the next hover, so each sickle's update gets to see it before the
            // next volley clears it.
            sickleStop = true; // the cycle's sickles end
        }
        driftHome(*this);
    }
    decayHp(60);
    return false;
}

// Changing the state at once means a second contact in the same frame costs nothing more. The
// shown "20" is separate text and must be kept equal to the damage.
bool Cancie_unit::onDashHit(Clives*) {
    if (state != kDash) return false;
    vx = vy = 0;
    state = kHit;
    timer = 90;
    takeDamage(20);
    spawnEffect(new Cpopstr(int(getX(false)), int(getY(false)), "20", 0xff0000));
    return false;
}

void Cancie_unit::draw() {
    if (age < 45) return;
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    const float turn = upperTurn(*this);
    CdrawContext& dc = g_graphics.draw;
    g_graphics.states.setBlendMode(1);
    dc.drawPolygon(int(sx), int(sy), 3 * radius, 0x80ff00ff, 0x00ffffff, 2.0f, 0, 24, 4.0f, "");
    // The sprite and the label need mode 0, so each glow switches to mode 1 and back.
    g_graphics.states.setBlendMode(0);
    dc.drawSprite(int(sx - 32), int(sy - 32), 64, 64, stunTint(*this), 64 * ((age / 10) % 4), 128, 1, 1, 0.5f, 0.5f,
                  turn, 0, "obj/character.bmp");
    g_graphics.states.setBlendMode(1);
    const int glow = int(32 * std::cos(6.0f * kDegree * float(age)) + 32);
    dc.drawPolygon(int(sx), int(sy), 3 * radius, withAlpha(glow, 0xffff80), 0x00ffff80, 2.0f, 0, 24, 4.0f, "");
    g_graphics.states.setBlendMode(0);
    drawLabel(*this, formatText("Lv%d %d", level, hp));
}
