/*
 * Gives drones their hit points, stun, damage and push reactions, and units their home position
 * and marker. The constructor binds handlers to tags; a contact then reaches the matching handler,
 * which changes hp, stunFrames, velocity or position. Damage runs through takeDamage to die, which
 * only marks the object dead, so the list can drop it after the contact pass. The side is read
 * from g_currentSide at construction, so that global must be set before a drone is made.
 */
#include "battle/drone.h"

#include "battle/battle_globals.h"
#include "battle/effects.h"
#include "battle/object_list.h"
#include "media/draw_context.h"
#include "media/format_text.h"
#include "media/glyph_text.h"
#include "media/portable_math.h"

#include <algorithm>
#include <cmath>

int g_unitPresent[2] = {0, 0};
int g_unitColours[2][2] = {{0, 0}, {0, 0}};

Cdrone::Cdrone() {
    noPush = false;
    tags.push_back("drone");
    side = g_currentSide;
    addHandler("freeze", &Cdrone::onFreeze);
    addHandler("attack", &Cdrone::onAttack);
    addHandler("drone", &Cdrone::onDrone);
    addHandler("hexdrone", &Cdrone::onHexdrone);
}

void Cdrone::step() {
    if (stunFrames != 0) {
        ++age;
        --stunFrames;
        // The offset keeps each sign for two frames, so the tremble cancels out over four;
        // Cmatter::step is not reached while the stun lasts.
        x += (age / 2) % 2 != 0 ? -1.0f : 1.0f;
        return;
    }
    Cmatter::step();
}

bool Cdrone::isTarget() { return collidable; }

bool Cdrone::takeDamage(int amount) {
    // A drone at zero hp reports true, so a second hit in the same frame cannot call die again.
    if (hp <= 0 || amount <= 0) return true;
    hp -= amount;
    if (hp > 0) return false;
    die();
    return false;
}

void Cdrone::die() {
    queueSlotSound(g_breakSoundSlot, -300, getY(false) < 384 ? 300 : -300);
    int size = int((radius + std::max(halfWidth, halfHeight)) * 1.5f);
    spawnEffect(new Cspark(int(getX(false)), int(getY(false)), size, 0xff8000, 24));
    dead = true;
}

void Cdrone::decayHp(int period) {
    int factor = g_handicapFactor[player()];
    // Factor 3 gives one point per period; period 10 with factor 2 gives 30 / 2 = 15 frames.
    int interval = factor > 0 ? period * 3 / factor : 0;
    if (interval <= 0) interval = 1; // a factor the match never sets must not divide by zero
    if (age % interval != 0) return;
    hp -= 1;
    // A drone already killed in this frame (a Corder by its own volley's
    // damage just before its decay) does not die again: one object, one
    // break sound and one spark.
    if (hp <= 0 && !dead) die();
}

namespace {

// Weights of a push: a pusher of negative mass pushes with its whole vector.
void pushWeights(const Clives* self, const Clives* other, float& ownWeight, float& pushWeight) {
    ownWeight = self->mass;
    pushWeight = other->mass;
    if (other->mass < 0) {
        ownWeight = 0;
        pushWeight = 1;
    }
}

float objectSize(const Clives* m) { return std::max(m->halfHeight + m->radius, m->halfWidth + m->radius); }

} // namespace

bool Cdrone::onAttack(Clives* other) {
    // Integer division drops the fraction: factor 2 with power 1 gives 0, and then neither push
    // nor number follows. A killing hit still gets both, since takeDamage returns false for it.
    int amount = (g_handicapFactor[player()] * other->power) / 3;
    if (takeDamage(amount)) return false;
    if (!(mass < 0)) {
        float ownWeight, pushWeight;
        pushWeights(this, other, ownWeight, pushWeight);
        applyPush(this, ownWeight, pushWeight, other, ownWeight + pushWeight);
    }
    float ownX = getX(false), ownY = getY(false);
    float otherX = other->getX(false), otherY = other->getY(false);
    int px, py;
    if (objectSize(this) > objectSize(other)) {
        // Against a smaller attacker the number sits four fifths of the way toward it: own x 100
        // and other x 200 give 180.
        px = int(0.2 * ownX + 0.8 * otherX);
        py = int(0.2 * ownY + 0.8 * otherY);
    } else {
        px = int(ownX);
        py = int(ownY);
    }
    spawnEffect(new Cpopstr(px, py, formatText("%d", amount), 0xff0000));
    return false;
}

bool Cdrone::onFreeze(Clives* other) {
    stunFrames += other->power * 30;
    return false;
}

bool Cdrone::takePush(Clives* other) {
    if (!(mass < 0)) {
        float ownWeight, pushWeight;
        pushWeights(this, other, ownWeight, pushWeight);
        applyPush(this, ownWeight, pushWeight, other, ownWeight + pushWeight);
    }
    return false;
}

namespace {

// Separates two objects that ran into each other. With bySide the y
// direction comes from the other's side value instead of the positions.
void separate(Clives* self, Clives* other, bool bySide) {
    // Each axis is undone alone to see whether that motion caused the overlap, then put back
    // before the next trial.
    self->x -= self->vx;
    other->x -= other->vx;
    bool xFree = !self->hitTest(other);
    self->x += self->vx;
    other->x += other->vx;

    self->y -= self->vy;
    other->y -= other->vy;
    bool yFree = !self->hitTest(other);
    self->y += self->vy;
    other->y += other->vy;

    // a and b are the shares of self and other and sum to one. A negative mass holds its ground
    // against a non-negative one; of two unequal negative masses the lower one does.
    float ms = self->mass, mo = other->mass;
    float a, b;
    if (ms >= 0 && mo >= 0) {
        float sum = ms + mo;
        if (sum == 0) return; // two massless objects: no share is defined, so nothing moves
        a = ms / sum;
        b = mo / sum;
    } else if (ms < 0 && mo >= 0) {
        a = 1;
        b = 0;
    } else if (ms >= 0) {
        a = 0;
        b = 1;
    } else if (ms == mo) {
        a = b = 0.5f;
    } else if (ms < mo) {
        a = 1;
        b = 0;
    } else {
        a = 0;
        b = 1;
    }

    bool alongX = xFree && !yFree;
    float& ownV = alongX ? self->vx : self->vy;
    float& otherV = alongX ? other->vx : other->vy;
    // otherV is computed from the ownV just written, so swapping these lines changes the result.
    ownV = (2 * a - 1) * ownV + (1 - a) * otherV;
    otherV = (2 * b - 1) * otherV + (1 - b) * ownV;

    float extent, ownPos, otherPos;
    if (alongX) {
        extent = self->halfWidth + self->radius + other->halfWidth + other->radius;
        ownPos = self->getX(false);
        otherPos = other->getX(false);
    } else {
        extent = self->halfHeight + self->radius + other->halfHeight + other->radius;
        ownPos = self->getY(false);
        otherPos = other->getY(false);
    }
    // Extents of 28 at distance 20 give p = 12; equal shares move each object by 6, leaving a
    // distance of 32.
    float p = 1.5f * (extent - std::fabs(ownPos - otherPos));
    bool ownGoesUp = (!alongX && bySide) ? other->hexdroneSide() == 1 : ownPos > otherPos;
    float& ownC = alongX ? self->x : self->y;
    float& otherC = alongX ? other->x : other->y;
    if (ownGoesUp) {
        ownC += p * b;
        otherC -= p * a;
    } else {
        ownC -= p * b;
        otherC += p * a;
    }
}

} // namespace

bool Cdrone::onDrone(Clives* other) {
    static const CtagId hexdrone = tagId("hexdrone");
    // An object tagged hexdrone is left to onHexdrone; otherwise one carrying both tags would be
    // separated twice.
    if (noPush || other->noPush || other->tags.contains(hexdrone)) return false;
    separate(this, other, false);
    return false;
}

bool Cdrone::onHexdrone(Clives* other) {
    if (noPush || other->noPush) return false;
    separate(this, other, true);
    return false;
}

// The result is a weighted mean: weights 4 and 1, a target at rest and a push of 10 give 10 * 1 /
// 5 = 2.
void applyPush(Clives* target, float ownWeight, float pushWeight, Clives* pusher, float total) {
    if (target->mass < 0) return;
    if (total == 0) return; // a zero mass sum pushes nothing (no NaN reaches positions)
    float px, py;
    switch (pusher->pushMode) {
    case 0:
        px = pusher->vx;
        py = pusher->vy;
        break;
    case 1: {
        float a = angleTowards(target, pusher);
        px = pusher->pushStrength * portableCos(a);
        py = pusher->pushStrength * portableSin(a);
        break;
    }
    case 2:
        px = pusher->pushX;
        py = pusher->pushY;
        break;
    default:
        return;
    }
    target->vx = (px * pushWeight + target->vx * ownWeight) / total;
    target->vy = (py * pushWeight + target->vy * ownWeight) / total;
}

// ---------------------------------------------------------------------------

Cmyself::Cmyself(int level_, int hpGain, int colourA, int colourB) : level(level_) {
    hp = hpGain;
    homeX = 96;
    // Side 1 gives 320 and side -1 gives 448, 64 units either side of the middle line at 384.
    homeY = float((6 - side) * 64);
    x = homeX;
    y = homeY;
    radius = 14;
    mass = 4.0f;
    int h = half();
    g_unitColours[h][0] = colourA;
    g_unitColours[h][1] = colourB;
    g_unitPresent[h] = 1;
}

// The colours stay, because Cfield::drawOverdriveBackdrop still reads them while the backdrop
// fades out.
Cmyself::~Cmyself() { g_unitPresent[half()] = 0; }

void Cmyself::draw() {
    if (age < 45) return;
    float sx = getX(false) + 144;
    float sy = getY(false) + 48;
    g_graphics.draw.drawPolygon(int(sx), int(sy), radius + 2, 0x00ffffff, 0xffffffff, 2.0f, 0, 24, 4.0f, "");
    bool upper = getY(false) < 384;
    float d = upper ? 12.0f : -12.0f;
    drawGlyphText(int(sx - d - 3), int(sy - d - 7), 0xffffffff, upper, formatText("Lv%d %d", level, hp));
}
