/*
 * Decodes a movie file and keeps its current frame in a texture. CmoviePlayer::open opens the
 * decoder, has TextureRenderer make the texture and upload a frame, and only then publishes the
 * sizes, scales and mediaPosition. After that the picture changes through Position::seek, which
 * moves the decoder and uploads the frame found there. Position borrows the decoder and the
 * renderer, so it must be destroyed before them.
 */
#include "media/movie_player.h"

#include "media/draw_context.h"
#include "platform/movie_decoder.h"

namespace {

// File names arrive as wide characters; the file system takes UTF-8.
std::string toUtf8(const std::wstring& wide) {
    std::string out;
    for (wchar_t wc : wide) {
        uint32_t c = uint32_t(wc);
        // Surrogates and values above 0x10FFFF have no UTF-8 form and become the replacement
        // character.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: U+3042 becomes E3 81 82.
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace

// ---- TextureRenderer ----

void TextureRenderer::setDevice(CdrawContext* d) { device = d; }

int TextureRenderer::setMediaType(int32_t width, int32_t height) {
    releaseTexture();
    videoWidth = width;
    videoHeight = height;
    // Rows of three-byte pixels rounded up to a multiple of four: width 638 needs 1914 bytes and
    // gets 1916.
    videoPitch = (width * 3 + 3) & ~3;
    if (!device || width <= 0 || height <= 0 || width > platform::kMaxMovieSide || height > platform::kMaxMovieSide)
        return kMovieTextureFailed;
    CtextureRecord* made = device->createTexture(kMovieTextureName, uint32_t(width), uint32_t(height));
    if (!made || made->texture == platform::gfx::kNoTexture) {
        device->releaseTexture(made);
        return kMovieTextureFailed;
    }
    texture = made;
    // Four bytes a pixel without row padding, reused for each sample until the size is set again.
    staging_ = std::make_unique<uint8_t[]>(size_t(width) * height * 4);
    return 0;
}

int TextureRenderer::doRenderSample(const uint8_t* rgb, int32_t pitch) {
    // A pitch shorter than one row of pixels would make the copy below read beyond the row.
    if (!rgb || !texture || !staging_ || pitch < videoWidth * 3) return kMovieTextureFailed;
    // The decoder gives the picture upright, so row r stays row r; every
    // pixel becomes opaque.
    uint8_t* out = staging_.get();
    for (int32_t y = 0; y < videoHeight; ++y) {
        // Steps by the caller's pitch, not videoPitch, so whatever padding the decoder's rows have
        // is skipped.
        const uint8_t* in = rgb + size_t(y) * pitch;
        for (int32_t x = 0; x < videoWidth; ++x, in += 3, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 0xFF;
        }
    }
    return device->uploadTexture(texture, staging_.get(), size_t(videoWidth) * 4) ? 0 : kMovieTextureFailed;
}

void TextureRenderer::releaseTexture() {
    if (texture && device) device->releaseTexture(texture);
    // Clearing the pointer lets this be called repeatedly without releasing the same record twice.
    texture = nullptr;
    staging_.reset();
}

// ---- CmoviePlayer ----

class CmoviePlayer::Position : public CmediaPosition {
public:
    Position(platform::MovieDecoder& decoder, TextureRenderer& renderer) : decoder_(decoder), renderer_(renderer) {}
    double duration() const override { return decoder_.duration(); }
    double currentPosition() const override { return decoder_.position(); }
    bool seek(double seconds) override {
        // When the decoder cannot seek, nothing is uploaded and the texture keeps its earlier
        // frame.
        if (!decoder_.seek(seconds)) return false;
        // Success means that the new frame has reached the texture, not just that the decoder
        // moved.
        return renderer_.doRenderSample(decoder_.pixels(), decoder_.stride()) == 0;
    }

private:
    platform::MovieDecoder& decoder_;
    TextureRenderer& renderer_;
};

CmoviePlayer::CmoviePlayer() = default;

// A constructor cannot return open's code; after a failure, mediaPosition stays null and failure
// holds the message.
CmoviePlayer::CmoviePlayer(CdrawContext* d, const std::wstring& fileName) {
    if (d && !fileName.empty()) open(d, fileName);
}

// close leaves the texture alone, so it is released here, through the device, which must therefore
// still exist.
CmoviePlayer::~CmoviePlayer() {
    close();
    renderer_.releaseTexture();
    texture = nullptr;
    device = nullptr;
}

int CmoviePlayer::open(CdrawContext* d, const std::wstring& fileName) { return open(d, toUtf8(fileName)); }

int CmoviePlayer::open(CdrawContext* d, const std::string& fileName) {
    close();
    // Must come before setDevice: the old texture has to go back to the device that made it.
    renderer_.releaseTexture();
    texture = nullptr;
    uScale = vScale = 1.0f;
    width = height = pitch = 0;
    failure.clear();
    device = d;
    renderer_.setDevice(d);

    // Held locally until everything has worked, so a failed open destroys it and leaves decoder_
    // empty.
    auto decoder = std::make_unique<platform::MovieDecoder>();
    int code = kMovieOk;
    const char* why = "";
    switch (decoder->open(fileName)) {
    case platform::MovieOpenResult::Ok: break;
    case platform::MovieOpenResult::NotFound:
        code = kMovieFileNotFound;
        why = "there is no such file";
        break;
    case platform::MovieOpenResult::CannotOpen:
        code = kMovieCannotOpen;
        why = "it cannot be read as a movie";
        break;
    case platform::MovieOpenResult::NoVideoStream:
        code = kMovieNoVideo;
        why = "it holds no picture";
        break;
    case platform::MovieOpenResult::NoFrames:
        code = kMovieNoFrames;
        why = "no frame of it can be decoded";
        break;
    case platform::MovieOpenResult::BadSize:
        code = kMovieTextureFailed;
        why = "its frames are too large";
        break;
    }
    if (code == kMovieOk) {
        code = renderer_.setMediaType(decoder->width(), decoder->height());
        if (code == 0) code = renderer_.doRenderSample(decoder->pixels(), decoder->stride());
        if (code != 0) {
            // The texture may already exist when the upload fails, so it is given back here.
            renderer_.releaseTexture();
            why = "no texture can be made for its frames";
        }
    }
    if (code != kMovieOk) {
        failure = fileName + " cannot be played: " + why + ".";
        return code;
    }

    // Borrowed from the renderer, which remains the one to release it.
    texture = renderer_.texture;
    width = renderer_.videoWidth;
    height = renderer_.videoHeight;
    pitch = renderer_.videoPitch;
    // The share of the texture that the picture covers: 640 pixels in a texture 1024 wide would
    // give 0.625, equal sizes give 1.
    uScale = float(width) / float(texture->width);
    vScale = float(height) / float(texture->height);
    decoder_ = std::move(decoder);
    // Refers to the decoder through decoder_, as the local pointer is empty after the move.
    position_ = std::make_unique<Position>(*decoder_, renderer_);
    mediaPosition = position_.get();
    return kMovieOk;
}

// Starts nothing itself; it reports whether a movie is open.
int CmoviePlayer::run() { return mediaPosition ? 0 : kMovieNoFrames; }

void CmoviePlayer::stop() {}

void CmoviePlayer::close() {
    stop();
    // Cleared first, then Position goes before the decoder it refers to. The texture stays, so the
    // last frame can still be drawn.
    mediaPosition = nullptr;
    position_.reset();
    decoder_.reset();
}
