/*
 * Covers the stock that holds a player's pair in hand, the previews, the reserve and the bag of
 * values behind them. applyCommand runs one frame: it moves the cursor, swaps, reports a drop
 * column and counts the refill timer, while nextPair brings up the next pair and draws new preview
 * values from the bag. Many tests set these fields by hand to reach a state directly. Bag draws
 * use the shared g_random, and the last test records what draw sends to each render target.
 */
#include "battle/stock.h"
#include "field_fixture.h"

#include <algorithm>

namespace {

class StockTest : public FieldTest {
protected:
    // A stock whose pair in hand (values 1 and 2) can drop at once.
    Cstock readyStock(int rules = 0) {
        Cstock s;
        s.reset(rules);
        int ignored = -1;
        s.applyCommand(ignored, 0); // deals the pair
        s.pair[0].value = 1;
        s.pair[1].value = 2;
        // The offset is 128 after a reset, and the first drop then has to wait until frame 33; 0
        // skips that wait.
        s.pair[0].offset = s.pair[1].offset = 0;
        return s;
    }
};

TEST_F(StockTest, CommandDecodeTable) {
    for (int command = 0; command < 20; ++command) {
        SCOPED_TRACE(command);
        Cstock s = readyStock();
        int drop = -1;
        s.applyCommand(drop, command);
        const int column = command % 5;
        // Command 17 splits into 17 % 5 = column 2, (17 / 5) % 2 = 1 for a drop, and at least 10
        // for a swap.
        const bool swap = command >= 10, dropAsked = (command / 5) % 2 == 1;
        EXPECT_EQ(s.cursor, column);
        EXPECT_EQ(s.pair[0].value, swap ? 2 : 1);
        EXPECT_EQ(s.pair[1].value, swap ? 1 : 2);
        // drop keeps the caller's -1 unless a drop is made, so it has to be set before the call.
        EXPECT_EQ(drop, dropAsked ? column : -1);
        EXPECT_EQ(commandColumn(command), column);
        EXPECT_EQ(commandSwaps(command), swap);
        EXPECT_EQ(commandDrops(command), dropAsked);
        EXPECT_EQ(fieldCommand(column, dropAsked, swap), command);
    }
}

TEST_F(StockTest, Command17DropsTheSwappedPairIntoTheMap) {
    initFields(1);
    Cfield& f = fields[0];
    clearMap(f.map, 0);
    int ignored = -1;
    f.stock.applyCommand(ignored, 0);
    f.stock.pair[0].value = 3;
    f.stock.pair[1].value = 5;
    f.stock.pair[0].offset = f.stock.pair[1].offset = 0;
    f.command = 17;
    f.update();
    // The swap comes before the drop, so the former second value, 5, lands in the cursor's column
    // 2 and the 3 in column 3.
    EXPECT_EQ(f.map.cells[0][2].value, 5);
    EXPECT_EQ(f.map.cells[0][3].value, 3);
}

TEST_F(StockTest, ResetLeavesAnEmptyHandThreePreviewsAndAFullReserve) {
    Cstock s;
    s.side = 1;
    s.reset(0);
    EXPECT_EQ(s.reserve, 3);
    EXPECT_EQ(s.pair[0].value, 0);
    EXPECT_EQ(s.pair[0].offset, 128);
    // Two refills of 20 values each, less the six dealt to the previews.
    EXPECT_EQ(s.bag.size(), 40u - 6u);
    for (const Chex& c : s.preview) {
        EXPECT_GT(c.value, 0);
        EXPECT_EQ(c.side, 1);
    }
    int drop = -1;
    s.applyCommand(drop, 0);
    EXPECT_GT(s.pair[0].value, 0);
    EXPECT_EQ(s.reserve, 2);
}

// Drops as fast as the stock allows, every requested drop accepted.
TEST_F(StockTest, DropTimingSpacingAndRefill) {
    Cstock s;
    s.reset(1);
    std::vector<int> dropFrames;
    // At 75 frames a refill, new pairs come at frames 75 and 150 and drop 9 frames later, at 84
    // and 159.
    for (int frame = 1; frame <= 170; ++frame) {
        int drop = -1;
        s.applyCommand(drop, 7);
        if (drop != -1) {
            EXPECT_EQ(drop, 2);
            dropFrames.push_back(frame);
            s.nextPair(true);
        }
    }
    // The hand and two reserve pairs 9 frames apart, then a pair per 75 frames
    // of the timer that has counted since the first frame.
    EXPECT_EQ(dropFrames, (std::vector<int>{33, 42, 51, 84, 159}));
}

TEST_F(StockTest, ReserveGrowsEvery75FramesUpToThree) {
    Cstock s;
    s.reset(1);
    int drop = -1;
    // The first of these frames deals the hand, which takes the reserve from 3 to 2.
    for (int frame = 1; frame <= 74; ++frame) s.applyCommand(drop, 0);
    EXPECT_EQ(s.reserve, 2);
    EXPECT_EQ(s.refillTimer, 74);
    s.applyCommand(drop, 0);
    EXPECT_EQ(s.reserve, 3);
    EXPECT_EQ(s.refillTimer, 0);

    s.reserve = 0;
    s.refillTimer = 80; // eight cells cleared in one frame
    s.applyCommand(drop, 0);
    EXPECT_EQ(s.reserve, 1);
    // 80 + 1 - 75 = 6: the surplus carries over towards the next pair.
    EXPECT_EQ(s.refillTimer, 6);
}

TEST_F(StockTest, BagContentsByRules) {
    for (int rules : {0, 1}) {
        SCOPED_TRACE(rules);
        Cstock s;
        s.rules = uint8_t(rules);
        s.refillBag();
        std::vector<int> expected;
        for (int k = 0; k < 3; ++k)
            for (int v = 1; v <= 6; ++v) expected.push_back(v);
        if (rules == 0) {
            expected.push_back(9);
            expected.push_back(7);
        }
        // Order is compared too, since a draw picks from the bag by index.
        EXPECT_EQ(s.bag, expected);
    }
}

TEST_F(StockTest, BagRefillThreshold) {
    struct Case {
        int rules, before;
        std::size_t after;
    };
    // Two values are dealt; the bag is refilled at 20 - 2 x rules or fewer.
    for (Case c : {Case{0, 22, 40}, Case{0, 23, 21}, Case{1, 20, 36}, Case{1, 21, 19}}) {
        SCOPED_TRACE(c.before);
        Cstock s;
        s.rules = uint8_t(c.rules);
        s.reserve = 2;
        s.bag.assign(std::size_t(c.before), 1);
        // With rules 0, 22 - 2 = 20 reaches the limit and 20 more make 40, while 23 - 2 = 21
        // stays. With rules 1, 20 - 2 = 18 gains 18 to make 36, and 21 - 2 = 19 stays.
        s.nextPair(false);
        EXPECT_EQ(s.bag.size(), c.after);
    }
}

TEST_F(StockTest, PracticeBagNeverDealsWallsOrSpecials) {
    Cstock s;
    s.reset(1);
    for (int i = 0; i < 300; ++i) {
        // Put back each round, as repeated calls use the reserve up and an empty one gives no
        // pair.
        s.reserve = 2;
        s.nextPair(true);
        for (const Chex& c : s.preview) {
            ASSERT_GE(c.value, 1);
            ASSERT_LE(c.value, 6);
        }
    }
}

TEST_F(StockTest, DealsByOneDrawPerCellAndWallsCarryShield36) {
    Cstock s;
    s.rules = 0;
    s.reserve = 2;
    // 24 values leave 22 after two draws, above the limit of 20, so no refill changes the bag
    // between them.
    s.bag = {1, 9, 2, 9, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4};
    std::vector<int> bag = s.bag;
    // A copy of the generator foretells the draws: the first index out of 24 values, the second
    // out of 23.
    Crandom copy = g_random;
    s.nextPair(false);
    for (int k = 4; k < 6; ++k) {
        const int i = copy.randInt(int(bag.size()));
        const int value = bag[std::size_t(i)];
        bag.erase(bag.begin() + i);
        EXPECT_EQ(s.preview[k].value, value);
        EXPECT_EQ(s.preview[k].shield, value == 9 ? 36 : 0);
    }
    EXPECT_EQ(g_random.index(), copy.index());

    // With nothing but walls in the bag, the shield is checked whatever the generator picks.
    s.bag.assign(24, 9);
    s.reserve = 2;
    s.nextPair(false);
    EXPECT_EQ(s.preview[4].value, 9);
    EXPECT_EQ(s.preview[4].shield, 36);
    EXPECT_EQ(s.preview[5].shield, 36);
}

TEST_F(StockTest, EmptyReserveLeavesTheHandEmpty) {
    Cstock s = readyStock();
    s.reserve = 0;
    s.nextPair(true);
    EXPECT_EQ(s.pair[0].value, 0);
    EXPECT_EQ(s.pair[1].value, 0);
    int drop = -1;
    // Command 5 asks for a drop in column 0, which an empty hand must refuse.
    s.applyCommand(drop, 5);
    EXPECT_EQ(drop, -1);
}

TEST_F(StockTest, SwapSoundOnlyAfterTheAnimationEnded) {
    Cstock s = readyStock();
    int drop = -1;
    auto swaps = [] { return queuedFromSlot(kSwapSoundSlot); };
    s.applyCommand(drop, 12);
    EXPECT_EQ(swaps(), 1);
    EXPECT_EQ(s.swapAnimation, 24);
    s.applyCommand(drop, 12); // during the animation: swaps again, silently
    EXPECT_EQ(swaps(), 1);
    EXPECT_EQ(s.pair[0].value, 1);
    for (int i = 0; i < 4; ++i) s.applyCommand(drop, 2);
    EXPECT_EQ(s.swapAnimation, 0);
    s.applyCommand(drop, 12);
    EXPECT_EQ(swaps(), 2);
    EXPECT_EQ(g_soundEvents.back().pan, -300);
}

TEST_F(StockTest, OutsideCommandsKeepTheCursorOnTheEdge) {
    // The decode table covers 0 to 19; beyond it only the cursor's range is checked, not which
    // edge it takes.
    for (int command : {-1, -7, 23, 1000}) {
        Cstock s = readyStock();
        int drop = -1;
        s.applyCommand(drop, command);
        EXPECT_GE(s.cursor, 0);
        EXPECT_LE(s.cursor, 4);
    }
}

// Where the pair and the previews are drawn: the centres of the shadow discs
// (the pair, in "field") and of the figures' glows (the previews, kept for
// "stock" and drawn there when sent).
TEST_F(StockTest, DrawsThePairBeyondTheOwnEdgeAndTheReservePreviewsIntoStock) {
    using platform::gfx::Primitive;
    auto& dev = g_graphics.useRecordingDevice(true);
    const auto fieldTarget = g_graphics.draw.getTexture("field")->texture;
    const auto stockTarget = g_graphics.draw.getTexture("stock")->texture;
    // Side 1 is side 0 turned round: the x values add up to 480 and the y values to 864. An offset
    // of 32 moves the pair one row of 32 pixels outwards, from 840 to 872 or from 24 to -8.
    struct Case {
        int side, swapAnimation, offset;
        float x0, x1, y; // centres of the two halves in "field"
    };
    // Cursor 1: halves in columns 1 and 2 at row -1.25 - offset / 32; a swap
    // half way through puts both in the middle.
    for (Case c : {Case{0, 0, 0, 192, 224, 840}, Case{1, 0, 0, 288, 256, 24}, Case{0, 16, 32, 208, 208, 872},
                   Case{1, 16, 32, 272, 272, -8}}) {
        SCOPED_TRACE(c.side * 100 + c.swapAnimation);
        Cstock s;
        s.side = uint8_t(c.side);
        s.reset(0);
        s.cursor = 1;
        s.reserve = 2;
        s.swapAnimation = c.swapAnimation;
        s.pair[0].value = 1;
        s.pair[1].value = 2;
        s.pair[0].offset = s.pair[1].offset = c.offset;
        for (int i = 0; i < 6; ++i) s.preview[i].value = 1 + i;
        g_graphics.draw.selectRenderTarget("field", false);
        dev.forget();
        s.draw();
        // Only the pair went out, into "field", which stays selected.
        for (const auto& d : dev.draws) EXPECT_EQ(d.target, fieldTarget);
        EXPECT_EQ(g_graphics.draw.selectedRenderTarget(), "field");
        g_graphics.draw.selectRenderTarget("stock", false);
        g_graphics.draw.sendDraws(s.reserveDraws);

        std::vector<std::pair<float, float>> discs, glows;
        for (const auto& d : dev.draws) {
            // A fan's first vertex is its centre, so that point and its colour identify each disc
            // or glow.
            if (d.type != Primitive::TriangleFan || d.vertices.empty()) continue;
            if (d.target == fieldTarget && d.vertices[0].colour == 0xC0000000u)
                discs.push_back({d.vertices[0].x, d.vertices[0].y});
            if (d.target == stockTarget && (d.vertices[0].colour >> 24) == 0x80u)
                glows.push_back({d.vertices[0].x, d.vertices[0].y});
        }
        EXPECT_EQ(discs, (std::vector<std::pair<float, float>>{{c.x0, c.y}, {c.x1, c.y}}));
        // Only the reserve's pairs, facing up whatever the side, at 20-pixel steps.
        const float px = float(14 + 128 * c.side);
        // Four glows, not six, as the reserve is 2; px is 14 for side 0 and 142 for side 1.
        EXPECT_EQ(glows, (std::vector<std::pair<float, float>>{{px, 22}, {px + 20, 22}, {px, 42}, {px + 20, 42}}));
        for (const Chex& cell : s.preview) EXPECT_EQ(cell.side, c.side); // drawing changed nothing
    }
}

} // namespace
