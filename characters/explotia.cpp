/*
 * Fills the kit's handler table, turns matched runs into spawned objects, and gives those objects
 * their per-frame movement and drawing. Two of them are modes: the kit holds a handle to each, and
 * a further run lengthens the live one instead of spawning a second. The Bastet handle also
 * decides which of two handlers acts on a vertical run. Helpers reach their owner through a parent
 * link or a handle: the hit box rides on its unit, the probe writes the valkyrie's target, and the
 * sword reads the valkyrie's angle and power. Positions are built from side, which is 1 for the
 * player at the bottom (large y) and -1 for the one at the top, so minus side always points at the
 * opponent.
 */
#include "characters/explotia.h"

#include "battle/default_attacks.h"
#include "battle/effects.h"
#include "battle/hex_cell.h"
#include "characters/angles.h"
#include "characters/object_drawing.h"
#include "media/colour.h"
#include "media/draw_context.h"
#include "media/format_text.h"
#include "media/portable_math.h"
#include "media/random.h"

#include <algorithm>
#include <cmath>

namespace {

// Explotia's half turn is one float step above the others'.
constexpr float kExplotiaHalfTurn = 3.141593f;

// Chosen by where the object is, not by who owns it, so something that crosses the middle row at
// 384 is drawn the other way up from then on.
float explotiaUpperTurn(const Cmatter& obj) { return obj.getY(false) < 384 ? kExplotiaHalfTurn : 0.0f; }

// Gives null for any other kind of kit. The callers accept that: Bastet then counts as not alive,
// and a mode object is spawned without being remembered, so it can't be prolonged.
CexplotiaKit* explotiaKit(CcharacterKit& kit) { return dynamic_cast<CexplotiaKit*>(&kit); }

// The mode has no flag of its own; it lasts exactly as long as the marker object behind the
// handle.
bool bastetAlive(CcharacterKit& kit) {
    CexplotiaKit* own = explotiaKit(kit);
    return own && own->bastet.alive();
}

} // namespace

// ---------------------------------------------------------------------------
// Kit

void initKitExplotia(CexplotiaKit& kit) {
    kit.bastet.reset();
    kit.neptune.reset();
    // Six slots per run value, values counted from 1: at(7, 3) is handlers[39]. Slots that are not
    // assigned here keep what the fresh default kit put in them.
    auto at = [&](int value, int column) -> CkitHandler& { return kit.handlers[std::size_t(6 * (value - 1) + column)]; };
    for (int value = 1; value <= 4; ++value) {
        // Columns 0 and 3 both get a handler for the same run value, with opposite Bastet tests,
        // so one of the pair does nothing. Changing one test without the other would give both
        // attacks or neither.
        at(value, 0) = &shootUnlessBastet;
        at(value, 3) = &launchCcats;
    }
    at(1, 2) = &launchCexShot;
    at(2, 2) = &CcharacterKit::noOp;
    at(2, 5) = &launchCneptune;
    at(3, 1) = &CcharacterKit::noOp;
    at(3, 4) = &launchCbastet;
    at(4, 1) = &CcharacterKit::noOp;
    at(4, 4) = &shieldWalls;
    at(5, 0) = &CcharacterKit::noOp;
    at(5, 3) = &launchCvalkyrie;
    at(6, 0) = &CcharacterKit::noOp;
    at(6, 3) = &launchCvampireLord;
    for (int column = 3; column < 6; ++column) at(7, column) = &summonUnitExplotia;
}

void shootUnlessBastet(CcharacterKit& kit, const CattackEvent& e) {
    if (!bastetAlive(kit)) CcharacterKit::fireShotColumn(kit, e);
}

void launchCcats(CcharacterKit& kit, const CattackEvent& e) {
    if (!bastetAlive(kit)) return;
    // Strength 3 gives nine cats per wave, and the chain factor gives the number of waves.
    const int count = int(3 * e.strength);
    const int T = CattackEvent::chainFactor(e.chain);
    const float sign = float(g_currentSide);
    float v = 4;
    for (int wave = 0; wave < T; ++wave) {
        // A summary's strength is at least 3, so a fan has at least nine cats;
        // a lone cat flies straight.
        for (int j = 0; j < count; ++j) {
            // Spreads the fan evenly over 90 degrees in whole degrees. With nine cats, j = 0 gives
            // -45, j = 1 gives 11 - 45 = -34, j = 4 gives 0 and j = 8 gives 45. The test for one
            // cat also keeps the divisor from being 0.
            const int degrees = count > 1 ? (90 * j) / (count - 1) - 45 : 0;
            const float a = float(degrees) * kDegree;
            const float sa = portableSin(a), ca = portableCos(a);
            auto* cat = new Ccats;
            // The start lies four frames of flight ahead of the run, cut to whole units. The
            // velocity below keeps its fraction.
            cat->x = float(int(float(e.x) + sign * sa * v * 4));
            cat->y = float(int(float(e.y) - sign * ca * v * 4));
            cat->vx = sign * sa * v;
            cat->vy = -sign * ca * v;
            const int hue = g_random.randInt(24);
            cat->colour = hueColour(float(hue), 1);
            spawnObject(cat);
        }
        // Later waves are slower (4, 3.2, 2.56, ...) and so also start nearer the run, which keeps
        // the fans apart as they fly.
        v *= 0.8f;
    }
}

void launchCexShot(CcharacterKit&, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    spawnObject(new CexShot(e.x, e.y, int(float(T * 6) * e.strength)));
}

void launchCneptune(CcharacterKit& kit, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    const int amount = int(float(T) * e.strength * 20);
    CexplotiaKit* own = explotiaKit(kit);
    if (own && own->neptune.alive()) {
        // Adds the full amount, whereas a new Neptune loses 30 frames in its constructor. With
        // factor 1 and strength 3 the amount is 60: the first run ends it at age 30, a second
        // moves that to 90.
        own->neptune->endAge += amount;
        return;
    }
    auto handle = spawnObjectHandle(new Cneptune(amount));
    if (own) own->neptune = handle;
}

void launchCbastet(CcharacterKit& kit, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    // Factor 1 and strength 3 give 3 * 120 + 240 = 600 frames. The fixed 240 is granted again on
    // each prolonging run.
    const int duration = int(float(T) * e.strength * 120 + 240);
    CexplotiaKit* own = explotiaKit(kit);
    if (own && own->bastet.alive()) {
        own->bastet->lifetime += duration;
        return;
    }
    auto handle = spawnObjectHandle(new Cbastet(duration));
    if (own) own->bastet = handle;
}

void shieldWalls(CcharacterKit& kit, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    // Strength above 3 counts 18 a point and the chain factor 6: factor 1 gives 6 at strength 3
    // and 24 at strength 4. Every cell of value 9 gets the whole amount; it is not shared out
    // among them.
    const int amount = int((e.strength - 3) * 18 + float(T * 6));
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 12; ++row)
            if (Chex* cell = kit.cellAt(column, row); cell && cell->value == 9) cell->addShield(amount);
}

void launchCvalkyrie(CcharacterKit&, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    spawnObject(new Cvalkyrie(e.x, e.y, int(float(T * 6) * e.strength)));
}

void launchCvampireLord(CcharacterKit&, const CattackEvent& e) {
    // Takes the raw chain, not the chain factor the other handlers use, both for the hit points
    // and as the level that sets the knife rate.
    spawnObject(new CvampireLord(e.x, e.y, int(e.strength * 6 * float(e.chain)), e.chain));
}

void summonUnitExplotia(CcharacterKit& kit, const CattackEvent& e) {
    // The order matters: applySummon can refuse the summon, the level and hp are read from the kit
    // only after it, and the unit must be spawned before takeUnitFromLastSpawn can pick it up.
    if (!kit.applySummon(1.5f, e)) return;
    spawnObject(new Cexplotia_unit(kit.unitLevel, kit.nextUnitHp));
    kit.takeUnitFromLastSpawn();
}

// ---------------------------------------------------------------------------
// Ccats

Ccats::Ccats() : Cbullet(2) {
    power = 3;
    radius = 8;
}

// Done in the destructor, so the bubble appears however the cat comes to its end.
Ccats::~Ccats() { leaveBubble(*this, int(colour)); }

bool Ccats::update() { return Cshot::updateShot(*this); }

void Ccats::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    const uint32_t rgb = colour & 0xffffff;
    g_graphics.states.setBlendMode(1);
    drawGlow(sx, sy, 3 * radius, 0x80000000u | rgb, rgb, float(age * 15), 8);
    g_graphics.states.setBlendMode(0);
    // The added quarter turn makes the picture's top point along the flight: straight up is
    // atan2(-v, 0) = -90 degrees, which becomes a turn of 0.
    g_graphics.draw.drawSprite(int(sx - 16), int(sy - 16), 32, 32, 0xff000000u | rgb, 160, 0, 1, 0, 0.5f, 0.5f,
                               std::atan2(vy, vx) + 1.570796f, 0, "obj/myprops.bmp");
}

// ---------------------------------------------------------------------------
// Cbastet and Cneptune

Cbastet::Cbastet(int life) : Cbullet(5) {
    x = 0;
    y = side == 1 ? 768.0f : 0.0f;
    collidable = false;
    lifetime = life;
}

bool Cbastet::update() { return age > lifetime; }

void Cbastet::draw() { drawSecondsLeft(*this); }

Cneptune::Cneptune(int amount) : Cbullet(5) {
    x = 96;
    // The middle of the opponent's half: 192 for side 1, 576 for side -1. With the half sizes
    // below, the box covers x 0 to 192 and exactly 384 units of y.
    y = float((2 - side) * 192);
    endAge = amount - 30;
    power = 1;
    rehitInterval = 60;
    halfWidth = 96;
    halfHeight = 192;
    mass = 0;
}

bool Cneptune::update() { return endAge <= age; }

void Cneptune::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    g_graphics.draw.drawSprite(int(sx - halfWidth), int(sy - halfHeight), int(2 * halfWidth), int(2 * halfHeight),
                               0x200080ff, age, 2 * age, 1, 0, 0, 0, 0, 0, "obj/paper++.bmp");
}

// ---------------------------------------------------------------------------
// The unit and its hit box

Cexp_atk::Cexp_atk(Cmyself* unit) : Cbullet(5) {
    parent = unit;
    // x and y are offsets from the unit, so the box follows it without any work in its own update,
    // which never ends it.
    parentRelative = true;
    x = 0;
    y = -48.0f * float(side);
    halfWidth = 40;
    halfHeight = 0;
    radius = 16;
    rehitInterval = 15;
    power = 8;
}

Cexplotia_unit::Cexplotia_unit(int level_, int hp_) : Cmyself(level_, hp_, 0x000000, 0x000000) {
    noPush = true;
    halfWidth = 40;
    halfHeight = 40;
    spawnEffect(new Csaint(int(x), int(y), 80));
    radius = 16;
    // The body itself deals nothing; the damage of a ram comes from the separate hit box, which
    // carries power 8.
    power = 0;
    mass = 12;
    addHandler("drone", &Cexplotia_unit::recoil);
}

bool Cexplotia_unit::recoil(Clives*) {
    // Already moving back toward its own side, so a contact lasting several frames does not cut
    // the speed again. Otherwise a side 1 unit rushing at vy = -4 leaves with +1.
    if (vy * float(side) > 0) return false;
    vy = std::fabs(vy) * float(side) * 0.25f;
    return false;
}

bool Cexplotia_unit::update() {
    const float sigma = float(side);
    const int P = 120 * (level + 4);
    // One cycle is hovering (frames 0 to 119), winding up (120 to 239), a rush of 120 * level
    // frames and 240 frames of return. At level 1 the rush runs from 240 to 359 and the cycle is
    // 600 long. The test on P avoids a modulo by zero.
    const int k = P > 0 ? age % P : 0;
    const int rushEnd = 120 * (level + 2);
    collidable = age > 120;
    if (age == 1) spawnObject(new Cexp_atk(this));
    const float bob = 16 * portableCos(float(2 * age) * kDegree);
    if (k < 240 || k >= rushEnd) {
        // Mass is 12 only until the first rush. Each rush lowers it to 2, and the return sets 4,
        // which then stays through the next hover and wind-up.
        if (k >= rushEnd) mass = 4;
        vx *= 0.95f;
        vy *= 0.95f;
        // Closes 1/32 of the gap to the home column each frame, so a sideways push fades out
        // gradually instead of being undone at once.
        x = (31 * x + homeX) / 32;
        // Hovering 80 units into the opponent's half, or 48 while winding up.
        homeY = k >= 120 && k < 240 ? float((8 - side) * 48) + bob : 384 - 80 * sigma + bob;
        y = (31 * y + homeY) / 32;
        if (k >= 120 && k < 240) {
            const int dx = g_random.randInt(5);
            x += float(dx - 2);
            const int dy = g_random.randInt(5);
            y += float(dy - 2);
        }
    } else {
        // The rush: toward the opponent's edge until a drone makes it recoil.
        mass = 2;
        const int dx = g_random.randInt(5);
        x += float(dx - 2);
        const int dy = g_random.randInt(5);
        y += float(dy - 2);
        vx *= 0.97f;
        // Thrust and damping balance at 0.097 / 0.03, so the rush gathers speed toward about 3.2
        // units a frame. y is not pulled to homeY in this branch, or the unit would be held back.
        vy = (vy - sigma * 0.1f) * 0.97f;
        x = (31 * x + homeX) / 32;
    }
    decayHp(60);
    return false;
}

void Cexplotia_unit::draw() {
    if (age < 45) return;
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    g_graphics.states.setBlendMode(1);
    drawGlow(sx, sy, 160, 0x40ff00ff, 0x00ff00ff);
    g_graphics.states.setBlendMode(0);
    g_graphics.draw.drawSprite(int(sx - 96), int(sy - 96), 192, 192, stunTint(*this), 0, 0, 1, 0, 0.5f, 0.5f,
                               explotiaUpperTurn(*this), 0, "obj/sai.bmp");
    drawGlow(sx, sy, 160, 0x20ff00ff, 0x00ff00ff);
    drawLabel(*this, formatText("Lv%d %d", level, hp));
}

// ---------------------------------------------------------------------------
// The valkyrie, its probe and its sword

Cvalkyrie::Cvalkyrie(int px, int py, int hpArgument) {
    swordTarget = float((3 - side) * 90);
    swordAngle = 0;
    x = targetX = float(px);
    y = targetY = float(py);
    // One more than the argument, so even an argument of 0 gives a living drone.
    hp = hpArgument + 1;
    vx = vy = 0;
    mass = 3;
    radius = 14;
    power = 0;
    rehitInterval = 0;
    swordPower = 0;
    // Runs inside the constructor, before the valkyrie itself is handed to spawnObject. That works
    // because the sword only stores the addresses here and first reads through them in its update.
    if (hpArgument != 0) spawnObject(new CvalkyrieSword(this, &swordAngle, &swordPower));
    tags.push_back("wash_valkyrie");
}

bool Cvalkyrie::update() {
    // The cycle in frames: raise the sword at 135, send the probe at 195, swing from 240 to 269,
    // go back to the standby row at 300 and lower the sword at 345.
    const int k = age % 360;
    decayHp(60);
    baseAngle = float((3 - side) * 90);
    // The standby row, 48 units into the opponent's half.
    const float standbyRow = float((8 - side) * 48);
    if (k == 30 || k == 300) targetY = standbyRow;
    if (k == 135) {
        swordTarget = baseAngle + 120;
        // The probe leaves from the standby row: a row inside the field,
        // mirrored between the players, from which it meets the first drone
        // ahead (or the band edge) and the swing happens there.
        targetY = standbyRow;
    }
    if (k == 195)
        spawnObject(new CvalkyrieSearcher(int(targetX), int(targetY), handleInCurrentList(this)));
    if (k == 240) {
        // The blade hurts only while this is not 0, so raising and lowering the sword does no
        // harm.
        swordPower = 6;
        swordTarget = baseAngle - 120;
    }
    if (k == 270) swordPower = 0;
    if (k == 345) swordTarget = baseAngle;
    // Moves 1/8 of the remaining angle each frame, so the swing starts fast and eases out: the
    // first eight frames cover about 158 of its 240 degrees, well within the 30 powered ones.
    swordAngle = (7 * swordAngle + swordTarget) / 8;
    vx *= 0.95f;
    vy *= 0.95f;
    x = (11 * x + targetX) / 12;
    y = (11 * y + targetY) / 12;
    return false;
}

void Cvalkyrie::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    const float turn = float(side * 180 + swordAngle) * kDegree + kExplotiaHalfTurn;
    g_graphics.draw.drawSprite(int(sx - 32), int(sy - 24), 64, 128, stunTint(*this), 0, 0, 1, 0, 0.5f, 0.125f, turn,
                               0, "obj/weapon.png");
    drawLabel(*this, formatText("%d", hp));
}

CvalkyrieSearcher::CvalkyrieSearcher(int px, int py, CobjectHandle<Cvalkyrie> valkyrie)
    : CplaceProbe<Cvalkyrie>(4, std::move(valkyrie), &Cvalkyrie::targetX, &Cvalkyrie::targetY) {
    x = float(px);
    y = float(py);
    // Nothing reacts to it; it dies on the first drone it overlaps.
    tags.clear();
    handlers.clear();
    addHandler("drone", &Clives::kill);
    radius = 4;
    vy = -32.0f * float(side);
}

bool CvalkyrieSearcher::update() {
    // The place is reported before the edge test, so the valkyrie also receives the last position,
    // just past the band of 32 to 736.
    if (!reportPlace(x, y)) return true; // its valkyrie is gone
    return std::fabs(y - 384) > 352;
}

CvalkyrieSword::CvalkyrieSword(Cvalkyrie* valkyrie, const float* angleFrom, const int32_t* powerFrom)
    : Cbullet(4), angleSource(angleFrom), powerSource(powerFrom) {
    parent = valkyrie;
    parentRelative = true;
    x = 0;
    y = 0;
    halfWidth = 0;
    halfHeight = 32;
    // Counted in half heights: 1.5 * 32 puts the middle of the blade 48 units from the valkyrie,
    // and the blade turns about the valkyrie instead of its own middle.
    pivotY = -1.5f;
    power = 0;
    // Longer than the 30 powered frames, so one swing can't hit the same target twice.
    rehitInterval = 120;
}

bool CvalkyrieSword::update() {
    // The valkyrie keeps degrees, the collision box needs radians.
    if (angleSource) angle = *angleSource * kDegree;
    if (powerSource) power = *powerSource;
    return false;
}

// ---------------------------------------------------------------------------
// The lord and its knives

CvampireLord::CvampireLord(int px, int py, int hpArgument, int level_) {
    filterX.setCutoff(0.004);
    filterY.setCutoff(0.004);
    x = targetX = float(px);
    y = targetY = float(py);
    hp = hpArgument + 1;
    level = level_;
    vx = vy = 0;
    mass = 3;
    radius = 14;
    tags.push_back("wash_vampire");
}

// Level 1 gives 24 and level 5 gives 4, rounded down. Levels below 1 also give 24, which avoids a
// division by zero.
int CvampireLord::knifePeriod() const {
    // Above level 24 the quotient is 0: those lords throw on every frame, as
    // levels 13 to 24 do.
    return level >= 1 ? std::max(1, 24 / level) : 24;
}

bool CvampireLord::update() {
    const int k = age % 360;
    decayHp(60);
    if (k == 60) {
        // Two columns on each time: 32, 64, 96, 128, 160.
        const int j = int(targetX / 32) % 5;
        // From 32 the targets run 128, 64, 160, 96 and back to 32, so all five columns are visited
        // before one repeats.
        targetX = float((((j + 2) % 5) + 1) * 32);
        const int depth = g_random.randInt(64);
        targetY = 384 - float(16 + depth) * float(side);
    }
    // The window is 90 frames long: at level 1 knives leave at k = 72, 96, 120 and 144, at level 2
    // seven leave per cycle.
    if (age > 360 && k >= 61 && k <= 150 && k % knifePeriod() == 0) {
        // Drawn into locals one after the other, because the order in which constructor arguments
        // are evaluated is not fixed and the random sequence would depend on it.
        const int degrees = g_random.randInt(360);
        const int d = g_random.randInt(32);
        const float a = float(degrees) * kDegree;
        spawnObject(new CdarkKnife(int(getX(false) + portableCos(a) * float(d)),
                                   int(getY(false) + portableSin(a) * float(d))));
    }
    // Adding a cosine each frame moves the target about 29 units either way over 180 frames. Full
    // periods sum to zero, so the bobbing causes no lasting drift.
    targetY += portableCos(float(2 * age) * kDegree);
    vx *= 0.95f;
    vy *= 0.95f;
    // The position is overwritten from the filters each frame, so a push has to be put into them
    // as well or the next step would wipe it out.
    x = float(filterX.step(targetX));
    y = float(filterY.step(targetY));
    // A push moves the lord and its filter together.
    filterX.shift(vx);
    filterY.shift(vy);
    return false;
}

void CvampireLord::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    g_graphics.states.setBlendMode(1);
    drawGlow(sx, sy, 3 * radius, 0x804000ff, 0x0040ffff);
    g_graphics.states.setBlendMode(0);
    g_graphics.draw.drawSprite(int(sx - 16), int(sy - 16), 32, 32, stunTint(*this), 224, 0, 1, 0, 0.5f, 0.5f,
                               explotiaUpperTurn(*this), 0, "obj/myprops.bmp");
    g_graphics.states.setBlendMode(1);
    if ((age / 2) % 2 != 0) drawGlow(sx, sy, 3 * radius, 0x20ffff80, 0x00ffff80);
    g_graphics.states.setBlendMode(0);
    drawLabel(*this, formatText("%d", hp));
}

CdarkKnife::CdarkKnife(int px, int py) : Cbullet(0) {
    x = float(px);
    y = float(py);
    vx = 0;
    vy = float(side);
    power = 6;
    radius = 4;
    rehitInterval = -1;
}

CdarkKnife::~CdarkKnife() { leaveBubble(*this, 0x8080ff); }

bool CdarkKnife::update() {
    // The backward drift fades over the first second, covering some 19 units. After that the
    // thrust and the damping settle at 0.3 / 0.03 = 10 units a frame toward the opponent.
    if (age < 60)
        vy *= 0.95f;
    else
        vy = vy * 0.97f - float(side) * 0.3f;
    return isFarOutside(*this);
}

void CdarkKnife::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    // Fades in, opaque from age 43. The limit is applied before the shift, as a larger value would
    // spill out of the alpha byte.
    const uint32_t alpha = uint32_t(std::min(6 * age, 255));
    g_graphics.draw.drawSprite(int(sx - 24), int(sy - 24), 48, 48, (alpha << 24) | 0xffffff, 64, 0, 1, 0, 0.5f, 0.5f,
                               explotiaUpperTurn(*this), 0, "obj/weapon.png");
}

// ---------------------------------------------------------------------------
// CexShot

CexShot::CexShot(int px, int py, int power_) : CfarOutsideShot<Cbullet>(4) {
    x = float(px);
    y = float(py);
    vx = 0;
    vy = -8.0f * float(side);
    power = power_;
    radius = 12;
    rehitInterval = -1;
    tags.push_back("freeze");
    addHandler("hexdrone", &Clives::kill);
}

CexShot::~CexShot() { leaveBubble(*this, 0xff8080); }

void CexShot::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    g_graphics.states.setBlendMode(1);
    drawGlow(sx, sy, 4.5f * radius, 0x80ff8080, 0x00ff8080);
    const float L = 1.5f * radius;
    g_vertexList.clear();
    // Builds a crescent as a strip between a half circle and a flatter arc a third as high. Both
    // arcs meet at 0 and 180 degrees, which gives the pointed tips, and the bulge faces the
    // direction of flight after the turn below.
    for (int d = 0; d <= 180; d += 15) {
        const float c = std::cos(float(d) * kDegree), s = std::sin(float(d) * kDegree);
        g_vertexList.push_back({c * L, L / 2 - s * L, 0, 1, 0xffffffff, 0, 0});
        g_vertexList.push_back({c * L, L / 2 - s * L / 3, 0, 1, 0xffff8080, 0, 0});
    }
    transformVertices(sx, sy, std::atan2(vy, vx) + 1.570796f, 1);
    g_graphics.draw.flushVertices(kTriangleStrip, "");
    g_graphics.states.setBlendMode(0);
}
