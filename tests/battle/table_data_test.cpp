// The game's own tables, and what start-up does when they are missing.
#include "battle/character_table.h"
#include "platform/message_box.h"
#include "shell/startup.h"

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

// The start-up tests change the working directory and still read through this path, so it has to
// be absolute.
const std::string kEtc = std::string(DZ_SOURCE_DIR) + "/data/etc/";

// Both of the game's own tables are loaded into the global tables before each test; if either
// fails, the ASSERT ends SetUp and the test body does not run.
class OwnTables : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(loadCharacterTable(&why, kEtc + "char.txt")) << why;
        ASSERT_TRUE(loadStageTable(&why, kEtc + "stages.txt")) << why;
    }
};

TEST_F(OwnTables, FilesUseCrLfAndEndWithALineEnd) {
    for (const char* name : {"char.txt", "stages.txt"}) {
        std::string s = readWholeFile(kEtc + name);
        // For a shorter file, size() - 2 would wrap round.
        ASSERT_GE(s.size(), 2u) << name;
        EXPECT_EQ(s.substr(s.size() - 2), "\r\n") << name;
        // Each line feed needs a carriage return before it; i > 0 guards the look at the previous
        // byte.
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] != '\n') continue;
            EXPECT_TRUE(i > 0 && s[i - 1] == '\r') << name << " at byte " << i;
        }
    }
}

TEST_F(OwnTables, CharacterRowsFollowThePlan) {
    const std::set<std::string> kitIds = {"stigma", "nISq",   "zunu",     "lycorita", "norterm", "fersa",   "ancie",
                                          "mold",   "chan",   "vase",     "loscod",   "explotia", "kZeridi", "TRE"};
    std::set<std::string> ids, instruments;
    for (int i = 0; i < kCharacterFileRows; ++i) {
        const CcharacterRecord& r = g_characterTable[i];
        ids.insert(r.id);
        instruments.insert(r.instrument);
        EXPECT_FALSE(r.displayName.empty()) << i;
        EXPECT_FALSE(r.instrument.empty()) << i;
        // cellValueA may be 0, so a character can show just one colour; with the range check
        // below, cellValueB has to lie in 1 to 6.
        EXPECT_NE(r.cellValueB, 0) << i << ": a character shows at least one colour";
        for (int v : {r.cellValueA, r.cellValueB}) EXPECT_TRUE(v >= 0 && v <= 6) << i << ": " << v;
    }
    EXPECT_EQ(ids, kitIds);
    // A set drops duplicates, so its size equals the row count only if no two rows share an
    // instrument.
    EXPECT_EQ(instruments.size(), size_t(kCharacterFileRows)) << "each character its own instrument";
    // The story menu shows rows 5 + i for story characters 0..3.
    EXPECT_EQ(g_characterTable[5].id, "zunu");
    EXPECT_EQ(g_characterTable[6].id, "stigma");
    EXPECT_EQ(g_characterTable[7].id, "nISq");
    EXPECT_EQ(g_characterTable[8].id, "lycorita");
}

TEST_F(OwnTables, StageRowsFollowThePlan) {
    std::set<std::string> expected;
    for (int i = 0; i < kCharacterRows - 1; ++i) expected.insert(g_characterTable[i].id); // rows 0..14
    expected.insert("omega");
    std::set<std::string> ids;
    for (const auto& s : g_stageTable) {
        ids.insert(s.id);
        EXPECT_FALSE(s.picture.empty()) << s.id;
        EXPECT_FALSE(s.thumbnail.empty()) << s.id;
    }
    // Sets ignore order and duplicates, so the checks below also pin positions. findStage falls
    // back to row 0, so they compare the id of the row found, which shows up a missing stage.
    EXPECT_EQ(ids, expected);
    // Every character that a select can reach has its home stage.
    for (int i = 0; i < kCharacterRows - 1; ++i)
        EXPECT_EQ(g_stageTable[findStage(g_characterTable[i].id)].id, g_characterTable[i].id);
    // Winning on stage rows 10 and 11 opens grid cells 9 and 4: their homes.
    EXPECT_EQ(g_stageTable[10].id, g_characterTable[9].id);
    EXPECT_EQ(g_stageTable[11].id, g_characterTable[4].id);
    EXPECT_EQ(g_stageTable[13].id, "TRE");
    EXPECT_EQ(g_stageTable[14].id, "stillalive");
    EXPECT_EQ(g_stageTable[15].id, "omega");
    // The practice stage and the fallback are row 0.
    EXPECT_EQ(findStage("stigma"), 0);
}

// Runs start-up's table loading in an empty folder.
class StartUpTables : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the folder exists before it is
    // entered, and inDir_ goes before dir_.
    TempDir dir_;
    ScopedWorkingDir inDir_{dir_.path()};
};

TEST_F(StartUpTables, MissingCharacterTableShowsABoxAndWritesStandardError) {
    // Takes the place of real boxes and records them in shown, so the test does not wait for a
    // click.
    platform::ScriptedMessageBoxes boxes;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(loadTablesAtStartUp());
    std::string err = testing::internal::GetCapturedStderr();
    // The check below indexes shown[0], so an empty list must stop the test here.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("data/etc/char.txt"), std::string::npos) << boxes.shown[0].text;
    EXPECT_NE(err.find("data/etc/char.txt"), std::string::npos) << err;
}

TEST_F(StartUpTables, ShortStageTableNamesTheFileAndTheRow) {
    // A complete character table lets loading get as far as the stages.
    dir_.write("data/etc/char.txt", readWholeFile(kEtc + "char.txt"));
    std::string stages = readWholeFile(kEtc + "stages.txt");
    // The file ends in CR LF, so the three bytes cut off are the closing quote and the line end.
    // Only the last row, number 15 counting from 0, is broken.
    stages.resize(stages.size() - 3); // the last thumbnail's quote is never closed
    dir_.write("data/etc/stages.txt", stages);
    platform::ScriptedMessageBoxes boxes;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(loadTablesAtStartUp());
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("data/etc/stages.txt"), std::string::npos);
    EXPECT_NE(boxes.shown[0].text.find("row 15"), std::string::npos) << boxes.shown[0].text;
    EXPECT_NE(err.find("row 15"), std::string::npos) << err;
}

TEST_F(StartUpTables, CompleteTablesLoadWithoutABox) {
    // Intact copies in the same kind of folder show that the failures above come from the missing
    // or cut file.
    dir_.write("data/etc/char.txt", readWholeFile(kEtc + "char.txt"));
    dir_.write("data/etc/stages.txt", readWholeFile(kEtc + "stages.txt"));
    platform::ScriptedMessageBoxes boxes;
    EXPECT_TRUE(loadTablesAtStartUp());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(g_characterTable[6].id, "stigma");
}

// The program itself, copied into a folder without data: it reports the
// missing table and ends with a non-zero code instead of running.
TEST(StartUpProgram, WithoutTablesEndsWithAnErrorCode) {
    TempDir dir;
    const std::string exe = dir.file("dazera");
    std::filesystem::copy_file(DZ_GAME_EXE, exe);
    const std::string errFile = dir.file("stderr.txt");
    const pid_t pid = startChild(exe, "offscreen", errFile);
    // Without a child there is nothing to wait for.
    ASSERT_GT(pid, 0);
    const int code = waitChildExit(pid);
    // Read after the child has ended, so that its text is complete.
    std::string err = readWholeFile(errFile);
    EXPECT_EQ(code, 1) << err;
    EXPECT_NE(err.find("data/etc/char.txt"), std::string::npos) << err;
}

} // namespace
