// Text drawn on the real OpenGL device under the offscreen driver.
#include "media/draw_context.h"
#include "media/glyph_text.h"
#include "platform/gfx_device.h"
#include "tests/support/gl_test_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Opens a window for each test and looks at pixels read back from the device. The text cache is
// emptied before each test, so that no earlier picture is reused, and again in TearDown, which
// runs before the window member is destroyed.
class TextPixelsTest : public ::testing::Test {
protected:
    GlTestWindow window;

    void SetUp() override {
        ASSERT_TRUE(window.open("text"));
        clearTextCache();
    }
    void TearDown() override { clearTextCache(); }

    // RGBA of the whole back buffer after clearing it and drawing `draw`.
    template <class F> std::vector<uint8_t> backBufferAfter(F draw) {
        g_graphics.draw.selectRenderTarget("", false);
        // Cleared to opaque black after the target is chosen and before the callable runs, so any
        // colour found later came from the drawing.
        g_graphics.device->clear(0xFF000000u, 1.0f);
        draw();
        std::vector<uint8_t> px;
        EXPECT_TRUE(g_graphics.device->readPixels(platform::gfx::kBackBuffer, 0, 0, 640, 480, px));
        return px;
    }
    // Pixels are four bytes each in rows of the given width: x 10, y 10 at width 640 is pixel
    // 6410, byte 25640. The threshold leaves out faint edge pixels.
    static bool lit(const std::vector<uint8_t>& px, int width, int x, int y) {
        const uint8_t* p = &px[(size_t(y) * width + x) * 4];
        return p[0] > 96 || p[1] > 96 || p[2] > 96;
    }
    // Judges by alpha alone; used for the atlas textures, while lit judges the opaque back buffer
    // by colour.
    static bool litAlpha(const std::vector<uint8_t>& px, int width, int x, int y) {
        return px[(size_t(y) * width + x) * 4 + 3] > 64;
    }
};

TEST_F(TextPixelsTest, FormatOneCentresTheTextOnX) {
    for (const char* text : {"Press Escape to leave", "Il", "WWW wide"}) {
        auto px = backBufferAfter([&] { g_graphics.draw.drawText(320, 200, text, 0xFFFFFFFF, 24, "", 1); });
        // These starting values cross over, so a picture with no lit pixel fails the ASSERT_GE
        // below instead of giving a false centre.
        int left = 640, right = -1;
        for (int y = 200; y < 230; ++y)
            for (int x = 0; x < 640; ++x)
                if (lit(px, 640, x, y)) left = std::min(left, x), right = std::max(right, x);
        ASSERT_GE(right, left) << text;
        // Two pixels of play allow for the unequal blank margins at the sides of the first and
        // last glyph.
        EXPECT_NEAR((left + right) / 2.0, 320.0, 2.0) << text << ": lit " << left << ".." << right;
    }
    // Format 0 starts at x.
    auto px = backBufferAfter([&] { g_graphics.draw.drawText(100, 50, "Left", 0xFFFFFFFF, 24, "", 0); });
    int left = 640;
    for (int y = 50; y < 80; ++y)
        for (int x = 0; x < 640; ++x)
            if (lit(px, 640, x, y)) left = std::min(left, x);
    EXPECT_GE(left, 100);
    EXPECT_LE(left, 104);
}

TEST_F(TextPixelsTest, TheColourTintsTheText) {
    auto px = backBufferAfter([&] { g_graphics.draw.drawText(10, 10, "HHHH", 0xFFFF0000, 30, "", 0); });
    int red = 0, other = 0;
    for (int y = 10; y < 40; ++y)
        for (int x = 10; x < 120; ++x) {
            const uint8_t* p = &px[(size_t(y) * 640 + x) * 4];
            if (p[0] > 128) ++red;
            // The background has no green or blue either, so this catches a wrong tint anywhere in
            // the scanned area.
            if (p[1] > 16 || p[2] > 16) ++other;
        }
    EXPECT_GT(red, 50);
    EXPECT_EQ(other, 0);
}

TEST_F(TextPixelsTest, AShiftJisStringInTheJapaneseFaceDrawsItsGlyphs) {
    // "あ" and "い" in Shift-JIS.
    auto a = backBufferAfter([&] { g_graphics.draw.drawText(10, 10, "\x82\xa0", 0xFFFFFFFF, 32, kFaceGothic, 0); });
    auto i = backBufferAfter([&] { g_graphics.draw.drawText(10, 10, "\x82\xa2", 0xFFFFFFFF, 32, kFaceGothic, 0); });
    int litA = 0, differ = 0;
    for (int y = 10; y < 42; ++y)
        for (int x = 10; x < 42; ++x) {
            litA += lit(a, 640, x, y);
            // Counts the pixels lit in just one of the two pictures.
            differ += lit(a, 640, x, y) != lit(i, 640, x, y);
        }
    EXPECT_GT(litA, 40) << "the glyph shows";
    EXPECT_GT(differ, 20) << "two kana are two pictures, not one missing-glyph box";
}

TEST_F(TextPixelsTest, TheTextfieldAtlasHoldsTheDigitsAtTheirCells) {
    drawGlyphAtlases();
    CtextureRecord* atlas = g_graphics.draw.getTexture("textfield");
    ASSERT_NE(atlas->texture, platform::gfx::kNoTexture);
    std::vector<uint8_t> px;
    ASSERT_TRUE(g_graphics.device->readPixels(atlas->texture, 0, 0, 128, 128, px));
    auto cellPixels = [&](int code) {
        std::vector<bool> cell;
        // Sixteen 8-pixel columns and eight 16-pixel rows fill the 128 x 128 atlas with 128 codes.
        // '7' is 55, so column 7, row 3, at (56, 48).
        int x0 = 8 * (code % 16), y0 = 16 * (code / 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x) cell.push_back(litAlpha(px, 128, x0 + x, y0 + y));
        return cell;
    };
    auto count = [](const std::vector<bool>& c) { return int(std::count(c.begin(), c.end(), true)); };
    std::vector<std::vector<bool>> digits;
    for (int d = 0; d < 10; ++d) {
        digits.push_back(cellPixels('0' + d));
        EXPECT_GT(count(digits.back()), 8) << "digit " << d;
    }
    // A font without digits could draw the same box for each of them; comparing with digit 0 would
    // show it.
    for (int d = 1; d < 10; ++d) EXPECT_NE(digits[size_t(d)], digits[0]) << "digit " << d;
    EXPECT_EQ(count(cellPixels(' ')), 0);
    EXPECT_EQ(count(cellPixels(0)), 0);
    EXPECT_EQ(count(cellPixels('\n')), 0);
    EXPECT_GT(count(cellPixels('A')), 8);

    CtextureRecord* fro = g_graphics.draw.getTexture("textfieldFro");
    ASSERT_TRUE(g_graphics.device->readPixels(fro->texture, 0, 0, 256, 64, px));
    // Digits sit in the upper 32 rows in cells 24 wide: digit 7 covers x 168 to 191, and all ten
    // use 240 of the 256 columns.
    for (int d = 0; d < 10; ++d) {
        int n = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 24 * d; x < 24 * d + 24; ++x) n += litAlpha(px, 256, x, y);
        EXPECT_GT(n, 30) << "digit " << d;
    }
    int chain = 0;
    for (int y = 32; y < 64; ++y)
        for (int x = 0; x < 256; ++x) chain += litAlpha(px, 256, x, y);
    EXPECT_GT(chain, 100);
}

TEST_F(TextPixelsTest, GlyphTextCopiesTheAtlasCells) {
    drawGlyphAtlases();
    auto plain = backBufferAfter([&] { drawGlyphText(300, 200, 0xFFFFFFFF, false, "12"); });
    auto flipped = backBufferAfter([&] { drawGlyphText(300, 200, 0xFFFFFFFF, true, "12"); });
    // Flipped "12" is the unflipped picture turned by pi about the pair's centre.
    int lit1 = 0, mismatches = 0;
    // Two 8-pixel cells set 7 apart cover 15 columns, 300 to 314. The half turn below therefore
    // pairs (300, 200) with (314, 215).
    for (int y = 200; y < 216; ++y)
        for (int x = 300; x < 315; ++x) {
            bool a = lit(plain, 640, x, y);
            bool b = lit(flipped, 640, 300 + 314 - x, 200 + 215 - y);
            lit1 += a;
            mismatches += a != b;
        }
    EXPECT_GT(lit1, 10);
    // A few edge pixels may fall on the other side of the lit threshold after the turn.
    EXPECT_LE(mismatches, 4);
}

} // namespace
