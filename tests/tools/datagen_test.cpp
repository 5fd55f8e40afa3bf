// The generated data seen from the game's side: every name its drawing code,
// tables and stage scripts hold exists and loads through the game's loaders;
// the generator writes the same bytes on every run and stops on a write error.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "battle/character_table.h"
#include "media/chain_jingles.h"
#include "media/file_guard.h"
#include "media/format_text.h"
#include "media/sound_manager.h"
#include "platform/audio_mixer.h"
#include "platform/gfx_image.h"
#include "platform/movie_decoder.h"
#include "tests/support/temp_dir.h"
#include "tools/datagen/regions.h"

namespace fs = std::filesystem;

namespace {

// The environment wins over the compiled-in path, and it is read again on every call.
std::string dataDir() {
    const char* d = std::getenv("DZ_DATA_DIR");
    return d ? d : DZ_BUILD_DATA_DIR; // the build's generated data
}

// Needs four readable bytes, in RGBA order. Alpha must match too: (128, 0, 128, 0) is not a key
// texel.
bool isKey(const uint8_t* p) { return p[0] == 128 && p[1] == 0 && p[2] == 128 && p[3] == 255; }

struct TextureName {
    std::string name;
    // The test looks only at width to decide, so a 0 there skips the height check as well.
    uint32_t width, height; // 0: any size
    bool opaque;            // no colour key texel anywhere
};

// The textures the drawing code names, at the sizes its layouts expect.
std::vector<TextureName> textureNames() {
    std::vector<TextureName> names = {
        {"obj/horse.bmp", 256, 256, false},   {"obj/logo.png", 512, 128, false},
        {"obj/paper++.bmp", 0, 0, true},      {"paper++.bmp", 0, 0, true},
        {"obj/loading.bmp", 512, 512, false}, {"obj/myprops.bmp", 256, 256, false},
        {"obj/props.png", 256, 256, false},   {"obj/character.bmp", 256, 256, false},
        {"obj/stigma.png", 128, 128, false},  {"obj/chan_.bmp", 64, 64, false},
        {"obj/fersa_unit.bmp", 192, 64, false}, {"obj/sidefire.bmp", 512, 768, false},
        {"obj/sai.bmp", 192, 192, false},     {"obj/vase.bmp", 256, 128, false},
        {"obj/weapon.png", 128, 128, false},  {"obj/norterm.bmp", 128, 128, false},
        {"icon.bmp", 32, 32, true},
    };
    // The table rows become file names here, so both tables must be loaded before the call; the
    // fixture's SetUp does that. A row with id "stigma" adds "char/stigma.bmp".
    for (const CcharacterRecord& c : g_characterTable) names.push_back({"char/" + c.id + ".bmp", 128, 128, true});
    for (const CstageRecord& s : g_stageTable) {
        names.push_back({"thumb/" + s.picture + ".jpg", 640, 480, true});
        names.push_back({"thumb/" + s.thumbnail + ".jpg", 640, 480, true});
    }
    return names;
}

class GeneratedData : public ::testing::Test {
protected:
    // Runs before each test of the fixture. A failed ASSERT here keeps the test body from running,
    // so no test walks a table that did not load.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(loadCharacterTable(&error, dataDir() + "/etc/char.txt")) << error;
        ASSERT_TRUE(loadStageTable(&error, dataDir() + "/etc/stages.txt")) << error;
    }
};

TEST_F(GeneratedData, TexturesTheDrawingCodeNamesLoadAtTheirSizes) {
    for (const TextureName& t : textureNames()) {
        SCOPED_TRACE(t.name);
        platform::gfx::Image image;
        ASSERT_TRUE(platform::gfx::loadImage(dataDir() + "/graphics/" + t.name, image));
        if (t.width) {
            EXPECT_EQ(image.width, t.width);
            EXPECT_EQ(image.height, t.height);
        }
        size_t keyed = 0;
        // Steps one RGBA texel at a time and adds each true result as 1.
        for (size_t i = 0; i < image.rgba.size(); i += 4) keyed += isKey(&image.rgba[i]);
        if (t.opaque) {
            EXPECT_EQ(keyed, 0u) << "colour key inside an opaque picture";
        }
    }
}

TEST_F(GeneratedData, EveryRegionOfTheRegionTableShowsSomething) {
    for (const datagen::Region& r : datagen::regionTable()) {
        SCOPED_TRACE(std::string(r.texture) + ": " + r.shows);
        platform::gfx::Image image;
        ASSERT_TRUE(platform::gfx::loadImage(dataDir() + "/graphics/" + r.texture, image));
        // These two must be fatal: the loops below index the pixels by the region's bounds, and a
        // rectangle past the sheet's edge would read outside it.
        ASSERT_LE(uint32_t(r.x + r.w), image.width);
        ASSERT_LE(uint32_t(r.y + r.h), image.height);
        size_t shown = 0;
        std::set<uint32_t> colours;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const uint8_t* p = &image.rgba[(size_t(y) * image.width + x) * 4];
                // Leaves out both kinds of empty texel, the key colour and zero alpha, so one
                // count serves keyed and alpha-blended sheets.
                if (isKey(p) || p[3] == 0) continue;
                ++shown;
                colours.insert(uint32_t(p[0]) << 16 | p[1] << 8 | p[2]);
            }
        // Scaled by ten to stay in integers: a 64 by 64 region has 4096 texels and needs 410
        // shown, since 409 * 10 is only 4090.
        EXPECT_GE(shown * 10, size_t(r.w * r.h)) << "less than a tenth of the rectangle is drawn";
        EXPECT_GE(colours.size(), 3u) << "a flat patch, not a picture";
    }
}

// A failed ASSERT returns from this helper alone, so a caller's loop still goes on to the next
// name and one run reports every bad sound.
void expectSound(const std::string& name) {
    SCOPED_TRACE(name);
    Csound sound;
    ASSERT_EQ(sound.loadStem(dataDir() + "/sound/" + name), SoundResult::Ok);
    // Checked fatally because the lines below dereference the buffer.
    ASSERT_TRUE(sound.buffer);
    EXPECT_EQ(sound.buffer->rate, 44100); // every play asks for 44100 Hz
    EXPECT_GT(sound.buffer->frameCount(), 100u);
}

TEST_F(GeneratedData, MenuStoryAndMatchSoundsLoad) {
    for (const char* name : {"common/decide", "common/back", "common/minidecide", "common/slider", "common/within",
                             "common/logo", "common/text++", "common/break", "common/menu", "common/monologue",
                             "common/before_last", "common/before_ending", "common/ending"})
        expectSound(name);
    for (const CstageRecord& s : g_stageTable)
        for (const char* sound : {"shot", "swap", "clear"}) expectSound("skin/" + s.id + "/" + sound);
}

TEST_F(GeneratedData, EveryStageScriptNamesPartsThatLoad) {
    for (const CstageRecord& s : g_stageTable) {
        CfileGuard file(dataDir() + "/sound/skin/" + s.id + "/bgm.txt");
        ASSERT_TRUE(file.isOpen()) << s.id;
        int parts = 0;
        bool ended = false;
        // Scans the script byte by byte for '#', then gathers letters, digits and underscores as
        // the command word. The byte that ends the word has been consumed by then, so the scan
        // resumes after it.
        for (int c = file.getByte(); c >= 0; c = file.getByte()) {
            if (c != '#') continue;
            std::string word;
            for (c = file.getByte(); c == '_' || std::isalnum(c); c = file.getByte()) word += char(c);
            if (word == "END") ended = true;
            if (word != "SET_SND") continue;
            // Each readQuotedField call moves the file on, so the three names are taken in script
            // order. One SET_SND adds 3 to parts, which already meets the minimum below.
            for (int k = 0; k < 3; ++k, ++parts) expectSound("skin/" + s.id + "/" + readQuotedField(file));
        }
        EXPECT_TRUE(ended) << s.id;
        EXPECT_GE(parts, 3) << s.id;
    }
}

TEST_F(GeneratedData, EveryJingleNoteOfEveryInstrumentLoads) {
    // Guitar is checked even if no character plays it; the set drops instruments that several
    // characters share.
    std::set<std::string> instruments = {"guitar"};
    for (const CcharacterRecord& c : g_characterTable) instruments.insert(c.instrument);
    std::set<int> voices;
    CchainJingleSet set;
    // loadChainJingles takes only a path, and its result is read from set below, so the global
    // must point there before the first call.
    g_chainJingles = &set;
    for (const CstageRecord& s : g_stageTable) {
        ASSERT_FALSE(loadChainJingles(dataDir() + "/sound/skin/" + s.id + "/mml.txt")) << s.id;
        for (int level = 1; level <= 6; ++level) EXPECT_FALSE(set.phrases[level].notes.empty()) << s.id << level;
        for (const CjinglePhrase& p : set.phrases)
            for (const auto& [note, step] : p.notes) {
                // Note 36 is voice 0, so note 60 asks for "voice_024". A lower note would give a
                // negative voice number.
                EXPECT_GE(note, 36) << s.id;
                // Steps must stay below the phrase's length: with length 16 the last allowed step
                // is 15.
                EXPECT_LT(step, p.length) << s.id;
                voices.insert(note - 36);
            }
    }
    g_chainJingles = nullptr;
    // Voices were gathered over all stages first, so each instrument is tried with every voice any
    // stage uses: 3 instruments and 20 voices make 60 loads.
    for (const std::string& instrument : instruments)
        for (int v : voices) expectSound(formatText("instrument/%s/voice_%03d", instrument.c_str(), v));
}

TEST_F(GeneratedData, EveryStagePictureHasALoopingMovie) {
    for (const CstageRecord& s : g_stageTable) {
        SCOPED_TRACE(s.picture);
        platform::MovieDecoder movie;
        ASSERT_EQ(movie.open(dataDir() + "/movies/" + s.picture + ".mpeg"), platform::MovieOpenResult::Ok);
        EXPECT_GE(movie.duration(), 2.0);
        // Seeks to just past the middle: a movie of 9.8 seconds is asked for 5.0.
        EXPECT_TRUE(movie.seek(movie.duration() * 50 / 98));
        EXPECT_GT(movie.width(), 0);
    }
}

// ---- the generator itself ----

std::string run(const std::string& args) {
    std::string out;
    // The shell appends the generator's exit status as text, so callers find "exit=0" in the same
    // string as the messages. pclose would report the status of echo instead. Stderr is merged in
    // so that error messages can be searched too.
    FILE* p = popen((std::string(DZ_DATAGEN_EXE) + " " + args + " 2>&1; echo \"exit=$?\"").c_str(), "r");
    // An empty result holds no "exit=0", so a shell that could not start does not count as a
    // successful run.
    if (!p) return out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    return out;
}

TEST(Datagen, TwoRunsWriteTheSameFiles) {
    TempDir a, b;
    std::string etc = std::string(DZ_SOURCE_DIR) + "/data/etc";
    ASSERT_NE(run(a.path() + " " + etc).find("exit=0"), std::string::npos);
    ASSERT_NE(run(b.path() + " " + etc).find("exit=0"), std::string::npos);
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(a.path())) {
        if (!e.is_regular_file()) continue;
        fs::path rel = fs::relative(e.path(), a.path());
        // Must come before the comparison: readWholeFile gives an empty string for a missing file,
        // which would equal an empty one in a.
        ASSERT_TRUE(fs::exists(fs::path(b.path()) / rel)) << rel;
        ASSERT_EQ(readWholeFile(e.path()), readWholeFile(fs::path(b.path()) / rel)) << rel << " differs between runs";
        ++files;
    }
    // The loop above only proves that a's files are in b. Equal counts then rule out extras: 150
    // matched files against 151 in b would fail.
    size_t other = 0;
    for (const auto& e : fs::recursive_directory_iterator(b.path())) other += e.is_regular_file();
    EXPECT_EQ(files, other);
    // Keeps two runs that both wrote next to nothing from passing as identical.
    EXPECT_GT(files, 100u);
}

TEST(Datagen, StopsWithAMessageWhenAFileCannotBeWritten) {
    TempDir dir;
    // A regular file stands where the output folder should go, so nothing can be created below it,
    // whatever the user's permissions.
    dir.write("blocker", "a file where the data folder should be");
    std::string out = run(dir.file("blocker") + " " + std::string(DZ_SOURCE_DIR) + "/data/etc");
    EXPECT_EQ(out.find("exit=0"), std::string::npos) << out;
    // A nonzero exit alone could also come from a crash or a program that did not start; the
    // message shows that the write error was noticed.
    EXPECT_NE(out.find("dz_datagen: cannot write"), std::string::npos) << out;
}

} // namespace
