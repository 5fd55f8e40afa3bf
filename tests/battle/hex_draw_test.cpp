// Cells and maps as drawn, through the recording device.
#include "board_fixture.h"
#include "media/draw_context.h"
#include "media/random.h"
#include "platform/gfx_recording.h"
#include "tests/support/case_name.h"

namespace {

using platform::gfx::BlendFactor;
using platform::gfx::Primitive;
using platform::gfx::RecordingDevice;

// Each test draws into a recording device and reads the calls back from rec->draws in the order
// they were issued. The board is set up before the device, and the device goes down before the
// board.
class HexDrawTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        rec = &g_graphics.useRecordingDevice();
    }
    void TearDown() override {
        g_graphics.shutdown();
        BoardTest::TearDown();
    }
    static bool additive(const RecordingDevice::Draw& d) {
        // A destination factor of One keeps all of what is already on the target and adds the new
        // colour to it. The source factor is not checked.
        return d.state.blendEnabled && d.state.destinationFactor == BlendFactor::One;
    }
    bool endsInAlphaBlending() const {
        // This reads the device's present state, not a recorded draw, so it shows what blending a
        // drawAt() call leaves behind for whoever draws next.
        return rec->state().blendEnabled && rec->state().destinationFactor == BlendFactor::InverseSourceAlpha;
    }
    RecordingDevice* rec = nullptr;
};

struct FigureCase {
    int value;
    int figureDraws; // glow, core, figure
    int shadowDraws; // disc, figure
};

class FigureTest : public HexDrawTest, public ::testing::WithParamInterface<FigureCase> {};

TEST_P(FigureTest, EachValueDrawsItsFigure) {
    Chex cell;
    cell.value = GetParam().value;
    cell.age = 1; // a special cell keeps its own colour on this frame
    g_random.seed(4);
    // One number is taken first because the first draw after seeding refills the generator; past
    // that, an unchanged index means that nothing was drawn.
    g_random.next32();
    const int randomAt = g_random.index();

    cell.drawAt(200, 300, 1.0f, false);
    ASSERT_EQ(int(rec->draws.size()), GetParam().figureDraws);
    EXPECT_TRUE(additive(rec->draws[0]));
    EXPECT_EQ(rec->draws[0].type, Primitive::TriangleFan); // the glow
    // Vertex 0 of a triangle fan is the point all its triangles share, so it gives the centre of
    // the glow.
    EXPECT_EQ(rec->draws[0].vertices[0].x, 200);
    EXPECT_EQ(rec->draws[0].vertices[0].y, 300);
    const uint32_t colour = uint32_t(g_cellColours[GetParam().value]);
    // The top byte is alpha, 0x80 or about half; the low 24 bits are the colour from the table.
    EXPECT_EQ(rec->draws[0].vertices[0].colour, 0x80000000u | colour);
    EXPECT_TRUE(endsInAlphaBlending());

    // Without this the shadow's calls would be appended to the figure's, and both the count and
    // draws[0] would be wrong.
    rec->forget();
    cell.drawAt(200, 300, 1.0f, true);
    ASSERT_EQ(int(rec->draws.size()), GetParam().shadowDraws);
    EXPECT_EQ(rec->draws[0].vertices[0].colour, 0xC0000000u); // the dark disc
    EXPECT_TRUE(endsInAlphaBlending());

    EXPECT_EQ(g_random.index(), randomAt); // appearance never draws from g_random
}

INSTANTIATE_TEST_SUITE_P(Values, FigureTest,
                         ::testing::Values(FigureCase{1, 3, 2}, FigureCase{2, 3, 2}, FigureCase{3, 3, 2},
                                           FigureCase{4, 3, 2}, FigureCase{5, 3, 2}, FigureCase{6, 3, 2},
                                           FigureCase{7, 4, 3}, FigureCase{8, 3, 3}, FigureCase{9, 2, 2}),
                         [](const auto& info) { return "value" + std::to_string(info.param.value); });

TEST_F(HexDrawTest, EmptyCellsDrawNothing) {
    Chex cell;
    for (int value : {0, -1}) {
        cell.value = value;
        cell.drawAt(10, 10, 1.0f, false);
        cell.drawAt(10, 10, 1.0f, true);
    }
    EXPECT_TRUE(rec->draws.empty());
}

// The parity of the halved countdown picks the colour, so each colour lasts two frames: 27 and 26
// both give 13 and white, 25 and 24 both give 12 and the table colour.
TEST_F(HexDrawTest, MarkedCellBlinksWhite) {
    Chex cell;
    cell.value = 2;
    cell.marked = true;
    cell.removeCountdown = 27; // 27 / 2 is odd
    cell.drawAt(0, 0, 1.0f, false);
    EXPECT_EQ(rec->draws[0].vertices[0].colour, 0x80FFFFFFu);
    rec->forget();
    cell.removeCountdown = 25; // 12: the cell's own colour
    cell.drawAt(0, 0, 1.0f, false);
    EXPECT_EQ(rec->draws[0].vertices[0].colour, 0x80000000u | uint32_t(g_cellColours[2]));
}

TEST_F(HexDrawTest, ShieldsAddRings) {
    Chex cell;
    cell.value = 1;
    // A figure of value 1 takes three draws without a shield, so these counts stand for 0, 1, 1
    // and 3 extra draws.
    const std::pair<int, int> cases[] = {{0, 3}, {10, 4}, {40, 4}, {100, 6}};
    for (auto [shield, draws] : cases) {
        rec->forget();
        cell.shield = shield;
        cell.drawAt(50, 50, 1.0f, false);
        EXPECT_EQ(int(rec->draws.size()), draws) << shield;
        rec->forget();
        cell.drawAt(50, 50, 1.0f, true); // no rings in the shadow pass
        EXPECT_EQ(rec->draws.size(), 2u) << shield;
    }
}

TEST_F(HexDrawTest, MapDrawsShadowsThenFiguresAtDisplacedRows) {
    ChexMap map;
    // Pictures list the highest row first, so the 3 in the first of three strings lands in row 2,
    // column 1.
    drawMap(map, 0, {". 3 . . . .", ". . . . . .", ". . . . . ."});
    map.cells[2][1].offset = 16; // half a row nearer the own edge
    map.draw();
    ASSERT_EQ(rec->draws.size(), 2u + 3u);
    // Shadow disc at the arena centre (48, 768 - (32 x 1.5 + 16)) plus (144, 48).
    EXPECT_EQ(rec->draws[0].vertices[0].x, 192);
    // Row 2 rests at 768 - 80 = 688; the offset of 16 moves it to 704, and the 48 added on screen
    // makes 752.
    EXPECT_EQ(rec->draws[0].vertices[0].y, 752);
    EXPECT_EQ(rec->draws[2].vertices[0].x, 192); // the figure's glow, same place
    EXPECT_EQ(rec->draws[2].vertices[0].y, 752);
    EXPECT_FALSE(additive(rec->draws[0]));
    EXPECT_TRUE(additive(rec->draws[2]));
    EXPECT_TRUE(endsInAlphaBlending());

    // Player 1's map is mirrored.
    rec->forget();
    drawMap(map, 1, {". 3 . . . ."});
    map.draw();
    // Column 1 has its centre at 48, which mirrors to 192 - 48 = 144 and becomes 288 on screen.
    // The single row is row 0, and for player 1 it lies at the small-y edge.
    EXPECT_EQ(rec->draws[0].vertices[0].x, 192 - 48 + 144);
    EXPECT_EQ(rec->draws[0].vertices[0].y, 16 + 48);
}

// A special cell flickers through the six colours on every third frame of its
// age, and on every frame while it counts down; otherwise it is white.
TEST_F(HexDrawTest, SpecialCellCyclesItsColour) {
    auto glowColour = [&](Chex& cell) {
        rec->forget();
        cell.drawAt(100, 100, 1.0f, false);
        return rec->draws.at(0).vertices.at(0).colour & 0xffffff;
    };
    auto isOneOfTheSix = [](uint32_t c) {
        for (int v = 1; v <= 6; ++v)
            if (c == uint32_t(g_cellColours[v])) return true;
        return false;
    };
    Chex cell;
    cell.value = 7;
    for (int age = 0; age < 9; ++age) {
        cell.age = age;
        // The marked half of the previous pass left these set, so they are reset before the
        // resting colour is read.
        cell.marked = false;
        cell.removeCountdown = 0;
        const uint32_t resting = glowColour(cell);
        if (age % 3 == 0)
            EXPECT_TRUE(isOneOfTheSix(resting)) << age << " " << std::hex << resting;
        else
            EXPECT_EQ(resting, 0xffffffu) << age;
        cell.marked = true;
        // The countdown runs from 24 to 16, so its half is both even and odd along the way; a
        // special cell must not turn white on the odd halves as an ordinary one does.
        cell.removeCountdown = 24 - age;
        EXPECT_TRUE(isOneOfTheSix(glowColour(cell))) << age;
    }
}

} // namespace
