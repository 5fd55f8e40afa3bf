#pragma once
// Image files (BMP, PNG, JPEG) decoded to RGBA8, rows top first.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::gfx {

struct Image {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba; // bytes R, G, B, A
};

// False (and `image` left empty) when the file is missing or not an image.
bool loadImage(const std::string& path, Image& image);
// Writes RGBA8 pixels (rows top first) as a PNG file.
bool savePng(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba);

} // namespace platform::gfx
