/*
 * Checks how mouse and key state turns into one battle command per frame. The tests write g_input
 * directly and call readCommand, whose result packs a column from 0 to 4, plus 5 for a drop and 10
 * for a swap. Keyboard reads build on the cursor left by the read before, so their order within a
 * test matters. The last test passes the commands on to a real field.
 */
#include "battle/player_input.h"
#include "field_fixture.h"

namespace {

class PlayerInputTest : public FieldTest {
protected:
    // One frame of input: these inputs' hold counters, then the command.
    int read(CplayerInput& in, std::initializer_list<std::pair<int, int>> holds) {
        for (auto [input, hold] : holds) g_input.hold[input] = hold;
        const int command = in.readCommand();
        // Released again, so no input carries over into the next read; mouseX is not touched and
        // stays where the test put it.
        for (auto [input, hold] : holds) g_input.hold[input] = 0;
        return command;
    }
};

TEST_F(PlayerInputTest, PointerColumnTable) {
    struct Case {
        int x, column;
    };
    // Inner columns are 32 pixels wide from x 112, and the outer two take everything beyond. The
    // right half repeats the left with 320 taken off: 432 - 320 = 112, column 1.
    for (Case c : {Case{0, 0}, Case{100, 0}, Case{111, 0}, Case{112, 1}, Case{143, 1}, Case{144, 2}, Case{176, 3},
                   Case{207, 3}, Case{208, 4}, Case{319, 4}, Case{420, 0}, Case{432, 1}, Case{639, 4}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(pointerColumn(c.x), c.column);
        for (int side : {0, 1}) {
            CplayerInput in{side, kControllerMouse, nullptr, 2};
            g_input.mouseX = c.x;
            EXPECT_EQ(in.readCommand(), c.column);
        }
    }
}

TEST_F(PlayerInputTest, MouseButtons) {
    CplayerInput in{0, kControllerMouse, nullptr, 2};
    g_input.mouseX = 150; // column 2
    EXPECT_EQ(read(in, {{kMouseLeft, 1}}), 7);
    EXPECT_EQ(read(in, {{kMouseLeft, 5}}), 2);                    // held: only the press frame
    EXPECT_EQ(read(in, {{kMouseLeft, 5}, {kKeyDropHeld, 3}}), 7); // unless the key is held
    EXPECT_EQ(read(in, {{kMouseRight, 1}}), 12);
    EXPECT_EQ(read(in, {{kMouseRight, 2}}), 2);
    EXPECT_EQ(read(in, {{kMouseLeft, 1}, {kMouseRight, 1}}), 7); // drop wins
}

TEST_F(PlayerInputTest, LeftHalfMouseActsOnlyInTheLeftHalf) {
    CplayerInput in{0, kControllerMouseLeftHalf, nullptr, 2};
    g_input.mouseX = 150;
    EXPECT_EQ(read(in, {{kMouseLeft, 1}}), 7);
    EXPECT_EQ(read(in, {{kMouseRight, 1}}), 12);
    g_input.mouseX = 470; // column 2 of the right half
    // 470 - 320 = 150, so the column still follows the pointer while both buttons are ignored.
    EXPECT_EQ(read(in, {{kMouseLeft, 1}}), 2);
    EXPECT_EQ(read(in, {{kMouseRight, 1}}), 2);
}

TEST_F(PlayerInputTest, KeyboardKeysPerAction) {
    struct Case {
        int side, left, right, drop, swap;
    };
    for (Case k : {Case{0, kKeyA, kKeyD, kKeyW, kKeyS}, Case{1, kKeyLeft, kKeyRight, kKeyUp, kKeyDown}}) {
        SCOPED_TRACE(k.side);
        CplayerInput in{k.side, kControllerKeyboard, nullptr, 2};
        EXPECT_EQ(read(in, {}), 2);
        EXPECT_EQ(read(in, {{k.left, 1}}), 1);
        EXPECT_EQ(read(in, {{k.left, 2}}), 1); // once per press
        EXPECT_EQ(read(in, {{k.left, 1}}), 0);
        EXPECT_EQ(read(in, {{k.left, 1}}), 0); // stops at 0
        EXPECT_EQ(read(in, {{k.right, 1}, {k.drop, 1}}), 6); // moves, then drops at the new column
        EXPECT_EQ(read(in, {{k.swap, 1}}), 11);
        EXPECT_EQ(read(in, {{k.swap, 1}, {k.drop, 1}}), 6); // drop wins over swap
        // Six presses from column 1 are more than the three needed to reach 4, so the cursor has
        // to stop there.
        for (int i = 0; i < 6; ++i) read(in, {{k.right, 1}});
        EXPECT_EQ(in.cursor, 4);
        // The other player's keys do nothing here.
        const Case other = k.side == 0 ? Case{1, kKeyLeft, kKeyRight, kKeyUp, kKeyDown} : Case{0, kKeyA, kKeyD, kKeyW, kKeyS};
        EXPECT_EQ(read(in, {{other.left, 1}, {other.drop, 1}}), 4);
    }
}

TEST_F(PlayerInputTest, NoControllerAndUnknownTypes) {
    for (int type : {-1, 2, 3, 5, 9, 21, 99, 101, 110, 121, -5}) {
        SCOPED_TRACE(type);
        CplayerInput in{0, type, nullptr, 2};
        // Type -1 ignores both the button and the key and leaves the cursor at 2; the other types
        // give 8, column 3 with a drop.
        EXPECT_EQ(read(in, {{kMouseLeft, 1}, {kKeyW, 1}}), type == -1 ? 2 : 8);
    }
}

TEST_F(PlayerInputTest, NoControllerParksThePairAtColumn2) {
    initFields(1);
    CplayerInput in{0, kControllerNone, &fields[0], 2};
    const int cells = fields[0].map.countColouredCells();
    for (int i = 0; i < 200; ++i) {
        fields[0].command = in.readCommand();
        fields[0].update();
    }
    EXPECT_EQ(fields[0].stock.cursor, 2);
    // Command 2 asks for no drop, so the count taken before the loop must still hold.
    EXPECT_EQ(fields[0].map.countColouredCells(), cells);
}

} // namespace
