#pragma once
// norterm, a defender: runs of values 3 and 5 shield its own map (every cell
// of a vertical run its whole row, of a horizontal run its column from that
// cell to the far end) or drop rocks that split whenever they hit something
// (every cell of a diagonal run). Special runs summon a heavy block that
// hovers over a random column, backs up, charges and on impact sends out an
// expanding rectangle of damage.
#include "battle/character_kit.h"
#include "battle/drone.h"
#include "characters/shared_bodies.h"

// Kit set-up for "norterm" (on a fresh default kit).
void initKitNorterm(CcharacterKit& kit);

// Kit handlers.
void shieldEventRow(CcharacterKit& kit, const CattackEvent& event);
void shieldEventColumn(CcharacterKit& kit, const CattackEvent& event);
void launchCrock(CcharacterKit& kit, const CattackEvent& event);
void summonUnitNorterm(CcharacterKit& kit, const CattackEvent& event);

// The rock: each split costs its children 2 points of power.
class Crock : public CsplittingRock<Crock> {
public:
    static constexpr int kPowerLoss = 2;
    Crock(int x, int y, float vy, int generation, int power, float vx);
    void draw() override;
};

// The unit's pulse: a box from the unit's front toward the opponent that
// widens 4 units and deepens 1 a frame; its power is its remaining life.
class CnortermPulse : public Cbullet {
public:
    CnortermPulse(int x, int y, int power);
    bool update() override;
    void draw() override;
};

class Cnorterm_unit : public Cmyself {
public:
    enum : int { kHover = 0, kCharge = 1, kHit = 2, kRest = 3 };

    Cnorterm_unit(int level, int hp);

    bool update() override;
    void draw() override;

    // A charge ends on the first drone or cell it runs into.
    bool onContact(Clives* other);

    int state = kHover;
    int restFrames = 0;
};
