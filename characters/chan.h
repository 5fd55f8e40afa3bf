#pragma once
// chan: runs of values 3 and 6 post a hovering gun that fires a column beam
// every two seconds (vertical), a ship that sweeps the whole arena spraying
// bouncing shots (horizontal), or a ball that winds up, rolls at the opponent
// and bursts into an expanding ring where it hits (diagonal); special runs
// summon a unit that jumps and glides between random spots of the opponent's
// half and throws pairs of spinning crayons.
#include "battle/character_kit.h"
#include "battle/drone.h"
#include "characters/shared_bodies.h"

// Kit set-up for "chan" (on a fresh default kit).
void initKitChan(CcharacterKit& kit);

// Kit handlers.
void launchCchanGun(CcharacterKit& kit, const CattackEvent& event);
void launchCchanShip(CcharacterKit& kit, const CattackEvent& event);
void launchCchanBall(CcharacterKit& kit, const CattackEvent& event);
void summonUnitChan(CcharacterKit& kit, const CattackEvent& event);

// The ball's burst: a ring that grows 2 units a frame and loses a point of
// power every third frame; each object it overlaps takes its power at that
// moment, once.
class CballPulse : public CpulseRing<Cbullet> {
public:
    CballPulse(int x, int y, int power);
    bool update() override;
};

// The ball: rests, winds up from age 120 (of every 360), launches at 180
// and rolls at constant speed until it touches an opponent drone or cell;
// its next update bursts a pulse there, and it slows and rests again.
class CchanBall : public Cdrone {
public:
    CchanBall(int x, int y, int hitPoints, float strength);

    bool update() override;
    void draw() override;

    // "drone" and "hexdrone": a launched ball marks the impact.
    bool onContact(Clives* other);

    float strength = 0;
    int state = 0; // 0 resting, 1 launched, 2 hit (bursts at its next update)
    float spin = 0; // radians
    float impactSpeed = 0;
};

// The gun's beam: a line 1536 units toward the opponent that the drones and
// cells it touches shorten; at age 2 it jumps to the line's end and hits
// what lies within 6 units there, then ends.
class CgunAtk : public CclippedBeam<Cbullet> {
public:
    CgunAtk(int x, int y, int power);
    ~CgunAtk() override;

    bool update() override;
};

// The gun: hovers and bobs at the place it was posted, firing a beam at
// ages 60, 180, 300, ... with a recoil toward its own side.
class CchanGun : public Cdrone {
public:
    CchanGun(int x, int y, int hitPoints, float shotPower);

    bool update() override;
    void draw() override;

    float homeX = 0, homeY = 0;
    float shotPower = 0;
};

// The ship's shot: a weak bullet that bounces off the side walls and ends at
// its second bounce or at the top or bottom of the arena.
class CchanFire : public Cbullet {
public:
    CchanFire(int x, int y, float vx, float vy);
    ~CchanFire() override;

    bool update() override;
    void draw() override;

    int bounces = 2;
};

// The ship: sways across the arena in a cosine path while it runs up and
// down between its ends, spraying shots backward near the ends of each sway.
class CchanShip : public Cdrone {
public:
    CchanShip(int x, int y, int hitPoints);

    bool update() override;
    void draw() override;

    int direction = 1; // +1 toward smaller y
    float phase = 0;   // degrees
};

// A crayon: drifts back toward its own side while it unwinds its three
// turns, then flies at the opponent at 8 units a frame until it is far
// outside.
class Ccrayon : public Cbullet {
public:
    // turn +1 or -1: the sense of its three turns.
    Ccrayon(int x, int y, int turn);

    bool update() override;
    void draw() override;
};

class Cchan_unit : public Cmyself {
public:
    Cchan_unit(int level, int hp);

    bool update() override;
    void draw() override;

    // Frames of one cycle: a new spot, the glide, the rest, the crayons.
    int cycleFrames() const { return 20 * level + 360; }

    int fromX = 0, fromY = 0;
    int toX = 0, toY = 0;
};
