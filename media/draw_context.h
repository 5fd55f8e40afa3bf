#pragma once
// All drawing of the program goes through g_graphics: its drawing context
// owns the textures (loaded by name from "data/graphics/"), the named render
// targets, the font cache and the degree tables. Coordinates are pixels of
// the selected target, colours 0xAARRGGBB.
#include "media/render_states.h"
#include "media/vertex_list.h"
#include "platform/gfx_device.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {
class Font;
}
namespace platform::gfx {
class RecordingDevice;
}

// An image by name. texture is kNoTexture when loading failed (then width and
// height are 0 too); width and height are the image's own size.
struct CtextureRecord {
    platform::gfx::TextureId texture = platform::gfx::kNoTexture;
    uint32_t width = 0;
    uint32_t height = 0;
    // Drawn in an opaque colour it hides whatever lies under it: a loaded
    // image without a see-through texel, or a failed one (drawn as its vertex
    // colour alone). False where nobody knows (targets, textures code fills).
    bool opaque = false;
};

// A render target: a power-of-two texture, without depth buffer unless made
// with one. Reads like a CtextureRecord, so getTexture may return either.
struct CrenderTarget : CtextureRecord {
    uint32_t largerSide = 0; // smallest power of two not below the larger side
};

// Draws kept for a later run of another target: made where the game makes
// them (so their colours and C rand() draws come in the game's order), sent
// when that target is drawn in.
class CdrawList {
public:
    bool empty() const { return draws_.empty(); }
    void clear() { draws_.clear(); }

private:
    friend class CdrawContext;
    struct Draw {
        platform::gfx::Primitive type;
        platform::gfx::TextureId texture;
        platform::gfx::RenderState state; // as the device had it for this draw
        size_t first, count;              // in vertices_
    };
    std::vector<Draw> draws_;
    std::vector<CscreenVertex> vertices_;
};

// One entry of the font cache (the text code fills and uses it).
struct CfontSlot {
    std::shared_ptr<platform::Font> font; // null when empty
    int32_t height = 0;                   // 0 when empty
    char face[32] = {};
    // 0, or -1 when the font cannot be made (the slot stays empty).
    int create(int32_t height, const char* face);
};

class CdrawContext {
public:
    platform::gfx::Device* device = nullptr;
    float sinTable[360] = {};
    float cosTable[360] = {};
    std::array<CfontSlot, 32> fontSlots;
    std::map<std::string, std::unique_ptr<CtextureRecord>> textures;
    std::map<std::string, std::unique_ptr<CrenderTarget>> renderTargets;
    CrenderTarget backBuffer;
    // Tests: when set, getTexture adds each image name it goes to the files
    // for (render targets and names it knows already aside).
    std::set<std::string>* loadLog = nullptr;

    CdrawContext() = default;
    ~CdrawContext();
    CdrawContext(const CdrawContext&) = delete;
    CdrawContext& operator=(const CdrawContext&) = delete;

    // Sets the device, fills the degree tables, records the back buffer and
    // selects it without clearing.
    void init(platform::gfx::Device* device);
    // Releases every texture, render target and cached font.
    void releaseResources();

    float sinDeg(int degrees) const;
    float cosDeg(int degrees) const;

    // A render target of that name first, then an image loaded (or tried) by
    // that name, else "data/graphics/" + name is loaded now. A file that
    // cannot be loaded gives a record without texture, never tried again.
    CtextureRecord* getTexture(const std::string& name);
    // Sides round up to powers of two (0 becomes 1). Replaces an earlier
    // target of that name. A size the device cannot make leaves the record
    // without texture. Only a target with a depth buffer keeps later drawings
    // of greater z behind earlier ones.
    CrenderTarget* createRenderTarget(int width, int height, const std::string& name, bool withDepth = false);
    // Clears and draws into the named target reach only that rectangle of it:
    // for targets of which the game never reads the rest.
    void setDrawnArea(const std::string& name, int x, int y, int width, int height);
    // "" is the back buffer. An unknown name shows "bb is none" and changes
    // nothing. Clearing: to `clearColour` (transparent black unless given),
    // depth 1.
    void selectRenderTarget(const std::string& name, bool clear, uint32_t clearColour = 0x00000000u);
    // Name of the selected target ("" for the back buffer).
    const std::string& selectedRenderTarget() const { return selectedName_; }
    // While a list is given, the context's draws go into it, each with the
    // states of its moment, instead of into the selected target; null sends
    // them to the target again.
    void recordDraws(CdrawList* list) { recording_ = list; }
    // Draws a list's draws into the selected target, in order and in their
    // own states; the device's states stay as they were. The list stays.
    void sendDraws(const CdrawList& list);

    // scaleY 0 means scaleX; pivot as fractions of w and h; angle in radians,
    // clockwise on screen; the source rectangle wraps round the texture.
    void drawSprite(int x, int y, int w, int h, uint32_t colour, int srcX, int srcY, float scaleX, float scaleY,
                    float pivotX, float pivotY, float angle, float z, const std::string& name);
    // A 640 by 480 quad showing the whole texture, opaque white.
    void drawScreenTexture(const CtextureRecord* texture, int x, int y, float scaleX, float scaleY, float pivotX,
                           float pivotY, float angle, float z);

    void fillRect(int x, int y, int w, int h, uint32_t colour, float z);
    // colour2 0 means colour1; width parallel one-pixel lines.
    void drawLine(int x1, int y1, int x2, int y2, uint32_t colour1, uint32_t colour2, int width, float z);
    // A fan of n triangles; exponent 2 a circle, otherwise a superellipse.
    void drawPolygon(int x, int y, float radius, uint32_t centreColour, uint32_t rimColour, float exponent,
                     float rotation, int n, float factor, const std::string& textureName);
    // A band between two concentric outlines, angles in whole degrees.
    void drawRing(int x, int y, int radius, float innerRatio, float ellipse, int rotation, uint32_t outerColour,
                  uint32_t innerColour, int from, int to, int step);
    // Draws g_vertexList as the primitive type (kPointList .. kTriangleFan)
    // with the named texture ("" none) and empties the list.
    void flushVertices(int primitiveType, const std::string& textureName);
    // The same with a texture record (null for none).
    void flushVertices(int primitiveType, const CtextureRecord* texture);

    // System-font text (defined with the font cache). Format 0 left-aligned
    // from (x, y), 1 centred on x.
    void drawText(int x, int y, const std::string& text, uint32_t colour, int height, const std::string& face,
                  int format);
    void drawTextf(int x, int y, uint32_t colour, int height, const std::string& face, int format, const char* fmt,
                   ...) __attribute__((format(printf, 8, 9)));

    // A texture of width by height (RGBA8, transparent black) that code fills
    // itself. A name stores it with the images (replacing an image or texture
    // of that name), so drawSprite and flushVertices find it by name; "" makes
    // an anonymous one that the context still owns. A size the device cannot
    // make gives a record without texture. Width and height are as asked.
    CtextureRecord* createTexture(const std::string& name, uint32_t width, uint32_t height);
    // Uploads pixels (rows top first, `pitch` bytes apart) to the whole
    // texture, or to a rectangle of it. False for a record without texture.
    bool uploadTexture(CtextureRecord* texture, const uint8_t* pixels, size_t pitch,
                       platform::gfx::PixelFormat format = platform::gfx::PixelFormat::RGBA8);
    bool uploadTexture(CtextureRecord* texture, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                       const uint8_t* pixels, size_t pitch,
                       platform::gfx::PixelFormat format = platform::gfx::PixelFormat::RGBA8);
    // Frees a texture made by createTexture (named or anonymous).
    void releaseTexture(CtextureRecord* texture);

private:
    // Every draw of the context ends here.
    void emit(platform::gfx::Primitive type, const CscreenVertex* vertices, size_t count,
              platform::gfx::TextureId texture, bool mirrored = false);

    std::string selectedName_;
    CdrawList* recording_ = nullptr;
    bool targetMissing_ = false; // the selected target has no texture: draws go nowhere
    std::vector<std::unique_ptr<CtextureRecord>> anonymous_;
};

// The global graphics object: the device, the drawing context, the render
// states.
class Cgraphics {
public:
    platform::gfx::Device* device = nullptr;
    CdrawContext draw;
    CrenderStates states;

    // Takes the device (the GL one at start-up, a recording one in tests) and
    // hands it to the render-state holder; CdrawContext::init follows.
    void setDevice(std::unique_ptr<platform::gfx::Device> device);
    // Tests: a fresh recording device with the start render states, the
    // drawing context initialised, and (when asked) the named render targets.
    platform::gfx::RecordingDevice& useRecordingDevice(bool withRenderTargets = false);
    // Releases every texture, target and font and the device.
    void shutdown();

    ~Cgraphics();

private:
    std::unique_ptr<platform::gfx::Device> owned_;
};

extern Cgraphics g_graphics;

// The named render targets of the program made at start-up: "textfield",
// "textfieldFro", "stock", "field" and the backdrop targets of both sides,
// each drawn only where the game reads it. The stage movie's "back0" ..
// "back7" come when a movie first plays.
void createRenderTargets();
// The backdrop target of a side (0 or 1): "OD_Back" for side 0; each side
// has its own, so both are ready before the fields are drawn.
const char* overdriveTargetName(int side);
