#pragma once
// One cell of a hex map: a grid slot with a value (colour or kind), chain
// level, shield, removal countdown and a displacement while it moves. Stock
// pieces and the look-ahead copies are cells too, copied into grid slots.
//
// Values: 0 empty, 1..6 colours, 7 special, 8 cursed, 9 wall, -1 just removed
// (empty from the next settle). Run directions: 1 diagonal, 2 horizontal,
// 4 vertical.
//
// Copying a cell allocates nothing: tags, handler tables and the contact
// memory's inline storage are shared or copied in place.
#include "battle/lives.h"

#include <cstdint>

// 0x00RRGGBB of each value 0..9.
extern const int g_cellColours[10];
// The smoke of a burst slot whose value lies outside the table (-1).
constexpr int kNeutralCellColour = 0x808080;

class Chex : public Clives {
public:
    Chex();
    Chex(const Chex& other) = default;
    Chex& operator=(const Chex& other) = default;

    // Empties the cell (or gives it `value`): not marked, countdown 0, hp 6,
    // shield 0, no run directions, chain 0, collidable, contact memory empty.
    // Offset, side, column and row stay.
    void reset(int value);

    // age + 1; a marked cell counts down and reports true when it is due.
    bool update() override;
    // The figure at the slot, the row taken as row - offset / 32.
    void draw() override;
    // The slot centre (offset not included); the argument is ignored.
    float getX(bool raw) const override;
    float getY(bool raw) const override;
    // Drones touching a cell are pushed away from its player's edge.
    int hexdroneSide() const override { return side; }

    // The figure centred at (x, y) in pixels of the current target; the shadow
    // pass draws its dark underlay, the figure pass the glowing figure.
    void drawAt(float x, float y, float scale, bool shadow);

    // Raises the shield (capped at 144 for walls, 72 otherwise), restores the
    // hit points and pops up the amount. Nothing for empty or marked cells.
    void addShield(int amount);

    // Touch handlers; each returns false so the dispatch goes on.
    bool onAttack(Clives* other);
    bool onMetamol(Clives* other);
    bool feedVine(Clives* other);

    uint8_t side = 0;       // the map's player
    int column = 0;         // 0..5
    int row = 0;            // 0..11, row 0 at the own edge
    int offset = 0;         // displacement toward the own edge, 32 per row
    int runDirections = 0;  // bits of the runs the cell was marked in
    bool marked = false;    // in a run, waiting for removal
    int removeCountdown = 0;
    int shield = 0;
    int value = 0;
    int chain = 0;

private:
    // 24 fragments and 24 puffs, then the cell is emptied.
    void burst();
};

// The arena centre of slot (column, row) on the map of player `side`.
float cellCentreX(int side, int column);
float cellCentreY(int side, int row);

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
