#include "media/draw_context.h"
#include "media/glyph_text.h"
#include "platform/font.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <list>
#include <unordered_map>

namespace {

// Rasterised strings, so unchanged text costs one sprite per frame and
// ever-changing text (timers, typed dialogue) stays within the bounds.
class TextCache {
public:
    struct Entry {
        std::string key;
        CdrawContext* context = nullptr;
        std::string texture; // "" when the text shows nothing
        int offsetX = 0;     // left of the picture from the rectangle's left
        int width = 0, height = 0;
        int laidOutX = 0, laidOutWidth = 0; // the whole text before the cut, from the rectangle's left
        size_t bytes = 0;
    };

    // The entry of that key, made most recent; null when absent.
    Entry* find(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        lru_.splice(lru_.begin(), lru_, it->second);
        ++stats_.hits;
        return &*it->second;
    }

    Entry& insert(Entry e) {
        erase(e.key);
        while (!lru_.empty() && (lru_.size() >= maxEntries_ || stats_.bytes + e.bytes > maxBytes_)) evict(--lru_.end());
        stats_.bytes += e.bytes;
        ++stats_.rasterised;
        lru_.push_front(std::move(e));
        index_[lru_.front().key] = lru_.begin();
        stats_.entries = lru_.size();
        return lru_.front();
    }

    void erase(const std::string& key) {
        auto it = index_.find(key);
        if (it != index_.end()) evict(it->second);
    }

    void setLimits(size_t entries, size_t bytes) {
        maxEntries_ = entries ? entries : 1;
        maxBytes_ = bytes;
        while (!lru_.empty() && (lru_.size() > maxEntries_ || stats_.bytes > maxBytes_)) evict(--lru_.end());
    }

    void clear() {
        while (!lru_.empty()) evict(lru_.begin());
        stats_ = {};
    }

    TextCacheStats stats() const { return stats_; }

private:
    void evict(std::list<Entry>::iterator it) {
        // Only the program's own context lives for the whole run; a passing
        // one frees its textures itself when it goes.
        if (!it->texture.empty() && it->context == &g_graphics.draw) {
            auto t = it->context->textures.find(it->texture);
            if (t != it->context->textures.end()) it->context->releaseTexture(t->second.get());
        }
        stats_.bytes -= it->bytes;
        index_.erase(it->key);
        lru_.erase(it);
        stats_.entries = lru_.size();
    }

    std::list<Entry> lru_;
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    size_t maxEntries_ = kTextCacheEntries;
    size_t maxBytes_ = kTextCacheBytes;
    TextCacheStats stats_;
};

TextCache& cache() {
    static TextCache c;
    return c;
}

std::vector<TextDrawRecord>* g_log = nullptr;
uint64_t g_serial = 0;

constexpr int kRectWidth = 640;
constexpr int kRectLines = 24;

// Rasterises the text for its rectangle: the part outside the rectangle is
// cut off here, so no texture is larger than what can show.
TextCache::Entry rasterise(CdrawContext& context, const std::string& key, const platform::Font& font,
                           const std::string& text, int format) {
    TextCache::Entry e;
    e.key = key;
    e.context = &context;
    // Glyphs that draw advance at least a pixel, so no more characters than
    // the rectangle is wide can show in a line: a longer one is cut before it
    // is laid out (a centred line keeps its middle).
    platform::TextBitmap bmp = font.render(text, format == 1, kRectLines, kRectWidth);
    if (bmp.width == 0 || bmp.height == 0) return e;

    int cutLeft = 0, width = bmp.width;
    if (width > kRectWidth) {
        cutLeft = format == 1 ? (width - kRectWidth) / 2 : 0;
        width = kRectWidth;
    }
    int height = std::min(bmp.height, kRectLines * font.cellHeight());
    e.laidOutX = format == 1 ? (kRectWidth - bmp.width) / 2 : 0;
    e.laidOutWidth = bmp.width;
    e.offsetX = e.laidOutX + cutLeft;
    e.width = width;
    e.height = height;

    std::string name = "#text:" + std::to_string(++g_serial);
    CtextureRecord* rec = context.createTexture(name, uint32_t(width), uint32_t(height));
    if (!rec || rec->texture == platform::gfx::kNoTexture) {
        if (rec) context.releaseTexture(rec);
        return e;
    }
    context.uploadTexture(rec, bmp.rgba.data() + size_t(cutLeft) * 4, size_t(bmp.width) * 4);
    e.texture = name;
    e.bytes = size_t(width) * size_t(height) * 4;
    return e;
}

} // namespace

int textHeightBound(const std::string& text, int height) {
    const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
    return height * int(std::min<std::ptrdiff_t>(lines, kRectLines));
}

TextCacheStats textCacheStats() { return cache().stats(); }
void setTextCacheLimits(size_t maxEntries, size_t maxBytes) { cache().setLimits(maxEntries, maxBytes); }
void clearTextCache() { cache().clear(); }
void setTextDrawLog(std::vector<TextDrawRecord>* log) { g_log = log; }

void CdrawContext::drawText(int x, int y, const std::string& text, uint32_t colour, int height,
                            const std::string& face, int format) {
    CfontSlot* slot = findFontSlot(*this, height, face);
    bool drawn = false;
    int boxX = 0, boxW = 0, boxH = 0;
    if (slot && slot->font) {
        std::string key;
        key.reserve(text.size() + face.size() + 32);
        key += std::to_string(reinterpret_cast<uintptr_t>(this));
        key += '|';
        key += std::to_string(height);
        key += '|';
        key += std::to_string(format == 1 ? 1 : 0);
        key += '|';
        key += slot->face;
        key += '\0';
        key += text;

        TextCache::Entry* e = cache().find(key);
        // The context may have released every texture since (shutdown, tests).
        if (e && !e->texture.empty() && textures.find(e->texture) == textures.end()) e = nullptr;
        if (!e) e = &cache().insert(rasterise(*this, key, *slot->font, text, format));

        if (!e->texture.empty()) {
            const int rectLeft = format == 1 ? x - kRectWidth / 2 : x;
            drawSprite(rectLeft + e->offsetX, y, e->width, e->height, colour, 0, 0, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f,
                       0.0f, e->texture);
            drawn = true;
            boxX = rectLeft + e->laidOutX;
            boxW = e->laidOutWidth;
            boxH = e->height;
        }
    }
    if (g_log) g_log->push_back({text, x, y, height, face, format, colour, drawn, boxX, drawn ? y : 0, boxW, boxH});
}

void CdrawContext::drawTextf(int x, int y, uint32_t colour, int height, const std::string& face, int format,
                             const char* fmt, ...) {
    char buffer[512];
    va_list args;
    va_start(args, fmt);
    // vsnprintf cuts at 511 characters and always terminates.
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    drawText(x, y, buffer, colour, height, face, format);
}
