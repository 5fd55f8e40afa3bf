#pragma once
// A small MPEG-1 movie writer (MPEG program stream, video only), used to make
// the stage movies at build time and test movies in tests. The output is the
// same byte for byte for the same frames: single-threaded, bit-exact encoder.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class MovieEncoder {
public:
    MovieEncoder();
    ~MovieEncoder(); // closes the file if still open
    MovieEncoder(const MovieEncoder&) = delete;
    MovieEncoder& operator=(const MovieEncoder&) = delete;

    // Width and height: even, 2 to 4094. fps: a whole MPEG-1 frame rate
    // (24, 25, 30, 50 or 60). False (and nothing open) on any failure.
    bool open(const std::string& path, int width, int height, int fps);
    // One frame of RGB24 pixels, top row first; stride is the bytes per row
    // (0 means width * 3). False when no movie is open or encoding failed.
    bool addFrame(const uint8_t* rgb, int stride = 0);
    // Flushes the encoder and finishes the file. False when nothing was open
    // or the file could not be finished.
    bool close();

    bool isOpen() const;
    int frameCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
