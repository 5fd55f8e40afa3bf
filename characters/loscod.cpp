/*
 * Throws curses at the opponent's half and summons a unit that adds more. initKitLoscod fills the
 * handler table, the launch handlers turn strength and chain into counts, speeds and lifetimes,
 * and spawnObject takes the new objects over. Viruses carry their own line on: damage marks one in
 * takeDamage, and its next update replaces it with two children. The unit works in a cycle of
 * probe, wait and strikes, where the probe's answer in targetFound decides which kind of strike
 * falls.
 */
#include "characters/loscod.h"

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

// The glow and the turning star of loscod's curses.
void drawCurse(const Cmatter& obj, float glowRadius, uint32_t centre, uint32_t rim, float scale) {
    const int X = int(obj.getX(false) + 144), Y = int(obj.getY(false) + 48);
    CdrawContext& dc = g_graphics.draw;
    dc.drawPolygon(X, Y, glowRadius, centre, rim, 2.0f, 0, 24, 4.0f, "");
    dc.drawSprite(X - 32, Y - 32, 64, 64, 0xffffffff, 64, 0, scale, 0, 0.5f, 0.5f, float(obj.age * 6) * kDegree, 0,
                  "obj/myprops.bmp");
}

// Whether the list holds at least `limit` live viruses.
bool holdsViruses(const CobjectList& list, int limit) {
    int count = 0;
    for (const CobjectEntry& entry : list)
        if (entry && !entry->dead && dynamic_cast<const CdogVirus*>(entry.get()) && ++count >= limit) return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Kit

void initKitLoscod(CcharacterKit& kit) {
    const int two = 6 * 1, six = 6 * 5;
    kit.handlers[two + 0] = &CcharacterKit::noOp;
    kit.handlers[two + 1] = &CcharacterKit::noOp;
    kit.handlers[two + 3] = &launchCdogAssalt;
    kit.handlers[two + 4] = &launchCdogHorror;
    kit.handlers[six + 0] = &CcharacterKit::noOp;
    kit.handlers[six + 2] = &CcharacterKit::noOp;
    kit.handlers[six + 3] = &launchCdogAssalt;
    kit.handlers[six + 5] = &launchCdogVirus;
    for (int column = 3; column < 6; ++column) kit.handlers[6 * 6 + column] = &summonUnitLoscod;
}

void launchCdogAssalt(CcharacterKit&, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    spawnObject(new CdogAssalt(e.x, 768 - e.y, int(15.0f * e.strength * float(T))));
}

void launchCdogVirus(CcharacterKit& kit, const CattackEvent& e) {
    const float sign = float(kit.dir());
    // A longer chain or more strength makes the virus slower: strength 3 with chain 1 gives 1
    // pixel a frame, with chain 2 half of that. Both must be above 0, as they are divided by.
    const float vy = -sign / (std::sqrt(e.strength / 3.0f) * float(e.chain));
    spawnObject(new CdogVirus(e.x, e.y, vy, nullptr, 0));
}

void launchCdogHorror(CcharacterKit& kit, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    const int count = int(e.strength);
    const float sign = float(kit.dir());
    float v = 2;
    for (int wave = 0; wave < T; ++wave) {
        // Four drones fly at -45, -15, 15 and 45 degrees, each starting four frames of flight away
        // from the event's spot. Later waves have 0.8 of the speed before, so they trail behind.
        for (int j = 0; j < count; ++j) {
            // A fan of one (never from a run summary) flies straight ahead.
            const int degrees = count > 1 ? 90 * j / (count - 1) - 45 : 0;
            const float a = float(degrees) * kDegree;
            const float s = portableSin(a), c = portableCos(a);
            spawnObject(new CdogHorror(int(float(e.x) + sign * s * v * 4), int(float(e.y) - sign * c * v * 4), -c * v,
                                       sign * s * v));
        }
        v *= 0.8f;
    }
}

void summonUnitLoscod(CcharacterKit& kit, const CattackEvent& e) {
    if (!kit.applySummon(0.75f, e)) return;
    spawnObject(new Closcod_unit(kit.unitLevel, kit.nextUnitHp));
    kit.takeUnitFromLastSpawn();
}

// ---------------------------------------------------------------------------
// CdogHorror

CdogHorror::CdogHorror(int px, int py, float f, float vx_) {
    x = float(px);
    y = float(py);
    vy = float(side) * f;
    vx = vx_;
    mass = -1.0f;
    hp = 12;
    power = 0;
    radius = 12;
    noPush = true;
    // The base class's tags and handlers are dropped, so the contact handlers can do just three
    // things to the drone: freeze it, hurt it or kill it.
    tags.clear();
    tags.push_back("metamol");
    handlers.clear();
    addHandler("freeze", &Cdrone::onFreeze);
    addHandler("attack", &CdogHorror::onAttack);
    addHandler("shield", &Clives::kill);
}

CdogHorror::~CdogHorror() { leaveBubble(*this, 0xffffff); }

bool CdogHorror::onAttack(Clives* other) {
    if (other->hasTag("inuyoke")) return false;
    return Cdrone::onAttack(other);
}

void CdogHorror::draw() { drawCurse(*this, 28, 0xffff00ff, 0x00ff00ff, 0.75f); }

// ---------------------------------------------------------------------------
// CdogVirus

CdogVirus::CdogVirus(int px, int py, float vy_, const CcontactMemory* memory, float vx_) {
    // With the parent's memory and a rehitInterval of -1, a child does not hit again what the
    // parent already hit, though it starts almost on top of it.
    if (memory) contactMemory = *memory;
    x = float(px);
    y = float(py);
    vy = baseVy = vy_;
    vx = vx_;
    mass = -1.0f;
    hp = 18;
    power = 36;
    radius = 12;
    rehitInterval = -1;
    bursting = false;
    tags.push_back("isdog");
    tags.push_back("attack");
    tags.push_back("wash_dog");
    addHandler("hexdrone", &Clives::kill);
    addHandler("shield", &Clives::kill);
    addHandler("isdog", &Clives::kill);
}

CdogVirus::~CdogVirus() { leaveBubble(*this, 0xffffff); }

// Returns false even when hp runs out, so the hit does not count as a death and the split is left
// to update. Hits after that are ignored, since hp is no longer above 0.
bool CdogVirus::takeDamage(int amount) {
    if (hp > 0 && amount > 0) {
        hp -= amount;
        if (hp <= 0) bursting = true;
    }
    return false;
}

bool CdogVirus::update() {
    // Undoes what pushes did to vy, so the virus keeps its pace and the children's speed comes
    // from the plain one: 2^0.25 times it, doubled after four splits.
    vy = baseVy;
    bounceOffSideWalls(*this);
    if (bursting) {
        // The children would go to the list being updated: this virus's own.
        if (g_currentObjectList && holdsViruses(*g_currentObjectList, kSplitLimit)) return true;
        const float childVy = std::sqrt(std::sqrt(2.0f)) * vy; // 2^0.25
        for (int i = -1; i <= 1; i += 2) {
            const int drift = g_random.randInt(11);
            // Draws of 0 to 10 give a spread of -0.5 to 0.5, so the left child gets a vx from -1
            // to 0 and the right one from 0 to 1.
            const float childVx = 0.5f * float(i) + float(drift - 5) / 10.0f;
            spawnObject(new CdogVirus(int(getX(false) + 8.0f * float(i)), int(getY(false)), childVy, &contactMemory,
                                      childVx));
        }
        return true;
    }
    return isFarOutside(*this);
}

void CdogVirus::draw() { drawCurse(*this, 28, 0xff00ff00, 0x0000ff00, 0.75f); }

// ---------------------------------------------------------------------------
// CdogAssalt and CdogLeed

CdogAssalt::CdogAssalt(int px, int py, int life) : Cbullet(5) {
    x = float(px);
    y = float(py);
    radius = 0;
    power = 3;
    rehitInterval = 10;
    lifetime = life;
}

// Ten even ages from 0 to 18 bring the radius to 10. The first update must come at age 0, or the
// radius would still be 0 and the pit would end at once. With a lifetime of 45 it shrinks at ages
// 66 to 84 and is gone.
bool CdogAssalt::update() {
    if (age % 2 == 0) {
        if (age < 20) radius += 1;
        if (age > lifetime + 20) radius -= 1;
    }
    collidable = radius == 10;
    return radius <= 0;
}

void CdogAssalt::draw() { drawCurse(*this, 36, 0xffff0000, 0x00ff0000, radius / 10); }

CdogLeed::CdogLeed(int px, int py) : Cbullet(5) {
    x = float(px);
    y = float(py);
    power = 0;
    radius = 4;
    collidable = false;
    tags.push_back("metamol");
}

bool CdogLeed::update() {
    if (age == 120) collidable = true;
    return age > 120;
}

void CdogLeed::draw() {
    if ((age / 2) % 2 != 0) return;
    const float X = getX(false) + 144, Y = getY(false) + 48;
    const int m = std::min(age / 4, 16);
    g_vertexList.clear();
    for (int k = 0; k < 25; ++k) {
        const int r = (k % 2 + 2) * m * 4 / 10;
        const float a = float(k * 15) * kDegree;
        g_vertexList.push_back({X + float(r) * std::cos(a), Y + float(r) * std::sin(a), 0, 1, 0xffffffff, 0, 0});
    }
    g_graphics.draw.flushVertices(kLineStrip, "");
}

// ---------------------------------------------------------------------------
// Closcod_unit

Closcod_unit::Closcod_unit(int level_, int hp_) : Cmyself(level_, hp_, 0x000000, 0xc0c0c0) {
    halfWidth = 14;
    halfHeight = 30;
    radius = 0;
    noPush = true;
    mass = -2.0f;
    targetFound = false;
}

bool Closcod_unit::update() {
    // Level 1 gives 380 frames: hop at 190, probe at 225, strike at 240. Level 3 strikes at 240,
    // 260 and 280. The 15 frames after the probe give it time to write targetFound, and 120
    // strike-free frames end the cycle.
    const int P = cycle();
    const int k = age % P;
    collidable = age > 120;
    if (k == P / 2) x = (age / P) % 2 != 0 ? 32.0f : 160.0f; // hops sides every cycle
    if (k == 225) {
        targetFound = false;
        spawnObject(new CloscodSearcher(handleInCurrentList(this)));
    } else if (k >= 240 && k < 20 * level + 240 && k % 20 == 0) {
        if (!targetFound) {
            // Two draws inside one argument list could happen in either order, which C++ leaves
            // open; separate statements fix which number becomes dy and which dx.
            const int dy = g_random.randInt(64);
            const int dx = g_random.randInt(160);
            spawnObject(new CdogCurse(dx + 16, int(getY(false) + float(dy) - 32), 120));
        } else {
            // A cell of the six rows nearest the opponent's edge.
            const int row = g_random.randInt(6);
            // Side 1 aims at y 16 to 176, side -1 at 752 down to 592, both cell centres.
            const int ty = side == 1 ? row * 32 + 16 : 752 - 32 * row;
            const int column = g_random.randInt(6);
            spawnObject(new CdogLeed(column * 32 + 16, ty));
        }
    }
    decayHp(60);
    return false;
}

void Closcod_unit::draw() {
    const float X = getX(false) + 144, Y = getY(false) + 48;
    const bool upper = getY(false) < 384;
    const uint32_t tint = stunFrames > 0 && (age / 2) % 2 != 0 ? 0xffff0000u : 0xffffffffu;
    g_graphics.draw.drawSprite(int(X - 16), int(Y - 32), 32, 64, tint, 64, 64, 1, 0, 0.5f, 0.5f,
                               upper ? kHalfTurn : 0.0f, 0, "obj/myprops.bmp");
    drawLabel(*this, formatText("Lv%d %d", level, hp));
}
