#include "platform/font.h"

#include "platform/files.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

const char* codePageName(int charset) {
    switch (charset) {
    case kCharsetShiftJis: return "CP932";
    case kCharsetKorean: return "CP949";
    default: return "WINDOWS-1252";
    }
}

std::string convert(const std::string& in, const char* fromCodePage) {
    iconv_t cd = iconv_open("UTF-8", fromCodePage);
    if (cd == iconv_t(-1)) return {};
    std::string out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1)) break;
        if (errno == EILSEQ) {
            ++src; // an unmapped byte: skip it and go on
            --srcLeft;
        } else {
            break; // a cut-off sequence at the end, or no room (cannot happen)
        }
    }
    out.resize(out.size() - dstLeft);
    iconv_close(cd);
    return out;
}

bool ensureTtf() {
    if (TTF_WasInit()) return true;
    return TTF_Init() == 0;
}

// Best match of a fontconfig pattern; when `lang` is given the match must
// cover that language, so a missing CJK font fails instead of drawing boxes.
std::string matchFile(const char* pattern, const char* lang = nullptr) {
    static const bool ready = [] {
        if (!FcInit()) return false;
        // Frees fontconfig's own tables at exit, which leak checkers report.
        std::atexit(FcFini);
        return true;
    }();
    if (!ready) return {};
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return {};
    FcLangSet* wanted = nullptr;
    if (lang) {
        wanted = FcLangSetCreate();
        FcLangSetAdd(wanted, reinterpret_cast<const FcChar8*>(lang));
        FcPatternAddLangSet(pat, FC_LANG, wanted);
    }
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    std::string file;
    if (match) {
        FcChar8* path = nullptr;
        bool covers = true;
        if (lang) {
            FcLangSet* has = nullptr;
            covers = FcPatternGetLangSet(match, FC_LANG, 0, &has) == FcResultMatch &&
                     FcLangSetHasLang(has, reinterpret_cast<const FcChar8*>(lang)) == FcLangEqual;
        }
        if (covers && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    if (wanted) FcLangSetDestroy(wanted);
    FcPatternDestroy(pat);
    return file;
}

bool isJapaneseFace(const std::string& face) {
    // The game spells these in Shift-JIS; accept UTF-8 too.
    static const std::string gothic = "\xef\xbc\xad\xef\xbc\xb3 \xef\xbc\xb0\xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf";
    static const std::string mincho = "\xef\xbc\xad\xef\xbc\xb3 \xe6\x98\x8e\xe6\x9c\x9d";
    std::string asUtf8 = convert(face, "CP932");
    return face == gothic || face == mincho || asUtf8 == gothic || asUtf8 == mincho;
}

} // namespace

void reloadFontConfiguration() {
    matchFile("sans-serif"); // initialises fontconfig when nothing has yet
    FcInitReinitialize();
}

std::string textToUtf8(const std::string& bytes, int charset) {
    return convert(bytes, codePageName(charset));
}

std::string fontFileForFace(const std::string& face) {
    if (face.empty()) return matchFile("sans-serif");
    if (isJapaneseFace(face)) {
        std::string f = matchFile("IPAPGothic", "ja");
        return f.empty() ? matchFile("sans-serif", "ja") : f;
    }
    if (face == "Malgun Gothic") {
        std::string f = matchFile("NanumGothic", "ko");
        return f.empty() ? matchFile("sans-serif", "ko") : f;
    }
    if (face == "Zerazere") {
        if (fileExists("data/FLOYD.TTF")) return "data/FLOYD.TTF";
        // A narrow display face: the layouts give a 48-pixel name 160 pixels
        // and a 64-pixel "Character Select" the window's width.
        std::string f = matchFile("Yanone Kaffeesatz:style=Bold");
        // fontconfig falls back to anything; only take the face we asked for,
        // else the start-up check names the package that provides it.
        if (f.find("YanoneKaffeesatz") != std::string::npos) return f;
        return {};
    }
    return matchFile(face.c_str());
}

Font::~Font() {
    if (ttf_ && TTF_WasInit()) TTF_CloseFont(static_cast<TTF_Font*>(ttf_));
}

std::unique_ptr<Font> Font::open(const std::string& face, int height, int charset) {
    if (height <= 0 || !ensureTtf()) return nullptr;
    std::string file = fontFileForFace(face);
    if (file.empty()) return nullptr;
    TTF_Font* f = TTF_OpenFont(file.c_str(), height);
    if (!f) return nullptr;
    // Point size that gives a cell (ascent + descent) of `height` pixels:
    // the largest size whose cell does not exceed it.
    int size = height;
    for (int i = 0; i < 4; ++i) {
        int h = TTF_FontHeight(f);
        if (h <= 0) break;
        int next = std::max(1, int((int64_t(size) * height + h / 2) / h));
        if (next == size) break;
        size = next;
        TTF_SetFontSize(f, size);
    }
    while (size > 1 && TTF_FontHeight(f) > height) TTF_SetFontSize(f, --size);
    // Bounded: a font of fixed bitmap sizes keeps its height whatever size is asked.
    for (int limit = 4 * height + 16; size < limit; ++size) {
        if (TTF_SetFontSize(f, size + 1) != 0 || TTF_FontHeight(f) > height) break;
    }
    TTF_SetFontSize(f, size);
    TTF_SetFontHinting(f, TTF_HINTING_NORMAL);

    std::unique_ptr<Font> font(new Font());
    font->ttf_ = f;
    font->cellHeight_ = height;
    font->charset_ = charset;
    font->file_ = file;
    return font;
}

namespace {

// The characters [from, from + count) of UTF-8 text.
std::string utf8Slice(const std::string& utf8, size_t from, size_t count) {
    size_t begin = std::string::npos, index = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue; // a continuation byte
        if (index == from) begin = i;
        if (index == from + count) return utf8.substr(begin, i - begin);
        ++index;
    }
    return begin == std::string::npos ? std::string() : utf8.substr(begin);
}

size_t utf8Length(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// Text split at LF, CR and the other control bytes dropped, each line in
// UTF-8, within the limits (0: none).
std::vector<std::string> splitLines(const std::string& bytes, int charset, bool centred, int maxLines,
                                    int maxLineChars) {
    std::vector<std::string> lines(1);
    for (unsigned char c : bytes) {
        if (c == '\n') {
            if (maxLines > 0 && int(lines.size()) == maxLines) break;
            lines.emplace_back();
        } else if (c >= 0x20 && c != 0x7F) {
            lines.back() += char(c);
        }
    }
    for (std::string& l : lines) {
        l = textToUtf8(l, charset);
        if (maxLineChars <= 0) continue;
        const size_t n = utf8Length(l), keep = size_t(maxLineChars);
        if (n > keep) l = utf8Slice(l, centred ? (n - keep) / 2 : 0, keep);
    }
    return lines;
}

// The line without the characters the font has no glyph for.
std::string withOwnGlyphs(TTF_Font* f, const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        uint32_t cp = n == 1 ? lead : lead & (0x7F >> n);
        for (size_t k = 1; k < n && i + k < utf8.size(); ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        if (TTF_GlyphIsProvided32(f, cp)) out.append(utf8, i, n);
        i += n;
    }
    return out;
}

int lineWidth(TTF_Font* f, const std::string& utf8) {
    int w = 0, h = 0;
    if (utf8.empty() || TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

} // namespace

TextBitmap Font::render(const std::string& bytes, bool centred, int maxLines, int maxLineChars) const {
    TTF_Font* f = static_cast<TTF_Font*>(ttf_);
    std::vector<std::string> lines = splitLines(bytes, charset_, centred, maxLines, maxLineChars);
    if (skipMissing_)
        for (std::string& l : lines) l = withOwnGlyphs(f, l);
    TextBitmap out;
    int width = 0;
    for (const std::string& l : lines) width = std::max(width, lineWidth(f, l));
    if (width == 0) return out;
    out.width = width;
    out.height = int(lines.size()) * cellHeight_;
    out.rgba.assign(size_t(out.width) * out.height * 4, 0);
    for (size_t i = 0; i < out.rgba.size(); i += 4) out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = 255;

    for (size_t li = 0; li < lines.size(); ++li) {
        if (lines[li].empty()) continue;
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, lines[li].c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) continue;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        if (!argb) continue;
        int left = centred ? (width - argb->w) / 2 : 0;
        int top = int(li) * cellHeight_;
        SDL_LockSurface(argb);
        for (int y = 0; y < argb->h && top + y < out.height; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + size_t(y) * argb->pitch);
            for (int x = 0; x < argb->w; ++x) {
                int ox = left + x;
                if (ox < 0 || ox >= width) continue;
                uint8_t a = uint8_t(row[x] >> 24);
                uint8_t& dst = out.rgba[(size_t(top + y) * width + ox) * 4 + 3];
                dst = std::max(dst, a);
            }
        }
        SDL_UnlockSurface(argb);
        SDL_FreeSurface(argb);
    }
    return out;
}

} // namespace platform
