// The OpenGL 3.3 core drawing device.
//
// Targets are framebuffers whose row 0 is the picture's top row, so render
// targets sample the right way up as textures and readPixels gives rows top
// first; present() flips while it copies the back buffer into the window.
#include "platform/gfx_device.h"
#include "platform/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace platform::gfx {
namespace {

// A vertex at integer (x, y) sits on the centre of pixel (x, y) of the old
// convention, half a pixel before GL's centres. The shift is a hair short of
// half a pixel so that an unscaled sprite samples each texel inside it rather
// than on its edge; coverage of integer edges is unchanged.
constexpr float kPixelShift = 0.5f - 1.0f / 64.0f;

// Maps pixels to clip space without flipping y, so pixel row 0 lands in framebuffer row 0. With
// the shift, a sprite from x 0 to 32 spans 0.484 to 32.484: it covers the centres 0.5 to 31.5, and
// pixel 0 samples 1/64 texel inside texel 0. A colour 0xAARRGGBB lies in little-endian memory as
// B, G, R, A, which the bgra swizzle puts back in order. The fourth position component (rhw) is
// unused, as w is fixed at 1.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 colour;
layout(location = 2) in vec2 uv;
uniform vec2 targetSize;
uniform float pixelShift;
out vec4 vColour;
out vec2 vUv;
void main() {
    vec2 p = position.xy + vec2(pixelShift);
    gl_Position = vec4(p * 2.0 / targetSize - 1.0, position.z * 2.0 - 1.0, 1.0);
    vColour = colour.bgra;
    vUv = uv;
}
)";

// The alpha test drops what would round to 0 in an 8-bit channel, hence the limit of half a step.
// The bias lowers the level of detail by 1/16, so a picture reduced by up to about 4 percent (2 to
// the power 1/16 is 1.044) is still point sampled.
const char* kFragmentShader = R"(#version 330 core
in vec4 vColour;
in vec2 vUv;
uniform sampler2D picture;
uniform bool alphaTest;
out vec4 fragColour;
void main() {
    // The small negative bias makes an unscaled sprite count as enlarged
    // (point sampled) rather than reduced (filtered).
    vec4 c = vColour * texture(picture, vUv, -0.0625);
    if (alphaTest && c.a < 0.5 / 255.0) discard;
    fragColour = c;
}
)";

// A plain texture has framebuffer and depth at 0 and leaves drawn empty. The struct copies as bare
// GL names and frees nothing itself: destroyTexture and the device's destructor delete them.
struct GlTexture {
    GLuint texture = 0;
    GLuint framebuffer = 0;
    GLuint depth = 0; // render targets made with a depth buffer only
    uint32_t width = 0, height = 0;
    bool renderTarget = false;
    Area drawn; // render targets: where clears and draws reach
    // True when the drawn area is smaller than the target, an empty area included; bindTarget then
    // needs the scissor.
    bool clipped() const { return !(drawn == Area{0, 0, width, height}); }
};

// Whether a fragment of alpha 0 leaves the target as it was anyway: the
// blend then weighs it by its alpha (0) and keeps the destination whole.
bool blendIgnoresZeroAlpha(const RenderState& s) {
    // The blend operation does not matter here: with a source weight of 0, adding and reverse
    // subtracting both leave the destination times 1.
    return s.blendEnabled && s.sourceFactor == BlendFactor::SourceAlpha &&
           (s.destinationFactor == BlendFactor::One || s.destinationFactor == BlendFactor::InverseSourceAlpha);
}

// The states as GL gets them on a target: depth only where there is a depth
// buffer, and the discard of alpha 0 only where it can change a pixel (the
// colour when blending does not ignore it, the depth when it is written).
RenderState effectiveState(RenderState s, bool targetHasDepth) {
    // The order counts: depthWrite builds on the depthTest just reduced, and alphaTest on the
    // reduced depthWrite. On a target without depth, a SourceAlpha and InverseSourceAlpha blend
    // ends with all three off; with depth writes on, the alpha test stays, since an invisible
    // fragment would still mark the depth buffer.
    s.depthTest = s.depthTest && targetHasDepth;
    s.depthWrite = s.depthWrite && s.depthTest;
    s.alphaTest = s.alphaTest && (s.depthWrite || !blendIgnoresZeroAlpha(s));
    return s;
}

enum class Batch { None, Points, Lines, Triangles };

// The kind of list that draw() turns a primitive into. Strips and fans share a kind with plain
// lists, so they can merge with them.
Batch batchOf(Primitive type) {
    switch (type) {
    case Primitive::PointList: return Batch::Points;
    case Primitive::LineList:
    case Primitive::LineStrip: return Batch::Lines;
    default: return Batch::Triangles;
    }
}

// Used for draws sent unmerged, where strips and fans go to GL as they are; flush() picks its mode
// from the batch kind instead.
GLenum glPrimitive(Primitive type) {
    switch (type) {
    case Primitive::PointList: return GL_POINTS;
    case Primitive::LineList: return GL_LINES;
    case Primitive::LineStrip: return GL_LINE_STRIP;
    case Primitive::TriangleList: return GL_TRIANGLES;
    case Primitive::TriangleStrip: return GL_TRIANGLE_STRIP;
    case Primitive::TriangleFan: return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

GLenum glFactor(BlendFactor f) {
    switch (f) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::SourceAlpha: return GL_SRC_ALPHA;
    case BlendFactor::InverseSourceAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

// Returns 0 on failure, with the compiler's log in error and the shader object already deleted. On
// success the caller owns the shader.
GLuint compile(GLenum kind, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Mesa's drivers keep caches that they free only when the process ends; when
// the window's display is closed the driver is unloaded and leak checkers
// then count those caches as lost. Keeping the loaded driver resident keeps
// them reachable.
void keepGlDriverResident() {
    // The driver is among the loaded objects only once a context exists, so start() calls this
    // after its context check.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            // NOLOAD makes dlopen act only on a library that is already in memory, and NODELETE
            // then pins it there until the process ends.
            if (name.find("_dri.so") != std::string_view::npos || name.find("libgallium") != std::string_view::npos)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // A non-zero result would end the walk; 0 goes on to the next loaded object.
            return 0;
        },
        nullptr);
}

// Calls from the game mostly record what is wanted: selectTarget() and setState() only set fields,
// and draw() gathers vertices in pending_ while target, texture, state and kind stay the same.
// flush() hands the batch to submit(), which brings GL up to date through bindTarget(),
// bindTexture() and applyState(), each skipping what GL already has. Whatever changes or reads
// pixels, or deletes a texture, must flush first to keep the order of the picture. Code that calls
// GL directly must also mark the cached bindings or state as stale.
class GlDevice : public Device {
public:
    bool start(std::string& error);
    ~GlDevice() override;

    TextureId createTexture(uint32_t width, uint32_t height) override;
    TextureId createRenderTarget(uint32_t width, uint32_t height, bool withDepth) override;
    void setDrawnArea(TextureId target, const Area& area) override;
    void uploadTexture(TextureId texture, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                       PixelFormat format, const uint8_t* pixels, size_t pitch) override;
    void destroyTexture(TextureId texture) override;
    uint32_t maxTextureSize() const override { return maxSize_; }
    void textureSize(TextureId texture, uint32_t& width, uint32_t& height) const override;
    bool selectTarget(TextureId target) override;
    TextureId selectedTarget() const override { return target_; }
    void clear(uint32_t colour, float depth) override;
    void setState(const RenderState& state) override { state_ = state; }
    const RenderState& state() const override { return state_; }
    void draw(Primitive type, const Vertex* vertices, size_t count, TextureId texture) override;
    void present() override;
    bool readPixels(TextureId target, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                    std::vector<uint8_t>& rgba) override;
    // The flush comes first so that nothing stays pending while batching is off: submit() takes
    // its target from the batch whenever one is pending.
    void setBatching(bool on) override {
        flush();
        batching_ = on;
    }
    void flush() override;
    DeviceStats stats() const override { return stats_; }
    void resetStats() override { stats_ = {}; }

private:
    const GlTexture* find(TextureId id) const {
        auto it = textures_.find(id);
        return it == textures_.end() ? nullptr : &it->second;
    }
    // The back buffer or a render target; the back buffer for an unknown id.
    const GlTexture& targetOf(TextureId id) const {
        // The back buffer lives outside textures_, so its id 0 is handled before the lookup.
        const GlTexture* t = id == kBackBuffer ? &back_ : find(id);
        return t ? *t : back_;
    }
    // Sends vertices with the given states and target to GL.
    void submit(GLenum mode, const Vertex* vertices, size_t count, TextureId texture, const RenderState& state);
    void bindTarget(TextureId target);
    void applyState(const RenderState& s);
    void bindTexture(TextureId texture);
    bool makeTarget(GlTexture& t, bool withDepth);
    // Statistics only; nothing in the device decides by this count.
    void countCall(uint64_t n = 1) { stats_.apiCalls += n; }

    std::unordered_map<TextureId, GlTexture> textures_;
    GlTexture back_;
    GLuint white_ = 0, program_ = 0, vao_ = 0, vbo_ = 0;
    GLint targetSizeLoc_ = -1, alphaTestLoc_ = -1;
    uint32_t maxSize_ = 0;
    // Counts up from 1, because 0 already stands for no texture and for the back buffer.
    TextureId next_ = 1;
    TextureId target_ = kBackBuffer;
    RenderState state_;
    DeviceStats stats_;
    bool batching_ = true;

    // What GL has now, to skip calls that change nothing.
    bool glKnown_ = false;
    // The state after effectiveState(), not as the game set it, so switching a flag that has no
    // effect on the target costs no GL call.
    RenderState glState_;
    // ~0u serves as an id that matches no request, which forces the next bind. It marks one
    // binding stale, while glKnown_ = false marks both bindings and all states.
    TextureId glTarget_ = ~0u, glTexture_ = ~0u;

    // Draws merged so far: same target, texture, states and kind of primitive.
    std::vector<Vertex> pending_;
    // None means no batch is open; the other pending fields then hold leftovers that must not be
    // used.
    Batch pendingKind_ = Batch::None;
    TextureId pendingTarget_ = 0, pendingTexture_ = 0;
    RenderState pendingState_;
};

// May fail halfway and leave GL objects behind; their names are already in the members, so the
// destructor frees them. The program, vertex array and buffer bound here stay bound for the
// device's life, and the later uniform, buffer and draw calls rely on that.
bool GlDevice::start(std::string& error) {
    if (!windowIsOpen() || !SDL_GL_GetCurrentContext()) {
        error = "no window with an OpenGL context is open";
        return false;
    }
    // epoxy gives the version as major times 10 plus minor, so 33 is 3.3.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is not available";
        return false;
    }
    keepGlDriverResident();
    GLint maxTex = 0, maxRb = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRb);
    // A render target may need a texture and a depth renderbuffer of the same size, so one limit,
    // the smaller of the two, serves for both.
    maxSize_ = uint32_t(std::max(0, std::min(maxTex, maxRb)));

    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Deleting only marks an attached shader; GL keeps it until the program itself goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        error = "the drawing shaders do not link";
        return false;
    }
    glUseProgram(program_);
    // The sampler reads texture unit 0, the unit GL starts with and the one all binds here go to.
    glUniform1i(glGetUniformLocation(program_, "picture"), 0);
    glUniform1f(glGetUniformLocation(program_, "pixelShift"), kPixelShift);
    targetSizeLoc_ = glGetUniformLocation(program_, "targetSize");
    alphaTestLoc_ = glGetUniformLocation(program_, "alphaTest");

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    // The attribute numbers match the layout locations in the vertex shader. Four floats from x
    // take in x, y, z and rhw.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    // GL_TRUE scales each byte from 0..255 to 0..1 on its way to the shader.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, colour)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));

    // Drawing without a texture samples opaque white: vertex colour alone.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Rows are packed without padding. An RGB8 row 5 pixels wide is 15 bytes, where GL's default
    // alignment of 4 would step 16 and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    glDisable(GL_DITHER);

    back_.width = kBackBufferWidth;
    back_.height = kBackBufferHeight;
    back_.renderTarget = true;
    // Made without depth, so effectiveState() turns the depth test and depth writes off for
    // everything drawn to the back buffer.
    if (!makeTarget(back_, false)) {
        error = "the 640 by 480 back buffer cannot be made";
        return false;
    }
    glKnown_ = false;
    bindTarget(kBackBuffer);
    return true;
}

// Needs the window's context to be still current, so the device should go before the window does.
// Draws still pending are dropped, not sent.
GlDevice::~GlDevice() {
    // Without the context there is nothing left to free.
    if (!SDL_GL_GetCurrentContext()) return;
    for (auto& [id, t] : textures_) {
        if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        if (t.texture) glDeleteTextures(1, &t.texture);
    }
    if (back_.framebuffer) glDeleteFramebuffers(1, &back_.framebuffer);
    if (back_.depth) glDeleteRenderbuffers(1, &back_.depth);
    if (back_.texture) glDeleteTextures(1, &back_.texture);
    if (white_) glDeleteTextures(1, &white_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Expects width and height to be set by the caller. On failure the names are deleted and set back
// to 0, so neither the caller nor the destructor has anything to free.
bool GlDevice::makeTarget(GlTexture& t, bool withDepth) {
    // Empties the error queue, so that the check below reports only errors raised by the calls in
    // between.
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(t.width), GLsizei(t.height), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    if (withDepth) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, GLsizei(t.width), GLsizei(t.height));
    }
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    if (withDepth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && glGetError() == GL_NO_ERROR;
    if (ok) {
        t.drawn = Area{0, 0, t.width, t.height};
        glViewport(0, 0, GLsizei(t.width), GLsizei(t.height));
        // A clear obeys the scissor and the write masks. Left over from an earlier target, they
        // would keep part of the new one from being cleared.
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClearDepth(1.0);
        // The texture was allocated without data, so its contents are undefined until this clear
        // makes it transparent black, with depth 1, the farthest.
        glClear(GL_COLOR_BUFFER_BIT | (withDepth ? GL_DEPTH_BUFFER_BIT : 0));
    } else {
        glDeleteFramebuffers(1, &t.framebuffer);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        glDeleteTextures(1, &t.texture);
        t.framebuffer = t.depth = t.texture = 0;
    }
    countCall(20);
    glKnown_ = false; // bindings and masks moved
    return ok;
}

// The size is checked before any GL call. The zeroed buffer gives the transparent black start that
// a plain texture, having no framebuffer, cannot get from a clear.
TextureId GlDevice::createTexture(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || width > maxSize_ || height > maxSize_) return kNoTexture;
    flush();
    while (glGetError() != GL_NO_ERROR) {
    }
    GlTexture t;
    t.width = width;
    t.height = height;
    std::vector<uint8_t> zero(size_t(width) * height * 4, 0);
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, GL_RGBA, GL_UNSIGNED_BYTE, zero.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    countCall(8);
    // The new texture has taken the place of the one the cache names, even if it is deleted again
    // just below.
    glTexture_ = ~0u;
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &t.texture);
        return kNoTexture;
    }
    textures_[next_] = t;
    return next_++;
}

TextureId GlDevice::createRenderTarget(uint32_t width, uint32_t height, bool withDepth) {
    if (width == 0 || height == 0 || width > maxSize_ || height > maxSize_) return kNoTexture;
    flush();
    GlTexture t;
    t.width = width;
    t.height = height;
    t.renderTarget = true;
    if (!makeTarget(t, withDepth)) return kNoTexture;
    textures_[next_] = t;
    return next_++;
}

// Ignores unknown ids, plain textures and the back buffer, which is not in textures_. An area at x
// 600 with width 100 on a target 640 wide is cut to width 40; one wholly outside becomes empty,
// and then nothing is drawn or cleared.
void GlDevice::setDrawnArea(TextureId target, const Area& area) {
    auto it = textures_.find(target);
    if (it == textures_.end() || !it->second.renderTarget) return;
    // Draws already merged belong to the old area and must reach GL under its scissor.
    flush();
    GlTexture& t = it->second;
    t.drawn = cutToTarget(area, t.width, t.height);
    if (glTarget_ == target) glTarget_ = ~0u; // the scissor moves with the next binding
}

void GlDevice::uploadTexture(TextureId texture, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                             PixelFormat format, const uint8_t* pixels, size_t pitch) {
    const GlTexture* t = find(texture);
    if (!t || !pixels || x >= t->width || y >= t->height) return;
    // x is below the texture's width here, so the subtraction cannot wrap, and comparing with the
    // room left avoids adding x and width.
    width = std::min(width, t->width - x);
    height = std::min(height, t->height - y);
    if (width == 0 || height == 0) return;
    flush(); // merged draws may still sample the old pixels
    size_t bpp = format == PixelFormat::RGBA8 ? 4 : 3;
    std::vector<uint8_t> packed;
    const uint8_t* src = pixels;
    // Compares with the clipped width. Rows of 10 RGBA pixels with a pitch of 40, cut to 6 pixels,
    // need 24 bytes each, so they are copied together first; rows already tight go to GL straight
    // from the caller's memory.
    if (pitch != width * bpp) {
        packed.resize(size_t(width) * height * bpp);
        for (uint32_t row = 0; row < height; ++row)
            std::memcpy(&packed[row * width * bpp], pixels + row * pitch, width * bpp);
        src = packed.data();
    }
    glBindTexture(GL_TEXTURE_2D, t->texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(x), GLint(y), GLsizei(width), GLsizei(height),
                    format == PixelFormat::RGBA8 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, src);
    countCall(2);
    glTexture_ = ~0u;
}

void GlDevice::destroyTexture(TextureId texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    // Merged draws may sample this texture or go into it, so they are sent while it still exists.
    flush();
    GlTexture& t = it->second;
    if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    if (t.texture) glDeleteTextures(1, &t.texture);
    textures_.erase(it);
    // A deleted target must not stay selected; drawing falls back to the back buffer. This switch
    // is not counted in targetSwitches.
    if (target_ == texture) target_ = kBackBuffer;
    glKnown_ = false;
}

void GlDevice::textureSize(TextureId texture, uint32_t& width, uint32_t& height) const {
    const GlTexture* t = texture == kBackBuffer ? &back_ : find(texture);
    width = t ? t->width : 0;
    height = t ? t->height : 0;
}

// Only notes the choice; GL is bound at the next submit() or clear(). Draws already merged keep
// their own target in pendingTarget_, so no flush is needed.
bool GlDevice::selectTarget(TextureId target) {
    if (target != kBackBuffer) {
        const GlTexture* t = find(target);
        if (!t || !t->renderTarget) return false;
    }
    if (target != target_) ++stats_.targetSwitches;
    target_ = target;
    return true;
}

// Sets everything that depends on the target: framebuffer, viewport, the size the vertex shader
// divides by, and the scissor. It leaves glKnown_ alone, because the texture and states may still
// be stale.
void GlDevice::bindTarget(TextureId target) {
    if (glKnown_ && glTarget_ == target) return;
    const GlTexture& t = targetOf(target);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glViewport(0, 0, GLsizei(t.width), GLsizei(t.height));
    glUniform2f(targetSizeLoc_, float(t.width), float(t.height));
    // Framebuffer rows run top first, so the area needs no turning.
    if (t.clipped()) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(GLint(t.drawn.x), GLint(t.drawn.y), GLsizei(t.drawn.width), GLsizei(t.drawn.height));
        countCall(2);
    } else {
        glDisable(GL_SCISSOR_TEST);
        countCall();
    }
    countCall(3);
    glTarget_ = target;
}

void GlDevice::bindTexture(TextureId texture) {
    if (glKnown_ && glTexture_ == texture) return;
    const GlTexture* t = find(texture);
    // kNoTexture is not in textures_, so it finds nothing and gets the white pixel.
    glBindTexture(GL_TEXTURE_2D, t ? t->texture : white_);
    countCall();
    glTexture_ = texture;
}

void GlDevice::applyState(const RenderState& s) {
    // With glKnown_ false the cached state cannot be compared with, so every setting is sent.
    bool all = !glKnown_;
    const RenderState& g = glState_;
    auto toggle = [&](GLenum cap, bool on) {
        on ? glEnable(cap) : glDisable(cap);
        countCall();
    };
    if (all || s.blendEnabled != g.blendEnabled) toggle(GL_BLEND, s.blendEnabled);
    if (all || s.sourceFactor != g.sourceFactor || s.destinationFactor != g.destinationFactor) {
        glBlendFunc(glFactor(s.sourceFactor), glFactor(s.destinationFactor));
        countCall();
    }
    if (all || s.blendOp != g.blendOp) {
        glBlendEquation(s.blendOp == BlendOp::Add ? GL_FUNC_ADD : GL_FUNC_REVERSE_SUBTRACT);
        countCall();
    }
    if (all || s.depthTest != g.depthTest) toggle(GL_DEPTH_TEST, s.depthTest);
    if (all || s.depthWrite != g.depthWrite) {
        glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
        countCall();
    }
    if (all || s.alphaTest != g.alphaTest) {
        glUniform1i(alphaTestLoc_, s.alphaTest ? 1 : 0);
        countCall();
    }
    if (all || s.cull != g.cull) {
        // Rows run top first, so a clockwise triangle on screen is
        // counter-clockwise in GL's window coordinates.
        if (s.cull == CullMode::None) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            // With GL_CCW as front, a triangle that is counter-clockwise on screen is clockwise to
            // GL, a back face, so discarding counter-clockwise ones means culling GL_BACK.
            glCullFace(s.cull == CullMode::CounterClockwise ? GL_BACK : GL_FRONT);
            countCall();
        }
        countCall();
    }
    glState_ = s;
}

void GlDevice::submit(GLenum mode, const Vertex* vertices, size_t count, TextureId texture, const RenderState& state) {
    if (count == 0) return;
    // Since the batch was gathered, selectTarget() may have moved target_, so a pending batch goes
    // to the target it was drawn for.
    const TextureId target = pendingKind_ == Batch::None ? target_ : pendingTarget_;
    bindTarget(target);
    bindTexture(texture);
    applyState(effectiveState(state, targetOf(target).depth != 0));
    // Set only after target, texture and states have all been sent; earlier, it would make the
    // remaining steps trust stale values.
    glKnown_ = true;
    // Replaces the whole buffer on each call, so every draw starts at vertex 0 and the driver need
    // not wait for draws still reading the old data.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * sizeof(Vertex)), vertices, GL_STREAM_DRAW);
    glDrawArrays(mode, 0, GLsizei(count));
    countCall(2);
    ++stats_.drawCalls;
}

// The vertices are copied or uploaded before this returns, so the caller may reuse its array. Each
// request counts in draws, even one with too few vertices to draw anything.
void GlDevice::draw(Primitive type, const Vertex* vertices, size_t count, TextureId texture) {
    ++stats_.draws;
    size_t used = verticesUsed(type, count);
    if (used == 0 || !vertices) return;
    // An unknown id becomes kNoTexture before the comparison below, so such draws merge with
    // untextured ones.
    if (texture != kNoTexture && !find(texture)) texture = kNoTexture;
    if (!batching_) {
        submit(glPrimitive(type), vertices, used, texture, state_);
        return;
    }
    Batch kind = batchOf(type);
    if (pendingKind_ != kind || pendingTarget_ != target_ || pendingTexture_ != texture || !(pendingState_ == state_))
        flush();
    pendingKind_ = kind;
    pendingTarget_ = target_;
    pendingTexture_ = texture;
    pendingState_ = state_;
    // Strips and fans become lists with the same triangles in the same order
    // and winding, so the merged draw rasterises exactly as the single ones.
    switch (type) {
    case Primitive::PointList:
    case Primitive::LineList:
    case Primitive::TriangleList: pending_.insert(pending_.end(), vertices, vertices + used); break;
    case Primitive::LineStrip:
        // Vertices A B C D become the lines AB, BC and CD.
        for (size_t i = 0; i + 1 < used; ++i) {
            pending_.push_back(vertices[i]);
            pending_.push_back(vertices[i + 1]);
        }
        break;
    case Primitive::TriangleStrip:
        // Every second triangle of a strip has its first two vertices swapped to keep the winding,
        // or culling would drop half of them. A B C D gives A B C, then C B D.
        for (size_t i = 0; i + 2 < used; ++i) {
            bool odd = i & 1;
            pending_.push_back(vertices[odd ? i + 1 : i]);
            pending_.push_back(vertices[odd ? i : i + 1]);
            pending_.push_back(vertices[i + 2]);
        }
        break;
    case Primitive::TriangleFan:
        // Each triangle shares the first vertex: A B C D gives A B C and A C D.
        for (size_t i = 0; i + 2 < used; ++i) {
            pending_.push_back(vertices[0]);
            pending_.push_back(vertices[i + 1]);
            pending_.push_back(vertices[i + 2]);
        }
        break;
    }
}

void GlDevice::flush() {
    if (pendingKind_ == Batch::None) return;
    GLenum mode = pendingKind_ == Batch::Points ? GL_POINTS : pendingKind_ == Batch::Lines ? GL_LINES : GL_TRIANGLES;
    // pendingKind_ must still be set here, as submit() reads it to choose pendingTarget_; it is
    // reset only afterwards.
    submit(mode, pending_.data(), pending_.size(), pendingTexture_, pendingState_);
    pending_.clear();
    pendingKind_ = Batch::None;
}

void GlDevice::clear(uint32_t colour, float depth) {
    // Draws made before the clear must land before it, and the target bound next may differ from
    // theirs.
    flush();
    bindTarget(target_);
    const GlTexture& t = targetOf(target_);
    stats_.clearedPixels += uint64_t(t.drawn.width) * t.drawn.height;
    // Splits 0xAARRGGBB into channels: 0xFF800000 gives red 128/255, green and blue 0, alpha 1.
    glClearColor(float((colour >> 16) & 255) / 255.0f, float((colour >> 8) & 255) / 255.0f,
                 float(colour & 255) / 255.0f, float(colour >> 24) / 255.0f);
    countCall(2);
    if (t.depth) {
        // Clears ignore the blend state but obey the write masks.
        glDepthMask(GL_TRUE);
        glClearDepth(depth);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Puts the mask back to what glState_ says, since applyState() would otherwise skip a
        // setting it believes is in place. With glKnown_ false the value does not matter, as the
        // next submit sends it anyway.
        glDepthMask(glState_.depthWrite || !glKnown_ ? GL_TRUE : GL_FALSE);
        countCall(4);
    } else {
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

// The copy names the destination's y edges in reverse, from v.y + v.h to v.y, which turns the
// top-first rows to GL's bottom-up window. The black clear beforehand leaves the bars around the
// picture.
void GlDevice::present() {
    flush();
    Viewport v = pictureViewport();
    glDisable(GL_SCISSOR_TEST); // the window's clear and copy are whole
    glBindFramebuffer(GL_READ_FRAMEBUFFER, back_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Whole multiples keep the pixel art sharp; only a smaller screen blends.
    glBlitFramebuffer(0, 0, GLint(kBackBufferWidth), GLint(kBackBufferHeight), v.x, v.y + v.h, v.x + v.w, v.y,
                      GL_COLOR_BUFFER_BIT, viewportIsWholeMultiple(v) ? GL_NEAREST : GL_LINEAR);
    countCall(6);
    // Only the framebuffer binding and scissor moved; blend, depth and
    // texture states stand.
    glTarget_ = ~0u;
    swapWindow();
}

bool GlDevice::readPixels(TextureId target, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                          std::vector<uint8_t>& rgba) {
    const GlTexture* t = target == kBackBuffer ? &back_ : find(target);
    // Each size is compared with the room left rather than summed with its offset, which could
    // wrap: x 600 with width 100 on a 640 wide target fails because 100 exceeds 40. Unlike an
    // upload, a rectangle that sticks out is refused, not clipped.
    if (!t || !t->renderTarget || width == 0 || height == 0 || x > t->width || width > t->width - x ||
        y > t->height || height > t->height - y)
        return false;
    // Pending draws may go into this target, so they are sent before its pixels are read.
    flush();
    rgba.resize(size_t(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t->framebuffer);
    glReadPixels(GLint(x), GLint(y), GLsizei(width), GLsizei(height), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    countCall(2);
    glKnown_ = false;
    return true;
}

} // namespace

// When start() fails, the device is destroyed on return, which frees whatever had been made; error
// then holds the reason.
std::unique_ptr<Device> createGlDevice(std::string& error) {
    auto device = std::make_unique<GlDevice>();
    if (!device->start(error)) return nullptr;
    return device;
}

} // namespace platform::gfx
