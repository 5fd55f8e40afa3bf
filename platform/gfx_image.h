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

// The largest side of a picture the game loads (the drawing device's largest
// texture; a larger one could never be drawn).
constexpr uint32_t kLargestImageSide = 4096;

enum class ImageFormat { Unknown, Bmp, Png, Jpeg };
// The format the file's name gives (".bmp", ".png", ".jpg" or ".jpeg", in
// either case); a picture is decoded only as that format.
ImageFormat imageFormatOfName(const std::string& path);

// False (and `image` left empty) when the file is missing, not an image of
// the format its name gives, or declares a side above `largestSide` (refused
// from its header, before anything is decoded). `error`, when given, then
// says why, naming the file.
bool loadImage(const std::string& path, Image& image, uint32_t largestSide = kLargestImageSide,
               std::string* error = nullptr);
// Writes RGBA8 pixels (rows top first) as a PNG file.
bool savePng(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba);

} // namespace platform::gfx
