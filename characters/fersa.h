#pragma once
// fersa: runs of values 1 and 2 raise a wall drone in front of the own cells
// (horizontal), feed a fire that burns along both side walls (diagonal) and
// launch a growing beam (vertical summary); special runs summon a unit that
// probes the opponent's half and then drops a beam on what it met or fires a
// fan of weak shots.
#include "battle/character_kit.h"
#include "battle/drone.h"
#include "characters/shared_bodies.h"

class CgrudgeMother;
class Cbridge;

// The kit keeps its one live fire and its one live bridge.
class CfersaKit : public CcharacterKit {
public:
    CobjectHandle<CgrudgeMother> grudgeMother;
    CobjectHandle<Cbridge> bridge;
};

// Kit set-up for "fersa" (on a fresh CfersaKit).
void initKitFersa(CfersaKit& kit);

// Kit handlers (on a kit that is not a CfersaKit the fire and the bridge do
// nothing).
void launchCbridge(CcharacterKit& kit, const CattackEvent& event);
void launchCgrudgeMother(CcharacterKit& kit, const CattackEvent& event);
void launchCskewer(CcharacterKit& kit, const CattackEvent& event);
void summonUnitFersa(CcharacterKit& kit, const CattackEvent& event);

// The target y of the bridge from how full the own map is.
float bridgeTargetY(const CcharacterKit& kit);

// The fire's source of energy: spends total / 180 + 1 a frame, makes the two
// wall fires in its second frame and ends (taking them along) when spent.
// Invisible and untouchable.
class CgrudgeMother : public Cbullet {
public:
    explicit CgrudgeMother(int total);
    bool update() override;

    int total = 0;
    int alpha = 0; // of its fires, at most 192
};

// One wall fire: a box along a side wall over the whole arena height that
// burns with the mother's power of the frame, each object every 30 frames.
class CgrudgeFire : public Cbullet {
public:
    CgrudgeFire(CgrudgeMother* mother, CobjectHandle<CgrudgeMother> source, int x);
    bool update() override;
    void draw() override;

    // Read for power and alpha; the fire keeps its last values once the
    // mother is gone (the sweep removes both together).
    CobjectHandle<CgrudgeMother> mother;
    int alpha = 0;
};

// The wall drone across all six columns: rises from beyond the own edge to
// its target row, easing a 32nd of the way a frame, never back.
class Cbridge : public Cdrone {
public:
    Cbridge(float targetY, int hp);
    bool update() override;
    void draw() override;

    float targetY = 0;
};

// The growing beam (the kit's from the own cells, the unit's from the far
// edge).
class Cskewer : public CgrowingSkewer<Cbullet> {
public:
    Cskewer() : CgrowingSkewer<Cbullet>(4) {}
    void draw() override;
};

// The unit: hovers on the opponent's half; every period it probes, and 15
// frames later drops a skewer (the probe met a cell or wall) or fires a fan.
class Cfersa_unit : public Cmyself {
public:
    Cfersa_unit(int level, int hp);
    bool update() override;
    void draw() override;

    // The attack period of a level: 360, then x 0.85 a level, at least 1.
    static int periodOf(int level);
    // Shots in the fan of a level and period.
    static int fanCount(int level, int period) { return level * period * 3 / 360; }

    bool targetFound = false; // written by its probe
    int period = 360;
};

using CfersaSearcher = CrectSearcher<Cfersa_unit, &Cfersa_unit::targetFound>;
