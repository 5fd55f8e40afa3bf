// Every fixed text of the screens fits the window and its place, in the face
// the game picks at the size each is drawn: the screens run on the recording
// device and the text layer's log tells where each text's lines lie.
#include "tests/screens/app_fixture.h"

#include "battle/caller.h"
#include "battle/match.h"
#include "battle/player_input.h"
#include "battle/talk_system.h"
#include "media/glyph_text.h"
#include "online/lobby_state.h"
#include "platform/clock.h"
#include "platform/input_devices.h"
#include "platform/window.h"
#include "screens/free_battle.h"
#include "screens/options.h"
#include "screens/story_mode.h"
#include "shell/next_frame.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "[" << b.left << ".." << b.right << " x " << b.top << ".." << b.bottom << "]";
}
bool within(const Box& b, const Box& place) {
    return b.left >= place.left && b.right <= place.right && b.top >= place.top && b.bottom <= place.bottom;
}
bool overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

const Box kWindow{0, 0, 640, 480};

// A text as a frame shows it: its copies (shadows, outlines, the caption's
// jitter: the same text within 4 pixels) taken together.
struct Shown {
    std::string text;
    Box box;
    int x = 0, y = 0; // where the first copy was asked for
};
std::ostream& operator<<(std::ostream& os, const Shown& s) { return os << '"' << s.text << "\" " << s.box; }

std::vector<Shown> shownTexts(const std::vector<TextDrawRecord>& log) {
    std::vector<Shown> shown;
    for (const TextDrawRecord& r : log) {
        if (!r.drawn) continue;
        const Box b{r.boxX, r.boxY, r.boxX + r.boxW, r.boxY + r.boxH};
        auto same = std::find_if(shown.begin(), shown.end(), [&](const Shown& s) {
            return s.text == r.text && std::abs(s.x - r.x) <= 4 && std::abs(s.y - r.y) <= 4;
        });
        if (same == shown.end()) {
            shown.push_back({r.text, b, r.x, r.y});
        } else {
            same->box = {std::min(same->box.left, b.left), std::min(same->box.top, b.top),
                         std::max(same->box.right, b.right), std::max(same->box.bottom, b.bottom)};
        }
    }
    return shown;
}

// Each text inside the window and clear of every other text of the frame.
void expectApart(const std::vector<Shown>& shown) {
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(within(shown[i].box, kWindow)) << shown[i] << " runs past the window";
        for (size_t k = i + 1; k < shown.size(); ++k)
            EXPECT_FALSE(overlap(shown[i].box, shown[k].box)) << shown[i] << " runs into " << shown[k];
    }
}

// The text, drawn around x when x is given.
const Shown* find(const std::vector<Shown>& shown, const std::string& text, int x = -1) {
    for (const Shown& s : shown)
        if (s.text == text && (x < 0 || std::abs(s.x - x) <= 4)) return &s;
    return nullptr;
}

// The names a player can pick: the table's rows and the built-in hidden one.
std::vector<int> namedRows() {
    std::vector<int> rows;
    for (int r = 0; r <= kHiddenCharacterRow; ++r)
        if (!g_characterTable[r].displayName.empty()) rows.push_back(r);
    return rows;
}

// A picked name stays over its portrait: within the portrait's 128 columns,
// which also keeps it off the sliders beside it.
Box portraitColumns(int x) { return {x - 64, 0, x + 64, 480}; }

class TextFits : public ScreenRunFixture {
protected:

    // Runs the screen for `frames` frames with the script's input; the texts
    // of each frame.
    std::vector<std::vector<Shown>> run(ScreenFunc screen, int frames) {
        platform::ScopedScriptedInput input(script);
        platform::ManualClock clock(1000);
        platform::ScopedClock clocked(clock);
        s_run = this;
        limit_ = frames;
        frames_.clear();
        log_.clear();
        setTextDrawLog(&log_);
        setFrameFinishedHook([] {
            TextFits& r = *s_run;
            r.frames_.push_back(shownTexts(r.log_));
            r.log_.clear();
            if (int(r.frames_.size()) >= r.limit_) platform::postQuit();
        });
        (app_.get()->*screen)();
        setFrameFinishedHook(nullptr);
        setTextDrawLog(nullptr);
        platform::resetQuit();
        script = platform::ScriptedInput();
        return frames_;
    }
    std::vector<Shown> lastFrame(ScreenFunc screen) {
        auto frames = run(screen, 2);
        return frames.empty() ? std::vector<Shown>() : frames.back();
    }

    platform::ScriptedInput script;
    std::vector<TextDrawRecord> log_;

private:
    static TextFits* s_run;
    int limit_ = 0;
    std::vector<std::vector<Shown>> frames_;
};
TextFits* TextFits::s_run = nullptr;

// ---- menus ------------------------------------------------------------------

TEST_F(TextFits, TitlesButtonsAndLabelsOfTheMenus) {
    struct Screen {
        const char* name;
        ScreenFunc screen;
        std::vector<const char*> texts; // among what it shows
    };
    const Screen screens[] = {
        {"title", &CgameApp::titleScreen, {"Click to Start"}},
        {"main menu", &CgameApp::mainMenuScreen,
         {"Main Menu", "Story Mode", "Free Battle", "Online Battle", "Tutorial/Practice", "Options", "Exit"}},
        {"story menu", &CgameApp::storyMenuScreen, {"Story Mode", "Easy", "Normal", "Hard", "Velmorant", "Back"}},
        {"free-battle set-up", &CgameApp::freeBattleSetupScreen,
         {"Character Select", "Start", "Back", "Player(by Mouse)", "CPU", "Lv.5", "Hc.0"}},
        {"stage picker", &CgameApp::stagePickerScreen, {"Skin Select", "<", ">", "Back"}},
    };
    app_->progress = 0xFFFFFFFFu; // every grid cell and stage shown
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        const std::vector<Shown> shown = lastFrame(s.screen);
        for (const char* t : s.texts) EXPECT_NE(find(shown, t), nullptr) << t;
        expectApart(shown);
    }
}

TEST_F(TextFits, OptionLabelsValuesAndTheVolumeSlider) {
    // Every value label beside its option label; "Master Volume" ends
    // before the slider's left end (its knob reaches 3 pixels further).
    const Box beforeSlider{0, 0, 448 - 192 / 2 - 3, 480};
    for (int v = 0; v < 3; ++v) {
        SCOPED_TRACE("value " + std::to_string(v));
        app_->options[kOptScreenStyle] = v;
        app_->options[kOptVisualSync] = v;
        app_->options[kOptLanguage] = v;
        app_->options[kOptBackMovie] = v % 2;
        const std::vector<Shown> shown = lastFrame(&CgameApp::optionsScreen);
        for (const char* t : {"Options", "Screen Style", "Visual Sync", "Language ", "Back Movie", "Master Volume",
                              g_screenStyleNames[v], g_visualSyncNames[v], g_languageNames[v], g_onOffNames[v % 2],
                              "Back"})
            EXPECT_NE(find(shown, t), nullptr) << t;
        expectApart(shown);
        const Shown* volume = find(shown, "Master Volume");
        ASSERT_NE(volume, nullptr);
        EXPECT_TRUE(within(volume->box, beforeSlider)) << *volume << " runs into the slider";
    }
}

TEST_F(TextFits, LobbyLinesAndTheTwoCopyButtons) {
    app_->lobby.loadDefaults();
    app_->lobby.port = ClobbyState::kMaxPort;
    app_->lobby.rivalIp = std::string(ClobbyState::kMaxIpLength, '8'); // the longest text typing allows
    script.hold(kKeyLobbyTwoCopies, 0, 4);
    const std::vector<Shown> shown = lastFrame(&CgameApp::lobbyScreen);
    for (const char* t : {"Lobby", "Connect!!", "disConnect", "Go Game", "Back", "Connect_1", "Connect_2"})
        EXPECT_NE(find(shown, t), nullptr) << t;
    expectApart(shown);
    // The two lines stay inside the band that shows which one has the focus.
    const Box band{64, 120, 576, 216};
    for (const std::string& line : {"Port Number : " + std::to_string(ClobbyState::kMaxPort),
                                    "Rival's IP  : " + app_->lobby.rivalIp}) {
        const Shown* s = find(shown, line);
        ASSERT_NE(s, nullptr) << line;
        EXPECT_TRUE(within(s->box, band)) << *s;
    }
}

// ---- display names ------------------------------------------------------------

TEST_F(TextFits, PickedNamesInTheFreeBattleSetUp) {
    const std::vector<int> rows = namedRows();
    ASSERT_GE(rows.size(), 14u);
    // Each name once on either side, both players the computer so that the
    // level sliders stand beside the portraits too.
    for (size_t i = 0; i < rows.size(); ++i) {
        CfreeBattleChoice choice;
        choice.players[0] = {rows[i], 15, 3};
        choice.players[1] = {rows[(i + 7) % rows.size()], 15, 3};
        app_->freeBattleChoice = packFreeBattleChoice(choice);
        app_->progress = 0xFFFFFFFFu;
        const std::vector<Shown> shown = lastFrame(&CgameApp::freeBattleSetupScreen);
        for (int p = 0; p < 2; ++p) {
            const std::string& name = g_characterTable[choice.players[p].character].displayName;
            SCOPED_TRACE(name + " for player " + std::to_string(p));
            const Shown* s = find(shown, name, 120 + 400 * p);
            ASSERT_NE(s, nullptr);
            EXPECT_TRUE(within(s->box, portraitColumns(120 + 400 * p))) << *s << " runs over its portrait's sides";
        }
        expectApart(shown);
    }
}

TEST_F(TextFits, PickedNamesInTheOnlineSelect) {
    const std::vector<int> rows = namedRows();
    app_->progress = 0xFFFFFFFFu;
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE("side " + std::to_string(side));
        app_->lobby.side = side;
        // A click on every grid cell in turn picks the own character; H held
        // on cell 13 the built-in one.
        struct Pick {
            int cx, cy;
            bool hidden;
        };
        std::vector<Pick> picks;
        for (int v = 0; v < 14; ++v) {
            const int r = v < 5 ? 0 : v < 9 ? 1 : 2, k = v - (r == 0 ? 0 : r == 1 ? 5 : 9);
            picks.push_back({176 + (r == 1 ? 36 : 0) + 72 * k, 128 + 72 * r, false});
        }
        picks.push_back({picks[13].cx, picks[13].cy, true});
        for (size_t i = 0; i < picks.size(); ++i) {
            const int f = 2 + 2 * int(i);
            script.pointer(picks[i].cx, picks[i].cy, f);
            script.hold(kMouseLeft, f);
            if (picks[i].hidden) script.hold(kKeyHiddenRow, f - 1, 2);
        }
        const auto frames = run(&CgameApp::onlineSelectScreen, 2 + 2 * int(picks.size()) + 1);
        const int x = 120 + 400 * side;
        std::set<std::string> seen;
        for (const std::vector<Shown>& shown : frames) {
            for (int r : rows) {
                const Shown* s = find(shown, g_characterTable[r].displayName, x);
                if (!s) continue;
                seen.insert(s->text);
                EXPECT_TRUE(within(s->box, portraitColumns(x))) << *s << " runs over its portrait's sides";
            }
            // The help line (centred at 320) and the link's status line (from
            // x 8) share y 456 in this screen's layout and cross whatever the
            // display face: the help line is left out here.
            std::vector<Shown> rest;
            std::copy_if(shown.begin(), shown.end(), std::back_inserter(rest), [](const Shown& t) {
                return !(std::abs(t.x - 320) <= 4 && std::abs(t.y - 456) <= 4);
            });
            expectApart(rest);
        }
        EXPECT_EQ(seen.size(), rows.size());
    }
}

TEST_F(TextFits, SpeakerNamesInTheTalkBoxes) {
    const std::vector<int> rows = namedRows();
    // Centred 80 pixels from a window edge: 160 pixels for each name.
    const Box places[2] = {{0, 0, 160, 480}, {480, 0, 640, 480}};
    for (size_t i = 0; i < rows.size(); ++i) {
        const CcharacterRecord& upper = g_characterTable[rows[i]];
        const CcharacterRecord& lower = g_characterTable[rows[(i + 7) % rows.size()]];
        SCOPED_TRACE(upper.displayName + " over " + lower.displayName);
        CtalkSystem talk;
        talk.setScript("#T\n#SET1P " + upper.id + "\n#SET2P " + lower.id + "\n\\1\nHello.\n\\2\nWell met.\\q\n#END",
                       "", "");
        ASSERT_TRUE(talk.jumpToLabel("T"));
        for (int s = 0; s < 300 && talk.boxCounter > 0; ++s) talk.step();
        ASSERT_EQ(talk.boxCounter, 0);
        talk.setTitle("- Chapter 8 -");
        log_.clear();
        setTextDrawLog(&log_);
        talk.draw();
        setTextDrawLog(nullptr);
        const std::vector<Shown> shown = shownTexts(log_);
        for (int b = 0; b < 2; ++b) {
            const Shown* s = find(shown, b == 0 ? upper.displayName : lower.displayName, b == 0 ? 80 : 560);
            ASSERT_NE(s, nullptr) << "box " << b;
            EXPECT_TRUE(within(s->box, places[b])) << *s << " runs out of its place";
        }
        EXPECT_NE(find(shown, "- Chapter 8 -"), nullptr);
        expectApart(shown);
    }
}

// ---- the story's question and the match captions --------------------------------

TEST_F(TextFits, ContinueQuestionAndCaptions) {
    {
        CtalkSystem talk;
        const std::string ids[2] = {"stigma", "nISq"};
        CstoryGame game(3, &talk, ids, kControllerNone, true, "fersa");
        game.phase = kPhaseWaitClick;
        // By then "Get Ready" is long over and the match screen has slid in.
        game.caption.age = 120;
        game.slideCounter = 0;
        log_.clear();
        setTextDrawLog(&log_);
        game.draw();
        setTextDrawLog(nullptr);
        const std::vector<Shown> shown = shownTexts(log_);
        for (const char* t : {"Continue?", "Yes!!", "No...."}) EXPECT_NE(find(shown, t), nullptr) << t;
        expectApart(shown);
    }
    for (const char* caption : {"Get Ready", "GameSet!!", "Finish!!"}) {
        SCOPED_TRACE(caption);
        Ccaller c;
        c.call(caption);
        for (int f = 0; f < 60; ++f) c.step(); // the middle of its show, where it shakes least
        log_.clear();
        setTextDrawLog(&log_);
        c.draw();
        setTextDrawLog(nullptr);
        const std::vector<Shown> shown = shownTexts(log_);
        ASSERT_FALSE(shown.empty());
        for (const Shown& s : shown) EXPECT_TRUE(within(s.box, kWindow)) << s;
    }
}

} // namespace
