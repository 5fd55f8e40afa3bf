/*
 * Builds a defence whose parts react to one another through the kit. The Cribra, shield and order
 * launches raise launchCounter, and an order that sees the count change fires a volley of moon
 * cutters, so the counter has to go up before a new order reads it. Orders also share a table of
 * claims, one slot per launch in turn, to spread themselves over different targets. Cribra and the
 * summoned unit spawn helpers that take them as parent and move relative to them, spinning blades
 * around the one and firing guns around the other.
 */
#include "characters/lycorita.h"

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

// The kit's own members, when the kit is lycorita's.
ClycoritaKit* countLaunch(CcharacterKit& kit) {
    auto* own = dynamic_cast<ClycoritaKit*>(&kit);
    if (own) own->launchCounter += 1;
    return own;
}

} // namespace

// ---------------------------------------------------------------------------
// Kit

void initKitLycorita(ClycoritaKit& kit) {
    kit.launchCounter = 0;
    kit.ringIndex = 0;
    kit.claims.fill(0);
    for (int value : {5, 6}) {
        const int base = 6 * (value - 1);
        kit.handlers[base + 0] = &CcharacterKit::noOp;
        kit.handlers[base + 1] = &CcharacterKit::noOp;
        kit.handlers[base + 2] = &CcharacterKit::noOp;
        kit.handlers[base + 3] = &launchCribra;
        kit.handlers[base + 4] = &launchClycoShield;
        kit.handlers[base + 5] = &launchCorder;
    }
    for (int column = 3; column < 6; ++column) kit.handlers[6 * 6 + column] = &summonUnitLycorita;
}

void launchCribra(CcharacterKit& kit, const CattackEvent& e) {
    countLaunch(kit);
    const int T = CattackEvent::chainFactor(e.chain);
    // As many cells further toward the opponent as the run is long.
    const int y = kit.side == 0 ? e.y - 16 * e.count : e.y + 16 * e.count;
    spawnObject(new Cribra(e.x, y, (T + 2) * 120, int((e.strength + 3) * 3)));
}

void launchClycoShield(CcharacterKit& kit, const CattackEvent& e) {
    countLaunch(kit);
    const int T = CattackEvent::chainFactor(e.chain);
    // Chain 1 and count 3 make w = 2; with strength 3 and a chain factor of 1 the wall lasts 450 /
    // 2 + 240 = 465 frames. w is also the divisor, so chain and count must come to more than 2.
    const int w = std::min(e.chain, 4) + e.count - 2;
    const int lifetime = int(float(T) * 150.0f * std::sqrt(3.0f * e.strength) / float(w) + 240.0f);
    spawnObject(new ClycoShield(float(w), e.x, e.y, lifetime));
}

void launchCorder(CcharacterKit& kit, const CattackEvent& e) {
    ClycoritaKit* own = countLaunch(kit);
    const int T = CattackEvent::chainFactor(e.chain);
    const int hp = int(float(8 * T) * e.strength);
    if (!own) {
        // Without the kit's members the order has no counter to watch and no claims to respect: it
        // does not fire, and it picks targets that others may have taken.
        spawnObject(new Corder(float(e.x), float(e.y), nullptr, hp, nullptr, 0));
        return;
    }
    spawnObject(new Corder(float(e.x), float(e.y), &own->launchCounter, hp, &own->claims, own->ringIndex));
    own->ringIndex = (own->ringIndex + 1) % ClycoritaKit::kClaimSlots;
}

void summonUnitLycorita(CcharacterKit& kit, const CattackEvent& e) {
    if (!kit.applySummon(0.75f, e)) return;
    spawnObject(new Clycorita_unit(kit.unitLevel, kit.nextUnitHp));
    kit.takeUnitFromLastSpawn();
}

// ---------------------------------------------------------------------------
// ClycoShield

ClycoShield::ClycoShield(float widthCells, int px, int py, int life)
    : CshieldWall(widthCells, px, py, life, 24.0f) {}

void ClycoShield::draw() {
    // Opaque on the edge that faces the opponent, fading to yellow behind.
    const uint32_t nearColour = side == 1 ? 0xffffffffu : 0x00ffff00u;
    const uint32_t farColour = side == 1 ? 0x00ffff00u : 0xffffffffu;
    drawWallBand(*this, nearColour, farColour);
    drawSecondsLeft(*this);
}

// ---------------------------------------------------------------------------
// Cribra and its blades

Cribra::Cribra(int px, int py, int life, int maxR) : Cbullet(1), maxRadius(maxR) {
    x = float(px);
    y = float(py);
    lifetime = life;
    radius = 32;
    vy = 0;
    currentRadius = 0;
    // Nothing touches the carrier; only its blades cut.
    tags.clear();
    handlers.clear();
    // The blades get a raw pointer to currentRadius, so they must not be updated after the carrier
    // is gone. They reach spawnObject before the carrier does, as this still runs inside its
    // constructor.
    spawnObject(new Cribrabot(0, &currentRadius, this));
    spawnObject(new Cribrabot(180, &currentRadius, this));
}

bool Cribra::update() {
    const int d = lifetime / 2;
    // k rises by 1 every two frames up to the middle of the life and falls again. With a lifetime
    // of 360 and maxRadius 18 the radius is 9 at age 30, 18 from age 60 to 300 and 0 at the end.
    const int k = (d - std::abs(d - age)) / 2;
    currentRadius = std::min(k, 30) * maxRadius / 30;
    vy = vy * 0.99f - 0.0033f * float(side);
    return age > lifetime;
}

Cribrabot::Cribrabot(int offset, const int* carrierR, Cribra* carrier)
    : CbladeOrb<Cbullet>(4), angleOffset(offset), carrierRadius(carrierR) {
    parent = carrier;
    parentRelative = true;
    x = 0;
    y = 0;
    radius = 0;
    power = 12;
    rehitInterval = 30;
    pushMode = 2;
    pushY = -2.0f * float(side);
}

bool Cribrabot::update() {
    const int R = carrierRadius ? *carrierRadius : 0;
    // Offsets 0 and 180 keep the two blades opposite each other, one turn in 60 frames. x and y
    // count from the carrier: at R = 18 they circle 54 pixels out.
    const float a = float(angleOffset + age * 6) * kDegree;
    x = portableCos(a) * float(3 * R);
    y = portableSin(a) * float(3 * R);
    radius = float(R);
    return false;
}

// ---------------------------------------------------------------------------
// CmoonCutter

CmoonCutter::CmoonCutter(int px, int py, float degrees) : CfarOutsideShot<Cbullet>(2) {
    x = float(px);
    y = float(py);
    const float a = degrees * kDegree;
    vx = 4 * portableCos(a);
    vy = 4 * float(side) * portableSin(a);
    power = 12;
    radius = 12;
    rehitInterval = -1;
}

CmoonCutter::~CmoonCutter() { leaveBubble(*this, 0xffff80); }

void CmoonCutter::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    g_graphics.states.setBlendMode(1);
    drawGlow(sx, sy, 4.5f * radius, 0x80ffff80, 0x00ffff80);
    const float R = 1.5f * radius;
    g_vertexList.clear();
    for (int d = 0; d <= 180; d += 15) {
        const float c = std::cos(float(d) * kDegree), s = std::sin(float(d) * kDegree);
        g_vertexList.push_back({R * c, R / 2 - R * s, 0, 1, 0xffffffff, 0, 0});
        g_vertexList.push_back({R * c, R / 2 - R * s / 3, 0, 1, 0xffffff80, 0, 0});
    }
    transformVertices(sx, sy, std::atan2(vy, vx) + kQuarterTurn, 1);
    g_graphics.draw.flushVertices(kTriangleStrip, "");
    g_graphics.states.setBlendMode(0);
}

// ---------------------------------------------------------------------------
// Corder

Corder::Corder(float px, float py, const int* counter, int hp_, std::array<int, ClycoritaKit::kClaimSlots>* table,
               int slot_)
    : launchCounter(counter), claimSlot(slot_), homeX(px), homeY(py), claims(table) {
    // -1 stands for an order that has no target yet, 0 for a slot that was not used or whose order
    // is gone. The table belongs to the kit, which must outlive the order because the destructor
    // still writes to it.
    if (claims) (*claims)[std::size_t(slot())] = -1;
    // It does not fire for its own launch.
    counterSeen = launchCounter ? *launchCounter : 0;
    // Behind its own edge; it eases in toward its home.
    x = 96;
    y = 448.0f * float(side) + 384;
    radius = 14;
    hp = hp_;
    power = 18;
    tags.push_back("wash_order");
}

Corder::~Corder() {
    if (claims) (*claims)[std::size_t(slot())] = 0;
    target.reset();
}

int Corder::slot() const {
    const int n = ClycoritaKit::kClaimSlots;
    // % keeps the sign in C++, so -1 is first lifted to n - 1 before it serves as an index.
    return ((claimSlot % n) + n) % n;
}

bool Corder::update() {
    const float sigma = float(side);
    vx *= 0.95f;
    vy *= 0.95f;

    // Several launches between two updates bring one volley, since counterSeen jumps to the
    // current count.
    if (launchCounter && *launchCounter != counterSeen) {
        takeDamage(6);
        counterSeen = *launchCounter;
        for (float degrees : {-105.0f, -90.0f, -75.0f}) spawnObject(new CmoonCutter(int(x), int(y), degrees));
        vy += 6 * sigma; // recoil toward its own side
    }

    x = (31 * x + homeX) / 32;
    y = (31 * y + homeY) / 32;

    // Looks for a target when it has none and otherwise once in 120 frames, so it can change over
    // to one further advanced.
    if (!g_targets.empty() && (!target.alive() || age % 120 == 90)) {
        target.reset();
        const int own = slot();
        CobjectEntry* best = nullptr;
        float bestAdvance = 0;
        for (CobjectEntry* entry : g_targets) {
            const Clives* t = entry ? entry->get() : nullptr;
            if (!t) continue;
            // Its own slot is left out of the test, or the claim from its last choice would keep
            // it from picking the same target again.
            bool claimedElsewhere = false;
            if (claims)
                for (int i = 0; i < ClycoritaKit::kClaimSlots && !claimedElsewhere; ++i)
                    claimedElsewhere = i != own && (*claims)[std::size_t(i)] == t->serial;
            if (claimedElsewhere) continue;
            // y grows toward the lower edge, so the product with side is greatest for the target
            // that has come closest to this order's own edge. Equal ones keep the first found.
            const float advance = t->getY(false) * sigma;
            if (!best || advance > bestAdvance) {
                best = entry;
                bestAdvance = advance;
            }
        }
        if (best) {
            target.set(*best);
            if (claims) (*claims)[std::size_t(own)] = (*best)->serial;
        }
    }

    if (const Clives* t = target.get()) {
        // Waits 96 pixels on its own side of the target, in its column between 48 and 144, so the
        // middle cutter of a volley flies at it.
        homeX = std::clamp(t->getX(false), 48.0f, 144.0f);
        homeY = t->getY(false) + 96 * sigma;
    } else {
        // Without a target it bobs by 16 pixels in 120 frames around y 320 for side 1 and 448 for
        // side -1, 64 pixels beyond the middle line; homeX stays as it was.
        homeY = portableCos(float(age * 3) * kDegree) * 16 + float((6 - side) * 64);
    }

    decayHp(60);
    return false;
}

void Corder::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    const bool blink = (age / 2) % 2 != 0;
    const int s = slot();
    g_graphics.states.setBlendMode(1);
    drawGlow(sx, sy, 3 * radius, 0x80ffff80, 0x00ffff80);
    g_graphics.states.setBlendMode(0);
    g_graphics.draw.drawSprite(int(sx - 16), int(sy - 16), 32, 32, stunTint(*this), (s % 2) * 32,
                               ((s / 2) % 2 + 2) * 32, 1, 0, 0.5f, 0.5f, upperTurn(*this), 0,
                               "obj/myprops.bmp");
    g_graphics.states.setBlendMode(1);
    if (blink) drawGlow(sx, sy, 3 * radius, 0x40ffff80, 0x00ffff80);
    g_graphics.states.setBlendMode(0);
    drawLabel(*this, formatText("%d", hp));
}

// ---------------------------------------------------------------------------
// Ckaiten

Ckaiten::Ckaiten(Cmyself* unit, int offset) : CbladeOrb<Cbullet>(1), angleOffset(offset) {
    power = 0;
    parent = unit;
    parentRelative = true;
    handlers.clear();
    x = 0;
    y = 0;
    radius = 12;
    rehitInterval = -1;
}

bool Ckaiten::update() {
    // A turn takes 180 frames, as long as the firing cycle, so a gun fires its three shots from
    // the same spots each time: 0, 20 and 40 degrees past its offset.
    const float a = float(angleOffset + age * 2) * kDegree;
    x = portableCos(a) * 32;
    y = portableSin(a) * 32;
    // Ages 0, 10 and 20 of every 180.
    if ((age / 30) % 6 == 0 && age % 10 == 0) {
        auto* shot = new Cshot(1);
        shot->x = float(int(getX(false)));
        shot->y = float(int(getY(false)));
        shot->halfWidth = shot->halfHeight = 0;
        shot->power = 6;
        shot->radius = 6;
        shot->vx = 0;
        shot->vy = -4.0f * float(side);
        shot->rehitInterval = -1;
        spawnObject(shot);
    }
    return false;
}

// ---------------------------------------------------------------------------
// Clycorita_unit

Clycorita_unit::Clycorita_unit(int level_, int hp_) : Cmyself(level_, hp_, 0x203030, 0x102010) {
    kaitenCount = 0;
    spawnEffect(new Csaint(int(x), int(y), 32));
}

bool Clycorita_unit::update() {
    if (age > 120 && kaitenCount < level) {
        // A unit that gained levels gets the missing guns, spaced among themselves.
        const int k = level - kaitenCount;
        // Level 3 at age 121 gives guns at 0, 120 and 240 degrees; two levels gained later add two
        // more at 0 and 180 from their own start.
        for (int j = 0; j < k; ++j) spawnObject(new Ckaiten(this, 360 * j / k));
        kaitenCount = level;
    }
    if (age % 240 == 120) homeX = float(48 + 32 * g_random.randInt(4));
    decayHp(60);
    driftHome(*this);
    return false;
}

void Clycorita_unit::draw() {
    if (age < 45) return;
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    g_graphics.states.setBlendMode(1);
    drawGlow(sx, sy, 3 * radius, 0x80ffff80, 0x00ffff80);
    g_graphics.states.setBlendMode(0);
    g_graphics.draw.drawSprite(int(sx - 32), int(sy - 32), 64, 64, stunTint(*this), ((age / 6) % 4) * 64, 192, 1, 0,
                               0.5f, 0.5f, upperTurn(*this), 0, "obj/character.bmp");
    g_graphics.states.setBlendMode(1);
    drawGlow(sx, sy + 8, 12, 0x80ffffff, 0x00000000);
    if ((age / 2) % 2 != 0) drawGlow(sx, sy, 3 * radius, 0x40ffff80, 0x00ffff80);
    g_graphics.states.setBlendMode(0);
    drawLabel(*this, formatText("Lv%d %d", level, hp));
}
