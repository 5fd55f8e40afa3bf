#pragma once
// nISq: runs of values 2 and 5 fire a beam that grows toward the opponent and
// then travels (vertical), a beam that sweeps a half circle (horizontal), or,
// for every cell of a diagonal run, a fast shot that splits into four
// fragments at the first thing it meets; special runs summon a unit that
// hovers over a random column of the opponent's half and fires strong beams.
#include "battle/character_kit.h"
#include "battle/drone.h"
#include "characters/shared_bodies.h"

// Kit set-up for "nISq" (on a fresh default kit).
void initKitNISq(CcharacterKit& kit);

// Kit handlers.
void launchClaser(CcharacterKit& kit, const CattackEvent& event);
void launchCwideLaser(CcharacterKit& kit, const CattackEvent& event);
void launchCasMatterMother(CcharacterKit& kit, const CattackEvent& event);
void summonUnitNISq(CcharacterKit& kit, const CattackEvent& event);

// The beam: grows 16 units a frame for `lifetime` frames, then travels 16
// units a frame toward the opponent until it is clipped shorter than 16.
// Never dies on contact: its only reaction is the clip.
class Claser : public CclippedBeam<Cbullet> {
public:
    // selector 1 makes a weak beam, anything else a strong one.
    Claser(int x, int y, int lifetime, int selector);

    bool update() override;
    void draw() override;
};

// The sweeping beam: grows 24 units a frame while it turns half a circle over
// its 60 frames, from the side across the opponent's direction.
class CwideLaser : public Cbullet {
public:
    CwideLaser(int x, int y, bool firstChain, int power);

    bool update() override;
    void draw() override;

    // Shortened to end 12 units before whatever it touches.
    bool clipAtDrone(Clives* other);
};

// The splitting shot: 32 units a frame; at its first touch (or at age 30) it
// steps back one move and leaves four fragments. Draws nothing.
class CasMatterMother : public CpassThrough<Cbullet> {
public:
    CasMatterMother(int x, int y, int power);

    bool update() override;
    // A touch only marks it hit (its drone handler); anything that ends it
    // outright still ends it.
    bool kill(Clives* other) override { return Cbullet::kill(other); }
};

// A fragment: flies 64 units, then stands as a fading mark that hurts
// nothing, and vanishes at age 45.
class CasMatter : public Cbullet {
public:
    CasMatter(int x, int y, int vx, int vy, int power);

    bool update() override;
    void draw() override;

    // Corners of its mark in screen pixels, fixed where it was made.
    float cornerX[3] = {};
    float cornerY[3] = {};
};

class CnISq_unit : public Cmyself {
public:
    CnISq_unit(int level, int hp);

    bool update() override;
    void draw() override;
};
