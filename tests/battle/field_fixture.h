#pragma once
// Two fields stepped as a match steps them, without the match: the world
// step, a computer player per side, and counting draws from g_random.
#include "battle/cpu_player.h"
#include "battle/field.h"
#include "battle/player_input.h"
#include "board_fixture.h"
#include "media/draw_context.h"
#include "platform/gfx_recording.h"
#include "media/input_state.h"
#include "media/random.h"

#include <cstdint>
#include <vector>

// Draws taken from g_random since `mark` (seed, then one draw, then mark).
class DrawCounter {
public:
    explicit DrawCounter(uint32_t seed) {
        g_random.seed(seed);
        g_random.next32();
        base_ = g_random.index();
    }
    void mark() { base_ = g_random.index(); }
    int draws() const { return g_random.index() - base_; }

private:
    int base_ = 0;
};

// A settled map of `rows` full rows with no run in any direction.
inline void fillWithoutRuns(ChexMap& map, int side, int rows) {
    clearMap(map, side);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 6; ++c) map.cells[r][c].value = (c + 2 * r) % 6 + 1;
}

class FieldTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        g_input.reset();
        g_random.seed(1234);
    }
    void TearDown() override {
        // Field objects may leave effects behind: empty them while the lists exist.
        for (Cfield& f : fields) clearObjectList(f.objects);
        g_input.reset();
        g_unitPresent[0] = g_unitPresent[1] = 0;
        BoardTest::TearDown();
    }

    void initFields(int rules, bool active = true) {
        for (int i = 0; i < 2; ++i) {
            fields[i].init(i, rules, "");
            fields[i].active = active;
        }
    }

    // One world step as the match takes it.
    void stepWorld() {
        stepFields(fields[0], fields[1], effects);
        g_soundEvents.clear(); // nothing ticks the clock here
    }

    Cfield fields[2];
};
