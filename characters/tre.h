#pragma once
// TRE: runs of values 3 and 4 drop sticky mines (diagonal), open a trap door
// in a side wall of the opponent's half (vertical) or send a vacuum that
// pulls the opponent's bullets onto its guard (horizontal); special runs
// summon a unit that hides among cans in the opponent's half and fires a
// mind shot whose pulse takes over opponent drones.
#include "battle/bullet.h"
#include "battle/character_kit.h"
#include "battle/drone.h"
#include "battle/object_list.h"

#include <array>

// Kit set-up for "TRE" (on a fresh default kit).
void initKitTRE(CcharacterKit& kit);

// Kit handlers.
void launchCaccident(CcharacterKit& kit, const CattackEvent& event);
void launchCtrapDoor(CcharacterKit& kit, const CattackEvent& event);
void launchCvacuum(CcharacterKit& kit, const CattackEvent& event);
void summonUnitTRE(CcharacterKit& kit, const CattackEvent& event);

// A door hinged at (x, y) on a side wall that swings open to 60 units in 10
// frames, hitting and pushing what stands there only while it swings.
class CtrapDoor : public Cbullet {
public:
    CtrapDoor(int x, int y, int power, int rightWall);
    bool update() override;
    void draw() override;
};

// A slow mine that drifts toward the opponent touching nothing until an
// opponent drone or eraser touches it; then it sticks, follows a drone it
// finds again among the targets, and blasts 30 frames later.
class Caccident : public Cbullet {
public:
    Caccident(int x, int y, int power, int size);
    ~Caccident() override;

    bool update() override;
    void draw() override;
    bool stick(Clives* other);

    int targetSerial = 0;
    int size = 1;
    CobjectHandle<Clives> target;
    int fuse = 30;
    bool stuck = false;
};

// A drone that rises from beyond its own edge and hovers, its base creeping
// toward the opponent; its ring pulls opponent bullets in, its guard erases them.
class Cvacuum : public Cdrone {
public:
    Cvacuum(int x, int targetY, int ringRadius, int hpBase);
    bool update() override;
    void draw() override;

    float baseY = 0;
};

// The vacuum's pulling ring.
class CvacuumFactor : public Cbullet {
public:
    CvacuumFactor(Cvacuum* vacuum, int radius);
    void draw() override;
};

// The vacuum's eraser box; draws nothing.
class CvacuumGuard : public Cbullet {
public:
    explicit CvacuumGuard(Cvacuum* vacuum);
};

class CTRE_unit;

// One of the unit's cans, 48 units into the opponent's half: a closed can
// (state 1) takes hits, the unit's own (0) does not. Its state is written by
// its unit, which also notices when the can is gone.
class Cgarbage : public Cdrone {
public:
    Cgarbage(int x, int y, int state, CTRE_unit* unit);
    bool update() override;
    void draw() override;

    int state = 1;
};

class CTRE_unit : public Cmyself {
public:
    CTRE_unit(int level, int hp);

    bool update() override;
    void draw() override;

    // The arena x of can i of canCount (single precision, not truncated).
    static float canX(int canCount, int i);

    // 1 closed can, 0 the unit's can, -1 destroyed (and past canCount: none).
    std::array<int, 6> canStates{-1, -1, -1, -1, -1, -1};
    int hideIndex = 0;
    int popOffset = 0;
    int cycles = 0;
    int canCount = 3;
    // The cans, by handle (they are in the list before the unit is): a can
    // that is gone counts as destroyed from then on.
    std::array<CobjectHandle<Cgarbage>, 6> cans;
};
