/*
 * Makes the test movies and the files that are no proper movies, and compares decoded colours. The
 * two movie writers fill tightly packed RGB frames with solidFrame() and pass them to an encoder,
 * while the other makers build their bytes in memory and return them. The same arguments give the
 * same bytes there, so failures can be repeated.
 */
#include "tests/platform/movie_files.h"

#include "platform/movie_encoder.h"

#include <cstdlib>
#include <random>

namespace movie_files {

// Any two entries differ by at least 70 on some channel, far more than twice kTolerance, so a
// decoded colour can match one entry at most. Tests index this table directly, so its order
// matters.
const Rgb kColours[] = {
    {230, 30, 30},   {30, 200, 40}, {40, 40, 220},  {230, 220, 40}, {220, 40, 220},  {40, 210, 210},
    {250, 250, 250}, {20, 20, 20},  {240, 130, 20}, {120, 60, 200}, {130, 130, 130}, {20, 110, 60},
};
const int kColourCount = int(sizeof(kColours) / sizeof(kColours[0]));

std::vector<uint8_t> solidFrame(int w, int h, Rgb c) {
    std::vector<uint8_t> px(size_t(w) * h * 3);
    for (size_t i = 0; i < px.size(); i += 3) {
        px[i] = uint8_t(c.r);
        px[i + 1] = uint8_t(c.g);
        px[i + 2] = uint8_t(c.b);
    }
    return px;
}

bool writeColourMovie(const std::string& path, int frames, int fps, int w, int h) {
    platform::MovieEncoder enc;
    if (!enc.open(path, w, h, fps)) return false;
    // The temporary frame lives until the end of the whole expression, so its pointer holds during
    // addFrame().
    for (int i = 0; i < frames; ++i)
        if (!enc.addFrame(solidFrame(w, h, kColours[i % kColourCount]).data())) return false;
    return enc.frameCount() == frames && enc.close();
}

bool writeHalvesMovie(const std::string& path, int frames, int w, int h, Rgb top, Rgb bottom) {
    std::vector<uint8_t> px = solidFrame(w, h, top);
    // An odd height gives its extra row to the bottom: 5 rows split into 2 and 3.
    std::vector<uint8_t> lower = solidFrame(w, h - h / 2, bottom);
    std::copy(lower.begin(), lower.end(), px.begin() + size_t(h / 2) * w * 3);
    platform::MovieEncoder enc;
    if (!enc.open(path, w, h, 25)) return false;
    for (int i = 0; i < frames; ++i)
        if (!enc.addFrame(px.data())) return false;
    return enc.close();
}

std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = char(gen() & 0xff);
    return s;
}

namespace {
// Shifting puts the low byte first on any machine: 8000 is 0x1F40 and becomes 40 1F 00 00.
std::string le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string le16(uint16_t v) { return {char(v), char(v >> 8)}; }
} // namespace

std::string waveFile() {
    std::string pcm(8000, '\0');
    // PCM, one channel, 8000 samples and 8000 bytes a second, one byte a sample at 8 bits; the pcm
    // data therefore lasts one second.
    std::string fmt = le16(1) + le16(1) + le32(8000) + le32(8000) + le16(1) + le16(8);
    std::string body = "WAVE" + std::string("fmt ") + le32(uint32_t(fmt.size())) + fmt + "data" +
                       le32(uint32_t(pcm.size())) + pcm;
    // The RIFF size leaves out its own eight-byte header: 4 + 24 + 8 + 8000 = 8036.
    return "RIFF" + le32(uint32_t(body.size())) + body;
}

std::string rawPictures(int w, int h, int frames) {
    std::string s = "YUV4MPEG2 W" + std::to_string(w) + " H" + std::to_string(h) + " F25:1 Ip A1:1 C420jpeg\n";
    // One full plane and two quarter planes: 16 by 16 takes 256 + 64 + 64 = 384 bytes.
    size_t frameBytes = size_t(w) * h * 3 / 2;
    for (int i = 0; i < frames; ++i) s += "FRAME\n" + std::string(frameBytes, char(100));
    return s;
}

::testing::AssertionResult near(Rgb got, Rgb want) {
    if (std::abs(got.r - want.r) <= kTolerance && std::abs(got.g - want.g) <= kTolerance &&
        std::abs(got.b - want.b) <= kTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r
                                         << "," << want.g << "," << want.b << ")";
}

} // namespace movie_files
