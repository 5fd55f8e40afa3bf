/*
 * Gives runs of values 1 and 2 a pair of burning side columns, a barrier that rises from the own
 * edge, or a thrusting skewer, and special runs a unit that attacks once per cycle. The fire and
 * the barrier exist once per kit: the kit keeps a handle, and a further run feeds the live object
 * instead of spawning another. The fire is split in two, an unseen store that burns down its
 * energy and two visible columns that copy power and opacity from it. The unit sends out a
 * searcher first and picks its attack 15 frames later by what targetFound then says.
 */
#include "characters/fersa.h"

#include "battle/default_attacks.h"
#include "battle/effects.h"
#include "battle/hex_cell.h"
#include "characters/angles.h"
#include "characters/object_drawing.h"
#include "media/draw_context.h"
#include "media/format_text.h"
#include "media/portable_math.h"
#include "media/random.h"
#include "media/vertex_list.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Null for any other kind of kit. The fire and bridge handlers then do nothing, as they would have
// nowhere to keep the handle; the skewer needs no such kit.
CfersaKit* asFersaKit(CcharacterKit& kit) { return dynamic_cast<CfersaKit*>(&kit); }

} // namespace

// ---------------------------------------------------------------------------
// Kit

void initKitFersa(CfersaKit& kit) {
    kit.grudgeMother.reset();
    kit.bridge.reset();
    for (int value : {1, 2}) {
        const int base = 6 * (value - 1);
        kit.handlers[base + 0] = &CcharacterKit::noOp;
        kit.handlers[base + 1] = &launchCbridge;
        kit.handlers[base + 2] = &launchCgrudgeMother;
        kit.handlers[base + 3] = &launchCskewer;
        kit.handlers[base + 4] = &CcharacterKit::noOp;
        kit.handlers[base + 5] = &CcharacterKit::noOp;
    }
    for (int column = 3; column < 6; ++column) kit.handlers[6 * 6 + column] = &summonUnitFersa;
}

void launchCgrudgeMother(CcharacterKit& kit, const CattackEvent& e) {
    CfersaKit* fk = asFersaKit(kit);
    if (!fk) return;
    // Factor 1 and strength 3 give 120, which is two seconds of burning at the slowest rate.
    const int energy = int(float(CattackEvent::chainFactor(e.chain)) * e.strength * 40.0f);
    if (CgrudgeMother* mother = fk->grudgeMother.get()) {
        mother->total += energy;
        return;
    }
    fk->grudgeMother = spawnObjectHandle(new CgrudgeMother(energy));
}

// Places the bridge two rows beyond the average column height. The count runs up each column from
// the own edge and stops at the first empty or absent cell.
float bridgeTargetY(const CcharacterKit& kit) {
    int filled = 0;
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 12; ++row) {
            // Counted before the test, so the empty cell that ends a column is included and each
            // column adds at least 1. An empty field gives 6, hence row 6 / 6 + 2 = 3.
            ++filled;
            const Chex* cell = kit.cells ? &kit.cells[6 * row + column] : nullptr;
            if (!cell || cell->value == 0) break;
        }
    const int row = filled / 6 + 2;
    // The two formulas mirror each other about 384: row 3 is y 656 for the lower player and 112
    // for the upper.
    return kit.side == 0 ? float(752 - 32 * row) : float(32 * row + 16);
}

void launchCbridge(CcharacterKit& kit, const CattackEvent& e) {
    CfersaKit* fk = asFersaKit(kit);
    if (!fk) return;
    const float target = bridgeTargetY(kit);
    const int points = int(float(CattackEvent::chainFactor(e.chain)) * e.strength * 18.0f);
    if (Cbridge* bridge = fk->bridge.get()) {
        // The cap of 720 holds for the sum as well as for a new bridge. The target is refreshed
        // too, but update only lets the bridge advance, so a lower field does not bring it back.
        bridge->hp = std::min(bridge->hp + points, 720);
        bridge->targetY = target;
        return;
    }
    fk->bridge = spawnObjectHandle(new Cbridge(target, points));
}

void launchCskewer(CcharacterKit& kit, const CattackEvent& e) {
    // Chains above 4 count as 4, so frames range from 15 to 24 for chains 1 to 4. Chain 1 at
    // strength 3 gives power 36.
    const int m = std::min(e.chain, 4);
    auto* skewer = new Cskewer;
    skewer->direction = skewer->side;
    skewer->x = float(e.x);
    // The run's cell nearest the own edge.
    skewer->y = float(e.y + 16 * (e.count - 1) * kit.dir());
    skewer->frames = 3 * m + 12;
    skewer->power = int(12.0f * float(m) * e.strength);
    skewer->radius = 8;
    skewer->rehitInterval = -1;
    spawnObject(skewer);
}

void summonUnitFersa(CcharacterKit& kit, const CattackEvent& e) {
    if (!kit.applySummon(1.0f, e)) return;
    spawnObject(new Cfersa_unit(kit.unitLevel, kit.nextUnitHp));
    kit.takeUnitFromLastSpawn();
}

// ---------------------------------------------------------------------------
// The fire

CgrudgeMother::CgrudgeMother(int energy) : Cbullet(4) {
    tags.clear();
    total = energy;
    alpha = 0;
}

bool CgrudgeMother::update() {
    // A larger store burns harder but also faster: 120 drains 1 a frame at power 1, while 400
    // gives 400 / 180 + 1 = 3 for both. The rate drops back as the store shrinks, and never
    // exceeds what is left of a positive store.
    const int k = total / 180 + 1;
    if (age == 1) {
        const CobjectHandle<CgrudgeMother> self = handleInCurrentList(this);
        // The two columns stand on the outermost cell columns, centred at 16 and 176.
        spawnObject(new CgrudgeFire(this, self, 16));
        spawnObject(new CgrudgeFire(this, self, 176));
    }
    total -= k;
    power = k;
    // Fades in over 24 frames to 192 and fades out over the last 24 units of energy. Feeding a
    // dying fire brightens it again by at most 8 a frame.
    alpha = std::min({alpha + 8, 192, 8 * total});
    return total <= 0;
}

CgrudgeFire::CgrudgeFire(CgrudgeMother* owner, CobjectHandle<CgrudgeMother> source, int px) : Cbullet(5) {
    parent = owner; // swept with its mother
    // Linked to the mother for its lifetime only; x and y stay arena coordinates. Its update never
    // ends it.
    parentRelative = false;
    mother = std::move(source);
    x = float(px);
    y = 384;
    halfWidth = 12;
    halfHeight = 384;
    radius = 1;
    power = 1;
    rehitInterval = 30;
    mass = 0;
    if (const CgrudgeMother* m = mother.get()) alpha = m->alpha;
}

bool CgrudgeFire::update() {
    // Copied each frame because the mother's power changes as she burns down or is fed. Without
    // her the last values stay.
    if (const CgrudgeMother* m = mother.get()) {
        power = m->power;
        alpha = m->alpha;
    }
    return false;
}

void CgrudgeFire::draw() {
    const float sx = getX(false) + 144;
    const uint32_t colour = (uint32_t(std::clamp(alpha, 0, 255)) << 24) | 0xffffff;
    g_graphics.states.setBlendMode(1);
    // Shows 16 pictures for two frames each, a loop of 32 frames. The right-hand column is turned
    // by half so that both face inward or outward alike.
    g_graphics.draw.drawSprite(int(sx - 16), 48, 32, 768, colour, 32 * ((age / 2) % 16) - 1, 0, 1, 1, 0.5f, 0.5f,
                               x > 96 ? kHalfTurn : 0.0f, 0, "obj/sidefire.bmp");
    g_graphics.states.setBlendMode(0);
}

// ---------------------------------------------------------------------------
// The bridge

Cbridge::Cbridge(float target, int points) {
    targetY = target;
    hp = std::min(points, 720);
    mass = -2.0f;
    halfWidth = 96;
    halfHeight = 16;
    x = 96;
    // Starts 64 units outside the own edge, at 832 or -64, and glides in from there.
    y = 384.0f + 448.0f * float(side);
    tags.push_back("hexdrone");
}

bool Cbridge::update() {
    // Undoes any sideways push, so the bridge keeps spanning the full width from 0 to 192.
    x = 96;
    const float candidate = (31 * y + targetY) / 32;
    // Takes 1/32 of the gap a frame, but only toward the opponent: from 832 with target 656 the
    // first step gives 826.5. A target behind the bridge yields a candidate nearer the own edge,
    // which the min or max rejects.
    y = side == 1 ? std::min(y, candidate) : std::max(y, candidate);
    return false;
}

void Cbridge::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    const bool upper = getY(false) < 384;
    // Green and blue follow the hit points, so the bridge is white at 255 or more and turns red as
    // it wears down.
    const uint32_t h = uint32_t(std::clamp(hp, 0, 255));
    const uint32_t colour = 0xffff0000u | (h << 8) | h;
    for (int k = 0; k < 6; ++k)
        g_graphics.draw.drawSprite(int(sx - 96 + 32 * k), int(sy - 16), 32, 32, colour, 32, 32, 1, 0, 0.5f, 0.5f,
                                   upper ? kHalfTurn : 0.0f, 0, "obj/props.png");
    drawLabel(*this, formatText("%d", hp));
}

// ---------------------------------------------------------------------------
// The skewer

void Cskewer::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    // Opaque up to age 38, then fading to nothing at age 60.
    const uint32_t a = uint32_t(std::clamp((60 - age) * 12, 0, 255)) << 24;
    const uint32_t c1 = a | 0x400000, c2 = a | 0xc00000;
    const float turn = direction == -1 ? kHalfTurn : 0.0f;
    CdrawContext& dc = g_graphics.draw;
    if (length - 13 > 0)
        dc.fillRect(int(sx - 1), direction == 1 ? int(sy + 16) : int(sy + 61 - float(length)), 3, length - 13, c1, 0);
    g_vertexList.clear();
    for (auto [vx_, vy_] : {std::pair{-6.0f, 16.0f}, {0.0f, 0.0f}, {6.0f, 16.0f}})
        g_vertexList.push_back({vx_, vy_, 0, 1, c1, 0, 0});
    transformVertices(sx, sy, turn, 1);
    dc.flushVertices(kTriangleFan, "");
    const float len = float(length);
    // Runs from the tail up one side, around the barbs and the tip at the origin, and down the
    // other side. A line strip does not close itself, so the tail stays open.
    for (auto [vx_, vy_] : {std::pair{-2.0f, len}, {-2.0f, 16.0f}, {-6.0f, 16.0f}, {0.0f, 0.0f}, {6.0f, 16.0f},
                            {2.0f, 16.0f}, {2.0f, len}})
        g_vertexList.push_back({vx_, vy_, 0, 1, c2, 0, 0});
    transformVertices(sx, sy, turn, 1);
    dc.flushVertices(kLineStrip, "");
}

// ---------------------------------------------------------------------------
// The unit

Cfersa_unit::Cfersa_unit(int level_, int hp_) : Cmyself(level_, hp_, 0x000000, 0x200000) {
    noPush = true;
    radius = 24;
    targetFound = false;
    period = periodOf(level);
    spawnEffect(new Csaint(int(x), int(y), 40));
}

// Shortens the cycle by 15 percent per level above 1, cut to whole frames at each step: 360, 306,
// 260, 221. The result is used as a divisor, so it must not reach 0.
int Cfersa_unit::periodOf(int level) {
    int p = 360;
    for (int l = 2; l <= level && p > 1; ++l) p = int(p * 0.85);
    // From level 29 the shortening reaches 0; the level-28 period stays.
    return std::max(p, 1);
}

bool Cfersa_unit::update() {
    // Set before the attack, so a fan always starts from the middle of the arena even if something
    // moved the unit.
    x = 96;
    period = periodOf(level);
    const int k = age % period;
    if (k == period / 2 - 15) {
        // Cleared right before the searcher leaves, so the answer read at half the period belongs
        // to this cycle and not to an earlier one. At level 1 that is frames 165 and 180.
        targetFound = false;
        spawnObject(new CfersaSearcher(handleInCurrentList(this)));
    }
    if (k == period / 2) {
        const float sigma = float(side);
        if (targetFound) {
            const int column = g_random.randInt(6);
            auto* skewer = new Cskewer;
            // Opposite to the kit's own skewer: it starts 48 units beyond the opponent's edge, at
            // -48 for side 1, and points back toward the unit's side, coming at the opponent from
            // behind.
            skewer->direction = -side;
            skewer->x = float(16 + 32 * column);
            skewer->y = 384.0f - 432.0f * sigma;
            skewer->frames = level + 3;
            skewer->power = 12 * level;
            skewer->radius = 8;
            skewer->length = 0;
            skewer->rehitInterval = -1;
            spawnObject(skewer);
        } else {
            const int n = fanCount(level, period);
            for (int i = 0; i < n; ++i) {
                // A fan of one is a single shot straight ahead.
                const int d = n > 1 ? i * 90 / (n - 1) - 45 : 0;
                const float a = float(d) * kDegree;
                const float s = portableSin(a), c = portableCos(a);
                auto* shot = new Cshot(1);
                shot->x = float(int(x + 16 * s * sigma));
                shot->y = float(int(y - 16 * c * sigma));
                // Multiplying both parts by the side turns the whole fan by half for the other
                // player, so the two fans are exact mirror images through a point.
                shot->vx = 4 * s * sigma;
                shot->vy = -4 * c * sigma;
                shot->power = 3;
                shot->radius = 4;
                shot->halfWidth = shot->halfHeight = 0;
                shot->rehitInterval = -1;
                spawnObject(shot);
            }
        }
    }
    driftHome(*this);
    decayHp(60);
    return false;
}

void Cfersa_unit::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    const bool upper = getY(false) < 384;
    CdrawContext& dc = g_graphics.draw;
    dc.drawRing(int(sx), int(sy), 56, 0, 3.0f, 90, 0x00800000, 0xffffffff, 0, 360, 15);
    // Flickers between 192 and 255. It uses std::rand rather than g_random, so drawing does not
    // disturb the random sequence the update draws from.
    const uint32_t g = uint32_t(192 + ((std::rand() >> 4) % 64));
    uint32_t colour = 0xff000000u | (g << 16) | (g << 8) | g;
    // A stunned unit loses green and blue for two frames out of every four, which makes it blink
    // red.
    if (stunFrames != 0 && (age / 2) % 2 != 0) colour &= 0xffff0000u;
    dc.drawSprite(int(sx - 96), int(sy - 32), 192, 64, colour, 0, 0, 1, 0, 0.5f, 0.5f, upper ? kHalfTurn : 0.0f, 0,
                  "obj/fersa_unit.bmp");
    drawLabel(*this, formatText("Lv%d %d", level, hp));
}
