/*
 * Checks the encoder and the decoder against each other. Movies are written into a temporary
 * folder, opened again, and a pixel is compared through near() with the colour its frame number
 * stands for. Since frame i carries colour i mod kColourCount, the picture itself tells where a
 * seek landed. The later tests feed in absent, broken or shortened files and look at the open
 * result and at whether seeks still return. A decoder has to be opened with success before
 * pixelAt() may read from it.
 */
#include "platform/movie_decoder.h"
#include "platform/movie_encoder.h"
#include "tests/platform/movie_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using platform::MovieDecoder;
using platform::MovieEncoder;
using platform::MovieOpenResult;

using namespace movie_files;

namespace {

// The ASSERT macros need a function that returns void, and a failure leaves just this helper; the
// calling test carries on after it.
void writeColourMovieOrFail(const std::string& path, int frames, int fps, int w = 64, int h = 48) {
    ASSERT_TRUE(writeColourMovie(path, frames, fps, w, h));
}

// Steps by stride() and not by width * 3, because rows may be padded. Needs an open decoder, as
// pixels() is null after a failed open.
Rgb pixelAt(const MovieDecoder& d, int x, int y) {
    const uint8_t* p = d.pixels() + size_t(y) * d.stride() + size_t(x) * 3;
    return {p[0], p[1], p[2]};
}

} // namespace

TEST(MovieEncoder, RefusesSizesAndRatesMpeg1CannotCarry) {
    TempDir dir;
    MovieEncoder enc;
    // Each call spoils one argument: an odd width, a zero height, a rate of 17, a folder that does
    // not exist.
    EXPECT_FALSE(enc.open(dir.file("a.mpeg"), 63, 48, 25));
    EXPECT_FALSE(enc.open(dir.file("a.mpeg"), 64, 0, 25));
    EXPECT_FALSE(enc.open(dir.file("a.mpeg"), 64, 48, 17));
    EXPECT_FALSE(enc.open(dir.file("no/such/folder/a.mpeg"), 64, 48, 25));
    // After nothing but refused opens the encoder must still count as closed, so adding a frame
    // and closing both report failure.
    EXPECT_FALSE(enc.isOpen());
    EXPECT_FALSE(enc.addFrame(solidFrame(64, 48, kColours[0]).data()));
    EXPECT_FALSE(enc.close());
}

TEST(MovieEncoder, SameFramesGiveTheSameBytes) {
    TempDir dir;
    writeColourMovieOrFail(dir.file("a.mpeg"), 20, 30);
    writeColourMovieOrFail(dir.file("b.mpeg"), 20, 30);
    std::string a = readWholeFile(dir.file("a.mpeg"));
    // Without a floor on the size, two nearly empty files would pass as equal.
    EXPECT_GT(a.size(), 1000u);
    EXPECT_EQ(a, readWholeFile(dir.file("b.mpeg")));
}

TEST(MovieEncoder, StrideLetsRowsCarryPadding) {
    TempDir dir;
    // 32 * 3 + 8 gives 104 bytes a row, the last 8 of them zero.
    const int w = 32, h = 16, stride = w * 3 + 8;
    std::vector<uint8_t> padded(size_t(stride) * h, 0);
    std::vector<uint8_t> solid = solidFrame(w, h, kColours[2]);
    for (int y = 0; y < h; ++y) std::copy_n(solid.data() + y * w * 3, w * 3, padded.data() + y * stride);
    MovieEncoder enc;
    ASSERT_TRUE(enc.open(dir.file("p.mpeg"), w, h, 25));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(enc.addFrame(padded.data(), stride));
    ASSERT_TRUE(enc.close());
    MovieDecoder dec;
    ASSERT_EQ(dec.open(dir.file("p.mpeg")), MovieOpenResult::Ok);
    // Had the rows been read as tightly packed, row 8 would start at byte 768, which is 40 bytes
    // into padded row 7. Its last pixel would then take its bytes as blue, red, green, and the
    // comparison would fail.
    EXPECT_TRUE(near(pixelAt(dec, w - 1, h / 2), kColours[2]));
}

class MovieDecoderColours : public ::testing::TestWithParam<int> {}; // frames per second

TEST_P(MovieDecoderColours, MiddleOfEachFrameShowsThatFrame) {
    const int fps = GetParam();
    const int frames = 30; // more than two key-frame intervals
    TempDir dir;
    writeColourMovieOrFail(dir.file("m.mpeg"), frames, fps);
    MovieDecoder dec;
    ASSERT_EQ(dec.open(dir.file("m.mpeg")), MovieOpenResult::Ok);
    EXPECT_EQ(dec.width(), 64);
    EXPECT_EQ(dec.height(), 48);
    EXPECT_EQ(dec.stride(), 192);
    // Leaves room for one frame more or less: at 25 fps the 30 frames last 1.2 s, give or take
    // 0.0404 s.
    EXPECT_NEAR(dec.duration(), double(frames) / fps, 1.01 / fps);
    EXPECT_TRUE(near(pixelAt(dec, 10, 10), kColours[0])) << "the first frame is shown after open";

    // Forward, then backward, then in a scattered order, so that both
    // decoding on and jumping back to a key frame are used.
    std::vector<int> order;
    for (int i = 0; i < frames; ++i) order.push_back(i);
    for (int i = frames - 1; i >= 0; --i) order.push_back(i);
    // The fixed seed repeats the same scattered order from run to run with the same standard
    // library.
    std::mt19937 gen(7);
    // The first entries of the list are still the ascending run, so the shuffled part holds each
    // frame once.
    std::vector<int> scattered(order.begin(), order.begin() + frames);
    std::shuffle(scattered.begin(), scattered.end(), gen);
    order.insert(order.end(), scattered.begin(), scattered.end());
    for (int i : order) {
        // Asks for the middle of a frame, so rounding cannot tip into a neighbour: at 25 fps frame
        // 7 lasts from 0.28 to 0.32 and is asked for at 0.30.
        double at = (i + 0.5) / fps;
        ASSERT_TRUE(dec.seek(at)) << "frame " << i;
        EXPECT_DOUBLE_EQ(dec.position(), at);
        // position() gives back the time asked for, while frameTime() gives the start of the frame
        // shown. This also tells apart frames of the same colour, such as 0, 12 and 24.
        EXPECT_NEAR(dec.frameTime(), double(i) / fps, 1e-3) << "frame " << i;
        EXPECT_TRUE(near(pixelAt(dec, 32, 24), kColours[i % kColourCount])) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, MovieDecoderColours, ::testing::Values(24, 25, 30, 60),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST(MovieDecoder, ExactFrameStartShowsThatFrame) {
    TempDir dir;
    writeColourMovieOrFail(dir.file("m.mpeg"), 12, 25);
    MovieDecoder dec;
    ASSERT_EQ(dec.open(dir.file("m.mpeg")), MovieOpenResult::Ok);
    // Exact starts such as 3 / 25.0 have no exact binary form, so a strict comparison could land
    // one frame early. The order jumps back, on and back again; twelve frames use each colour
    // once, so no modulo is needed.
    for (int i : {5, 3, 11, 0}) {
        ASSERT_TRUE(dec.seek(i / 25.0));
        EXPECT_TRUE(near(pixelAt(dec, 1, 1), kColours[i])) << "frame " << i;
    }
}

TEST(MovieDecoder, SeeksOutsideTheMovieGiveItsEnds) {
    TempDir dir;
    writeColourMovieOrFail(dir.file("m.mpeg"), 26, 25);
    const Rgb last = kColours[25 % kColourCount];
    MovieDecoder dec;
    ASSERT_EQ(dec.open(dir.file("m.mpeg")), MovieOpenResult::Ok);
    // The 26 frames last 1.04 s. 0.3 s is frame 7 and stands between the outside times to show
    // that a seek past an end does not spoil the next one. 1e30 seconds fits in no 64-bit integer,
    // which tries how such a time becomes a timestamp.
    for (double at : {dec.duration() + 0.01, 5.0, 1e30, 0.3, -1.0, dec.duration() + 100.0, -1e30}) {
        ASSERT_TRUE(dec.seek(at)) << at;
        Rgb want = at < 0 ? kColours[0] : at < 1 ? kColours[7] : last;
        EXPECT_TRUE(near(pixelAt(dec, 5, 5), want)) << at;
    }
}

TEST(MovieDecoder, PictureIsUpright) {
    TempDir dir;
    const int w = 80, h = 60;
    const Rgb top{230, 30, 30}, bottom{30, 40, 220};
    ASSERT_TRUE(writeHalvesMovie(dir.file("u.mpeg"), 5, w, h, top, bottom));
    MovieDecoder dec;
    ASSERT_EQ(dec.open(dir.file("u.mpeg")), MovieOpenResult::Ok);
    ASSERT_TRUE(dec.seek(2.5 / 25));
    EXPECT_EQ(dec.stride(), 240);
    for (int x : {0, w / 2, w - 1}) {
        EXPECT_TRUE(near(pixelAt(dec, x, 2), top)) << x;
        // Rows 24 and 36 stay six rows away from the edge at row 30, where lossy coding mixes the
        // two colours.
        EXPECT_TRUE(near(pixelAt(dec, x, h / 2 - 6), top)) << x;
        EXPECT_TRUE(near(pixelAt(dec, x, h / 2 + 6), bottom)) << x;
        EXPECT_TRUE(near(pixelAt(dec, x, h - 1), bottom)) << x;
    }
}

TEST(MovieDecoder, RowsArePaddedToFourBytes) {
    TempDir dir;
    writeColourMovieOrFail(dir.file("o.mpeg"), 3, 25, 30, 10); // 90 bytes a row
    MovieDecoder dec;
    ASSERT_EQ(dec.open(dir.file("o.mpeg")), MovieOpenResult::Ok);
    EXPECT_EQ(dec.stride(), 92);
    // The last pixel starts at byte 9 * 92 + 87 = 915, so it comes out right only if the padding
    // of the nine rows above is counted.
    EXPECT_TRUE(near(pixelAt(dec, 29, 9), kColours[0]));
}

// One broken file and the answer open() must give. The name becomes part of the test's name, so it
// may hold only letters, digits and underscores.
struct BadMovie {
    const char* name;
    std::string bytes;
    MovieOpenResult result;
};
// GoogleTest finds this by argument-dependent lookup; without it a failure would print the raw
// bytes of the object.
void PrintTo(const BadMovie& m, std::ostream* os) { *os << m.name; }

class MovieDecoderBadFiles : public ::testing::TestWithParam<BadMovie> {};

TEST_P(MovieDecoderBadFiles, OpenFailsAndLeavesNothingOpen) {
    TempDir dir;
    dir.write("bad.mpeg", GetParam().bytes);
    MovieDecoder dec;
    EXPECT_EQ(dec.open(dir.file("bad.mpeg")), GetParam().result);
    EXPECT_FALSE(dec.isOpen());
    EXPECT_EQ(dec.pixels(), nullptr);
    EXPECT_EQ(dec.width(), 0);
    EXPECT_FALSE(dec.seek(0.5));
}

// Each file fails for its own reason: "sound" is well formed but has no pictures, "huge" does hold
// a frame so that its size is what is wrong, and "noframes" has a good header with nothing behind
// it. The fixed seed keeps "random" the same in each run.
INSTANTIATE_TEST_SUITE_P(
    Files, MovieDecoderBadFiles,
    ::testing::Values(BadMovie{"empty", "", MovieOpenResult::CannotOpen},
                      BadMovie{"random", randomBytes(20000, 1), MovieOpenResult::CannotOpen},
                      BadMovie{"sound", waveFile(), MovieOpenResult::NoVideoStream},
                      BadMovie{"huge", rawPictures(platform::kMaxMovieSide + 2, 2, 1), MovieOpenResult::BadSize},
                      BadMovie{"noframes", rawPictures(16, 16, 0), MovieOpenResult::NoFrames}),
    [](const ::testing::TestParamInfo<BadMovie>& info) { return std::string(info.param.name); });

TEST(MovieDecoder, MissingFileIsNotFound) {
    TempDir dir;
    MovieDecoder dec;
    EXPECT_EQ(dec.open(dir.file("none.mpeg")), MovieOpenResult::NotFound);
    EXPECT_EQ(dec.open(dir.path()), MovieOpenResult::CannotOpen) << "a folder is no movie";
    EXPECT_FALSE(dec.isOpen());
}

TEST(MovieDecoder, TruncatedMovieNeverHangs) {
    TempDir dir;
    writeColourMovieOrFail(dir.file("m.mpeg"), 40, 25);
    std::string whole = readWholeFile(dir.file("m.mpeg"));
    int opened = 0;
    for (size_t cut : {whole.size() / 10, whole.size() / 3, whole.size() * 2 / 3}) {
        dir.write("cut.mpeg", whole.substr(0, cut));
        MovieDecoder dec;
        MovieOpenResult r = dec.open(dir.file("cut.mpeg"));
        if (r != MovieOpenResult::Ok) continue; // too little left to show anything
        ++opened;
        // The results are ignored because many of these frames lie beyond the cut; what counts is
        // that each call returns.
        for (int i = 0; i < 40; i += 3) dec.seek((i + 0.5) / 25);
        // However short the piece, a time past its end must still find a picture, and going back
        // to zero must find the first frame.
        EXPECT_TRUE(dec.seek(100.0)) << cut;
        EXPECT_TRUE(dec.seek(0.0)) << cut;
        EXPECT_TRUE(near(pixelAt(dec, 3, 3), kColours[0])) << cut;
    }
    EXPECT_GE(opened, 2) << "the longer pieces still hold whole frames";
}

TEST(MovieDecoder, CorruptedMiddleStillDecodes) {
    TempDir dir;
    writeColourMovieOrFail(dir.file("m.mpeg"), 40, 25);
    std::string bytes = readWholeFile(dir.file("m.mpeg"));
    std::string noise = randomBytes(bytes.size() / 4, 3);
    // Overwrites the bytes from one third to seven twelfths with noise of the same length, so the
    // file keeps its size and both its ends.
    bytes.replace(bytes.size() / 3, noise.size(), noise);
    dir.write("c.mpeg", bytes);
    MovieDecoder dec;
    ASSERT_EQ(dec.open(dir.file("c.mpeg")), MovieOpenResult::Ok);
    for (int i = 0; i < 40; ++i) dec.seek((i + 0.5) / 25); // must return, whatever it shows
    EXPECT_TRUE(dec.seek(0.02));
    EXPECT_TRUE(near(pixelAt(dec, 3, 3), kColours[0]));
}

TEST(MovieDecoder, ReopenAndCloseRepeatedly) {
    TempDir dir;
    writeColourMovieOrFail(dir.file("m.mpeg"), 15, 25);
    MovieDecoder dec;
    for (int n = 0; n < 100; ++n) {
        ASSERT_EQ(dec.open(dir.file("m.mpeg")), MovieOpenResult::Ok);
        // i runs to 14, past the twelve colours, so frame 13 shows colour 1.
        int i = n % 15;
        ASSERT_TRUE(dec.seek((i + 0.5) / 25));
        EXPECT_TRUE(near(pixelAt(dec, 7, 7), kColours[i % kColourCount]));
        if (n % 2) dec.close(); // the other half is closed by the next open
    }
}
