#pragma once
// A drawing device without a GPU: it keeps every draw with the target, the
// texture and the states it was drawn with, for tests of drawing code.
#include "platform/gfx_device.h"

#include <map>

namespace platform::gfx {

class RecordingDevice : public Device {
public:
    struct Draw {
        TextureId target;
        Primitive type;
        std::vector<Vertex> vertices;
        TextureId texture;
        RenderState state;
    };
    struct Clear {
        TextureId target;
        uint32_t colour;
        float depth;
    };
    struct Texture {
        uint32_t width = 0, height = 0;
        bool renderTarget = false;
        bool depth = false; // render targets made with a depth buffer
        Area drawn;         // render targets: where clears and draws reach
        std::vector<uint8_t> rgba; // plain textures only: their uploaded pixels
    };

    std::vector<Draw> draws;
    std::vector<Clear> clears;
    std::map<TextureId, Texture> textures;
    int presents = 0;
    uint32_t maxSize = 8192;

    TextureId createTexture(uint32_t width, uint32_t height) override;
    TextureId createRenderTarget(uint32_t width, uint32_t height, bool withDepth) override;
    void setDrawnArea(TextureId target, const Area& area) override;
    void uploadTexture(TextureId texture, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                       PixelFormat format, const uint8_t* pixels, size_t pitch) override;
    void destroyTexture(TextureId texture) override;
    uint32_t maxTextureSize() const override { return maxSize; }
    void textureSize(TextureId texture, uint32_t& width, uint32_t& height) const override;
    bool selectTarget(TextureId target) override;
    TextureId selectedTarget() const override { return target_; }
    void clear(uint32_t colour, float depth) override;
    void setState(const RenderState& state) override { state_ = state; }
    const RenderState& state() const override { return state_; }
    void draw(Primitive type, const Vertex* vertices, size_t count, TextureId texture) override;
    void present() override { ++presents; }
    // Only plain textures keep pixels; targets read as false.
    bool readPixels(TextureId target, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                    std::vector<uint8_t>& rgba) override;
    void setBatching(bool) override {}
    void flush() override {}
    DeviceStats stats() const override { return stats_; }
    void resetStats() override { stats_ = {}; }

    // Forgets recorded draws and clears (textures stay).
    void forget() {
        draws.clear();
        clears.clear();
    }

private:
    TextureId next_ = 1;
    TextureId target_ = kBackBuffer;
    RenderState state_;
    DeviceStats stats_;
};

} // namespace platform::gfx
