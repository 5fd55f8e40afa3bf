/*
 * Turns cleared runs into delayed attacks. postRunEvents queues one event per cell plus a summary,
 * and dispatchEvents counts them down and calls the table entry each one names. Handlers get the
 * kit by reference, so they share its queue, cells and unit. For a summon, applySummon comes
 * first; when it returns true, a new unit must be spawned and then adopted with
 * takeUnitFromLastSpawn.
 */
#include "battle/character_kit.h"

#include "battle/hex_cell.h"
#include "battle/hex_map.h"
#include "media/format_text.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cstring>

const int g_summonHpBase[5] = {0, 200, 250, 315, 400};

int CattackEvent::chainFactor(int chain) { return chain < 4 ? chain * (chain + 1) / 2 : 10; }

CcharacterKit::CcharacterKit() {
    clearState();
    setDefaultHandlers();
}

CcharacterKit::~CcharacterKit() = default;

// Leaves the handler table, cells, side and nextUnitHp as they are.
void CcharacterKit::clearState() {
    unit.reset();
    summonMeter = 0;
    unitLevel = 1;
    events.clear();
    instrument.clear();
    frameCount = 0;
}

void CcharacterKit::setDefaultHandlers() {
    // Filling with noOp first lets dispatchEvents call any index in range without a null check.
    handlers.fill(&CcharacterKit::noOp);
    for (int value = 1; value <= 6; ++value) {
        const int base = 6 * (value - 1);
        handlers[base + 0] = &CcharacterKit::fireShotColumn;
        handlers[base + 1] = &CcharacterKit::shieldNeighbours;
        handlers[base + 2] = &CcharacterKit::fireShotRings;
    }
    for (int column = 0; column < 3; ++column) handlers[6 * 7 + column] = &CcharacterKit::releaseDogCurses;
}

Chex* CcharacterKit::cellAt(int column, int row) const {
    if (!cells || column < 0 || column > 5 || row < 0 || row > 11) return nullptr;
    return &cells[6 * row + column];
}

void CcharacterKit::postRunEvents(int count, int column) {
    count = std::clamp(count, 0, 12);
    if (count == 0) return;
    int sumX = 0, sumY = 0, lastIndex = 0;
    float sumStrength = 0;
    for (int i = 0; i < count; ++i) {
        const Chex& cell = *g_runCells[i];
        CattackEvent e;
        e.count = 1;
        e.column = cell.column;
        e.row = cell.row;
        e.delay = kEventDelay;
        e.handlerIndex = 6 * (cell.value - 1) + column;
        e.x = cellX(cell.column);
        e.y = cellY(cell.row);
        e.chain = cell.chain + 1;
        e.strength = 1.0f + float(cell.shield) / 36.0f;
        events.push_back(e);
        sumX += e.x;
        sumY += e.y;
        sumStrength += e.strength;
        lastIndex = e.handlerIndex;
    }
    CattackEvent summary;
    summary.count = count;
    summary.column = 0;
    summary.row = 0;
    summary.delay = kEventDelay;
    // The run's value picks the summary handler through its last cell: value 3 in a horizontal run
    // gives 6 * 2 + 1 = 13, so the summary uses 16.
    summary.handlerIndex = lastIndex + 3;
    summary.x = sumX / count;
    summary.y = sumY / count;
    summary.chain = g_runCells[0]->chain + 1;
    summary.strength = sumStrength;
    events.push_back(summary);
}

// Events still waiting move to aside_, which becomes the queue at the end, so posting order is
// kept. A delay of 29 reaches 0 on the 29th call and fires on the 30th. An event posted by a
// handler with delay 0 fires within the same call.
void CcharacterKit::dispatchEvents() {
    frameCount += 1;
    aside_.clear();
    // Handlers may post further events; they are counted like the rest.
    while (!events.empty()) {
        CattackEvent e = events.front();
        events.pop_front();
        if (e.delay != 0) {
            e.delay -= 1;
            aside_.push_back(e);
            continue;
        }
        if (e.handlerIndex < 0 || e.handlerIndex >= kHandlerCount) {
            // No table entry: shown and dropped.
            platform::showMessageBox(formatText("[%d] [%c]", e.handlerIndex, e.handlerIndex), "");
            continue;
        }
        handlers[std::size_t(e.handlerIndex)](*this, e);
    }
    std::swap(events, aside_);
}

// With an empty meter, strength 3 and chain 2: the meter becomes 6, the level 1, the base 200, and
// the hit points 6 * 200 / 5 * 0.5 = 120 before hpScale.
bool CcharacterKit::applySummon(float hpScale, const CattackEvent& event) {
    summonMeter += event.strength + 3;
    unitLevel = int(std::max(1.0f, summonMeter / 6));
    const int base = unitLevel <= 4 ? g_summonHpBase[unitLevel] : unitLevel * 100;
    const float hp = float(event.chain + 4) * float(base) / 5 * 0.5f;
    nextUnitHp = int(hp * hpScale);
    if (Cmyself* live = unit.get()) {
        live->hp += nextUnitHp;
        live->level = unitLevel;
        return false;
    }
    return true;
}

// Must directly follow the spawn, since any object added in between would be taken instead.
void CcharacterKit::takeUnitFromLastSpawn() {
    if (g_currentObjectList && !g_currentObjectList->empty())
        unit.set(g_currentObjectList->back());
    else
        unit.reset();
}

void CcharacterKit::noOp(CcharacterKit&, const CattackEvent&) {}
