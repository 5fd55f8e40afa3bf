/*
 * Converts a float canvas to 8-bit pixels and saves it as JPEG, PNG or BMP, while keeping the
 * colour key for transparent texels. saveImage gets the path from Output, picks the format by the
 * end of the name and reports the name as written once saving has succeeded. BMP and JPEG colours
 * pass through flatten; JPEG also goes through a loop that encodes, decodes and corrects.
 */
#include "tools/datagen/image_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace datagen {
namespace {

// Adding a half rounds to nearest: 0.5 gives 128. Values outside 0..1 are clamped first, since the
// cast could not hold them.
uint8_t byteOf(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

bool endsWith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    // The length test must come first, or the subtraction would wrap for short names. Case counts,
    // so ".JPG" does not match ".jpg".
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

bool isKey(uint8_t r, uint8_t g, uint8_t b) { return r == kKeyR && g == kKeyG && b == kKeyB; }

// Opaque colour of a texel: its colour over the dark outline tone, so that
// soft edges of keyed sprites darken instead of fringing.
void flatten(const Rgba& c, uint8_t out[3]) {
    const float base[3] = {0.06f, 0.05f, 0.08f};
    out[0] = byteOf(c.r * c.a + base[0] * (1 - c.a));
    out[1] = byteOf(c.g * c.a + base[1] * (1 - c.a));
    out[2] = byteOf(c.b * c.a + base[2] * (1 - c.a));
    // One step of red, 129 instead of 128, is enough to leave the key, which is matched exactly.
    if (isKey(out[0], out[1], out[2])) out[0] = kKeyR + 1;
}

// Owns the surface and frees it on scope exit; a null pointer is fine. It must not be copied, or
// the surface would be freed twice.
struct Surface {
    SDL_Surface* s;
    explicit Surface(SDL_Surface* p) : s(p) {}
    ~Surface() { SDL_FreeSurface(s); }
};

void ensureImageLibrary() {
    static bool done = false;
    if (!done) {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        done = true;
    }
}

void saveJpeg(Output& out, const std::string& name, const std::string& path, const Canvas& canvas) {
    int w = canvas.width(), h = canvas.height();
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c = canvas.at(x, y);
            // Alpha is ignored for JPEG: a texel keeps its stored colour, even a transparent one.
            c.a = 1;
            flatten(c, &rgb[(size_t(y) * w + x) * 3]);
        }
    // Lossy coding may land a texel on the key; lift the green of its
    // neighbourhood and code again until no texel does.
    for (int attempt = 0; attempt < 12; ++attempt) {
        // The surface borrows the rgb buffer without copying it, so the buffer must outlive it,
        // and corrections made below reach the next attempt.
        Surface s(SDL_CreateRGBSurfaceWithFormatFrom(rgb.data(), w, h, 24, w * 3, SDL_PIXELFORMAT_RGB24));
        // The lines after each fail call use the checked pointer, so this code relies on fail not
        // returning.
        if (!s.s) out.fail(name, SDL_GetError());
        if (IMG_SaveJPG(s.s, path.c_str(), 90) != 0) out.fail(name, IMG_GetError());
        Surface back(IMG_Load(path.c_str()));
        if (!back.s) out.fail(name, std::string("cannot read back: ") + IMG_GetError());
        // The decoder chooses its own pixel format; converting to RGB24 fixes the byte order that
        // the scan below expects.
        Surface conv(SDL_ConvertSurfaceFormat(back.s, SDL_PIXELFORMAT_RGB24, 0));
        if (!conv.s) out.fail(name, SDL_GetError());
        bool clean = true;
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(conv.s->pixels) + size_t(y) * conv.s->pitch;
            for (int x = 0; x < w; ++x)
                if (isKey(row[x * 3], row[x * 3 + 1], row[x * 3 + 2])) {
                    clean = false;
                    for (int dy = -2; dy <= 2; ++dy)
                        for (int dx = -2; dx <= 2; ++dx) {
                            int X = x + dx, Y = y + dy;
                            if (X < 0 || Y < 0 || X >= w || Y >= h) continue;
                            uint8_t& g = rgb[(size_t(Y) * w + X) * 3 + 1];
                            // The key has green 0, so raising green leads away from it. Only the
                            // source buffer changes, not the decoded copy being scanned; a texel
                            // near two hits gets 24.
                            g = uint8_t(std::min(255, g + 12));
                        }
                }
        }
        if (clean) {
            out.written(name);
            return;
        }
    }
    out.fail(name, "JPEG keeps decoding to the colour key");
}

} // namespace

void saveImage(Output& out, const std::string& name, const Canvas& canvas) {
    ensureImageLibrary();
    std::string path = out.prepare(name);
    int w = canvas.width(), h = canvas.height();
    if (endsWith(name, ".jpg")) {
        saveJpeg(out, name, path, canvas);
        return;
    }
    // Any name that ends in neither .jpg nor .png is saved as BMP.
    bool png = endsWith(name, ".png");
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, png ? 32 : 24, png ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24));
    if (!s.s) out.fail(name, SDL_GetError());
    for (int y = 0; y < h; ++y) {
        uint8_t* row = static_cast<uint8_t*>(s.s->pixels) + size_t(y) * s.s->pitch;
        for (int x = 0; x < w; ++x) {
            const Rgba& c = canvas.at(x, y);
            if (png) {
                uint8_t* p = row + x * 4;
                uint8_t a = byteOf(c.a);
                // Tested after rounding, so alpha too faint for one 8-bit step also becomes fully
                // zero.
                if (a == 0) {
                    p[0] = p[1] = p[2] = p[3] = 0;
                    continue;
                }
                p[0] = byteOf(c.r), p[1] = byteOf(c.g), p[2] = byteOf(c.b), p[3] = a;
                if (isKey(p[0], p[1], p[2])) p[0] = kKeyR + 1;
            } else {
                uint8_t* p = row + x * 3;
                // BMP has no alpha here, so coverage is cut at one half: 0.49 becomes the key, and
                // 0.5 is drawn darkened over the outline tone.
                if (c.a < 0.5f) {
                    p[0] = kKeyR, p[1] = kKeyG, p[2] = kKeyB;
                } else {
                    flatten(c, p);
                }
            }
        }
    }
    int rc = png ? IMG_SavePNG(s.s, path.c_str()) : SDL_SaveBMP(s.s, path.c_str());
    if (rc != 0) out.fail(name, png ? IMG_GetError() : SDL_GetError());
    out.written(name);
}

} // namespace datagen
