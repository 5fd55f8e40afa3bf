#pragma once
// One player's playing grid: 6 columns by 12 rows of cells, row 0 at the
// player's own edge. Each frame the field asks it to find runs (scanMatches)
// and to advance its cells (settle); drops push pairs in at row 0. A run is
// marked for removal 30 frames later and posted to the owner's kit, whose
// events fire 29 frames after posting, right after that removal.
//
// Cells are never created or destroyed during a match: moves copy cell state
// between slots, after which a slot gets its own column, row and side back.
//
// The look-ahead (evaluateMoves) runs the same rules silently on a plain copy
// of the grid, leaving the grid untouched: no effects, no sounds, no kit
// events and no draws from g_random.
#include "battle/hex_cell.h"

#include <cstdint>

class CcharacterKit;
struct CcpuPlan;

// The cells of the run being marked, in run order from its start cell; read
// by CcharacterKit::postRunEvents while the map posts the run.
extern Chex* g_runCells[12];
// The grid simulateMove restores (one snapshot serves both maps).
extern Chex g_lookAheadSnapshot[12][6];

// Fixed sound slots of the match's stage sounds that the map queues.
constexpr int kShotSoundSlot = 10;
constexpr int kClearSoundSlot = 12;

class ChexMap {
public:
    static constexpr int kColumns = 6;
    static constexpr int kRows = 12;

    ChexMap() = default;
    ChexMap(const ChexMap&) = delete;
    ChexMap& operator=(const ChexMap&) = delete;

    // A fresh grid: rows 0..2 random colours with no equal neighbours; for
    // rules 0 also walls (shield 36) in rows 4 and 5, which fall one row.
    // Points the kit (when set) at the grid.
    void init(int side, int rules);

    // Finds and marks runs of 3 or more in four directions.
    void scanMatches();
    // One run test from (column, row) in direction (dColumn, dRow).
    void scanRun(int column, int row, int dColumn, int dRow);
    // One frame of countdowns, removals, rising and falling.
    void settle();
    // Empties a cell whose countdown ended; true when it was a run member.
    bool removeCell(Chex& cell);
    // Pushes the pair in at row 0 of columns k and k + 1 (k 0..4); false, with
    // nothing changed, while either column's edge cell moves or its stack
    // from row 0 holds a marked cell.
    bool insertPair(int k, const Chex& left, const Chex& right);
    bool insertPair(int k, const Chex* pair) { return insertPair(k, pair[0], pair[1]); }

    // Shadows, then figures, into the selected render target.
    void draw();

    // Queries of the computer player.
    bool isSettled() const;
    bool hasEmptyColumn() const;
    void measureColumns(int weight[6], int count[6]) const;
    int pickSpecialColumn() const; // draws from g_random in its last rule
    int countColouredCells() const;
    bool hasMarkedCell() const;

    // Simulates candidates first .. last - 1 and lists them in the plan;
    // returns the best score (-1 when the range is empty). Runs the rules on
    // a plain-value copy of the grid, scoring exactly as simulateMove does.
    int evaluateMoves(int first, int last, CcpuPlan& plan, int delay, bool listAll);
    // One candidate by the full rules on the grid itself, which is then
    // restored from the snapshot; returns its score (bestChain). The
    // straightforward form of evaluateMoves' simulation, kept to check it by.
    int simulateMove(int candidate, int delay, int spacing);

    Chex& cellAt(int column, int row) { return cells[row][column]; }
    const Chex& cellAt(int column, int row) const { return cells[row][column]; }

    uint8_t rules = 0;
    int bestChain = 0;
    uint8_t side = 0;
    Chex cells[kRows][kColumns];
    int removalDelay = 30;
    int clearedCount = 0;
    bool simulating = false;
    Chex templates[12];
    int templateCount = 0;
    CcharacterKit* kit = nullptr; // not owned

private:
    // Copies a cell's state into a slot, which keeps its own place.
    void moveInto(Chex& slot, const Chex& from);
    // Queues a stage sound on the music grid, panned by side.
    void queueStageSound(int slot) const;
};
