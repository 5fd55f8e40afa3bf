/*
 * Sets up a kit whose runs of 3 and 6 place lasting helpers in the special columns, and runs those
 * helpers and the summoned unit. Each handler splits an event's strength and chain factor between
 * toughness and attack. Gun, ship and ball lose hp through decayHp, and their updates return
 * false, so none of them ends itself there. They attack by spawning short-lived bullets: a beam,
 * sparks and a pulse. The unit ignores ordinary motion and is placed afresh in each frame from a
 * start and a target point, dropping crayons in pairs.
 */
#include "characters/chan.h"

#include "battle/default_attacks.h"
#include "battle/effects.h"
#include "characters/angles.h"
#include "characters/object_drawing.h"
#include "media/draw_context.h"
#include "media/format_text.h"
#include "media/portable_math.h"
#include "media/random.h"

#include <algorithm>
#include <cmath>

namespace {

// In double, unlike kDegree: the ship's phase is converted to degrees first and narrowed to float
// once.
constexpr double kPi = 3.14159265358979311600e+00;

} // namespace

// ---------------------------------------------------------------------------
// Kit

void initKitChan(CcharacterKit& kit) {
    // Value 3 fills slots 12 to 17 and value 6 slots 30 to 35. The first three columns do nothing,
    // so only the special columns attack.
    for (int value : {3, 6}) {
        const int base = 6 * (value - 1);
        kit.handlers[base + 0] = &CcharacterKit::noOp;
        kit.handlers[base + 1] = &CcharacterKit::noOp;
        kit.handlers[base + 2] = &CcharacterKit::noOp;
        kit.handlers[base + 3] = &launchCchanGun;
        kit.handlers[base + 4] = &launchCchanShip;
        kit.handlers[base + 5] = &launchCchanBall;
    }
    for (int column = 3; column < 6; ++column) kit.handlers[6 * 6 + column] = &summonUnitChan;
}

// Strength decides how much the gun can take, the chain factor how hard it shoots.
void launchCchanGun(CcharacterKit&, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    spawnObject(new CchanGun(e.x, e.y, int(3 * e.strength), float(T)));
}

void launchCchanShip(CcharacterKit&, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    spawnObject(new CchanShip(e.x, e.y, int(float(T) * 12 * e.strength)));
}

// The other way round from the gun: the chain factor sets the hp, and strength sets the rolling
// speed.
void launchCchanBall(CcharacterKit&, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    spawnObject(new CchanBall(e.x, e.y, 24 * T, e.strength));
}

void summonUnitChan(CcharacterKit& kit, const CattackEvent& e) {
    if (!kit.applySummon(1.0f, e)) return;
    spawnObject(new Cchan_unit(kit.unitLevel, kit.nextUnitHp));
    kit.takeUnitFromLastSpawn();
}

// ---------------------------------------------------------------------------
// CballPulse

CballPulse::CballPulse(int px, int py, int power_) : CpulseRing<Cbullet>(5) {
    x = float(px);
    y = float(py);
    power = power_;
    radius = 0;
    halfWidth = halfHeight = 0;
    pushMode = 1;
    pushStrength = 0;
    rehitInterval = -1;
}

// Power is both the damage and the remaining life. A pulse of 12 loses 1 every three frames, so it
// lasts about 36 frames and grows to a radius of about 72.
bool CballPulse::update() {
    if (power > 0 && age % 3 == 0) power -= 1;
    radius += 2;
    return power <= 0;
}

// ---------------------------------------------------------------------------
// CchanBall

CchanBall::CchanBall(int px, int py, int hitPoints, float strength_) {
    x = float(px);
    y = float(py);
    hp = hitPoints + 1;
    vy = -2.0f * float(side);
    strength = strength_;
    state = 0;
    spin = 0;
    mass = 2.0f;
    radius = 12;
    addHandler("drone", &CchanBall::onContact);
    addHandler("hexdrone", &CchanBall::onContact);
    tags.push_back("wash_ball");
}

// Counts only during a launched roll (state 1). The speed is kept at the moment of contact because
// the velocity may have changed by the time update makes the pulse.
bool CchanBall::onContact(Clives*) {
    if (state == 1) {
        impactSpeed = std::sqrt(vx * vx + vy * vy);
        state = 2;
    }
    return false;
}

// Works in a cycle of 360 frames: slowing down in state 0, spinning up on the spot from 121 to
// 179, launching at 180. State 1 then rolls without drag until a contact or a loss of speed ends
// it, so one launch gives at most one pulse.
bool CchanBall::update() {
    const int a = age % 360;
    const float sigma = float(side);
    // The square root tempers strong events: strength 3 gives 1 and strength 12 gives 2, for
    // launch speeds of 6 and 12.
    const float drive = std::sqrt(strength / 3);
    if (a > 120 && a < 180) spin += -6 * sigma * drive * kDegree * 3; // the wind-up
    if (a == 180) {
        state = 1;
        vy = -6 * sigma * drive;
    }
    spin += vy * kDegree * 3; // rolling with its speed
    // Mirrors the position at either end of the field: 770 becomes 766.
    if (y < 0) y = -y;
    if (y > 768) y = 1536 - y;
    bounceOffSideWalls(*this);
    decayHp(60);
    if (state == 0) {
        vx *= 0.95f;
        vy *= 0.95f;
    }
    // Runs before the test for state 2, so a ball already slower than 3 by now goes back to rest
    // without a pulse.
    if (std::sqrt(vx * vx + vy * vy) < 3) state = 0;
    if (state == 2) {
        state = 0;
        // The factor comes to twice the impact speed: a hit at speed 6 makes a pulse of power 12.
        spawnObject(new CballPulse(int(x), int(y), int(impactSpeed * 3 * 2 / 3)));
    }
    return false;
}

void CchanBall::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    g_graphics.draw.drawSprite(int(sx - 16), int(sy - 16), 32, 32, stunTint(*this), 32, 64, 1, 0, 0.5f, 0.5f,
                               spin, 0, "obj/props.png");
    drawLabel(*this, formatText("%d", hp));
}

// ---------------------------------------------------------------------------
// CgunAtk and CchanGun

CgunAtk::CgunAtk(int px, int py, int power_) : CclippedBeam<Cbullet>(0) {
    x = float(px);
    y = float(py);
    power = power_;
    radius = 0;
    halfWidth = 0;
    halfHeight = 768;
    // Sets the box's pivot by side, so the line reaches ahead of the gun over twice its half
    // height instead of lying centred on it.
    pivotY = float(side);
    rehitInterval = 0;
    // Until it strikes, touching only shortens it.
    tags.clear();
    handlers.clear();
    addHandler("drone", &CgunAtk::clipAtDrone);
}

CgunAtk::~CgunAtk() { leaveSizedBubble(*this, 16, 0xff0000); }

bool CgunAtk::update() {
    // Waiting here gives the contact passes time to shorten the line through clipAtDrone before
    // the strike reads its length.
    if (age < 2) return false;
    // The strike: at the end of the line, in this frame's contact pass.
    y -= 2 * halfHeight * float(side);
    halfHeight = 0;
    radius = 6;
    tags.push_back("attack");
    // Ends the beam in the update that arms it, so it can strike for one frame at most.
    return true;
}

CchanGun::CchanGun(int px, int py, int hitPoints, float shotPower_) {
    homeX = float(px);
    homeY = float(py);
    x = homeX;
    y = homeY;
    hp = hitPoints + 1;
    shotPower = shotPower_;
    noPush = true;
    mass = 2.0f;
    radius = 12;
    tags.push_back("wash_police");
}

bool CchanGun::update() {
    const float sigma = float(side);
    // Fires every 120 frames, first at age 60. The bob below has the same period, so each shot
    // falls at the same point of it.
    if (age % 120 == 60) {
        spawnObject(new CgunAtk(int(x), int(y), int(shotPower * 6.0f)));
        vy += 6 * sigma; // recoil
    }
    decayHp(120);
    // Works the recoil off by pulling forward a little each frame, until the gun moves forward at
    // about 1.
    if (sigma * vy > -1) vy -= 0.05f * sigma;
    // Moves 1/32 of the way home in each frame, so a displaced gun eases back instead of jumping.
    x = (31 * x + homeX) / 32;
    y = (31 * y + homeY + 16 * portableCos(float(3 * age) * kDegree)) / 32;
    vx *= 0.95f;
    vy *= 0.95f;
    return false;
}

void CchanGun::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    g_graphics.draw.drawSprite(int(sx - 16), int(sy - 16), 32, 32, stunTint(*this), 0, 64, 1, 0, 0.5f, 0.5f,
                               -90 * float(side) * kDegree, 0, "obj/props.png");
    drawLabel(*this, formatText("%d", hp));
}

// ---------------------------------------------------------------------------
// CchanFire and CchanShip

CchanFire::CchanFire(int px, int py, float vx_, float vy_) : Cbullet(1) {
    x = float(px);
    y = float(py);
    vx = vx_;
    vy = vy_;
    power = 1;
    radius = 4;
    bounces = 2;
    rehitInterval = -1;
}

CchanFire::~CchanFire() { leaveBubble(*this, 0xff8800); }

// Reflects x about the line where its edge meets the wall: with radius 4, x 1 becomes 7. Using
// fabs makes the new speed point inward whatever it was before. The second wall contact uses up
// the bounces, so a spark rebounds once and ends at the next wall.
bool CchanFire::update() {
    if (x < radius) {
        x = 2 * radius - x;
        vx = std::fabs(vx);
        bounces -= 1;
    }
    if (x > 192 - radius) {
        x = 2 * (192 - radius) - x;
        vx = -std::fabs(vx);
        bounces -= 1;
    }
    return y < radius || y > 768 - radius || bounces <= 0;
}

void CchanFire::draw() {
    g_graphics.states.setBlendMode(1);
    g_graphics.draw.drawRing(int(getX(false) + 144), int(getY(false) + 48), int(radius + 2), 0.75f, 1.0f, 0,
                             0xffff8000, 0xffff0000, 0, 360, 45);
    g_graphics.states.setBlendMode(0);
}

CchanShip::CchanShip(int px, int py, int hitPoints) {
    x = float(px);
    y = float(py);
    hp = hitPoints + 1;
    direction = side;
    // Its place on the sway; clamped, as a ship placed outside 16..176 (a
    // captured copy is made at x 0 before its state is copied in) would
    // otherwise get no phase at all.
    const float across = std::clamp((x - 96) / 80, -1.0f, 1.0f);
    // Inverts the sway formula in update, so the ship carries on from where it was placed: x 136
    // is 0.5 across, which is 60 degrees.
    phase = float(portableAcos(double(across)) * 180.0 / kPi);
    radius = 16;
    halfWidth = 16;
    mass = 3.0f;
    noPush = true;
    tags.push_back("wash_ship");
}

bool CchanShip::update() {
    if (y < 0) direction = -1;
    if (y > 768) direction = 1;
    decayHp(30);
    // The old x is needed below: the heading comes from the step really taken, not from vx and vy.
    const float x0 = x;
    // One degree per frame makes a full sway of 360 frames, between x 16 and 176.
    phase += 1;
    x = 96 + 80 * portableCos(phase * kDegree);
    y -= 0.5f * float(direction);
    angle = float(portableAtan2(double(-0.5f * float(direction)), double(x - x0)));
    vx *= 0.95f;
    vy *= 0.95f;
    // Near the ends of each sway it sprays backward from its tail.
    if (std::fabs(portableSin(angle)) > 0.5f && age % 3 == 0) {
        const int spread = g_random.randInt(61);
        const float a = angle + float(spread - 30) * kDegree;
        const float tailX = x - radius * portableCos(angle), tailY = y - radius * portableSin(angle);
        // The minus signs send the sparks against the heading, within 30 degrees to either side.
        spawnObject(new CchanFire(int(tailX), int(tailY), -2 * portableCos(a), -2 * portableSin(a)));
    }
    return false;
}

void CchanShip::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    g_graphics.draw.drawSprite(int(sx - 32), int(sy - 16), 64, 32, stunTint(*this), 64, 0, 1, 0, 0.5f, 0.5f,
                               angle + kHalfTurn, 0, "obj/props.png");
    drawLabel(*this, formatText("%d", hp));
}

// ---------------------------------------------------------------------------
// Ccrayon

Ccrayon::Ccrayon(int px, int py, int turn) : Cbullet(4) {
    x = float(px);
    y = float(py);
    // Starts backward, towards its own side, and is braked until the launch at age 90.
    vy = 4.0f * float(side);
    halfWidth = 3;
    halfHeight = 12;
    power = 2;
    // Three full turns, the sign of turn choosing the direction.
    angle = float(turn) * 1080 * kDegree;
    rehitInterval = -1;
}

bool Ccrayon::update() {
    if (age == 90) vy = -8.0f * float(side);
    // Takes off one degree and then 5 percent per frame. From 1080 degrees this falls below one
    // degree after about 78 frames, so the crayon is nearly straight when it launches. Inside one
    // degree only the 5 percent acts, which avoids flipping from side to side about zero.
    if (angle > kDegree) angle -= kDegree;
    else if (angle < -kDegree) angle += kDegree;
    angle *= 0.95f;
    // Stops at the launch, so the speed of 8 set at age 90 is kept.
    if (age < 90) vy *= 0.95f;
    return isFarOutside(*this);
}

void Ccrayon::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    const float dx = halfHeight * std::sin(angle), dy = halfHeight * std::cos(angle);
    g_graphics.draw.drawLine(int(sx - dx), int(sy - dy), int(sx + dx), int(sy + dy), 0xffff8000, 0xffff8000, 6, 0);
}

// ---------------------------------------------------------------------------
// Cchan_unit

Cchan_unit::Cchan_unit(int level_, int hp_) : Cmyself(level_, hp_, 0x200000, 0x002000) {
    halfWidth = 14;
    halfHeight = 30;
    radius = 0;
    noPush = true;
    mass = -2.0f;
    // Equal start and target points hold the unit still through the glide arithmetic until the
    // first new target is picked.
    fromX = toX = int(x);
    fromY = toY = int(y);
    spawnEffect(new Csaint(int(x), int(y), 48));
}

// Until age 120 it only loses hp and cannot be touched. After that the place in the cycle, g,
// decides everything: a new target at 60, the glide up to 179, then rest and crayons from 240.
// Because x and y are set anew each frame, neither pushes nor glitches add up.
bool Cchan_unit::update() {
    collidable = age > 120;
    decayHp(60);
    if (age < 120) return false;
    const int g = age % cycleFrames();
    if (g == 60) {
        fromX = toX;
        fromY = toY;
        const int column = g_random.randInt(3);
        toX = 48 + 32 * column;
        const int depth = g_random.randInt(128);
        // For side 1 this gives 320 down to 193, always at least 64 beyond the middle line.
        toY = 384 - (64 + depth) * side;
    }
    if (g >= 61 && g <= 179) {
        // The glide, with now and then a glitch to a random point of it.
        x = float((fromX * (180 - g) + toX * (g - 60)) / 120);
        y = float((fromY * (180 - g) + toY * (g - 60)) / 120);
        // The range swings between about 8 and 136, so glitches come in waves, from 1 frame in 8
        // to 1 in 136. Adding 72 keeps the argument above zero at the sine's lowest point.
        const int r = g_random.randInt(int(64 * portableSin(float(9 * age) * kDegree) + 72));
        if (r == 0) {
            const float o = float(g_random.randInt(120)) / 120;
            x = float(fromX) * (1 - o) + float(toX) * o;
            y = float(fromY) * (1 - o) + float(toY) * o;
            const int jx = g_random.randInt(32);
            x += float(jx - 16);
            const int jy = g_random.randInt(32);
            y += float(jy - 16);
        }
    } else {
        x = float(toX);
        y = float(toY);
        const int r = g_random.randInt(int(64 * portableSin(float(4 * age) * kDegree) + 72));
        if (r == 0) {
            const int jx = g_random.randInt(64);
            x += float(jx - 32);
            const int jy = g_random.randInt(64);
            y += float(jy - 32);
        }
    }
    // One pair per level, 20 frames apart: level 3 drops them at 240, 260 and 280. The cycle has
    // to be longer than 220 + 20 * level frames for the last pair to appear.
    if (g >= 240 && g < 20 * level + 240 && g % 20 == 0) {
        spawnObject(new Ccrayon(int(x + 32), int(y), +1));
        spawnObject(new Ccrayon(int(x - 32), int(y), -1));
    }
    vx *= 0.9f;
    vy *= 0.9f;
    return false;
}

void Cchan_unit::draw() {
    if (age < 45) return;
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    const float turn = upperTurn(*this);
    g_graphics.draw.drawSprite(int(sx - 32), int(sy - 32), 64, 64, stunTint(*this), 0, 0, 1, 0, 0.5f, 0.5f,
                               turn, 0, "obj/chan_.bmp");
    drawLabel(*this, formatText("Lv%d %d", level, hp));
}
