#pragma once
// zunu, a bomber: runs of values 1 and 4 release floating balloons (every
// cell of a diagonal run), throw a bomb (vertical) or send a copter that
// sweeps the arena firing bursts of weak shots (horizontal); every burst is
// a swelling blast. Special runs summon a unit that hovers on the opponent's
// half and fires fans of homing missiles.
#include "battle/character_kit.h"
#include "battle/drone.h"
#include "characters/shared_bodies.h"

// Kit set-up for "zunu" (on a fresh default kit).
void initKitZunu(CcharacterKit& kit);

// Kit handlers.
void launchCzunuBaloon(CcharacterKit& kit, const CattackEvent& event);
void launchCabaddon(CcharacterKit& kit, const CattackEvent& event);
void launchCquadroCopter(CcharacterKit& kit, const CattackEvent& event);
void summonUnitZunu(CcharacterKit& kit, const CattackEvent& event);

// The blast: hurts each object it overlaps once and throws drones outward.
class Czunubomb : public CswellingBlast<Czunubomb> {
public:
    Czunubomb(int x, int y, int maxRadius, int power);
    void draw() override;

    int maxRadius = 0;
};

// The balloon: drifts toward the opponent with a slow wobble and bursts one
// frame after it touches any drone, unit, cell or lifeline, or once it is
// shot down (without the usual death).
class CzunuBaloon : public Cdrone {
public:
    CzunuBaloon(int x, int y, int count);

    bool update() override;
    void draw() override;
    bool takeDamage(int amount) override;

    bool popOnDrone(Clives* other);

    bool popped = false;
    int bombRadius = 0;
};

// The copter: sweeps between x 16 and 176 (a round trip in 720 frames) while
// drifting toward the opponent, and fires six weak shots in the first 30
// frames of every 210.
class CquadroCopter : public Cdrone {
public:
    CquadroCopter(int x, int y, int count);

    bool update() override;
    void draw() override;

    // The sweep phase, in degrees, of an x (launches outside 16..176 start at
    // the nearer end).
    static float phaseAt(float x);

    float rotor = 0; // radians
    float phase = 0; // degrees
};

// The bomb: flies toward the opponent and bursts at its first "drone" touch
// or at age 48.
class Cabaddon : public CtouchTrigger<Cabaddon> {
public:
    Cabaddon(int x, int y, int count);

    bool update() override;
    void draw() override;

    bool& triggerFlag() { return triggered; }

    int bombRadius = 0;
    bool triggered = false;
};

// The unit's missile: drifts out along its launch velocity, then steers
// toward a random target (choosing again when it is gone) or the middle of
// the opponent's edge, and bursts on whatever would kill it or at age 240.
class Czunumissile : public Cbullet {
public:
    Czunumissile(float x, float y, float vx, float vy);
    ~Czunumissile() override;

    bool update() override;
    void draw() override;
    bool kill(Clives* other) override;

    CobjectHandle<Clives> target;
    bool exploded = false;
    float speed = 0;
    float heading = 0; // radians
};

class Czunu_unit : public Cmyself {
public:
    Czunu_unit(int level, int hp);

    bool update() override;
    void draw() override;
};
