// The story's chapter match on the match harness: the intro talk before Get
// Ready, the outro after a win that ends only once its box has closed, the
// "Continue?" question after a loss, and the last battle without talk.
#include "screens/story_mode.h"

#include "battle/talk_system.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "tests/support/match_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "<label>" typed by speaker 0 or 1, ending in a full stop that waits for a click.
const char* const kScript = "#INTRO1\n#SET1P stigma\n#SET2P nISq\n\\1\nintro one\x81\x42\n#END\n"
                            "#OUTRO1\n#SET1P stigma\n#SET2P nISq\n\\2\noutro one\x81\x42\n#END\n"
                            "#INTRO2\n#SET1P stigma\n#SET2P nISq\n\\1\nintro two\x81\x42\n#END\n"
                            "#INTRO8\n#END\n#OUTRO8\n#END\n";

class StoryGameTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.tablesLoaded()); }
    void TearDown() override {
        g_storyPlayStartHook = nullptr;
        setTextDrawLog(nullptr);
    }

    // A story match of that chapter; `loser` loses its lifeline when play starts.
    MatchSetup storySetup(int chapter, bool retry, int loser) {
        MatchSetup s;
        s.resultScript = kScript;
        s.drawFrames = true;
        s.maxFrames = 2000;
        s.makeMatch = [chapter, retry](CtalkSystem& talk) -> std::unique_ptr<Cmaingame> {
            const std::string ids[2] = {"stigma", "nISq"};
            return std::make_unique<CstoryGame>(chapter, &talk, ids, kControllerNone, retry, "fersa");
        };
        g_storyPlayStartHook = [loser](CstoryGame& game) {
            if (loser < 0) return;
            game.fields[loser].lifeLine.hp = 0;
            game.fields[loser].lifeLine.kill(nullptr);
        };
        return s;
    }
    // The phases a run went through, each once per stretch.
    static void notePhase(std::vector<int>& phases, int phase) {
        if (phases.empty() || phases.back() != phase) phases.push_back(phase);
    }
    bool drew(const std::string& text) const {
        for (const auto& t : log_)
            if (t.text.find(text) != std::string::npos) return true;
        return false;
    }

    MatchDataDir dir_;
    std::vector<TextDrawRecord> log_;
};

// A won chapter: the intro talk, Get Ready, play, "Finish!!", the outro,
// which the player clicks through and which ends the match only once its box
// has closed (step result 2), with the match screen sliding back out.
TEST_F(StoryGameTest, IntroThenGetReadyAndTheOutroEndsOnceItsBoxHasClosed) {
    MatchHarness h(storySetup(1, false, 1));
    auto& game = static_cast<CstoryGame&>(h.match());
    EXPECT_EQ(game.phase, kPhaseStoryIntro);
    EXPECT_FALSE(game.skipTalk);
    EXPECT_EQ(game.chapter, 1);
    std::vector<int> phases;
    bool introShown = false, outroShown = false, finishCaption = false;
    int getReadyFrames = 0, boxAtFadeStart = -1, slideAtFadeStart = -1;
    setTextDrawLog(&log_);
    const MatchOutcome out = h.runToEnd([&](MatchHarness& m, int) {
        notePhase(phases, game.phase);
        if (game.phase == kPhaseGetReady) ++getReadyFrames;
        if (game.phase == kPhaseStoryIntro && drew("intro one\x81\x42")) introShown = true;
        if (game.phase == kPhaseResultTalk && drew("outro one\x81\x42")) outroShown = true;
        if (game.caption.text == "Finish!!") finishCaption = true;
        if (game.phase == kPhaseResultTalk && game.fader.closing && boxAtFadeStart < 0) {
            boxAtFadeStart = m.talk().boxCounter;
            slideAtFadeStart = game.slideCounter;
        }
        log_.clear();
    });
    EXPECT_TRUE(out.ended);
    EXPECT_EQ(out.winner, 1);
    EXPECT_EQ(phases, (std::vector<int>{kPhaseStoryIntro, kPhaseGetReady, kPhasePlay, kPhaseGameSet,
                                        kPhaseResultTalk}));
    EXPECT_EQ(getReadyFrames, 120); // from the frame the intro ended
    EXPECT_TRUE(introShown);
    EXPECT_TRUE(outroShown);
    EXPECT_TRUE(finishCaption);
    EXPECT_EQ(boxAtFadeStart, 46); // not at the first closing step (1)
    EXPECT_EQ(slideAtFadeStart, 90);
    EXPECT_FALSE(game.continueChosen);
}

// "Continue?" takes no click while the match's fader runs: a click from the
// first frame on counts only once the fade-in has reached 60.
TEST_F(StoryGameTest, ContinueIsDeafUntilTheFaderIsIdle) {
    MatchHarness h(storySetup(3, true, -1));
    auto& game = static_cast<CstoryGame&>(h.match());
    EXPECT_EQ(game.phase, kPhaseGetReady);
    EXPECT_TRUE(game.skipTalk); // a retry starts without the intro
    game.phase = kPhaseWaitClick;
    h.input().pointer(200, 300); // "Yes!!"
    for (int f = 0; f < 80; f += 2) h.input().hold(kMouseLeft, f);
    ASSERT_TRUE(h.start());
    int chosenAt = -1;
    std::vector<int> countersBefore;
    for (int f = 0; f < 120 && !game.exitFlag; ++f) {
        const int counter = game.fader.counter;
        h.step();
        if (game.continueChosen && chosenAt < 0) {
            chosenAt = f;
            countersBefore.push_back(counter);
        }
    }
    ASSERT_GE(chosenAt, 0);
    // the fade-in ends in frame 30 (index 29): that frame or the next click
    EXPECT_GE(chosenAt, 29);
    EXPECT_LE(chosenAt, 30);
    EXPECT_TRUE(game.exitFlag); // "Yes!!" closed the fader
}

// A lost chapter asks "Continue?"; "No...." ends the match without it, and
// no outro plays.
TEST_F(StoryGameTest, ALossAsksContinueAndNoEndsTheMatch) {
    MatchHarness h(storySetup(2, false, 0));
    auto& game = static_cast<CstoryGame&>(h.match());
    std::vector<int> phases;
    bool asked = false;
    h.input().pointer(440, 300); // "No...."
    setTextDrawLog(&log_);
    const MatchOutcome out = h.runToEnd([&](MatchHarness&, int) {
        notePhase(phases, game.phase);
        if (game.phase == kPhaseWaitClick && drew("Continue?")) asked = true;
        log_.clear();
    });
    EXPECT_TRUE(out.ended);
    EXPECT_EQ(out.winner, 2);
    EXPECT_EQ(phases, (std::vector<int>{kPhaseStoryIntro, kPhaseGetReady, kPhasePlay, kPhaseGameSet,
                                        kPhaseWaitClick}));
    EXPECT_TRUE(asked);
    EXPECT_FALSE(game.continueChosen);
}

// The last battle had its talk as a scene: Get Ready at once without the
// box, and after the win no outro, only the fade.
TEST_F(StoryGameTest, ChapterEightHasNoTalk) {
    MatchHarness h(storySetup(8, false, 1));
    auto& game = static_cast<CstoryGame&>(h.match());
    EXPECT_EQ(game.phase, kPhaseGetReady);
    EXPECT_TRUE(game.skipTalk);
    std::vector<int> phases;
    bool nameShown = false;
    int talkFramesInOutro = -1, outroFrames = 0;
    setTextDrawLog(&log_);
    const MatchOutcome out = h.runToEnd([&](MatchHarness& m, int) {
        notePhase(phases, game.phase);
        if (game.phase == kPhaseGetReady && drew("Kestrel")) nameShown = true;
        if (game.phase == kPhaseResultTalk) {
            if (talkFramesInOutro < 0) talkFramesInOutro = m.talk().frameCount;
            EXPECT_EQ(m.talk().frameCount, talkFramesInOutro); // never stepped
            ++outroFrames;
        }
        log_.clear();
    });
    EXPECT_TRUE(out.ended);
    EXPECT_EQ(phases, (std::vector<int>{kPhaseGetReady, kPhasePlay, kPhaseGameSet, kPhaseResultTalk}));
    EXPECT_FALSE(nameShown);
    EXPECT_EQ(outroFrames, 1 + 30); // the frame that reached it, then the fade-out only
}

// A list row that is missing leaves both ids empty: the match is fought
// against the fallback character on stage row 0.
TEST_F(StoryGameTest, AnEmptyListRowPlaysOnTheFallbacks) {
    MatchSetup s = storySetup(2, true, 1);
    s.makeMatch = [](CtalkSystem& talk) -> std::unique_ptr<Cmaingame> {
        const std::string ids[2] = {"stigma", ""};
        return std::make_unique<CstoryGame>(2, &talk, ids, kControllerNone, true, "");
    };
    MatchHarness h(s);
    EXPECT_EQ(h.match().stageIndex, 0);
    const MatchOutcome out = h.runToEnd();
    EXPECT_TRUE(out.ended);
    EXPECT_EQ(out.winner, 1);
}

} // namespace
