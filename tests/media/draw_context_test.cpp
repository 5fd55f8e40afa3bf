/*
 * Checks the 2D drawing layer by what reaches the graphics device. A recording device stands in
 * for the real one, so a test calls the draw context and then reads back the vertices, texture,
 * target and render state of each draw, or the pixels and sizes of each texture. The context, the
 * render states and the vertex list are globals that the tests share, so the fixture installs a
 * new device before each test and shuts the graphics down after it. Tables of cases drive the
 * checks on geometry, sizes and blending, with the expected numbers worked out by hand.
 */
#include "media/draw_context.h"

#include "platform/gfx_image.h"
#include "platform/gfx_recording.h"
#include "platform/message_box.h"
#include "tests/support/temp_dir.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using platform::gfx::BlendFactor;
using platform::gfx::BlendOp;
using platform::gfx::CullMode;
using platform::gfx::Primitive;
using platform::gfx::RecordingDevice;

namespace {

// Base of the fixtures here. The device must be installed before anything is drawn or created, and
// rec is used only until TearDown shuts the graphics down.
class Drawing : public ::testing::Test {
protected:
    void SetUp() override { rec = &g_graphics.useRecordingDevice(); }
    void TearDown() override { g_graphics.shutdown(); }
    CdrawContext& draw = g_graphics.draw;
    RecordingDevice* rec = nullptr;

    // A function that returns a value cannot use ASSERT, so a wrong count is reported and the test
    // goes on. With several draws the caller gets the latest one.
    const RecordingDevice::Draw& onlyDraw() {
        EXPECT_EQ(rec->draws.size(), 1u);
        return rec->draws.back();
    }
};

// ---- sprites ----

struct SpriteUvCase {
    // The source rectangle is in texels, and the four expected coordinates are fractions of the 64
    // by 32 texture plus 1.
    int srcX, srcY, w, h;
    float uLeft, uRight, vTop, vBottom;
};

// Drawing already derives from ::testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class SpriteUv : public Drawing, public ::testing::WithParamInterface<SpriteUvCase> {};

TEST_P(SpriteUv, CoordinatesCountFromOneTextureAhead) {
    const SpriteUvCase& c = GetParam();
    draw.createTexture("sheet", 64, 32);
    // Start the record anew, so that the count in onlyDraw covers the sprite alone.
    rec->forget();
    draw.drawSprite(0, 0, c.w, c.h, 0xFFFFFFFF, c.srcX, c.srcY, 1, 1, 0, 0, 0, 0, "sheet");
    const auto& d = onlyDraw();
    ASSERT_EQ(d.vertices.size(), 4u);
    EXPECT_EQ(d.type, Primitive::TriangleStrip);
    // left-bottom, left-top, right-bottom, right-top
    EXPECT_FLOAT_EQ(d.vertices[0].u, c.uLeft);
    EXPECT_FLOAT_EQ(d.vertices[0].v, c.vBottom);
    EXPECT_FLOAT_EQ(d.vertices[1].u, c.uLeft);
    EXPECT_FLOAT_EQ(d.vertices[1].v, c.vTop);
    EXPECT_FLOAT_EQ(d.vertices[2].u, c.uRight);
    EXPECT_FLOAT_EQ(d.vertices[2].v, c.vBottom);
    EXPECT_FLOAT_EQ(d.vertices[3].u, c.uRight);
    EXPECT_FLOAT_EQ(d.vertices[3].v, c.vTop);
    EXPECT_EQ(d.texture, draw.getTexture("sheet")->texture);
}

// A coordinate is 1 + texel / side. For the second case u runs from 1 + 16/64 = 1.25 to 1 + 24/64
// = 1.375, and v from 1 + 8/32 = 1.25 to 1 + 24/32 = 1.75.
INSTANTIATE_TEST_SUITE_P(Cases, SpriteUv,
                         ::testing::Values(SpriteUvCase{0, 0, 64, 32, 1.0f, 2.0f, 1.0f, 2.0f},
                                           SpriteUvCase{16, 8, 8, 16, 1.25f, 1.375f, 1.25f, 1.75f},
                                           // one texture to the left: exactly 1.0 lower, the same texels
                                           SpriteUvCase{-64, -32, 64, 32, 0.0f, 1.0f, 0.0f, 1.0f},
                                           SpriteUvCase{-48, 0, 8, 16, 0.25f, 0.375f, 1.0f, 1.5f},
                                           // past the right edge: wraps
                                           SpriteUvCase{128, 0, 32, 32, 3.0f, 3.5f, 1.0f, 2.0f}),
                         dz::test::CaseIndexName());

// The sides are not powers of two, so 1/48 and 1/40 have no exact float, yet the comparison is
// exact. The right edge is 1 + 12/48 = 1.25 for the first sprite and 1 - 36/48 = 0.25 for the
// second; any rounding difference between the two would fail here.
TEST_F(Drawing, SpriteOneTextureLeftIsExactlyOneLower) {
    draw.createTexture("sheet", 48, 40);
    rec->forget();
    for (int srcX : {0, -48}) draw.drawSprite(5, 7, 12, 9, 0xFFFFFFFF, srcX, 3, 1, 1, 0, 0, 0, 0, "sheet");
    ASSERT_EQ(rec->draws.size(), 2u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rec->draws[1].vertices[i].u, rec->draws[0].vertices[i].u - 1.0f);
        EXPECT_EQ(rec->draws[1].vertices[i].v, rec->draws[0].vertices[i].v);
    }
}

// The pivot is a fraction of the sprite's size, so 0.5 is the centre, and the angle is in radians.
// Corners are screen positions after pivot, turn and scale.
struct SpriteGeometryCase {
    const char* name;
    int x, y, w, h;
    float scaleX, scaleY, pivotX, pivotY, angle;
    float corners[4][2]; // left-bottom, left-top, right-bottom, right-top
};

class SpriteGeometry : public Drawing, public ::testing::WithParamInterface<SpriteGeometryCase> {};

TEST_P(SpriteGeometry, CornersFollowPivotScaleAndAngle) {
    const auto& c = GetParam();
    draw.drawSprite(c.x, c.y, c.w, c.h, 0x80FF0000, 0, 0, c.scaleX, c.scaleY, c.pivotX, c.pivotY, c.angle, 0.25f, "");
    const auto& d = onlyDraw();
    ASSERT_EQ(d.vertices.size(), 4u);
    // Depth and colour must come through unchanged, and rhw stays 1 because the positions are
    // already in screen pixels.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(d.vertices[i].x, c.corners[i][0], 1e-4) << "corner " << i;
        EXPECT_NEAR(d.vertices[i].y, c.corners[i][1], 1e-4) << "corner " << i;
        EXPECT_EQ(d.vertices[i].z, 0.25f);
        EXPECT_EQ(d.vertices[i].rhw, 1.0f);
        EXPECT_EQ(d.vertices[i].colour, 0x80FF0000u);
    }
}

// A quarter turn in radians. As a float it is slightly off, which is one reason the corners are
// compared with a tolerance.
const float kHalfPi = 1.5707963f;

// In half_about_centre the pivot lies at 192 + 128 = 320 and 112 + 128 = 240, and half of 128 is
// 64, giving 256 to 384 and 176 to 304. In turn_then_scale the left-bottom offset (0, 10) turns to
// (-10, 0) and is then doubled in x to (-20, 0); scaling first would leave it at (-10, 0).
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteGeometry,
    ::testing::Values(
        SpriteGeometryCase{"plain", 10, 20, 8, 16, 1, 1, 0, 0, 0, {{10, 36}, {10, 20}, {18, 36}, {18, 20}}},
        // scaleY 0 means scaleX; scaling about the centre
        SpriteGeometryCase{"half_about_centre", 192, 112, 256, 256, 0.5f, 0, 0.5f, 0.5f, 0,
                           {{256, 304}, {256, 176}, {384, 304}, {384, 176}}},
        SpriteGeometryCase{"scale_about_corner", 0, 0, 10, 10, 2, 3, 0, 0, 0, {{0, 30}, {0, 0}, {20, 30}, {20, 0}}},
        // a quarter turn clockwise on screen about the centre (50, 50)
        SpriteGeometryCase{"quarter_turn", 40, 40, 20, 20, 1, 1, 0.5f, 0.5f, kHalfPi,
                           {{40, 40}, {60, 40}, {40, 60}, {60, 60}}},
        // scale applies along the screen axes after the turn
        SpriteGeometryCase{"turn_then_scale", 0, 0, 10, 10, 2, 1, 0, 0, kHalfPi, {{-20, 0}, {0, 0}, {-20, 10}, {0, 10}}},
        SpriteGeometryCase{"mirrored", 0, 0, 10, 10, -1, 1, 0.5f, 0.5f, 0, {{10, 10}, {10, 0}, {0, 10}, {0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A negative scale on one axis reverses the order in which the corners run round the sprite, so
// with the usual culling it would vanish. The cull mode is switched for that draw and put back
// afterwards.
TEST_F(Drawing, MirroredSpriteIsDrawnWithTheOtherWindingCulled) {
    // The expectations below hold only from this start state, so the test stops here if it
    // differs.
    ASSERT_EQ(rec->state().cull, CullMode::CounterClockwise);
    draw.drawSprite(0, 0, 10, 10, 0xFFFFFFFF, 0, 0, -1, 1, 0.5f, 0.5f, 0, 0, "");
    draw.drawSprite(0, 0, 10, 10, 0xFFFFFFFF, 0, 0, 1, -1, 0.5f, 0.5f, 0, 0, "");
    draw.drawSprite(0, 0, 10, 10, 0xFFFFFFFF, 0, 0, -1, -1, 0.5f, 0.5f, 0, 0, "");
    ASSERT_EQ(rec->draws.size(), 3u);
    EXPECT_EQ(rec->draws[0].state.cull, CullMode::Clockwise);
    EXPECT_EQ(rec->draws[1].state.cull, CullMode::Clockwise);
    // mirrored twice is a half turn: not mirrored
    EXPECT_EQ(rec->draws[2].state.cull, CullMode::CounterClockwise);
    EXPECT_EQ(rec->state().cull, CullMode::CounterClockwise);
}

// The texture is 320 by 240 but the quad spans 640 by 480, so size comes from the screen and not
// from the texture. Unlike drawSprite, the coordinates run from 0 to 1 without the extra 1.
TEST_F(Drawing, ScreenTextureCoversTheScreenWithTheWholeTexture) {
    CtextureRecord* movie = draw.createTexture("", 320, 240);
    draw.drawScreenTexture(movie, 0, 0, 1, 0, 0, 0, 0, 0.5f);
    const auto& d = onlyDraw();
    EXPECT_EQ(d.texture, movie->texture);
    // Each row is x, y, u, v, in the sprite order: left-bottom, left-top, right-bottom, right-top.
    float expect[4][4] = {{0, 480, 0, 1}, {0, 0, 0, 0}, {640, 480, 1, 1}, {640, 0, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(d.vertices[i].x, expect[i][0]);
        EXPECT_FLOAT_EQ(d.vertices[i].y, expect[i][1]);
        EXPECT_FLOAT_EQ(d.vertices[i].u, expect[i][2]);
        EXPECT_FLOAT_EQ(d.vertices[i].v, expect[i][3]);
        EXPECT_EQ(d.vertices[i].colour, 0xFFFFFFFFu);
    }
}

// ---- textures ----

// Images are found relative to the working folder: work in a fresh one.
class DrawingWithFiles : public Drawing {
protected:
    // The old folder has to be read before the change, or TearDown could not go back to it. The
    // picture folder is created relative to the new one.
    void SetUp() override {
        Drawing::SetUp();
        before = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        std::filesystem::create_directories("data/graphics/test");
    }
    // Leave the folder first: dir is destroyed with the fixture, after this returns, and Windows
    // does not remove a folder that is still a current one.
    void TearDown() override {
        std::filesystem::current_path(before);
        Drawing::TearDown();
    }
    TempDir dir;
    std::filesystem::path before;
    // The pixels are four bytes each, row by row, so a 2 by 2 picture needs 16 bytes. A failed
    // ASSERT returns from this helper only; the calling test is marked failed but runs on.
    static void writeImage(const std::string& name, uint32_t w, uint32_t h, const std::vector<uint8_t>& rgba) {
        ASSERT_TRUE(platform::gfx::savePng("data/graphics/" + name, w, h, rgba));
    }
};

// The first lookup stores a record even though there is no file, and later lookups return that
// same record. A file that appears afterwards is therefore not noticed.
TEST_F(DrawingWithFiles, MissingImageGivesARecordWithoutTextureNeverTriedAgain) {
    CtextureRecord* first = draw.getTexture("test/later.png");
    EXPECT_EQ(first->texture, platform::gfx::kNoTexture);
    EXPECT_EQ(first->width, 0u);
    EXPECT_EQ(first->height, 0u);
    writeImage("test/later.png", 2, 2, std::vector<uint8_t>(16, 255));
    EXPECT_EQ(draw.getTexture("test/later.png"), first);
    EXPECT_EQ(first->texture, platform::gfx::kNoTexture);

    rec->forget();
    // The sprite is still drawn, in its vertex colour. With a width and height of 0 there is
    // nothing to divide the source position 5, 6 by, so the coordinates are plain zeros.
    draw.drawSprite(3, 4, 16, 16, 0xFF00FF00, 5, 6, 1, 1, 0, 0, 0, 0, "test/later.png");
    const auto& d = onlyDraw();
    EXPECT_EQ(d.texture, platform::gfx::kNoTexture);
    for (const auto& v : d.vertices) {
        EXPECT_EQ(v.u, 0.0f);
        EXPECT_EQ(v.v, 0.0f);
    }
}

// Whether a picture hides what lies under it: only when none of its texels
// lets anything through, the colour key's included; a missing picture is
// drawn as its vertex colour alone.
TEST_F(DrawingWithFiles, OpaqueOnlyWithoutASeeThroughTexel) {
    // Each picture has two texels, and at most one of them is see-through, which is enough to make
    // the whole picture not opaque.
    struct Case {
        const char* name;
        std::vector<uint8_t> rgba; // 2 by 1
        bool opaque;
    };
    // The colour key is 128, 0, 128 at full alpha. The solid picture comes within one step of it,
    // with blue 127, and stays opaque; the faint one fails through a single alpha of 254.
    const Case cases[] = {{"test/solid.png", {10, 20, 30, 255, 128, 0, 127, 255}, true},
                          {"test/keyed.png", {10, 20, 30, 255, 128, 0, 128, 255}, false},
                          {"test/faint.png", {10, 20, 30, 254, 1, 2, 3, 255}, false}};
    for (const Case& c : cases) {
        writeImage(c.name, 2, 1, c.rgba);
        EXPECT_EQ(draw.getTexture(c.name)->opaque, c.opaque) << c.name;
    }
    EXPECT_TRUE(draw.getTexture("test/not_there.png")->opaque);
    // Created textures and render targets have no picture whose texels could be examined, and they
    // report not opaque.
    EXPECT_FALSE(draw.createTexture("test/filled", 2, 2)->opaque);
    EXPECT_FALSE(draw.createRenderTarget(4, 4, "test/target")->opaque);
}

// The file starts with the BMP signature, but what follows is text. The failed decoding must end
// in the same empty record as an absent file, not in an error for the caller.
TEST_F(DrawingWithFiles, UndecodableImageCountsAsMissing) {
    std::FILE* f = std::fopen("data/graphics/test/broken.bmp", "wb");
    ASSERT_TRUE(f);
    std::fputs("BM not really a bitmap", f);
    std::fclose(f);
    CtextureRecord* r = draw.getTexture("test/broken.bmp");
    EXPECT_EQ(r->texture, platform::gfx::kNoTexture);
    EXPECT_EQ(r->width, 0u);
}

// Fuzzed pictures: a 1 KB bitmap that declares 16000 by 16000 pixels is
// refused from its header, naming the file; a picture is read only as the
// format its name gives, so an SVG under a BMP name never reaches another
// decoder; a real picture in the wrong format's name is refused too.
TEST_F(DrawingWithFiles, PicturesAreReadOnlyAsTheirNameSaysAndWithinTheLargestTexture) {
    // The name decides which decoder is asked, the bytes are what it finds, and said is a part of
    // the warning that tells the reasons for refusal apart.
    struct Case {
        const char* name;
        std::string bytes;
        const char* said; // in the warning on standard error
    };
    // Written first because its bytes are used again below under a JPEG name.
    writeImage("test/real.png", 2, 2, std::vector<uint8_t>(16, 255));
    const std::string realPng = readWholeFile("data/graphics/test/real.png");
    const Case cases[] = {
        {"test/bomb.bmp", readWholeFile(DZ_TESTDATA_DIR "/fuzz/bomb.bmp"), "16000 by 16000 pixels, larger than the 4096"},
        {"test/svg.bmp", readWholeFile(DZ_TESTDATA_DIR "/fuzz/secretly_svg.bmp"), "not an image of the format"},
        {"test/png.jpg", realPng, "not an image of the format"},
        {"test/picture.svg", readWholeFile(DZ_TESTDATA_DIR "/fuzz/secretly_svg.bmp"), "not a BMP, PNG or JPEG name"},
    };
    // Pins the bitmap to 1 KB, so that its size on disk cannot be the reason for refusal. Decoded
    // at four bytes a pixel, the declared 16000 by 16000 would take 1,024,000,000 bytes.
    ASSERT_EQ(cases[0].bytes.size(), 1024u);
    for (const Case& c : cases) {
        dir.write("data/graphics/" + std::string(c.name), c.bytes);
        // The capture encloses just the lookup, so the text belongs to this picture. It has to be
        // ended before the next round starts another one.
        testing::internal::CaptureStderr();
        CtextureRecord* r = draw.getTexture(c.name);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(r->texture, platform::gfx::kNoTexture) << c.name;
        EXPECT_NE(err.find(std::string("data/graphics/") + c.name), std::string::npos) << err;
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
    }
    // The device's own limit counts when it is smaller.
    rec->maxSize = 1;
    // This name has not been looked up before, so the file is read now, under the new limit. Had
    // the loop loaded it, the kept record would come back with its texture and the limit would go
    // untested.
    EXPECT_EQ(draw.getTexture("test/real.png")->texture, platform::gfx::kNoTexture);
}

// Only an exact match in all four channels counts as the key. Red 129, green 1, blue 127 or alpha
// 254 each keep a texel as it is.
TEST_F(DrawingWithFiles, ColourKeyBecomesTransparentBlack) {
    // 3 by 2: the key, near misses of the key, and a translucent key colour
    std::vector<uint8_t> px = {128, 0, 128, 255, 129, 0, 128, 255, 128, 1, 128, 255,
                               10,  20, 30, 40,  128, 0, 128, 254, 128, 0, 127, 255};
    writeImage("test/keyed.png", 3, 2, px);
    CtextureRecord* r = draw.getTexture("test/keyed.png");
    ASSERT_NE(r->texture, platform::gfx::kNoTexture);
    EXPECT_EQ(r->width, 3u);
    EXPECT_EQ(r->height, 2u);
    std::vector<uint8_t> expect = px;
    // The key is the first texel, so its four bytes, alpha included, become 0; the other five
    // texels must arrive unchanged.
    for (int i = 0; i < 4; ++i) expect[i] = 0;
    EXPECT_EQ(rec->textures.at(r->texture).rgba, expect);
}

// The lookup by name goes to the render targets before the disk. The sizes tell the two apart: 32
// by 16 is the target, 4 by 4 the file.
TEST_F(DrawingWithFiles, RenderTargetWinsOverAFileOfTheSameName) {
    writeImage("test/both.png", 4, 4, std::vector<uint8_t>(64, 200));
    CrenderTarget* rt = draw.createRenderTarget(32, 16, "test/both.png");
    CtextureRecord* r = draw.getTexture("test/both.png");
    EXPECT_EQ(r, rt);
    EXPECT_EQ(r->width, 32u);
    EXPECT_EQ(r->height, 16u);
    EXPECT_TRUE(rec->textures.at(r->texture).renderTarget);
    // the image itself was never loaded
    EXPECT_EQ(draw.textures.count("test/both.png"), 0u);
}

// The size asked for, the rounded sides, and the larger of the two after rounding.
struct TargetSizeCase {
    int w, h;
    uint32_t w2, h2, larger;
};

class RenderTargetSize : public Drawing, public ::testing::WithParamInterface<TargetSizeCase> {};

// Both the record and the device's texture are checked, since drawing divides by the one and
// renders into the other.
TEST_P(RenderTargetSize, RoundsUpToPowersOfTwo) {
    const auto& c = GetParam();
    CrenderTarget* rt = draw.createRenderTarget(c.w, c.h, "t");
    EXPECT_EQ(rt->width, c.w2);
    EXPECT_EQ(rt->height, c.h2);
    EXPECT_EQ(rt->largerSide, c.larger);
    ASSERT_NE(rt->texture, platform::gfx::kNoTexture);
    EXPECT_EQ(rec->textures.at(rt->texture).width, c.w2);
    EXPECT_EQ(rec->textures.at(rt->texture).height, c.h2);
}

// Each side is rounded on its own: 640 by 480 becomes 1024 by 512. An exact power stays, 129 goes
// up to 256, and 0 becomes 1, so no side is ever empty.
INSTANTIATE_TEST_SUITE_P(Cases, RenderTargetSize,
                         ::testing::Values(TargetSizeCase{0, 0, 1, 1, 1}, TargetSizeCase{1, 1, 1, 1, 1},
                                           TargetSizeCase{3, 5, 4, 8, 8}, TargetSizeCase{128, 128, 128, 128, 128},
                                           TargetSizeCase{129, 64, 256, 64, 256},
                                           TargetSizeCase{512, 1024, 512, 1024, 1024},
                                           TargetSizeCase{640, 480, 1024, 512, 1024}),
                         [](const auto& info) {
                             // The names must be unique and made of letters, digits and
                             // underscores, which the differing sizes give, as in 640x480.
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

// A target too large for the device still gets a record and can be selected. Its clear and draws
// are dropped; if they fell through to the back buffer instead, they would appear on the screen.
TEST_F(Drawing, RenderTargetAboveTheLimitHasNoTextureAndSwallowsItsDrawing) {
    rec->maxSize = 1024;
    CrenderTarget* rt = draw.createRenderTarget(2048, 16, "huge");
    EXPECT_EQ(rt->texture, platform::gfx::kNoTexture);
    draw.selectRenderTarget("huge", true);
    draw.fillRect(0, 0, 10, 10, 0xFFFFFFFF, 0);
    EXPECT_TRUE(rec->draws.empty());
    EXPECT_TRUE(rec->clears.empty());
    // Going back to the back buffer must end the dropping, so the same rectangle is now recorded.
    draw.selectRenderTarget("", false);
    draw.fillRect(0, 0, 10, 10, 0xFFFFFFFF, 0);
    ASSERT_EQ(rec->draws.size(), 1u);
    EXPECT_EQ(rec->draws[0].target, platform::gfx::kBackBuffer);
}

// Creating a name again fills the existing record with the new size and texture, so pointers held
// elsewhere stay good. The old texture must be gone from the device, or each new creation would
// leave one behind.
TEST_F(Drawing, RecreatingATargetKeepsItsRecord) {
    CrenderTarget* a = draw.createRenderTarget(16, 16, "t");
    auto oldTexture = a->texture;
    CrenderTarget* b = draw.createRenderTarget(64, 32, "t");
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->width, 64u);
    EXPECT_EQ(rec->textures.count(oldTexture), 0u);
}

TEST_F(Drawing, NamedRenderTargetsOfTheProgramAreDrawnOnlyWhereTheyAreRead) {
    createRenderTargets();
    using platform::gfx::Area;
    // The drawn area is x, y, width, height within the target.
    struct Want {
        const char* name;
        uint32_t w, h;
        Area drawn;
    };
    // The movie's eight targets come with the first movie (the match screen's tests).
    for (Want w : {Want{"textfield", 128, 128, {0, 0, 128, 128}}, Want{"textfieldFro", 256, 64, {0, 0, 256, 64}},
                   Want{"stock", 256, 256, {0, 0, 176, 84}}, Want{"field", 512, 1024, {112, 0, 256, 864}},
                   Want{"OD_Back", 1024, 1024, {272, 296, 480, 432}},
                   Want{"OD_Back1", 1024, 1024, {272, 296, 480, 432}}}) {
        // ASSERT, because at() on the next line throws for a missing name.
        ASSERT_EQ(draw.renderTargets.count(w.name), 1u) << w.name;
        const CrenderTarget& rt = *draw.renderTargets.at(w.name);
        EXPECT_EQ(rt.width, w.w) << w.name;
        EXPECT_EQ(rt.height, w.h) << w.name;
        const auto& made = rec->textures.at(rt.texture);
        EXPECT_FALSE(made.depth) << w.name;
        EXPECT_EQ(made.drawn, w.drawn) << w.name;
    }
    // With the names above checked one by one, the count rules out any further target.
    EXPECT_EQ(draw.renderTargets.size(), 6u);
    EXPECT_EQ(std::string(overdriveTargetName(0)), "OD_Back");
    EXPECT_EQ(std::string(overdriveTargetName(1)), "OD_Back1");
}

// The area is cut at the far edges: from 40 in a width of 64 only 24 of the 100 columns remain,
// and from 8 in a height of 32 only 24 rows.
TEST_F(Drawing, DrawnAreaIsCutToTheTargetAndATargetCanHaveDepth) {
    using platform::gfx::Area;
    CrenderTarget* rt = draw.createRenderTarget(64, 32, "t", true);
    EXPECT_TRUE(rec->textures.at(rt->texture).depth);
    draw.setDrawnArea("t", 40, 8, 100, 100);
    EXPECT_EQ(rec->textures.at(rt->texture).drawn, (Area{40, 8, 24, 24}));
    // The start is moved inside before the size is cut. So -5 becomes 0 and the width stays 10,
    // not 5, while 70 becomes 32, which leaves a height of 0.
    draw.setDrawnArea("t", -5, 70, 10, 10);
    EXPECT_EQ(rec->textures.at(rt->texture).drawn, (Area{0, 32, 10, 0}));
    draw.setDrawnArea("nothing", 0, 0, 1, 1); // no such target: nothing happens
}

// A wrong name is reported to the user and then ignored. The clear that was asked for must not
// happen either, since it would wipe the target selected before.
TEST_F(Drawing, UnknownTargetShowsBbIsNoneAndChangesNothing) {
    // Has to exist before the failing call, because it collects the message box that the call
    // shows.
    platform::ScriptedMessageBoxes boxes;
    draw.createRenderTarget(64, 64, "stock");
    draw.selectRenderTarget("stock", false);
    draw.selectRenderTarget("nothing", true);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "bb is none");
    EXPECT_EQ(boxes.shown[0].caption, "");
    EXPECT_EQ(boxes.shown[0].kind, platform::MessageBoxKind::Ok);
    EXPECT_TRUE(rec->clears.empty());
    EXPECT_EQ(draw.selectedRenderTarget(), "stock");
    // The context's idea of the selected target and the device's must agree, so both are compared.
    EXPECT_EQ(rec->selectedTarget(), draw.renderTargets.at("stock")->texture);
}

// Four selections but three clears: the one with false leaves the target's contents alone, so the
// third clear belongs to the fourth selection. Without a colour the clear is transparent black.
TEST_F(Drawing, SelectingWithClearingGivesTransparentBlackOrTheColourAskedAndDepthOne) {
    draw.createRenderTarget(64, 64, "stock");
    draw.selectRenderTarget("stock", true);
    draw.selectRenderTarget("", true);
    draw.selectRenderTarget("stock", false);
    draw.selectRenderTarget("stock", true, 0xFF000000u);
    ASSERT_EQ(rec->clears.size(), 3u);
    EXPECT_EQ(rec->clears[0].target, draw.renderTargets.at("stock")->texture);
    EXPECT_EQ(rec->clears[1].target, platform::gfx::kBackBuffer);
    EXPECT_EQ(rec->clears[2].target, draw.renderTargets.at("stock")->texture);
    for (const auto& c : rec->clears) EXPECT_EQ(c.depth, 1.0f);
    EXPECT_EQ(rec->clears[0].colour, 0x00000000u);
    EXPECT_EQ(rec->clears[1].colour, 0x00000000u);
    EXPECT_EQ(rec->clears[2].colour, 0xFF000000u);
}

// Draws recorded while one target is selected reach another one later, in
// their own order and states, and leave the device's states alone.
TEST_F(Drawing, RecordedDrawsAreSentLaterInTheirOwnStates) {
    draw.createRenderTarget(64, 64, "a");
    draw.createRenderTarget(64, 64, "b");
    draw.selectRenderTarget("a", false);
    CdrawList kept;
    // From here until the call with nullptr, draws go into kept and the device sees none of them.
    draw.recordDraws(&kept);
    // Two different blend modes and a mirrored sprite give the two recorded draws differing
    // states, so a mix-up on sending would show.
    g_graphics.states.setBlendMode(1);
    draw.fillRect(1, 2, 3, 4, 0xFF112233u, 0);
    g_graphics.states.setBlendMode(0);
    draw.drawSprite(10, 10, 4, 4, 0xFFFFFFFFu, 0, 0, -1, 1, 0.5f, 0.5f, 0, 0, "missing.png"); // mirrored
    draw.recordDraws(nullptr);
    EXPECT_TRUE(rec->draws.empty());
    EXPECT_FALSE(kept.empty());

    // Drawn directly between recording and sending. It must come first in the device's record and
    // go to "a", which shows that recording has really ended.
    draw.fillRect(0, 0, 1, 1, 0xFFFFFFFFu, 0); // into "a" again
    draw.selectRenderTarget("b", false);
    platform::gfx::RenderState now = rec->state();
    // Flipping a state that neither recorded draw had makes it visible whether sendDraws puts the
    // present state back.
    now.alphaTest = !now.alphaTest;
    rec->setState(now);
    // The target is the one selected now, "b", not "a", which was selected during recording.
    draw.sendDraws(kept);
    EXPECT_EQ(rec->state(), now);
    ASSERT_EQ(rec->draws.size(), 3u);
    EXPECT_EQ(rec->draws[0].target, draw.renderTargets.at("a")->texture);
    const auto& fill = rec->draws[1];
    const auto& sprite = rec->draws[2];
    for (const auto* d : {&fill, &sprite}) EXPECT_EQ(d->target, draw.renderTargets.at("b")->texture);
    EXPECT_EQ(fill.vertices[0].colour, 0xFF112233u);
    EXPECT_EQ(fill.state.destinationFactor, platform::gfx::BlendFactor::One);
    EXPECT_EQ(sprite.state.destinationFactor, platform::gfx::BlendFactor::InverseSourceAlpha);
    EXPECT_EQ(sprite.state.cull, platform::gfx::CullMode::Clockwise); // turned for the mirrored sprite
    // The fill carries the alpha test from the time of recording, the opposite of the present one.
    EXPECT_NE(fill.state.alphaTest, now.alphaTest);
}

TEST_F(Drawing, CreatedTextureIsDrawnByNameAndTakesUploads) {
    CtextureRecord* t = draw.createTexture("movie", 4, 2);
    ASSERT_NE(t->texture, platform::gfx::kNoTexture);
    const uint8_t rgb[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    // A row is 4 pixels of 3 bytes, hence the pitch of 12. The missing alpha is filled in as 255.
    EXPECT_TRUE(draw.uploadTexture(t, rgb, 12, platform::gfx::PixelFormat::RGB8));
    const uint8_t patch[] = {100, 101, 102, 103};
    // A patch of one RGBA pixel at column 3, row 1, the last texel of a 4 by 2 texture, which is
    // why the last four bytes are compared below.
    EXPECT_TRUE(draw.uploadTexture(t, 3, 1, 1, 1, patch, 4));
    const auto& px = rec->textures.at(t->texture).rgba;
    EXPECT_EQ(std::vector<uint8_t>(px.begin(), px.begin() + 8), (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
    EXPECT_EQ(std::vector<uint8_t>(px.end() - 4, px.end()), (std::vector<uint8_t>{100, 101, 102, 103}));
    // Column 4 is one past the last in a width of 4; the upload must be refused instead of writing
    // into the next row.
    EXPECT_FALSE(draw.uploadTexture(t, 4, 0, 1, 1, patch, 4)); // outside

    draw.drawSprite(0, 0, 4, 2, 0xFFFFFFFF, 0, 0, 1, 1, 0, 0, 0, 0, "movie");
    EXPECT_EQ(onlyDraw().texture, t->texture);
    // Releasing also removes the name, so the record must not be used after this.
    draw.releaseTexture(t);
    EXPECT_EQ(draw.textures.count("movie"), 0u);
}

// Any angle has to be brought into 0 to 359 before it can index a table. In C++ -450 % 360 is -90,
// so negative remainders need another 360: -450 ends at 270.
TEST_F(Drawing, DegreeTablesTakeAnyInteger) {
    for (int d : {0, 30, 90, 359, 360, 721, -1, -90, -450}) {
        double r = d * 0.017453292;
        EXPECT_NEAR(draw.sinDeg(d), std::sin(r), 1e-6) << d;
        EXPECT_NEAR(draw.cosDeg(d), std::cos(r), 1e-6) << d;
    }
    // Exact equality, since both angles must end at the same table entry.
    EXPECT_EQ(draw.sinDeg(-90), draw.sinDeg(270));
}

// ---- shapes ----

TEST_F(Drawing, FillRectCorners) {
    // The corners come right side first, top before bottom, unlike the sprite's order. The far
    // edges are 10 + 30 = 40 and 20 + 40 = 60.
    draw.fillRect(10, 20, 30, 40, 0xFF123456, 0.5f);
    const auto& d = onlyDraw();
    EXPECT_EQ(d.type, Primitive::TriangleStrip);
    EXPECT_EQ(d.texture, platform::gfx::kNoTexture);
    float expect[4][2] = {{40, 20}, {40, 60}, {10, 20}, {10, 60}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d.vertices[i].x, expect[i][0]);
        EXPECT_EQ(d.vertices[i].y, expect[i][1]);
        EXPECT_EQ(d.vertices[i].z, 0.5f);
        EXPECT_EQ(d.vertices[i].colour, 0xFF123456u);
    }
}

// A wide line is drawn as several one-pixel lines side by side. The offsets say how far each one
// is moved, in x or in y.
struct LineCase {
    const char* name;
    int x1, y1, x2, y2, width;
    bool shiftInX;
    std::vector<int> offsets;
};

class LineWidth : public Drawing, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineWidth, ParallelLinesAtTheOffsets) {
    const auto& c = GetParam();
    draw.drawLine(c.x1, c.y1, c.x2, c.y2, 0xFF0000FF, 0xFF00FF00, c.width, 0.125f);
    const auto& d = onlyDraw();
    EXPECT_EQ(d.type, Primitive::LineList);
    // A line list takes two vertices for each parallel line.
    ASSERT_EQ(d.vertices.size(), 2 * c.offsets.size());
    for (size_t i = 0; i < c.offsets.size(); ++i) {
        int ox = c.shiftInX ? c.offsets[i] : 0, oy = c.shiftInX ? 0 : c.offsets[i];
        const auto& a = d.vertices[2 * i];
        const auto& b = d.vertices[2 * i + 1];
        EXPECT_EQ(a.x, float(c.x1 + ox));
        EXPECT_EQ(a.y, float(c.y1 + oy));
        EXPECT_EQ(b.x, float(c.x2 + ox));
        EXPECT_EQ(b.y, float(c.y2 + oy));
        EXPECT_EQ(a.colour, 0xFF0000FFu);
        EXPECT_EQ(b.colour, 0xFF00FF00u);
        EXPECT_EQ(a.z, 0.125f);
    }
}

// Offsets start at minus half the width, rounded down: width 3 gives -1 to 1, width 4 gives -2 to
// 1, leaning to the negative side. Steep lines are moved in x and flat ones in y, so that the
// copies lie beside each other; at exactly 45 degrees x is chosen.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineWidth,
    ::testing::Values(LineCase{"w1_horizontal", 0, 0, 100, 10, 1, false, {0}},
                      LineCase{"w2_horizontal", 0, 0, 100, 10, 2, false, {-1, 0}},
                      LineCase{"w3_horizontal", 0, 0, 100, 10, 3, false, {-1, 0, 1}},
                      LineCase{"w4_horizontal", 0, 0, 100, 10, 4, false, {-2, -1, 0, 1}},
                      LineCase{"w3_vertical", 5, 0, 10, 100, 3, true, {-1, 0, 1}},
                      LineCase{"w4_vertical", 5, 0, 10, 100, 4, true, {-2, -1, 0, 1}},
                      LineCase{"diagonal_thickened_in_x", 0, 0, 50, -50, 3, true, {-1, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// A second colour of 0 cannot mean a transparent end here, as it stands for the first colour.
// Widths 0 and -3 add no draw, so the count stays at 1.
TEST_F(Drawing, LineColourTwoZeroMeansColourOneAndNoWidthDrawsNothing) {
    draw.drawLine(0, 0, 10, 0, 0xFFABCDEF, 0, 1, 0);
    ASSERT_EQ(rec->draws.size(), 1u);
    EXPECT_EQ(rec->draws[0].vertices[1].colour, 0xFFABCDEFu);
    draw.drawLine(0, 0, 10, 0, 0xFFFFFFFF, 0, 0, 0);
    draw.drawLine(0, 0, 10, 0, 0xFFFFFFFF, 0, -3, 0);
    EXPECT_EQ(rec->draws.size(), 1u);
}

// The fan has the centre, four rim points and the first rim point again to close it: 6 vertices.
// The rim starts at 45 degrees, so each offset is 10 x 0.7071 = 7.071, and as y points down the
// points run clockwise on the screen.
TEST_F(Drawing, SquarePolygonTurnedBy45HasRimPointsOnTheDiagonals) {
    draw.drawPolygon(100, 50, 10.0f, 0xFFFFFFFF, 0x00FFFFFF, 2.0f, 45.0f, 4, 4.0f, "");
    const auto& d = onlyDraw();
    EXPECT_EQ(d.type, Primitive::TriangleFan);
    ASSERT_EQ(d.vertices.size(), 6u);
    EXPECT_EQ(d.vertices[0].x, 100.0f);
    EXPECT_EQ(d.vertices[0].y, 50.0f);
    EXPECT_EQ(d.vertices[0].colour, 0xFFFFFFFFu);
    float h = 10.0f * 0.70710678f;
    float expect[5][2] = {{100 + h, 50 + h}, {100 - h, 50 + h}, {100 - h, 50 - h}, {100 + h, 50 - h}, {100 + h, 50 + h}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(d.vertices[k + 1].x, expect[k][0], 1e-4) << k;
        EXPECT_NEAR(d.vertices[k + 1].y, expect[k][1], 1e-4) << k;
        EXPECT_EQ(d.vertices[k + 1].colour, 0x00FFFFFFu);
        EXPECT_EQ(d.vertices[k + 1].z, 0.0f);
    }
}

// The exponent shapes the rim: 1 gives a diamond, 2 a circle. The factor sets how fast the shape's
// angle advances against the vertex angle.
struct SuperellipseCase {
    float exponent, factor;
    int n;
    std::vector<float> radii; // distance of rim vertex k from the centre
};

class Superellipse : public Drawing, public ::testing::WithParamInterface<SuperellipseCase> {};

TEST_P(Superellipse, RimRadius) {
    const auto& c = GetParam();
    draw.drawPolygon(0, 0, 20.0f, 0xFFFFFFFF, 0xFFFFFFFF, c.exponent, 0.0f, c.n, c.factor, "");
    const auto& d = onlyDraw();
    ASSERT_EQ(d.vertices.size(), size_t(c.n) + 2);
    for (size_t k = 0; k < c.radii.size(); ++k)
        EXPECT_NEAR(std::hypot(d.vertices[k + 1].x, d.vertices[k + 1].y), c.radii[k], 1e-3) << k;
}

const float kDiamond45 = 20.0f * 0.70710678f; // p = 1 at 45 degrees: the diamond's edge
// In the second case the vertex at 90 degrees takes its radius from a = 90 x 2 / 4 = 45, so it is
// 14.14 from the centre, while the one at 180 takes it from 90 and keeps the full 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, Superellipse,
    ::testing::Values(
        // a = trunc(d x factor / 4): factor 4 ties the shape to the vertex angles
        SuperellipseCase{1.0f, 4.0f, 8, {20, kDiamond45, 20, kDiamond45, 20, kDiamond45, 20, kDiamond45, 20}},
        // factor 2 puts the diamond's 45-degree radius at 90 and 270 degrees
        SuperellipseCase{1.0f, 2.0f, 4, {20, kDiamond45, 20, kDiamond45, 20}},
        // exponent exactly 2 is the circle, whatever the factor
        SuperellipseCase{2.0f, 7.0f, 6, {20, 20, 20, 20, 20, 20, 20}}),
                         [](const auto& info) { return "case" + std::to_string(info.index) + "_sides" + std::to_string(info.param.n); });

// With 0 sides there is no angle step to divide 360 into, so no draw may be made, not even the
// centre.
TEST_F(Drawing, PolygonWithoutSidesDrawsNothing) {
    draw.drawPolygon(0, 0, 10.0f, 0xFFFFFFFF, 0xFFFFFFFF, 2.0f, 0.0f, 0, 4.0f, "");
    EXPECT_TRUE(rec->draws.empty());
}

// 360 / 15 = 24 steps need 25 positions, each with an outer and an inner vertex, so 50 in the
// strip.
TEST_F(Drawing, FullRingHas25PositionsTheLastEqualToTheFirst) {
    draw.drawRing(100, 100, 40, 0.5f, 1.0f, 0, 0xFFFF0000, 0x00FF0000, 0, 360, 15);
    const auto& d = onlyDraw();
    EXPECT_EQ(d.type, Primitive::TriangleStrip);
    ASSERT_EQ(d.vertices.size(), 50u);
    for (int k = 0; k < 25; ++k) {
        // innerRatio < 1: the angle runs backwards, phi = -15k
        double phi = -15.0 * k * 0.017453292;
        const auto& outer = d.vertices[2 * k];
        const auto& inner = d.vertices[2 * k + 1];
        EXPECT_NEAR(outer.x, 100 + 40 * std::cos(phi), 1e-3) << k;
        EXPECT_NEAR(outer.y, 100 + 40 * std::sin(phi), 1e-3) << k;
        EXPECT_NEAR(inner.x, 100 + 20 * std::cos(phi), 1e-3) << k;
        EXPECT_NEAR(inner.y, 100 + 20 * std::sin(phi), 1e-3) << k;
        EXPECT_EQ(outer.colour, 0xFFFF0000u);
        EXPECT_EQ(inner.colour, 0x00FF0000u);
    }
    // Compared exactly, not within a tolerance: the slightest difference between the last and the
    // first position could leave a visible seam.
    EXPECT_EQ(d.vertices[48].x, d.vertices[0].x);
    EXPECT_EQ(d.vertices[48].y, d.vertices[0].y);
    EXPECT_EQ(d.vertices[49].x, d.vertices[1].x);
    EXPECT_EQ(d.vertices[49].y, d.vertices[1].y);
}

// The inner ratio of 2 puts the second vertex of each pair outside the first, at radius 20. The
// positions lie at 90, 180, 270, 360 and 450 degrees, the last one closing the ring.
TEST_F(Drawing, RingFromMinus90InQuarterSteps) {
    // innerRatio above 1: angles run forwards from +90
    draw.drawRing(0, 0, 10, 2.0f, 1.0f, 0, 0xFFFFFFFF, 0xFFFFFFFF, -90, 360, 90);
    const auto& d = onlyDraw();
    ASSERT_EQ(d.vertices.size(), 10u);
    float expect[5][2] = {{0, 10}, {-10, 0}, {0, -10}, {10, 0}, {0, 10}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(d.vertices[2 * k].x, expect[k][0], 1e-4) << k;
        EXPECT_NEAR(d.vertices[2 * k].y, expect[k][1], 1e-4) << k;
        EXPECT_NEAR(d.vertices[2 * k + 1].x, 2 * expect[k][0], 1e-4) << k;
        EXPECT_NEAR(d.vertices[2 * k + 1].y, 2 * expect[k][1], 1e-4) << k;
    }
}

// The squash comes before the turn. At phi 0 the point (10, 0) turns to (0, 10); at phi -90 it is
// (0, -5) after the squash and turns to (5, 0).
TEST_F(Drawing, EllipticRingTurned) {
    // ellipse 0.5 squashes the second axis, rotation 90 turns it onto x
    draw.drawRing(0, 0, 10, 0.5f, 0.5f, 90, 0xFFFFFFFF, 0xFFFFFFFF, 0, 90, 90);
    const auto& d = onlyDraw();
    ASSERT_EQ(d.vertices.size(), 4u);
    EXPECT_NEAR(d.vertices[0].x, 0, 1e-4);
    EXPECT_NEAR(d.vertices[0].y, 10, 1e-4);
    // phi = -90: X = -0.5 x 10 x sin(90) x sin(-90) = 5
    EXPECT_NEAR(d.vertices[2].x, 5, 1e-4);
    EXPECT_NEAR(d.vertices[2].y, 0, 1e-4);
}

// Steps of 5 degrees would need 360 / 5 + 1 = 73 positions, but the strip is cut at 26, which is
// 52 vertices, so the ring stays open.
TEST_F(Drawing, RingStopsAt26PositionsAndDrawsNothingForNegativeTo) {
    draw.drawRing(0, 0, 10, 0.5f, 1.0f, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 360, 5);
    ASSERT_EQ(rec->draws.size(), 1u);
    EXPECT_EQ(rec->draws[0].vertices.size(), 52u);
    draw.drawRing(0, 0, 10, 0.5f, 1.0f, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0, -1, 15);
    draw.drawRing(0, 0, 10, 0.5f, 1.0f, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 360, 0);
    EXPECT_EQ(rec->draws.size(), 2u); // a zero step gives 26 positions of one angle
}

// ---- vertex list ----

TEST_F(Drawing, TransformTurnsScalesThenMoves) {
    // The first point (1, 0) turns to (0, 1), is scaled to (0, 3) and moved to (10, 23). The
    // second, (0, 2), goes by way of (-2, 0) and (-6, 0) to (4, 20). Depth, colour and texture
    // coordinates must not be touched.
    g_vertexList = {CscreenVertex{1, 0, 0.5f, 1, 0xFF000000, 0.25f, 0.75f}, CscreenVertex{0, 2, 0, 1, 0, 0, 0}};
    transformVertices(10, 20, kHalfPi, 3);
    ASSERT_EQ(g_vertexList.size(), 2u);
    EXPECT_NEAR(g_vertexList[0].x, 10, 1e-5);
    EXPECT_NEAR(g_vertexList[0].y, 23, 1e-5);
    EXPECT_NEAR(g_vertexList[1].x, 4, 1e-5);
    EXPECT_NEAR(g_vertexList[1].y, 20, 1e-5);
    EXPECT_EQ(g_vertexList[0].z, 0.5f);
    EXPECT_EQ(g_vertexList[0].colour, 0xFF000000u);
    EXPECT_EQ(g_vertexList[0].u, 0.25f);
    EXPECT_EQ(g_vertexList[0].v, 0.75f);

    g_vertexList = {CscreenVertex{1.5f, 2.5f, 0, 1, 0, 0, 0}};
    transformVertices(-1, 1, 0, 1);
    EXPECT_EQ(g_vertexList[0].x, 0.5f);
    EXPECT_EQ(g_vertexList[0].y, 3.5f);
    g_vertexList = {CscreenVertex{1, 1, 0, 1, 0, 0, 0}};
    transformVertices(0, 0, 0, 2); // scale alone
    EXPECT_EQ(g_vertexList[0].x, 2.0f);
    // The list is global and outlives the test, so leftovers would be added to the vertices of the
    // next test that fills it.
    g_vertexList.clear();
}

TEST_F(Drawing, FlushOfAnEmptyListDrawsNothing) {
    g_vertexList.clear();
    draw.flushVertices(kTriangleList, "");
    EXPECT_TRUE(rec->draws.empty());
    EXPECT_TRUE(g_vertexList.empty());
}

// The number of vertices put in, and how many of them make whole primitives; 0 means that no draw
// is made at all.
struct FlushCase {
    int type;
    size_t vertices, drawn;
};

class FlushCount : public Drawing, public ::testing::WithParamInterface<FlushCase> {};

TEST_P(FlushCount, DrawsWholePrimitivesAndEmptiesTheList) {
    const auto& c = GetParam();
    for (size_t i = 0; i < c.vertices; ++i) g_vertexList.push_back(CscreenVertex{float(i), 0, 0, 1, 0xFFFFFFFF, 0, 0});
    draw.createTexture("tex", 8, 8);
    rec->forget();
    draw.flushVertices(c.type, "tex");
    // The list must be empty even when nothing could be drawn, or the remainder would slip into
    // the next batch.
    EXPECT_TRUE(g_vertexList.empty());
    // onlyDraw needs a recorded draw, so the cases without one end here.
    if (c.drawn == 0) {
        EXPECT_TRUE(rec->draws.empty());
        return;
    }
    const auto& d = onlyDraw();
    // The integer constants passed to flushVertices have to keep the same values as the device's
    // Primitive.
    EXPECT_EQ(int(d.type), c.type);
    EXPECT_EQ(d.vertices.size(), c.drawn);
    EXPECT_EQ(d.texture, draw.getTexture("tex")->texture);
}

// Lists are cut to whole primitives: 5 line vertices give 4, 7 triangle vertices give 6. Strips
// and fans keep every vertex once there are enough for one primitive, 2 for lines and 3 for
// triangles. The type 9 is none of the known ones and draws nothing.
INSTANTIATE_TEST_SUITE_P(Cases, FlushCount,
                         ::testing::Values(FlushCase{kPointList, 5, 5}, FlushCase{kLineList, 5, 4},
                                           FlushCase{kLineStrip, 5, 5}, FlushCase{kLineStrip, 1, 0},
                                           FlushCase{kTriangleList, 7, 6}, FlushCase{kTriangleList, 2, 0},
                                           FlushCase{kTriangleStrip, 5, 5}, FlushCase{kTriangleFan, 2, 0},
                                           FlushCase{kTriangleFan, 6, 6}, FlushCase{9, 6, 0}),
                         dz::test::CaseIndexName());

// ---- blend modes ----

struct BlendCase {
    const char* name;
    std::vector<int> modes;
    bool enabled;
    BlendFactor source, destination;
    BlendOp op;
};

class BlendModes : public Drawing, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendModes, SetTheDeviceStates) {
    const auto& c = GetParam();
    auto s = rec->state();
    // Depth writing is turned off first, so that the check below shows setBlendMode turning it on
    // again, whichever mode was asked for.
    s.depthWrite = false;
    rec->setState(s);
    for (int m : c.modes) g_graphics.states.setBlendMode(m);
    const auto& r = rec->state();
    EXPECT_EQ(r.blendEnabled, c.enabled);
    EXPECT_EQ(r.sourceFactor, c.source);
    EXPECT_EQ(r.destinationFactor, c.destination);
    EXPECT_EQ(r.blendOp, c.op);
    EXPECT_TRUE(r.depthWrite);
    // the rest of the start states stay
    EXPECT_TRUE(r.alphaTest);
    EXPECT_TRUE(r.depthTest);
    EXPECT_EQ(r.cull, CullMode::CounterClockwise);
}

using BF = BlendFactor;
// Mode 2 sets the operation to Add and keeps the factors: after 4 the destination factor is One,
// after 0 it is InverseSourceAlpha.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlendModes,
    ::testing::Values(BlendCase{"alpha", {0}, true, BF::SourceAlpha, BF::InverseSourceAlpha, BlendOp::Add},
                      BlendCase{"additive", {0, 1}, true, BF::SourceAlpha, BF::One, BlendOp::Add},
                      BlendCase{"reverse_subtract", {4}, true, BF::SourceAlpha, BF::One, BlendOp::ReverseSubtract},
                      // mode 2 after 4: mode 4's factors, added
                      BlendCase{"two_after_four", {4, 2}, true, BF::SourceAlpha, BF::One, BlendOp::Add},
                      BlendCase{"two_after_zero", {1, 0, 2}, true, BF::SourceAlpha, BF::InverseSourceAlpha, BlendOp::Add},
                      // before any mode the device blends nothing; 3 keeps that
                      BlendCase{"three_at_start", {3}, false, BF::One, BF::Zero, BlendOp::Add}),
    [](const auto& info) { return std::string(info.param.name); });

// Changing the mode after a draw must not alter the draw already made. The second one still has
// the destination factor One from mode 4, since mode 2 changes the operation alone.
TEST_F(Drawing, DrawsCarryTheBlendStateTheyWereMadeIn) {
    g_graphics.states.setBlendMode(4);
    draw.fillRect(0, 0, 1, 1, 0xFFFFFFFF, 0);
    g_graphics.states.setBlendMode(2);
    draw.fillRect(0, 0, 1, 1, 0xFFFFFFFF, 0);
    ASSERT_EQ(rec->draws.size(), 2u);
    EXPECT_EQ(rec->draws[0].state.blendOp, BlendOp::ReverseSubtract);
    EXPECT_EQ(rec->draws[1].state.blendOp, BlendOp::Add);
    EXPECT_EQ(rec->draws[1].state.destinationFactor, BF::One);
}

} // namespace
