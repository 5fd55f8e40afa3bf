/*
 * Turns draw requests into vertices and passes them through emit, which either hands them to the
 * device or copies them into a list that sendDraws replays later. Pictures, textures filled by
 * code and render targets are kept by name, and a lookup tries the targets first.
 * CdrawContext::init must run before drawing, because it fills the degree tables that the round
 * shapes read and selects the back buffer. Cgraphics owns the device and frees the context's
 * textures before destroying it.
 */
#include "media/draw_context.h"

#include "media/format_text.h"
#include "platform/files.h"
#include "platform/gfx_image.h"
#include "platform/gfx_recording.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using platform::gfx::CullMode;
using platform::gfx::kNoTexture;
using platform::gfx::Primitive;
using platform::gfx::TextureId;

Cgraphics g_graphics;

namespace {

// Doubles from 1, so 480 gives 512, 512 stays 512, and zero or a negative side gives 1.
uint32_t powerOfTwoAtLeast(int side) {
    uint32_t p = 1;
    while (side > 0 && p < uint32_t(side) && p < (1u << 31)) p <<= 1;
    return p;
}

// Swaps the two winding modes; a mode that culls neither winding comes back unchanged.
CullMode otherWinding(CullMode c) {
    if (c == CullMode::Clockwise) return CullMode::CounterClockwise;
    if (c == CullMode::CounterClockwise) return CullMode::Clockwise;
    return c;
}

CscreenVertex vertex(float x, float y, float z, uint32_t colour, float u = 0.0f, float v = 0.0f) {
    return CscreenVertex{x, y, z, 1.0f, colour, u, v};
}

} // namespace

CdrawContext::~CdrawContext() { releaseResources(); }

// Expects the device's render states to be usable already, as the last step selects the back
// buffer on it.
void CdrawContext::init(platform::gfx::Device* dev) {
    device = dev;
    for (int d = 0; d < 360; ++d) {
        // The factor is pi / 180, so the index is a whole degree.
        sinTable[d] = float(std::sin(d * 0.017453292));
        cosTable[d] = float(std::cos(d * 0.017453292));
    }
    backBuffer.texture = platform::gfx::kBackBuffer;
    backBuffer.width = platform::gfx::kBackBufferWidth;
    backBuffer.height = platform::gfx::kBackBufferHeight;
    backBuffer.largerSide = powerOfTwoAtLeast(int(backBuffer.width));
    selectRenderTarget("", false);
}

// Frees the device textures while the records still hold their ids, then drops the records. Every
// record pointer handed out earlier is dangling afterwards. Without a device only the bookkeeping
// is emptied, which makes a second call harmless.
void CdrawContext::releaseResources() {
    if (device) {
        for (auto& [name, rec] : textures)
            if (rec->texture != kNoTexture) device->destroyTexture(rec->texture);
        for (auto& [name, rec] : renderTargets)
            if (rec->texture != kNoTexture) device->destroyTexture(rec->texture);
        for (auto& rec : anonymous_)
            if (rec->texture != kNoTexture) device->destroyTexture(rec->texture);
    }
    textures.clear();
    renderTargets.clear();
    anonymous_.clear();
    for (CfontSlot& slot : fontSlots) slot = CfontSlot{};
    selectedName_.clear();
    targetMissing_ = false;
}

float CdrawContext::sinDeg(int degrees) const {
    // The remainder keeps the sign of the dividend in C++: -90 stays -90 here and needs the added
    // 360 to index entry 270.
    int d = degrees % 360;
    if (d < 0) d += 360;
    return sinTable[d];
}

float CdrawContext::cosDeg(int degrees) const {
    int d = degrees % 360;
    if (d < 0) d += 360;
    return cosTable[d];
}

// Never returns null. The record is stored even when loading fails, so callers must check its
// texture id rather than the pointer. The pointer holds until the record is released.
CtextureRecord* CdrawContext::getTexture(const std::string& name) {
    // A render target hides a picture of the same name, which lets sprites draw from a target as
    // if it were an image.
    if (auto rt = renderTargets.find(name); rt != renderTargets.end()) return rt->second.get();
    if (auto t = textures.find(name); t != textures.end()) return t->second.get();

    if (loadLog) loadLog->insert(name);
    auto rec = std::make_unique<CtextureRecord>();
    platform::gfx::Image image;
    std::string why;
    const std::string path = formatText("data/graphics/%s", name.c_str());
    // Without a device the limit is 0, but the load is then skipped by the short-circuit in the
    // next statement.
    const uint32_t largest = device ? std::min(platform::gfx::kLargestImageSide, device->maxTextureSize()) : 0;
    const bool loaded = device && platform::gfx::loadImage(path, image, largest, &why);
    // A missing picture is quiet (the game names some it never ships); one
    // that is there but refused is named once.
    if (device && !loaded && platform::fileExists(path))
        std::fprintf(stderr, "warning: picture not loaded: %s\n", why.c_str());
    // A picture that is not there is drawn as its vertex colour alone.
    rec->opaque = true;
    if (loaded) {
        // The art marks see-through pixels with one opaque colour.
        for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
            uint8_t* p = &image.rgba[i];
            // Exactly (128, 0, 128, 255) becomes transparent black. This has to come before the
            // opacity test below, so that a replaced pixel counts as see-through.
            if (p[0] == 128 && p[1] == 0 && p[2] == 128 && p[3] == 255) p[0] = p[1] = p[2] = p[3] = 0;
            rec->opaque = rec->opaque && p[3] == 255;
        }
        TextureId id = device->createTexture(image.width, image.height);
        // Size and id are set together, so a refused texture leaves the size at 0 and drawSprite
        // does not divide by it.
        if (id != kNoTexture) {
            device->uploadTexture(id, 0, 0, image.width, image.height, platform::gfx::PixelFormat::RGBA8,
                                  image.rgba.data(), size_t(image.width) * 4);
            rec->texture = id;
            rec->width = image.width;
            rec->height = image.height;
        }
    }
    // Taken before the move, which leaves rec null; the record itself keeps its address inside the
    // map.
    CtextureRecord* out = rec.get();
    textures[name] = std::move(rec);
    return out;
}

// Both sides are rounded separately, so 200 by 60 becomes 256 by 64, and the record holds the
// rounded size, not the requested one.
CrenderTarget* CdrawContext::createRenderTarget(int width, int height, const std::string& name, bool withDepth) {
    uint32_t w = powerOfTwoAtLeast(width), h = powerOfTwoAtLeast(height);
    std::unique_ptr<CrenderTarget>& slot = renderTargets[name];
    if (!slot) slot = std::make_unique<CrenderTarget>();
    // An earlier target of that name is replaced in place, so pointers to it stay good.
    if (slot->texture != kNoTexture && device) device->destroyTexture(slot->texture);
    slot->texture = device ? device->createRenderTarget(w, h, withDepth) : kNoTexture;
    slot->width = w;
    slot->height = h;
    slot->largerSide = std::max(w, h);
    // Making the selected target anew may give or take away its texture, so the flag that drops
    // draws has to follow.
    if (selectedName_ == name) targetMissing_ = slot->texture == kNoTexture;
    return slot.get();
}

void CdrawContext::setDrawnArea(const std::string& name, int x, int y, int width, int height) {
    auto it = renderTargets.find(name);
    if (!device || it == renderTargets.end() || it->second->texture == kNoTexture) return;
    // Negative values become 0 first, since a plain conversion would turn -1 into 4294967295.
    auto side = [](int v) { return uint32_t(std::max(v, 0)); };
    device->setDrawnArea(it->second->texture, platform::gfx::Area{side(x), side(y), side(width), side(height)});
}

void CdrawContext::selectRenderTarget(const std::string& name, bool clear, uint32_t clearColour) {
    const CrenderTarget* target = &backBuffer;
    if (!name.empty()) {
        auto it = renderTargets.find(name);
        if (it == renderTargets.end()) {
            platform::showMessageBox("bb is none", "");
            // Leaves before any member changes, so drawing goes on into the target selected
            // before.
            return;
        }
        target = it->second.get();
    }
    // The name is kept even for a target without texture, so that createRenderTarget can recognise
    // it when it is made again.
    selectedName_ = name;
    // A target the device could not make swallows the drawing meant for it.
    targetMissing_ = !name.empty() && target->texture == kNoTexture;
    // The device still has the previous target selected in this case, which is why emit and
    // sendDraws must test the flag themselves.
    if (!device || targetMissing_) return;
    device->selectTarget(target->texture);
    if (clear) device->clear(clearColour, 1.0f);
}

// Goes straight to the device and not through emit, so a recording in progress does not catch
// these draws. The flipped culling of mirrored draws is already part of each stored state.
void CdrawContext::sendDraws(const CdrawList& list) {
    if (!device || targetMissing_ || list.empty()) return;
    const platform::gfx::RenderState before = device->state();
    for (const CdrawList::Draw& d : list.draws_) {
        device->setState(d.state);
        device->draw(d.type, &list.vertices_[d.first], d.count, d.texture);
    }
    device->setState(before);
}

void CdrawContext::emit(Primitive type, const CscreenVertex* vertices, size_t count, TextureId texture,
                        bool mirrored) {
    if (!device || count == 0) return;
    // Tested before the missing-target flag: a recorded draw is meant for a later target, so the
    // state of the present one must not drop it.
    if (recording_) {
        platform::gfx::RenderState s = device->state();
        if (mirrored) s.cull = otherWinding(s.cull);
        // The start index is the vertex count before the insertion below; swapping the two
        // statements would point each draw past its own vertices.
        recording_->draws_.push_back({type, texture, s, recording_->vertices_.size(), count});
        // The vertices are copied because callers pass local arrays or g_vertexList, which is
        // emptied right after.
        recording_->vertices_.insert(recording_->vertices_.end(), vertices, vertices + count);
        return;
    }
    if (targetMissing_) return;
    if (!mirrored) {
        device->draw(type, vertices, count, texture);
        return;
    }
    platform::gfx::RenderState s = device->state();
    CullMode before = s.cull;
    // Mirroring reverses the winding of the triangles, so the cull mode is turned round for this
    // one draw to keep the quad visible.
    s.cull = otherWinding(before);
    device->setState(s);
    device->draw(type, vertices, count, texture);
    s = device->state();
    s.cull = before;
    device->setState(s);
}

void CdrawContext::drawSprite(int x, int y, int w, int h, uint32_t colour, int srcX, int srcY, float scaleX,
                              float scaleY, float pivotX, float pivotY, float angle, float z,
                              const std::string& name) {
    if (scaleY == 0.0f) scaleY = scaleX;
    const CtextureRecord* rec = getTexture(name);
    int W = int(rec->width), H = int(rec->height);
    // A record without image has no size: its coordinates stay 0.
    float uLeft = W ? float(srcX + W) / float(W) : 0.0f;
    float uRight = W ? float(srcX + W + w) / float(W) : 0.0f;
    float vTop = H ? float(srcY + H) / float(H) : 0.0f;
    float vBottom = H ? float(srcY + H + h) / float(H) : 0.0f;

    // The pivot is placed from the unscaled size, and corners are measured from it. With x 100, w
    // 20, pivotX 0.5 and scaleX 2 the pivot is at 110 and the unrotated sprite covers 90 to 130.
    float px = float(x) + float(w) * pivotX, py = float(y) + float(h) * pivotY;
    float left = -float(w) * pivotX, right = left + float(w);
    float top = -float(h) * pivotY, bottom = top + float(h);
    float c = std::cos(angle), s = std::sin(angle);
    auto corner = [&](float dx, float dy, float u, float v) {
        // Rotation comes before scaling, so unequal scales stretch along the screen axes and skew
        // a turned sprite.
        return vertex((c * dx - s * dy) * scaleX + px, (s * dx + c * dy) * scaleY + py, z, colour, u, v);
    };
    CscreenVertex quad[4] = {corner(left, bottom, uLeft, vBottom), corner(left, top, uLeft, vTop),
                             corner(right, bottom, uRight, vBottom), corner(right, top, uRight, vTop)};
    // One negative scale mirrors the quad; two amount to a half turn and keep the winding, hence
    // the sign of the product.
    emit(Primitive::TriangleStrip, quad, 4, rec->texture, scaleX * scaleY < 0.0f);
}

// Places its quad as drawSprite does, but with a fixed size and texture coordinates from 0 to 1,
// so the texture's own size does not matter.
void CdrawContext::drawScreenTexture(const CtextureRecord* texture, int x, int y, float scaleX, float scaleY,
                                     float pivotX, float pivotY, float angle, float z) {
    if (!texture) return;
    if (scaleY == 0.0f) scaleY = scaleX;
    const float w = 640.0f, h = 480.0f;
    float px = float(x) + pivotX * w, py = float(y) + pivotY * h;
    float left = -w * pivotX, right = left + w, top = -h * pivotY, bottom = top + h;
    float c = std::cos(angle), s = std::sin(angle);
    auto corner = [&](float dx, float dy, float u, float v) {
        return vertex((c * dx - s * dy) * scaleX + px, (s * dx + c * dy) * scaleY + py, z, 0xFFFFFFFFu, u, v);
    };
    CscreenVertex quad[4] = {corner(left, bottom, 0.0f, 1.0f), corner(left, top, 0.0f, 0.0f),
                             corner(right, bottom, 1.0f, 1.0f), corner(right, top, 1.0f, 0.0f)};
    emit(Primitive::TriangleStrip, quad, 4, texture->texture, scaleX * scaleY < 0.0f);
}

void CdrawContext::fillRect(int x, int y, int w, int h, uint32_t colour, float z) {
    // Starts at the right edge, yet winds the same way as the sprite quads, so one cull mode suits
    // both.
    CscreenVertex quad[4] = {vertex(float(x + w), float(y), z, colour), vertex(float(x + w), float(y + h), z, colour),
                             vertex(float(x), float(y), z, colour), vertex(float(x), float(y + h), z, colour)};
    emit(Primitive::TriangleStrip, quad, 4, kNoTexture);
}

void CdrawContext::drawLine(int x1, int y1, int x2, int y2, uint32_t colour1, uint32_t colour2, int width, float z) {
    // A second colour of 0 therefore cannot ask for a fade to transparent black.
    if (colour2 == 0) colour2 = colour1;
    if (width < 1) return;
    // Mostly horizontal lines are thickened in y, others in x; an exact diagonal counts as
    // vertical.
    bool horizontal = std::abs(x1 - x2) > std::abs(y1 - y2);
    std::vector<CscreenVertex> lines;
    lines.reserve(size_t(width) * 2);
    // Width 3 gives offsets -1, 0, 1; width 4 gives -2 to 1, one more on the negative side.
    int offset = -(width / 2);
    for (int i = 0; i < width; ++i, ++offset) {
        int sx = horizontal ? 0 : offset, sy = horizontal ? offset : 0;
        lines.push_back(vertex(float(x1 + sx), float(y1 + sy), z, colour1));
        lines.push_back(vertex(float(x2 + sx), float(y2 + sy), z, colour2));
    }
    emit(Primitive::LineList, lines.data(), lines.size(), kNoTexture);
}

void CdrawContext::drawPolygon(int x, int y, float radius, uint32_t centreColour, uint32_t rimColour,
                               float exponent, float rotation, int n, float factor, const std::string& textureName) {
    if (n < 1) return;
    TextureId texture = textureName.empty() ? kNoTexture : getTexture(textureName)->texture;
    std::vector<CscreenVertex> fan;
    fan.reserve(size_t(n) + 2);
    fan.push_back(vertex(float(x), float(y), 0.0f, centreColour, 0.5f, 0.5f));
    // Runs to n inclusive, so the last rim point at 360 degrees repeats the first and closes the
    // fan.
    for (int k = 0; k <= n; ++k) {
        // The product is taken in 64 bits so that a large n cannot overflow it; fractions are cut,
        // so n 7 puts the first point at 51 degrees.
        int d = int(int64_t(k) * 360 / n);
        float r = radius;
        if (exponent != 2.0f) {
            int a = int(float(d) * factor * 0.25f);
            float ca = std::fabs(cosDeg(a)), sa = std::fabs(sinDeg(a)), p = exponent;
            // Divides the ordinary length of the direction by its length under the exponent. With
            // exponent 1 and factor 4, 45 degrees gives about 0.707 of the radius and 0 degrees
            // the full radius, a diamond. Factor 8 runs through that pattern twice as fast.
            r = radius * std::pow(ca * ca + sa * sa, 0.5f) / std::pow(std::pow(ca, p) + std::pow(sa, p), 1.0f / p);
        }
        // The radius was found from the unrotated angle, so rotation turns the whole outline
        // instead of sliding the shape under fixed points.
        int theta = int(float(d) + rotation);
        float ct = cosDeg(theta), st = sinDeg(theta);
        // Textured rims map the texture's inscribed circle onto the outline.
        fan.push_back(vertex(float(x) + ct * r, float(y) + st * r, 0.0f, rimColour, 0.5f + 0.5f * ct, 0.5f + 0.5f * st));
    }
    emit(Primitive::TriangleFan, fan.data(), fan.size(), texture);
}

void CdrawContext::drawRing(int x, int y, int radius, float innerRatio, float ellipse, int rotation,
                            uint32_t outerColour, uint32_t innerColour, int from, int to, int step) {
    // Bounds the stack array below. Steps of 15 up to 360 need 25 positions and fit; anything
    // beyond 26 is cut off.
    constexpr int kMaxPositions = 26;
    CscreenVertex strip[2 * kMaxPositions];
    // When the second radius is the larger, the strip's two edges change places; walking the other
    // way round keeps the winding the same.
    int sign = innerRatio > 1.0f ? 1 : -1;
    float cr = cosDeg(rotation), sr = sinDeg(rotation);
    float radii[2] = {float(radius), float(radius) * innerRatio};
    uint32_t colours[2] = {outerColour, innerColour};
    int positions = 0;
    // The position limit also ends the loop when step is 0 and the angle never advances.
    for (int k = 0; positions < kMaxPositions && int64_t(k) * step <= to; ++k) {
        // The start angle is from itself for a ratio up to 1 and -from above it. With from 90,
        // step 15 and ratio 0.5 the angles run 90, 75, 60 and so on; to limits the degrees swept,
        // not the final angle.
        int phi = sign * (k * step - from);
        float cp = cosDeg(phi), sp = sinDeg(phi);
        for (int i = 0; i < 2; ++i) {
            float r = radii[i];
            // The point is squeezed by ellipse along its second axis first and rotated afterwards,
            // so the ellipse's axes turn with rotation.
            strip[2 * positions + i] = vertex(float(x) + r * (cr * cp - ellipse * sr * sp),
                                              float(y) + r * (sr * cp + ellipse * cr * sp), 0.0f, colours[i]);
        }
        ++positions;
    }
    // One position is only an edge; a negative to with a positive step gives none at all.
    if (positions < 2) return;
    emit(Primitive::TriangleStrip, strip, size_t(2 * positions), kNoTexture);
}

// The name is resolved even when the vertex list is empty, so the call can load a picture without
// drawing.
void CdrawContext::flushVertices(int primitiveType, const std::string& textureName) {
    const CtextureRecord* rec = textureName.empty() ? nullptr : getTexture(textureName);
    flushVertices(primitiveType, rec);
}

void CdrawContext::flushVertices(int primitiveType, const CtextureRecord* texture) {
    // Counts only vertices that form whole primitives: 8 in a triangle list use 6, and a strip or
    // fan of 2 uses none. An unknown type uses none either.
    size_t c = g_vertexList.size(), used = 0;
    switch (primitiveType) {
    case kPointList: used = c; break;
    case kLineList: used = c / 2 * 2; break;
    case kLineStrip: used = c >= 2 ? c : 0; break;
    case kTriangleList: used = c / 3 * 3; break;
    case kTriangleStrip:
    case kTriangleFan: used = c >= 3 ? c : 0; break;
    default: break;
    }
    if (used > 0)
        emit(Primitive(primitiveType), g_vertexList.data(), used, texture ? texture->texture : kNoTexture);
    // Emptied even if nothing was drawn, so leftover vertices cannot join the next shape.
    g_vertexList.clear();
}

CtextureRecord* CdrawContext::createTexture(const std::string& name, uint32_t width, uint32_t height) {
    CtextureRecord* rec;
    if (name.empty()) {
        // The list holds pointers, so records keep their address when it grows or when others are
        // erased.
        anonymous_.push_back(std::make_unique<CtextureRecord>());
        rec = anonymous_.back().get();
    } else {
        std::unique_ptr<CtextureRecord>& slot = textures[name];
        if (!slot) slot = std::make_unique<CtextureRecord>();
        // Only the device texture is replaced; the record stays, so pointers to it remain valid
        // and see the new id and size.
        if (slot->texture != kNoTexture && device) device->destroyTexture(slot->texture);
        rec = slot.get();
    }
    rec->texture = device ? device->createTexture(width, height) : kNoTexture;
    // Set even if the device made no texture, so a nonzero size is no sign of success here.
    rec->width = width;
    rec->height = height;
    return rec;
}

bool CdrawContext::uploadTexture(CtextureRecord* texture, const uint8_t* pixels, size_t pitch,
                                 platform::gfx::PixelFormat format) {
    if (!texture) return false;
    return uploadTexture(texture, 0, 0, texture->width, texture->height, pixels, pitch, format);
}

bool CdrawContext::uploadTexture(CtextureRecord* texture, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                                 const uint8_t* pixels, size_t pitch, platform::gfx::PixelFormat format) {
    if (!device || !texture || texture->texture == kNoTexture || !pixels) return false;
    // Rejecting an outside start first keeps the unsigned subtractions below from wrapping.
    if (x >= texture->width || y >= texture->height) return false;
    // A rectangle reaching over the edge is cut, not refused: x 60 and width 10 in a 64-wide
    // texture upload 4 columns. The pitch still describes the source rows, so it stays as given.
    width = std::min(width, texture->width - x);
    height = std::min(height, texture->height - y);
    device->uploadTexture(texture->texture, x, y, width, height, format, pixels, pitch);
    return true;
}

// Searches by address, so a pointer found in neither store, such as a render target's, is ignored.
// Releasing a loaded picture also forgets its name, and the next getTexture reads the file again.
void CdrawContext::releaseTexture(CtextureRecord* texture) {
    if (!texture) return;
    auto destroy = [&](CtextureRecord& rec) {
        if (rec.texture != kNoTexture && device) device->destroyTexture(rec.texture);
    };
    for (auto it = anonymous_.begin(); it != anonymous_.end(); ++it) {
        if (it->get() == texture) {
            // The id must be used before the erase, which frees the record; returning at once
            // avoids the invalid iterator.
            destroy(**it);
            anonymous_.erase(it);
            return;
        }
    }
    for (auto it = textures.begin(); it != textures.end(); ++it) {
        if (it->second.get() == texture) {
            destroy(*it->second);
            textures.erase(it);
            return;
        }
    }
}

void Cgraphics::setDevice(std::unique_ptr<platform::gfx::Device> dev) {
    // Destroys any device held before. The drawing context keeps its old pointer until init, so
    // its textures have to be released beforehand, as useRecordingDevice does through shutdown.
    owned_ = std::move(dev);
    device = owned_.get();
    states.device = device;
}

platform::gfx::RecordingDevice& Cgraphics::useRecordingDevice(bool withRenderTargets) {
    shutdown();
    auto recording = std::make_unique<platform::gfx::RecordingDevice>();
    // The reference is taken before the move and stays good while owned_ holds the device.
    platform::gfx::RecordingDevice& out = *recording;
    setDevice(std::move(recording));
    states.setStartStates();
    draw.init(device);
    if (withRenderTargets) createRenderTargets();
    out.forget();
    return out;
}

void Cgraphics::shutdown() {
    // Has to come first, since destroying textures still needs the live device.
    draw.releaseResources();
    g_vertexList.clear();
    // The context's destructor runs after this and releases again; null pointers keep it and later
    // draws away from the destroyed device.
    draw.device = nullptr;
    states.device = nullptr;
    device = nullptr;
    owned_.reset();
}

Cgraphics::~Cgraphics() { shutdown(); }

const char* overdriveTargetName(int side) { return side == 0 ? "OD_Back" : "OD_Back1"; }

// Needs the context initialised, since without a device the targets get no texture and
// setDrawnArea ignores them. The sizes are powers of two already, so rounding leaves them alone.
void createRenderTargets() {
    CdrawContext& d = g_graphics.draw;
    d.createRenderTarget(128, 128, "textfield");
    d.createRenderTarget(256, 64, "textfieldFro");
    // The match screen shows two 48 by 84 reserves from x 0 and 128, the two
    // halves x 112..367 of rows 0..863, and 480 by 432 of a backdrop from
    // (272, 296); nothing else of these targets is ever read.
    d.createRenderTarget(256, 256, "stock");
    d.setDrawnArea("stock", 0, 0, 176, 84);
    d.createRenderTarget(512, 1024, "field");
    d.setDrawnArea("field", 112, 0, 256, 864);
    for (int side = 0; side < 2; ++side) {
        // The area set next ends at x 752 and y 728, inside the 1024 square.
        d.createRenderTarget(1024, 1024, overdriveTargetName(side));
        d.setDrawnArea(overdriveTargetName(side), 272, 296, 480, 432);
    }
}
