/*
 * Sets up a kit that shields its own cells, drops splitting rocks and summons a charging unit. The
 * shield handlers act on the kit's cells at once, while the other handlers spawn objects that then
 * run by their own update. The unit is a state machine driven by two clocks: its age, which starts
 * the hover and the charge, and contacts, which end a charge. A contact only records the hit; the
 * next update sends out the pulse and begins the rest.
 */
#include "characters/norterm.h"

#include "battle/effects.h"
#include "battle/hex_cell.h"
#include "characters/angles.h"
#include "characters/object_drawing.h"
#include "media/draw_context.h"
#include "media/format_text.h"
#include "media/random.h"

#include <algorithm>
#include <cmath>

namespace {

// The shield both handlers give a cell.
int shieldAmount(const CattackEvent& e) {
    // A factor of 4 at strength 1.5 gives (9 + 48) / 2 = 28.5, cut to 28.
    const int T = CattackEvent::chainFactor(e.chain);
    return int(((e.strength - 1) * 18 + float(12 * T)) * 0.5f);
}

} // namespace

// ---------------------------------------------------------------------------
// Kit

void initKitNorterm(CcharacterKit& kit) {
    for (int value : {3, 5}) {
        const int base = 6 * (value - 1);
        kit.handlers[base + 0] = &shieldEventRow;
        kit.handlers[base + 1] = &shieldEventColumn;
        kit.handlers[base + 2] = &launchCrock;
    }
    for (int column = 3; column < 6; ++column) kit.handlers[6 * 6 + column] = &summonUnitNorterm;
}

// Chex::addShield passes over empty, just-removed and marked cells, so the
// run's own cells gain nothing.
void shieldEventRow(CcharacterKit& kit, const CattackEvent& e) {
    const int amount = shieldAmount(e);
    for (int column = 0; column < 6; ++column)
        if (Chex* cell = kit.cellAt(column, e.row)) cell->addShield(amount);
}

void shieldEventColumn(CcharacterKit& kit, const CattackEvent& e) {
    const int amount = shieldAmount(e);
    // A run cell above the map has a negative row, so the shield then starts at row 0.
    for (int row = std::max(e.row, 0); row < 12; ++row)
        if (Chex* cell = kit.cellAt(e.column, row)) cell->addShield(amount);
}

void launchCrock(CcharacterKit&, const CattackEvent& e) {
    // The fourth argument is the generation, the number of times the rock can still split. Chain 4
    // at strength 1 gives 3: one rock of power 12, then up to two of 10, four of 8 and eight of 6.
    // Longer chains add nothing.
    const int m = std::min(e.chain, 4);
    spawnObject(new Crock(e.x, e.y, 0, int(float(m) + e.strength - 2), 12, 0));
}

void summonUnitNorterm(CcharacterKit& kit, const CattackEvent& e) {
    if (!kit.applySummon(1.25f, e)) return;
    spawnObject(new Cnorterm_unit(kit.unitLevel, kit.nextUnitHp));
    kit.takeUnitFromLastSpawn();
}

// ---------------------------------------------------------------------------
// Crock

Crock::Crock(int px, int py, float pvy, int gen, int pow, float pvx)
    : CsplittingRock<Crock>(px, py, pvy, gen, pow, pvx) {}

void Crock::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    // y is passed as the rotation, so the eight-pointed rock rolls as it moves.
    g_graphics.draw.drawPolygon(int(sx), int(sy), radius, 0xff000000, 0xffc0c0c0, 2.0f, y, 8, 4.0f, "");
}

// ---------------------------------------------------------------------------
// CnortermPulse

CnortermPulse::CnortermPulse(int px, int py, int pow) : Cbullet(5) {
    power = pow;
    x = float(px);
    y = float(py);
    radius = 0;
    halfWidth = 0;
    halfHeight = 0;
    pivotY = float(side); // the box reaches from here toward the opponent
    pushMode = 1;
    pushStrength = 0;
    rehitInterval = -1;
}

bool CnortermPulse::update() {
    // The starting power is also the number of updates it lasts: 48 ends it on the 48th, with the
    // box 192 wide and 96 deep. A power of 1 or less ends it on the first.
    const int before = power;
    power -= 1;
    halfWidth += 2;
    halfHeight += 1;
    return before <= 1;
}

void CnortermPulse::draw() {
    if (age % 3 == 0) return;
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    const int top = side == 1 ? int(sy - 2 * halfHeight) : int(sy);
    g_graphics.draw.fillRect(int(sx - halfWidth), top, int(2 * halfWidth), int(2 * halfHeight), 0x80ffffff, 0);
}

// ---------------------------------------------------------------------------
// Cnorterm_unit

Cnorterm_unit::Cnorterm_unit(int level_, int hp_) : Cmyself(level_, hp_, 0x404000, 0x102000) {
    halfWidth = 28;
    halfHeight = 28;
    radius = 0;
    state = kHover;
    mass = -1.0f;
    addHandler("drone", &Cnorterm_unit::onContact);
    addHandler("hexdrone", &Cnorterm_unit::onContact);
    spawnEffect(new Csaint(int(x), int(y), 48));
}

bool Cnorterm_unit::onContact(Clives*) {
    // Leaving kCharge at the first touch makes further touches harmless to the cycle, so one
    // charge sends out one pulse.
    if (state == kCharge) {
        vx = vy = 0;
        state = kHit;
        restFrames = 60;
    }
    return false;
}

bool Cnorterm_unit::update() {
    const float sigma = float(side);
    collidable = age > 120;
    // This also calls back a charge that met nothing, 360 frames after it began.
    if (age % 480 == 180) {
        state = kHover;
        const int k = g_random.randInt(128);
        homeX = float(32 + k);
    }
    if (age % 480 == 300) {
        state = kCharge;
        vy = 2 * sigma; // backs away from the opponent first
    }
    // The pull toward home is limited to this state, since it would otherwise work against the
    // charge.
    if (state == kHover) {
        vx *= 0.95f;
        vy *= 0.95f;
        x = (31 * x + homeX) / 32;
        y = (31 * y + homeY) / 32;
    }
    // From a backward speed of 2 the unit stops after 10 updates, about 9 units back, and then
    // speeds up toward the opponent.
    if (state == kCharge) vy -= 0.2f * sigma;
    // Runs into the rest step in the same update, so the 60 rest frames count down over 61
    // updates. Level 4 gives the pulse a power of 48.
    if (state == kHit) {
        spawnObject(new CnortermPulse(int(getX(false)), int(getY(false) - sigma * halfWidth),
                                      int(std::sqrt(float(level)) * 24)));
        state = kRest;
    }
    if (state == kRest) {
        vx = vy = 0;
        if (restFrames-- == 0) state = kHover;
    }
    decayHp(60);
    return false;
}

void Cnorterm_unit::draw() {
    if (age < 45) return;
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    const bool upper = getY(false) < 384;
    g_graphics.draw.drawSprite(int(sx - 32), int(sy - 32), 64, 64, stunTint(*this), 0, 0, 1, 0, 0.5f, 0.5f,
                               upper ? kHalfTurn : 0.0f, 0, "obj/myprops.bmp");
    drawLabel(*this, formatText("Lv%d %d", level, hp));
}
