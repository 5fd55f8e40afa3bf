// The names the game's own loaders go to the files for, recorded while the
// intro, the menus and matches of every character run: each one exists in
// the generated data and loads. The list comes from the game, never from the
// generator.
#include "battle/character_table.h"
#include "media/draw_context.h"
#include "media/sound_manager.h"
#include "platform/clock.h"
#include "platform/input_devices.h"
#include "platform/window.h"
#include "shell/next_frame.h"
#include "shell/startup.h"
#include "tests/screens/app_fixture.h"
#include "tests/support/match_harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string generatedData() { return std::getenv("DZ_DATA_DIR"); }

// Installs both logs for its lifetime.
struct LoadLogs {
    std::set<std::string> textures, sounds;
    LoadLogs() {
        g_graphics.draw.loadLog = &textures;
        Csound::loadLog = &sounds;
    }
    ~LoadLogs() { stop(); }
    void stop() {
        g_graphics.draw.loadLog = nullptr;
        Csound::loadLog = nullptr;
    }
};

// Every recorded name has its file in the generated data and loads through
// the game's loaders again, on a fresh device. The working folder must show
// the data as "data/".
void expectEveryNameLoads(LoadLogs& logs) {
    logs.stop();
    ASSERT_FALSE(logs.textures.empty());
    ASSERT_FALSE(logs.sounds.empty());
    g_graphics.useRecordingDevice();
    for (const std::string& name : logs.textures) {
        SCOPED_TRACE("texture \"" + name + "\"");
        EXPECT_TRUE(fs::is_regular_file(generatedData() + "/graphics/" + name));
        const CtextureRecord* t = g_graphics.draw.getTexture(name);
        EXPECT_NE(t->texture, platform::gfx::kNoTexture);
        EXPECT_GT(t->width * t->height, 0u);
    }
    g_graphics.shutdown();
    for (const std::string& stem : logs.sounds) {
        SCOPED_TRACE("sound \"" + stem + "\"");
        ASSERT_EQ(stem.rfind("data/sound/", 0), 0u);
        const std::string file = generatedData() + stem.substr(4);
        EXPECT_TRUE(fs::is_regular_file(file + ".wav") || fs::is_regular_file(file + ".ogg"));
        Csound sound;
        EXPECT_EQ(sound.loadStem(stem), SoundResult::Ok);
        EXPECT_FALSE(sound.empty());
    }
}

bool recorded(const std::set<std::string>& log, const std::string& name) { return log.count(name) != 0; }

// ---- matches ----

TEST(LoaderNames, MatchesOfEveryCharacterAskOnlyForGeneratedData) {
    MatchDataDir dir;
    ASSERT_TRUE(dir.tablesLoaded());
    std::vector<std::string> ids;
    for (int row = 0; row < kCharacterFileRows; ++row) ids.push_back(g_characterTable[row].id);
    LoadLogs logs;
    // Each character once on either side, on a different stage each time;
    // short runs, with the fields drawn.
    for (size_t k = 0; k < ids.size(); ++k) {
        MatchSetup s;
        s.characters[0] = ids[k];
        s.characters[1] = ids[(k + 1) % ids.size()];
        s.stageIndex = int(k % kStageRows);
        s.seed = uint32_t(k + 3);
        s.drawFrames = true;
        s.maxFrames = 400;
        SCOPED_TRACE(s.characters[0] + " against " + s.characters[1]);
        MatchHarness h(s);
        EXPECT_EQ(h.runToEnd().frames, s.maxFrames);
    }
    // stigma against itself with its own kit, played to its end: its unit,
    // chains and their jingles, the winner's talk.
    {
        MatchSetup s;
        s.characters[0] = s.characters[1] = "stigma";
        s.controllers[1] = 12;
        s.seed = 5;
        s.drawFrames = true;
        s.maxFrames = 20000;
        MatchHarness h(s);
        EXPECT_TRUE(h.runToEnd().ended);
    }
    // The recording sees the sheets and the stage sounds of these runs.
    EXPECT_TRUE(recorded(logs.textures, "obj/stigma.png"));
    EXPECT_TRUE(recorded(logs.sounds, "data/sound/skin/" + g_stageTable[1].id + "/shot"));
    expectEveryNameLoads(logs);
}

// ---- the intro and the menus ----

// Waits for each step's condition (at the end of a frame), then acts.
struct MenuWalk {
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    std::vector<Step> steps;
    size_t done = 0;
    int frame = 0, lastStepFrame = 0;

    void onFrame() {
        ++frame;
        if (frame > 6000) platform::postQuit(); // a walk that never ends
        if (done < steps.size() && frame - lastStepFrame >= 3 && steps[done].ready()) {
            steps[done].act();
            ++done;
            lastStepFrame = frame;
        }
    }
    int since() const { return frame - lastStepFrame; }
};

MenuWalk* g_walk = nullptr;
void walkHook() { g_walk->onFrame(); }

class LoaderNamesInMenus : public AppFixture {
protected:
    void SetUp() override {
        logs_ = std::make_unique<LoadLogs>(); // before the application loads anything
        platform::resetQuit();
        resetFramePacing();
        g_visualSync = 0;
        AppFixture::SetUp();
    }
    void TearDown() override {
        setFrameFinishedHook(nullptr);
        logs_.reset();
        platform::resetQuit();
        AppFixture::TearDown();
    }
    bool on(ScreenFunc screen) const {
        return !app_->screens.empty() && app_->screens.back() == screen && app_->screenActive;
    }
    int at() const { return script_.framesRead(); }
    void click(int x, int y) {
        script_.pointer(x, y, at());
        script_.hold(kMouseLeft, at() + 1);
    }

    std::unique_ptr<LoadLogs> logs_;
    platform::ManualClock clock_{1000};
    platform::ScopedClock installedClock_{clock_};
    platform::ScriptedInput script_;
};

TEST_F(LoaderNamesInMenus, IntroTitleMenusOptionsSetUpPickerAndMatchAskOnlyForGeneratedData) {
    platform::ScopedScriptedInput input(script_);
    ASSERT_FALSE(playIntro());
    MenuWalk walk;
    walk.steps = {
        // every stage open, so the picker shows every thumbnail
        {[&] { return on(&CgameApp::titleScreen); }, [&] { app_->progress = 0xFFFFFFFFu; click(320, 360); }},
        {[&] { return on(&CgameApp::mainMenuScreen); }, [&] { click(320, 336); }}, // "Options"
        {[&] { return on(&CgameApp::optionsScreen) && walk.since() > 20; }, [&] { script_.hold(kKeyEscape, at()); }},
        {[&] { return on(&CgameApp::mainMenuScreen); }, [&] { click(320, 192); }}, // "Free Battle"
        {[&] { return on(&CgameApp::freeBattleSetupScreen) && walk.since() > 20; }, [&] { click(320, 376); }},
        {[&] { return on(&CgameApp::stagePickerScreen) && walk.since() > 10; }, [&] { click(416, 376); }}, // ">"
        {[&] { return walk.since() > 10; }, [&] { click(104, 168); }},
        // the match runs its own frames, without the menus' fade
        {[&] { return app_->screens.back() == &CgameApp::freeBattleMatchScreen && walk.since() > 300; },
         [] { platform::postQuit(); }},
    };
    g_walk = &walk;
    setFrameFinishedHook(walkHook);
    app_->run();
    setFrameFinishedHook(nullptr);
    EXPECT_EQ(walk.done, walk.steps.size());
    // The recording sees the intro, the title, the set-up's portraits and
    // both pages of thumbnails, and the menu sounds.
    for (const std::string& name : {std::string("obj/horse.bmp"), std::string("obj/logo.png"),
                                    "char/" + g_characterTable[0].id + ".bmp", "thumb/" + g_stageTable[0].thumbnail + ".jpg",
                                    "thumb/" + g_stageTable[kStageRows - 1].thumbnail + ".jpg"})
        EXPECT_TRUE(recorded(logs_->textures, name)) << name;
    EXPECT_TRUE(recorded(logs_->sounds, "data/sound/common/logo"));
    EXPECT_TRUE(recorded(logs_->sounds, "data/sound/common/decide"));
    expectEveryNameLoads(*logs_);
}

} // namespace
