// Story mode's rules without matches: the progress bits of a won chapter,
// the chapter plan with its continues and the hidden chapter, the computer
// controllers, and the chapter list reader.
#include "screens/story_mode.h"

#include "battle/character_table.h"
#include "battle/talk_system.h"
#include "platform/message_box.h"
#include "screens/options.h"
#include "tests/screens/app_fixture.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using StoryProgress = AppFixture;

// Each row starts from its own progress word and is read back from "user/opt".
TEST_F(StoryProgress, AWonChapterSetsItsBitsAndSaves) {
    // The rows pin down the layout of the word. Stage row r from 0 to 11 sets 1 << (8 + r), so row
    // 4 gives 0x1000. A clear by character c from 0 to 3 sets 1 << (4 + c), so character 3 gives
    // 0x80. A clear without continue adds 0x200008, one on difficulty 3 adds 0x800000, and the
    // fourth clear bit adds 0x100001. Out-of-range characters need their own rows: 4 would shift
    // into 0x100, the bit of stage row 0.
    const struct {
        const char* name;
        int character, stageRow;
        bool cleared, noContinue;
        int difficulty;
        uint32_t before, after;
    } cases[] = {
        {"row 4", 2, 4, false, true, 0, 0, 0x1000},
        {"row 10 also opens grid cell 9", 0, 10, false, true, 1, 0, 0x40004},
        {"row 11 also opens grid cell 4", 0, 11, false, false, 2, 0, 0x80002},
        {"row 12 has no stage bit", 1, 12, false, true, 3, 0, 0},
        {"row 13", 1, 13, false, true, 0, 0, 0},
        {"row 14", 1, 14, false, true, 0, 0, 0},
        {"row 15, the last battle on Velmorant", 1, 15, true, false, 3, 0, 0x20 | 0x800000},
        {"a clear with a continue", 3, 5, true, false, 0, 0, 0x2000 | 0x80},
        {"a clear without continue", 0, 0, true, true, 1, 0, 0x100 | 0x10 | 0x200008},
        {"the fourth clear opens both at once", 2, 1, true, false, 0, 0xB0, 0x200 | 0xF0 | 0x100001},
        {"no continue counts only with the clear", 2, 1, false, true, 0, 0, 0x200},
        {"Velmorant counts only with the clear", 2, 1, false, true, 3, 0, 0x200},
        {"a character outside 0..3 has no clear bit", -1, 2, true, false, 0, 0xE0, 0x400 | 0xE0},
        {"nor does 4", 4, 2, true, false, 0, 0xE0, 0x400 | 0xE0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning the whole word keeps the rows independent; bits won in an earlier row would
        // otherwise hide a missing one here.
        app_->progress = c.before;
        app_->recordStoryProgress(c.character, c.stageRow, c.cleared, c.noContinue, c.difficulty);
        EXPECT_EQ(app_->progress, c.after);
        // The word is read back from the file as well, because a correct value in memory does not
        // show that it was saved.
        EXPECT_EQ(readOptionsFile().progress, c.after);
    }
}

TEST(StoryController, FollowsTheChapterAndDifficulty) {
    // Written out as literals so that the test does not repeat the formula it checks. Odd chapters
    // i give 10 + (i - 1) / 2 + 2d and even ones 110 + i / 2 + 2d: chapter 6 on difficulty 2 is
    // 110 + 3 + 4 = 117.
    const int table[8][4] = {{10, 12, 14, 16},     {111, 113, 115, 117}, {11, 13, 15, 17},     {112, 114, 116, 118},
                             {12, 14, 16, 18},     {113, 115, 117, 119}, {13, 15, 17, 19},     {114, 116, 118, 120}};
    // Chapters count from 1 and the table's rows from 0, hence the i - 1.
    for (int i = 1; i <= 8; ++i)
        for (int d = 0; d < 4; ++d) EXPECT_EQ(storyController(i, d), table[i - 1][d]) << i << " " << d;
}

// Index i holds chapter i + 1. The opponents are made-up names that reveal their chapter, so a
// plan that picks the wrong row shows at once in the expected strings.
CstoryList testList() {
    CstoryList l;
    const char* opponents[8] = {"o1", "o2", "o3", "o4", "o5", "o6", "o7", "o8"};
    const char* stages[8] = {"norterm", "fersa", "ancie", "mold", "chan", "vase", "loscod", "explotia"};
    for (int i = 0; i < 8; ++i) {
        l.opponents[i] = opponents[i];
        l.stages[i] = stages[i];
    }
    return l;
}

// One story played by a script of results: 'w' a win, 'c' a loss answered
// with "Yes!!". Each match as "<chapter number>:<opponent>@<stage>/<controller>
// <title>", with a "*" when the last-battle scene comes first and "r" on a retry.
std::vector<std::string> playPlan(int difficulty, const std::string& results) {
    // The plan is asked for its match first and told the result afterwards, the same order for
    // each letter. The returned strings can then be compared with a whole story at once.
    CstoryPlan plan(difficulty, testList());
    std::vector<std::string> out;
    for (char r : results) {
        // Letters left over after the story has ended are ignored, so a plan that ends too early
        // shows up as a shorter list.
        if (plan.over()) break;
        // The match and the retry flag must be read before the result is reported, since won() and
        // continued() change both the chapter and the flag.
        const CstoryMatch m = plan.current();
        // The match chapter and the title can differ: the hidden match is number 0 but still
        // carries the title of chapter 6.
        std::string s = std::to_string(m.matchChapter) + ":" + m.opponent + "@" + m.stage + "/" +
                        std::to_string(m.controller) + " " + m.title;
        if (m.lastBattleScene) s += "*";
        if (plan.retry) s += "r";
        out.push_back(s);
        // Anything but 'w' counts as a continue, so a mistyped letter would not be noticed here.
        if (r == 'w')
            plan.won();
        else
            plan.continued();
    }
    // No ending is added when the results run out first, which is why the row for Normal has six
    // matches and no closing word.
    if (plan.over()) out.push_back(plan.cleared ? "cleared" : "over");
    return out;
}

TEST(StoryPlan, ChaptersContinuesAndTheHiddenOpponent) {
    // Together the rows fix when chapter 6 is the hidden match: on difficulty 2 or 3, with no
    // continue used before it. A continue within chapter 6 must not bring back the list's
    // opponent, so the choice cannot simply follow the continue flag at that moment. The hidden
    // match keeps the controller of chapter 6, for example 117 on difficulty 2.
    const struct {
        const char* name;
        int difficulty;
        const char* results;
        std::vector<std::string> matches;
    } cases[] = {
        {"Easy, straight through", 0, "wwwwwwww",
         {"1:o1@norterm/10 - Chapter 1 -", "2:o2@fersa/111 - Chapter 2 -", "3:o3@ancie/11 - Chapter 3 -",
          "4:o4@mold/112 - Chapter 4 -", "5:o5@chan/12 - Chapter 5 -", "6:o6@vase/113 - Chapter 6 -",
          "7:o7@loscod/13 - Chapter 7 -", "8:o8@explotia/114 - Chapter 8 -*", "cleared"}},
        {"Hard without continue meets the hidden opponent in chapter 6", 2, "wwwwwwww",
         {"1:o1@norterm/14 - Chapter 1 -", "2:o2@fersa/115 - Chapter 2 -", "3:o3@ancie/15 - Chapter 3 -",
          "4:o4@mold/116 - Chapter 4 -", "5:o5@chan/16 - Chapter 5 -", "0:TRE@TRE/117 - Chapter 6 -",
          "7:o7@loscod/17 - Chapter 7 -", "8:o8@explotia/118 - Chapter 8 -*", "cleared"}},
        {"Hard, a continue in chapter 3 gives the list's chapter 6", 2, "wwcwwwwww",
         {"1:o1@norterm/14 - Chapter 1 -", "2:o2@fersa/115 - Chapter 2 -", "3:o3@ancie/15 - Chapter 3 -",
          "3:o3@ancie/15 - Chapter 3 -r", "4:o4@mold/116 - Chapter 4 -", "5:o5@chan/16 - Chapter 5 -",
          "6:o6@vase/117 - Chapter 6 -", "7:o7@loscod/17 - Chapter 7 -", "8:o8@explotia/118 - Chapter 8 -*",
          "cleared"}},
        {"Hard, a continue in chapter 6 keeps the hidden opponent", 2, "wwwwwcwww",
         {"1:o1@norterm/14 - Chapter 1 -", "2:o2@fersa/115 - Chapter 2 -", "3:o3@ancie/15 - Chapter 3 -",
          "4:o4@mold/116 - Chapter 4 -", "5:o5@chan/16 - Chapter 5 -", "0:TRE@TRE/117 - Chapter 6 -",
          "0:TRE@TRE/117 - Chapter 6 -r", "7:o7@loscod/17 - Chapter 7 -", "8:o8@explotia/118 - Chapter 8 -*",
          "cleared"}},
        {"Normal never meets the hidden opponent", 1, "wwwwww",
         {"1:o1@norterm/12 - Chapter 1 -", "2:o2@fersa/113 - Chapter 2 -", "3:o3@ancie/13 - Chapter 3 -",
          "4:o4@mold/114 - Chapter 4 -", "5:o5@chan/14 - Chapter 5 -", "6:o6@vase/115 - Chapter 6 -"}},
        {"Velmorant fights chapter 8 on omega, and its retry too", 3, "wwwwwwwcw",
         {"1:o1@norterm/16 - Chapter 1 -", "2:o2@fersa/117 - Chapter 2 -", "3:o3@ancie/17 - Chapter 3 -",
          "4:o4@mold/118 - Chapter 4 -", "5:o5@chan/18 - Chapter 5 -", "0:TRE@TRE/119 - Chapter 6 -",
          "7:o7@loscod/19 - Chapter 7 -", "8:o8@omega/120 - Chapter 8 -*", "8:o8@omega/120 - Chapter 8 -*r",
          "cleared"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(playPlan(c.difficulty, c.results), c.matches);
    }
}

TEST(StoryPlan, ContinuesCostTheNoContinueReward) {
    // The chapter starts at 1 and only a win moves it: win to 2, continue stays at 2, win to 3.
    // The retry flag lasts until the next win, while the lost reward is a matter of the whole
    // story.
    CstoryPlan plan(0, testList());
    plan.won();
    EXPECT_TRUE(plan.noContinue);
    plan.continued();
    EXPECT_FALSE(plan.noContinue);
    EXPECT_TRUE(plan.retry);
    plan.won();
    EXPECT_FALSE(plan.retry);
    EXPECT_EQ(plan.chapter, 3);
}

TEST(StoryList, ReadsEightRowsAndLeavesMissingOnesEmpty) {
    GameDataFolder dir;
    // The first, second and last rows are the ones read back; the letters between them are filler
    // that keeps the last row in eighth place.
    dir.write("full.txt", "\"nISq\",\"norterm\"\r\n\"chan\",\"fersa\"\r\n\"a\",\"b\"\r\n\"c\",\"d\"\r\n"
                          "\"e\",\"f\"\r\n\"g\",\"h\"\r\n\"i\",\"j\"\r\n\"kZeridi\",\"kZeridi\"\r\n");
    // Cut off in the middle of its second row: that row has an opponent but no stage and no line
    // end.
    dir.write("short.txt", "\"nISq\",\"norterm\"\r\n\"chan\"");
    const CstoryList full = readStoryList("full.txt");
    EXPECT_EQ(full.opponents[0], "nISq");
    EXPECT_EQ(full.stages[0], "norterm");
    EXPECT_EQ(full.opponents[1], "chan");
    EXPECT_EQ(full.stages[1], "fersa");
    EXPECT_EQ(full.opponents[7], "kZeridi");
    EXPECT_EQ(full.stages[7], "kZeridi");
    const CstoryList shortList = readStoryList("short.txt");
    EXPECT_EQ(shortList.opponents[1], "chan");
    // The stages start one row earlier than the opponents below, because row 1 still has its
    // opponent and lacks only the stage.
    for (int i = 1; i < 8; ++i) EXPECT_EQ(shortList.stages[i], "") << i;
    for (int i = 2; i < 8; ++i) EXPECT_EQ(shortList.opponents[i], "") << i;
}

// A list that cannot be opened reads as an empty list, and says which file.
TEST(StoryList, AMissingListIsNamedAndReadsEmpty) {
    GameDataFolder dir;
    // Must stand before the read, so that the box is recorded here and can be inspected
    // afterwards.
    platform::ScriptedMessageBoxes boxes;
    testing::internal::CaptureStderr();
    const CstoryList list = readStoryList("data/etc/japanese/story/nobody/list.txt");
    const std::string err = testing::internal::GetCapturedStderr();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(list.opponents[i], "");
        EXPECT_EQ(list.stages[i], "");
    }
    // An ASSERT, since the next line takes the first box and there must be one.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("nobody/list.txt"), std::string::npos);
    EXPECT_NE(err.find("nobody/list.txt"), std::string::npos);
}

// A story's script that cannot be read and list ids the tables lack: each is
// named (file, chapter, id) on stderr and in one box; the story keeps what
// there is to play with.
TEST(StoryFiles, UnreadableScriptAndUnknownIdsAreNamedAndTheStoryKeepsTheRest) {
    const std::string scriptPath = "data/etc/japanese/story/stigma/stories.txt";
    const std::string listPath = "data/etc/japanese/story/stigma/list.txt";
    const std::string goodList = "\"nISq\",\"norterm\"\r\n\"chan\",\"fersa\"\r\n\"vase\",\"ancie\"\r\n"
                                 "\"mold\",\"mold\"\r\n\"fersa\",\"chan\"\r\n\"ancie\",\"vase\"\r\n"
                                 "\"loscod\",\"loscod\"\r\n\"nISq\",\"explotia\"\r\n";
    // chapter 2's opponent and chapter 5's stage are unknown
    std::string badList = goodList;
    // The order of these two replacements matters, as each hits the first "chan" still in the
    // text. The first finds chapter 2's opponent; with that gone, the second finds chapter 5's
    // stage.
    badList.replace(badList.find("chan"), 4, "nobody");
    badList.replace(badList.find("chan"), 4, "nowhere");
    const std::string scriptFault = "Cannot read " + scriptPath + ": the story plays without its talk";
    const std::string opponentFault = listPath + ", chapter 2: no character \"nobody\" in data/etc/char.txt "
                                                 "(the opponent has the default attacks only)";
    const std::string stageFault =
        listPath + ", chapter 5: no stage \"nowhere\" in data/etc/stages.txt (stage stigma is used)";
    const struct {
        const char* name;
        bool scriptIsAFolder;
        // A reference on purpose: the checks at the end compare its address with badList to know
        // which list is in use, and a copy would never match.
        const std::string& list;
        std::vector<std::string> faults; // in the box, one a line, and each on stderr
    } cases[] = {
        {"all known", false, goodList, {}},
        {"the script is a folder", true, goodList, {scriptFault}},
        {"unknown ids", false, badList, {opponentFault, stageFault}},
        {"both", true, badList, {scriptFault, opponentFault, stageFault}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so that a script or folder put there by one case cannot
        // serve the next.
        OverlayDataFolder dir;
        // The tables come first because the ids of the list are checked against them while the
        // story loads.
        ASSERT_TRUE(loadCharacterTable() && loadStageTable());
        const std::string rel = "etc/japanese/story/stigma/";
        // With the last argument true the file is left out, which frees its name for the folder
        // created on the next line. A folder of that name exists but cannot be read as a script.
        dir.put(rel + "stories.txt", "#PROLOGUE\r\nhello\r\n#END\r\n", c.scriptIsAFolder);
        if (c.scriptIsAFolder) std::filesystem::create_directory(dir.file("data/" + rel + "stories.txt"));
        dir.put(rel + "list.txt", c.list);

        platform::ScriptedMessageBoxes boxes;
        CtalkSystem talk;
        testing::internal::CaptureStderr();
        const CstoryList list = loadStoryFiles("stigma", talk);
        const std::string err = testing::internal::GetCapturedStderr();

        std::string expectedBox, expectedErr;
        // The same faults appear in two forms: the box joins them with line breaks and has none at
        // the end, while stderr gives each its own "story: " prefix and line end. Their order
        // counts too: script first, then the ids by chapter.
        for (const std::string& f : c.faults) {
            expectedBox += (expectedBox.empty() ? "" : "\n") + f;
            expectedErr += "story: " + f + "\n";
        }
        // Without faults there must be no box at all, not an empty one.
        if (c.faults.empty()) {
            EXPECT_TRUE(boxes.shown.empty());
        } else {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, expectedBox);
            EXPECT_EQ(boxes.shown[0].caption, "!");
        }
        // Compared as a whole, so an extra or repeated message fails as well as a missing one.
        EXPECT_EQ(err, expectedErr);
        // What the story then plays: the script it could read, the ids as listed.
        EXPECT_EQ(talk.script.empty(), c.scriptIsAFolder);
        EXPECT_EQ(list.opponents[0], "nISq");
        // An unknown id stays in the list as written; loading reports it but does not put a
        // substitute in its place. Index 1 is chapter 2, and index 4 below is chapter 5.
        EXPECT_EQ(list.opponents[1], &c.list == &badList ? "nobody" : "chan");
        EXPECT_EQ(list.stages[4], &c.list == &badList ? "nowhere" : "chan");
        EXPECT_EQ(list.stages[7], "explotia");
    }
}

} // namespace
