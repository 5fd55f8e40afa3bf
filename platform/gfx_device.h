#pragma once
// The drawing device: pre-transformed vertices in pixels of the selected
// target, RGBA8 textures, render targets (with a depth buffer of their own
// only where asked for), the game's few blend states, and a 640 by 480 back
// buffer without depth shown by present().
//
// Pixel centres follow the old convention of the game's art: a vertex at
// integer (x, y) lies on the top-left corner of pixel (x, y)'s centre cell,
// so an unscaled sprite maps texel for texel. Rows are top first everywhere
// (uploads, render targets sampled as textures, readPixels).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::gfx {

// x, y in pixels of the selected target, z 0..1 (depth; outside it the
// primitive is clipped away), rhw ignored (1),
// colour 0xAARRGGBB, u, v texture coordinates (wrapping).
struct Vertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(Vertex) == 28, "vertices are uploaded as they stand");

enum class Primitive : int {
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6,
};

// 0 is "no texture" (vertex colour alone) and, as a target, the back buffer.
using TextureId = uint32_t;
constexpr TextureId kNoTexture = 0;
constexpr TextureId kBackBuffer = 0;
constexpr uint32_t kBackBufferWidth = 640;
constexpr uint32_t kBackBufferHeight = 480;

enum class BlendFactor { Zero, One, SourceAlpha, InverseSourceAlpha };
// Add: src * sf + dst * df. ReverseSubtract: dst * df - src * sf.
enum class BlendOp { Add, ReverseSubtract };
// Which winding (as seen on screen, y pointing down) is thrown away.
enum class CullMode { None, Clockwise, CounterClockwise };

struct RenderState {
    bool blendEnabled = false;
    BlendFactor sourceFactor = BlendFactor::One;
    BlendFactor destinationFactor = BlendFactor::Zero;
    BlendOp blendOp = BlendOp::Add;
    // Depth test and writes act only on a target that has a depth buffer.
    bool depthTest = true; // less-or-equal
    bool depthWrite = true;
    bool alphaTest = false; // final alpha 0 writes neither colour nor depth
    CullMode cull = CullMode::None;
    bool operator==(const RenderState&) const = default;
};

// A rectangle of a target's pixels, rows top first.
struct Area {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Area&) const = default;
};

// The part of `area` that lies inside a target of width by height.
inline Area cutToTarget(const Area& area, uint32_t width, uint32_t height) {
    const uint32_t x = area.x < width ? area.x : width, y = area.y < height ? area.y : height;
    const uint32_t w = area.width < width - x ? area.width : width - x;
    const uint32_t h = area.height < height - y ? area.height : height - y;
    return Area{x, y, w, h};
}

enum class PixelFormat {
    RGBA8, // bytes R, G, B, A
    RGB8,  // bytes R, G, B; alpha becomes opaque
};

struct DeviceStats {
    uint64_t drawCalls = 0;      // draw calls sent to the GPU
    uint64_t apiCalls = 0;       // every GL call, state and uploads included
    uint64_t draws = 0;          // draw() requests from the game
    uint64_t targetSwitches = 0; // selectTarget() calls that changed the target
    uint64_t clearedPixels = 0;  // pixels of every clear (its target's drawn area)
};

// How many of `count` vertices make whole primitives of the type.
inline size_t verticesUsed(Primitive type, size_t count) {
    switch (type) {
    case Primitive::PointList: return count;
    case Primitive::LineList: return count / 2 * 2;
    case Primitive::LineStrip: return count >= 2 ? count : 0;
    case Primitive::TriangleList: return count / 3 * 3;
    case Primitive::TriangleStrip:
    case Primitive::TriangleFan: return count >= 3 ? count : 0;
    }
    return 0;
}

class Device {
public:
    virtual ~Device() = default;

    // An RGBA8 texture, transparent black. kNoTexture when it cannot be made
    // (a side of 0 or above maxTextureSize()).
    virtual TextureId createTexture(uint32_t width, uint32_t height) = 0;
    // A texture that can be drawn into, colour transparent black; with a
    // depth buffer of its size at 1 when asked. kNoTexture when it cannot be
    // made.
    virtual TextureId createRenderTarget(uint32_t width, uint32_t height, bool withDepth) = 0;
    // Clears and draws into the render target touch only this rectangle of it
    // (cut to the target; the whole target until set); the rest keeps what it
    // holds. For targets of which only a part is ever read.
    virtual void setDrawnArea(TextureId target, const Area& area) = 0;
    // Writes a rectangle of pixels (rows top first, `pitch` bytes apart).
    // A rectangle outside the texture is clipped to it.
    virtual void uploadTexture(TextureId texture, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                               PixelFormat format, const uint8_t* pixels, size_t pitch) = 0;
    virtual void destroyTexture(TextureId texture) = 0;
    virtual uint32_t maxTextureSize() const = 0;
    // Width and height of a texture or render target (0, 0 when unknown);
    // of the back buffer for kBackBuffer.
    virtual void textureSize(TextureId texture, uint32_t& width, uint32_t& height) const = 0;

    // Selects the back buffer (kBackBuffer) or a render target; an id that is
    // no render target changes nothing and returns false.
    virtual bool selectTarget(TextureId target) = 0;
    virtual TextureId selectedTarget() const = 0;
    // Clears the selected target's drawn area: colour (0xAARRGGBB), and depth
    // where it has a depth buffer.
    virtual void clear(uint32_t colour, float depth) = 0;

    virtual void setState(const RenderState& state) = 0;
    virtual const RenderState& state() const = 0;

    // Draws `count` vertices as the primitive type; vertices beyond the last
    // whole primitive are ignored. kNoTexture draws vertex colour alone.
    virtual void draw(Primitive type, const Vertex* vertices, size_t count, TextureId texture) = 0;

    // Shows the back buffer in the window (scaled to fit, with black bars).
    virtual void present() = 0;
    // Pixels of a rectangle of a target (kBackBuffer or a render target), rows
    // top first, bytes R, G, B, A. False when the target or rectangle is bad.
    virtual bool readPixels(TextureId target, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                            std::vector<uint8_t>& rgba) = 0;

    // Merging of consecutive compatible draws (on by default where the
    // backend has it); the picture is the same either way.
    virtual void setBatching(bool on) = 0;
    // Sends pending merged draws to the GPU.
    virtual void flush() = 0;
    virtual DeviceStats stats() const = 0;
    virtual void resetStats() = 0;
};

// The OpenGL 3.3 device on the context of the open window (platform/window.h).
// Null, with the reason in `error`, when no window is open or the context
// lacks what the device needs.
std::unique_ptr<Device> createGlDevice(std::string& error);

} // namespace platform::gfx
