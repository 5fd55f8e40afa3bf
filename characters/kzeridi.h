#pragma once
// kZeridi: runs of value 4 build wall columns on the own map (horizontal),
// fire growing skewer beams (diagonal) and launch a spinning pod that sprays
// bouncing cutters (vertical summary); special runs summon a slowly
// advancing fractal of arrows that hurts what it touches. Everything is
// drawn as magenta vector shapes.
#include "battle/character_kit.h"
#include "battle/drone.h"
#include "characters/shared_bodies.h"

// Kit set-up for "kZeridi" (on a fresh default kit).
void initKitKZeridi(CcharacterKit& kit);

// Kit handlers.
void buildWallColumn(CcharacterKit& kit, const CattackEvent& event);
void launchCVskewer(CcharacterKit& kit, const CattackEvent& event);
void launchCvectorPod(CcharacterKit& kit, const CattackEvent& event);
void summonUnitKZeridi(CcharacterKit& kit, const CattackEvent& event);

class CVskewer : public CgrowingSkewer<Cbullet> {
public:
    CVskewer() : CgrowingSkewer<Cbullet>(4) {}
    void draw() override;
};

// A cutter: bounces off all four edges of the arena and ends at its second
// bounce.
class CvectorCutter : public Cbullet {
public:
    CvectorCutter();
    ~CvectorCutter() override;
    bool update() override;
    void draw() override;

    int bouncesLeft = 2;
};

// The pod: drifts diagonally, bounces inside the arena and fires four
// cutters every time its phase passes a multiple of 165 degrees.
class CvectorPod : public Cdrone {
public:
    // Arguments all 0 make a pod that holds no list or owner.
    CvectorPod(int hp, int spinRate, float x, float y);
    bool update() override;
    void draw() override;

    int phase = 0; // degrees
    int spinRate = 0;
};

class Cvector_unit : public Cmyself {
public:
    Cvector_unit(int level, int hp);
    bool update() override;
    void draw() override;

    // One branch of the figure and, below level 0, nothing more: its sticks
    // appended to g_vertexList as triangles, which draw sends in one go.
    void drawBranch(int firstFactor, double x, double y, double length, double angleDegrees, double level) const;
};
