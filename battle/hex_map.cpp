#include "battle/hex_map.h"

#include "battle/battle_globals.h"

#include "battle/character_kit.h"
#include "battle/cpu_plan.h"
#include "battle/effects.h"
#include "battle/object_list.h"
#include "media/chain_jingles.h"
#include "media/draw_context.h"
#include "media/format_text.h"
#include "media/music_clock.h"
#include "media/random.h"
#include "media/sound_manager.h"

#include <algorithm>

Chex* g_runCells[12] = {};
Chex g_lookAheadSnapshot[12][6];

namespace {

const int kSparkColours[10] = {0, 0xcc0000, 0x00cccc, 0xcc00, 0xcc00cc, 0xcccc00, 0x6000cc, 0xcccccc, 0x808080, 0};

// A simulation that has not settled after this many passes is stuck; the
// longest real ones take about a hundred.
constexpr int kMaxSimulationPasses = 4000;

int directionBit(int dColumn, int dRow) {
    if (dRow == 0) return 2;
    if (dColumn == 0) return 4;
    return 1;
}

} // namespace

void ChexMap::moveInto(Chex& slot, const Chex& from) {
    const int column = slot.column, row = slot.row;
    const uint8_t cellSide = slot.side;
    slot = from;
    slot.column = column;
    slot.row = row;
    slot.side = cellSide;
}

void ChexMap::queueStageSound(int slot) const { queueSlotSound(slot, 0, side == 0 ? -300 : 300); }

void ChexMap::init(int newSide, int newRules) {
    rules = uint8_t(newRules);
    side = uint8_t(newSide);
    if (kit) kit->cells = &cells[0][0];
    removalDelay = 30;

    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            Chex& cell = cells[r][c];
            cell.row = r;
            cell.column = c;
            cell.side = side;
            cell.offset = 0;
            cell.reset(0); // as constructed, also when a map is used again
        }

    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < kColumns; ++c) {
            bool allowed[7] = {false, true, true, true, true, true, true};
            if (c > 0) allowed[cells[r][c - 1].value] = false;
            if (r > 0) {
                if (c > 0) allowed[cells[r - 1][c - 1].value] = false;
                allowed[cells[r - 1][c].value] = false;
                if (c < 5) allowed[cells[r - 1][c + 1].value] = false;
            }
            int v;
            do {
                v = g_random.randInt(6) + 1;
            } while (!allowed[v]);
            cells[r][c].value = v;
        }

    if (rules == 0)
        for (int r = 4; r <= 5; ++r)
            for (int c = 0; c < kColumns; ++c) {
                cells[r][c].value = 9;
                cells[r][c].shield = 36;
            }
}

void ChexMap::scanMatches() {
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            if (c <= 3) {
                scanRun(c, r, 1, 0);
                if (r < 10) scanRun(c, r, 1, 1);
                if (r > 1) scanRun(c, r, 1, -1);
            }
            if (r < 10) scanRun(c, r, 0, 1);
        }
}

void ChexMap::scanRun(int column, int row, int dColumn, int dRow) {
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return;
    Chex& start = cells[row][column];
    if (start.value == 0 || start.value == 9 || start.value == -1 || start.offset != 0) return;
    const int value = start.value;
    const int mask = start.runDirections;

    int n = 0, highest = 0;
    int c = column, r = row;
    for (;;) {
        Chex& cell = cells[r][c];
        if (cell.marked && cell.removeCountdown != 0 && cell.removeCountdown != removalDelay) break;
        if (cell.marked && n > 0 && (cell.runDirections & mask)) break;
        if (cell.value != value) break;
        g_runCells[n++] = &cell;
        highest = std::max(highest, cell.chain);
        c += dColumn;
        r += dRow;
        if (c < 0 || c >= kColumns || r < 0 || r >= kRows) break;
        if (cells[r][c].offset != 0) break;
    }
    if (n < 3) return;

    if (highest > 0 && !simulating) {
        const int along = (n - 1) * 16;
        int x = int(start.getX(false)) + along * dColumn * (side == 0 ? 1 : -1);
        int y = int(start.getY(false)) + along * dRow * (side == 0 ? -1 : 1);
        spawnEffect(new Cpopstr(x, y, formatText("%d+", highest + 1), 0xffff00));
    }

    bestChain = std::max(bestChain, highest + 1);
    if (value == 7) bestChain = 10;

    const int bit = directionBit(dColumn, dRow);
    for (int i = 0; i < n; ++i) {
        Chex& cell = *g_runCells[i];
        cell.marked = true;
        cell.removeCountdown = removalDelay;
        cell.chain = highest;
        cell.runDirections |= bit;
    }

    if (!simulating && kit) {
        int level;
        if (value == 7) {
            level = 6;
        } else {
            int chainLevel = highest + 1;
            level = chainLevel <= 5 ? chainLevel : 4 + chainLevel % 2;
        }
        playChainJingle(level, side == 0 ? -300 : 300, kit->instrument);
        kit->postRunEvents(n, dColumn == 0 ? 0 : dRow == 0 ? 1 : 2);
    }
}

void ChexMap::settle() {
    for (int c = 0; c < kColumns; ++c) {
        Chex& edge = cells[0][c];
        if (edge.offset == 0 && !edge.marked) {
            edge.collidable = true;
            edge.chain = 0;
        }
        if (edge.offset > 0) edge.offset -= 4;

        for (int r = 0; r < kRows; ++r) {
            Chex& cell = cells[r][c];
            if (cell.value == -1) cell.value = 0;
            if (cell.value == 0) continue;
            if (cell.update()) removeCell(cell);
            if (r == 0) continue;
            Chex& below = cells[r - 1][c];
            if (!cell.marked) cell.offset += 4;
            if (below.value > 0 && below.offset < cell.offset) {
                cell.offset = below.offset;
                if (!cell.marked) cell.chain = 0;
                cell.collidable = true;
            }
            if (below.value == 0 && cell.offset >= 32) {
                cell.offset -= 32;
                moveInto(below, cell);
                cell.reset(0);
            }
        }
    }
}

bool ChexMap::removeCell(Chex& cell) {
    const int chain = cell.chain + 1;
    const int value = cell.value;
    const int directions = cell.runDirections;
    const int x = int(cell.getX(false)), y = int(cell.getY(false));

    cell.reset(0);

    for (int r = cell.row; r < kRows; ++r) {
        Chex& above = cells[r][cell.column];
        if (!above.marked && (above.value > 0 || !above.collidable)) above.chain = chain;
    }

    if (!simulating) {
        int colour = kSparkColours[std::clamp(value, 0, 9)] | 0x111111;
        spawnEffect(new Cspark(x, y, 12, colour, 30));
    }

    if (directions == 0) return false;
    if (!simulating) {
        if (clearedCount == 0) queueStageSound(kClearSoundSlot);
        clearedCount += 1;
    }
    return true;
}

bool ChexMap::insertPair(int k, const Chex& left, const Chex& right) {
    if (k < 0 || k > kColumns - 2) return false;

    for (int c = k; c <= k + 1; ++c) {
        if (cells[0][c].offset != 0) return false;
        for (int r = 0; r < kRows && cells[r][c].value != 0; ++r)
            if (cells[r][c].marked) return false;
    }

    if (!simulating) queueStageSound(kShotSoundSlot);

    for (int c = k; c <= k + 1; ++c) {
        int h = 0;
        while (h < kRows && cells[h][c].value != 0) ++h;
        if (h == kRows) h = kRows - 1; // the top cell is lost
        for (int r = h; r >= 1; --r) {
            moveInto(cells[r][c], cells[r - 1][c]);
            cells[r][c].offset += 32;
        }
        moveInto(cells[0][c], c == k ? left : right);
        cells[0][c].offset = 32;
    }
    return true;
}

void ChexMap::draw() {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            Chex& cell = cells[r][c];
            float shownRow = float(r) - float(cell.offset) / 32.0f;
            float x = side == 0 ? 32.0f * c + 16 : 192 - (32.0f * c + 16);
            float y = side == 0 ? 768 - (32.0f * shownRow + 16) : 32.0f * shownRow + 16;
            cell.drawAt(x + 144, y + 48, 1.0f, true);
        }
    g_graphics.states.setBlendMode(1);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) cells[r][c].draw();
    g_graphics.states.setBlendMode(0);
}

// ---------------------------------------------------------------------------
// Queries

bool ChexMap::isSettled() const {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const Chex& cell = cells[r][c];
            if (cell.value == 0) continue;
            if (cell.marked || cell.removeCountdown > 0 || cell.offset != 0) return false;
            if (r > 0) {
                int below = cells[r - 1][c].value;
                if (below == 0 || below == -1) return false;
            }
        }
    return true;
}

bool ChexMap::hasEmptyColumn() const {
    for (int c = 0; c < kColumns; ++c) {
        bool empty = true;
        for (int r = 0; r < kRows && empty; ++r) empty = cells[r][c].value == 0;
        if (empty) return true;
    }
    return false;
}

void ChexMap::measureColumns(int weight[6], int count[6]) const {
    for (int c = 0; c < kColumns; ++c) {
        weight[c] = 0;
        count[c] = 0;
        for (int r = 0; r < kRows; ++r) {
            const Chex& cell = cells[r][c];
            if (cell.value == 0) continue;
            weight[c] += cell.shield + 1;
            if (cell.value != 9) count[c] += 1;
        }
    }
}

int ChexMap::countColouredCells() const {
    int n = 0;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            int v = cells[r][c].value;
            if (v != 0 && v <= 6) ++n;
        }
    return n;
}

bool ChexMap::hasMarkedCell() const {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (cells[r][c].value != 0 && cells[r][c].marked) return true;
    return false;
}

int ChexMap::pickSpecialColumn() const {
    for (int c = 0; c < kColumns; ++c) {
        int specials = 0;
        for (int r = 0; r < kRows && cells[r][c].value != 9; ++r) specials += cells[r][c].value == 7;
        if (specials == 2) return c;
    }
    bool hasSpecial[6] = {};
    int first = -1;
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) hasSpecial[c] = hasSpecial[c] || cells[r][c].value == 7;
        if (hasSpecial[c] && first < 0) first = c;
    }
    if (first < 0) return -1;
    for (int l = 0; l <= 3; ++l) {
        int marked = hasSpecial[l] + hasSpecial[l + 1] + hasSpecial[l + 2];
        if (marked == 2)
            for (int c = l; c <= l + 2; ++c)
                if (!hasSpecial[c]) return c;
    }
    if (first == 0) return 1;
    if (first == 5) return 4;
    uint32_t draw = g_random.next32();
    return draw >= 0x80000000u ? first + 1 : first - 1;
}

// ---------------------------------------------------------------------------
// Look-ahead
//
// The computer player simulates up to ten candidates per side and frame, each
// for tens to hundreds of passes. The rules read only a few plain values of a
// cell, so the look-ahead runs them on a compact copy of the grid: a full cell
// is large and its update is a virtual call, and walking 72 of them for every
// run test made the look-ahead most of a frame's time. simulateMove keeps the
// rules on the grid itself; both must give the same scores.

namespace {

// The state of a cell that the rules read and write.
struct CplainCell {
    int32_t value, offset, runDirections, marked, removeCountdown, chain, collidable;

    void reset() { // as Chex::reset(0): the offset stays
        value = runDirections = marked = removeCountdown = chain = 0;
        collidable = 1;
    }
};

CplainCell plainCell(const Chex& c) {
    return {c.value, c.offset, c.runDirections, c.marked, c.removeCountdown, c.chain, c.collidable};
}

struct CplainGrid {
    CplainCell at[ChexMap::kRows][ChexMap::kColumns];
};

// The map's rules in look-ahead mode (no effects, sounds or kit events), on
// plain values; each step mirrors the ChexMap operation of the same name.
//
// Most passes change little: cells wait on a countdown or rest. settle()
// works column by column and reads only its own column, so a column whose
// settle changed nothing (and that no run or drop touched since) is skipped,
// and its settled state is kept from when it last changed. The scan runs only
// when something a run test reads (a value, an offset, a mark, a countdown
// entering or leaving the blocking range, run directions) changed since the
// last scan that found nothing; chains and collidability change no run
// test's outcome. The flags may be set needlessly, never left unset.
class ClookAhead {
public:
    explicit ClookAhead(const ChexMap& map) : removalDelay_(map.removalDelay) {
        for (int r = 0; r < ChexMap::kRows; ++r)
            for (int c = 0; c < ChexMap::kColumns; ++c) start_.at[r][c] = plainCell(map.cells[r][c]);
        pairs_ = std::min(map.templateCount, 2);
        for (int i = 0; i < 2 * std::max(pairs_, 0); ++i) templates_[i] = plainCell(map.templates[i]);
        grid_ = start_;
        unsettled_ = 0;
        updateSettled(kAllColumns);
        startUnsettled_ = unsettled_;
    }

    // As ChexMap::simulateMove from the map the look-ahead was made of.
    int simulate(int v, int n, int w) {
        grid_ = start_;
        unsettled_ = startUnsettled_;
        changed_ = kAllColumns;
        rescan_ = true;
        bestChain_ = 0;
        int columns[2] = {0, 0};
        bool swapped[2] = {false, false};
        if (v != -1) {
            const int digits[2] = {v % 10, v / 10};
            for (int i = 0; i < 2; ++i) {
                columns[i] = digits[i] % 5;
                swapped[i] = digits[i] >= 5;
            }
        }

        int placed = 0;
        auto pending = [&] { return v != -1 && placed < pairs_ && (v < 100 || placed == 0); };
        for (int pass = 0; pass < kMaxSimulationPasses; ++pass) {
            settle();
            if (rescan_) scanMatches();
            const bool waiting = pending(), attempt = waiting && n == 0;
            if (waiting) {
                if (n == 0) {
                    const CplainCell& a = templates_[2 * placed];
                    const CplainCell& b = templates_[2 * placed + 1];
                    const bool accepted =
                        swapped[placed] ? insertPair(columns[placed], b, a) : insertPair(columns[placed], a, b);
                    if (accepted) {
                        ++placed;
                        n = w + 9;
                    }
                } else {
                    --n;
                }
            } else if (n > 0) {
                --n;
            }
            updateSettled(changed_);
            if (unsettled_ == 0 && !pending()) break;
            // A pass that changed nothing repeats forever: the passes that
            // follow only count the delay down to the next placement, or, with
            // nothing left to place (or a placement refused), never end.
            if (changed_ == 0) {
                if (!waiting || attempt) break;
                pass += n;
                n = 0;
            }
        }
        return bestChain_;
    }

private:
    static constexpr unsigned kAllColumns = (1u << ChexMap::kColumns) - 1;

    CplainCell& cell(int c, int r) { return grid_.at[r][c]; }

    void clearChainAndCollide(CplainCell& x) {
        if (x.chain != 0 || !x.collidable) moved_ = true;
        x.chain = 0;
        x.collidable = 1;
    }

    // Only the columns changed in the last pass; collects this pass's changes.
    void settle() {
        const unsigned active = changed_;
        changed_ = 0;
        for (int c = 0; c < ChexMap::kColumns; ++c) {
            if (!(active & (1u << c))) continue;
            moved_ = false;
            settleColumn(c);
            if (moved_) changed_ |= 1u << c;
        }
    }

    void settleColumn(int c) {
        CplainCell& edge = cell(c, 0);
        if (edge.offset == 0 && !edge.marked) clearChainAndCollide(edge);
        if (edge.offset > 0) {
            edge.offset -= 4;
            moved_ = rescan_ = true;
        }

        for (int r = 0; r < ChexMap::kRows; ++r) {
            CplainCell& x = cell(c, r);
            if (x.value == -1) {
                x.value = 0;
                moved_ = rescan_ = true;
            }
            if (x.value == 0) continue;
            if (x.marked) {
                moved_ = true;
                --x.removeCountdown;
                if (x.removeCountdown == removalDelay_ || x.removeCountdown + 1 == removalDelay_) rescan_ = true;
                if (x.removeCountdown <= 0) removeCell(c, r);
            }
            if (r == 0) continue;
            CplainCell& below = cell(c, r - 1);
            const int offset = x.offset;
            if (!x.marked) x.offset += 4;
            if (below.value > 0 && below.offset < x.offset) {
                x.offset = below.offset;
                if (x.marked) {
                    if (!x.collidable) moved_ = true;
                    x.collidable = 1;
                } else {
                    clearChainAndCollide(x);
                }
            }
            if (x.offset != offset) moved_ = rescan_ = true;
            if (below.value == 0 && x.offset >= 32) {
                x.offset -= 32;
                below = x;
                x.reset();
                moved_ = rescan_ = true;
            }
        }
    }

    void removeCell(int c, int r) {
        moved_ = rescan_ = true;
        const int chain = cell(c, r).chain + 1;
        cell(c, r).reset();
        for (int k = r; k < ChexMap::kRows; ++k) {
            CplainCell& above = cell(c, k);
            if (!above.marked && (above.value > 0 || !above.collidable)) above.chain = chain;
        }
    }

    void scanMatches() {
        rescan_ = false;
        for (int c = 0; c < ChexMap::kColumns; ++c)
            for (int r = 0; r < ChexMap::kRows; ++r) {
                // Marking never changes a start cell's value or offset, so a
                // cell that cannot start a run is skipped for all directions.
                const CplainCell& s = cell(c, r);
                if (s.value == 0 || s.value == 9 || s.value == -1 || s.offset != 0) continue;
                if (c <= 3) {
                    scanRun(c, r, 1, 0);
                    if (r < 10) scanRun(c, r, 1, 1);
                    if (r > 1) scanRun(c, r, 1, -1);
                }
                if (r < 10) scanRun(c, r, 0, 1);
            }
    }

    // The start (column, row) can start a run, and the run's first three cells
    // lie inside the grid.
    void scanRun(int column, int row, int dColumn, int dRow) {
        const int value = cell(column, row).value;
        // Every counted cell holds the start's value: with the next two not
        // both holding it the run stays below 3 (the common case, cheaply).
        if (cell(column + dColumn, row + dRow).value != value ||
            cell(column + 2 * dColumn, row + 2 * dRow).value != value)
            return;
        const int mask = cell(column, row).runDirections;

        CplainCell* run[12];
        int n = 0, highest = 0;
        int c = column, r = row;
        for (;;) {
            CplainCell& x = cell(c, r);
            if (x.marked && x.removeCountdown != 0 && x.removeCountdown != removalDelay_) break;
            if (x.marked && n > 0 && (x.runDirections & mask)) break;
            if (x.value != value) break;
            run[n++] = &x;
            highest = std::max(highest, x.chain);
            c += dColumn;
            r += dRow;
            if (c < 0 || c >= ChexMap::kColumns || r < 0 || r >= ChexMap::kRows) break;
            if (cell(c, r).offset != 0) break;
        }
        if (n < 3) return;

        rescan_ = true;
        bestChain_ = std::max(bestChain_, highest + 1);
        if (value == 7) bestChain_ = 10;
        const int bit = directionBit(dColumn, dRow);
        for (int i = 0; i < n; ++i) {
            run[i]->marked = 1;
            run[i]->removeCountdown = removalDelay_;
            run[i]->chain = highest;
            run[i]->runDirections |= bit;
            changed_ |= 1u << (column + i * dColumn);
        }
    }

    bool insertPair(int k, const CplainCell& left, const CplainCell& right) {
        if (k < 0 || k > ChexMap::kColumns - 2) return false;
        for (int c = k; c <= k + 1; ++c) {
            if (cell(c, 0).offset != 0) return false;
            for (int r = 0; r < ChexMap::kRows && cell(c, r).value != 0; ++r)
                if (cell(c, r).marked) return false;
        }
        for (int c = k; c <= k + 1; ++c) {
            int h = 0;
            while (h < ChexMap::kRows && cell(c, h).value != 0) ++h;
            if (h == ChexMap::kRows) h = ChexMap::kRows - 1; // the top cell is lost
            for (int r = h; r >= 1; --r) {
                cell(c, r) = cell(c, r - 1);
                cell(c, r).offset += 32;
            }
            cell(c, 0) = c == k ? left : right;
            cell(c, 0).offset = 32;
        }
        changed_ |= 3u << k;
        rescan_ = true;
        return true;
    }

    // ChexMap::isSettled, kept per column: recomputed for the given columns.
    void updateSettled(unsigned columns) {
        for (int c = 0; c < ChexMap::kColumns; ++c) {
            if (!(columns & (1u << c))) continue;
            bool settled = true;
            for (int r = 0; r < ChexMap::kRows && settled; ++r) {
                const CplainCell& x = grid_.at[r][c];
                if (x.value == 0) continue;
                if (x.marked || x.removeCountdown > 0 || x.offset != 0) settled = false;
                if (r > 0) {
                    const int below = grid_.at[r - 1][c].value;
                    if (below == 0 || below == -1) settled = false;
                }
            }
            if (settled)
                unsettled_ &= ~(1u << c);
            else
                unsettled_ |= 1u << c;
        }
    }

    CplainGrid start_, grid_;
    CplainCell templates_[4] = {};
    int pairs_ = 0;
    int removalDelay_ = 30;
    int bestChain_ = 0;
    unsigned changed_ = kAllColumns;  // columns changed in the current pass (and so settled next)
    unsigned unsettled_ = 0;          // columns that are not settled
    unsigned startUnsettled_ = 0;
    bool moved_ = false;              // settleColumn changed something
    bool rescan_ = true;              // the next scan may find a run
};

} // namespace

int ChexMap::evaluateMoves(int first, int last, CcpuPlan& plan, int delay, bool listAll) {
    // The look-ahead only reads the grid: no snapshot, nothing to restore.
    int best = -1;
    if (first < last) {
        ClookAhead lookAhead(*this);
        for (int v = first; v < last; ++v) {
            const int s = lookAhead.simulate(v, delay, plan.wait);
            bestChain = s;
            if (s == 10) {
                plan.candidates[10].push_back(v);
                plan.bestScore = std::max(plan.bestScore, 10);
            } else if (listAll) {
                int k = std::clamp(std::min(s, plan.depth), 0, CcpuPlan::kScores - 1);
                plan.candidates[k].push_back(v);
                plan.bestScore = std::max(plan.bestScore, k);
            }
            best = std::max(best, s);
        }
    }
    return best;
}

int ChexMap::simulateMove(int v, int n, int w) {
    bestChain = 0;
    int columns[2] = {0, 0};
    bool swapped[2] = {false, false};
    if (v != -1) {
        const int digits[2] = {v % 10, v / 10};
        for (int i = 0; i < 2; ++i) {
            columns[i] = digits[i] % 5;
            swapped[i] = digits[i] >= 5;
        }
    }
    const int pairs = std::min(templateCount, 2);

    int placed = 0;
    auto pending = [&] { return v != -1 && placed < pairs && (v < 100 || placed == 0); };
    for (int pass = 0; pass < kMaxSimulationPasses; ++pass) {
        settle();
        scanMatches();
        if (pending()) {
            if (n == 0) {
                const Chex& a = templates[2 * placed];
                const Chex& b = templates[2 * placed + 1];
                bool accepted = swapped[placed] ? insertPair(columns[placed], b, a) : insertPair(columns[placed], a, b);
                if (accepted) {
                    ++placed;
                    n = w + 9;
                }
            } else {
                --n;
            }
        } else if (n > 0) {
            --n;
        }
        if (isSettled() && !pending()) break;
    }

    std::copy(&g_lookAheadSnapshot[0][0], &g_lookAheadSnapshot[0][0] + kRows * kColumns, &cells[0][0]);
    return bestChain;
}
