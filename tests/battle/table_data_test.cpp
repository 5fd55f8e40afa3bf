// The game's own tables, and what start-up does when they are missing.
#include "battle/character_table.h"
#include "platform/message_box.h"
#include "shell/startup.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const std::string kEtc = std::string(DZ_SOURCE_DIR) + "/data/etc/";

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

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
        std::string s = slurp(kEtc + name);
        ASSERT_GE(s.size(), 2u) << name;
        EXPECT_EQ(s.substr(s.size() - 2), "\r\n") << name;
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
        EXPECT_NE(r.cellValueB, 0) << i << ": a character shows at least one colour";
        for (int v : {r.cellValueA, r.cellValueB}) EXPECT_TRUE(v >= 0 && v <= 6) << i << ": " << v;
    }
    EXPECT_EQ(ids, kitIds);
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
    void SetUp() override {
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
    }
    void TearDown() override { std::filesystem::current_path(old_); }
    TempDir dir_;
    std::filesystem::path old_;
};

TEST_F(StartUpTables, MissingCharacterTableShowsABoxAndWritesStandardError) {
    platform::ScriptedMessageBoxes boxes;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(loadTablesAtStartUp());
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("data/etc/char.txt"), std::string::npos) << boxes.shown[0].text;
    EXPECT_NE(err.find("data/etc/char.txt"), std::string::npos) << err;
}

TEST_F(StartUpTables, ShortStageTableNamesTheFileAndTheRow) {
    dir_.write("data/etc/char.txt", slurp(kEtc + "char.txt"));
    std::string stages = slurp(kEtc + "stages.txt");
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
    dir_.write("data/etc/char.txt", slurp(kEtc + "char.txt"));
    dir_.write("data/etc/stages.txt", slurp(kEtc + "stages.txt"));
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
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("SDL_VIDEODRIVER=", 0) != 0 && v.rfind("SDL_AUDIODRIVER=", 0) != 0) env.push_back(v);
    }
    env.push_back("SDL_VIDEODRIVER=offscreen");
    env.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0, code = -2;
    for (int i = 0; i < 200; ++i) { // at most 20 s
        if (waitpid(pid, &status, WNOHANG) == pid) {
            code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        usleep(100000);
    }
    if (code == -2) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    std::string err = slurp(errFile);
    EXPECT_EQ(code, 1) << err;
    EXPECT_NE(err.find("data/etc/char.txt"), std::string::npos) << err;
}

} // namespace
