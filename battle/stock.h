#pragma once
// A player's supply of pairs: the pair in hand, which the player moves along
// the own edge, swaps and drops; three preview pairs; the bag new values are
// dealt from; and the reserve that limits how many pairs drop in a row.
//
// The field command is the whole of a player's input for one frame:
//   command = column + 5 x action, column 0..4 (the pair's left half),
//   action bit 0 = drop, bit 1 = swap (swap first, then drop).
// A side without a controller sends 2 every frame.
#include "battle/hex_cell.h"
#include "battle/stuff.h"
#include "media/draw_context.h"

#include <cstdint>
#include <vector>

constexpr int kIdleFieldCommand = 2;

inline int commandColumn(int command) { return command % 5; }
inline bool commandSwaps(int command) { return command >= 10; }
inline bool commandDrops(int command) { return (command / 5) % 2 != 0; }
inline int fieldCommand(int column, bool drop, bool swap) { return column + 5 * ((drop ? 1 : 0) + (swap ? 2 : 0)); }

// Fixed sound slot of the match's stage swap sound (next to the shot and
// clear sounds of the map).
constexpr int kSwapSoundSlot = 11;

class Cstock : public Cstuff {
public:
    static constexpr int kRefillFrames = 75; // frames per reserve pair
    static constexpr int kMaxReserve = 3;

    Cstock();
    ~Cstock() override;

    // Start of a match (the side is set before): two bag refills, three
    // previews dealt, the pair in hand still empty.
    void reset(int rules);
    // One frame of input. Writes the cursor column into dropColumn when a drop
    // is asked for and the pair is ready; leaves it otherwise. Returns false.
    bool applyCommand(int& dropColumn, int command);
    // Exchanges the halves of the pair in hand (the swap sound only when the
    // previous swap animation has ended).
    void swapPair();
    // 1..6 three times; with rules 0 also a wall (9) and a special piece (7).
    void refillBag();
    // Moves the previews up (into the hand when animate) and deals a new
    // preview pair from g_random; empties the hand while the reserve is 0.
    void nextPair(bool animate);

    // The pair into the selected "field" target; the reserve's previews into
    // reserveDraws, for the "stock" target (the match sends them once it
    // has drawn "field", which so stays selected).
    void draw() override;

    uint8_t rules = 0;
    int cursor = 0;
    std::vector<int> bag;
    int reserve = 0;
    int refillTimer = 0;
    int swapAnimation = 0;
    Chex pair[2];    // [0] goes into the cursor column, [1] to its right
    Chex preview[6]; // preview pair i is cells 2i and 2i + 1
    CdrawList reserveDraws; // the previews as the last draw made them
    uint8_t side = 0;
};
