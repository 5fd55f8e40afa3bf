// Whole stories through CgameApp from the main menu, on the recording device
// with the manual clock and scripted input, with fixture stories whose
// sections show their own label. A seam decides each chapter when its play
// starts; everything else (talk, "Continue?", scenes, the roll) is clicked
// through as a player would.
#include "battle/character_table.h"
#include "screens/story_mode.h"

#include "battle/character_kit.h"
#include "battle/talk_system.h"
#include "media/draw_context.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "media/sound_manager.h"
#include "platform/clock.h"
#include "platform/gfx_recording.h"
#include "platform/input_devices.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "screens/game_app.h"
#include "screens/options.h"
#include "shell/next_frame.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

const char* const kStop = "\x81\x42"; // the full stop: waits for a click

// A scene or match section that shows its label, then waits for a click.
std::string section(const std::string& label, bool match) {
    std::string s = "#" + label + "\r\n";
    if (match) s += "#SET1P stigma\r\n#SET2P nISq\r\n\\1\r\n";
    return s + label + kStop + "\r\n#END\r\n";
}

std::string fixtureStory() {
    std::string s = section("PROLOGUE", false);
    for (int i = 0; i <= 7; ++i)
        s += section("INTRO" + std::to_string(i), true) + section("OUTRO" + std::to_string(i), true);
    s += "#INTRO8\r\n#END\r\n#OUTRO8\r\n#END\r\n";
    return s + section("LASTBATTLE", false) + section("ENDING", false);
}

const char* const kRollLine = "ROLL LINE\r";

// Chapter stages 4..11 in order: every win opens its own stage bit.
const char* const kFixtureList = "\"nISq\",\"norterm\"\r\n\"nISq\",\"fersa\"\r\n\"nISq\",\"ancie\"\r\n"
                                 "\"nISq\",\"mold\"\r\n\"nISq\",\"chan\"\r\n\"nISq\",\"vase\"\r\n"
                                 "\"nISq\",\"loscod\"\r\n\"nISq\",\"explotia\"\r\n";
// What the fixture list's eight won chapters open: stage rows 4..11, and
// rows 10 and 11 their grid cells.
constexpr uint32_t kAllChapterBits = 0xFF000u | 0x4u | 0x2u;

class StoryRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.put("etc/japanese/story/stigma/stories.txt", fixtureStory());
        dir_.put("etc/japanese/story/stigma/list.txt", kFixtureList);
        dir_.put("etc/staffroll.txt", kRollLine);
        rec_ = &g_graphics.useRecordingDevice(true);
        platform::resetQuit();
        resetFramePacing();
        g_input.reset();
        g_buttonHovered = g_buttonHoveredBefore = false;
        app_ = std::make_unique<CgameApp>();
        ASSERT_TRUE(loadCharacterTable() && loadStageTable()); // as the start-up does
        // Start on the main menu, as after "Click to Start".
        app_->screens = {&CgameApp::mainMenuScreen};
        g_storyPlayStartHook = [this](CstoryGame& game) {
            ASSERT_FALSE(outcomes_.empty()) << "more chapters than planned";
            const char o = outcomes_.front();
            outcomes_.pop_front();
            if (o == 'e') {
                script_.hold(kKeyEscape, script_.framesRead());
                return;
            }
            Cfield& loser = game.fields[o == 'w' ? 1 : 0];
            loser.lifeLine.hp = 0;
            loser.lifeLine.kill(nullptr);
        };
    }
    void TearDown() override {
        g_storyPlayStartHook = nullptr;
        setTextDrawLog(nullptr);
        app_.reset();
        g_input.reset();
        g_soundManager.clearRegistry();
        g_graphics.shutdown();
        platform::resetQuit();
    }

    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };

    // Runs the app; each step waits for its condition, then acts. While the
    // story screen runs, its talk is clicked through, "Continue?" answered
    // from `answers` ('y' or 'n'), scenes skipped with Escape while
    // escapeScenes_ counts, and the roll ended with the right button.
    void run(std::vector<Step> steps) {
        platform::ScopedScriptedInput input(script_);
        std::vector<TextDrawRecord> log;
        std::vector<std::string> shownBefore;
        size_t done = 0;
        int lastStep = 0;
        setTextDrawLog(&log);
        {
            ScopedFrameHook hook([&] {
                ++frame_;
                if (frame_ > 40000) platform::postQuit();
                // Labels as they appear: shown in this frame, not in the one before.
                std::vector<std::string> shown;
                bool asked = false, roll = false;
                for (const auto& t : log) {
                    if (t.text == "Continue?") asked = true;
                    if (t.text == kRollLine) roll = true;
                    const size_t stop = t.text.find(kStop);
                    if (stop == std::string::npos || stop == 0) continue;
                    const std::string label = t.text.substr(0, stop);
                    if (std::find(shown.begin(), shown.end(), label) == shown.end()) shown.push_back(label);
                }
                for (const std::string& label : shown)
                    if (std::find(shownBefore.begin(), shownBefore.end(), label) == shownBefore.end())
                        labels_.push_back(label);
                shownBefore = shown;

                const bool inStory = !app_->screens.empty() && app_->screens.back() == &CgameApp::storyScreen;
                if (inStory) {
                    if (asked && frame_ % 8 == 0 && !answers_.empty()) {
                        const int x = answers_.front() == 'y' ? 200 : 440;
                        script_.pointer(x, 300, at());
                        script_.hold(kMouseLeft, at() + 1);
                        script_.pointer(320, 240, at() + 3);
                        answeredAt_ = frame_;
                    } else if (answeredAt_ >= 0 && !asked) {
                        answers_.pop_front();
                        answeredAt_ = -1;
                    } else if (roll && !rollSeen_) {
                        rollSeen_ = true;
                        labels_.push_back("ROLL");
                        script_.hold(kMouseRight, at());
                    } else if (!asked && escapeScenes_ > 0 && !shown.empty() &&
                               (shown[0] == "PROLOGUE" || shown[0] == "LASTBATTLE" || shown[0] == "ENDING")) {
                        --escapeScenes_;
                        script_.hold(kKeyEscape, at());
                    } else if (!asked && frame_ % 6 == 0) {
                        script_.pointer(320, 240, at());
                        script_.hold(kMouseLeft, at() + 1);
                    }
                }
                if (done < steps.size() && frame_ - lastStep >= 3 && steps[done].ready()) {
                    steps[done].act();
                    ++done;
                    lastStep = frame_;
                }
                log.clear();
                rec_->forget();
            });
            app_->run();
        }
        setTextDrawLog(nullptr);
        EXPECT_EQ(done, steps.size()) << "stopped after " << frame_ << " frames";
    }

    int at() const { return script_.framesRead(); }
    void click(int x, int y) {
        script_.pointer(x, y, at());
        script_.hold(kMouseLeft, at() + 1);
    }
    bool on(ScreenFunc screen) const {
        return !app_->screens.empty() && app_->screens.back() == screen && app_->screenActive;
    }
    Step after(int frames, std::function<void()> act) {
        return {[this, frames, start = std::make_shared<int>(-1)] {
                    if (*start < 0) *start = frame_;
                    return frame_ - *start >= frames;
                },
                std::move(act)};
    }
    // The steps from the main menu into a story of character 1 at a difficulty.
    std::vector<Step> startStory(int difficulty) {
        return {
            {[this] { return on(&CgameApp::mainMenuScreen); }, [this] { click(320, 144); }},
            {[this] { return on(&CgameApp::storyMenuScreen); }, [this] { click(264, 240); }},
            // once the cards have slid left, clear of the buttons
            after(40, [this, difficulty] { click(400, 144 + 64 * difficulty); }),
        };
    }
    std::vector<std::string> wholeStory(const std::vector<std::string>& middle) {
        std::vector<std::string> l = {"PROLOGUE"};
        l.insert(l.end(), middle.begin(), middle.end());
        return l;
    }
    uint32_t savedProgress() const { return readOptionsFile().progress; }
    void expectBackOnTheMainMenu() {
        EXPECT_EQ(app_->screens.size(), 1u);
        EXPECT_TRUE(g_soundManager.getSound("common/menu")->isPlaying());
        EXPECT_FALSE(g_soundManager.getSound("common/ending")->isPlaying());
    }

    OverlayDataFolder dir_;
    platform::gfx::RecordingDevice* rec_ = nullptr;
    platform::ManualClock clock_{1000};
    platform::ScopedClock installed_{clock_};
    platform::ScriptedInput script_;
    std::unique_ptr<CgameApp> app_;
    std::deque<char> outcomes_; // per chapter: 'w' won, 'l' lost, 'e' Escape in play
    std::deque<char> answers_;  // per "Continue?": 'y' "Yes!!", 'n' "No...."
    int answeredAt_ = -1;
    int escapeScenes_ = 0;
    bool rollSeen_ = false;
    int frame_ = 0;
    std::vector<std::string> labels_;
};

std::vector<std::string> chapters(int from, int to) {
    std::vector<std::string> l;
    for (int i = from; i <= to; ++i) {
        l.push_back("INTRO" + std::to_string(i));
        l.push_back("OUTRO" + std::to_string(i));
    }
    return l;
}

// A clear on Easy: the prologue, chapters 1 to 7 with their talk, the last
// battle's scene, chapter 8 without talk, the ending and the roll, then the
// main menu with its music back, and every bit of the story in "user/opt".
TEST_F(StoryRun, AClearPlaysEverySectionInOrderAndKeepsTheProgress) {
    outcomes_ = {'w', 'w', 'w', 'w', 'w', 'w', 'w', 'w'};
    std::vector<Step> steps = startStory(0);
    uint32_t progressBack = 0;
    steps.push_back({[this] { return on(&CgameApp::mainMenuScreen); }, [&] {
                         expectBackOnTheMainMenu();
                         progressBack = savedProgress();
                         click(320, 408); // "Exit"
                     }});
    run(steps);
    std::vector<std::string> expected = wholeStory(chapters(1, 7));
    for (const char* l : {"LASTBATTLE", "ENDING", "ROLL"}) expected.push_back(l);
    EXPECT_EQ(labels_, expected);
    EXPECT_TRUE(outcomes_.empty());
    // stages 4..11, the stigma story's clear bit, the clear without continue
    EXPECT_EQ(progressBack, kAllChapterBits | 0x20u | 0x200008u);
    EXPECT_TRUE(app_->screens.empty());
}

// A loss in chapter 7 answered "Yes!!": the chapter again without its intro;
// the clear then lacks the no-continue bits.
TEST_F(StoryRun, ALossAnsweredYesRetriesWithoutIntro) {
    outcomes_ = {'w', 'w', 'w', 'w', 'w', 'w', 'l', 'w', 'w'};
    answers_ = {'y'};
    escapeScenes_ = 2; // the prologue and the last battle's scene: Escape goes on with the story
    std::vector<Step> steps = startStory(1);
    uint32_t progressBack = 0;
    steps.push_back({[this] { return on(&CgameApp::mainMenuScreen); }, [&] {
                         expectBackOnTheMainMenu();
                         progressBack = savedProgress();
                         click(320, 408);
                     }});
    run(steps);
    std::vector<std::string> expected = wholeStory(chapters(1, 6));
    for (const char* l : {"INTRO7", "OUTRO7", "LASTBATTLE", "ENDING", "ROLL"}) expected.push_back(l);
    EXPECT_EQ(labels_, expected);
    EXPECT_TRUE(answers_.empty());
    EXPECT_EQ(progressBack, kAllChapterBits | 0x20u);
}

// "No...." after a loss and Escape during play both end the story without
// that chapter's bit. In the menu, a difficulty clicked while the cards slide
// back after a deselect starts nothing, and a card clicked while the screen
// fades out after the difficulty no longer changes the character.
TEST_F(StoryRun, NoAndEscapeEndTheStoryAndStrayMenuClicksStartNothing) {
    outcomes_ = {'l', 'e'};
    answers_ = {'n'};
    size_t stackAfterStrayClick = 0;
    int difficultyAfterStrayClick = 0, characterInStory = -2;
    std::vector<Step> steps = {
        {[this] { return on(&CgameApp::mainMenuScreen); }, [this] { click(320, 144); }},
        {[this] { return on(&CgameApp::storyMenuScreen); }, [this] { click(264, 240); }},
        // all four cards slide onto the leftmost place
        after(60, [this] { click(152, 240); }), // deselect
        {[] { return true; }, [this] { click(400, 144); }}, // "Easy" while the buttons still show
        after(40, [&] {
            stackAfterStrayClick = app_->screens.size();
            difficultyAfterStrayClick = app_->storyDifficulty;
            click(264, 240);
        }),
        after(60, [this] { click(400, 144); }), // "Easy", for real
        {[] { return true; }, [this] { click(152, 240); }}, // a card during the fade-out
        {[this] { return !app_->screens.empty() && app_->screens.back() == &CgameApp::storyScreen; },
         [&] { characterInStory = app_->storyCharacter; }},
        // "No...." ended it: the main menu
        {[this] { return on(&CgameApp::mainMenuScreen); }, [this] {
             EXPECT_EQ(savedProgress(), 0u);
             click(320, 144);
         }},
        {[this] { return on(&CgameApp::storyMenuScreen); }, [this] { click(264, 240); }},
        after(40, [this] { click(400, 208); }), // "Normal"
        // Escape in chapter 1's play ended it
        {[this] { return on(&CgameApp::mainMenuScreen); }, [this] {
             expectBackOnTheMainMenu();
             click(320, 408);
         }},
    };
    run(steps);
    EXPECT_EQ(stackAfterStrayClick, 2u);
    EXPECT_EQ(difficultyAfterStrayClick, -1);
    EXPECT_EQ(characterInStory, 1);
    EXPECT_EQ(labels_, (std::vector<std::string>{"PROLOGUE", "INTRO1", "PROLOGUE", "INTRO1"}));
    EXPECT_TRUE(outcomes_.empty());
    EXPECT_TRUE(answers_.empty());
    EXPECT_EQ(savedProgress(), 0u);
    EXPECT_EQ(app_->storyDifficulty, 1);
}

// A story whose script cannot be read and whose first chapter names an
// opponent and a stage the tables lack says so once, then plays as it can:
// no talk, that chapter against an opponent with the default kit on stage 0.
TEST_F(StoryRun, BrokenStoryFilesAreNamedAndTheStoryStillPlays) {
    const std::string rel = "etc/japanese/story/stigma/";
    dir_.put(rel + "stories.txt", "", true);
    std::filesystem::create_directory(dir_.file("data/" + rel + "stories.txt"));
    std::string list = kFixtureList;
    list.replace(0, std::string("\"nISq\",\"norterm\"").size(), "\"nobody\",\"nowhere\"");
    dir_.put(rel + "list.txt", list);
    platform::ScriptedMessageBoxes boxes;
    std::string opponent = "unset";
    bool defaultKit = false;
    int stageRow = -1;
    auto decide = g_storyPlayStartHook;
    g_storyPlayStartHook = [&](CstoryGame& game) {
        opponent = game.characterIds[1];
        defaultKit = typeid(*game.fields[1].kit) == typeid(CcharacterKit);
        stageRow = game.stageIndex;
        decide(game);
    };
    outcomes_ = {'e'};
    std::vector<Step> steps = startStory(0);
    steps.push_back({[this] { return on(&CgameApp::mainMenuScreen); }, [this] { click(320, 408); }});
    testing::internal::CaptureStderr();
    run(steps);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(boxes.shown.size(), 1u);
    const std::string& box = boxes.shown[0].text;
    for (const char* said : {"stigma/stories.txt: the story plays without its talk", "list.txt, chapter 1: ",
                             "\"nobody\"", "\"nowhere\""}) {
        EXPECT_NE(box.find(said), std::string::npos) << said << " in " << box;
        EXPECT_NE(err.find(said), std::string::npos) << said << " in " << err;
    }
    EXPECT_EQ(box.find("chapter 2"), std::string::npos) << box;
    EXPECT_EQ(opponent, "nobody");
    EXPECT_TRUE(defaultKit);
    EXPECT_EQ(stageRow, 0);
    EXPECT_TRUE(labels_.empty()); // no talk was shown
    EXPECT_TRUE(outcomes_.empty());
}

} // namespace
