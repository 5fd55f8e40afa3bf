#pragma once
// vase: runs of value 3 plant vine seeds that grow on the opponent's cells
// and feed on them (diagonal cells), send a gun drone that fires aimed shots
// in clips (vertical run) or a drifting flower that swallows bullets and pays
// their power back as shield on the own edge row (horizontal run); special
// runs summon a growing flower that throws vine seeds from the opponent's
// half.
#include "battle/character_kit.h"
#include "battle/default_attacks.h"
#include "battle/drone.h"
#include "characters/shared_bodies.h"

class Chex;

// Kit set-up for "vase" (on a fresh default kit).
void initKitVase(CcharacterKit& kit);

// Kit handlers.
void launchCslySeed(CcharacterKit& kit, const CattackEvent& event);
void launchChascoralgun(CcharacterKit& kit, const CattackEvent& event);
void launchCvaseFlower(CcharacterKit& kit, const CattackEvent& event);
void summonUnitVase(CcharacterKit& kit, const CattackEvent& event);

// The flower: glides toward the opponent, bobs, and swallows the opponent's
// bullets (which die on it); when it ends it shares their power out as
// shield over the six cells of the own edge row.
class CvaseFlower : public CglidingWall<Cbullet> {
public:
    CvaseFlower(int x, int y, int lifetime, Chex* rowCells, float speed, float widthCells);
    ~CvaseFlower() override;

    bool update() override;
    void draw() override;

    bool absorb(Clives* other);

    int absorbed = 0;
    // The kit's cells; the first six are the own edge row. The match empties
    // its lists before its kits go, so they outlive the flower.
    Chex* rowCells = nullptr;
};

// The gun's shot: a strong bullet that bounces off the side walls.
class CseedBullet : public Cbullet {
public:
    CseedBullet();
    ~CseedBullet() override;

    bool update() override;
    void draw() override;
};

// The gun drone: loads a clip of six, fires one aimed shot every 45 frames
// while it wanders, and flies home once its clips are spent.
class Chascoralgun : public Cdrone {
public:
    Chascoralgun(float x, float y, int clips, float strength);

    bool update() override;
    void draw() override;

    // One shot at a random target (straight ahead without one); true.
    bool fire();

    bool leaving = false;
    int shotsLeft = 0;
    int clips = 0;
};

// One segment of a vine, attached to the vine it grows from. It reacts to
// nothing; the opponent's cells and lifeline feed it through its
// "hex_attack" tag, and every six feeds grow a new segment.
class Csly : public Cdrone, public CvineFeeder {
public:
    Csly(Csly* parentVine, int generation);

    bool update() override;
    void draw() override;
    void takeVineFeed() override { feedVineEnergy(feedCooldown, energy); }

    // Spends six energy on a new segment (while children are left to grow).
    void grow();

    int generation = 0;
    int branchesLeft = 0;
    int feedCooldown = 0;
    Csly* lineParent = nullptr; // dies in the same sweep as this segment
    int energy = 0;
};

// The root of a vine: a drone that drifts toward the opponent, stops on the
// first cell or lifeline it touches, and grows whenever it has the energy.
class CslySeed : public Csly {
public:
    CslySeed(int x, int y, float vy, int hp, float vx);

    bool update() override;
    void draw() override;

    bool stop(Clives* other);
};

// The unit: a flower that opens on the opponent's half and throws vine
// seeds, more often at higher levels.
class Cvase_unit : public Cmyself {
public:
    Cvase_unit(int level, int hp);

    bool update() override;
    void draw() override;

    // Frames between throws, and the age within the period at which it throws.
    int throwPeriod() const;
    int throwPhase() const;
};
