#pragma once
// ancie: runs of values 4 and 6 send a shadow sphere that bursts on contact
// (vertical cells), an immune diamond that waits, rams the opponent's cells
// and sticks there (horizontal cells), or an emitter that scatters homing
// eyes (diagonal cells); special runs summon a unit that throws spinning
// sickles, dashes at the opponent until it rams something, halts and
// returns.
#include "battle/character_kit.h"
#include "battle/drone.h"
#include "characters/shared_bodies.h"

// Kit set-up for "ancie" (on a fresh default kit).
void initKitAncie(CcharacterKit& kit);

// Kit handlers.
void launchCshadowSphere(CcharacterKit& kit, const CattackEvent& event);
void launchCillegal(CcharacterKit& kit, const CattackEvent& event);
void launchCeyes(CcharacterKit& kit, const CattackEvent& event);
void summonUnitAncie(CcharacterKit& kit, const CattackEvent& event);

// The sphere: a strong bullet flying straight at 6 per frame; whatever
// would kill it only marks it hit, and in its next update it becomes an
// explosion.
class CshadowSphere : public CpassThrough<Cbullet> {
public:
    CshadowSphere(int x, int y, int power);

    bool update() override;
    void draw() override;

    int blastRadius = 44;
};

// The sphere's explosion: hurts each object inside its swelling radius once
// and throws drones outward.
class CancieBomb : public CswellingBlast<CancieBomb> {
public:
    CancieBomb(int x, int y, int maxRadius, int power);
    void draw() override;

    int maxRadius = 0;
};

// The diamond: waits 120 frames where it was made, then flies at the
// opponent until its first drone or cell, and rests on that cell row for
// the rest of its lifetime, hurting what it overlaps. Attacks push it but
// never hurt it.
class Cillegal : public Cdrone {
public:
    enum : int { kWaiting = 0, kFlying = 1, kResting = 2 };

    Cillegal(int x, int y, int lifetime);
    ~Cillegal() override;

    bool update() override;
    void draw() override;
    bool takeDamage(int amount) override;

    bool onContact(Clives* other);

    int state = kWaiting;
};

// A homing eye: drifts for 120 frames, then turns once at a random target
// (or straight at the opponent) and flies at 8 per frame.
class CeyeAssassin : public Cbullet {
public:
    static constexpr int kTrail = 30;

    CeyeAssassin(int x, int y, float vx, float vy);
    ~CeyeAssassin() override;

    bool update() override;
    void draw() override;

    int homed = 0;
    // Where it was on the last drawn frames; only its drawing uses them.
    int trailX[kTrail] = {};
    int trailY[kTrail] = {};
};

// The eye emitter: invisible and untouchable, one eye every six frames
// until it has made them all. It still counts as a target.
class Ceyes : public Cdrone {
public:
    Ceyes(int x, int y, int count);

    bool update() override;
    void draw() override {}

    int remaining = 0;
};

class Cancie_unit;

// A sickle: pulled on a spring toward a point beside and behind the unit,
// spinning; it dies with the unit and ends when the unit's cycle does.
class CancieSickle : public Cbullet {
public:
    CancieSickle(float offsetX, float offsetY, Cancie_unit* unit, CobjectHandle<Cancie_unit> unitHandle,
                 float damping);
    ~CancieSickle() override;

    bool update() override;
    void draw() override;

    CobjectHandle<Cancie_unit> owner; // also the parent
    float offsetX = 0, offsetY = 0;
    float damping = 1;
};

class Cancie_unit : public Cmyself {
public:
    enum : int { kHover = 0, kDash = 1, kHit = 2, kHalt = 3, kReturn = 4, kWindUp = 30 };

    Cancie_unit(int level, int hp);

    bool update() override;
    void draw() override;

    bool onDashHit(Clives* other);

    int timer = 180;
    int state = kHover;
    bool sickleStop = false; // set when the cycle's sickles are to end
    float dashAngle = 0;     // radians off straight ahead
};
