#pragma once
// loscod: runs of value 2 throw fans of curse drones that turn the opponent
// cells they cross into cursed cells; vertical runs of values 2 and 6 open a
// pulsing pit at the mirrored spot on the opponent's half; diagonal runs of
// value 6 release a virus that splits in two whenever damage destroys it.
// Its unit probes the opponent's half every cycle and then curses single
// cells with delayed strikes, or drops homing curses when it found nothing.
#include "battle/character_kit.h"
#include "battle/default_attacks.h"
#include "battle/drone.h"
#include "characters/shared_bodies.h"

// Kit set-up for "loscod" (on a fresh default kit).
void initKitLoscod(CcharacterKit& kit);

// Kit handlers.
void launchCdogAssalt(CcharacterKit& kit, const CattackEvent& event);
void launchCdogVirus(CcharacterKit& kit, const CattackEvent& event);
void launchCdogHorror(CcharacterKit& kit, const CattackEvent& event);
void summonUnitLoscod(CcharacterKit& kit, const CattackEvent& event);

// The curse drone: flies like a shot; cells it overlaps become cursed
// ("metamol"); shields kill it; attacks hurt it, the dog curses' excepted.
// Never a homing target.
class CdogHorror : public Cdrone {
public:
    // f the speed toward the opponent.
    CdogHorror(int x, int y, float f, float vx);
    ~CdogHorror() override;

    bool update() override { return Cshot::updateShot(*this); }
    void draw() override;
    bool isTarget() override { return Clives::isTarget(); }

    bool onAttack(Clives* other);
};

// The virus: a drone that attacks what it touches (each object once) and,
// destroyed by damage, bursts into two faster viruses that inherit its
// contact memory. Only kill reactions and leaving the arena end a line, and
// a field crowded with viruses: there a destroyed one bursts into none.
class CdogVirus : public Cdrone {
public:
    // Damage doubles a virus, so a cluster under dense fans would double
    // every frame without end (thousands of viruses within a few frames,
    // each step stalling both machines); a field that holds this many live
    // viruses lets no more of them split. Ordinary play stays far below.
    static constexpr int kSplitLimit = 64;

    CdogVirus(int x, int y, float vy, const CcontactMemory* memory, float vx);
    ~CdogVirus() override;

    bool update() override;
    void draw() override;
    // Never dies here: running out only marks it bursting.
    bool takeDamage(int amount) override;

    float baseVy = 0;
    bool bursting = false;
};

// The pit: grows to radius 10 over 20 frames, stands `lifetime` frames and
// shrinks away; it hurts only at full size.
class CdogAssalt : public Cbullet {
public:
    CdogAssalt(int x, int y, int lifetime);
    bool update() override;
    void draw() override;
};

// A strike: waits 120 frames untouchable, then takes part in one contact
// pass, cursing the opponent cell under it.
class CdogLeed : public Cbullet {
public:
    CdogLeed(int x, int y);
    bool update() override;
    void draw() override;
};

class Closcod_unit : public Cmyself {
public:
    Closcod_unit(int level, int hp);
    bool update() override;
    void draw() override;
    bool isTarget() override { return Clives::isTarget(); }

    // The cycle length of its level.
    int cycle() const { return 20 * level + 360; }

    bool targetFound = false; // written by its probe
};

using CloscodSearcher = CrectSearcher<Closcod_unit, &Closcod_unit::targetFound>;
