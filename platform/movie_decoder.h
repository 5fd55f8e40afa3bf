#pragma once
// Movie frames at a position: opens a movie file, reports its size and
// duration, and on a seek decodes the frame shown at that position into
// upright 24-bit pixels. Only the video stream is read; decoding is
// synchronous on the caller's thread.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

enum class MovieOpenResult {
    Ok,
    NotFound,      // no such file
    CannotOpen,    // the file exists but is no movie we can read
    NoVideoStream, // a media file without pictures
    NoFrames,      // no decoder for the pictures, or none could be decoded
    BadSize,       // a frame size of zero or above kMaxMovieSide
};

// The largest width or height accepted; larger frames are refused before
// anything of that size is allocated.
constexpr int kMaxMovieSide = 4096;

class MovieDecoder {
public:
    MovieDecoder();
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // On success the first frame is decoded and shown (position 0).
    // On failure nothing stays open.
    MovieOpenResult open(const std::string& path);
    void close();
    bool isOpen() const;

    int width() const;
    int height() const;
    // Seconds; 0 when nothing is open.
    double duration() const;
    // The position of the last seek in seconds (0 after open).
    double position() const;

    // Shows the frame on screen at the position: the last frame whose start
    // is at or before it, decoded from the key frame before it. Positions
    // before the start give the first frame, beyond the end the last one.
    // Decoding is bounded, so a broken file cannot hang the caller. False
    // when nothing is open or no frame could be decoded (the previous frame
    // then stays shown).
    bool seek(double seconds);

    // The shown frame: RGB24, top row first, stride() bytes per row
    // ((width * 3 + 3) rounded down to a multiple of 4). Null when nothing is open.
    const uint8_t* pixels() const;
    int stride() const;
    // Start of the shown frame in seconds from the start of the movie.
    double frameTime() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
