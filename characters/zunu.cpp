/*
 * Fills a character kit's handler table with launchers for a balloon, a bomb, a copter and a
 * summoned unit, and implements how each moves, bursts and is drawn. The launchers turn an
 * attack's chain and strength into one number, from which the object derives its blast radius or
 * its hp. Balloon, bomb and missile share one pattern: a touch, damage or kill handler only raises
 * a flag, and a later update() spawns a Czunubomb and returns true to end the object. Speeds
 * toward the opponent are multiplied by side; for side 1 the opponent lies toward smaller y.
 */
#include "characters/zunu.h"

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

namespace {

// A random blue byte for flickering colours (appearance only).
uint32_t flickerBlue() { return uint32_t(std::rand() & 0xff); }

} // namespace

// ---------------------------------------------------------------------------
// Kit

void initKitZunu(CcharacterKit& kit) {
    // The table holds six columns per value, so value 4 starts at 6 * 3 = 18 and its balloon sits
    // at index 20.
    for (int value : {1, 4}) {
        const int base = 6 * (value - 1);
        kit.handlers[base + 0] = &CcharacterKit::noOp;
        kit.handlers[base + 1] = &CcharacterKit::noOp;
        kit.handlers[base + 2] = &launchCzunuBaloon;
        kit.handlers[base + 3] = &launchCabaddon;
        kit.handlers[base + 4] = &launchCquadroCopter;
        kit.handlers[base + 5] = &CcharacterKit::noOp;
    }
    // Indices 39 to 41, the last three columns of row 6.
    for (int column = 3; column < 6; ++column) kit.handlers[6 * 6 + column] = &summonUnitZunu;
}

// The chain counts up to 4 and strength enters by its square root: chain 2 at strength 4 gives
// int(36 * 2) = 72.
void launchCzunuBaloon(CcharacterKit&, const CattackEvent& e) {
    const int m = std::min(e.chain, 4);
    spawnObject(new CzunuBaloon(e.x, e.y, int(float(m * 18) * std::sqrt(e.strength))));
}

// Scales like the balloon, with 12 per chain step instead of 18: chain 6 at strength 1 is capped
// to 48.
void launchCabaddon(CcharacterKit&, const CattackEvent& e) {
    const int m = std::min(e.chain, 4);
    spawnObject(new Cabaddon(e.x, e.y, int(std::sqrt(e.strength) * 12 * float(m))));
}

// Strength counts in full here, and the chain goes through chainFactor instead of the cap at 4.
void launchCquadroCopter(CcharacterKit&, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    spawnObject(new CquadroCopter(e.x, e.y, int(float(T * 2) * e.strength)));
}

// A refused summon spawns nothing. takeUnitFromLastSpawn() has to follow the spawn directly,
// because it goes by the latest spawn.
void summonUnitZunu(CcharacterKit& kit, const CattackEvent& e) {
    if (!kit.applySummon(0.75f, e)) return;
    spawnObject(new Czunu_unit(kit.unitLevel, kit.nextUnitHp));
    kit.takeUnitFromLastSpawn();
}

// ---------------------------------------------------------------------------
// Czunubomb

Czunubomb::Czunubomb(int px, int py, int maxRadius_, int power_) : CswellingBlast<Czunubomb>(4) {
    x = float(px);
    y = float(py);
    maxRadius = maxRadius_;
    power = power_;
    radius = 1;
    pushMode = 1;
    pushStrength = 16;
    rehitInterval = -1;
}

void Czunubomb::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    g_graphics.draw.drawRing(int(sx), int(sy), int(radius), 0.75f, 1.0f, 0, 0xffff0000, 0x00ff0000, 0, 360, 15);
}

// ---------------------------------------------------------------------------
// CzunuBaloon

CzunuBaloon::CzunuBaloon(int px, int py, int count) {
    x = float(px);
    y = float(py);
    mass = -1.0f;
    radius = 1;
    hp = 24;
    popped = false;
    tags.push_back("wash_baloon");
    addHandler("drone", &CzunuBaloon::popOnDrone);
    power = count;
    // The square root makes the blast's area follow the power: 18 gives int(14.70 * 4) = 58, and
    // four times that power, 72, gives 117.
    bombRadius = int(std::sqrt(float(12 * count)) * 4);
}

bool CzunuBaloon::update() {
    const float sigma = float(side);
    // Twenty such steps build up a speed of 0.2 toward the opponent. The cosine terms below swing
    // vx with a period of 120 frames and vy with one of 180.
    if (age < 20) vy -= 0.01f * sigma;
    if (radius < 12) radius += 1;
    vx -= portableCos(float(age * 3) * kDegree) * 0.01f * sigma;
    vy -= portableCos(float(age * 2) * kDegree) * 0.01f * sigma;
    // However many touches and hits set the flag in one frame, a single blast is spawned, at the
    // balloon's current place.
    if (popped) {
        spawnObject(new Czunubomb(int(getX(false)), int(getY(false)), bombRadius, power));
        return true;
    }
    return false;
}

bool CzunuBaloon::popOnDrone(Clives*) {
    popped = true;
    return false;
}

// Returns false even when hp runs out, which leaves the end to update(). A hit of 30 on 24 hp
// leaves -6 and pops the balloon; after that, further damage changes nothing, nor does an amount
// of 0 or less.
bool CzunuBaloon::takeDamage(int amount) {
    // Shot down, it bursts instead of dying.
    if (hp > 0 && amount > 0) {
        hp -= amount;
        if (hp <= 0) popped = true;
    }
    return false;
}

void CzunuBaloon::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    // Power 18 draws 4 corners, 36 draws 6 and 72 draws 10.
    const int corners = (power / 18) * 2 + 2; // the outline shows the strength
    CdrawContext& dc = g_graphics.draw;
    dc.drawPolygon(int(sx), int(sy), 3 * radius, 0x80ff0000, 0x00ff0000, 2.0f, 90, corners, 4.0f, "");
    dc.drawPolygon(int(sx), int(sy), radius, 0x00ff0000, 0xffff0000, 2.0f, 90, corners, 4.0f, "");
    drawLabel(*this, formatText("%d", hp));
}

// ---------------------------------------------------------------------------
// CquadroCopter

float CquadroCopter::phaseAt(float px) {
    // Clamped: a copy made at some other place (a capture builds one at x 0)
    // would otherwise get no phase at all; the copy's own phase replaces it.
    const float c = std::clamp((px - 96) / 80, -1.0f, 1.0f);
    // Inverts the x formula of update(), so the sweep begins where the copter was launched: x 136
    // gives c = 0.5 and a phase of 60 degrees.
    return portableAcos(c) / kDegree;
}

CquadroCopter::CquadroCopter(int px, int py, int count) {
    // The extra point gives a copter whose count was truncated to 0 one hp to start with.
    hp = count + 1;
    x = float(px);
    y = float(py);
    vy = -0.2f * float(side);
    phase = phaseAt(float(px));
    radius = 12;
    rotor = 0;
    mass = -1.0f;
    tags.push_back("wash_copter");
}

bool CquadroCopter::update() {
    decayHp(120);
    // 12 degrees a frame, one turn in 30 frames.
    rotor += 0.20943952f;
    phase += 0.5f;
    // x is set outright from the phase, so a sideways push does not last; only y is left to the
    // velocity. The phase rises, so a copter launched at x 96 heads for x 16 first.
    x = portableCos(phase * kDegree) * 80 + 96;
    // age / 30 numbers blocks of 30 frames and every seventh block fires: at 210, 215 and on to
    // 235, then not again until 420.
    if ((age / 30) % 7 == 0 && age % 5 == 0) {
        auto* shot = new Cshot(1);
        shot->x = float(int(getX(false)));
        shot->y = float(int(getY(false)));
        shot->halfWidth = shot->halfHeight = 0;
        shot->power = 3;
        shot->radius = 4;
        shot->vx = 0;
        shot->vy = -8.0f * float(side);
        shot->rehitInterval = -1;
        spawnObject(shot);
    }
    return false;
}

void CquadroCopter::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    const float L = 1.5f * radius;
    for (float r : {rotor, rotor + kQuarterTurn}) {
        const float dx = L * std::cos(r), dy = L * std::sin(r);
        g_graphics.draw.drawLine(int(sx - dx), int(sy - dy), int(sx + dx), int(sy + dy), 0xffff8080, 0xffff8080, 3,
                                 0);
    }
    drawLabel(*this, formatText("%d", hp));
}

// ---------------------------------------------------------------------------
// Cabaddon

Cabaddon::Cabaddon(int px, int py, int count) : CtouchTrigger<Cabaddon>(4) {
    x = float(px);
    y = float(py);
    triggered = false;
    // Twice the balloon's factor under the root, so equal power bursts wider: 12 gives int(16.97 *
    // 4) = 67.
    bombRadius = int(std::sqrt(float(24 * count)) * 4);
    power = count;
    addHandler("drone", &Cabaddon::trigger);
    radius = 8;
    vx = 0;
    // At 6 units a frame, the 48 frames of the longest flight cover about 288 units.
    vy = -6.0f * float(side);
}

bool Cabaddon::update() {
    if (age != 48 && !triggered) return false;
    spawnObject(new Czunubomb(int(getX(false)), int(getY(false)), bombRadius, power));
    return true;
}

void Cabaddon::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    g_graphics.draw.drawPolygon(int(sx), int(sy), radius, 0x00ff0000, 0xffff0000, 2.0f, 0, 24, 4.0f, "");
    // Two zigzag streamers behind the bomb, growing 6 units a frame.
    const float sigma = float(side);
    // i mirrors the two streamers and t flips every 16 units, which puts the points 4 units left
    // and right in turn. Their growth equals the flight speed, so they reach back to about the
    // launch point.
    for (int i : {-1, 1}) {
        g_vertexList.clear();
        g_vertexList.push_back({sx, sy, 0, 1, 0xffff0000u, 0, 0});
        int t = -1;
        for (int d = 8; d < age * 6; d += 16, t = -t)
            g_vertexList.push_back(
                {sx + float(4 * t * i), sy + sigma * float(d), 0, 1, 0xffff0000u | flickerBlue(), 0, 0});
        // A line strip needs two points. At ages 0 and 1 only the head vertex exists, and it is
        // dropped so that it cannot slip into a later shape.
        if (g_vertexList.size() >= 2)
            g_graphics.draw.flushVertices(kLineStrip, "");
        else
            g_vertexList.clear();
    }
}

// ---------------------------------------------------------------------------
// Czunumissile

Czunumissile::Czunumissile(float px, float py, float pvx, float pvy) : Cbullet(2) {
    target.reset();
    x = px;
    y = py;
    vx = pvx;
    vy = pvy;
    exploded = false;
    radius = 12;
    heading = float(portableAtan2(double(vy), double(vx)));
    speed = 0;
}

Czunumissile::~Czunumissile() { target.reset(); }

// Returning false refuses the death; update() then bursts the missile, once, even if several
// things would have killed it.
bool Czunumissile::kill(Clives*) {
    exploded = true;
    return false;
}

bool Czunumissile::update() {
    if (exploded || age == 240) {
        spawnObject(new Czunubomb(int(getX(false)), int(getY(false)), 48, 8));
        return true;
    }
    if (age > 60) {
        // Used only on the frame that picks a new target, since the other two branches overwrite
        // it.
        float wanted = float(side) * 90 * kDegree;
        if (Clives* t = target.get()) {
            wanted = angleTowards(t, this);
        } else if (!g_targets.empty()) {
            // A new target; it is followed from the next frame.
            const int pick = g_random.randInt(int(g_targets.size()));
            target.set(*g_targets[std::size_t(pick)]);
        } else {
            // The middle of the opponent's edge.
            const float edgeY = side == 1 ? 0.0f : 768.0f;
            wanted = float(portableAtan2(double(edgeY - y), double(96 - x)));
        }
        // Adding 100 full turns keeps the number positive, so the remainder lies in 0..359 and
        // tells the shorter way round. With wanted -90 and heading 30 it is 240, so the missile
        // turns by -6 degrees. It turns 6 degrees each frame even when already on course, and so
        // weaves slightly about its line.
        const int d = int((wanted - heading) / kDegree + 36000) % 360;
        heading += d < 180 ? 0.10471976f : -0.10471976f;
    }
    // The launch velocity fades by 5 percent a frame; a start of 4 is below 0.2 by the time
    // steering begins.
    vx *= 0.95f;
    vy *= 0.95f;
    if (age > 60) {
        // Integer steps: 0 until age 69, 1 from age 70 and the full 6 from age 120. This motion is
        // added to x and y directly, apart from vx and vy.
        speed = float(std::min((age - 60) / 10, 6));
        x += portableCos(heading) * speed;
        y += portableSin(heading) * speed;
    }
    return false;
}

void Czunumissile::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    const uint32_t b = flickerBlue();
    g_graphics.draw.drawPolygon(int(sx), int(sy), 3 * radius, 0x7fff0000u | b, 0x00ff0000u | b, 2.0f, 0, 4, 4.0f, "");
    const float h = 0.75f * radius;
    const float points[8][2] = {{h, h},   {h / 3, h},       {h, -h},       {h / 3, h / 3},
                                {-h, -h}, {-h / 3, h / 3}, {-h, h},       {-h / 3, h}};
    g_vertexList.clear();
    for (const auto& p : points) g_vertexList.push_back({p[0], p[1], 0, 1, 0xffff0000u | b, 0, 0});
    transformVertices(sx, sy, heading + kQuarterTurn, 1);
    g_graphics.draw.flushVertices(kTriangleStrip, "");
}

// ---------------------------------------------------------------------------
// Czunu_unit

Czunu_unit::Czunu_unit(int level_, int hp_) : Cmyself(level_, hp_, 0x100000, 0x400040) {
    spawnEffect(new Csaint(int(x), int(y), 32));
}

bool Czunu_unit::update() {
    // Side 1 hovers around y 320 and side -1 around y 448, each 8 units up and down over 180
    // frames. It must be set before driftHome() uses it.
    homeY = float((6 - side) * 64) + portableCos(float(age * 2) * kDegree) * 8;
    // Fires at ages 240, 720, 1200 and so on; a unit below level 1 never fires.
    if (age % 480 == 240 && level >= 1) {
        // A fan toward the own side; the missiles turn round once they steer.
        for (int k = 1; k <= 2 * level; ++k) {
            // Spreads 2 * level missiles evenly inside the half circle, leaving out both ends:
            // level 1 gives 60 and 120 degrees, level 2 gives 36, 72, 108 and 144.
            const float a = float(180 * k / (2 * level + 1)) * kDegree;
            spawnObject(new Czunumissile(getX(false), getY(false), 4 * portableCos(a),
                                         4 * portableSin(a) * float(side)));
        }
    }
    driftHome(*this);
    decayHp(60);
    return false;
}

void Czunu_unit::draw() {
    if (age < 45) return;
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    const float turn = upperTurn(*this);
    const uint32_t blink = stunTint(*this);
    CdrawContext& dc = g_graphics.draw;

    // The glow alone uses blend mode 1; the mode goes back to 0 before the sprites, or they and
    // later drawing would inherit it.
    g_graphics.states.setBlendMode(1);
    dc.drawPolygon(int(sx), int(sy), 3 * radius, 0x80ff0000, 0x00ff00ff, 2.0f, 0, 24, 4.0f, "");
    g_graphics.states.setBlendMode(0);

    const uint32_t blue = 129 + uint32_t(std::rand() % 126);
    dc.drawSprite(int(sx - 16), int(sy - 16), 32, 32, (0xc0ff0000u | blue) & blink, 128, 0, 1, 0, 0.5f, 0.5f, turn, 0,
                  "obj/myprops.bmp");
    dc.drawSprite(int(sx - 16), int(sy - 16), 32, 32, blink, 128, 32, 1, 0, 0.5f, 0.5f, turn, 0, "obj/myprops.bmp");
    drawLabel(*this, formatText("Lv%d %d", level, hp));
}
