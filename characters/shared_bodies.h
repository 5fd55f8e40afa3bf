#pragma once
// Behaviour that several characters' attack objects share: walls that glide
// to rest, shots that fly on through what they touch, and probes that report
// what they meet into the unit that sent them. Each is a base template over
// the class it extends, so a character reuses it by deriving, never by
// running one class's member on another class's object.
#include "battle/bullet.h"
#include "battle/object_list.h"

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
// Far-outside shots, blade orbs and place probes (lycorita, explotia).

#include "battle/default_attacks.h"
#include "media/draw_context.h"

// Shots that fly until they are well outside the arena (or something removes
// them): their update is the far-outside test alone.

template <class Base = Cbullet>
class CfarOutsideShot : public Base {
public:
    using Base::Base;
    bool update() override { return isFarOutside(*this); }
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
