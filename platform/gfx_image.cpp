/*
 * Turns image files into RGBA8 pixels in memory and writes such pixels back as PNG. Loading goes
 * through gates in a fixed order: the format comes from the file name, the header bytes must match
 * it, and the declared sides must fit the limit before SDL_image decodes anything. The decoded
 * surface is then converted to one pixel layout and copied out row by row. Loading and saving
 * share the one-time set-up of the SDL_image loaders, and both free the SDL objects they create on
 * success and on failure.
 */
#include "platform/gfx_image.h"

#include "platform/files.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cctype>
#include <cstring>

namespace platform::gfx {

namespace {
// The flag is set before IMG_Init runs, so the loaders are asked for once per process, whatever
// that call returns.
void initImageLoaders() {
    static bool done = false;
    if (done) return;
    done = true;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}
} // namespace

namespace {

// These four readers do no bounds check: the caller must have made sure that the last byte read,
// at + 1 or at + 3, exists.
uint32_t le16(const std::vector<uint8_t>& b, size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; }
uint32_t le32(const std::vector<uint8_t>& b, size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }
uint32_t be16(const std::vector<uint8_t>& b, size_t at) { return uint32_t(b[at]) << 8 | uint32_t(b[at + 1]); }
uint32_t be32(const std::vector<uint8_t>& b, size_t at) { return be16(b, at) << 16 | be16(b, at + 2); }

// The size the header declares; false when the bytes do not start as the format.
bool declaredSize(const std::vector<uint8_t>& b, ImageFormat format, uint32_t& w, uint32_t& h) {
    switch (format) {
    case ImageFormat::Bmp: {
        // 26 bytes reach to the end of the height field, which starts at 22 and is four bytes
        // long.
        if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return false;
        if (le32(b, 14) == 12) { // the old core header: 16-bit sides
            w = le16(b, 18);
            h = le16(b, 20);
        } else {
            // Negating in unsigned arithmetic gives the magnitude without signed overflow: a
            // stored height of 0xFFFFFF9C (-100) becomes 100.
            auto side = [](uint32_t v) { return v & 0x80000000u ? 0u - v : v; }; // negative: rows top first
            w = side(le32(b, 18));
            h = side(le32(b, 22));
        }
        return true;
    }
    case ImageFormat::Png: {
        static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        // The IHDR chunk must come first in a PNG, so its name sits at 12 and the big-endian sides
        // at 16 and 20, within the 24 bytes asked for.
        if (b.size() < 24 || std::memcmp(b.data(), kSignature, 8) != 0 || std::memcmp(&b[12], "IHDR", 4) != 0)
            return false;
        w = be32(b, 16);
        h = be32(b, 20);
        return true;
    }
    case ImageFormat::Jpeg: {
        if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
        size_t at = 2;
        // Segments up to the first frame header, which holds the size.
        while (at + 4 <= b.size()) {
            if (b[at] != 0xFF) return false;
            uint8_t marker = b[at + 1];
            // Steps one byte only, because the second 0xFF may itself be the start of the next
            // marker.
            if (marker == 0xFF) { // fill byte
                ++at;
                continue;
            }
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length
                at += 2;
                continue;
            }
            uint32_t length = be16(b, at + 2);
            // 0xC4, 0xC8 and 0xCC lie within the frame range but carry tables or are reserved, so
            // they are skipped like other segments.
            bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) {
                // The frame header holds marker (2 bytes), length (2), precision (1), then height
                // before width, so the last byte read is at + 8.
                if (at + 9 > b.size()) return false;
                h = be16(b, at + 5);
                w = be16(b, at + 7);
                return true;
            }
            if (length < 2) return false;
            // The length counts its own two bytes but not the marker: a segment at 2 with length
            // 16 puts the next marker at 20.
            at += 2 + length;
        }
        return false;
    }
    case ImageFormat::Unknown: break;
    }
    return false;
}

} // namespace

ImageFormat imageFormatOfName(const std::string& path) {
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a directory: "shots.png/title" has no extension and
    // gives Unknown.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return ImageFormat::Unknown;
    std::string ext = path.substr(dot + 1);
    // The cast matters because std::tolower is undefined for negative values, which a plain char
    // above 127 may have.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "bmp") return ImageFormat::Bmp;
    if (ext == "png") return ImageFormat::Png;
    if (ext == "jpg" || ext == "jpeg") return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

bool loadImage(const std::string& path, Image& image, uint32_t largestSide, std::string* error) {
    image = {};
    auto fail = [&](const std::string& why) {
        if (error) *error = path + ": " + why;
        return false;
    };
    const ImageFormat format = imageFormatOfName(path);
    if (format == ImageFormat::Unknown) return fail("not a BMP, PNG or JPEG name");
    auto bytes = readFile(path);
    if (!bytes) return fail("cannot be read");
    uint32_t w = 0, h = 0;
    if (!declaredSize(*bytes, format, w, h)) return fail("not an image of the format its name gives");
    if (w == 0 || h == 0) return fail("an empty picture");
    if (w > largestSide || h > largestSide)
        return fail(std::to_string(w) + " by " + std::to_string(h) + " pixels, larger than the " +
                    std::to_string(largestSide) + " a side the drawing device takes");

    initImageLoaders();
    // The stream reads straight from `bytes` without copying, so `bytes` must outlive it.
    SDL_RWops* in = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
    if (!in) return fail("cannot be read");
    SDL_Surface* loaded = nullptr;
    switch (format) {
    case ImageFormat::Bmp: loaded = IMG_LoadBMP_RW(in); break;
    case ImageFormat::Png: loaded = IMG_LoadPNG_RW(in); break;
    case ImageFormat::Jpeg: loaded = IMG_LoadJPG_RW(in); break;
    case ImageFormat::Unknown: break;
    }
    // The format-specific loaders leave the stream open, so it is closed here whether decoding
    // worked or not.
    SDL_RWclose(in);
    if (!loaded) return fail("does not decode");
    // RGBA32 means the byte order R, G, B, A on any machine, so palette and 24-bit pictures also
    // end up with four bytes a pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return fail("does not decode");
    // The limit is tested again on the decoded surface, since the allocation and copy below use
    // its size and not the header's.
    if (rgba->w <= 0 || rgba->h <= 0 || uint32_t(rgba->w) > largestSide || uint32_t(rgba->h) > largestSide) {
        SDL_FreeSurface(rgba);
        return fail("decodes to another size than its header declares");
    }
    image.width = uint32_t(rgba->w);
    image.height = uint32_t(rgba->h);
    image.rgba.resize(size_t(image.width) * image.height * 4);
    SDL_LockSurface(rgba);
    // Copied by row because the surface's pitch may be wider than width * 4, while the vector is
    // packed: at width 3, row 2 starts at byte 24.
    for (uint32_t row = 0; row < image.height; ++row)
        std::memcpy(&image.rgba[size_t(row) * image.width * 4], static_cast<const uint8_t*>(rgba->pixels) + size_t(row) * rgba->pitch,
                    size_t(image.width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool savePng(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
    // A buffer longer than needed is accepted and its tail ignored; a 2 by 3 picture needs 24
    // bytes.
    if (width == 0 || height == 0 || rgba.size() < size_t(width) * height * 4) return false;
    initImageLoaders();
    // The surface borrows the caller's pixels, so freeing it leaves them alone; the const_cast
    // only satisfies SDL's signature, as saving just reads them.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), int(width), int(height), 32,
                                                        int(width * 4), SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

} // namespace platform::gfx
