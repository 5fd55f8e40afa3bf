#pragma once
// The movie texture: a stage movie decoded into a texture of the drawing
// context, frame by frame at the positions the caller seeks to. Decoding
// happens inside the seek, so the frame is in the texture when it returns.
#include <cstdint>
#include <memory>
#include <string>

class CdrawContext;
struct CtextureRecord;

namespace platform {
class MovieDecoder;
}

// Failure codes of CmoviePlayer::open.
enum : int {
    kMovieOk = 0,
    kMovieFileNotFound = 0x10,
    kMovieCannotOpen = 0x11,
    kMovieNoVideo = 0x12,
    kMovieNoFrames = 0x13,
    kMovieTextureFailed = 0x14,
};

// The name under which the movie texture can be drawn (drawSprite and the like).
constexpr const char* kMovieTextureName = "movie";

// Duration, current position and seeking of the open movie, in seconds.
class CmediaPosition {
public:
    virtual ~CmediaPosition() = default;
    virtual double duration() const = 0;
    // The position of the last seek (0 after opening).
    virtual double currentPosition() const = 0;
    // Puts the frame shown at that position into the movie texture: the last
    // frame that starts at or before it; beyond the end the last frame. False
    // when no frame could be decoded (the texture keeps the previous one).
    virtual bool seek(double seconds) = 0;
};

// Receives decoded frames and writes them into the movie texture.
class TextureRenderer {
public:
    CdrawContext* device = nullptr;
    CtextureRecord* texture = nullptr;
    int32_t videoWidth = 0, videoHeight = 0, videoPitch = 0;

    void setDevice(CdrawContext* device);
    // Creates the texture for frames of that size; 0, or kMovieTextureFailed
    // when the size is zero or too large or the texture cannot be made.
    int setMediaType(int32_t width, int32_t height);
    // Copies one frame (RGB24, rows top first, pitch bytes apart) into the
    // texture, opaque. 0, or kMovieTextureFailed without texture or pixels.
    int doRenderSample(const uint8_t* rgb, int32_t pitch);
    // Frees the texture.
    void releaseTexture();

private:
    std::unique_ptr<uint8_t[]> staging_;
};

class CmoviePlayer {
public:
    CdrawContext* device = nullptr;
    // The texture frames are written into; null while no movie is open
    // successfully (it must not be drawn then).
    CtextureRecord* texture = nullptr;
    // Null while no movie is open.
    CmediaPosition* mediaPosition = nullptr;
    int32_t width = 0, height = 0;
    int32_t pitch = 0; // bytes per row of a decoded frame: width * 3 rounded up to 4
    // The part of the texture that the frame fills.
    float uScale = 1.0f, vScale = 1.0f;
    // Why the last open failed, naming the file ("<file> cannot be played:
    // <why>."); empty after a successful one.
    std::string failure;

    CmoviePlayer();
    // Opens the file at once when both are given.
    CmoviePlayer(CdrawContext* device, const std::wstring& fileName);
    ~CmoviePlayer();
    CmoviePlayer(const CmoviePlayer&) = delete;
    CmoviePlayer& operator=(const CmoviePlayer&) = delete;

    // Opens the movie and shows its first frame in the texture: 0, or a
    // failure code with `failure` set (then there is no texture). The player
    // shows no message: what follows from a failure is the caller's to say.
    int open(CdrawContext* device, const std::wstring& fileName);
    int open(CdrawContext* device, const std::string& fileName);
    // The frames come from seeks; running and stopping keep the shown frame.
    int run();
    void stop();
    // Stops and closes the movie; the texture stays until destruction or the
    // next open.
    void close();

private:
    class Position;
    TextureRenderer renderer_;
    std::unique_ptr<platform::MovieDecoder> decoder_;
    std::unique_ptr<Position> position_;
};
