#pragma once
// The attack objects of the default kit (its handlers are CcharacterKit's
// static members fireShotColumn, shieldNeighbours, fireShotRings and
// releaseDogCurses), the bodies other attack objects share with them, and
// the hook through which a vine is fed by the cells and lifelines it touches.
#include "battle/bullet.h"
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

// ---------------------------------------------------------------------------
// Vines. The "hex_attack" tag is carried by objects that want to be fed by
// the cells and lifelines they touch; only those that also implement this
// hook are fed (any other carrier of the tag is ignored).

class CvineFeeder {
public:
    virtual ~CvineFeeder() = default;
    // One touch of a cell or lifeline; the vine decides whether it gains.
    virtual void takeVineFeed() = 0;
};

// The rule vines apply in takeVineFeed: one energy per 45-frame cooldown.
inline void feedVineEnergy(int& feedCooldown, int& energy) {
    if (feedCooldown == 0) {
        energy += 1;
        feedCooldown = 45;
    }
}

// Feeds `other` when it is a vine; false (and nothing done) otherwise. The
// caller then deals its normal damage reaction with the vine.
bool feedVineFrom(Clives* other);
