/*
 * Opens small generated movies with CmoviePlayer and checks that seeking puts the right frame,
 * upright and opaque, into a texture registered under kMovieTextureName. One fixture uses a
 * recording device, whose stored texels can be read directly; the other opens a real window and
 * reads pixels back from a render target. A test opens a movie, seeks through mediaPosition and
 * then inspects the texture. A failed open reports through its return code and player.failure,
 * shows no message box and drops the movie opened before it. close() gives up the media but leaves
 * the texture until the player is destroyed or opens another movie.
 */
#include "media/movie_player.h"

#include "media/draw_context.h"
#include "platform/gfx_recording.h"
#include "platform/message_box.h"
#include "tests/platform/movie_files.h"
#include "tests/support/gl_test_window.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>


using namespace movie_files;

namespace {

class MoviePlayerTest : public ::testing::Test {
protected:
    platform::gfx::RecordingDevice& device = g_graphics.useRecordingDevice();
    platform::ScriptedMessageBoxes boxes;
    TempDir dir;

    // Players are locals of the test body, so they are destroyed before the fixture shuts the
    // device down.
    ~MoviePlayerTest() override { g_graphics.shutdown(); }

    // The uploaded pixels of the movie texture.
    const std::vector<uint8_t>& texels(const CmoviePlayer& player) {
        return device.textures.at(player.texture->texture).rgba;
    }
    Rgb texelAt(const CmoviePlayer& player, int x, int y) {
        // Rows are as long as the texture is wide, four bytes a pixel: texel (32, 24) of a 64 wide
        // texture starts at (24 * 64 + 32) * 4 = 6272.
        const uint8_t* p = &texels(player)[(size_t(y) * player.texture->width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    bool opaque(const CmoviePlayer& player) {
        const std::vector<uint8_t>& t = texels(player);
        for (size_t i = 3; i < t.size(); i += 4)
            if (t[i] != 0xFF) return false;
        return true;
    }
    size_t plainTextures() const {
        size_t n = 0;
        for (const auto& [id, t] : device.textures) n += !t.renderTarget;
        return n;
    }
};

} // namespace

TEST_F(MoviePlayerTest, SeekPutsThatFrameIntoTheTexture) {
    const int fps = 25, frames = 30;
    ASSERT_TRUE(writeColourMovie(dir.file("m.mpeg"), frames, fps));
    CmoviePlayer player;
    ASSERT_EQ(player.open(&g_graphics.draw, dir.file("m.mpeg")), kMovieOk);
    ASSERT_NE(player.texture, nullptr);
    ASSERT_NE(player.mediaPosition, nullptr);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(player.width, 64);
    EXPECT_EQ(player.height, 48);
    EXPECT_EQ(player.pitch, 192);
    EXPECT_EQ(player.texture->width, 64u);
    EXPECT_EQ(player.texture->height, 48u);
    EXPECT_FLOAT_EQ(player.uScale, float(player.width) / float(player.texture->width));
    EXPECT_FLOAT_EQ(player.vScale, float(player.height) / float(player.texture->height));
    EXPECT_NEAR(player.mediaPosition->duration(), double(frames) / fps, 1.01 / fps);
    EXPECT_TRUE(near(texelAt(player, 0, 0), kColours[0])) << "the first frame is there after open";

    // The order mixes steps to a neighbouring frame, jumps ahead, jumps back and a return to 0,
    // because a decoder that can just run forward would pass an ascending list.
    for (int i : {3, 4, 17, 29, 0, 12, 11, 28, 1}) {
        // Aims at the middle of the frame's interval: frame 3 lasts from 0.12 to 0.16 s and is
        // asked for at 0.14, so rounding cannot select a neighbour.
        const double at = (i + 0.5) / fps;
        ASSERT_TRUE(player.mediaPosition->seek(at));
        EXPECT_DOUBLE_EQ(player.mediaPosition->currentPosition(), at);
        EXPECT_TRUE(near(texelAt(player, 32, 24), kColours[i % kColourCount])) << "frame " << i;
        EXPECT_TRUE(near(texelAt(player, 63, 47), kColours[i % kColourCount])) << "frame " << i;
    }
    EXPECT_TRUE(opaque(player));
    ASSERT_TRUE(player.mediaPosition->seek(player.mediaPosition->duration() + 3));
    EXPECT_TRUE(near(texelAt(player, 10, 10), kColours[(frames - 1) % kColourCount])) << "beyond the end: last frame";
}

TEST_F(MoviePlayerTest, TextureHoldsThePictureTopRowFirst) {
    const int w = 48, h = 32;
    const Rgb top{230, 220, 40}, bottom{40, 40, 220};
    ASSERT_TRUE(writeHalvesMovie(dir.file("u.mpeg"), 4, w, h, top, bottom));
    CmoviePlayer player;
    ASSERT_EQ(player.open(&g_graphics.draw, dir.file("u.mpeg")), kMovieOk);
    ASSERT_TRUE(player.mediaPosition->seek(1.5 / 25));
    for (int x : {0, w - 1}) {
        EXPECT_TRUE(near(texelAt(player, x, 0), top)) << x;
        // The samples at rows 11 and 21 keep five rows away from the edge at row 16, since lossy
        // coding can blend the two colours there.
        EXPECT_TRUE(near(texelAt(player, x, h / 2 - 5), top)) << x;
        EXPECT_TRUE(near(texelAt(player, x, h / 2 + 5), bottom)) << x;
        EXPECT_TRUE(near(texelAt(player, x, h - 1), bottom)) << x;
    }
    EXPECT_TRUE(opaque(player));
}

TEST_F(MoviePlayerTest, RowsThatAreNotWholeWordsCopyRight) {
    // 30 pixels are 90 bytes a row, padded to 92 in the decoded frame.
    ASSERT_TRUE(writeColourMovie(dir.file("o.mpeg"), 3, 25, 30, 10));
    CmoviePlayer player;
    ASSERT_EQ(player.open(&g_graphics.draw, dir.file("o.mpeg")), kMovieOk);
    EXPECT_EQ(player.pitch, 92);
    ASSERT_TRUE(player.mediaPosition->seek(1.5 / 25));
    // If rows were taken as 90 bytes, row 5 would start 10 bytes early, which also shifts the
    // colour channels by one. That shows even where neighbouring pixels share one colour.
    for (int y : {0, 5, 9})
        for (int x : {0, 29}) EXPECT_TRUE(near(texelAt(player, x, y), kColours[1])) << x << "," << y;
}

TEST_F(MoviePlayerTest, TextureIsDrawnByName) {
    ASSERT_TRUE(writeColourMovie(dir.file("m.mpeg"), 3, 25));
    CmoviePlayer player;
    ASSERT_EQ(player.open(&g_graphics.draw, dir.file("m.mpeg")), kMovieOk);
    // Drops the draws recorded so far, so the two counted below are the sprite drawn by name and
    // the one drawn by pointer.
    device.forget();
    g_graphics.draw.drawSprite(0, 0, 64, 48, 0xFFFFFFFF, 0, 0, 1, 0, 0, 0, 0, 0, kMovieTextureName);
    g_graphics.draw.drawScreenTexture(player.texture, 0, 0, 1, 0, 0, 0, 0, 0);
    g_graphics.device->flush();
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].texture, player.texture->texture);
    EXPECT_EQ(device.draws[1].texture, player.texture->texture);
}

TEST_F(MoviePlayerTest, WideFileNameOpens) {
    ASSERT_TRUE(writeColourMovie(dir.file("\xE3\x83\xA0\xE3\x83\xBC\xE3\x83\x93\xE3\x83\xBC.mpeg"), 3, 25));
    std::wstring wide;
    // Widened through unsigned char because a plain char may be signed, and a byte above 0x7F
    // would then become a negative value.
    for (char c : dir.path()) wide += wchar_t(static_cast<unsigned char>(c));
    wide += L"/\u30E0\u30FC\u30D3\u30FC.mpeg";
    CmoviePlayer player(&g_graphics.draw, wide);
    EXPECT_NE(player.texture, nullptr);
    EXPECT_TRUE(boxes.shown.empty());
}

struct PlayerFailure {
    const char* name;
    std::string bytes; // empty: no file at all
    int code;
    const char* why;
};
void PrintTo(const PlayerFailure& f, std::ostream* os) { *os << f.name; }

// Adds the parameter interface to the existing fixture; deriving from TestWithParam as well would
// bring in a second ::testing::Test base.
class MoviePlayerFailures : public MoviePlayerTest, public ::testing::WithParamInterface<PlayerFailure> {};

TEST_P(MoviePlayerFailures, ShowTheirMessageAndLeaveNoTexture) {
    const PlayerFailure& f = GetParam();
    if (!f.bytes.empty()) dir.write("bad.mpeg", f.bytes);
    // A good movie first, so that the failure must also take its texture away.
    ASSERT_TRUE(writeColourMovie(dir.file("good.mpeg"), 3, 25));
    CmoviePlayer player;
    ASSERT_EQ(player.open(&g_graphics.draw, dir.file("good.mpeg")), kMovieOk);

    EXPECT_EQ(player.open(&g_graphics.draw, dir.file("bad.mpeg")), f.code);
    // The player names the file and why; saying what follows is its caller's.
    EXPECT_EQ(player.failure, dir.file("bad.mpeg") + " cannot be played: " + f.why + ".");
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(player.texture, nullptr);
    EXPECT_EQ(player.mediaPosition, nullptr);
    EXPECT_EQ(g_graphics.draw.textures.count(kMovieTextureName), 0u);
    EXPECT_EQ(plainTextures(), 0u);
    // run returns 0 with a movie open, so a nonzero result shows that nothing playable is left.
    // The reopen below shows that the same player recovers and clears failure.
    EXPECT_NE(player.run(), 0);
    ASSERT_EQ(player.open(&g_graphics.draw, dir.file("good.mpeg")), kMovieOk);
    EXPECT_EQ(player.failure, "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, MoviePlayerFailures,
    ::testing::Values(
        PlayerFailure{"missing", "", kMovieFileNotFound, "there is no such file"},
        PlayerFailure{"random", randomBytes(30000, 5), kMovieCannotOpen, "it cannot be read as a movie"},
        PlayerFailure{"sound", waveFile(), kMovieNoVideo, "it holds no picture"},
        PlayerFailure{"noframes", rawPictures(32, 32, 0), kMovieNoFrames, "no frame of it can be decoded"},
        PlayerFailure{"huge", rawPictures(5000, 2, 1), kMovieTextureFailed, "its frames are too large"}),
    [](const ::testing::TestParamInfo<PlayerFailure>& info) { return std::string(info.param.name); });

TEST_F(MoviePlayerTest, TextureTheDeviceCannotMakeFails) {
    // Smaller than the 64 x 48 frames, so creating the texture is the step that fails, not
    // decoding. The code equals that of the oversized movie, but the text differs.
    device.maxSize = 32;
    ASSERT_TRUE(writeColourMovie(dir.file("m.mpeg"), 3, 25));
    CmoviePlayer player;
    EXPECT_EQ(player.open(&g_graphics.draw, dir.file("m.mpeg")), kMovieTextureFailed);
    EXPECT_EQ(player.failure, dir.file("m.mpeg") + " cannot be played: no texture can be made for its frames.");
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(player.texture, nullptr);
    EXPECT_EQ(plainTextures(), 0u);
}

TEST_F(MoviePlayerTest, CloseKeepsTheTextureUntilDestruction) {
    ASSERT_TRUE(writeColourMovie(dir.file("m.mpeg"), 3, 25));
    const std::string path = dir.file("m.mpeg");
    {
        CmoviePlayer player(&g_graphics.draw, std::wstring(path.begin(), path.end()));
        ASSERT_NE(player.texture, nullptr);
        EXPECT_EQ(player.run(), 0);
        // Closing drops the media and keeps the texture, so its picture stays available for
        // drawing; the destructor at the end of the block removes the texture and its name.
        player.close();
        EXPECT_EQ(player.mediaPosition, nullptr);
        EXPECT_NE(player.texture, nullptr);
        EXPECT_EQ(plainTextures(), 1u);
    }
    EXPECT_EQ(plainTextures(), 0u);
    EXPECT_EQ(g_graphics.draw.textures.count(kMovieTextureName), 0u);
}

TEST_F(MoviePlayerTest, HundredOpenSeekCloseLeaveNothingBehind) {
    ASSERT_TRUE(writeColourMovie(dir.file("m.mpeg"), 24, 25));
    CmoviePlayer player;
    for (int n = 0; n < 100; ++n) {
        ASSERT_EQ(player.open(&g_graphics.draw, dir.file("m.mpeg")), kMovieOk);
        // 7 and 24 share no factor, so the seeks visit each of the 24 frames, in the order 0, 7,
        // 14, 21, 4 and so on.
        const int i = (n * 7) % 24;
        ASSERT_TRUE(player.mediaPosition->seek((i + 0.5) / 25));
        EXPECT_TRUE(near(texelAt(player, 5, 5), kColours[i % kColourCount])) << n;
        player.close();
        EXPECT_EQ(plainTextures(), 1u);
    }
    EXPECT_TRUE(boxes.shown.empty());
}

// The movie texture on the real device, drawn the way the match stores
// frames: full size into a cell of a "back%d" target.

namespace {

class MovieOnDeviceTest : public ::testing::Test {
protected:
    platform::ScriptedMessageBoxes boxes;
    TempDir dir;

    GlTestWindow window;

    // googletest skips the test body after a fatal failure in SetUp, so no test runs without its
    // window.
    void SetUp() override { ASSERT_TRUE(window.open("movie")); }
};

} // namespace

TEST_F(MovieOnDeviceTest, FrameLandsUprightInABackTarget) {
    const Rgb top{230, 30, 30}, bottom{30, 200, 40};
    ASSERT_TRUE(writeHalvesMovie(dir.file("u.mpeg"), 6, 160, 120, top, bottom));
    CmoviePlayer player;
    ASSERT_EQ(player.open(&g_graphics.draw, dir.file("u.mpeg")), kMovieOk);
    ASSERT_TRUE(player.mediaPosition->seek(2.5 / 25));

    // The match makes its movie targets when a movie first plays.
    g_graphics.draw.createRenderTarget(2048, 2048, "back0");
    g_graphics.draw.selectRenderTarget("back0", true);
    // The 160 x 120 movie is stretched over 640 x 480, four target pixels to a movie pixel each
    // way. Its colour edge falls on row 240 of that area, and the samples at 200 and 280 stay ten
    // movie rows clear of it.
    g_graphics.draw.drawScreenTexture(player.texture, 648, 488, 1, 0, 0, 0, 0, 0);
    std::vector<uint8_t> px;
    const platform::gfx::TextureId back0 = g_graphics.draw.renderTargets.at("back0")->texture;
    ASSERT_TRUE(g_graphics.device->readPixels(back0, 648, 488, 640, 480, px));
    auto at = [&](int x, int y) {
        const uint8_t* p = &px[(size_t(y) * 640 + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    };
    for (int x : {4, 320, 635}) {
        EXPECT_TRUE(near(at(x, 4), top)) << x;
        EXPECT_TRUE(near(at(x, 200), top)) << x;
        EXPECT_TRUE(near(at(x, 280), bottom)) << x;
        EXPECT_TRUE(near(at(x, 475), bottom)) << x;
    }
    EXPECT_EQ(px[3], 0xFF) << "opaque";
    EXPECT_TRUE(boxes.shown.empty());
}
