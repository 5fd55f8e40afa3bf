/*
 * Checks text drawing through a recording device, which keeps draw calls, vertices and textures,
 * and a log that keeps the arguments of each text call and whether it drew. Reading both lets a
 * test compare what was asked for with the geometry and pixels that came out. The tests cover font
 * slots, the bounded picture cache, clipping, line breaks, a font file that fails to load and the
 * glyph atlases. Separate tests without the fixture check which font file a face name leads to and
 * how code-page bytes become UTF-8.
 */
#include "media/draw_context.h"
#include "media/glyph_text.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/gfx_recording.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

using platform::gfx::RecordingDevice;

// Installs the recording device first, then starts with an empty text cache and a log of its own.
// All three are global settings, so TearDown has to undo them for the next test.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = &g_graphics.useRecordingDevice(true);
        clearTextCache();
        setTextDrawLog(&log);
    }
    void TearDown() override {
        // The log is a member of this fixture, so the global pointer to it is dropped before the
        // fixture is destroyed.
        setTextDrawLog(nullptr);
        clearTextCache();
        // One test lowers the limits, and they would otherwise stay low for the tests after it.
        setTextCacheLimits(kTextCacheEntries, kTextCacheBytes);
        g_graphics.shutdown();
    }
    // A height of 0 marks a slot as unused.
    int filledSlots() const {
        int n = 0;
        for (const CfontSlot& s : g_graphics.draw.fontSlots) n += s.height != 0;
        return n;
    }
    // Leaves render targets out, so that changes in the count follow the cached text pictures.
    size_t plainTextures() const {
        size_t n = 0;
        for (auto& [id, t] : device->textures) n += !t.renderTarget;
        return n;
    }

    // Not owned: it points at the device g_graphics handed out in SetUp, and is not to be used
    // after shutdown.
    RecordingDevice* device = nullptr;
    std::vector<TextDrawRecord> log;
};

// A slot belongs to a pair of face and height. Heights 18, 48, 18 fill slots 0 and 1, and the
// third call finds slot 0 again.
TEST_F(TextTest, OneFaceAtTwoHeightsUsesTwoSlotsAndRepeatsReuseThem) {
    CdrawContext& g = g_graphics.draw;
    g.drawText(0, 0, "a", 0xFFFFFFFF, 18, "", 0);
    g.drawText(0, 0, "b", 0xFFFFFFFF, 48, "", 0);
    g.drawText(0, 0, "c", 0xFFFFFFFF, 18, "", 0);
    EXPECT_EQ(filledSlots(), 2);
    EXPECT_EQ(g.fontSlots[0].height, 18);
    EXPECT_EQ(g.fontSlots[1].height, 48);
    EXPECT_STREQ(g.fontSlots[1].face, "");
    ASSERT_EQ(log.size(), 3u);
    for (const TextDrawRecord& r : log) EXPECT_TRUE(r.drawn) << r.text;
    EXPECT_EQ(device->draws.size(), 3u);
    // The cell height is the height asked for.
    EXPECT_EQ(g.fontSlots[1].font->cellHeight(), 48);
}

TEST_F(TextTest, The33rdDistinctPairDrawsNothing) {
    CdrawContext& g = g_graphics.draw;
    // Heights 10 to 41 make 32 different pairs and take all the slots, so 42 below is one too
    // many.
    for (int i = 0; i < 32; ++i) g.drawText(0, 0, "x", 0xFFFFFFFF, 10 + i, "", 0);
    EXPECT_EQ(filledSlots(), 32);
    // Drops the draws recorded so far, so the emptiness check sees the next call alone.
    device->forget();
    g.drawText(0, 0, "x", 0xFFFFFFFF, 42, "", 0);
    EXPECT_FALSE(log.back().drawn);
    EXPECT_TRUE(device->draws.empty());
    // The first 32 pairs still draw.
    g.drawText(0, 0, "x", 0xFFFFFFFF, 41, "", 0);
    EXPECT_TRUE(log.back().drawn);
    EXPECT_EQ(device->draws.size(), 1u);
}

TEST_F(TextTest, UnchangedTextIsRasterisedOnceAndDrawnAsOneSprite) {
    CdrawContext& g = g_graphics.draw;
    for (int frame = 0; frame < 5; ++frame) g.drawText(10, 20, "Options", 0xFF00FF00, 24, "", 0);
    EXPECT_EQ(textCacheStats().rasterised, 1u);
    ASSERT_EQ(device->draws.size(), 5u);
    const auto& d = device->draws.back();
    ASSERT_EQ(d.vertices.size(), 4u);
    float minX = 1e9f, minY = 1e9f;
    for (const auto& v : d.vertices) {
        minX = std::min(minX, v.x);
        minY = std::min(minY, v.y);
        EXPECT_EQ(v.colour, 0xFF00FF00u);
    }
    EXPECT_EQ(minX, 10.0f);
    EXPECT_EQ(minY, 20.0f);
    // The same text at another place or colour reuses the picture too.
    g.drawText(300, 40, "Options", 0x80FFFFFF, 24, "", 1);
    // The first call with format 1 makes a new picture and this one reuses it, so the count goes
    // from 1 to 2, not 3.
    g.drawText(300, 40, "Options", 0x80FFFFFF, 24, "", 1);
    EXPECT_EQ(textCacheStats().rasterised, 2u) << "format 1 is its own picture";
}

TEST_F(TextTest, TheTextCacheStaysWithinItsBoundsOverThousandsOfStrings) {
    CdrawContext& g = g_graphics.draw;
    setTextCacheLimits(100, size_t(1) << 20);
    // Textures that exist before the loop are not the cache's doing, so later counts are taken
    // relative to this.
    size_t baseline = plainTextures();
    for (int i = 0; i < 3000; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "Time %05d", i);
        g.drawText(0, 0, text, 0xFFFFFFFF, 18, "", 0);
        TextCacheStats s = textCacheStats();
        // Checked after each draw, so the cache may not pass its limit even for a moment between
        // calls.
        ASSERT_LE(s.entries, 100u) << i;
        ASSERT_LE(s.bytes, size_t(1) << 20) << i;
    }
    // The strings are all different, so each one has to be rasterised once.
    EXPECT_EQ(textCacheStats().rasterised, 3000u);
    EXPECT_LE(plainTextures(), baseline + 100) << "evicted pictures give their textures back";
    // A long string bound by bytes alone.
    setTextCacheLimits(1000, 256 * 1024);
    // The letters repeat after 26 strings, but the number at the end keeps each string distinct.
    // With at most 100 entries left from before, 200 more cannot reach the limit of 1000, so only
    // the byte limit can evict.
    for (int i = 0; i < 200; ++i) g.drawText(0, 0, std::string(40, char('A' + i % 26)) + std::to_string(i), 0xFFFFFFFF, 30, "", 0);
    EXPECT_LE(textCacheStats().bytes, 256u * 1024);
    // Guards against a cache that meets the byte limit by throwing out everything but the newest
    // picture.
    EXPECT_GE(textCacheStats().entries, 2u);
    EXPECT_LE(plainTextures(), baseline + textCacheStats().entries);
}

TEST_F(TextTest, DrawTextfCutsAt511CharactersAndLogsTheCall) {
    CdrawContext& g = g_graphics.draw;
    std::string longText(600, 'w');
    // 600 letters and the exclamation mark make 601 characters; the cut at 511 drops the mark as
    // well, so the log holds letters only.
    g.drawTextf(5, 6, 0xFF123456, 16, "", 1, "%s!", longText.c_str());
    g.drawTextf(7, 8, 0xFFFFFFFF, 16, "", 0, "Lv%d %d", 3, 120);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].text, std::string(511, 'w'));
    EXPECT_EQ(log[0].x, 5);
    EXPECT_EQ(log[0].y, 6);
    EXPECT_EQ(log[0].colour, 0xFF123456u);
    EXPECT_EQ(log[0].format, 1);
    EXPECT_EQ(log[1].text, "Lv3 120");
    EXPECT_EQ(log[1].height, 16);
}

TEST_F(TextTest, TextIsClippedToItsRectangle) {
    CdrawContext& g = g_graphics.draw;
    // Far wider than 640 pixels and more than 24 lines.
    std::string wide(300, 'M');
    std::string tall;
    for (int i = 0; i < 40; ++i) tall += "line\n";
    for (int format : {0, 1}) {
        device->forget();
        g.drawText(320, 0, wide, 0xFFFFFFFF, 20, "", format);
        ASSERT_EQ(device->draws.size(), 1u);
        float minX = 1e9f, maxX = -1e9f;
        for (const auto& v : device->draws[0].vertices) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
        }
        // The rectangle is 640 wide in both formats. Format 1 centres it on x, 320 - 320 to 320 +
        // 320, while format 0 starts it at x, 320 to 960.
        EXPECT_EQ(minX, format == 1 ? 0.0f : 320.0f) << format;
        EXPECT_EQ(maxX, format == 1 ? 640.0f : 960.0f) << format;
    }
    device->forget();
    g.drawText(0, 0, tall, 0xFFFFFFFF, 10, "", 0);
    ASSERT_EQ(device->draws.size(), 1u);
    float maxY = 0;
    for (const auto& v : device->draws[0].vertices) maxY = std::max(maxY, v.y);
    // 24 lines of height 10 give 240; the other 16 of the 40 lines are cut off.
    EXPECT_EQ(maxY, 240.0f);
}

// A fuzzed 3 MB line (and 3 MB of lines) is cut to what can show before it
// is laid out: the picture is the one a line of what fits gives.
TEST_F(TextTest, AHugeTextIsCutBeforeItIsRasterised) {
    CdrawContext& g = g_graphics.draw;
    // Clears the cache each time, so the picture is rasterised afresh, and returns a copy of the
    // texture used by the draw. EXPECT is used because a fatal ASSERT cannot return from a lambda
    // with a value; the empty texture covers the case of no draw.
    auto pictureOf = [&](const std::string& text, int format) {
        device->forget();
        clearTextCache();
        g.drawText(320, 0, text, 0xFFFFFFFF, 20, "", format);
        EXPECT_EQ(device->draws.size(), 1u);
        return device->draws.empty() ? RecordingDevice::Texture{} : device->textures[device->draws[0].texture];
    };
    const std::string huge(3 << 20, 'M');
    for (int format : {0, 1}) {
        auto cut = pictureOf(huge, format);
        // At one pixel or more per letter, 640 letters already fill the 640-pixel width, so the
        // huge line can show nothing beyond them.
        auto fits = pictureOf(std::string(640, 'M'), format);
        EXPECT_EQ(cut.width, 640u) << format;
        EXPECT_EQ(cut.rgba, fits.rgba) << format;
    }
    std::string manyLines;
    while (manyLines.size() < (3u << 20)) manyLines += "line\n";
    std::string twentyFour;
    for (int i = 0; i < 24; ++i) twentyFour += "line\n";
    EXPECT_EQ(pictureOf(manyLines, 0).rgba, pictureOf(twentyFour, 0).rgba);
}

TEST_F(TextTest, NothingToShowDrawsNothing) {
    CdrawContext& g = g_graphics.draw;
    // Empty text, a skipped carriage return, blank lines and control characters each leave no ink,
    // and the log must report them as not drawn.
    for (const char* text : {"", "\r", "\n\n", "\x01\x02"}) {
        device->forget();
        g.drawText(0, 0, text, 0xFFFFFFFF, 14, "", 0);
        // Prints the first byte as a number, since the strings themselves would not show in a
        // failure message.
        EXPECT_TRUE(device->draws.empty()) << int(text[0]);
        EXPECT_FALSE(log.back().drawn);
    }
}

TEST_F(TextTest, CarriageReturnsAreSkippedAndLineFeedsBreakLines) {
    CdrawContext& g = g_graphics.draw;
    auto pictureOf = [&](const std::string& text) {
        device->forget();
        g.drawText(0, 0, text, 0xFFFFFFFF, 20, "", 0);
        EXPECT_EQ(device->draws.size(), 1u) << text;
        return device->draws.empty() ? RecordingDevice::Texture{} : device->textures[device->draws[0].texture];
    };
    auto one = pictureOf("ab");
    auto crlf = pictureOf("a\r\nb");
    auto lf = pictureOf("a\nb");
    auto cr = pictureOf("a\rb");
    EXPECT_EQ(one.height, 20u);
    EXPECT_EQ(lf.height, 40u);
    // Comparing pixels, not just heights, shows that the carriage return leaves no gap or box
    // behind.
    EXPECT_EQ(crlf.rgba, lf.rgba);
    EXPECT_EQ(cr.rgba, one.rgba);
}

TEST_F(TextTest, AFaceThatCannotBeMadeIsTriedAgainNextTime) {
    TempDir dir;
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    // The face's font file is looked up by a path relative to the working directory, so moving
    // into the temporary directory lets the test supply that file itself.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    dir.write("data/FLOYD.TTF", "not a font");
    CdrawContext& g = g_graphics.draw;
    g.drawText(0, 0, "7", 0xFFFFFFFF, 30, kFaceZerazere, 0);
    EXPECT_FALSE(log.back().drawn);
    // A failed load must not use up a slot. If it did, the failure would be remembered and the
    // second attempt below could not succeed.
    EXPECT_EQ(filledSlots(), 0);
    EXPECT_TRUE(device->draws.empty());

    auto sans = platform::readFile(platform::fontFileForFace(""));
    ASSERT_TRUE(sans.has_value());
    // Puts a real font, the bytes of the default face's file, under the same name, so the file's
    // content is the only thing that changed.
    dir.write("data/FLOYD.TTF", std::string(sans->begin(), sans->end()));
    g.drawText(0, 0, "7", 0xFFFFFFFF, 30, kFaceZerazere, 0);
    EXPECT_TRUE(log.back().drawn);
    EXPECT_EQ(filledSlots(), 1);
    EXPECT_EQ(g.fontSlots[0].font->file(), "data/FLOYD.TTF");
    // Goes back before the temporary directory object is destroyed, and so that later tests find
    // their relative paths.
    ASSERT_EQ(chdir(old), 0);
}

TEST(FaceLookup, TheGameFacesResolveToFittingFonts) {
    EXPECT_NE(platform::fontFileForFace("").find("DejaVuSans"), std::string::npos);
    for (const char* face : {kFaceGothic, kFaceMincho}) {
        std::string f = platform::fontFileForFace(face);
        EXPECT_NE(f.find("ipa"), std::string::npos) << f;
    }
    EXPECT_NE(platform::fontFileForFace(kFaceMalgunGothic).find("Nanum"), std::string::npos);
    std::string zerazere = platform::fontFileForFace(kFaceZerazere);
    EXPECT_FALSE(zerazere.empty());
    EXPECT_NE(zerazere, platform::fontFileForFace("")) << "a display face, not the plain sans";

    // These are the numbers textToUtf8 takes: in the next test 128 reads Shift-JIS, 129 Korean and
    // 0 the Western Windows page.
    EXPECT_EQ(charsetOfFace(kFaceGothic), 128);
    EXPECT_EQ(charsetOfFace(kFaceMincho), 128);
    EXPECT_EQ(charsetOfFace(kFaceMalgunGothic), 129);
    EXPECT_EQ(charsetOfFace(""), 0);
    EXPECT_EQ(charsetOfFace(kFaceZerazere), 0);
}

TEST(CodePages, BytesTurnIntoUnicodeAndWhatDoesNotConvertIsSkipped) {
    struct Case {
        const char* bytes;
        int charset;
        const char* utf8;
    };
    // Some literals are split, as in "a\x81" "b", because a hex escape takes in all the hex digits
    // that follow it, and b is one.
    const Case cases[] = {
        {"Plain", 0, "Plain"},
        {"\x80 \xe9", 0, "\xe2\x82\xac \xc3\xa9"},              // euro sign, e acute
        {"a\x81" "b", 0, "ab"},                                  // unmapped in the Windows page
        {"\x82\xa0\x82\xa2", 128, "\xe3\x81\x82\xe3\x81\x84"},  // two kana
        {"A\x82", 128, "A"},                                     // a lead byte cut off at the end
        {"\x82\xa0\xff\x82\xa2", 128, "\xe3\x81\x82\xe3\x81\x84"},
        {"\xb0\xa1", 129, "\xea\xb0\x80"},                       // a Hangul syllable
        {"A\xff\xff" "B", 129, "AB"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::textToUtf8(c.bytes, c.charset), c.utf8) << c.bytes;
}

TEST_F(TextTest, GlyphTextLaysOutCellsWithASevenPixelAdvance) {
    struct Expect {
        bool flip;
        int digitLeft[2]; // left edge of '1' and of '2'
        float angle;
    };
    // Flipped text is the whole string turned by pi, so the order reverses along with the glyphs:
    // '1' moves to 107 and '2' to 100. The cells are 8 wide but 7 apart, so neighbours share one
    // column.
    for (const Expect& e : {Expect{false, {100, 107}, 0.0f}, Expect{true, {107, 100}, 3.14159265f}}) {
        device->forget();
        drawGlyphText(100, 50, 0xFFFFFFFF, e.flip, "12");
        ASSERT_EQ(device->draws.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            const auto& v = device->draws[size_t(i)].vertices;
            ASSERT_EQ(v.size(), 4u);
            float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
            for (const auto& p : v) {
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
            EXPECT_NEAR(minX, float(e.digitLeft[i]), 1e-3) << "flip " << e.flip << " glyph " << i;
            EXPECT_NEAR(maxX - minX, 8.0f, 1e-3);
            EXPECT_NEAR(minY, 50.0f, 1e-3);
            EXPECT_NEAR(maxY - minY, 16.0f, 1e-3);
            // Vertex 1 is the source cell's top-left: on screen it lands top
            // left unturned, bottom right turned by pi.
            EXPECT_NEAR(v[1].x, e.flip ? maxX : minX, 1e-3);
            EXPECT_NEAR(v[1].y, e.flip ? maxY : minY, 1e-3);
            // Its texture coordinate is the cell of the character ('1' is 49).
            int c = '1' + i;
            // Multiplying by the atlas size of 128 gives texels, and fmod folds coordinates past
            // the edge back into the atlas. '1' (49) is column 1, row 3, so (8, 48); '2' is (16,
            // 48).
            float cellU = std::fmod(v[1].u * 128.0f, 128.0f), cellV = std::fmod(v[1].v * 128.0f, 128.0f);
            EXPECT_NEAR(cellU, float(8 * (c % 16)), 1e-3);
            EXPECT_NEAR(cellV, float(16 * (c / 16)), 1e-3);
        }
    }
}

TEST_F(TextTest, TheAtlasesAreDrawnWithTheGameFacesAndPlaces) {
    drawGlyphAtlases();
    // 128 codes, ten digits drawn four times each and four draws of the closing word make 172
    // records. The indexes below rely on this order.
    ASSERT_EQ(log.size(), 128u + 40u + 4u);
    // "textfield": code 16 r + k at (8 k, 16 r), white, height 14, the default face.
    EXPECT_EQ(log[0x41].text, "A");
    // 0x41 is 65 = 16 x 4 + 1, so row 4, column 1.
    EXPECT_EQ(log[0x41].x, 8);
    EXPECT_EQ(log[0x41].y, 64);
    EXPECT_EQ(log[0x41].height, 14);
    EXPECT_EQ(log[0x41].face, "");
    EXPECT_EQ(log[0x41].colour, 0xFFFFFFFFu);
    // Code 0 gives an empty string but is still logged, which keeps the log index equal to the
    // character code.
    EXPECT_EQ(log[0].text, "");
    // "textfieldFro": digit 7 grey twice, then white twice.
    const TextDrawRecord* d7 = &log[128 + 4 * 7];
    // Digit 7 is based at 5 + 168 = 173, so x runs 172, 173, 170, 171. The grey pair lies two
    // pixels right of and below the white pair.
    const int xs[] = {5 + 24 * 7 - 1, 5 + 24 * 7, 5 + 24 * 7 - 3, 5 + 24 * 7 - 2};
    const int ys[] = {2, 2, 0, 0};
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(d7[j].text, "7");
        EXPECT_EQ(d7[j].x, xs[j]);
        EXPECT_EQ(d7[j].y, ys[j]);
        EXPECT_EQ(d7[j].face, "Zerazere");
        EXPECT_EQ(d7[j].height, 30);
        // Grey has to come first, so that the white strokes end up on top of it.
        EXPECT_EQ(d7[j].colour, j < 2 ? 0xFF808080u : 0xFFFFFFFFu);
        EXPECT_TRUE(d7[j].drawn);
    }
    EXPECT_EQ(log.back().text, "chain!!");
    // The last atlas stays selected afterwards, so a caller has to select its own target before
    // drawing anything else.
    EXPECT_EQ(g_graphics.draw.selectedRenderTarget(), "textfieldFro");
}

} // namespace
