#pragma once
// Drones and units: objects with hit points that attacks hurt, freezes stun
// and other drones and map cells push apart; the death of a drone; and the
// velocity change every push of the game goes through.
#include "battle/lives.h"

class Cdrone : public Clives {
public:
    Cdrone(); // side from g_currentSide; tag "drone"; the default reactions

    void step() override;     // a stunned drone only trembles and ages
    bool isTarget() override; // collidable
    int hexdroneSide() const override { return side; }

    // Slot added: true when nothing was taken (hp already <= 0, or amount <= 0).
    virtual bool takeDamage(int amount);

    // Once per frame from unit and drone updates: one hit point every
    // period x 3 / handicap factor frames.
    void decayHp(int period);

    // Handlers; each returns false so the dispatch goes on.
    bool onFreeze(Clives* other);
    bool onAttack(Clives* other);
    bool onDrone(Clives* other);
    bool onHexdrone(Clives* other);
    bool takePush(Clives* other); // registered under "attack" by drones that ignore damage

    // 0 for side +1, 1 otherwise (the index of g_handicapFactor).
    int player() const { return side == 1 ? 0 : 1; }

    int side = 0;

protected:
    // The "break" sound on the music grid, an orange spark, dead.
    void die();
};

// Sets the target's velocity from the pusher's push vector (by its push
// mode) and the target's own velocity, weighted; nothing for a target of
// negative mass or a zero total.
void applyPush(Clives* target, float ownWeight, float pushWeight, Clives* pusher, float total);

// Per half of the arena (0 player 0's, 1 player 1's): whether a unit stands
// there, and the two 0xRRGGBB colours its character gave.
extern int g_unitPresent[2];
extern int g_unitColours[2][2];

// The base of every character's unit.
class Cmyself : public Cdrone {
public:
    Cmyself(int level, int hpGain, int colourA, int colourB);
    ~Cmyself() override;

    void draw() override; // the "Lv%d %d" marker

    // The half this unit stands on (1 = player 1's half).
    int half() const { return side == 1 ? 1 : 0; }

    int level = 0;
    float homeX = 96;
    float homeY = 0;
};
