#pragma once
// System-font text and the two glyph atlases. CdrawContext::drawText and
// drawTextf (declared in media/draw_context.h) are defined with the font
// cache; numbers on field objects are copied glyph by glyph from the
// "textfield" atlas instead.
#include "media/draw_context.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The game's face names, as the game spells them (the Japanese ones in
// Shift-JIS bytes).
extern const char* const kFaceDefault;      // "": the system's sans face
extern const char* const kFaceZerazere;     // "Zerazere"
extern const char* const kFaceGothic;       // "ＭＳ Ｐゴシック"
extern const char* const kFaceMincho;       // "ＭＳ 明朝"
extern const char* const kFaceMalgunGothic; // "Malgun Gothic"

// Character set of a face: 129 Korean, 128 Shift-JIS, 0 otherwise.
int charsetOfFace(const std::string& face);

// Start-up: tries each face the game names. One that no installed font can
// make is drawn in the default face from then on (only the characters that
// face has), and standard error says once which face is missing and which
// Debian package provides it. forgetFaceCheck undoes it all (tests).
void checkFaces();
void forgetFaceCheck();
// Whether the face is drawn in the default face in its place.
bool faceStandsIn(const std::string& face);

// The slot of context's font cache for (height, face): creates the font in
// the first empty slot when no filled slot matches. Null when the face
// cannot be made or all 32 slots hold other pairs.
CfontSlot* findFontSlot(CdrawContext& context, int height, const std::string& face);

// Copies text glyph by glyph from "textfield" with a 7-pixel advance; flipped
// lays it out right to left, each glyph turned by pi.
void drawGlyphText(int x, int y, uint32_t colour, bool flip, const std::string& text);

// The atlases' contents, drawn into the selected target.
void drawTextfieldAtlas();
void drawTextfieldFroAtlas();
// Selects each atlas target with clearing and draws it (start-up), then
// leaves "textfieldFro" selected, as the game does.
void drawGlyphAtlases();

// Rasterised text is kept in textures by (height, face, format, text), least
// recently used out first, within both bounds (a single picture larger than
// the byte bound is kept alone).
struct TextCacheStats {
    size_t entries = 0;
    size_t bytes = 0; // of the cached pixels
    uint64_t rasterised = 0; // strings turned into textures since start
    uint64_t hits = 0;
};
TextCacheStats textCacheStats();
void setTextCacheLimits(size_t maxEntries, size_t maxBytes);
constexpr size_t kTextCacheEntries = 512;
constexpr size_t kTextCacheBytes = size_t(32) << 20;
// Frees every cached text texture (and resets the counters).
void clearTextCache();

// The most rows of pixels below its y that CdrawContext::drawText can cover
// with this text in a font of this height: a row of cells per line (one more
// than its line feeds), as many as its rectangle holds at most.
int textHeightBound(const std::string& text, int height);

// Tests: every drawText call is logged while a log is installed.
struct TextDrawRecord {
    std::string text;
    int x = 0, y = 0;
    int height = 0;
    std::string face;
    int format = 0;
    uint32_t colour = 0;
    bool drawn = false; // a font was found and the text had something to show
    // Where the text's laid-out lines lie when drawn, also what its rectangle
    // cuts off: left, top, width, height.
    int boxX = 0, boxY = 0, boxW = 0, boxH = 0;
};
// nullptr stops logging.
void setTextDrawLog(std::vector<TextDrawRecord>* log);
