/*
 * Fills the kit's handler table for two values and the summon row, and runs the bodies those
 * handlers spawn. A handler turns the event's chain, count and strength into power, size, lifetime
 * or hp once, at launch; after that each body lives by its own update and draw. The unit works as
 * a loop: its idle countdown spawns a probe, the probe reports a target back into the unit, the
 * unit eases up to it and jumps, and the end of the dash restarts the countdown. One frame counter
 * runs through both aiming and dash.
 */
#include "characters/stigma.h"

#include "battle/default_attacks.h"
#include "battle/effects.h"
#include "characters/angles.h"
#include "characters/object_drawing.h"
#include "media/draw_context.h"
#include "media/format_text.h"
#include "media/portable_math.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// Kit

void initKitStigma(CcharacterKit& kit) {
    // Each value owns six slots, so value 1 starts at slot 0 and value 6 at slot 30.
    for (int value : {1, 6}) {
        const int base = 6 * (value - 1);
        kit.handlers[base + 0] = &CcharacterKit::noOp;
        kit.handlers[base + 1] = &CcharacterKit::noOp;
        kit.handlers[base + 2] = &CcharacterKit::noOp;
        kit.handlers[base + 3] = &launchCzan;
        kit.handlers[base + 4] = &launchCbokkenShield;
        kit.handlers[base + 5] = &launchCbokkenMatter;
    }
    // Slots 39 to 41 all lead to the same summon.
    for (int column = 3; column < 6; ++column) kit.handlers[6 * 6 + column] = &summonUnitStigma;
}

void launchCzan(CcharacterKit& kit, const CattackEvent& e) {
    spawnObject(new Czan(e.x, e.y, CattackEvent::chainFactor(e.chain), e.strength, kit.side));
}

void launchCbokkenShield(CcharacterKit&, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    const int w = std::min(e.chain, 4) + e.count - 1;
    // A wider wall stands for a shorter time, and 240 is added whatever the width. T = 1, strength
    // 3 and w = 4 give 180 * 3 / 4 + 240 = 375.
    const int lifetime = int(float(T) * 180.0f * std::sqrt(3.0f * e.strength) / float(w) + 240.0f);
    spawnObject(new CbokkenShield(float(w), e.x, e.y, lifetime));
}

void launchCbokkenMatter(CcharacterKit&, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    // T = 1 and strength 1 give a count of 4, which the constructor turns into 7 hp.
    spawnObject(new CbokkenMatter(e.x, e.y, int(float(4 * T) * e.strength)));
}

void summonUnitStigma(CcharacterKit& kit, const CattackEvent& e) {
    // A false result ends the handler before a unit is spawned or taken over.
    if (!kit.applySummon(1.0f, e)) return;
    spawnObject(new Cstigma_unit(kit.unitLevel, kit.nextUnitHp));
    kit.takeUnitFromLastSpawn();
}

// ---------------------------------------------------------------------------
// Czan

Czan::Czan(int px, int py, int chainFactor, float strength, int kitSide) : CpassThrough<Cbullet>(0) {
    x = float(px);
    y = float(py);
    radius = 4;
    vy = kitSide == 0 ? -6.0f : 6.0f;
    // Power and duration both grow with the root of the chain factor, while strength raises power
    // alone. Factor 4 and strength 1 give power 16 and 36 frames.
    const float root = std::sqrt(float(chainFactor));
    basePower = power = int(root * 8 * strength);
    timer = timerMax = int(root * 18);
    hit = false;
    rehitInterval = -1;
}

bool Czan::update() {
    // Multiplies before dividing, because timer / timerMax in integers would drop to 0 right after
    // the first step. Base 16 over 36 frames leaves 12 at timer 27. A timerMax of 0 skips the
    // division, and such a slash ends on its first update.
    power = timerMax != 0 ? basePower * timer / timerMax : 0;
    if (hit) timer -= 1;
    return timer < 1;
}

void Czan::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    g_graphics.states.setBlendMode(1);
    // Copy k shows the slash as it was 8 - k frames ago, in place and in angle, which relies on vy
    // staying constant. The oldest copy, 42 units behind, is the faintest.
    for (int k = 1; k <= 7; ++k) {
        const uint32_t colour = (uint32_t(24 * k) << 24) | (uint32_t(32 * k) << 8) | 0xff;
        g_graphics.draw.drawSprite(int(sx - 16), int(sy - 16 + float(k - 8) * vy), 32, 32, colour, 192, 0, 1, 0, 0.5f,
                                   0.5f, float((age + k - 8) * 18) * kDegree, 0, "obj/myprops.bmp");
    }
    g_graphics.draw.drawSprite(int(sx - 16), int(sy - 16), 32, 32, 0xff80ffff, 192, 0, 1, 0, 0.5f, 0.5f,
                               float(age * 18) * kDegree, 0, "obj/myprops.bmp");
    g_graphics.states.setBlendMode(0);
}

// ---------------------------------------------------------------------------
// CbokkenShield

CbokkenShield::CbokkenShield(float widthCells, int px, int py, int life)
    : CshieldWall(widthCells, px, py, life, 18.0f) {}

void CbokkenShield::draw() {
    // Opaque on the edge that faces the opponent.
    const uint32_t nearColour = side == 1 ? 0xffffffffu : 0x00ffffffu;
    const uint32_t farColour = side == 1 ? 0x00ffffffu : 0xffffffffu;
    drawWallBand(*this, nearColour, farColour);
    drawSecondsLeft(*this);
}

// ---------------------------------------------------------------------------
// CbokkenMatter and its hit box

Cbzan::Cbzan(Cmatter* matter) : Cbullet(5) {
    // The spinner's own power is 0, so this box carries the damage. Its radius of 14 against the
    // spinner's 12 reaches 2 units past the body.
    parent = matter;
    parentRelative = true;
    x = 0;
    y = 0;
    radius = 14;
    power = 4;
    rehitInterval = 20;
}

CbokkenMatter::CbokkenMatter(int px, int py, int count) {
    x = float(px);
    y = float(py);
    vy = 0;
    mass = 2.0f;
    radius = 12;
    hp = int(float(count) * 1.5f + 1);
    spin = 0;
    power = 0;
    rehitInterval = 0;
    tags.push_back("wash_bokken");
    // A count of 0 still makes a spinner with 1 hp, but one without a hit box.
    if (count != 0) spawnObject(new Cbzan(this));
}

bool CbokkenMatter::update() {
    // Mirrored back in at the ends, velocity unchanged.
    if (y < 0) y = -y;
    // Folds the overshoot back around 768: 770 becomes 766.
    if (y > 768) y = 1536 - y;
    bounceOffSideWalls(*this);
    decayHp(60);
    const float sigma = float(side);
    // The push stops beyond 1 unit per frame, but from rest the damping below levels the drift off
    // at 0.95 first. The limit matters when something else has sped the spinner up.
    if (vy * sigma > -1) vy -= 0.05f * sigma;
    // 12 degrees in radians, so one turn takes 30 frames.
    spin += 0.20943952f;
    vx *= 0.95f;
    vy *= 0.95f;
    // One unit toward the first target it is close to but not yet against.
    for (CobjectEntry* entry : g_targets) {
        const Clives* t = entry ? entry->get() : nullptr;
        if (!t) continue;
        // The pull acts between r2 + 24 and r1 + 24. Half width 0, half height 20 and radius 4
        // give r1 = 24 and r2 = 12, so it acts at distances above 36 and below 48. The band opens
        // when the half height exceeds the half width; otherwise r1 equals r2 and it is empty.
        const float r1 = std::max(t->halfWidth, t->halfHeight) + t->radius;
        const float d = distanceBetween(t, this);
        if (!(d < r1 + 24)) continue;
        const float r2 = std::max(t->halfWidth + t->radius, t->halfHeight + t->radius - 12);
        if (d > r2 + 24) {
            const float a = angleTowards(t, this);
            x += portableCos(a);
            y += portableSin(a);
            // Without the break, several targets in range could add up to more than one unit per
            // frame.
            break;
        }
    }
    return false;
}

void CbokkenMatter::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    g_graphics.draw.drawSprite(int(sx - 16), int(sy - 16), 32, 32, stunTint(*this), 0, 32, 1, 0, 0.5f, 0.5f, spin, 0,
                               "obj/props.png");
    drawLabel(*this, formatText("%d", hp));
}

// ---------------------------------------------------------------------------
// The unit's probe and dash segment

Csearcher::Csearcher(CobjectHandle<Cstigma_unit> owner)
    : CunitProbe<Cstigma_unit>(4, std::move(owner), &Cstigma_unit::found, &Cstigma_unit::targetX,
                               &Cstigma_unit::targetY) {
    // Nothing reacts to the probe; it only listens for drones.
    tags.clear();
    // Must come before addHandler, or the drone handler would be cleared as well.
    handlers.clear();
    addHandler("drone", &Csearcher::report);
    x = 96;
    y = 384;
    radius = 96;
    vy = -4.0f * float(side);
}

bool Csearcher::report(Clives* other) {
    // Every contact of the frame overwrites the last.
    reportFinding(other->getX(false), other->getY(false));
    return false;
}

Czzzan2::Czzzan2(float length, Cstigma_unit* owner) : Cbullet(4) {
    parent = owner;
    parentRelative = true;
    handlers.clear();
    radius = 0;
    halfWidth = 0;
    // The unit has already jumped when this is built, so the centre lies half a length behind it.
    // Length 112 gives a half height of 56 and an offset of 56, which covers the path just
    // skipped.
    halfHeight = length / 2;
    x = 0;
    y = float(side) * length / 2;
    power = 24;
    rehitInterval = -1;
}

bool Czzzan2::update() { return age > 5; }

// ---------------------------------------------------------------------------
// Cstigma_unit

Cstigma_unit::Cstigma_unit(int level_, int hp_) : Cmyself(level_, hp_, 0x400020, 0x301860) {
    afterimages = 0;
    pose = 0;
    spawnEffect(new Csaint(int(x), int(y), 32));
    found = false;
    dashing = false;
    stateFrames = 0;
    searchDelay = 120;
    noPush = true;
}

// Truncated to whole frames: 90 at level 1, 76 at level 2, 65 at level 3.
int Cstigma_unit::waitFrames() const { return int(90.0f * float(portablePowInt(0.85f, level - 1))); }

bool Cstigma_unit::update() {
    const int W = waitFrames();
    if (dashing) {
        stateFrames += 1;
        if (afterimages > 0 && age % 2 != 0) afterimages -= 1;
        vy *= 0.9f;
        // The count carries on from aiming. With W = 90 the jump comes at 100 and the dash ends at
        // 141, 40 updates later. It must return to 0 here, or the next aim would be cut short.
        if (stateFrames > W + 50) {
            mass = 4.0f;
            found = false;
            homeX = 96;
            homeY = float((6 - side) * 64);
            stateFrames = 0;
            searchDelay = W;
            dashing = false;
        }
    } else {
        if (found) {
            pose = 1;
            if (stateFrames >= W + 10) {
                // The jump: at once through the target, the segment covering it.
                dashDistance = float((level + 6) * 16);
                y -= float(side) * dashDistance;
                dashing = true;
                pose = 2;
                afterimages = 10;
                vy = -2.0f * float(side);
                spawnObject(new Czzzan2(dashDistance, this));
            }
            stateFrames += 1;
            homeX = targetX;
            // Waits 32 units short of the target, on the unit's own side. The target is read again
            // on every aiming frame, so a later report shifts the approach.
            homeY = targetY + 32.0f * float(side);
            // Stays at -1 through the dash too, until its end sets 4.
            mass = -1.0f;
        } else {
            searchDelay -= 1;
            pose = 0;
            // The equality launches one probe as the counter passes 0. The counter then runs on
            // below 0 until the end of a dash sets it again.
            if (searchDelay == 0) spawnObject(new Csearcher(handleInCurrentList(this)));
        }
        vx *= 0.95f;
        vy *= 0.95f;
        collidable = age > 120;
        // Covers a twelfth of the remaining way per frame: from 96 toward 120 the first step
        // reaches 98. The dash branch skips this, or the unit would be drawn back to its aiming
        // point.
        x = (11 * x + homeX) / 12;
        y = (11 * y + homeY) / 12;
    }
    decayHp(60);
    return false;
}

void Cstigma_unit::draw() {
    if (age < 45) return;
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    const float turn = upperTurn(*this);
    // Poses 0, 1 and 2 pick the cells at (0, 0), (64, 0) and (0, 64); the flash at the end of draw
    // uses the fourth, (64, 64).
    const int srcX = (pose % 2) * 64, srcY = (pose / 2) * 64;
    CdrawContext& dc = g_graphics.draw;

    g_graphics.states.setBlendMode(1);
    dc.drawPolygon(int(sx), int(sy), 3 * radius, 0x80ffff00, 0x00ffff00, 2.0f, 0, 24, 4.0f, "");
    g_graphics.states.setBlendMode(0);

    for (int k = afterimages; k >= 1; --k) {
        // Spacing grows with the square of k: at distance 112, copy 5 lies 28 units back and copy
        // 10 the full 112, where the jump began. As afterimages falls, the farthest copies go
        // first.
        const float trail = float(side) * float(k * k) * dashDistance / 100;
        dc.drawSprite(int(sx - 32), int(sy - 32 + trail), 64, 64, withAlpha((afterimages - k + 1) * 48, 0xff0000),
                      srcX, srcY, 1, 0, 0.5f, 0.5f, turn, 0, "obj/stigma.png");
    }
    dc.drawSprite(int(sx - 32), int(sy - 32), 64, 64, stunTint(*this), srcX, srcY, 1, 0, 0.5f, 0.5f, turn, 0,
                  "obj/stigma.png");

    g_graphics.states.setBlendMode(1);
    // Swings between 0 and 64 once every 60 frames.
    const int glow = int(std::cos(float(age * 6) * kDegree) * 32 + 32);
    dc.drawPolygon(int(sx), int(sy), 3 * radius, withAlpha(glow, 0xffff80), 0x00ffff80, 2.0f, 0, 24, 4.0f, "");
    g_graphics.states.setBlendMode(0);

    // The flash grows as it fades: scale 1 and alpha 240 at 10 afterimages, scale 1.45 and alpha
    // 24 at 1.
    if (afterimages > 0)
        dc.drawSprite(int(sx - 32), int(sy - 32), 64, 64, withAlpha(24 * afterimages, 0xffffff), 64, 64,
                      1 + float(10 - afterimages) * 0.05f, 0, 0.5f, 0.5f, turn, 0, "obj/stigma.png");

    drawLabel(*this, formatText("Lv%d %d", level, hp));
}
