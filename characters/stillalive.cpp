/*
 * Sets up a kit that converts wall cells, throws splitting bodies and grows trees of veins. A vein
 * is placed relative to its parent but takes direction and life from its root, so a root steers
 * and arms the whole tree through two fields, heading and life. Cbleed and Cheart are such roots:
 * the first sprouts after touching a drone, the second rides on the unit. The unit counts down to
 * a probe, moves to the reported spot while its heart's tree grows, and returns home once the
 * heart's time is over.
 */
#include "characters/stillalive.h"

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

// ---------------------------------------------------------------------------
// Kit

void initKitStillalive(CcharacterKit& kit) {
    // Each run direction takes the default of the next one.
    for (int value : {1, 4, 5, 6}) {
        // Slots not written here, such as base + 3 to base + 5 for these values, keep what the kit
        // already holds.
        const int base = 6 * (value - 1);
        kit.handlers[base + 0] = &CcharacterKit::shieldNeighbours;
        kit.handlers[base + 1] = &CcharacterKit::fireShotRings;
        kit.handlers[base + 2] = &CcharacterKit::fireShotColumn;
    }
    for (int value : {2, 3}) {
        const int base = 6 * (value - 1);
        kit.handlers[base + 0] = &CcharacterKit::noOp;
        // The handler signature has no room for a target value, so each value gets its own wrapper
        // around convertWalls.
        kit.handlers[base + 1] = value == 2 ? &convertWallsToValue2 : &convertWallsToValue3;
        kit.handlers[base + 2] = &launchCbleed;
        kit.handlers[base + 3] = &launchCorgan;
    }
    for (int column = 3; column < 6; ++column) kit.handlers[6 * 6 + column] = &summonUnitStillalive;
}

void convertWalls(CcharacterKit& kit, int value, const CattackEvent& e) {
    const int m = std::min(e.chain, 4);
    const int T = CattackEvent::chainFactor(e.chain);
    // At strength 1 the chain part stands alone: T = 1 gives 12, and strength 2 raises that to 30.
    const int amount = int((e.strength - 1) * 18 + float(T * 12));
    // Walks from the event's row to row 11, with a negative row raised to 0. Absent cells and
    // cells of another value are passed over without ending the walk.
    for (int row = std::max(e.row, 0); row < 12; ++row) {
        Chex* cell = kit.cellAt(e.column, row);
        if (!cell || cell->value != 9) continue;
        // The value first, so the shield is capped as a colour's (72).
        cell->value = value;
        cell->chain = m;
        cell->addShield(amount);
    }
}

void convertWallsToValue2(CcharacterKit& kit, const CattackEvent& e) { convertWalls(kit, 2, e); }
void convertWallsToValue3(CcharacterKit& kit, const CattackEvent& e) { convertWalls(kit, 3, e); }

void launchCbleed(CcharacterKit&, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    // Strength 1 gives a tree depth of 5; the hp depends on the chain alone.
    spawnObject(new Cbleed(e.x, e.y, int(2 * e.strength + 3), 12 * T));
}

void launchCorgan(CcharacterKit&, const CattackEvent& e) {
    const int m = std::min(e.chain, 4);
    // A higher count lowers the generation. Strength 4, count 4 and m = 1 give (8 - 4) * 0.25 + 1
    // = 2.
    const int generation = int((2 * e.strength - float(e.count)) * 0.25f + float(m));
    spawnObject(new Corgan(e.x, e.y, 0, std::min(generation, Corgan::kMaxGeneration), 10, 0));
}

void summonUnitStillalive(CcharacterKit& kit, const CattackEvent& e) {
    if (!kit.applySummon(1.25f, e)) return;
    spawnObject(new CstillAlive_unit(kit.unitLevel, kit.nextUnitHp));
    kit.takeUnitFromLastSpawn();
}

// ---------------------------------------------------------------------------
// Corgan

Corgan::Corgan(int px, int py, float pvy, int gen, int pow, float pvx)
    : CsplittingRock<Corgan>(px, py, pvy, gen, std::max(pow, 2), pvx) {}

// Passes y where Cbleed::draw passes its age, so the polygon changes with vertical position
// instead of time.
void Corgan::draw() {
    const int sx = int(getX(false) + 144), sy = int(getY(false) + 48);
    CdrawContext& dc = g_graphics.draw;
    dc.drawPolygon(sx, sy, radius, 0xff000080, 0xff800040, 2.0f, y, 8, 4.0f, "");
    dc.drawRing(sx, sy, int(radius), 0.95f, 1.0f, int(y), 0xffffffff, 0x00ffffff, 0, 360, 45);
}

// ---------------------------------------------------------------------------
// Cvein

Cvein::Cvein(Cvein* root_, Cvein* parentVein_, int depth_) {
    // Cbleed and Cheart pass null for both pointers, being roots themselves; the veins they spawn
    // get a root for heading and life and a parent for position.
    root = root_;
    life = 3;
    depth = depth_;
    length = 0;
    parentRelative = true;
    radius = 4;
    power = 2;
    rehitInterval = -1;
    // An offset in degrees from the root's heading, not the parent's, so bends do not add up along
    // a branch.
    heading = float(g_random.randInt(120) - 60);
    parent = parentVein_;
    parentVein = parentVein_;
    // Reacts to nothing: cannot be hurt, pushed, stunned or erased.
    tags.clear();
    tags.push_back("attack");
    handlers.clear();
}

bool Cvein::update() {
    // Reaches full length at age 2, 24 units from the parent.
    length = float(std::min(age, 2));
    const float rootHeading = root ? root->heading : 0.0f;
    const int rootLife = root ? root->life : 0;
    const float theta = (rootHeading + heading) * kDegree;
    x = length * portableCos(theta) * 12;
    y = length * portableSin(theta) * 12;
    // Life is raised to the root's, then spent by one. Under a root at 0 the vein runs 3, 2, 1, 0
    // and can collide for two updates; under a root held at 60 it stays at 59.
    life = std::max(life, rootLife);
    if (life > 0) life -= 1;
    // A root at -1 keeps its tree visible but unable to collide.
    if (rootLife == -1) life = 0;
    collidable = life != 0;
    // Each branching vein makes two smaller ones, and depth 0 or below ends a branch. Depth 1
    // makes 3 veins in total, depth 2 makes 5, depth 3 makes 9 and depth 4 makes 15.
    if (age == 2 && depth > 0) {
        spawnObject(new Cvein(root, this, depth - 1));
        spawnObject(new Cvein(root, this, depth - 2));
    }
    return false;
}

void Cvein::draw() {
    if (!parentVein) return;
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    const float px = parentVein->getX(false) + 144, py = parentVein->getY(false) + 48;
    g_graphics.draw.drawLine(int(sx), int(sy), int(px), int(py), 0xffff0080, 0xffff0080, 1, 0);
}

// ---------------------------------------------------------------------------
// Cbleed

Cbleed::Cbleed(int px, int py, int depth_, int hp_) : Cvein(nullptr, nullptr, 0) {
    stopped = false;
    sprout = false;
    // With 0 the veins live on their own 3 frames; -1 would disarm them.
    life = 0;
    heading = -90.0f * float(side); // its tree grows straight toward the opponent
    countdown = 60;
    tags.push_back("drone");
    radius = 14;
    pulseRadius = 20;
    depth = depth_;
    // Works because the Cvein constructor has already emptied the handlers by now; cleared later,
    // these two would be lost.
    addHandler("attack", &Cdrone::onAttack);
    addHandler("drone", &Cbleed::stop);
    mass = 1.5f;
    x = float(px);
    y = float(py);
    vx = vy = 0;
    hp = hp_;
}

// Only sets flags and leaves the spawning to update, so several contacts before the next update
// still sprout a single tree.
bool Cbleed::stop(Clives*) {
    stopped = true;
    sprout = true;
    vx = vy = 0;
    collidable = false;
    return false;
}

bool Cbleed::update() {
    radius = 14;
    if (stopped) {
        // Tested before the decrement, so the body ends on its 60th stopped update, which leaves
        // the tree time to grow and strike.
        const bool finished = countdown == 1;
        countdown -= 1;
        vx = vy = 0;
        if (sprout) {
            sprout = false;
            spawnObject(new Cvein(this, this, depth - 1));
        }
        return finished;
    }
    const float sigma = float(side);
    keepOffSideWalls(*this);
    vx *= 0.925f;
    // Starting from rest, the drift levels off at about 0.31 units per frame.
    vy = (vy - 0.025f * sigma) * 0.925f;
    return false;
}

void Cbleed::draw() {
    // The pulse only shows; nothing in play reads it.
    if (age % 45 == 0) pulseRadius = std::sqrt(float(depth)) * 8;
    // Depth 4 restarts the pulse at 16, and 1% less per draw leaves about 10 by the next restart.
    pulseRadius *= 0.99f;
    const int sx = int(getX(false) + 144), sy = int(getY(false) + 48);
    g_graphics.draw.drawPolygon(sx, sy, pulseRadius, 0xffff00ff, 0xff404040, 2.0f, float(age), 5, 4.0f, "");
    drawLabel(*this, formatText("%d", hp));
}

// ---------------------------------------------------------------------------
// Cheart

Cheart::Cheart(Cmatter* unit, int depth_) : Cvein(nullptr, nullptr, 0) {
    parent = unit;
    parentRelative = true;
    x = y = 0;
    // Holds the whole tree harmless until update sets 60 at age 120.
    life = -1;
    // For side 1 this is 30 degrees, with straight ahead at -90. The first easing step gives (450
    // - 90 - 120) / 16 = 15.
    heading = 120.0f - 90.0f * float(side);
    tags.clear();
    handlers.clear();
    spawnObject(new Cvein(this, this, depth_));
}

bool Cheart::update() {
    // Nothing here counts this down, so the veins stay armed until the heart ends at age 181.
    if (age == 120) life = 60;
    // Eases toward -90 sigma - 120: the tree swings through straight ahead.
    if (age > 120) heading = (15 * heading - 90.0f * float(side) - 120) / 16;
    return age > 180;
}

// ---------------------------------------------------------------------------
// CstillSearcher

CstillSearcher::CstillSearcher(CobjectHandle<CstillAlive_unit> owner, float py)
    : CunitProbe<CstillAlive_unit>(5, std::move(owner), &CstillAlive_unit::found, &CstillAlive_unit::targetX,
                                   &CstillAlive_unit::targetY) {
    // Nothing reacts to the probe and it hurts nothing.
    tags.clear();
    // Clearing has to precede addHandler, or the probe would hear nothing.
    handlers.clear();
    addHandler("drone", &CstillSearcher::report);
    x = 96;
    y = py;
    halfHeight = 64;
    radius = 30;
    vy = -16.0f * float(side);
}

bool CstillSearcher::report(Clives*) {
    // Where the probe is, not what it touched.
    reportFinding(getX(false), getY(false));
    return false;
}

// ---------------------------------------------------------------------------
// CstillAlive_unit

CstillAlive_unit::CstillAlive_unit(int level_, int hp_) : Cmyself(level_, hp_, 0, 0x200000) {
    mass = 4.0f;
    noPush = true;
    radius = 30;
    found = false;
    heartFrames = 0;
    searchDelay = 120;
    spawnEffect(new Csaint(int(x), int(y), 40));
}

bool CstillAlive_unit::update() {
    if (found) {
        // The cap matters because the vein count grows by more than half with each level of depth.
        if (heartFrames == 0) spawnObject(new Cheart(this, std::min(level + 3, Cheart::kMaxDepth)));
        heartFrames += 1;
        // The heart is attached to the unit and travels along. Moving at frame 45 leaves some 75
        // frames to arrive before the veins can collide.
        if (heartFrames == 45) {
            homeX = targetX;
            homeY = targetY;
        } else if (heartFrames > 180) {
            // Outlasts the heart, which was spawned at frame 0, so one tree is over before the
            // next search begins.
            found = false;
            heartFrames = 0;
            homeX = 96;
            searchDelay = 360;
        }
    } else {
        // Bobs 8 units around the home row, one cycle in 180 frames.
        homeY = float((6 - side) * 64) + 8 * portableCos(float(2 * age) * kDegree);
        // True once, on the step from 1 to 0; the counter then runs negative until a finished
        // heart cycle sets 360.
        if (searchDelay-- == 1) spawnObject(new CstillSearcher(handleInCurrentList(this), getY(false)));
    }
    // Comes after both branches, so a home chosen above takes effect in the same frame.
    driftHome(*this);
    decayHp(60);
    return false;
}
