// Pixels read back from the OpenGL device under SDL's offscreen driver.
#include "media/draw_context.h"
#include "platform/gfx_device.h"
#include "platform/gfx_image.h"
#include "tests/support/gl_test_window.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>

using platform::gfx::kBackBuffer;

namespace {

using Rgba = std::array<int, 4>;

// Gives each test an open window and shortcuts to the global graphics state. Drawing goes through
// draw, while dev is used for direct clears, state changes, statistics and reading pixels back.
// Colours are passed in as 0xAARRGGBB but read back as R, G, B, A.
class GlDrawing : public ::testing::Test {
protected:
    GlTestWindow window;

    void SetUp() override {
        ASSERT_TRUE(window.open("gl drawing test", false));
        // g_graphics outlives a single test, and some tests end in mode 4 or 2, so the mode is put
        // back before the next one draws.
        g_graphics.states.setBlendMode(0);
        dev = g_graphics.device;
    }

    Rgba pixel(platform::gfx::TextureId target, uint32_t x, uint32_t y) {
        std::vector<uint8_t> px;
        EXPECT_TRUE(dev->readPixels(target, x, y, 1, 1, px));
        // After a failed read the vector may be too short to index. The -1 values match no real
        // channel, so the comparison in the caller fails too.
        if (px.size() < 4) return {-1, -1, -1, -1};
        return {px[0], px[1], px[2], px[3]};
    }
    Rgba at(uint32_t x, uint32_t y) { return pixel(kBackBuffer, x, y); }

    // A texture whose texel (x, y) is (x * 16 + 8, y * 16 + 8, 200 - x - y, 255).
    CtextureRecord* ramp(const std::string& name, uint32_t w, uint32_t h) {
        CtextureRecord* t = draw.createTexture(name, w, h);
        std::vector<uint8_t> px(size_t(w) * h * 4);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                // Rows are packed without padding, which is why the upload below passes w * 4 as
                // the length of a row.
                uint8_t* p = &px[(y * w + x) * 4];
                p[0] = uint8_t(x * 16 + 8);
                p[1] = uint8_t(y * 16 + 8);
                p[2] = uint8_t(200 - x - y);
                p[3] = 255;
            }
        EXPECT_TRUE(draw.uploadTexture(t, px.data(), w * 4));
        return t;
    }
    // Works in int and does not wrap as the uploaded bytes do, so the two agree only for x and y
    // below 16: column 15 gives 248 in both, column 16 would give 264 here and 8 in the texture.
    static Rgba rampTexel(int x, int y) { return {x * 16 + 8, y * 16 + 8, 200 - x - y, 255}; }

    CdrawContext& draw = g_graphics.draw;
    platform::gfx::Device* dev = nullptr;
};

TEST_F(GlDrawing, ClearingTheBackBufferGivesTransparentBlackAndDepthOne) {
    // A visible colour first, so that the zeros read later must come from the clear in
    // selectRenderTarget. It also shows the channel order: 0xFF336699 reads back as 0x33, 0x66,
    // 0x99, 255.
    dev->clear(0xFF336699, 1.0f);
    EXPECT_EQ(at(10, 10), (Rgba{0x33, 0x66, 0x99, 255}));
    draw.selectRenderTarget("", true);
    EXPECT_EQ(at(0, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(at(639, 479), (Rgba{0, 0, 0, 0}));
    // depth 1: a drawing at z 1 still passes less-or-equal
    draw.fillRect(0, 0, 4, 4, 0xFFFFFFFF, 1.0f);
    EXPECT_EQ(at(1, 1), (Rgba{255, 255, 255, 255}));
}

TEST_F(GlDrawing, SpriteLandsTexelForTexel) {
    ramp("glyph", 8, 16);
    // At scale 1 and angle 0 the pivot must cancel out, so both values have to put the top left
    // corner at the same pixel.
    for (float pivot : {0.0f, 0.5f}) {
        draw.selectRenderTarget("", true);
        // Covers x 100 to 107 and y 50 to 65, so 99, 108, 49 and 66 below are the first columns
        // and rows outside. An offset of half a pixel would already show in the exact comparison.
        draw.drawSprite(100, 50, 8, 16, 0xFFFFFFFF, 0, 0, 1, 1, pivot, pivot, 0, 0, "glyph");
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x) ASSERT_EQ(at(100 + x, 50 + y), rampTexel(x, y)) << x << "," << y;
        // nothing outside
        for (auto [x, y] : {std::pair{99, 50}, {108, 50}, {100, 49}, {100, 66}, {107, 66}})
            EXPECT_EQ(at(x, y), (Rgba{0, 0, 0, 0})) << x << "," << y;
    }
}

TEST_F(GlDrawing, TextureCoordinatesWrapAcrossTheEdge) {
    ramp("sheet", 8, 8);
    draw.selectRenderTarget("", true);
    // columns 5, 6, 7 then 0, 1 again; rows 6, 7, 0, 1
    draw.drawSprite(20, 30, 5, 4, 0xFFFFFFFF, 5, 6, 1, 1, 0, 0, 0, 0, "sheet");
    // one texture width to the left samples the same texels
    draw.drawSprite(40, 30, 5, 4, 0xFFFFFFFF, 5 - 8, 6 - 16, 1, 1, 0, 0, 0, 0, "sheet");
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            // Column x = 3 gives (5 + 3) % 8 = 0, the first one past the edge. The second sprite
            // starts at texel (-3, -10); adding 8 once and twice leads to the same (5, 6), so one
            // expected value serves both.
            Rgba want = rampTexel((5 + x) % 8, (6 + y) % 8);
            ASSERT_EQ(at(20 + x, 30 + y), want) << x << "," << y;
            ASSERT_EQ(at(40 + x, 30 + y), want) << x << "," << y;
        }
}

struct BlendCase {
    const char* name;
    int mode;
    // Both are 0xAARRGGBB: 0x80285078 is alpha 128 with 40, 80, 120.
    uint32_t background, colour;
    Rgba expect;
};

// GlDrawing is already a Test, so the parameter comes in through WithParamInterface; TestWithParam
// would bring a second Test base.
class GlBlending : public GlDrawing, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(GlBlending, ChannelValues) {
    const auto& c = GetParam();
    dev->clear(c.background, 1.0f);
    g_graphics.states.setBlendMode(c.mode);
    draw.fillRect(10, 10, 8, 8, c.colour, 0);
    Rgba got = at(13, 13);
    // One step of tolerance for rounding. Red in the alpha case is 40 * 0.502 + 100 * 0.498 =
    // 69.9, expected as 70; its alpha is 128 * 0.502 + 255 * 0.498 = 191. Additive blue is 200 +
    // 60 = 260 and is clamped to 255.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.expect[i], 1) << "channel " << i;
}

// background (100, 150, 200, 255); source (40, 80, 120) at alpha 128 (0.502)
INSTANTIATE_TEST_SUITE_P(
    Cases, GlBlending,
    ::testing::Values(
        BlendCase{"alpha", 0, 0xFF6496C8, 0x80285078, {70, 115, 160, 191}},
        BlendCase{"additive", 1, 0xFF6496C8, 0x80285078, {120, 190, 255, 255}},
        BlendCase{"reverse_subtract", 4, 0xFF6496C8, 0x80285078, {80, 110, 140, 191}},
        // opaque sources: plain sums and differences, clamped
        BlendCase{"additive_alpha_full", 1, 0xFF101010, 0xFF204080, {0x30, 0x50, 0x90, 255}},
        BlendCase{"subtract_to_zero", 4, 0xFF101010, 0xFF204080, {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlDrawing, ModeTwoAfterFourAddsWithModeFoursFactors) {
    dev->clear(0xFF6496C8, 1.0f);
    g_graphics.states.setBlendMode(4);
    // The order of the two calls is the point. Mode 2 turns the subtraction into an addition but
    // keeps the factors of mode 4, so red becomes 100 + 40 * 0.502 = 120 and not 80. Other modes
    // set before it could give another picture.
    g_graphics.states.setBlendMode(2);
    draw.fillRect(10, 10, 8, 8, 0x80285078, 0);
    Rgba got = at(13, 13);
    Rgba want{120, 190, 255, 255};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1) << "channel " << i;
}

// Left half transparent, right half opaque red.
void halfTexture(CdrawContext& draw) {
    CtextureRecord* t = draw.createTexture("half", 8, 8);
    // Filled with zeros, so the left four columns are transparent black without being written; the
    // loop sets only red and alpha of the right four.
    std::vector<uint8_t> px(8 * 8 * 4, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x) {
            px[(y * 8 + x) * 4 + 0] = 255;
            px[(y * 8 + x) * 4 + 3] = 255;
        }
    draw.uploadTexture(t, px.data(), 32);
}

TEST_F(GlDrawing, AlphaZeroWritesNeitherColourNorDepth) {
    halfTexture(draw);
    // The last argument asks for a depth buffer. Without one the green rectangle below would cover
    // the sprite whatever its depth.
    draw.createRenderTarget(16, 16, "deep", true);
    const auto deep = draw.renderTargets.at("deep")->texture;
    draw.selectRenderTarget("deep", true);
    draw.drawSprite(0, 0, 8, 8, 0xFFFFFFFF, 0, 0, 1, 1, 0, 0, 0, 0.2f, "half");
    // green, behind (z 0.5): shows only where the sprite had alpha 0
    draw.fillRect(0, 0, 8, 8, 0xFF00FF00, 0.5f);
    // Had the transparent half stored its depth of 0.2, green at 0.5 would fail the test here and
    // the pixel would keep the cleared 0, 0, 0, 0.
    EXPECT_EQ(pixel(deep, 1, 3), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixel(deep, 6, 3), (Rgba{255, 0, 0, 255}));
    // in front (z 0.1) covers both
    draw.fillRect(0, 0, 8, 8, 0xFF0000FF, 0.1f);
    EXPECT_EQ(pixel(deep, 6, 3), (Rgba{0, 0, 255, 255}));
}

TEST_F(GlDrawing, AlphaZeroWritesNoColourAlsoWithoutBlending) {
    halfTexture(draw);
    // Starts from a copy of the current state, so just the two fields under test change.
    platform::gfx::RenderState s = dev->state();
    s.blendEnabled = false;
    s.alphaTest = true;
    dev->setState(s);
    dev->clear(0xFF00FF00, 1.0f);
    // With blending off, a transparent texel that got through would replace the green with zeros.
    // The alpha test has to discard it.
    draw.drawSprite(0, 0, 8, 8, 0xFFFFFFFF, 0, 0, 1, 1, 0, 0, 0, 0, "half");
    EXPECT_EQ(at(1, 3), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(at(6, 3), (Rgba{255, 0, 0, 255}));
    // without the test the transparent texels are written as they are
    s.alphaTest = false;
    dev->setState(s);
    draw.drawSprite(0, 0, 8, 8, 0xFFFFFFFF, 0, 0, 1, 1, 0, 0, 0, 0, "half");
    EXPECT_EQ(at(1, 3), (Rgba{0, 0, 0, 0}));
}

TEST_F(GlDrawing, LaterDrawingAtGreaterDepthStaysBehindOnlyWithADepthBuffer) {
    draw.createRenderTarget(16, 16, "deep", true);
    draw.createRenderTarget(16, 16, "flat");
    for (const char* name : {"deep", "flat", ""}) {
        SCOPED_TRACE(name);
        // The empty name stands for the back buffer, which is read through kBackBuffer and not
        // looked up among the render targets.
        const auto target = *name ? draw.renderTargets.at(name)->texture : kBackBuffer;
        const bool deep = std::string(name) == "deep";
        draw.selectRenderTarget(name, true);
        draw.fillRect(0, 0, 10, 10, 0xFFFF0000, 0.2f);
        draw.fillRect(5, 5, 10, 10, 0xFF00FF00, 0.5f);
        draw.fillRect(5, 5, 2, 2, 0xFF0000FF, 0.2f); // equal depth passes
        // The first rectangle covers 0 to 9 and the second 5 to 14, so they overlap at (8, 8).
        // There red at 0.2 beats the later green at 0.5 if depth is kept, and loses without it. At
        // (12, 12) there is just green.
        EXPECT_EQ(pixel(target, 8, 8), deep ? (Rgba{255, 0, 0, 255}) : (Rgba{0, 255, 0, 255}));
        EXPECT_EQ(pixel(target, 12, 12), (Rgba{0, 255, 0, 255}));
        EXPECT_EQ(pixel(target, 5, 5), (Rgba{0, 0, 255, 255}));
        // outside 0..1 a primitive is clipped away, depth buffer or not
        draw.fillRect(0, 0, 4, 4, 0xFFFFFFFF, 1.5f);
        EXPECT_EQ(pixel(target, 1, 1), (Rgba{255, 0, 0, 255}));
    }
}

// Clears and draws of a target with a drawn area reach only that area,
// whatever the primitive; the rest of the target, and the other targets and
// the window, keep what they had.
TEST_F(GlDrawing, DrawnAreaLimitsClearsAndDrawsOfItsTarget) {
    draw.createRenderTarget(64, 32, "part");
    const auto part = draw.renderTargets.at("part")->texture;
    // Done before the area is set, so it reaches the whole target. Blue that is still there later
    // marks pixels that nothing touched.
    draw.selectRenderTarget("part", true, 0xFF0000FF); // blue everywhere
    draw.setDrawnArea("part", 8, 4, 16, 8);            // x 8..23, y 4..11
    draw.selectRenderTarget("part", true, 0xFF000000u);
    draw.fillRect(0, 0, 64, 32, 0x80FF0000, 0);
    // A line across the full width at y 6, which crosses both the left and the right edge of the
    // area.
    g_vertexList = {CscreenVertex{0, 6, 0, 1, 0xFF00FF00, 0, 0}, CscreenVertex{64, 6, 0, 1, 0xFF00FF00, 0, 0}};
    draw.flushVertices(kLineList, "");
    // Two points on either side of the left edge: x 7 must be cut off and x 8 must appear.
    g_vertexList = {CscreenVertex{7, 9, 0, 1, 0xFFFFFFFF, 0, 0}, CscreenVertex{8, 9, 0, 1, 0xFFFFFFFF, 0, 0}};
    draw.flushVertices(kPointList, "");
    std::vector<uint8_t> px;
    ASSERT_TRUE(dev->readPixels(part, 0, 0, 64, 32, px));
    auto p = [&](int x, int y) {
        const uint8_t* q = &px[size_t(y * 64 + x) * 4];
        return Rgba{q[0], q[1], q[2], q[3]};
    };
    int inside = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool in = x >= 8 && x < 24 && y >= 4 && y < 12;
            if (!in) {
                ASSERT_EQ(p(x, y), (Rgba{0, 0, 255, 255})) << x << "," << y;
            } else {
                ++inside;
                // The line and the point were drawn over the rectangle, so they are looked for
                // first. Elsewhere half transparent red lies on opaque black: 255 * 0.502 = 128
                // for red and 128 * 0.502 + 255 * 0.498 = 191 for alpha.
                const Rgba want = y == 6 ? Rgba{0, 255, 0, 255} : x == 8 && y == 9 ? Rgba{255, 255, 255, 255}
                                                                                   : Rgba{128, 0, 0, 191};
                ASSERT_EQ(p(x, y), want) << x << "," << y;
            }
        }
    EXPECT_EQ(inside, 16 * 8);
    // the back buffer is whole, drawn right after and after a present
    draw.selectRenderTarget("", true, 0xFF102030u);
    draw.fillRect(0, 0, 640, 480, 0xFFFFFFFF, 0);
    EXPECT_EQ(at(0, 0), (Rgba{255, 255, 255, 255}));
    dev->present();
    // Selecting "part" brings its limit back after the present. The corner checked below lies far
    // outside that area and takes the new colour only if the limit is lifted again.
    draw.selectRenderTarget("part", false);
    draw.selectRenderTarget("", true, 0xFF102030u);
    EXPECT_EQ(at(639, 479), (Rgba{0x10, 0x20, 0x30, 255}));
}

TEST_F(GlDrawing, RenderTargetDrawnIntoThenDrawnFrom) {
    draw.createRenderTarget(60, 30, "stock"); // 64 by 32
    draw.selectRenderTarget("stock", true);
    draw.fillRect(0, 0, 4, 2, 0xFFFF0000, 0);   // top-left red
    // Rows 30 and 31 exist only because the height of 30 was rounded up to 32.
    draw.fillRect(0, 30, 4, 2, 0xFF0000FF, 0);  // bottom-left blue
    // Row 0 must be the top row, although OpenGL counts rows from the bottom. The checks at both
    // ends of the drawn copy would find red and blue swapped if the target came out upside down.
    EXPECT_EQ(pixel(draw.renderTargets.at("stock")->texture, 0, 0), (Rgba{255, 0, 0, 255}));
    draw.selectRenderTarget("", true);
    draw.drawSprite(200, 100, 64, 32, 0xFFFFFFFF, 0, 0, 1, 1, 0, 0, 0, 0, "stock");
    EXPECT_EQ(at(201, 101), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(201, 131), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(at(210, 115), (Rgba{0, 0, 0, 0})); // cleared part: transparent, discarded
    // the back buffer was not touched while the target was selected
    EXPECT_EQ(at(1, 1), (Rgba{0, 0, 0, 0}));
}

TEST_F(GlDrawing, CounterClockwiseTrianglesAreCulledMirroredSpritesAreNot) {
    draw.selectRenderTarget("", true);
    // With y pointing down, top left, bottom left, top right runs counter-clockwise on the screen.
    // The second list swaps the last two corners and so runs clockwise over the same pixels.
    g_vertexList = {CscreenVertex{0, 0, 0, 1, 0xFFFFFFFF, 0, 0}, CscreenVertex{0, 10, 0, 1, 0xFFFFFFFF, 0, 0},
                    CscreenVertex{10, 0, 0, 1, 0xFFFFFFFF, 0, 0}};
    draw.flushVertices(kTriangleList, "");
    EXPECT_EQ(at(2, 2), (Rgba{0, 0, 0, 0}));
    g_vertexList = {CscreenVertex{0, 0, 0, 1, 0xFFFFFFFF, 0, 0}, CscreenVertex{10, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                    CscreenVertex{0, 10, 0, 1, 0xFFFFFFFF, 0, 0}};
    draw.flushVertices(kTriangleList, "");
    EXPECT_EQ(at(2, 2), (Rgba{255, 255, 255, 255}));

    ramp("sheet", 8, 8);
    // The scale of -1 reverses the winding, yet the sprite must not be culled. Mirrored about its
    // centre it still covers x 50 to 57, so pixel column 0 shows texel column 7.
    draw.drawSprite(50, 50, 8, 8, 0xFFFFFFFF, 0, 0, -1, 1, 0.5f, 0.5f, 0, 0, "sheet");
    for (int x = 0; x < 8; ++x) EXPECT_EQ(at(50 + x, 52), rampTexel(7 - x, 2)) << x;
}

TEST_F(GlDrawing, TargetAboveTheLimitHasNoTexture) {
    uint32_t limit = dev->maxTextureSize();
    ASSERT_GE(limit, 1024u);
    // A record is returned even though the width is too large; the missing texture is what tells
    // the caller that it failed.
    CrenderTarget* rt = draw.createRenderTarget(int(limit) + 1, 4, "huge");
    EXPECT_EQ(rt->texture, platform::gfx::kNoTexture);
    EXPECT_EQ(draw.createTexture("huge_texture", limit + 1, 1)->texture, platform::gfx::kNoTexture);
    draw.selectRenderTarget("", true);
    draw.selectRenderTarget("huge", true);
    // Drawn while the target without a texture is selected. It must not land in the back buffer,
    // which was cleared just before and is selected again without a clear.
    draw.fillRect(0, 0, 10, 10, 0xFFFFFFFF, 0);
    draw.selectRenderTarget("", false);
    EXPECT_EQ(at(1, 1), (Rgba{0, 0, 0, 0}));
}

TEST_F(GlDrawing, ImageFileIsDrawnWithItsColourKeyTransparent) {
    // Images are found relative to the working folder: work in a fresh one.
    TempDir dir;
    ScopedWorkingDir inDir(dir.path());
    std::filesystem::create_directories("data/graphics/test_gl");
    // The first pixel is the key colour at full alpha, so its transparency on the screen must come
    // from loading the image and not from the file.
    std::vector<uint8_t> px = {128, 0, 128, 255, 10, 200, 30, 255};
    ASSERT_TRUE(platform::gfx::savePng("data/graphics/test_gl/two.png", 2, 1, px));
    dev->clear(0xFF0000FF, 1.0f);
    // The name is relative to data/graphics, and no texture was created for it beforehand: drawing
    // by name loads the file.
    draw.drawSprite(0, 0, 2, 1, 0xFFFFFFFF, 0, 0, 1, 1, 0, 0, 0, 0, "test_gl/two.png");
    EXPECT_EQ(at(0, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(at(1, 0), (Rgba{10, 200, 30, 255}));
}

// A busy scene of every kind of drawing the game does, into two targets
// and the back buffer.
void drawScene(CdrawContext& d) {
    // Positions, colours and angles depend on the loop counters alone, and the targets are cleared
    // and the blend mode set at the start, so two runs give the same picture. That is what the
    // batching comparison relies on.
    d.selectRenderTarget("stock", true);
    g_graphics.states.setBlendMode(0);
    for (int i = 0; i < 40; ++i)
        d.drawSprite((i * 37) % 240, (i * 53) % 240, 16, 16, 0xC0FFFFFF, (i % 4) * 8, (i % 3) * 8, 1 + (i % 3) * 0.5f, 0,
                     0.5f, 0.5f, float(i) * 0.3f, 0, "sheet");
    d.drawPolygon(128, 128, 60, 0xFFFFFFFF, 0x00FF8000, 3.0f, 10, 12, 4, "");
    d.selectRenderTarget("field", true);
    // Samples the target that was just drawn into, so draws still held in a batch must be carried
    // out before this one.
    d.drawSprite(0, 0, 256, 256, 0xFFFFFFFF, 0, 0, 1, 1, 0, 0, 0, 0, "stock");
    g_graphics.states.setBlendMode(1);
    d.drawRing(100, 100, 50, 0.6f, 0.8f, 30, 0xFF2040FF, 0x0000FF00, 0, 360, 15);
    d.selectRenderTarget("", true);
    g_graphics.states.setBlendMode(0);
    for (int i = 0; i < 300; ++i) {
        // Every seventh sprite, from the first on, is mirrored; the others have scales from 1 to 2
        // in steps of 0.25.
        float scale = (i % 7 == 0) ? -1.0f : 1.0f + float(i % 5) * 0.25f;
        // The product wraps at 32 bits and the shift leaves its upper 24 as the colour, so the top
        // byte is free for full alpha. Every third sprite uses "glyph" and the rest "sheet", which
        // forces frequent texture changes.
        d.drawSprite((i * 71) % 600, (i * 29) % 440, 8 + i % 24, 8 + i % 16, 0xFF000000u | uint32_t(i * 2654435761u >> 8),
                     (i * 3) % 32, (i * 5) % 32, scale, 0, 0.5f, 0.5f, float(i) * 0.05f, float(i % 4) * 0.25f,
                     i % 3 ? "sheet" : "glyph");
        // Takes effect from the next sprite: additive after 50, 150 and 250, normal after 0, 100
        // and 200. The last 49 sprites are therefore additive.
        if (i % 50 == 0) g_graphics.states.setBlendMode(i % 100 ? 1 : 0);
    }
    g_graphics.states.setBlendMode(4);
    d.fillRect(300, 200, 100, 80, 0x60204080, 0);
    g_graphics.states.setBlendMode(0);
    for (int i = 0; i < 30; ++i) d.drawLine(i * 20, 0, 640 - i * 20, 479, 0xFFFF00FF, 0xFF00FFFF, 1 + i % 4, 0);
    // The vertex list is global, so what an earlier user may have left in it is removed before
    // filling it.
    g_vertexList.clear();
    for (int i = 0; i < 20; ++i) g_vertexList.push_back(CscreenVertex{float(i * 30), float(400 + (i % 2) * 40), 0, 1, 0xFFFFFF00, 0, 0});
    d.flushVertices(kLineStrip, "");
    for (int i = 0; i < 20; ++i) g_vertexList.push_back(CscreenVertex{float(10 + i * 31), 20, 0, 1, 0xFFFFFFFF, 0, 0});
    d.flushVertices(kPointList, "");
    for (int i = 0; i < 10; ++i) d.drawPolygon(60 + i * 55, 300, 25, 0xFFFFFFFF, 0x000000FF, 1.0f + float(i), 0, 16, 4, "");
    d.drawSprite(400, 300, 256, 256, 0xA0FFFFFF, 0, 0, 0.75f, 0, 0.5f, 0.5f, 0.4f, 0, "field");
}

TEST_F(GlDrawing, BatchedAndUnbatchedPicturesAreIdentical) {
    ramp("sheet", 8, 8);
    ramp("glyph", 8, 16);
    draw.createRenderTarget(256, 256, "stock");
    draw.createRenderTarget(512, 1024, "field");

    std::vector<uint8_t> pictures[2], stocks[2], fields[2];
    uint64_t calls[2], draws[2];
    // Run 0 draws without batching and run 1 with it, on the same textures and targets; the
    // counters start from zero in both.
    for (int batched = 0; batched < 2; ++batched) {
        dev->setBatching(batched == 1);
        dev->resetStats();
        drawScene(draw);
        // Sends out what is still waiting in a batch, so that the counters read next include it.
        dev->flush();
        calls[batched] = dev->stats().drawCalls;
        draws[batched] = dev->stats().draws;
        ASSERT_TRUE(dev->readPixels(kBackBuffer, 0, 0, 640, 480, pictures[batched]));
        ASSERT_TRUE(dev->readPixels(draw.renderTargets.at("stock")->texture, 0, 0, 256, 256, stocks[batched]));
        ASSERT_TRUE(dev->readPixels(draw.renderTargets.at("field")->texture, 0, 0, 512, 1024, fields[batched]));
    }
    if (std::getenv("DZ_TEST_OUTPUT")) // for a person to look at
        platform::gfx::savePng(testOutputDir() + "/batched_scene.png", 640, 480, pictures[1]);
    // The same number of draws was asked for, but batching must reach the same picture in fewer
    // calls to the device.
    EXPECT_EQ(draws[0], draws[1]);
    EXPECT_LT(calls[1], calls[0]) << "batched " << calls[1] << " unbatched " << calls[0];
    size_t differing = 0;
    // Counting the differences keeps a failure readable; comparing the vectors with EXPECT_EQ
    // would try to print from 1,228,800 bytes.
    for (size_t i = 0; i < pictures[0].size(); ++i) differing += pictures[0][i] != pictures[1][i];
    EXPECT_EQ(differing, 0u);
    EXPECT_TRUE(stocks[0] == stocks[1]);
    EXPECT_TRUE(fields[0] == fields[1]);
    // the scene did draw something
    size_t lit = 0;
    // Looks at the alpha bytes alone, at 3, 7, 11 and so on. The clear left alpha 0, so a nonzero
    // one means a drawn pixel. The limit is about a sixth of the 307,200 pixels and keeps two
    // empty pictures from passing as equal.
    for (size_t i = 3; i < pictures[1].size(); i += 4) lit += pictures[1][i] != 0;
    EXPECT_GT(lit, 50000u);
}

// What the frame benchmark reports: a select that changes the target counts
// once, a clear counts every pixel it clears.
TEST_F(GlDrawing, TargetSwitchesAndClearedPixelsAreCounted) {
    draw.createRenderTarget(256, 256, "stock");
    const platform::gfx::TextureId stock = draw.renderTargets.at("stock")->texture;
    const platform::gfx::TextureId plain = draw.createTexture("plain", 4, 4)->texture;
    // Fixes the starting target before the counters are reset, so the first select of the stock is
    // sure to count as a change.
    ASSERT_TRUE(dev->selectTarget(kBackBuffer));
    dev->resetStats();
    EXPECT_TRUE(dev->selectTarget(stock));
    EXPECT_TRUE(dev->selectTarget(stock));
    dev->clear(0, 1.0f);
    EXPECT_FALSE(dev->selectTarget(plain)); // no target: the stock stays selected
    dev->clear(0, 1.0f);
    EXPECT_TRUE(dev->selectTarget(kBackBuffer));
    dev->clear(0, 1.0f);
    // Set while the back buffer is selected; it counts as no switch itself and applies once the
    // stock is selected again.
    draw.setDrawnArea("stock", 16, 0, 100, 10); // only its drawn area
    EXPECT_TRUE(dev->selectTarget(stock));
    dev->clear(0, 1.0f);
    const platform::gfx::DeviceStats s = dev->stats();
    // To the stock, to the back buffer and to the stock again. The repeated select and the refused
    // one add nothing.
    EXPECT_EQ(s.targetSwitches, 3u);
    // Two full clears of the stock, one of the window and one of the drawn area: 131,072 + 307,200
    // + 1,000 = 439,272.
    EXPECT_EQ(s.clearedPixels, 2u * 256u * 256u + 640u * 480u + 100u * 10u);
}

TEST_F(GlDrawing, PresentShowsTheFrame) {
    dev->clear(0xFF00FF00, 1.0f);
    // OpenGL itself leaves the back buffer undefined after a swap, so the device has to see to it
    // that the picture can still be read.
    dev->present();
    // presenting leaves the back buffer as it was
    EXPECT_EQ(at(5, 5), (Rgba{0, 255, 0, 255}));
}

} // namespace
