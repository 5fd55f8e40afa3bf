#pragma once
// A player's character in a match: a table of handlers chosen by the value of
// the cleared cells and the direction of their run, a queue of attack events
// that fire 29 frames after their run was found, and the summoned unit.
//
// Table index 6 x (value - 1) + column: columns 0..2 are the per-cell events
// of vertical, horizontal and diagonal runs, 3..5 the run's summary event.
#include "battle/drone.h"
#include "battle/object_list.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class Chex;

struct CattackEvent {
    int count = 1;          // 1 per cell; the run's cell count for a summary
    int column = 0, row = 0; // the cell's slot (0, 0 for a summary)
    int delay = 29;         // frames left before it fires
    int handlerIndex = 0;
    int x = 0, y = 0;       // the cell's centre (the mean for a summary)
    int chain = 1;          // the cell's chain + 1 (the first cell's for a summary)
    float strength = 1;     // 1 + shield / 36 (the sum for a summary)

    // 1, 3, 6 for chains 1, 2, 3, then 10.
    static int chainFactor(int chain);
};

// Hit-point bases of units of levels 1..4 (index 0 unused).
extern const int g_summonHpBase[5];

class CcharacterKit;
using CkitHandler = void (*)(CcharacterKit& kit, const CattackEvent& event);

class CcharacterKit {
public:
    static constexpr int kHandlerCount = 48;
    static constexpr int kEventDelay = 29;

    CcharacterKit(); // clearState, then the default table
    // Kits of some characters carry members of their own.
    virtual ~CcharacterKit();
    CcharacterKit(const CcharacterKit&) = delete;
    CcharacterKit& operator=(const CcharacterKit&) = delete;

    // No unit, meter 0, level 1, no events, no instrument, frame count 0.
    void clearState();
    // The default table: shots, shields and fans for colours, curses for
    // cursed cells, nothing for special cells.
    void setDefaultHandlers();

    // Queues the events of the run standing in g_runCells[0 .. count - 1]
    // (count 3..12), found in `column` 0 vertical, 1 horizontal, 2 diagonal.
    void postRunEvents(int count, int column);
    // Once per frame: counts the events down and fires the due ones in
    // posting order. An index outside the table is reported and dropped.
    void dispatchEvents();

    // The summon rule for the summary event of a special run: grows the meter
    // and level and computes nextUnitHp; grows a live unit (false) or asks for
    // a new one (true).
    bool applySummon(float hpScale, const CattackEvent& event);
    // After spawning a new unit: the unit handle from the last entry of the
    // current object list.
    void takeUnitFromLastSpawn();

    // The arena centre of a slot of the own map.
    int cellX(int column) const { return side == 0 ? 32 * column + 16 : 176 - 32 * column; }
    int cellY(int row) const { return side == 0 ? 752 - 32 * row : 32 * row + 16; }
    // +1 for player 0, -1 for player 1.
    int dir() const { return side == 0 ? 1 : -1; }
    // A cell of the own map, null outside the grid or before the map is set.
    Chex* cellAt(int column, int row) const;

    // Default handlers.
    static void noOp(CcharacterKit& kit, const CattackEvent& event);
    static void fireShotColumn(CcharacterKit& kit, const CattackEvent& event);
    static void shieldNeighbours(CcharacterKit& kit, const CattackEvent& event);
    static void fireShotRings(CcharacterKit& kit, const CattackEvent& event);
    static void releaseDogCurses(CcharacterKit& kit, const CattackEvent& event);

    int frameCount = 0;
    CobjectHandle<Cmyself> unit;
    float summonMeter = 0;
    int unitLevel = 1;
    std::array<CkitHandler, kHandlerCount> handlers{};
    std::deque<CattackEvent> events;
    std::string instrument;
    Chex* cells = nullptr; // the own map's 72 cells, index 6 x row + column
    uint8_t side = 0;
    int nextUnitHp = 0;

private:
    std::deque<CattackEvent> aside_; // reused by dispatchEvents
};

// The kit of a character id (exact, case-sensitive); ids without a set-up of
// their own get the default kit.
std::unique_ptr<CcharacterKit> makeCharacterKit(const std::string& id);

// Builds a kit of class Kit and runs a character's set-up on it.
template <class Kit, void (*Init)(Kit&)>
std::unique_ptr<CcharacterKit> buildKit() {
    auto kit = std::make_unique<Kit>();
    Init(*kit);
    return kit;
}
