#pragma once
// The attack objects of the default kit (its handlers are CcharacterKit's
// static members fireShotColumn, shieldNeighbours, fireShotRings and
// releaseDogCurses) and the bodies other attack objects share with them.
// The hook through which a vine is fed lives with the cells that feed it.
#include "battle/bullet.h"
#include "battle/hex_cell.h"
#include "battle/object_list.h"

// ---------------------------------------------------------------------------
// Shared bodies of attack objects (they work on the stored position: such
// objects are never parent-relative).

// Bounces off the side walls of the arena with a flash where it hits.
void bounceOffSideWalls(Cmatter& obj);
// Whether the object lies wholly more than 96 units outside the arena.
bool isFarOutside(const Cmatter& obj);

// A shot: a bullet of the kind its creator gives, flying straight, bouncing
// off the side walls and leaving a bubble where it ends.
class Cshot : public Cbullet {
public:
    using Cbullet::Cbullet;
    ~Cshot() override;

    bool update() override { return updateShot(*this); }
    void draw() override;

    // The update of a shot, for any object that moves like one.
    static bool updateShot(Cmatter& obj);
};

// A homing curse: waits `delay` frames, then flies at 12 units per frame
// toward a random target of the opponent, or straight on when there is none.
class CdogCurse : public Cbullet {
public:
    CdogCurse(int x, int y, int delay);

    bool update() override;
    void draw() override;

    CobjectHandle<Clives> target;
    int delay = 0;
};

