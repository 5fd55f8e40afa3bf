/*
 * Fills the handler slots for runs of values 3 and 4 and for special runs, and implements the
 * mines, doors, vacuums and can-hiding unit that those handlers spawn. A launcher turns the
 * attack's chain and strength into constructor numbers and hands the object to spawnObject; after
 * that its own update moves it, while its tags and handlers decide what it touches. Directions
 * hang on side, 1 for the lower player and -1 for the upper, so minus side points at the opponent.
 * Compound objects are tied through parent, and the unit also rewrites the states of its cans in
 * its update.
 */
#include "characters/tre.h"

#include "battle/effects.h"
#include "characters/angles.h"
#include "characters/mind_pulse.h"
#include "characters/object_drawing.h"
#include "media/draw_context.h"
#include "media/format_text.h"
#include "media/portable_math.h"
#include "media/random.h"
#include "media/vertex_list.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// Kit

void initKitTRE(CcharacterKit& kit) {
    // Each value owns six slots, starting at 12 for value 3 and at 18 for value 4. The sixth slot
    // is not written here, so it keeps what the default kit put there.
    for (int value : {3, 4}) {
        const int base = 6 * (value - 1);
        kit.handlers[base + 0] = &CcharacterKit::noOp;
        kit.handlers[base + 1] = &CcharacterKit::noOp;
        kit.handlers[base + 2] = &launchCaccident;
        kit.handlers[base + 3] = &launchCtrapDoor;
        kit.handlers[base + 4] = &launchCvacuum;
    }
    for (int column = 3; column < 6; ++column) kit.handlers[6 * 6 + column] = &summonUnitTRE;
}

void launchCaccident(CcharacterKit&, const CattackEvent& e) {
    // Chain counts for at most 4, which also bounds the size that sets radius and sprite. Chain 2
    // with strength 3 gives power 96 and radius 15, doubled to 30 once the mine sticks.
    const int m = std::min(e.chain, 4);
    spawnObject(new Caccident(e.x, e.y, int(float(16 * m) * e.strength), m));
}

void launchCtrapDoor(CcharacterKit&, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    // On the side wall away from the run, at the mirrored height.
    const int rightWall = e.x < 96 ? 1 : 0;
    // A run at x 40, y 600 opens the door at x 192, y 168.
    spawnObject(new CtrapDoor(rightWall ? 192 : 0, 768 - e.y, int(float(4 * T) * e.strength / 3), rightWall));
}

void launchCvacuum(CcharacterKit&, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    // The square root makes the ring's area, not its radius, grow in proportion to strength:
    // strength 3 gives radius 96 and strength 12 gives 192.
    spawnObject(new Cvacuum(e.x, e.y, int(std::sqrt(e.strength / 3) * 96), (T + 2) * 9));
}

void summonUnitTRE(CcharacterKit& kit, const CattackEvent& e) {
    if (!kit.applySummon(0.5f, e)) return;
    // The unit's constructor spawns its cans before spawnObject receives the unit itself, so the
    // unit is still the last object spawned when takeUnitFromLastSpawn runs. Nothing may be
    // spawned between these two calls.
    spawnObject(new CTRE_unit(kit.unitLevel, kit.nextUnitHp));
    kit.takeUnitFromLastSpawn();
}

// ---------------------------------------------------------------------------
// CtrapDoor

CtrapDoor::CtrapDoor(int px, int py, int power_, int rightWall) : Cbullet(4) {
    x = float(px);
    y = float(py);
    power = power_;
    pivotX = float(2 * rightWall - 1); // +1 puts the box left of the hinge
    halfWidth = 0;
    radius = 0;
    halfHeight = 45;
    mass = 2.0f;
    pushMode = 2;
    pushX = float(16 * rightWall);
    pushY = 0;
    rehitInterval = -1;
}

bool CtrapDoor::update() {
    // The sine eases the opening: halfWidth is about 21 at age 5 and reaches 30 at age 10. Capping
    // the angle at 90 degrees keeps the door open afterwards instead of swinging it back.
    halfWidth = 30 * portableSin(float(std::min(9 * age, 90)) * kDegree);
    if (age == 10) tags.clear(); // harmless once open
    return age >= 60;
}

void CtrapDoor::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    // For a left-wall door pivotX + 1 is 0 and the sprite stays at the wall; for a right-wall door
    // it moves left by the full width of the box. Adding 2 to halfWidth leaves a thin strip
    // visible at width 0 and makes the scale exactly 1 when open. The fade starts at age 45.
    g_graphics.draw.drawSprite(int(sx - (pivotX + 1) * halfWidth), int(sy - 48), 64, 96,
                               withAlpha(std::min((60 - age) * 16, 255), 0xffffff), 128, 160, (halfWidth + 2) / 32,
                               1, 0, 0.5f, 0, 0, "obj/props.png");
}

// ---------------------------------------------------------------------------
// Caccident

Caccident::Caccident(int px, int py, int power_, int size_) : Cbullet(0), size(size_) {
    x = float(px);
    y = float(py);
    power = power_;
    vx = 0;
    // This is 8 units in 60 frames.
    vy = -0.13333334f * float(side);
    radius = float((8 * size + 14) / 2);
    pushMode = 1;
    pushStrength = 6.0f;
    fuse = 30;
    stuck = false;
    rehitInterval = 15;
    // Nothing reacts to the mine while it drifts.
    tags.clear();
    handlers.clear();
    addHandler("drone", &Caccident::stick);
    addHandler("erase", &Caccident::stick);
}

Caccident::~Caccident() { target.reset(); }

bool Caccident::stick(Clives* other) {
    // The first contact wins; a second one must not double the radius again or move the mine to
    // another object.
    if (stuck) return false;
    stuck = true;
    x = other->getX(false);
    y = other->getY(false);
    radius *= 2;
    // Only the serial is kept here; update turns it into a handle once it finds the object among
    // the targets.
    targetSerial = other->serial;
    vy = 0;
    collidable = false;
    return false;
}

bool Caccident::update() {
    if (stuck) {
        fuse -= 1;
        // The handlers are dropped here and not in stick, which itself runs as one of them.
        handlers.clear();
    }
    // Serial 0 means no target. The search repeats while the handle is empty, so a mine whose
    // target has gone stays at its last position and still goes off.
    if (targetSerial != 0 && !target.get()) {
        // Only the opponent's targets are found again; a cell keeps the mine where it stuck.
        for (CobjectEntry* entry : g_targets)
            if (entry && *entry && (*entry)->serial == targetSerial) {
                target.set(*entry);
                break;
            }
    }
    if (Clives* t = target.get()) {
        x = t->getX(false);
        y = t->getY(false) + 2.0f * float(side);
    }
    if (fuse == 0) {
        // The blast: one frame that hits everything the doubled radius covers.
        collidable = true;
        tags.push_back("attack");
        tags.push_back("pierce_bullet");
    }
    // The fuse drops by one per update, so the attack tags live from fuse 0 to fuse -1. The frames
    // left until -30 only serve the bounce and fade in draw.
    if (fuse == -1) tags.clear();
    return fuse <= -30;
}

void Caccident::draw() {
    if (!stuck) return;
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    const int w = std::max(fuse, 0);
    // After the blast the sprite hops along a parabola: the offset is -4 at fuse -1, -25 at fuse
    // -15 and back to 0 at fuse -30.
    const int bounce = fuse < 0 ? (fuse + 15) * (fuse + 15) / 9 - 25 : 0;
    static const int kSource[4][3] = {{160, 0, 48}, {64, 32, 64}, {128, 64, 80}, {0, 128, 96}};
    const int* src = kSource[std::clamp(size, 1, 4) - 1];
    const int L = src[2];
    const bool upper = getY(false) < 384;
    // The sprite starts 480 pixels away at fuse 30 and closes in by 16 a frame, landing on the
    // mine exactly when it blasts.
    const float fall = upper ? float(16 * w) : float(-16 * w);
    g_graphics.draw.drawSprite(int(sx - float(L / 2)), int(sy + float(bounce) + fall - float(L / 2)), L, L,
                               withAlpha(std::min((fuse + 30) * 16, 255), 0xffffff), src[0], src[1], 1, 0, 0.5f,
                               0.5f, upper ? kHalfTurn : 0.0f, 0, "obj/props.png");
}

// ---------------------------------------------------------------------------
// Cvacuum and its ring and guard

Cvacuum::Cvacuum(int px, int targetY, int ringRadius, int hpBase) {
    const float sigma = float(side);
    x = float(px);
    // The hover height lies 192 units nearer the opponent than the run: for the lower player a run
    // at y 600 gives 408.
    baseY = float(targetY) - 192 * sigma;
    y = 384 + 448 * sigma; // just beyond its own edge
    mass = -1.0f;
    vx = 0;
    vy = -4 * sigma;
    hp = hpBase + 1;
    halfWidth = 16;
    halfHeight = 4;
    // Both helpers sit at offset 0, 0 from this drone and are parent-relative, so they ride along
    // without an update of their own.
    spawnObject(new CvacuumFactor(this, ringRadius));
    spawnObject(new CvacuumGuard(this));
}

bool Cvacuum::update() {
    const float sigma = float(side);
    decayHp(20);
    baseY -= 0.1f * sigma;
    // The first turn ends the fast approach at speed 4; from then on the drone bobs at 0.5 between
    // 16 units above and 16 below its base. The two tests mirror each other, so they serve both
    // sides.
    if (vy < 0 && y < baseY - 16) vy = 0.5f;
    if (vy > 0 && y > baseY + 16) vy = -0.5f;
    return false;
}

void Cvacuum::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    CdrawContext& dc = g_graphics.draw;
    // The beam reaches 960 pixels toward its own edge.
    if (side == 1)
        dc.fillRect(int(sx - 6), int(sy), 12, 960, 0xA0FFFFFFu, 0);
    else
        dc.fillRect(int(sx - 6), int(sy - 960), 12, 960, 0xA0FFFFFFu, 0);
    dc.drawSprite(int(sx - 32), int(sy - 16), 64, 32, stunTint(*this), 0, 0, 1, 0, 0.5f, 0.5f,
                  side == -1 ? kHalfTurn : 0.0f, 0, "obj/props.png");
    drawLabel(*this, formatText("%d", hp / 3));
}

CvacuumFactor::CvacuumFactor(Cvacuum* vacuum, int radius_) : Cbullet(1) {
    parent = vacuum;
    parentRelative = true;
    x = 0;
    y = 0;
    radius = float(radius_);
    pushMode = 1;
    // The negative strength reverses the push of mode 1 into a pull toward the centre.
    pushStrength = -1.0f;
    handlers.clear();
    tags.clear();
    tags.push_back("vacuum");
}

void CvacuumFactor::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    const int r = int(radius);
    if (r <= 0) return;
    // The rings shrink by 2 pixels a frame and are spaced 16 apart, so the pattern repeats every 8
    // frames without a jump. They are transparent at the rim and grow more opaque inward.
    for (int n = r - (2 * age) % 16; n > 0; n -= 16)
        g_graphics.draw.drawRing(int(sx), int(sy), n, 0.9f, 1.0f, 0, withAlpha((r - n) * 255 / r, 0xffffff),
                                 0x00ffffffu, 0, 360, 15);
}

CvacuumGuard::CvacuumGuard(Cvacuum* vacuum) : Cbullet(2) {
    parent = vacuum;
    parentRelative = true;
    x = 0;
    y = 0;
    halfWidth = 32;
    halfHeight = 12;
    mass = -1.0f;
    handlers.clear();
    tags.clear();
    tags.push_back("erase");
}

// ---------------------------------------------------------------------------
// Cgarbage

Cgarbage::Cgarbage(int px, int py, int state_, CTRE_unit* unit) : state(state_) {
    x = float(px);
    y = float(py);
    parent = unit; // not parent-relative: only to die with its unit
    mass = -1.0f;
    hp = 100;
    halfWidth = 14;
    halfHeight = 22;
    handlers.clear();
    addHandler("attack", &Cdrone::onAttack);
    addHandler("drone", &Cdrone::onDrone);
}

bool Cgarbage::update() {
    vx = 0;
    vy = 0;
    // The height is set again on every update, to 336 or 432, so the one given to the constructor
    // holds only until the first.
    y = 384 - 48 * float(side);
    collidable = state == 1;
    return false;
}

void Cgarbage::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    const float sigma = float(side);
    const float turn = side == 1 ? kHalfTurn : 0.0f;
    CdrawContext& dc = g_graphics.draw;
    dc.drawSprite(int(sx - 16), int(sy - 16 - 8 * sigma), 32, 32, 0xffffffff, 128, 0, 1, 0, 0.5f, 0.5f, turn, 0,
                  "obj/props.png");
    if (collidable)
        dc.drawSprite(int(sx - 16), int(sy - 8 + 8 * sigma), 32, 16, 0xffffffff, 128, 32, 1, 0, 0.5f, 0.5f, turn, 0,
                      "obj/props.png");
}

// ---------------------------------------------------------------------------
// CTRE_unit

float CTRE_unit::canX(int count, int i) {
    // Spreads the cans evenly around the centre at 96; count must be at least 2 or this divides by
    // zero. Three cans stand at 40, 96 and 152, six from 16 to 176 in steps of 32.
    return float((count + 4) * 16) * (float(i) - float(count - 1) / 2) / float(count - 1) + 96;
}

CTRE_unit::CTRE_unit(int level_, int hp_) : Cmyself(level_, hp_, 0x603000, 0x181840) {
    canCount = std::min(level + 2, 6);
    cycles = 0;
    hideIndex = g_random.randInt(canCount);
    popOffset = 0;
    const int sigma = side;
    for (int i = 0; i < canCount; ++i) {
        canStates[std::size_t(i)] = 1;
        cans[std::size_t(i)] = spawnObjectHandle(new Cgarbage(int(canX(canCount, i)), (6 - sigma) * 64, 1, this));
    }
    mass = -1.0f;
    radius = 0;
    halfWidth = 14;
    halfHeight = 22;
    handlers.clear();
    addHandler("attack", &Cdrone::onAttack);
    addHandler("drone", &Cdrone::onDrone);
}

bool CTRE_unit::update() {
    // A can that is gone is destroyed from now on (once: the unit may close it again).
    for (std::size_t i = 0; i < cans.size(); ++i)
        if (cans[i].raw() && !cans[i].alive()) {
            // A lost can still has a raw pointer until the reset, which is why this runs once per
            // can. It comes before the roll below, so a can lost since the last update is not
            // chosen.
            canStates[i] = -1;
            cans[i].reset();
        }
    const int a = age % 180;
    if (a == 0) {
        // The slot being left becomes 1 even if its can is gone. That gives the loop below at
        // least one slot that is not -1, so it ends even when all cans are destroyed; it may also
        // pick the same slot again.
        canStates[std::size_t(hideIndex)] = 1;
        cycles += 1;
        do {
            hideIndex = g_random.randInt(canCount);
        } while (canStates[std::size_t(hideIndex)] == -1);
        canStates[std::size_t(hideIndex)] = 0;
        x = canX(canCount, hideIndex);
    }
    // Twelve steps out and twelve back cancel within one 180-frame cycle, so the unit is drawn
    // inside its can when it changes places. The shot at 60 falls while it is fully out.
    if (a < 12) popOffset += 1;
    if (a >= 156 && a < 168) popOffset -= 1;
    if (a == 60) spawnObject(new CmindShot(int(getX(false)), int(getY(false)), level));
    vx = 0;
    y = 384 - 48 * float(side);
    // The states are handed over after the roll, so the old can closes and the new one opens in
    // the same update.
    for (std::size_t i = 0; i < cans.size(); ++i)
        if (Cgarbage* can = cans[i].get()) can->state = canStates[i];
    decayHp(120);
    return false;
}

void CTRE_unit::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    const float sigma = float(side);
    const float turn = side == 1 ? kHalfTurn : 0.0f;
    CdrawContext& dc = g_graphics.draw;
    // The body is drawn first so that the can covers it. At popOffset 0 it lies on the can; at 12
    // it stands 24 pixels further out.
    dc.drawSprite(int(sx - 16), int(sy - 16 + 2 * sigma * float(popOffset - 4)), 32, 32, stunTint(*this), 160, 32,
                  cycles % 2 == 0 ? -1.0f : 1.0f, 1, 0.5f, 0.5f, turn, 0, "obj/myprops.bmp");
    dc.drawSprite(int(sx - 16), int(sy - 16 - 8 * sigma), 32, 32, 0xffffffff, 128, 0, 1, 0, 0.5f, 0.5f, turn, 0,
                  "obj/props.png");
    // At popOffset 0 the lid sits 8 pixels out, exactly where a closed can draws its own, so the
    // unit's can looks like the others.
    dc.drawSprite(int(sx - 16), int(sy - 8 + 2 * sigma * float(popOffset + 4)), 32, 16, 0xffffffff, 128, 32, 1, 0,
                  0.5f, 0.5f, turn, 0, "obj/props.png");
    // At the arena centre: the label does not tell which can holds the unit.
    drawLabelAt(96, getY(false), formatText("Lv%d %d", level, hp));
}
