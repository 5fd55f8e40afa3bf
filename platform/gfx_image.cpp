#include "platform/gfx_image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace platform::gfx {

namespace {
void initImageLoaders() {
    static bool done = false;
    if (done) return;
    done = true;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}
} // namespace

bool loadImage(const std::string& path, Image& image) {
    image = {};
    initImageLoaders();
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    if (rgba->w <= 0 || rgba->h <= 0) {
        SDL_FreeSurface(rgba);
        return false;
    }
    image.width = uint32_t(rgba->w);
    image.height = uint32_t(rgba->h);
    image.rgba.resize(size_t(image.width) * image.height * 4);
    SDL_LockSurface(rgba);
    for (uint32_t row = 0; row < image.height; ++row)
        std::memcpy(&image.rgba[size_t(row) * image.width * 4], static_cast<const uint8_t*>(rgba->pixels) + size_t(row) * rgba->pitch,
                    size_t(image.width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool savePng(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
    if (width == 0 || height == 0 || rgba.size() < size_t(width) * height * 4) return false;
    initImageLoaders();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), int(width), int(height), 32,
                                                        int(width * 4), SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

} // namespace platform::gfx
