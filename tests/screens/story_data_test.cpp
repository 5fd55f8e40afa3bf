// Our own story data as the build installs it: the scripts' labels, ids and
// bytes, every section played through with clicks within what its box or
// scene shows, the chapter lists, and the staff roll's line ends.
#include "battle/character_table.h"
#include "battle/talk_system.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "platform/font.h"
#include "screens/staff_roll.h"
#include "screens/story_mode.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

namespace {

// These ids do three jobs: they build the script and list paths, they are the name a match section
// must give after #SET1P, and they are the one opponent a story's own list must not contain.
const char* const kStories[4] = {"zunu", "stigma", "nISq", "lycorita"};

// The result holds 3 + 2 * 9 = 21 labels. The script test compares both membership and count with
// it, so a label added to a script has to be added here too, or the count check fails.
std::vector<std::string> storyLabels() {
    std::vector<std::string> labels = {"PROLOGUE", "LASTBATTLE", "ENDING"};
    // Number 0 is no row of the chapter list: it is the match against TRE. Number 8 is listed
    // although its two sections hold no lines, because the labels themselves must exist.
    for (int i = 0; i <= 8; ++i) {
        labels.push_back("INTRO" + std::to_string(i));
        labels.push_back("OUTRO" + std::to_string(i));
    }
    return labels;
}

// Decides which rules a section is held to: a scene needs no speaker commands and gets the larger
// page, while the other sections must open with #SET1P and #SET2P and fit the talk box.
bool isScene(const std::string& label) { return label == "PROLOGUE" || label == "LASTBATTLE" || label == "ENDING"; }

// Lines as the text layer lays them out: split at LF; a trailing LF (the
// line end just typed before the next page) starts no line yet.
std::vector<std::string> layoutLines(const std::string& text) {
    // "a\n\nb" gives "a", "", "b", so a blank line in the middle takes up a row, while "a\n" gives
    // only "a". Empty text gives no lines at all, which the play-through uses to tell whether a
    // section showed something.
    std::vector<std::string> out;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            out.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line.push_back(c);
        }
    }
    if (!line.empty()) out.push_back(line);
    return out;
}

class StoryData : public ::testing::Test {
protected:
    void SetUp() override {
        // The tables must be loaded before a test body looks up an id. A failed ASSERT here keeps
        // the body from running, so the lookups never meet an unloaded table.
        ASSERT_TRUE(loadCharacterTable());
        ASSERT_TRUE(loadStageTable());
    }
    GameDataFolder dir_;
};

TEST_F(StoryData, ScriptsHoldEveryLabelWithTheirSpeakers) {
    for (const char* id : kStories) {
        SCOPED_TRACE(id);
        const std::string bytes = readWholeFile(storyScriptPath(id));
        ASSERT_FALSE(bytes.empty());
        // CR LF line ends only, and a line end at the end.
        for (size_t i = 0; i < bytes.size(); ++i) {
            // The two checks work as a pair: an LF needs a CR before it and a CR needs an LF after
            // it, so neither byte can stand alone anywhere in the script.
            if (bytes[i] == '\n') {
                ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "lone LF at " << i;
            }
            if (bytes[i] == '\r') {
                ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "lone CR at " << i;
            }
        }
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

        const CstoryList list = readStoryList(storyListPath(id));
        std::istringstream in(bytes);
        std::string line, section;
        std::map<std::string, std::vector<std::string>> sections;
        std::vector<std::string> order;
        // getline cuts at the LF and leaves the CR on the line, which is why the CR is asserted
        // and then removed. The final CR LF yields no extra empty line.
        while (std::getline(in, line)) {
            ASSERT_FALSE(line.empty()) << "a line without its CR";
            ASSERT_EQ(line.back(), '\r');
            line.pop_back();
            // An empty section name means the reader stands between sections, where only blank
            // lines and a label are allowed. Inside a section blank lines and commands are kept as
            // content. If an #END is missing, the next label is swallowed as content and then
            // turns up as a missing section below.
            if (section.empty()) {
                if (line.empty()) continue;
                ASSERT_EQ(line[0], '#') << line;
                section = line.substr(1);
                EXPECT_EQ(sections.count(section), 0u) << "twice: " << section;
                order.push_back(section);
                // The bare index creates the entry, so that a section without lines, such as
                // INTRO8, still counts as present.
                sections[section];
                continue;
            }
            if (line == "#END") {
                section.clear();
                continue;
            }
            sections[section].push_back(line);
        }
        EXPECT_TRUE(section.empty()) << "no #END after " << section;
        for (const std::string& label : storyLabels()) EXPECT_EQ(sections.count(label), 1u) << label;
        // Since each expected label was found, equal sizes rule out any additional section.
        EXPECT_EQ(sections.size(), storyLabels().size());

        for (const auto& [label, lines] : sections) {
            SCOPED_TRACE(label);
            const bool scene = isScene(label);
            // Chapter 8 must have both sections, but with nothing in them: its talk is a scene.
            // The speaker checks below would fail on empty sections, hence the early continue.
            if (label == "INTRO8" || label == "OUTRO8") {
                EXPECT_TRUE(lines.empty());
                continue;
            }
            ASSERT_FALSE(lines.empty());
            size_t first = 0;
            if (!scene) {
                // Jumps forget the speakers: each match section names both.
                const int chapter = label.back() - '0';
                // The digit counts chapters from 1 and the list from 0: "OUTRO3" takes
                // opponents[2]. Chapter 0 would index -1, so it is answered before the list is
                // touched.
                const std::string opponent = chapter == 0 ? "TRE" : list.opponents[chapter - 1];
                ASSERT_GE(lines.size(), 3u);
                EXPECT_EQ(lines[0], std::string("#SET1P ") + id);
                EXPECT_EQ(lines[1], "#SET2P " + opponent);
                // Comparing the id that comes back, not just that something does, catches a lookup
                // that ends on a different character.
                EXPECT_EQ(findCharacter(opponent)->id, opponent) << "not a table id";
                // The two speaker commands are skipped because their '#' would fail the byte
                // check.
                first = 2;
            }
            for (size_t k = first; k < lines.size(); ++k) {
                const std::string& l = lines[k];
                // These lines switch the speaker and are allowed only in a match section. In a
                // scene a "\1" falls through to the byte check, where its backslash fails.
                if (!scene && (l == "\\1" || l == "\\2")) continue;
                EXPECT_NE(l, "\\2") << "a scene shows only the first speaker";
                // ';', '#' and the backslash are commands; a page break only at a line's start.
                std::string text = l.rfind("\\i", 0) == 0 ? l.substr(2) : l;
                for (size_t b = 0; b < text.size(); ++b) {
                    const unsigned char c = uint8_t(text[b]);
                    // The second byte of a Shift_JIS character may equal an ASCII command: 0x83
                    // 0x5C is one character whose second byte is a backslash. It must be stepped
                    // over, not tested. The unsigned type matters, as a signed char would never
                    // reach 0x80.
                    if (c >= 0x80) {
                        ++b; // a two-byte character
                        continue;
                    }
                    EXPECT_TRUE(c != ';' && c != '#' && c != '\\' && c >= 0x20) << "byte " << int(c) << " in " << k;
                }
            }
        }
    }
}

// Every section, clicked through, reaches its end in time, and never shows
// more lines than its box (5) or scene page (14), nor a line wider than it.
TEST_F(StoryData, EverySectionPlaysThroughWithinItsBox) {
    const auto font = platform::Font::open(kFaceGothic, 18, platform::kCharsetShiftJis);
    if (!font) GTEST_SKIP() << "no Japanese face";
    std::map<std::string, int> widthOf;
    // The same lines come back frame after frame while a page stands, so each distinct line is
    // rendered once and its width kept.
    auto width = [&](const std::string& l) {
        auto it = widthOf.find(l);
        if (it != widthOf.end()) return it->second;
        return widthOf[l] = font->render(l, false).width;
    };
    int widestBox = 0, widestScene = 0;
    for (const char* id : kStories) {
        SCOPED_TRACE(id);
        CtalkSystem talk;
        ASSERT_FALSE(talk.loadScript(storyScriptPath(id)));
        for (const std::string& label : storyLabels()) {
            SCOPED_TRACE(label);
            // One talk object plays all the sections in turn, so the jump has to clear the
            // finished flag of the section before. Otherwise the loop would not run and the check
            // for shown text would fail.
            ASSERT_TRUE(talk.jumpToLabel(label));
            const bool scene = isScene(label);
            const size_t maxLines = scene ? 14 : 5;
            const int maxWidth = scene ? 600 : 460;
            int frames = 0;
            bool tooMany = false, tooWide = false, shownText = false;
            // The limit turns a section that never ends into a failure instead of a hang.
            for (; frames < 20000 && !talk.finished; ++frames) {
                g_input.reset();
                // Odd frames press and even frames release, so each press follows a release. That
                // allows up to 10000 clicks per section.
                g_input.hold[kMouseLeft] = frames % 2 == 1 ? 1 : 0;
                talk.step();
                for (int s = 0; s < 2; ++s) {
                    for (const std::string& entry : talk.speakers[s].lines) {
                        const std::vector<std::string> lines = layoutLines(entry);
                        shownText = shownText || !lines.empty();
                        // Measuring after each step includes half-typed text. The flag limits a
                        // section to one report, since an overfull page would otherwise fail again
                        // in each frame it stays up.
                        if (lines.size() > maxLines && !tooMany) {
                            tooMany = true;
                            ADD_FAILURE() << lines.size() << " lines: " << entry;
                        }
                        for (const std::string& l : lines) {
                            const int w = width(l);
                            (scene ? widestScene : widestBox) = std::max(scene ? widestScene : widestBox, w);
                            if (w > maxWidth && !tooWide) {
                                tooWide = true;
                                ADD_FAILURE() << w << " pixels wide: " << l;
                            }
                        }
                    }
                    if (scene && s == 1) {
                        EXPECT_EQ(talk.speakers[1].lines.back(), "");
                    }
                }
            }
            EXPECT_TRUE(talk.finished) << "no #END after " << frames << " frames";
            EXPECT_EQ(shownText, label != "INTRO8" && label != "OUTRO8");
        }
    }
    // The input is global, so a button left pressed by the last frame would leak into the next
    // test.
    g_input.reset();
    // Written to the test report: they show how much room is left below the limits of 460 and 600
    // pixels.
    RecordProperty("widestBox", widestBox);
    RecordProperty("widestScene", widestScene);
}

TEST_F(StoryData, ListsNameEightChaptersAndUseEveryStoryStage) {
    std::set<int> rows;
    std::set<std::string> characterIds, stageIds;
    for (const auto& c : g_characterTable) characterIds.insert(c.id);
    for (const auto& s : g_stageTable) stageIds.insert(s.id);
    for (const char* id : kStories) {
        SCOPED_TRACE(id);
        const std::string bytes = readWholeFile(storyListPath(id));
        std::istringstream in(bytes);
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            ASSERT_FALSE(line.empty());
            EXPECT_EQ(line.back(), '\r');
            for (unsigned char c : line) EXPECT_LT(c, 0x80);
        }
        EXPECT_EQ(n, 8);
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        const CstoryList list = readStoryList(storyListPath(id));
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(characterIds.count(list.opponents[i]), 1u) << list.opponents[i];
            EXPECT_EQ(stageIds.count(list.stages[i]), 1u) << list.stages[i];
            EXPECT_NE(list.opponents[i], id) << "a story never fights its own character";
            // The set spans all four stories, so a stage row needs to appear in only one of them.
            // An unknown stage id falls back to row 0, which lies outside the range checked below
            // and cannot fill a gap there.
            rows.insert(findStage(list.stages[i]));
        }
    }
    // These rows carry progress bits from 0x1000 to 0x80000, so a row that no list names would
    // leave its bit out of reach through the chapter lists.
    for (int row = 4; row <= 11; ++row) EXPECT_EQ(rows.count(row), 1u) << "stage row " << row << " is never won";
}

TEST_F(StoryData, TheStaffRollEndsEveryLineWithALoneCR) {
    const std::string bytes = readWholeFile("data/etc/staffroll.txt");
    ASSERT_FALSE(bytes.empty());
    // The roll splits only after a CR, so the LF of a CR LF pair would become the first character
    // of the next line.
    EXPECT_EQ(bytes.find('\n'), std::string::npos);
    EXPECT_EQ(bytes.back(), '\r');
    for (unsigned char c : bytes) EXPECT_TRUE(c == '\r' || (c >= 0x20 && c < 0x7F)) << int(c);
    int lines = 0;
    // Because the last byte is a CR, this count equals the number of lines the roll shows.
    for (char c : bytes) lines += c == '\r';
    // Every line fits the screen from x 32, with room for the echoes' jitter.
    const auto font = platform::Font::open(kFaceZerazere, 36, platform::kCharsetDefault);
    // Without the face only the width check is left out; the position check below needs no font
    // and still runs.
    if (font) {
        for (const std::string& line : splitStaffRollLines(bytes))
            EXPECT_LE(font->render(line, false).width, 640 - 32 - 8) << line;
    }
    // The roll stops with line k at 24k - 1440: the last line rests on screen.
    const int lastY = 24 * (lines - 1) - 1440;
    // With 61 lines the last one has index 60 and rests at 24 * 60 - 1440 = 0. With 79 it rests at
    // 432, still under 444. The file may therefore have 61 to 79 lines.
    EXPECT_GE(lastY, 0);
    EXPECT_LT(lastY, 480 - 36);
}

} // namespace
