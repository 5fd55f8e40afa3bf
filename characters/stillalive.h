#pragma once
// stillalive: values 1, 4, 5 and 6 keep the default attacks, each run
// direction taking the next one's (the diagonal the vertical's). Runs of
// values 2 and 3 throw a splitting organ (vertical), turn the walls above
// each cell into cells of the run's value (horizontal) or drop a creeping
// bleed per cell (diagonal) that stops on the first drone and grows a tree of
// veins there, each segment hurting as the growth passes. Special runs summon
// a unit that probes the opponent's half, grows a heart with a vein tree on
// itself, moves to the place the probe reported and sweeps the tree across.
#include "battle/character_kit.h"
#include "battle/drone.h"
#include "characters/shared_bodies.h"

// Kit set-up for "stillalive" (on a fresh default kit).
void initKitStillalive(CcharacterKit& kit);

// Kit handlers.
void convertWalls(CcharacterKit& kit, int value, const CattackEvent& event);
void convertWallsToValue2(CcharacterKit& kit, const CattackEvent& event);
void convertWallsToValue3(CcharacterKit& kit, const CattackEvent& event);
void launchCbleed(CcharacterKit& kit, const CattackEvent& event);
void launchCorgan(CcharacterKit& kit, const CattackEvent& event);
void summonUnitStillalive(CcharacterKit& kit, const CattackEvent& event);

// The organ: each split costs its children 1 point of power, never below 2.
class Corgan : public CsplittingRock<Corgan> {
public:
    static constexpr int kPowerLoss = 1;
    // The highest generation thrown: each generation doubles a cascade, and
    // strong long runs would reach 14 (16 384 organs at once). 9 keeps every
    // generation computer play throws and bounds a cascade to 1 023 organs.
    static constexpr int kMaxGeneration = 9;
    Corgan(int x, int y, float vy, int generation, int power, float vx);
    void draw() override;
};

// A segment of a vein tree, hung from its parent vein (or the bleed or heart
// at the root). It grows 12 units a frame to 24, turns with the root's
// heading, hurts each object once while its life lasts, grows two branches
// at age 2 while depth remains, and dies with its tree.
class Cvein : public Cdrone {
public:
    // root and parentVein null for a root (a bleed or a heart).
    Cvein(Cvein* root, Cvein* parentVein, int depth);

    bool update() override;
    void draw() override;

    int life = 3;       // collidable while not 0; a root's life feeds its veins'
    float heading = 0;  // degrees; a vein's relative to its root's
    int depth = 0;      // branch levels still to grow below it
    float length = 0;   // the segment is 12 x length units long
    Cvein* parentVein = nullptr; // non-owning: the tree's objects die together
    Cvein* root = nullptr;       // non-owning
};

// The bleed: creeps toward the opponent, stops on the first drone it meets,
// grows its tree there and ends 60 updates later.
class Cbleed : public Cvein {
public:
    Cbleed(int x, int y, int depth, int hp);

    bool update() override;
    void draw() override;

    bool stop(Clives* other);

    int countdown = 60;
    bool stopped = false;
    bool sprout = false;
    float pulseRadius = 20; // drawing only
};

// The unit's heart: sits on the unit, grows a tree harmless for 120 frames,
// then swings it across for 61 frames and ends.
class Cheart : public Cvein {
public:
    // The deepest tree a heart grows (109 veins): deeper trees would grow by
    // the golden ratio per level, to some 150 000 veins at level 20.
    static constexpr int kMaxDepth = 8;

    Cheart(Cmatter* unit, int depth);
    bool update() override;
};

class CstillAlive_unit;

// The unit's probe: a tall box that flies from the unit's row toward the
// opponent and reports where it was when it first touched a drone.
class CstillSearcher : public CunitProbe<CstillAlive_unit> {
public:
    CstillSearcher(CobjectHandle<CstillAlive_unit> unit, float y);
    bool report(Clives* other);
};

class CstillAlive_unit : public Cmyself {
public:
    CstillAlive_unit(int level, int hp);

    bool update() override;

    bool found = false;
    float targetX = 0, targetY = 0;
    int searchDelay = 120;
    int heartFrames = 0;
};
