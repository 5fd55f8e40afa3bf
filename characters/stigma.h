#pragma once
// stigma: runs of values 1 and 6 throw a piercing slash (vertical), a wall
// (horizontal) or a bouncing spinner (diagonal); special runs summon a unit
// that probes the opponent's half, aims at what the probe met and dashes
// through it.
#include "battle/character_kit.h"
#include "battle/drone.h"
#include "characters/shared_bodies.h"

// Kit set-up for "stigma" (on a fresh default kit).
void initKitStigma(CcharacterKit& kit);

// Kit handlers.
void launchCzan(CcharacterKit& kit, const CattackEvent& event);
void launchCbokkenShield(CcharacterKit& kit, const CattackEvent& event);
void launchCbokkenMatter(CcharacterKit& kit, const CattackEvent& event);
void summonUnitStigma(CcharacterKit& kit, const CattackEvent& event);

// The slash: flies straight at 6 units per frame and on through whatever it
// touches, once per object; its power falls to 0 over timerMax frames after
// the first touch, and then it ends.
class Czan : public CpassThrough<Cbullet> {
public:
    // kitSide 0 flies up, 1 down; T the event's chain factor, s its strength.
    Czan(int x, int y, int chainFactor, float strength, int kitSide);

    bool update() override;
    void draw() override;

    int timer = 0;
    int timerMax = 0;
    int basePower = 0;
};

// The wall: glides 162 units toward the opponent and stands until its
// lifetime is over. Reacts to nothing; opponent bullets die on it and
// opponent drones push against it without moving it.
class CbokkenShield : public CshieldWall {
public:
    CbokkenShield(float widthCells, int x, int y, int lifetime);
    void draw() override;
};

// The spinner: a drone that drifts toward the opponent, bounces off the side
// walls, is mirrored back in at the ends, and nudges toward nearby targets.
// Its hit box is a Cbzan attached to it.
class CbokkenMatter : public Cdrone {
public:
    CbokkenMatter(int x, int y, int count);

    bool update() override;
    void draw() override;

    float spin = 0; // radians
};

// The spinner's hit box (attached at offset 0, 0); never finishes, draws
// nothing, and dies with its parent.
class Cbzan : public Cbullet {
public:
    explicit Cbzan(Cmatter* matter);
};

class Cstigma_unit;

// The unit's probe: a circle over the whole arena width that leaves the
// middle line toward the opponent and reports the last "drone" it touched.
class Csearcher : public CunitProbe<Cstigma_unit> {
public:
    explicit Csearcher(CobjectHandle<Cstigma_unit> unit);
    bool report(Clives* other);
};

// The unit's dash segment, from the unit back toward its own side, for six
// frames.
class Czzzan2 : public Cbullet {
public:
    Czzzan2(float length, Cstigma_unit* unit);
    bool update() override;
};

class Cstigma_unit : public Cmyself {
public:
    Cstigma_unit(int level, int hp);

    bool update() override;
    void draw() override;

    // Frames the unit aims (plus 10) and waits between probes, by level.
    int waitFrames() const;

    bool found = false;
    float targetX = 0, targetY = 0;
    int searchDelay = 120;
    float dashDistance = 0;
    bool dashing = false;
    int pose = 0; // 0 idle, 1 aiming, 2 dash
    int stateFrames = 0;
    int afterimages = 0;
};
