// "user/opt": decoding and mending, the file round trip, the volume steps
// and what the progress word opens.
#include "battle/character_table.h"
#include "media/sound_manager.h"
#include "media/glyph_text.h"
#include "screens/game_app.h"
#include "screens/options.h"
#include "platform/files.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Turns int literals into bytes, since a braced list of ints cannot fill a uint8_t vector without
// a cast at each value. Values are cut to their low 8 bits, so the callers keep to 0..255.
std::vector<uint8_t> bytesOf(std::initializer_list<int> list) {
    std::vector<uint8_t> v;
    for (int b : list) v.push_back(uint8_t(b));
    return v;
}

TEST(OptionsFile, DecodesEveryByte) {
    // The 12-byte layout: five options, three reserved bytes, then four bytes of progress with the
    // highest first. The last four here, 00 40 00 00, give 0x00400000, which is bit 22. Stage s is
    // opened by bit 8 + s, so only stage 14 is added.
    auto bytes = bytesOf({0x01, 0x00, 0x01, 0x01, 0x08, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00});
    CoptionsRecord r = decodeOptions(&bytes);
    EXPECT_EQ(r.options[kOptScreenStyle], 1);
    EXPECT_EQ(r.options[kOptVisualSync], 0);
    EXPECT_EQ(r.options[kOptLanguage], 1);
    EXPECT_EQ(r.options[kOptBackMovie], 1);
    EXPECT_EQ(r.options[kOptMasterVolume], 8);
    EXPECT_EQ(masterVolumeAttenuation(r.options[kOptMasterVolume]), -1199);
    EXPECT_EQ(r.progress, 0x400000u);
    EXPECT_TRUE(stageOpen(r.progress, 14));
    // Starts at 4 because stages 0 to 3 are open whatever the progress word holds.
    for (int s = 4; s < 16; ++s) {
        if (s == 14) continue;
        EXPECT_FALSE(stageOpen(r.progress, s)) << s;
    }
}

TEST(OptionsFile, ProgressIsBigEndianAndReservedBytesStay) {
    CoptionsRecord r;
    // The reserved bytes get values that clamping or clearing would change, and the progress word
    // has four different bytes, so a swapped order shows at once.
    r.options[5] = 0xAB;
    r.options[6] = 0x01;
    r.options[7] = 0xFF;
    r.progress = 0x12345678u;
    auto bytes = encodeOptions(r);
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(bytes[5], 0xAB);
    EXPECT_EQ(bytes[6], 0x01);
    EXPECT_EQ(bytes[7], 0xFF);
    EXPECT_EQ(bytes[8], 0x12);
    EXPECT_EQ(bytes[9], 0x34);
    EXPECT_EQ(bytes[10], 0x56);
    EXPECT_EQ(bytes[11], 0x78);
    CoptionsRecord back = decodeOptions(&bytes);
    EXPECT_EQ(back.progress, 0x12345678u);
    for (int i = 0; i < kOptionCount; ++i) EXPECT_EQ(back.options[i], r.options[i]) << i;
}

// One input file and what it must decode to. Only the five real options have an expected value;
// the reserved bytes are checked against the input itself.
struct MendCase {
    std::vector<uint8_t> bytes;
    int expected[5];
    uint32_t progress;
};

TEST(OptionsFile, OutOfRangeAndMissingBytesAreMended) {
    // The ranges are 0..2 for the first three options, 0..1 for the movie and 0..16 for the
    // volume. A value outside its range becomes the default, not the nearest limit: volume 17
    // turns into 0, not 16. The movie's default is 1, the others' 0. Progress has no range, and
    // bytes missing from it count as zero, so a file ending in 01 02 gives 0x01020000.
    const MendCase cases[] = {
        // every option byte one past its range
        {bytesOf({3, 3, 3, 2, 17, 9, 9, 9, 0, 0, 0, 1}), {0, 0, 0, 1, 0}, 1},
        {bytesOf({255, 255, 255, 255, 255, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}), {0, 0, 0, 1, 0}, 0xFFFFFFFFu},
        // the largest values in range stay
        {bytesOf({2, 2, 2, 1, 16, 0, 0, 0, 0, 0, 0, 0}), {2, 2, 2, 1, 16}, 0},
        // cut-off files: the movie counts as on once its byte is missing
        {bytesOf({}), {0, 0, 0, 1, 0}, 0},
        {bytesOf({1, 1, 2}), {1, 1, 2, 1, 0}, 0},
        {bytesOf({1, 1, 2, 0}), {1, 1, 2, 0, 0}, 0},
        {bytesOf({0, 0, 0, 0, 4, 0, 0, 0, 0x01, 0x02}), {0, 0, 0, 0, 4}, 0x01020000u},
    };
    for (const MendCase& c : cases) {
        CoptionsRecord r = decodeOptions(&c.bytes);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(r.options[i], c.expected[i]) << "size " << c.bytes.size() << " byte " << i;
        EXPECT_EQ(r.progress, c.progress) << "size " << c.bytes.size();
        // Reserved bytes are passed through unmended, as the 9s of the first case show, and read
        // as 0 where the file ends before them.
        for (int i = 5; i < 8; ++i)
            EXPECT_EQ(r.options[i], size_t(i) < c.bytes.size() ? c.bytes[size_t(i)] : 0) << i;
    }
}

// No file and a path that names a folder must give the same result. All options are 0 here, the
// movie included, whereas an empty file that can be read decodes with the movie at 1.
TEST(OptionsFile, MissingOrUnreadableFileGivesTheDefaults) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("user/folder"));
    for (const char* name : {"user/opt", "user/folder"}) {
        CoptionsRecord r = readOptionsFile(dir.file(name));
        for (int i = 0; i < kOptionCount; ++i) EXPECT_EQ(r.options[i], 0) << name << " " << i;
        EXPECT_EQ(r.progress, 0u) << name;
    }
}

// Temporary files of the options' folder (their names are the writer's own).
std::vector<std::string> temporaryFiles(const std::string& folder) {
    std::vector<std::string> names;
    // A reverse search from position 0 can match only at the start of the name, so "xopt.tmp" is
    // not counted but a bare "opt.tmp" is.
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind("opt.tmp", 0) == 0) names.push_back(e.path().filename().string());
    return names;
}

TEST(OptionsFile, FailedWriteLeavesTheOldFileWhole) {
    TempDir dir;
    // The length is passed because the content holds zero bytes, at which a plain C string would
    // end.
    dir.write("user/opt", std::string("\x01\x01\x02\x01\x10\x07\x07\x07\x00\x40\x00\x01", 12));
    const auto before = platform::readFile(dir.file("user/opt"));
    CoptionsRecord r;
    r.progress = 0xFFFFFFFFu;
    {
        // The disk fills half way: no file may grow past 5 bytes.
        struct rlimit old {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        // Writing past the limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored the write fails with an error instead, and that is the path to be tested.
        // It has to be ignored before the limit is lowered.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        // Only the soft limit is lowered, since a process without privileges could not raise the
        // hard one again. Five bytes let the 12-byte record start but not finish.
        small.rlim_cur = 5;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        // The result is kept and checked after the limit is restored, so that a failure message
        // sent to a log file is not cut off by the same limit.
        const bool written = writeOptionsFile(r, dir.file("user/opt"));
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(written);
    }
    EXPECT_EQ(platform::readFile(dir.file("user/opt")), before);
    EXPECT_TRUE(temporaryFiles(dir.file("user")).empty());
    // A folder that cannot be written in fails at once.
    EXPECT_FALSE(writeOptionsFile(r, dir.file("no_such_folder/opt")));
    // A half-written temporary file left by a crash does not stand in the way.
    dir.write("user/opt.tmp", "\x05");
    EXPECT_EQ(readOptionsFile(dir.file("user/opt")).progress, 0x400001u);
    ASSERT_TRUE(writeOptionsFile(r, dir.file("user/opt")));
    EXPECT_EQ(readOptionsFile(dir.file("user/opt")).progress, 0xFFFFFFFFu);
    // The bare "opt.tmp" outlives the successful save: its name carries no process number, so it
    // is not among the files a save removes.
    EXPECT_EQ(temporaryFiles(dir.file("user")), std::vector<std::string>{"opt.tmp"});
}

// A save killed between its write and its rename leaves "opt.tmp.<pid>.<n>".
// The next save removes exactly those whose writer no longer runs; a running
// writer's (another process, or this one on another thread) and every other
// name stay.
TEST(OptionsFile, ASaveRemovesTheTemporaryFilesOfKilledSavesOnly) {
    TempDir dir;
    // Empties the output buffers before the forks, so that no child holds a copy of pending text.
    // The children leave with _exit, which skips both flushing and the test framework's exit
    // handlers.
    std::fflush(nullptr);
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    // Until it is waited for, an ended child still holds its process number and would look as if
    // it were running. Only after this call does the number stand for a writer that is gone.
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const pid_t running = fork();
    if (running == 0) {
        // Keeps this child alive, so its number belongs to a running process, until the kill after
        // the save.
        pause();
        _exit(0);
    }
    ASSERT_GT(running, 0);
    const std::string g = std::to_string(gone), r = std::to_string(running), self = std::to_string(getpid());
    const std::vector<std::string> removed = {"opt.tmp." + g + ".1", "opt.tmp." + g + ".25"};
    const std::vector<std::string> kept = {
        "opt.tmp." + r + ".3",       // its writer runs
        "opt.tmp." + self + ".4",    // this process's own
        "opt.tmp.0" + g + ".1",      // not spelled as a save spells it
        "opt.tmp." + g + ".01",
        "opt.tmp." + g + ".1.old",
        "opt.tmp." + g,
        "opt.tmp." + g + ".",
        "opt.tmp",
        "ip_st.tmp." + g + ".1",     // another file's
        "xopt.tmp." + g + ".1",
    };
    for (const auto& name : removed) dir.write("user/" + name, "\x05");
    for (const auto& name : kept) dir.write("user/" + name, "\x05");
    std::filesystem::create_directory(dir.file("user/opt.tmp." + g + ".2")); // not a file
    CoptionsRecord rec;
    rec.progress = 0x01020304u;
    const bool written = writeOptionsFile(rec, dir.file("user/opt"));
    // Ends the waiting child before the first assertion that could leave the test early, so it is
    // not left behind.
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
    ASSERT_TRUE(written);
    EXPECT_EQ(readOptionsFile(dir.file("user/opt")).progress, 0x01020304u);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.file("user")))
        left.push_back(e.path().filename().string());
    std::vector<std::string> expected = kept;
    expected.push_back("opt.tmp." + g + ".2");
    expected.push_back("opt");
    // Directory order is unspecified, so both lists are sorted. Comparing the full listing also
    // shows that the save left no temporary file of its own.
    std::sort(left.begin(), left.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

// Two copies of the game saving at the same moment: the file is always one
// writer's whole content, never empty or cut, and no temporary file is left.
TEST(OptionsFile, TwoWritersAtOnceLeaveOneWholeFile) {
    TempDir dir;
    const std::string path = dir.file("user/opt");
    // The two records differ in an option byte and in every progress byte, so a mixture of both
    // matches neither encoding.
    CoptionsRecord a, b;
    a.options[kOptLanguage] = 1;
    a.progress = 0x11111111u;
    b.options[kOptLanguage] = 2;
    b.progress = 0x22222222u;
    std::filesystem::create_directories(dir.file("user"));
    // A first save before the forks, so that the reading loop finds a whole file from its first
    // read on. The folder is made beforehand because a save into a missing folder fails.
    ASSERT_TRUE(writeOptionsFile(a, path));
    std::fflush(nullptr);
    // Each writer's exit status counts its failed saves.
    auto writer = [&](const CoptionsRecord& r) {
        pid_t pid = fork();
        if (pid == 0) {
            int failed = 0;
            for (int i = 0; i < 500; ++i) failed += !writeOptionsFile(r, path);
            // An exit status keeps only 8 bits: 256 failures would be read as 0, hence the cap at
            // 255.
            _exit(std::min(failed, 255));
        }
        return pid;
    };
    const pid_t writers[2] = {writer(a), writer(b)};
    ASSERT_GT(writers[0], 0);
    ASSERT_GT(writers[1], 0);
    int bad = 0, reads = 0, running = 2;
    int failed[2] = {-1, -1};
    // The parent reads the file over and over while both children save, and stops once both have
    // been collected. A file that is missing even for a moment counts as bad, so the old content
    // must be replaced in one step.
    while (running > 0) {
        auto bytes = platform::readFile(path);
        ++reads;
        if (!bytes || (*bytes != encodeOptions(a) && *bytes != encodeOptions(b))) ++bad;
        for (int w = 0; w < 2; ++w) {
            int status = 0;
            // A negative count marks a writer not yet collected, which keeps an ended one from
            // being waited for twice. WNOHANG returns at once, so the reading goes on.
            if (failed[w] < 0 && waitpid(writers[w], &status, WNOHANG) == writers[w]) {
                failed[w] = WIFEXITED(status) ? WEXITSTATUS(status) : 255;
                --running;
            }
        }
    }
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
    // Zero failures also mean that neither writer lost its temporary file to the other's clean-up.
    EXPECT_EQ(failed[0], 0);
    EXPECT_EQ(failed[1], 0);
    auto last = platform::readFile(path);
    ASSERT_TRUE(last);
    EXPECT_TRUE(*last == encodeOptions(a) || *last == encodeOptions(b));
    EXPECT_TRUE(temporaryFiles(dir.file("user")).empty());
}

TEST(MasterVolume, EveryStep) {
    // A higher step is quieter. Steps up to 8 lower the level by about 150 each. From there each
    // halving of the distance to 16 takes off about 600 more: steps 8, 12, 14 and 15 give -1199,
    // -1799, -2399 and -3000. Step 16 has no distance left and gets the fixed floor of -6000.
    const int expected[17] = {0,     -150,  -300,  -450,  -600,  -750,  -900,  -1050, -1199,
                              -1315, -1449, -1606, -1799, -2049, -2399, -3000, -6000};
    for (int v = 0; v <= 16; ++v) EXPECT_EQ(masterVolumeAttenuation(v), expected[v]) << v;
}

TEST(Progress, StagesAndGridCellsOpenByBit) {
    struct Case {
        uint32_t progress;
        std::vector<int> openStages;
        std::vector<int> hiddenCells;
    };
    // The low four bits show grid cells: 0x1 shows cell 0, 0x8 cell 13, and 0x2 with 0x4 cells 4
    // and 9. The other ten cells show at any progress. Stage bits begin at bit 8, so 0x100000, bit
    // 20, opens stage 12.
    const Case cases[] = {
        {0, {0, 1, 2, 3}, {0, 4, 9, 13}},
        {0x400000, {0, 1, 2, 3, 14}, {0, 4, 9, 13}},
        {0x100000 | 0x1, {0, 1, 2, 3, 12}, {4, 9, 13}},
        {0x200000 | 0x8, {0, 1, 2, 3, 13}, {0, 4, 9}},
        {0x1000 | 0x2 | 0x4, {0, 1, 2, 3, 4}, {0, 13}},
        // bit 8 is row 0 (always open anyway), bit 19 row 11, bit 23 row 15
        {0x100 | 0x80000 | 0x800000, {0, 1, 2, 3, 11, 15}, {0, 4, 9, 13}},
        {0xFFFFFFFFu, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> open, hidden;
        for (int s = 0; s < 16; ++s)
            if (stageOpen(c.progress, s)) open.push_back(s);
        for (int v = 0; v < 14; ++v)
            if (!gridCellShown(c.progress, v)) hidden.push_back(v);
        EXPECT_EQ(open, c.openStages) << std::hex << c.progress;
        EXPECT_EQ(hidden, c.hiddenCells) << std::hex << c.progress;
    }
    // With all bits set, bits 24 and 7, where 16 and -1 would land, are set too, so false can come
    // only from a check of the range.
    EXPECT_FALSE(stageOpen(0xFFFFFFFFu, 16));
    EXPECT_FALSE(stageOpen(0xFFFFFFFFu, -1));
}

// The application object in a folder of its own, with the game's tables.
class AppOptions : public ::testing::Test {
protected:
    GameDataFolder dir_;
};

TEST_F(AppOptions, EveryOptionSurvivesASaveAndAFreshStart) {
    // Written before the application object exists, because its constructor reads the file. The
    // reserved bytes 11 22 33 must come back unchanged from the save below.
    dir_.write("user/opt", std::string("\x00\x00\x00\x00\x00\x11\x22\x33\x00\x00\x00\x00", 12));
    {
        CgameApp app;
        ASSERT_TRUE(loadCharacterTable() && loadStageTable()); // as the start-up does
        EXPECT_EQ(app.screens.size(), 1u);
        app.options[kOptScreenStyle] = 2;
        app.options[kOptVisualSync] = 1;
        app.options[kOptLanguage] = 2;
        app.options[kOptBackMovie] = 1;
        app.options[kOptMasterVolume] = 13;
        app.progress = 0x80400001u;
        ASSERT_TRUE(app.saveOptions());
    }
    auto bytes = platform::readFile("user/opt");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, bytesOf({2, 1, 2, 1, 13, 0x11, 0x22, 0x33, 0x80, 0x40, 0x00, 0x01}));
    // Construction alone must load the options and apply them: language 2 selects the Korean help
    // text, and volume 13 sets the global level to -2049.
    CgameApp again;
    EXPECT_EQ(again.options[kOptLanguage], 2);
    EXPECT_EQ(again.options[kOptMasterVolume], 13);
    EXPECT_EQ(again.progress, 0x80400001u);
    EXPECT_TRUE(again.helpText.isKorean);
    EXPECT_GT(again.helpText.lines.size(), 24u);
    EXPECT_EQ(g_masterVolume, masterVolumeAttenuation(13));
}

TEST_F(AppOptions, AMendedFileIsWrittenBackMended) {
    // Three bytes out of range and the rest missing: the 7s become 0, the absent movie byte
    // becomes 1, and the save then writes the full 12 bytes.
    dir_.write("user/opt", std::string("\x07\x07\x07", 3));
    CgameApp app;
    EXPECT_EQ(app.options[kOptScreenStyle], 0);
    EXPECT_EQ(app.options[kOptBackMovie], 1);
    ASSERT_TRUE(app.saveOptions());
    EXPECT_EQ(*platform::readFile("user/opt"), bytesOf({0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(AppOptions, AFailedSaveIsSaidOnceOnScreenAndOnStandardError) {
    CgameApp app;
    std::filesystem::remove_all("user");
    // A plain file in the folder's place makes the save fail even for a user whom permissions
    // would not stop.
    dir_.write("user", "a file where the folder should be");
    std::vector<TextDrawRecord> texts;
    setTextDrawLog(&texts);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(app.saveOptions());
    EXPECT_FALSE(app.saveOptions());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("The options could not be saved"), std::string::npos) << err;
    // The first and the last match being the same means the message appears once for two failed
    // saves. The check before it rules out that both searches found nothing.
    EXPECT_EQ(err.find("The options could not be saved"), err.rfind("The options could not be saved")) << err;
    int shown = 0;
    // Ten frames beyond the display time show that the text goes away again. The log is emptied in
    // each frame, and only fully opaque draws count, so the total is the number of frames with the
    // notice.
    for (int frame = 0; frame < kSaveFailureFrames + 10; ++frame) {
        texts.clear();
        app.updateCommon();
        for (const TextDrawRecord& t : texts) shown += t.text == kOptionsNotSavedText && (t.colour >> 24) == 0xFF;
    }
    // The log points at a local vector, so it is detached before that goes out of scope.
    setTextDrawLog(nullptr);
    EXPECT_EQ(shown, kSaveFailureFrames);
}

} // namespace
