#pragma once
// System fonts by face name and cell height, and text rasterised into RGBA
// pixels. Text arrives as the game's bytes in the font's character set and
// is turned into Unicode here only: 0 the single-byte Windows code page,
// 128 Shift-JIS (CP932), 129 the Korean code page (CP949).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

constexpr int kCharsetDefault = 0;
constexpr int kCharsetShiftJis = 128;
constexpr int kCharsetKorean = 129;

// The font file that a face name stands for: "" the system's sans face;
// the Japanese face names (in Shift-JIS bytes) a Japanese Gothic face;
// "Malgun Gothic" a Korean face; "Zerazere" data/FLOYD.TTF when present,
// else a narrow display face (Yanone Kaffeesatz Bold); any other name as
// fontconfig matches it. Empty when nothing fits.
std::string fontFileForFace(const std::string& face);

// The game's bytes as UTF-8. Bytes that do not convert are skipped.
std::string textToUtf8(const std::string& bytes, int charset);

// Reads fontconfig's configuration again (FONTCONFIG_FILE included), as a
// fresh start of the program would.
void reloadFontConfiguration();

struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * 4, top row first; white, alpha = coverage
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Null when the face cannot be found or opened. The cell height (ascent
    // plus descent) comes out at `height` pixels, as the game lays text out.
    static std::unique_ptr<Font> open(const std::string& face, int height, int charset);

    int cellHeight() const { return cellHeight_; }
    int charset() const { return charset_; }
    const std::string& file() const { return file_; }
    // A font standing in for a face it is not: characters it has no glyph for
    // are left out instead of drawn as boxes.
    void skipMissingGlyphs() { skipMissing_ = true; }

    // LF starts a new line, CR is skipped, other control bytes draw nothing.
    // `centred` centres each line in the bitmap's width. Empty text (or text
    // with nothing to draw) gives a 0 by 0 bitmap. Beyond `maxLines` lines
    // and `maxLineChars` characters a line (the middle ones of a centred
    // line) nothing is laid out: more than a screen can show (0: no limit).
    TextBitmap render(const std::string& bytes, bool centred, int maxLines = 0, int maxLineChars = 0) const;

private:
    Font() = default;
    void* ttf_ = nullptr;
    int cellHeight_ = 0;
    int charset_ = 0;
    bool skipMissing_ = false;
    std::string file_;
};

} // namespace platform
