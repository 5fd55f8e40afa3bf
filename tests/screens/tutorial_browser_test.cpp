// The tutorial browser: how topic files split into pages, the panel's links
// and navigation as they draw, and our own tutorial texts.
#include "media/draw_context.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "platform/font.h"
#include "screens/tutorial_browser.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using Pages = std::vector<std::vector<std::string>>;

// The suite's closing lambda turns name into the test's name, so each one must be unique and hold
// no spaces or punctuation.
struct SplitCase {
    const char* name;
    std::string bytes;
    Pages pages;
};

class TutorialPages : public ::testing::TestWithParam<SplitCase> {};

TEST_P(TutorialPages, SplitAsTheReaderTakesThem) { EXPECT_EQ(splitTutorialPages(GetParam().bytes), GetParam().pages); }

const std::string kLead = "\x82"; // a Shift-JIS lead byte

// A semicolon takes the CR LF after it along, or as much of it as is there: "ab;\r" gives the page
// "ab" and then a page of one empty line. The literal around \xff is split because a hex escape
// swallows every hex digit that follows, and "\xffcd" would be one number too large for a char.
INSTANTIATE_TEST_SUITE_P(
    Bytes, TutorialPages,
    ::testing::Values(
        SplitCase{"NoSemicolonIsOnePage", "one\r\ntwo", {{"one\r", "two"}}},
        SplitCase{"TheCrStaysInEachLine", "a\r\nb\r\n", {{"a\r", "b\r", ""}}},
        SplitCase{"SemicolonEndsAPageAndDropsItsLineEnd", "a;\r\nb;\r\n", {{"a"}, {"b"}, {""}}},
        SplitCase{"LeadByteTakesALineFeed", kLead + "\n" + "x", {{kLead + "\n" + "x"}}},
        SplitCase{"LeadByteTakesASemicolon", kLead + ";" + "x", {{kLead + ";" + "x"}}},
        SplitCase{"FFEndsTheRead", "ab\xff" "cd;\r\nef", {{"ab"}}},
        SplitCase{"LeadByteAtTheVeryEndIsDropped", "ab" + kLead, {{"ab"}}},
        SplitCase{"SemicolonNearTheEndDropsWhatIsThere", "ab;\r", {{"ab"}, {""}}},
        SplitCase{"EmptyFileIsOneEmptyLine", "", {{""}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A browser over topic files of our own in a fresh working folder, with the
// pointer and buttons set by hand and every drawn text logged.
class Browser : public ::testing::Test {
protected:
    void SetUp() override {
        g_graphics.useRecordingDevice(true);
        g_input.reset();
        setTextDrawLog(&log);
    }
    // The log is unhooked here because it is a member of the fixture and goes away with it, while
    // the text layer was given its address.
    void TearDown() override {
        setTextDrawLog(nullptr);
        g_input.reset();
        g_graphics.shutdown();
    }
    void writeTopic(const std::string& language, const std::string& topic, const std::string& bytes) {
        dir.write("data/etc/" + language + "/tutorial/" + topic + ".txt", bytes);
    }
    // Gives six pages: the introduction, the heading, then the four links on pages 2 to 5. No
    // semicolon follows the last link, so its page is "Leave\r" and an empty line, and the label
    // keeps its CR.
    void writeStandardIndex(const std::string& language) {
        writeTopic(language, "index",
                   "Intro line 1\r\nIntro line 2;\r\nHeading;\r\nAbout;\r\nControls;\r\nRules;\r\nLeave\r\n");
        writeTopic(language, "howabout", "p0;\r\np1;\r\np2\r\n");
        writeTopic(language, "operating", "only page\r\n");
        writeTopic(language, "basic_rule", "rules;\r\nmore rules\r\n");
    }
    // One frame of the browser with the pointer at (x, y); `click` presses
    // the left button in this frame (hold count 1).
    bool frame(int x = 0, int y = 0, bool click = false) {
        log.clear();
        g_input.mouseX = x;
        g_input.mouseY = y;
        g_input.hold[kMouseLeft] = click ? 1 : 0;
        const bool leave = browser->updateAndDraw();
        g_input.hold[kMouseLeft] = 0;
        return leave;
    }
    // Clicks the link labelled text (found in the last frame's log).
    bool clickLink(const std::string& text) {
        const TextDrawRecord* link = find(text);
        // EXPECT with an early return, since the ASSERT macros return no value and cannot stand in
        // a function that returns bool.
        EXPECT_NE(link, nullptr) << text;
        if (!link) return false;
        // Half the label's width, taking a byte as half the text height: "About" at height 14
        // gives 14 * 5 / 4 = 17 pixels. The coordinates are worked out before frame() clears the
        // log that link points into. That log then holds the click's own frame, so tests draw once
        // more before they look at the result.
        const int w = link->height * int(text.size()) / 4;
        return frame(link->x + w, link->y + link->height / 2, true);
    }
    // The label's record (not its shadow) in the last frame.
    const TextDrawRecord* find(const std::string& text) const {
        const TextDrawRecord* found = nullptr;
        for (const TextDrawRecord& t : log)
            if (t.text == text && t.colour != 0x80000000u) found = &t;
        return found;
    }
    uint32_t colourOf(const std::string& text) const {
        const TextDrawRecord* t = find(text);
        // A label that was not drawn gives 0, which is none of the colours the tests expect, so
        // the comparison fails and no null pointer is read.
        return t ? t->colour : 0;
    }

    TempDir dir;
    // Has to stand after dir: members are built in this order and destroyed in reverse, so the
    // folder exists before it becomes the working one and is left before dir goes.
    ScopedWorkingDir here{dir.path()};
    std::vector<TextDrawRecord> log;
    std::unique_ptr<CtutorialBrowser> browser;
};

constexpr uint32_t kGrey = 0xFF808080u, kWhite = 0xFFFFFFFFu;

TEST_F(Browser, IndexLinksLoadTheirTopicsAndPagesNavigate) {
    writeStandardIndex("English");
    browser = std::make_unique<CtutorialBrowser>("English");
    EXPECT_TRUE(browser->topic.empty());
    frame();
    ASSERT_NE(find("Intro line 2"), nullptr);
    EXPECT_EQ(find("Intro line 2")->y, 50);
    ASSERT_NE(find("Heading"), nullptr);
    EXPECT_EQ(find("Heading")->y, 122);
    EXPECT_EQ(find("Heading")->face, kFaceGothic);

    // "About": a three-page topic.
    EXPECT_FALSE(clickLink("About"));
    EXPECT_EQ(browser->topic, "howabout");
    frame();
    EXPECT_EQ(colourOf("Prev"), kGrey);
    EXPECT_EQ(colourOf("Next"), kWhite);
    ASSERT_NE(find("p0"), nullptr);
    clickLink("Prev"); // disabled: stays
    EXPECT_EQ(browser->page, 0);
    frame();
    clickLink("Next");
    EXPECT_EQ(browser->page, 1);
    frame();
    clickLink("Next"); // the page before the last reaches the last
    EXPECT_EQ(browser->page, 2);
    frame();
    EXPECT_EQ(colourOf("Next"), kGrey);
    EXPECT_EQ(colourOf("Prev"), kWhite);
    clickLink("Next"); // disabled on the last page
    EXPECT_EQ(browser->page, 2);
    frame();
    // Back goes from the third page straight to the index, not to the page before, and sets the
    // page to 0 again.
    clickLink("Back");
    EXPECT_TRUE(browser->topic.empty());
    EXPECT_EQ(browser->page, 0);

    // A one-page topic: both grey.
    frame();
    clickLink("Controls");
    EXPECT_EQ(browser->topic, "operating");
    frame();
    EXPECT_EQ(colourOf("Prev"), kGrey);
    EXPECT_EQ(colourOf("Next"), kGrey);
    clickLink("Back");
    frame();
    clickLink("Rules");
    EXPECT_EQ(browser->topic, "basic_rule");
    frame();
    clickLink("Back");

    // The last link ends the practice.
    frame();
    EXPECT_TRUE(clickLink("Leave\r")); // the file's last line keeps its CR
}

TEST_F(Browser, AHoveredLinkIsRedAndTheMascotStandsBelowThePanel) {
    writeStandardIndex("English");
    browser = std::make_unique<CtutorialBrowser>("English");
    std::set<std::string> images;
    g_graphics.draw.loadLog = &images;
    // The middle of the label by the same sum as in clickLink(): 368 + 17 = 385. No button is
    // pressed, so the red comes from the pointer alone.
    frame(368 + 14 * 5 / 4, 176); // over "About"
    g_graphics.draw.loadLog = nullptr;
    EXPECT_EQ(colourOf("About"), 0xFFFF0000u);
    EXPECT_EQ(colourOf("Controls"), kWhite);
    EXPECT_EQ(images.count("obj/norterm.bmp"), 1u);
}

TEST_F(Browser, AnIndexOfThreePagesDrawsWithoutItsMissingLinks) {
    writeTopic("English", "index", "Intro;\r\nHeading;\r\nAbout\r\n");
    browser = std::make_unique<CtutorialBrowser>("English");
    frame();
    // Here "About" is the file's last page, with no semicolon to end it before its CR.
    EXPECT_NE(find("About\r"), nullptr);
    // Pages 3 to 5 are missing: their links have no width and take no click.
    for (int y : {194, 212, 320}) EXPECT_FALSE(frame(368, y, true));
    EXPECT_TRUE(browser->topic.empty());
}

TEST_F(Browser, AMissingTopicIsOnePageNamingItsFile) {
    writeTopic("English", "index", "Intro;\r\nHeading;\r\nAbout;\r\nControls;\r\nRules;\r\nLeave\r\n");
    browser = std::make_unique<CtutorialBrowser>("English");
    frame();
    // The topic file is opened in the frame of the click, not when the browser is built, so the
    // capture spans only this click.
    testing::internal::CaptureStderr();
    clickLink("About");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot open the tutorial page \"data/etc/English/tutorial/howabout.txt\"\n"), std::string::npos)
        << err;
    // A failed load still leaves one page with one line, so drawing and Back work as on any
    // one-page topic.
    ASSERT_EQ(browser->pages.size(), 1u);
    EXPECT_EQ(browser->pages[0], std::vector<std::string>{"data/etc/English/tutorial/howabout.txt"});
    frame();
    EXPECT_NE(find("data/etc/English/tutorial/howabout.txt"), nullptr);
    clickLink("Back");
    EXPECT_TRUE(browser->topic.empty());
}

TEST_F(Browser, KoreanTextUsesTheKoreanFace) {
    writeStandardIndex("Korean");
    browser = std::make_unique<CtutorialBrowser>("Korean");
    frame();
    ASSERT_FALSE(log.empty());
    // The texts are plain ASCII, so the face follows from the language given to the browser and
    // not from the characters drawn.
    for (const TextDrawRecord& t : log) EXPECT_EQ(t.face, kFaceMalgunGothic) << t.text;
}

// --- Our own texts, as the build installs them.

const char* const kLanguages[] = {"English", "Japanese", "Korean"};
const char* const kTopics[] = {"index", "howabout", "operating", "basic_rule"};

std::string installed(const std::string& language, const std::string& topic) {
    return std::string(DZ_DATA_DIR_DEFAULT) + "/etc/" + language + "/tutorial/" + topic + ".txt";
}

std::string stripCr(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

TEST(TutorialTexts, EveryPageAndLineFitsThePanel) {
    for (const char* language : kLanguages) {
        const char* face = std::string(language) == "Korean" ? kFaceMalgunGothic : kFaceGothic;
        auto font = platform::Font::open(face, 14, charsetOfFace(face));
        ASSERT_NE(font, nullptr) << language;
        for (const char* topic : kTopics) {
            const std::string bytes = readWholeFile(installed(language, topic));
            ASSERT_FALSE(bytes.empty()) << language << " " << topic;
            const Pages pages = splitTutorialPages(bytes);
            if (std::string(topic) == "index") {
                // An ASSERT because the loop below reads pages 1 to 5. Each has a first line to
                // read, since the splitter gives even an empty page one empty line.
                ASSERT_GE(pages.size(), 6u) << language;
                // The introduction (a line every 18 pixels from y 32) ends a
                // line's gap above the heading at y 122.
                EXPECT_LE(pages[0].size(), 4u) << language;
                // These are the heading and the four links; a link without text has no width and
                // takes no click. A blank line may arrive as a lone CR, so that is stripped before
                // the check.
                for (std::size_t p = 1; p < 6; ++p) EXPECT_FALSE(stripCr(pages[p][0]).empty()) << language << p;
            }
            for (const auto& page : pages) {
                // A line end at the end of the file puts an empty line on the last page, and it
                // counts too: such a page has room for 15 lines of text.
                EXPECT_LE(page.size(), 16u) << language << " " << topic;
                for (const std::string& line : page) {
                    const int width = font->render(line, false).width;
                    EXPECT_LE(width, 232) << language << " " << topic << ": " << platform::textToUtf8(line, font->charset());
                }
            }
            // Every ";" ends a page with its CR LF; none after the last page.
            for (std::size_t i = bytes.find(';'); i != std::string::npos; i = bytes.find(';', i + 1)) {
                // A plain byte search is enough, since 0x3B is never the second byte of a
                // Shift-JIS or Korean double-byte character. Near the end of the file substr()
                // returns a shorter string, which fails the comparison instead of throwing.
                EXPECT_EQ(bytes.substr(i + 1, 2), "\r\n") << language << " " << topic;
                // A semicolon with only line ends after it would add an empty page, as "b;\r\n"
                // does in the table of splits.
                EXPECT_NE(bytes.find_first_not_of("\r\n", i + 1), std::string::npos) << language << " " << topic;
            }
        }
    }
}

TEST(TutorialTexts, JapaneseAndKoreanConvertBackWithoutLoss) {
    for (const char* language : {"Japanese", "Korean"}) {
        auto charset = std::string(language) == "Korean" ? platform::kCharsetKorean : platform::kCharsetShiftJis;
        for (const char* topic : kTopics) {
            // The UTF-8 text of the source tree is the reference: a character the installed file's
            // charset cannot hold would come back changed.
            const std::string source =
                readWholeFile(std::string(DZ_SOURCE_DIR) + "/data/utf8/etc/" + language + "/tutorial/" + topic + ".txt");
            // Two empty strings would compare equal, so an empty source has to stop the test here.
            ASSERT_FALSE(source.empty()) << language << " " << topic;
            EXPECT_EQ(platform::textToUtf8(readWholeFile(installed(language, topic)), charset), source)
                << language << " " << topic;
        }
    }
}

} // namespace
