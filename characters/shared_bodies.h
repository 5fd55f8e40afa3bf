#pragma once
// Behaviour that several characters' attack objects share: walls that glide
// to rest, shots that fly on through what they touch, and probes that report
// what they meet into the unit that sent them. Each is a base template over
// the class it extends, so a character reuses it by deriving, never by
// running one class's member on another class's object.
#include "battle/bullet.h"
#include "battle/default_attacks.h"
#include "battle/drone.h"
#include "battle/object_list.h"
#include "media/draw_context.h"
#include "battle/effects.h"
#include "media/portable_math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

// ---------------------------------------------------------------------------
// Walls: slowed by a tenth every frame, finished when their lifetime is over.

inline bool glideToRest(Clives& obj) {
    obj.vx *= 0.9f;
    obj.vy *= 0.9f;
    return obj.lifetime < obj.age;
}

template <class Base = Cbullet>
class CglidingWall : public Base {
public:
    using Base::Base;
    bool update() override { return glideToRest(*this); }
};

// A shield wall widthCells cells wide, launched toward the opponent: it
// reacts to nothing, opponent bullets die on it ("drone") and opponent drones
// push against it without moving it.
class CshieldWall : public CglidingWall<Cbullet> {
public:
    CshieldWall(float widthCells, int px, int py, int life, float launchSpeed) : CglidingWall<Cbullet>(4) {
        x = float(px);
        y = float(py);
        lifetime = life;
        halfWidth = 16 * widthCells;
        halfHeight = 16;
        vy = -launchSpeed * float(side);
        power = 0;
        handlers.clear();
        tags.push_back("drone");
        tags.push_back("shield");
        tags.push_back("knockback");
        mass = -1.0f;
    }
};

// ---------------------------------------------------------------------------
// Units, timers and ends: a unit's glide toward its home place (touchable
// only after its first 120 frames), a countdown step, and the bubble an
// object leaves where it ends (none once the match's effect list is gone).

inline void driftHome(Cmyself& unit) {
    unit.vx *= 0.95f;
    unit.vy *= 0.95f;
    unit.collidable = unit.age > 120;
    unit.x = (31 * unit.x + unit.homeX) / 32;
    unit.y = (31 * unit.y + unit.homeY) / 32;
}

// True in the frame in which the timer was 0 before the decrement.
inline bool countDown(int& timer) { return timer-- == 0; }

inline void leaveSizedBubble(const Cmatter& obj, int size, int colour) {
    if (g_effectList)
        spawnEffect(*g_effectList, new Cbubble(int(obj.getX(false)), int(obj.getY(false)), size, colour, 48));
}

// A bubble one and a half times the object's radius.
inline void leaveBubble(const Cmatter& obj, int colour) { leaveSizedBubble(obj, int(obj.radius * 1.5f), colour); }

// Turned back toward the arena at its side walls, where it stands.
inline void keepOffSideWalls(Cmatter& obj) {
    if (obj.radius > obj.x) obj.vx = std::fabs(obj.vx);
    if (obj.x > 192 - obj.radius) obj.vx = -std::fabs(obj.vx);
}

// ---------------------------------------------------------------------------
// Shots that a touch does not end: whatever would kill them only marks them
// hit, and the class decides what a hit means (a fading power, a timer).

template <class Base = Cbullet>
class CpassThrough : public Base {
public:
    using Base::Base;
    // Also usable as a touch handler under any tag.
    bool markHit(Clives*) {
        hit = true;
        return false;
    }
    bool kill(Clives* other) override { return markHit(other); }

    bool hit = false;
};

// ---------------------------------------------------------------------------
// Probes: an invisible object that flies across the opponent's half and
// writes what it meets into three members of its unit. The unit is held by
// its object handle: once the unit is gone the probe writes nothing and ends
// at its next update, so it neither reaches freed memory nor flies forever.

template <class Unit, class Base = Cbullet>
class CunitProbe : public Base {
public:
    using FlagMember = bool Unit::*;
    using PlaceMember = float Unit::*;

    CunitProbe(int kind, CobjectHandle<Unit> unitHandle, FlagMember flag, PlaceMember placeX, PlaceMember placeY)
        : Base(kind), unit(std::move(unitHandle)), foundFlag(flag), foundX(placeX), foundY(placeY) {}

    // The probe's end: dead once its unit has a finding, or is gone. Never
    // reports finished (it ends through the dead flag).
    bool update() override { return updateProbe(); }
    bool updateProbe() {
        Unit* owner = unit.get();
        if (!owner || owner->*foundFlag) this->dead = true;
        return false;
    }

    // A finding at (px, py); nothing once the unit is gone.
    void reportFinding(float px, float py) {
        if (Unit* owner = unit.get()) {
            owner->*foundX = px;
            owner->*foundY = py;
            owner->*foundFlag = true;
        }
    }
    bool unitGone() const { return !unit.alive(); }

    CobjectHandle<Unit> unit;
    FlagMember foundFlag;
    PlaceMember foundX;
    PlaceMember foundY;
};

// A handle to an object of the current object list (empty when it is not
// there): how an object that is updating gets a handle to itself.
template <class T>
CobjectHandle<T> handleInCurrentList(const T* obj) {
    if (g_currentObjectList)
        for (const CobjectEntry& entry : *g_currentObjectList)
            if (entry.get() == static_cast<const Clives*>(obj)) return CobjectHandle<T>(entry);
    return CobjectHandle<T>();
}

// ---------------------------------------------------------------------------
// Beams: a line from the object's position toward the opponent (pivotY = the
// side sign, so the box reaches halfHeight x 2 from the position), shortened
// by each drone, unit, cell or lifeline it touches to end at that object's
// near edge. Register clipAtDrone under "drone".

template <class Base = Cbullet>
class CclippedBeam : public Base {
public:
    using Base::Base;
    bool clipAtDrone(Clives* other) {
        const float gap = std::fabs(other->getY(false) - this->getY(false)) - (other->halfHeight + other->radius);
        this->halfHeight = std::min(this->halfHeight, gap * 0.5f);
        return false;
    }
};

// ---------------------------------------------------------------------------
// Pulses: an expanding ring that blinks every other pair of frames and fades
// with the power it has left.

inline void drawPulseRing(const Clives& pulse) {
    if ((pulse.age / 2) % 2 == 0) return;
    const int alpha = std::min(32 * pulse.power, 255);
    const uint32_t outer = (uint32_t(std::max(alpha, 0)) << 24) | 0xffffffu;
    g_graphics.draw.drawRing(int(pulse.getX(false) + 144), int(pulse.getY(false) + 48), int(pulse.radius), 0.8f, 1.0f,
                             0, outer, 0x00ffffff, 0, 360, 15);
}

template <class Base = Cbullet>
class CpulseRing : public Base {
public:
    using Base::Base;
    void draw() override { drawPulseRing(*this); }
};

// ---------------------------------------------------------------------------
// Skewers: a beam whose head runs 32 units a frame for `frames` + 1 updates,
// then stops hurting (its tags are emptied, so nothing it touches reacts)
// and stays, fading, until age 60.

template <class Base = Cbullet>
class CgrowingSkewer : public Base {
public:
    using Base::Base;
    bool update() override { return updateSkewer(); }
    bool updateSkewer() {
        if (this->age > frames) {
            this->tags.clear();
        } else {
            length += 32;
            this->y -= 32.0f * float(direction);
        }
        return this->age >= 60;
    }

    int direction = 1; // the head moves by -32 x direction along y
    int frames = 0;    // the last age at which it grows
    int length = 0;    // the drawn shaft length
};

// ---------------------------------------------------------------------------
// Rectangle probes: an invisible box over the opponent's half for three
// updates that raises a flag of its unit when it meets a cell or another
// "hexdrone" carrier. Unlike CunitProbe it has no place to report and does
// not end on a finding. The unit is held by its object handle, so a unit
// that dies meanwhile is written nothing.

template <class Unit, bool Unit::*Flag>
class CrectSearcher : public Cbullet {
public:
    explicit CrectSearcher(CobjectHandle<Unit> unitHandle) : Cbullet(4), unit(std::move(unitHandle)) {
        tags.clear();
        handlers.clear();
        addHandler("hexdrone", &CrectSearcher::onHexdrone);
        x = 96;
        y = 384.0f - 128.0f * float(side);
        radius = 0;
        halfWidth = 96;
        halfHeight = 120;
    }

    bool update() override { return age > 1; }

    bool onHexdrone(Clives*) {
        if (Unit* owner = unit.get()) owner->*Flag = true;
        return false;
    }

    CobjectHandle<Unit> unit;
};

// ---------------------------------------------------------------------------
// Blade orbs: a dark disc under additive rings in yellow and white, sized by
// the object's radius (0.8 of it). Drawing only; play state is not touched.

inline void drawBladeOrb(const Cmatter& obj) {
    const float r = 0.8f * obj.radius;
    const int sx = int(obj.getX(false) + 144), sy = int(obj.getY(false) + 48);
    CdrawContext& dc = g_graphics.draw;
    dc.drawPolygon(sx, sy, r, 0x80000000, 0x80000000, 2.0f, 0, 24, 4.0f, "");
    g_graphics.states.setBlendMode(1);
    dc.drawRing(sx, sy, int(r), 1.5f, 1.0f, 0, 0xffffff80, 0x00ffff80, 0, 360, 15);
    dc.drawRing(sx, sy, int(r), 0.0f, 1.0f, 0, 0xccffff00, 0x00ffff00, 0, 360, 15);
    dc.drawPolygon(sx, sy, 0.25f * r, 0xffffffff, 0xffffffff, 2.0f, 0, 24, 4.0f, "");
    dc.drawPolygon(sx, sy, 0.75f * r, 0xffffffff, 0x00ffff00, 2.0f, 0, 24, 4.0f, "");
    dc.drawRing(sx, sy, int(r), 3.0f, 1.0f, 0, 0x40ffff80, 0x00ffff80, 0, 360, 15);
    g_graphics.states.setBlendMode(0);
}

template <class Base = Cbullet>
class CbladeOrb : public Base {
public:
    using Base::Base;
    void draw() override { drawBladeOrb(*this); }
};

// ---------------------------------------------------------------------------
// Blasts and triggers. A blast is a ring of damage that swells to its full
// radius at age 15 and shrinks to nothing at age 30; it reads the maxRadius
// of the class that uses it. A trigger is the touch handler of bombs and
// splitting rocks: it sets the class's own flag (what Self::triggerFlag()
// names) and lets the dispatch go on.

template <class Self, class Base = Cbullet>
class CswellingBlast : public Base {
public:
    using Base::Base;
    bool update() override { return swell(); }
    bool swell() {
        const int maxRadius = static_cast<const Self*>(this)->maxRadius;
        this->radius = portableSin(float(this->age * 6) * (3.14159265358979f / 180.0f)) * float(maxRadius);
        return this->age > 30;
    }
};

template <class Self, class Base = Cbullet>
class CtouchTrigger : public Base {
public:
    using Base::Base;
    bool trigger(Clives*) {
        static_cast<Self*>(this)->triggerFlag() = true;
        return false;
    }
};

// ---------------------------------------------------------------------------
// Splitting rocks: a piercing bullet that falls toward the opponent, keeps
// off the side walls, touches nothing in its first 10 frames and, once
// something has triggered it, splits into two rocks one generation smaller
// that fly back toward its own side and spread, powerLoss weaker
// (Self::kPowerLoss). Its radius doubles every two generations. It leaves a
// bubble where it ends.
//
// Self is constructed as Self(x, y, vy, generation, power, vx).

template <class Self>
class CsplittingRock : public CtouchTrigger<Self, Cbullet> {
public:
    CsplittingRock(int px, int py, float pvy, int gen, int pow, float pvx) : CtouchTrigger<Self, Cbullet>(4) {
        split = false;
        generation = gen;
        this->radius = rockRadius(gen);
        this->x = float(px);
        this->y = float(py);
        this->vx = pvx;
        this->vy = pvy;
        this->rehitInterval = -1;
        this->power = pow;
        this->collidable = false;
        for (const char* tag : {"erase", "drone", "strong_bullet", "pierce_bullet"})
            this->addHandler(tag, &CsplittingRock::trigger);
    }
    ~CsplittingRock() override {
        leaveBubble(*this, 0xffffff);
    }

    // 12 x 2^(generation / 2).
    static float rockRadius(int gen) {
        const double whole = portablePowInt(2.0, gen / 2);
        return float(12.0 * whole * (gen % 2 != 0 ? 1.4142135623730951 : 1.0));
    }

    bool update() override {
        const float sigma = float(this->side);
        if (split) {
            if (generation > 0) {
                const int px = int(this->getX(false)), py = int(this->getY(false));
                const int childPower = this->power - Self::kPowerLoss;
                spawnObject(new Self(px, py, 4 * sigma, generation - 1, childPower, -2.0f));
                spawnObject(new Self(px, py, 4 * sigma, generation - 1, childPower, 2.0f));
            }
            this->power = 0; // no more damage in the contact passes left this frame
            return true;
        }
        keepOffSideWalls(*this);
        this->vx *= 0.97f;
        this->vy *= 0.97f;
        if (this->age == 10) this->collidable = true;
        this->vy -= 0.3f * sigma;
        // Gone once wholly past the opponent's edge.
        return this->side == 1 ? this->y + this->radius < 0 : this->y - this->radius > 768;
    }

    bool& triggerFlag() { return split; }

    int generation = 0;
    bool split = false;
};

// ---------------------------------------------------------------------------
// Shots that fly until they are well outside the arena (or something removes
// them): their update is the far-outside test alone.

template <class Base = Cbullet>
class CfarOutsideShot : public Base {
public:
    using Base::Base;
    bool update() override { return isFarOutside(*this); }
};

// ---------------------------------------------------------------------------
// Place probes: an invisible object that writes where it is into two members
// of the object that sent it, every frame, until it ends. The sender is held
// by its object handle: once the sender is gone (killed, captured, swept) the
// probe writes nothing and ends.

template <class Owner, class Base = Cbullet>
class CplaceProbe : public Base {
public:
    using PlaceMember = float Owner::*;

    CplaceProbe(int kind, CobjectHandle<Owner> ownerHandle, PlaceMember px, PlaceMember py)
        : Base(kind), owner(std::move(ownerHandle)), placeX(px), placeY(py) {}

    // Writes (px, py) into the sender; false, writing nothing, once it is gone.
    bool reportPlace(float px, float py) {
        Owner* o = owner.get();
        if (!o || o->dead) return false;
        o->*placeX = px;
        o->*placeY = py;
        return true;
    }
    bool ownerGone() const {
        const Owner* o = owner.get();
        return !o || o->dead;
    }

    CobjectHandle<Owner> owner;
    PlaceMember placeX;
    PlaceMember placeY;
};
