#pragma once
// mold: runs of value 2 release homing cyan drones (diagonal cells), grow a
// slow blob that cannot be pushed (vertical run) or send a mirror bar that
// swallows the opponent's bullets and throws them back (horizontal run);
// special runs summon a unit that hops between columns of the opponent's
// half and charges, leaving rows of spikes where the charge stops.
#include "battle/character_kit.h"
#include "battle/drone.h"
#include "characters/shared_bodies.h"

#include <deque>

// Kit set-up for "mold" (on a fresh default kit).
void initKitMold(CcharacterKit& kit);

// Kit handlers.
void launchCcoldAssassin(CcharacterKit& kit, const CattackEvent& event);
void launchChorror(CcharacterKit& kit, const CattackEvent& event);
void launchCmoldMirror(CcharacterKit& kit, const CattackEvent& event);
void summonUnitMold(CcharacterKit& kit, const CattackEvent& event);

// A cyan drone: drifts for 46 frames, then locks once onto the first target
// within 128 units and flies straight at it; dies on the first opponent
// drone or cell it touches. It shrinks and weakens as it is hurt.
class CcoldAssassin : public Cdrone {
public:
    CcoldAssassin(int x, int y, float radius, float vx, float vy, int power);
    ~CcoldAssassin() override;

    bool update() override;
    void draw() override;

    int locked = 0;
};

// A bullet the mirror sent back: flies like a shot.
class CmoldCutter : public Cbullet {
public:
    CmoldCutter();
    ~CmoldCutter() override;

    bool update() override;
    void draw() override;
};

// The mirror bar: glides toward the opponent and stands for its lifetime;
// opponent bullets die on it, and each moving one it caught returns a frame
// later as a cutter, its vertical speed turned round.
class CmoldMirror : public CglidingWall<Cbullet> {
public:
    CmoldMirror(int x, int y, int lifetime, int widthCells);
    ~CmoldMirror() override;

    bool update() override;
    void draw() override;

    bool onCatch(Clives* other);

    // What was caught, as copies taken at the catch (absolute positions, no
    // parent).
    std::deque<Clives> caught;
};

// The blob: grows to its largest radius, creeps toward the opponent and
// hurts what it overlaps; it wears down by one hit point per six frames of
// contact with opponent drones and cells.
class Chorror : public Cdrone {
public:
    Chorror(int x, int y, int hp, int maxRadius);

    bool update() override;
    void draw() override;

    bool onDroneContact(Clives* other);

    int maxRadius = 0;
};

// A spike: grows out for 13 frames, hurts in its first ten, withdraws from
// age 50 and ends at age 63.
class Cneedle : public Cbullet {
public:
    Cneedle(int x, int y);

    bool update() override;
    void draw() override;

    int length = 0;
};

// An invisible emitter that drops a needle every 16 frames while it drifts.
class CneedleMethod : public Cbullet {
public:
    CneedleMethod(int x, int y, float vx, float vy, int count);

    bool update() override;
    void draw() override {}

    int remaining = 0;
};

class Cmold_unit : public Cmyself {
public:
    // The states of its cycle.
    enum : int { kHover = 0, kCharge = 1, kRelease = 2, kHalt = 3, kWindUp = 30 };

    Cmold_unit(int level, int hp);

    bool update() override;
    void draw() override;

    bool onChargeHit(Clives* other);

    int state = kHover;
    int timer = 0;
};
