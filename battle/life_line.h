#pragma once
// A field's life: a segment across the arena just beyond the player's own
// edge. Attacks that cross the player's map reach it in the cross-field
// contact pass and take life from it as from any drone; at 0 the field is
// lost. It belongs to its field, never to an object list.
#include "battle/drone.h"

#include <cstdint>

class ClifeLine : public Cdrone {
public:
    static constexpr int kFullLife = 144;

    ClifeLine(); // the drone reactions, then "hexdrone" and "hex_attack"

    // Start of a match for player 0 or 1.
    void init(int player);

    bool update() override; // back home every frame; never finishes
    void draw() override;   // draws only; the state is left as it is
    // Drones are pushed off the line as off a cell of the same player.
    int hexdroneSide() const override { return player; }

    // Feeds a vine, then the drone's damage reaction; false.
    bool feedVine(Clives* other);

    // End of a world step: a dead line keeps no tags, so nothing dies on it
    // or is pushed by it any more.
    void dropTagsIfDead();

    // The colour of the line at its life and age (white full, red near 0,
    // blinking white faster as the life runs low).
    uint32_t lineColour() const;

    int homeX = 96;
    int homeY = 772;
    uint8_t player = 0;
};
