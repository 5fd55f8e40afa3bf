#pragma once
// explotia: every colour. Vertical runs of values 1 to 4 fire straight shots,
// or fans of cats while its Bastet mode lives; other runs throw freezing
// shots, raise the Neptune (a wall over the whole opponent half that wears
// down what is under it), shield the own walls, or send the sword drone
// (valkyrie) and the knife-throwing lord; special runs summon a unit that
// hovers over the opponent's half and rushes at it.
#include "battle/character_kit.h"
#include "battle/drone.h"
#include "characters/shared_bodies.h"
#include "media/low_pass.h"

#include <cstdint>

class Cbastet;
class Cneptune;

// The kit keeps its two mode objects by handle: at most one of each lives,
// and a further run prolongs the live one.
class CexplotiaKit : public CcharacterKit {
public:
    CobjectHandle<Cbastet> bastet;
    CobjectHandle<Cneptune> neptune;
};

// Kit set-up for "explotia" (on a fresh explotia kit).
void initKitExplotia(CexplotiaKit& kit);

// Kit handlers.
void shootUnlessBastet(CcharacterKit& kit, const CattackEvent& event);
void launchCcats(CcharacterKit& kit, const CattackEvent& event);
void launchCexShot(CcharacterKit& kit, const CattackEvent& event);
void launchCneptune(CcharacterKit& kit, const CattackEvent& event);
void launchCbastet(CcharacterKit& kit, const CattackEvent& event);
void shieldWalls(CcharacterKit& kit, const CattackEvent& event);
void launchCvalkyrie(CcharacterKit& kit, const CattackEvent& event);
void launchCvampireLord(CcharacterKit& kit, const CattackEvent& event);
void summonUnitExplotia(CcharacterKit& kit, const CattackEvent& event);

// A cat of a fan: a strong shot that moves like the default shot (side-wall
// bounce, ends beyond the arena) in a random hue.
class Ccats : public Cbullet {
public:
    Ccats();
    ~Ccats() override;
    bool update() override;
    void draw() override;

    uint32_t colour = 0; // 0x00RRGGBB
};

// The Bastet mode: an untouchable marker on its owner's edge showing the
// seconds left.
class Cbastet : public Cbullet {
public:
    explicit Cbastet(int lifetime);
    bool update() override;
    void draw() override;
};

// The Neptune: a translucent wall over the whole opponent half; everything of
// the opponent under it takes power 1 at most once per 60 frames.
class Cneptune : public Cbullet {
public:
    explicit Cneptune(int amount);
    bool update() override;
    void draw() override;

    int32_t endAge = 0;
};

// The unit's hit box, 48 units ahead of it.
class Cexp_atk : public Cbullet {
public:
    explicit Cexp_atk(Cmyself* unit);
    bool update() override { return false; }
    void draw() override {}
};

class Cexplotia_unit : public Cmyself {
public:
    Cexplotia_unit(int level, int hp);
    bool update() override;
    void draw() override;

    // A rushing unit that rams a drone bounces back at a quarter of its speed.
    bool recoil(Clives* other);
};

// The sword drone: hovers 48 units into the opponent's half, raises its
// sword, follows its probe to the first drone ahead and swings.
class Cvalkyrie : public Cdrone {
public:
    // An hp argument of 0 makes a valkyrie without sword (hp 1).
    Cvalkyrie(int x, int y, int hpArgument);
    bool update() override;
    void draw() override;

    float swordTarget = 0; // degrees
    float swordAngle = 0;  // degrees
    float baseAngle = 0;   // degrees
    float targetX = 0, targetY = 0;
    int32_t swordPower = 0;
};

// The valkyrie's probe: flies toward the opponent at 32 a frame writing its
// place into the valkyrie's target, and dies on the first drone it meets or
// at the band edge; with the valkyrie gone it writes nothing and ends.
class CvalkyrieSearcher : public CplaceProbe<Cvalkyrie> {
public:
    CvalkyrieSearcher(int x, int y, CobjectHandle<Cvalkyrie> valkyrie);
    bool update() override;
};

// The blade: a box 64 long whose middle lies 48 units from the valkyrie along
// the sword; it takes the valkyrie's sword angle and power every frame. A
// child of the valkyrie, swept with it, so its links never outlive it.
class CvalkyrieSword : public Cbullet {
public:
    CvalkyrieSword(Cvalkyrie* valkyrie, const float* angleSource, const int32_t* powerSource);
    bool update() override;
    void draw() override {}

    const float* angleSource = nullptr;
    const int32_t* powerSource = nullptr;
};

// The lord: glides between columns behind a low-pass filter, bobbing, and
// from its second cycle on throws knives.
class CvampireLord : public Cdrone {
public:
    CvampireLord(int x, int y, int hpArgument, int level);
    bool update() override;
    void draw() override;

    // Frames between knives: 24 / level, at least 1.
    int knifePeriod() const;

    ClowPass filterX{1.0};
    ClowPass filterY{1.0};
    int32_t level = 0;
    float targetX = 0, targetY = 0;
};

// A knife: drifts back, then accelerates toward the opponent.
class CdarkKnife : public Cbullet {
public:
    CdarkKnife(int x, int y);
    ~CdarkKnife() override;
    bool update() override;
    void draw() override;
};

// The freezing shot: stuns what it touches for 30 frames per power point and
// ends on the first cell or lifeline.
class CexShot : public CfarOutsideShot<Cbullet> {
public:
    CexShot(int x, int y, int power);
    ~CexShot() override;
    void draw() override;
};
