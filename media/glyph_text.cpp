/*
 * Matches face names to fonts, fills a context's font slots on demand and draws text from a glyph
 * atlas. checkFaces records the faces that cannot be opened, and CfontSlot::create consults that
 * record; until it has run, such a face gets no slot instead of the default font. drawGlyphAtlases
 * renders both atlases through drawText, and drawGlyphText copies cells from "textfield", so the
 * atlases must be drawn first.
 */
#include "media/glyph_text.h"

#include "media/format_text.h"
#include "platform/font.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <set>

const char* const kFaceDefault = "";
const char* const kFaceZerazere = "Zerazere";
// "ＭＳ Ｐゴシック" and "ＭＳ 明朝" in Shift-JIS.
const char* const kFaceGothic = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";
const char* const kFaceMincho = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";
const char* const kFaceMalgunGothic = "Malgun Gothic";

namespace {

// One byte of the slot's array stays free for the terminating zero.
constexpr size_t kFaceChars = sizeof(CfontSlot::face) - 1;

} // namespace

int charsetOfFace(const std::string& face) {
    if (face == kFaceMalgunGothic) return platform::kCharsetKorean;
    if (face == kFaceGothic || face == kFaceMincho) return platform::kCharsetShiftJis;
    return platform::kCharsetDefault;
}

namespace {

struct NamedFace {
    const char* const* face;
    const char* what;
    const char* package; // the Debian package whose font the face is matched to
};
const NamedFace kNamedFaces[] = {
    {&kFaceDefault, "default", "fonts-dejavu-core"},
    {&kFaceZerazere, "display", "fonts-yanone-kaffeesatz"},
    {&kFaceGothic, "Japanese", "fonts-ipafont-gothic"},
    {&kFaceMincho, "Japanese", "fonts-ipafont-gothic"}, // matched to the Gothic face too
    {&kFaceMalgunGothic, "Korean", "fonts-nanum"},
};

// Built on first use, so a lookup before checkFaces finds an empty set.
std::set<std::string>& standIns() {
    static std::set<std::string> faces;
    return faces;
}

} // namespace

void checkFaces() {
    for (const NamedFace& f : kNamedFaces) {
        const std::string face = *f.face;
        if (standIns().count(face)) continue; // said already
        if (platform::Font::open(face, 16, charsetOfFace(face))) continue;
        standIns().insert(face);
        std::fprintf(stderr,
                     "warning: no installed font makes the %s face \"%s\"; its text is drawn in the default face, "
                     "where that has the characters (Debian package %s provides it)\n",
                     f.what, platform::textToUtf8(face, charsetOfFace(face)).c_str(), f.package);
    }
}

void forgetFaceCheck() { standIns().clear(); }

bool faceStandsIn(const std::string& face) { return standIns().count(face) != 0; }

int CfontSlot::create(int32_t h, const char* name) {
    font.reset();
    // Height 0 marks the slot as empty to findFontSlot. It is set again only after the font has
    // opened, so a failed create leaves the slot free for another try.
    height = 0;
    std::memset(face, 0, sizeof face);
    std::string faceName(name ? name : "");
    faceName.resize(std::min(faceName.size(), kFaceChars));
    const bool standIn = faceStandsIn(faceName);
    // The character set is the requested face's even when the default face is opened in its place,
    // because the text's bytes are still in that encoding.
    std::shared_ptr<platform::Font> made =
        platform::Font::open(standIn ? std::string(kFaceDefault) : faceName, h, charsetOfFace(faceName));
    if (!made) return -1;
    if (standIn) made->skipMissingGlyphs();
    font = std::move(made);
    height = h;
    // The slot keeps the requested name, not the default one, so later lookups match it. The
    // memset above already supplied the terminator.
    std::memcpy(face, faceName.data(), faceName.size());
    return 0;
}

CfontSlot* findFontSlot(CdrawContext& context, int height, const std::string& face) {
    // Face names longer than a slot holds compare by what the slot keeps.
    std::string name = face.substr(0, kFaceChars);
    for (CfontSlot& slot : context.fontSlots) {
        if (slot.height == 0) {
            // Slots fill in order, so every later slot is empty too and would
            // fail the same way: give up now, and try again on the next call.
            if (slot.create(height, name.c_str()) != 0) return nullptr;
        }
        // A slot created just above passes this test too, since create stored this height and
        // name.
        if (slot.height == height && name == slot.face) return &slot;
    }
    return nullptr;
}

void drawGlyphText(int x, int y, uint32_t colour, bool flip, const std::string& text) {
    CdrawContext& g = g_graphics.draw;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        int c = static_cast<unsigned char>(text[size_t(i)]);
        // The atlas holds 16 cells a row, each 8 by 16 pixels: 'A' (65) is column 1, row 4, so its
        // source is (8, 64).
        int srcX = 8 * (c % 16), srcY = 16 * (c / 16);
        // Flipped text puts the first character rightmost: with three characters, i = 0 lands at x
        // + 14 and i = 2 at x.
        if (!flip) {
            g.drawSprite(x + 7 * i, y, 8, 16, colour, srcX, srcY, 1.0f, 1.0f, 0.5f, 0.5f, 0.0f, 0.0f, "textfield");
        } else {
            // +128 wraps round the 128 by 128 atlas to the same cell.
            g.drawSprite(x + 7 * (n - 1 - i), y, 8, 16, colour, srcX + 128, srcY + 128, 1.0f, 1.0f, 0.5f, 0.5f,
                         std::numbers::pi_v<float>, 0.0f, "textfield");
        }
    }
}

void drawTextfieldAtlas() {
    CdrawContext& g = g_graphics.draw;
    // Character 16 * r + k goes to the cell where drawGlyphText looks it up, for codes 0 to 127.
    // Code 0 formats to an empty string.
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 16; ++k) g.drawText(8 * k, 16 * r, formatText("%c", 16 * r + k), 0xFFFFFFFFu, 14, kFaceDefault, 0);
}

void drawTextfieldFroAtlas() {
    CdrawContext& g = g_graphics.draw;
    const uint32_t grey = 0xFF808080u, white = 0xFFFFFFFFu;
    for (int i = 0; i < 10; ++i) {
        int x = 5 + 24 * i;
        // Copied out of formatText's shared buffer, as the digit is needed for four draws.
        std::string digit = formatText("%d", i);
        // Grey goes first and white over it, two pixels up and left, so the grey shows as a
        // shadow. Drawing each colour twice, one pixel apart, thickens the strokes.
        g.drawText(x - 1, 2, digit, grey, 30, kFaceZerazere, 0);
        g.drawText(x, 2, digit, grey, 30, kFaceZerazere, 0);
        g.drawText(x - 3, 0, digit, white, 30, kFaceZerazere, 0);
        g.drawText(x - 2, 0, digit, white, 30, kFaceZerazere, 0);
    }
    g.drawText(4, 34, "chain!!", grey, 30, kFaceZerazere, 0);
    g.drawText(5, 34, "chain!!", grey, 30, kFaceZerazere, 0);
    g.drawText(2, 32, "chain!!", white, 30, kFaceZerazere, 0);
    g.drawText(2, 32, "chain!!", white, 30, kFaceZerazere, 0);
}

void drawGlyphAtlases() {
    CdrawContext& g = g_graphics.draw;
    g.selectRenderTarget("textfield", true);
    drawTextfieldAtlas();
    g.selectRenderTarget("textfieldFro", true);
    drawTextfieldFroAtlas();
}
