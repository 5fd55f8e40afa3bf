/*
 * A drawing device that keeps its textures in memory and records clears and draws instead of
 * rendering them. Textures and render targets share one map and one id counter, and `target_`
 * names where later clears and draws are booked. A target is therefore selected before the calls
 * meant for it, and each record carries the target current at that moment. Only plain textures
 * hold pixels, so uploads and read-backs refuse render targets.
 */
#include "platform/gfx_recording.h"

#include <algorithm>

namespace platform::gfx {

TextureId RecordingDevice::createTexture(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || width > maxSize || height > maxSize) return kNoTexture;
    Texture t;
    t.width = width;
    t.height = height;
    // Zero fill makes every pixel transparent black until something is uploaded.
    t.rgba.assign(size_t(width) * height * 4, 0);
    textures[next_] = std::move(t);
    return next_++;
}

TextureId RecordingDevice::createRenderTarget(uint32_t width, uint32_t height, bool withDepth) {
    if (width == 0 || height == 0 || width > maxSize || height > maxSize) return kNoTexture;
    Texture t;
    t.width = width;
    t.height = height;
    t.renderTarget = true;
    t.depth = withDepth;
    // The drawn area starts as the whole target, and no pixels are allocated for it.
    t.drawn = Area{0, 0, width, height};
    textures[next_] = std::move(t);
    return next_++;
}

void RecordingDevice::setDrawnArea(TextureId target, const Area& area) {
    auto it = textures.find(target);
    if (it == textures.end() || !it->second.renderTarget) return;
    Texture& t = it->second;
    t.drawn = cutToTarget(area, t.width, t.height);
}

void RecordingDevice::uploadTexture(TextureId texture, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                                    PixelFormat format, const uint8_t* pixels, size_t pitch) {
    auto it = textures.find(texture);
    if (it == textures.end() || it->second.renderTarget || !pixels) return;
    Texture& t = it->second;
    size_t bpp = format == PixelFormat::RGBA8 ? 4 : 3;
    // Parts past the right or bottom edge are dropped, not refused: at x 3 in a texture 4 wide, a
    // 2-wide upload writes only its first column. Source rows still advance by `pitch` bytes, so
    // clipping does not shift them.
    for (uint32_t row = 0; row < height && y + row < t.height; ++row) {
        for (uint32_t col = 0; col < width && x + col < t.width; ++col) {
            const uint8_t* s = pixels + row * pitch + col * bpp;
            uint8_t* d = &t.rgba[(size_t(y + row) * t.width + (x + col)) * 4];
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = bpp == 4 ? s[3] : 255;
        }
    }
}

void RecordingDevice::destroyTexture(TextureId texture) {
    // Falls back to the back buffer so that `target_` does not keep an erased id; this is not
    // counted as a target switch.
    if (texture == target_) target_ = kBackBuffer;
    textures.erase(texture);
}

void RecordingDevice::textureSize(TextureId texture, uint32_t& width, uint32_t& height) const {
    width = height = 0;
    if (texture == kBackBuffer) {
        width = kBackBufferWidth;
        height = kBackBufferHeight;
        return;
    }
    auto it = textures.find(texture);
    if (it == textures.end()) return;
    width = it->second.width;
    height = it->second.height;
}

bool RecordingDevice::selectTarget(TextureId target) {
    if (target != kBackBuffer) {
        auto it = textures.find(target);
        if (it == textures.end() || !it->second.renderTarget) return false;
    }
    // Only real changes count: from the back buffer, selecting A, A and the back buffer adds 2. A
    // refused id leaves both target and count as they were.
    if (target != target_) ++stats_.targetSwitches;
    target_ = target;
    return true;
}

void RecordingDevice::clear(uint32_t colour, float depth) {
    uint32_t w, h;
    textureSize(target_, w, h);
    // A render target is charged for its drawn area only: 40 by 50 drawn within 100 by 50 adds
    // 2000 pixels, not 5000.
    if (auto it = textures.find(target_); it != textures.end()) {
        w = it->second.drawn.width;
        h = it->second.drawn.height;
    }
    stats_.clearedPixels += uint64_t(w) * h;
    clears.push_back({target_, colour, depth});
}

void RecordingDevice::draw(Primitive type, const Vertex* vertices, size_t count, TextureId texture) {
    // `draws` in the stats counts every call, `drawCalls` only those that leave a record.
    ++stats_.draws;
    size_t used = verticesUsed(type, count);
    if (used == 0 || !vertices) return;
    ++stats_.drawCalls;
    // The used vertices are copied, so the caller may reuse its buffer at once.
    draws.push_back({target_, type, std::vector<Vertex>(vertices, vertices + used), texture, state_});
}

bool RecordingDevice::readPixels(TextureId target, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                                 std::vector<uint8_t>& rgba) {
    auto it = textures.find(target);
    if (it == textures.end() || it->second.renderTarget) return false;
    const Texture& t = it->second;
    // Unlike an upload, a read that sticks out is refused whole. Testing x first keeps t.width - x
    // from wrapping, and x + width is never formed, so it cannot overflow.
    if (x > t.width || width > t.width - x || y > t.height || height > t.height - y) return false;
    rgba.resize(size_t(width) * height * 4);
    for (uint32_t row = 0; row < height; ++row)
        std::copy_n(&t.rgba[(size_t(y + row) * t.width + x) * 4], size_t(width) * 4, &rgba[size_t(row) * width * 4]);
    return true;
}

} // namespace platform::gfx
