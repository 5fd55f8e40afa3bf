#pragma once
// lycorita: runs of values 5 and 6 send a carrier with two orbiting blades
// (vertical), a fast wall (horizontal) or a gunner drone that claims an
// opponent drone and fires a volley at every launch of its kit (diagonal);
// special runs summon a unit that keeps as many orbiting guns as its level.
#include "battle/character_kit.h"
#include "battle/drone.h"
#include "characters/shared_bodies.h"

#include <array>

// The kit counts every launch (gunners fire when the count moves) and keeps
// one claim slot per gunner: the serial of its target, -1 while it has none
// yet, 0 for a free slot.
class ClycoritaKit : public CcharacterKit {
public:
    static constexpr int kClaimSlots = 24;

    int launchCounter = 0;
    int ringIndex = 0; // the next gunner's claim slot
    std::array<int, kClaimSlots> claims{};
};

// Kit set-up for "lycorita" (on a fresh lycorita kit).
void initKitLycorita(ClycoritaKit& kit);

// Kit handlers (each counts a launch on a lycorita kit).
void launchCribra(CcharacterKit& kit, const CattackEvent& event);
void launchClycoShield(CcharacterKit& kit, const CattackEvent& event);
void launchCorder(CcharacterKit& kit, const CattackEvent& event);
void summonUnitLycorita(CcharacterKit& kit, const CattackEvent& event);

// The wall: stigma's, thrown faster (it glides 216 units), with a yellow rear.
class ClycoShield : public CshieldWall {
public:
    ClycoShield(float widthCells, int x, int y, int lifetime);
    void draw() override;
};

// The blade carrier: invisible, touched by nothing, creeping toward the
// opponent; its blades grow to full size in 60 frames and shrink back to
// nothing by the end of its lifetime.
class Cribra : public Cbullet {
public:
    Cribra(int x, int y, int lifetime, int maxRadius);
    bool update() override;
    void draw() override {}

    int maxRadius = 0;
    int currentRadius = 0;
};

// A blade orbiting its carrier at three times its own radius; it goes with
// its carrier (a child, swept with it), so reading the carrier's radius is
// always safe.
class Cribrabot : public CbladeOrb<Cbullet> {
public:
    Cribrabot(int angleOffset, const int* carrierRadius, Cribra* carrier);
    bool update() override;

    int angleOffset = 0; // degrees
    const int* carrierRadius = nullptr;
};

// The gunner's shot: strong, flying straight until it is well outside the
// arena or something removes it.
class CmoonCutter : public CfarOutsideShot<Cbullet> {
public:
    // At the gunner's position, toward `degrees` (mirrored for player 1).
    CmoonCutter(int x, int y, float degrees);
    ~CmoonCutter() override;
    void draw() override;
};

// The gunner. Its links to the kit (the launch counter and the claim table)
// may be null, as in a copy made without a kit: then it neither fires at
// launches nor claims anything. Copies keep their source's links; the kit
// outlives every object list.
class Corder : public Cdrone {
public:
    Corder(float x, float y, const int* launchCounter, int hp, std::array<int, ClycoritaKit::kClaimSlots>* claims,
           int claimSlot);
    Corder(const Corder&) = default;
    Corder& operator=(const Corder&) = default;
    ~Corder() override;

    bool update() override;
    void draw() override;

    const int* launchCounter = nullptr;
    int counterSeen = 0;
    int claimSlot = 0;
    float homeX = 0, homeY = 0;
    CobjectHandle<Clives> target;
    std::array<int, ClycoritaKit::kClaimSlots>* claims = nullptr;

private:
    // A claim slot that stands inside the table.
    int slot() const;
};

// One of the unit's guns, orbiting it at 32 units; three weak shots at the
// start of every 180 frames. Power 0 and no handlers.
class Ckaiten : public CbladeOrb<Cbullet> {
public:
    Ckaiten(Cmyself* unit, int angleOffset);
    bool update() override;

    int angleOffset = 0; // degrees
};

class Clycorita_unit : public Cmyself {
public:
    Clycorita_unit(int level, int hp);
    bool update() override;
    void draw() override;

    int kaitenCount = 0;
};
