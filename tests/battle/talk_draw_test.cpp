// The talk boxes as drawn: sprites through the recording device, text
// through the text layer's log.
#include "battle/character_table.h"
#include "battle/talk_system.h"
#include "media/draw_context.h"
#include "media/glyph_text.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/gfx_recording.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Rect {
    int x, y, w, h;
    uint32_t colour;
    bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ", " << std::hex << r.colour << std::dec
              << ")";
}

// Every recorded quad of that colour (and size, when given), as its bounding
// rectangle.
std::vector<Rect> quads(const platform::gfx::RecordingDevice& device, uint32_t colour, int w = -1, int h = -1) {
    std::vector<Rect> out;
    for (const auto& d : device.draws) {
        // The first vertex's colour stands for the whole quad, and draws with another vertex count
        // are passed over.
        if (d.vertices.size() != 4 || d.vertices[0].colour != colour) continue;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& v : d.vertices) {
            x0 = std::min(x0, v.x), y0 = std::min(y0, v.y);
            x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
        }
        // The casts cut toward zero. A negative w or h argument matches any size, and the result
        // keeps drawing order, which the tests compare too.
        Rect r{int(x0), int(y0), int(x1 - x0), int(y1 - y0), colour};
        if ((w < 0 || r.w == w) && (h < 0 || r.h == h)) out.push_back(r);
    }
    return out;
}

// Text is told apart by font height: 18 for spoken lines, 48 for names, 36 for the title. Log
// order is kept, so indexes into the result follow drawing order.
std::vector<TextDrawRecord> withHeight(const std::vector<TextDrawRecord>& log, int height) {
    std::vector<TextDrawRecord> out;
    std::copy_if(log.begin(), log.end(), std::back_inserter(out), [&](const auto& r) { return r.height == height; });
    return out;
}

class TalkDraw : public ::testing::Test {
protected:
    void SetUp() override {
        device = &g_graphics.useRecordingDevice();
        setTextDrawLog(&log);
        g_characterTable[2] = {"ann", "Ann", "harp", 1, 2};
        g_characterTable[3] = {"bob", "Bob", "harp", 3, 4};
    }
    void TearDown() override {
        // The log is a member of the fixture, so the text layer has to let go of its address
        // before the fixture is destroyed.
        setTextDrawLog(nullptr);
        g_graphics.shutdown();
    }
    // A section whose speakers have spoken, frozen at box counter c.
    void prepare(CtalkSystem& t, int c, bool finished) {
        // The ids come from the #SET lines, as setScript gets empty ones. \1 and \2 also swallow
        // the line break after them, so the boxes hold exactly "hi" and "yo".
        t.setScript("#T\n#SET1P ann\n#SET2P bob\n\\1\nhi\\2\nyo\\q", "", "");
        t.jumpToLabel("T");
        // jumpToLabel puts the counter back to 90, so the boxes have to be opened after it. Typing
        // ends at \q well inside the 200 steps, even with the 45-frame wait after #SET2P.
        t.boxCounter = 0;
        for (int i = 0; i < 200 && t.typing; ++i) t.step();
        t.boxCounter = c;
        t.finished = finished;
        // Frame 0 lies in the dark part of the cursor's blink, so no underscore gets into the
        // expected texts.
        t.frameCount = 0;
        device->forget();
        log.clear();
    }
    platform::gfx::RecordingDevice* device = nullptr;
    std::vector<TextDrawRecord> log;
};

struct SlideCase {
    int counter;
    bool finished;
    int dx;   // how far the boxes are out
    int bar;  // bar height
};

class TalkDrawSlide : public TalkDraw, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(TalkDrawSlide, BoxesAndBarsFollowTheCounter) {
    const auto& c = GetParam();
    CtalkSystem talk;
    prepare(talk, c.counter, c.finished);
    talk.draw();
    // The boxes part in opposite directions: at counter 45 dx is 27, so the upper frame starts at
    // 11 - 27 = -16 and the lower one at 11 + 27 = 38.
    const int dx = c.dx;
    EXPECT_EQ(quads(*device, 0xFFD0C8C0),
              (std::vector<Rect>{{-dx + 11, 75, 618, 138, 0xFFD0C8C0}, {dx + 11, 267, 618, 138, 0xFFD0C8C0}}));
    EXPECT_EQ(quads(*device, 0xFF304020),
              (std::vector<Rect>{{-dx + 15, 79, 610, 130, 0xFF304020}, {dx + 15, 271, 610, 130, 0xFF304020}}));
    // The size filter keeps out white quads of other sizes. The upper portrait stands at the left
    // of its box, the lower one at the right, at 480 + 16 = 496 when open.
    EXPECT_EQ(quads(*device, 0xFFFFFFFF, 128, 128),
              (std::vector<Rect>{{-dx + 16, 80, 128, 128, 0xFFFFFFFF}, {dx + 480 + 16, 272, 128, 128, 0xFFFFFFFF}}));
    EXPECT_EQ(quads(*device, 0xFF000000),
              (std::vector<Rect>{{0, 0, 640, c.bar, 0xFF000000}, {0, 480 - c.bar, 640, c.bar, 0xFF000000}}));
    // The lines: shadow, then white, in each speaker's box.
    auto lines = withHeight(log, 18);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "hi");
    EXPECT_EQ(lines[0].x, -dx + 24 + 128 + 2);
    EXPECT_EQ(lines[0].y, 87 + 2);
    EXPECT_EQ(lines[0].colour, 0x80000000u);
    EXPECT_EQ(lines[1].x, -dx + 24 + 128);
    EXPECT_EQ(lines[1].colour, 0xFFFFFFFFu);
    EXPECT_EQ(lines[3].text, "yo");
    // No 128 is added here: the lower portrait stands on the right, so its text can start at the
    // left.
    EXPECT_EQ(lines[3].x, dx + 24);
    EXPECT_EQ(lines[3].y, 279);
    EXPECT_EQ(lines[3].face, kFaceGothic);
}

// The movement is not linear: halfway through opening, at counter 45, just 27 of the 638 pixels
// are left. With finished set the counter runs up instead, so 30 already means 558 pixels out.
INSTANTIATE_TEST_SUITE_P(Counters, TalkDrawSlide,
                         ::testing::Values(SlideCase{90, false, 638, 1}, SlideCase{45, false, 27, 58},
                                           SlideCase{0, false, 0, 60}, SlideCase{30, true, 558, 8}),
                         [](const auto& info) {
                             return "counter" + std::to_string(info.param.counter) + (info.param.finished ? "_finished" : "");
                         });

TEST_F(TalkDraw, PortraitComesFromTheSpeakersId) {
    CtalkSystem talk;
    prepare(talk, 0, false);
    // Cleared after prepare, since #SET2P filled it in while the script played. The name is left
    // alone, so a portrait looked up by name would still appear and fail the count.
    talk.speakers[1].id.clear();
    talk.draw();
    EXPECT_EQ(quads(*device, 0xFFFFFFFF, 128, 128).size(), 1u);
    EXPECT_EQ(g_graphics.draw.textures.count("char/ann.bmp"), 1u);
    EXPECT_EQ(g_graphics.draw.textures.count("char/bob.bmp"), 0u);
}

TEST_F(TalkDraw, NamesWithTheirOutline) {
    CtalkSystem talk;
    prepare(talk, 0, false);
    talk.draw();
    auto names = withHeight(log, 48);
    ASSERT_EQ(names.size(), 10u);
    const int nx[2] = {80, 560}, ny[2] = {157, 349};
    // The white copy comes last, with dark ones 2 pixels right, left, below and above it. For Ann
    // that is white at (80, 159) and dark at (82, 159), (78, 159), (80, 161) and (80, 157).
    const int ox[5] = {2, -2, 0, 0, 0}, oy[5] = {2, 2, 4, 0, 2};
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 5; ++k) {
            const auto& r = names[size_t(5 * i + k)];
            EXPECT_EQ(r.text, i == 0 ? "Ann" : "Bob");
            EXPECT_EQ(r.x, nx[i] + ox[k]) << i << " " << k;
            EXPECT_EQ(r.y, ny[i] + oy[k]) << i << " " << k;
            EXPECT_EQ(r.colour, k < 4 ? 0x60000000u : 0xFFFFFFFFu);
            EXPECT_EQ(r.format, 1);
            EXPECT_EQ(r.face, kFaceZerazere);
        }
}

TEST_F(TalkDraw, TitleIsTypedInAndOut) {
    struct Case {
        int counter;
        bool finished;
        size_t shown;
    };
    const std::string title = "- Chapter 12 -"; // 14 bytes
    // While opening, the counter falls and letters are added: none at 90, five at 50, all 14 at 0.
    // Once finished it rises and takes them away: nine are left at 10, none at 40.
    for (const Case& c : {Case{90, false, 0}, Case{50, false, 5}, Case{0, false, 14}, Case{0, true, 14},
                          Case{10, true, 9}, Case{40, true, 0}}) {
        CtalkSystem talk;
        prepare(talk, c.counter, c.finished);
        talk.setTitle(title);
        talk.draw();
        auto titles = withHeight(log, 36);
        // One record is expected even when no letter shows; its text is then empty.
        ASSERT_EQ(titles.size(), 1u);
        EXPECT_EQ(titles[0].text, title.substr(0, c.shown)) << c.counter << " " << c.finished;
        EXPECT_EQ(titles[0].x, 24);
        EXPECT_EQ(titles[0].y, 432);
    }
}

TEST_F(TalkDraw, CursorBlinksBehindTheSpeakingLine) {
    CtalkSystem talk;
    prepare(talk, 0, false);
    // The cursor is lit at frame 30 and dark again at 60. It belongs to the speaker who spoke
    // last, here the second, so "hi" stays bare.
    talk.frameCount = 30;
    talk.draw();
    auto lines = withHeight(log, 18);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].text, "hi");
    EXPECT_EQ(lines[3].text, "yo_"); // speaker 1 speaks
    log.clear();
    talk.frameCount = 60;
    talk.draw();
    EXPECT_EQ(withHeight(log, 18)[3].text, "yo");
}

TEST_F(TalkDraw, SoloDrawsTheSameBoxesWithoutNamesOrTitle) {
    CtalkSystemSolo talk;
    prepare(talk, 0, false);
    talk.setTitle("never shown");
    CtalkSystem& base = talk; // drawn through the one virtual operation
    base.draw();
    EXPECT_EQ(quads(*device, 0xFFD0C8C0),
              (std::vector<Rect>{{11, 75, 618, 138, 0xFFD0C8C0}, {11, 267, 618, 138, 0xFFD0C8C0}}));
    EXPECT_EQ(quads(*device, 0xFFFFFFFF, 128, 128),
              (std::vector<Rect>{{16, 80, 128, 128, 0xFFFFFFFF}, {496, 272, 128, 128, 0xFFFFFFFF}}));
    EXPECT_TRUE(withHeight(log, 48).empty());
    EXPECT_TRUE(withHeight(log, 36).empty());
    auto lines = withHeight(log, 18);
    ASSERT_EQ(lines.size(), 4u);
    // Solo text starts 32 pixels across where the normal talk has 24; the heights 87 and 279 are
    // the same in both.
    EXPECT_EQ(lines[1].x, 32 + 128);
    EXPECT_EQ(lines[1].y, 87);
    EXPECT_EQ(lines[3].x, 32);
    EXPECT_EQ(lines[3].y, 279);
}

TEST_F(TalkDraw, LongLinesAreDrawnWhole) {
    CtalkSystem talk;
    prepare(talk, 0, false);
    // Put in after typing, as prepare's 200 steps could not type this much. At frame 0 no cursor
    // adds a byte to the 10000.
    talk.speakers[0].lines.back() = std::string(10000, 'w');
    talk.draw();
    EXPECT_EQ(withHeight(log, 18)[1].text.size(), 10000u);
}

// Where no installed font covers Japanese, the talk boxes' face stands in
// with the default face: a result talk still draws its ASCII lines, and the
// missing face is named once.
TEST_F(TalkDraw, WithoutAJapaneseFontTheTalkStillDrawsItsAsciiLines) {
    // Looked up before the configuration is swapped, because afterwards the copy in the temporary
    // directory is the one font that can be found.
    const std::string sans = platform::fontFileForFace(kFaceDefault);
    ASSERT_FALSE(sans.empty());
    TempDir dir;
    auto font = platform::readFile(sans);
    ASSERT_TRUE(font);
    dir.write("fonts/sans.ttf", std::string(font->begin(), font->end()));
    dir.write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + dir.file("fonts") + "</dir><cachedir>" +
                                dir.file("cache") + "</cachedir></fontconfig>\n");
    const char* before = std::getenv("FONTCONFIG_FILE");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string kept = before ? before : "";
    setenv("FONTCONFIG_FILE", dir.file("fonts.conf").c_str(), 1);
    platform::reloadFontConfiguration();
    ASSERT_TRUE(platform::fontFileForFace(kFaceGothic).empty()) << "the set-up still has a Japanese font";

    testing::internal::CaptureStderr();
    checkFaces();
    checkFaces(); // said once
    const std::string said = testing::internal::GetCapturedStderr();

    CtalkSystem t;
    t.setScript("#RESULT\n#SET1P ann\n#SET2P bob\n\\1\nYou fought well.\\q", "", "");
    t.jumpToLabel("RESULT");
    for (int i = 0; i < 400 && t.typing; ++i) t.step();
    t.boxCounter = 20;
    log.clear();
    t.draw();
    std::vector<TextDrawRecord> lines;
    for (const TextDrawRecord& r : log)
        if (r.face == kFaceGothic && r.text.find("fought") != std::string::npos) lines.push_back(r);

    forgetFaceCheck();
    g_graphics.shutdown(); // no slot keeps the stand-in
    // An unset variable differs from an empty one, so the pointer from getenv, not the copy,
    // decides which state comes back.
    if (before)
        setenv("FONTCONFIG_FILE", kept.c_str(), 1);
    else
        unsetenv("FONTCONFIG_FILE");
    platform::reloadFontConfiguration();

    // Checked after the environment is restored: a failed ASSERT returns at once and would
    // otherwise leave later tests with the cut-down fonts.
    ASSERT_FALSE(lines.empty());
    for (const TextDrawRecord& r : lines) EXPECT_TRUE(r.drawn) << r.text;
    const std::string gothicName = platform::textToUtf8(kFaceGothic, 128);
    ASSERT_NE(said.find(gothicName), std::string::npos) << said;
    // First and last occurrence coincide when the name was printed once, although checkFaces ran
    // twice.
    EXPECT_EQ(said.find(gothicName), said.rfind(gothicName)) << said;
    EXPECT_NE(said.find("fonts-ipafont-gothic"), std::string::npos) << said;
    EXPECT_NE(said.find("fonts-nanum"), std::string::npos) << said;
    // The display face has no plain stand-in of its own: its package is named too.
    EXPECT_NE(said.find("fonts-yanone-kaffeesatz"), std::string::npos) << said;
    EXPECT_EQ(said.find("fonts-dejavu-core"), std::string::npos) << said; // the default face is there
}

} // namespace

