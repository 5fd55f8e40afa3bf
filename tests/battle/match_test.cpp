// The match: construction, the phase machine frame by frame, pause, game
// set, the result talk, Escape and a closed window, teardown, and whole
// computer matches compared by their per-frame state hash.
#include "battle/match.h"

#include "battle/battle_globals.h"
#include "battle/character_table.h"
#include "battle/effects.h"
#include "media/chain_jingles.h"
#include "media/draw_context.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "media/music_clock.h"
#include "media/random.h"
#include "media/sound_manager.h"
#include "platform/window.h"
#include "tests/support/match_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test builds its own MatchHarness, and the helpers are static and take that harness, so the
// fixture itself keeps nothing but the data directory. The match publishes its lists through
// globals such as g_effectList, so harnesses are built one after another, never two at a time.
class MatchTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no match is built without its
    // tables.
    void SetUp() override { ASSERT_TRUE(dir.tablesLoaded()); }

    // A match between two sides that never act, so nobody loses by itself.
    static MatchSetup idleSetup() {
        MatchSetup s;
        // With no controller on either side a test decides the loss itself, by calling lose() at a
        // chosen frame.
        s.controllers[0] = s.controllers[1] = kControllerNone;
        return s;
    }
    static void frames(MatchHarness& h, int n) {
        // Every step has to answer kFrameGoOn, so this helper cannot cover the frame that ends a
        // match. ASSERT_EQ returns only from this helper; the calling test goes on after a failure
        // here.
        for (int i = 0; i < n; ++i) ASSERT_EQ(h.step(), Cmaingame::kFrameGoOn);
    }
    // Input scripted for the next poll reaches the match in the frame after
    // it: this steps the polling frame.
    static void press(MatchHarness& h, int input) {
        // framesRead() is the index of the next poll, so the key is down for exactly the poll made
        // by the step below. A caller that wants to see the effect steps one more frame.
        h.input().hold(input, h.input().framesRead());
        frames(h, 1);
    }
    // Only the life line is touched. The match notices it in its next frame of play, which is why
    // callers step once before they look for game set.
    static void lose(Cfield& f) {
        f.lifeLine.hp = 0;
        f.lifeLine.dead = true;
    }

    MatchDataDir dir;
};

TEST_F(MatchTest, ConstructionSetsTheGlobalsInputsAndCaption) {
    MatchSetup s = idleSetup();
    s.handicaps[0] = 0;
    s.handicaps[1] = 3;
    s.controllers[0] = kControllerKeyboard;
    s.controllers[1] = 15;
    s.stageIndex = 0;
    MatchHarness h(s);
    Cmaingame& m = h.match();
    // Handicap 0 must give factor 3 and handicap 3 must give 6.
    EXPECT_EQ(g_handicapFactor[0], 3);
    EXPECT_EQ(g_handicapFactor[1], 6);
    EXPECT_EQ(g_effectList, &m.effects);
    EXPECT_EQ(g_chainJingles, m.chainJingles.get());
    EXPECT_EQ(g_quantize, 16);
    EXPECT_EQ(m.inputs[0].controllerType, kControllerKeyboard);
    EXPECT_EQ(m.inputs[1].controllerType, 15);
    EXPECT_EQ(m.inputs[1].field, &m.fields[1]);
    EXPECT_EQ(m.inputs[1].side, 1);
    EXPECT_EQ(m.inputs[0].cursor, 2);
    EXPECT_EQ(m.fields[1].side, 1);
    EXPECT_FALSE(m.fields[0].active);
    EXPECT_EQ(m.characterIds[1], "nISq");
    EXPECT_EQ(m.caption.text, "Get Ready");
    EXPECT_EQ(m.caption.age, 0);
    EXPECT_EQ(m.caption.shake, 65);
    EXPECT_EQ(m.fader.counter, 0);
    EXPECT_TRUE(m.fader.active);
    EXPECT_FALSE(m.fader.closing);
    // The counter starts at 90 and loses one each frame; the next test follows it down to 0.
    EXPECT_EQ(m.slideCounter, 90);
    EXPECT_EQ(m.phase, kPhaseGetReady);
    EXPECT_FALSE(m.backMovie); // no "user/opt"
    EXPECT_EQ(g_stagePicturePath, "thumb/" + g_stageTable[0].picture + ".jpg");
    // the four fixed sounds of the stage
    EXPECT_FALSE(g_soundManager.slots[kShotSoundSlot].empty());
    EXPECT_FALSE(g_soundManager.slots[kSwapSoundSlot].empty());
    EXPECT_FALSE(g_soundManager.slots[kClearSoundSlot].empty());
    EXPECT_FALSE(g_soundManager.slots[g_breakSoundSlot].empty());
}

TEST_F(MatchTest, GetReadyStepsTheWorldButTheStocksTakeNoCommands) {
    MatchSetup s = idleSetup();
    s.controllers[0] = kControllerMouse;
    MatchHarness h(s);
    Cmaingame& m = h.match();
    h.input().pointer(100, 300); // column 0
    // The button is down on even polls and up on odd ones, so each hold is a fresh click. The
    // script covers polls 0 to 398, enough for Get Ready and the 60 frames of play after it.
    for (int f = 0; f < 400; f += 2) h.input().hold(kMouseLeft, f);
    ASSERT_TRUE(h.start());
    int wallsBefore = 0;
    // Cells of value 9 in row 5 are counted before the first step and again after Get Ready, so a
    // drop in the count shows that the walls moved.
    for (const auto& c : m.fields[0].map.cells[5]) wallsBefore += c.value == 9;
    for (int f = 1; f <= 120; ++f) {
        frames(h, 1);
        // Step 120 is the one that switches to play, so these two checks stop at 119. The checks
        // below hold on step 120 as well: the switching frame gives the stock no command and adds
        // nothing to matchFrames.
        if (f < 120) {
            ASSERT_EQ(m.phase, kPhaseGetReady) << f;
            ASSERT_FALSE(m.fields[0].active);
        }
        EXPECT_EQ(m.fields[0].stock.age, 0) << f; // no command reached the stock
        EXPECT_EQ(m.fields[0].age, f);            // but the field stepped
        EXPECT_EQ(m.matchFrames, 0);
        // At f = 30 the counter is 60, at f = 90 it reaches 0, and it stays there for the last 30
        // frames.
        EXPECT_EQ(m.slideCounter, std::max(0, 90 - f));
    }
    EXPECT_EQ(m.phase, kPhasePlay);
    // Entering play leaves phaseFrames running, whereas entering game set starts it from 0 again.
    EXPECT_EQ(m.phaseFrames, 120); // not reset
    EXPECT_TRUE(m.fields[0].active);
    EXPECT_TRUE(m.fields[1].active);
    int wallsAfter = 0;
    for (const auto& c : m.fields[0].map.cells[5]) wallsAfter += c.value == 9;
    EXPECT_LT(wallsAfter, wallsBefore); // the walls fell a row
    // In play the clicks drop pairs.
    frames(h, 60);
    EXPECT_EQ(m.fields[0].stock.age, 60);
    // The cursor started at column 2, so 0 shows that the pointer now steers it.
    EXPECT_EQ(m.fields[0].stock.cursor, 0);
    EXPECT_LT(m.fields[0].stock.reserve, 2);
    EXPECT_EQ(m.matchFrames, 60);
}

TEST_F(MatchTest, TimerCountsPlayFramesOnlyAndSpacePausesOnlyInPlay) {
    MatchHarness h(idleSetup());
    Cmaingame& m = h.match();
    auto& in = h.input();
    // Poll 50 falls inside the 120 frames of Get Ready, where Space must neither pause nor be
    // remembered for later.
    in.hold(kKeySpace, 50); // Get Ready: nothing
    ASSERT_TRUE(h.start());
    frames(h, 120);
    ASSERT_EQ(m.phase, kPhasePlay);
    frames(h, 1000);
    EXPECT_EQ(m.matchFrames, 1000);

    // Frame 1001 only polls the key. Frame 1002 sees it, is still played and counted, and then
    // leaves the match paused.
    press(h, kKeySpace);
    EXPECT_EQ(m.matchFrames, 1001);
    frames(h, 1);
    EXPECT_EQ(m.phase, kPhasePause);
    const int matchFrames = m.matchFrames, fieldAge = m.fields[0].age;
    EXPECT_EQ(matchFrames, 1002);
    frames(h, 200);
    EXPECT_EQ(m.phase, kPhasePause);
    EXPECT_EQ(m.matchFrames, matchFrames);
    EXPECT_EQ(m.fields[0].age, fieldAge); // frozen
    press(h, kKeySpace);
    frames(h, 1);
    EXPECT_EQ(m.phase, kPhasePlay);
    EXPECT_EQ(m.matchFrames, matchFrames); // the resuming frame does not step
    // The count stands at 1002, so 2598 more frames bring it to 3600, which the clock shows as one
    // minute at 60 frames a second.
    frames(h, 3600 - matchFrames);
    EXPECT_EQ(m.matchFrames, 3600);

    std::vector<TextDrawRecord> log;
    setTextDrawLog(&log);
    m.drawLayout(2);
    // The log is a local vector, so it is unhooked before the assertion below, which could leave
    // the test early.
    setTextDrawLog(nullptr);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "01:00");
}

TEST_F(MatchTest, DoubleKnockOutGoesToPlayerTwoWithTheLabelWin2P) {
    MatchHarness h(idleSetup());
    Cmaingame& m = h.match();
    ASSERT_TRUE(h.start());
    frames(h, 130);
    // Both sides lose before the same step, so one frame finds both losses. winner() looks at
    // field 0 first and therefore names player two.
    lose(m.fields[0]);
    lose(m.fields[1]);
    frames(h, 1);
    ASSERT_EQ(m.phase, kPhaseGameSet);
    EXPECT_EQ(m.winner(), 2);
    EXPECT_EQ(m.caption.text, "GameSet!!");
    EXPECT_FALSE(m.fields[0].active);
    EXPECT_FALSE(m.fields[1].active);
    const int played = m.matchFrames;
    // The frame that found the loss already entered game set. 119 more stay in it and the 120th
    // moves on to the talk.
    frames(h, 119);
    EXPECT_EQ(m.phase, kPhaseGameSet);
    EXPECT_EQ(m.matchFrames, played); // game set is not play
    frames(h, 1);
    ASSERT_EQ(m.phase, kPhaseResultTalk);
    EXPECT_TRUE(h.talk().autoMode);
    // This test scripts no input, so the talk has to reach the winner's line by itself within 200
    // frames.
    frames(h, 200);
    EXPECT_EQ(h.talk().speakers[0].lines.back(), "Player two wins.");
}

TEST_F(MatchTest, WinnerReadsFieldZeroFirst) {
    MatchHarness h(idleSetup());
    Cmaingame& m = h.match();
    EXPECT_EQ(m.winner(), 0);
    // The flags are set directly and no frame is stepped, so winner() has to work from the current
    // state of the fields. With both dead the answer changes from 1 to 2, because a dead field 0
    // decides first.
    m.fields[1].dead = true;
    EXPECT_EQ(m.winner(), 1);
    m.fields[0].dead = true;
    EXPECT_EQ(m.winner(), 2);
}

TEST_F(MatchTest, LossAndSpaceInOneFramePauseOverGameSetAndResumeRestartsIt) {
    MatchHarness h(idleSetup());
    Cmaingame& m = h.match();
    ASSERT_TRUE(h.start());
    frames(h, 200);
    press(h, kKeySpace); // polled now, seen by the next frame, which also finds the loss
    // The loss is set after the polling frame; set earlier, it would be found one frame before
    // Space is seen.
    lose(m.fields[1]);
    frames(h, 1);
    EXPECT_EQ(m.phase, kPhasePause);
    EXPECT_EQ(m.caption.text, "GameSet!!");
    EXPECT_FALSE(m.fields[1].active);
    const int played = m.matchFrames;
    frames(h, 30);
    EXPECT_EQ(m.caption.age, 31); // called and stepped in the loss frame, then animating over the frozen match
    EXPECT_EQ(m.matchFrames, played);
    press(h, kKeySpace);
    // The first frame after the key only polls it and this one returns to play without stepping,
    // so matchFrames has not moved yet.
    frames(h, 1);
    EXPECT_EQ(m.phase, kPhasePlay);
    EXPECT_EQ(m.matchFrames, played);
    frames(h, 1);
    EXPECT_EQ(m.phase, kPhaseGameSet); // one more frame of play found the loss again
    EXPECT_EQ(m.matchFrames, played + 1);
    EXPECT_EQ(m.phaseFrames, 0);
    EXPECT_EQ(m.caption.age, 1); // restarted
    // phaseFrames was set back to 0 when the loss was found again, so game set lasts its full 120
    // frames despite the pause.
    frames(h, 120);
    EXPECT_EQ(m.phase, kPhaseResultTalk);
    EXPECT_EQ(m.winner(), 1);
}

TEST_F(MatchTest, SpaceDoesNothingInGameSetAndResultTalk) {
    MatchHarness h(idleSetup());
    Cmaingame& m = h.match();
    auto& in = h.input();
    ASSERT_TRUE(h.start());
    frames(h, 125);
    lose(m.fields[0]);
    frames(h, 1);
    ASSERT_EQ(m.phase, kPhaseGameSet);
    // Space pressed every other frame of game set and of the talk
    for (int f = 0; f < 300; f += 2) in.hold(kKeySpace, in.framesRead() + f);
    // The count starts at 1 because the loss frame was already the first of game set; 119 frames
    // remain in it.
    for (int i = 1; i < 120; ++i) {
        frames(h, 1);
        ASSERT_EQ(m.phase, kPhaseGameSet) << i;
    }
    frames(h, 1);
    ASSERT_EQ(m.phase, kPhaseResultTalk);
    for (int i = 0; i < 20; ++i) {
        frames(h, 1);
        EXPECT_EQ(m.phase, kPhaseResultTalk);
    }
}

TEST_F(MatchTest, EscapeReturnsFalseAndAClosedWindowTrue) {
    {
        MatchHarness h(idleSetup());
        // Polls count from 0, so poll 10 is the eleventh, and the match ends with an age of 11.
        h.input().hold(kKeyEscape, 10);
        EXPECT_FALSE(h.match().run());
        EXPECT_EQ(h.match().age, 11);
    }
    {
        MatchHarness h(idleSetup());
        // The quit is posted before run() starts, yet one frame is still made, so the age is 1 and
        // not 0.
        platform::postQuit();
        EXPECT_TRUE(h.match().run());
        EXPECT_EQ(h.match().age, 1);
    }
}

TEST_F(MatchTest, TheResultTalkEndsTheMatchWhateverTheScript) {
    struct Case {
        const char* name;
        std::string script;
        bool withTalk;
    };
    // The scripts cover a normal talk, nothing to say, text that stops without an end mark and
    // text without a label. The last case removes the talk object, so the match must also finish
    // with a null talk.
    const Case cases[] = {
        {"default, with clicks", kDefaultResultScript, true},
        {"empty", "", true},
        {"runs off its end", "#WIN1P\n\\1\nno end mark", true},
        {"no such label", "just words#END", true},
        {"no talk at all", "", false},
    };
    for (const Case& c : cases) {
        MatchSetup s = idleSetup();
        s.resultScript = c.script;
        MatchHarness h(s);
        if (!c.withTalk) h.match().talk = nullptr;
        const MatchOutcome out = h.runToEnd([&](MatchHarness& hh, int f) {
            // Frame 150 lies well past the 120 frames of Get Ready, so the loss is found in play,
            // by frame 151.
            if (f == 150) lose(hh.match().fields[1]);
        });
        EXPECT_TRUE(out.ended) << c.name;
        EXPECT_EQ(out.winner, 1) << c.name;
        // A script that left the talk waiting forever would break this bound instead of hanging
        // the test.
        EXPECT_LT(out.frames, 1500) << c.name;
        EXPECT_EQ(out.gameSetFrame, 151) << c.name; // the frame after the loss
        // the final fade-out ran to its end
        EXPECT_TRUE(h.match().fader.closing) << c.name;
        // Closing together with an idle counter means that the fade-out was both started and
        // finished; either one alone would not show that.
        EXPECT_EQ(h.match().fader.counter, Cfader::kIdle) << c.name;
        if (c.script == kDefaultResultScript) {
            EXPECT_GE(out.clicks, 1);
        }
    }
}

TEST_F(MatchTest, RunEndsWithFalseWhenTheMatchEnds) {
    MatchSetup s = idleSetup();
    s.resultScript = "";
    MatchHarness h(s);
    lose(h.match().fields[0]);
    // Escape gives false too, so exitFlag and the phase below show that this match ran through to
    // its talk.
    EXPECT_FALSE(h.match().run());
    EXPECT_TRUE(h.match().exitFlag);
    EXPECT_EQ(h.match().phase, kPhaseResultTalk);
}

// Queued events that play notes of the guitar.
size_t guitarNotes() {
    size_t n = 0;
    // An event holds only its sound, so the name is looked up by comparing that sound with the
    // registry's entries. rfind with position 0 tests for a prefix.
    for (const CsoundEvent& e : g_soundEvents)
        for (const auto& [name, sound] : g_soundManager.registry)
            if (e.sound == sound && name.rfind("instrument/guitar/", 0) == 0) ++n;
    return n;
}

TEST_F(MatchTest, ChainJingleKeysQueueTheirPhrasesInAnyPhase) {
    MatchHarness h(idleSetup());
    ASSERT_TRUE(h.start());
    frames(h, 3);
    for (int level = 1; level <= 6; ++level) {
        // Levels without a phrase are skipped, since there would be nothing to count. Each tested
        // level takes four frames, so after the first three frames at most 24 more pass and the
        // match is still in Get Ready.
        if (g_chainJingles->phrases[level].notes.empty()) continue;
        press(h, kChainJingleKeys[level - 1]);
        // Clearing after the polling frame leaves only the events that the next frame queues. A
        // phrase of 5 notes must then give 20: each note and its 3 echoes.
        g_soundEvents.clear();
        frames(h, 1);
        EXPECT_EQ(guitarNotes(), g_chainJingles->phrases[level].notes.size() * 4) << level; // with 3 echoes
        g_soundEvents.clear();
        // Two further frames must queue nothing, so one press plays the phrase once.
        frames(h, 2);
        EXPECT_EQ(guitarNotes(), 0u) << level;
    }
    // none of them is a key of the controllers
    for (int key : kChainJingleKeys)
        for (int used : {kKeyA, kKeyD, kKeyW, kKeyS, kKeyLeft, kKeyRight, kKeyUp, kKeyDown, kKeySpace, kKeyEscape,
                         kKeyDropHeld})
            EXPECT_NE(key, used);
}

// Counts its instances; its destructor spawns an effect, as destructors may.
class TeardownProbe : public Clives {
public:
    static int alive;
    // Counts the destructors that ran while g_effectList was still set, which tells whether the
    // globals were reset before or after the lists were emptied.
    static int destroyedWithLists;
    TeardownProbe() { ++alive; }
    ~TeardownProbe() override {
        --alive;
        // Spawning without a current effect list ends the program, so a probe that dies later than
        // the lists must not try.
        if (g_effectList) {
            ++destroyedWithLists;
            // The bubble joins the effect list while that list may itself be being emptied, so
            // teardown has to go on until nothing new is left.
            spawnEffect(new Cbubble(10, 10, 4, 0xFFFFFF, 30));
        }
    }
};
int TeardownProbe::alive = 0;
int TeardownProbe::destroyedWithLists = 0;

TEST_F(MatchTest, TeardownEmptiesTheListsResetsTheGlobalsAndPlaysTheMenuMusic) {
    // The counters are static and outlive a test, so a repeated run has to start them from 0.
    TeardownProbe::alive = TeardownProbe::destroyedWithLists = 0;
    {
        MatchHarness h(idleSetup());
        Cmaingame& m = h.match();
        ASSERT_TRUE(h.start());
        frames(h, 10);
        g_unitColours[1][0] = 0x123456; // as a unit standing there leaves them
        g_unitColours[1][1] = 0x654321;
        m.fields[0].objects.push_back(std::make_shared<TeardownProbe>());
        m.fields[1].objects.push_back(std::make_shared<TeardownProbe>());
        m.effects.push_back(std::make_shared<TeardownProbe>());
        ASSERT_EQ(TeardownProbe::alive, 3);
        // A second sound in the registry gives the later check for exactly one entry something to
        // prove.
        g_soundManager.getSound("common/decide");
        ASSERT_GT(g_soundManager.registry.size(), 1u);
        // From here on only globals and the probe's counters are read, not m.
        h.endMatch();
        EXPECT_EQ(TeardownProbe::alive, 0);
        EXPECT_EQ(TeardownProbe::destroyedWithLists, 3); // while the lists still stood
        EXPECT_EQ(g_effectList, nullptr);
        EXPECT_EQ(g_currentObjectList, nullptr);
        EXPECT_TRUE(g_targets.empty());
        for (auto& colours : g_unitColours) {
            EXPECT_EQ(colours[0], 0);
            EXPECT_EQ(colours[1], 0);
        }
        EXPECT_EQ(g_chainJingles, nullptr);
        ASSERT_EQ(g_soundManager.registry.size(), 1u);
        auto menu = g_soundManager.registry.find("common/menu");
        ASSERT_NE(menu, g_soundManager.registry.end());
        EXPECT_EQ(menu->second->volume, -300);
        EXPECT_TRUE(g_soundEvents.empty()); // the music stopped
    }
}

TEST_F(MatchTest, StateHashSeesEveryMemberOfAQueuedKitEvent) {
    MatchHarness h(idleSetup());
    ASSERT_TRUE(h.start());
    frames(h, 2);
    Cmaingame& m = h.match();
    m.fields[0].kit->events.push_back(CattackEvent{});
    // No frame is stepped after this, so a different hash can come only from the changed member.
    const uint64_t base = matchStateHash(m);
    using Change = void (*)(CattackEvent&);
    // Each value has to differ from the member's default, or the hash would stay equal to the base
    // and the check would fail.
    const std::pair<const char*, Change> changes[] = {
        {"chain", [](CattackEvent& e) { e.chain = 2; }},
        {"strength", [](CattackEvent& e) { e.strength = 1.5f; }},
        {"count", [](CattackEvent& e) { e.count = 3; }},
        {"column", [](CattackEvent& e) { e.column = 4; }},
        {"row", [](CattackEvent& e) { e.row = 7; }},
    };
    for (const auto& [name, change] : changes) {
        CattackEvent& e = m.fields[0].kit->events.back();
        const CattackEvent kept = e;
        change(e);
        EXPECT_NE(matchStateHash(m), base) << name;
        // Restoring the event must bring the base hash back, so every round starts from the same
        // state and tests one member alone.
        e = kept;
        EXPECT_EQ(matchStateHash(m), base) << name;
    }
    m.fields[0].kit->events.clear();
}

MatchSetup computerSetup(uint32_t seed, bool draw) {
    MatchSetup s;
    s.controllers[0] = 20;
    s.controllers[1] = 10;
    s.seed = seed;
    s.drawFrames = draw;
    s.recordHashes = true;
    // 54000 frames are fifteen minutes at 60 a second; the other 400 leave room for game set, the
    // talk and the fade-out.
    s.maxFrames = 54000 + 400;
    return s;
}

TEST_F(MatchTest, FullComputerMatchEndsWithinFifteenMinutesAndTheWinnerMatchesTheLostField) {
    for (uint32_t seed : {3u, 7u, 19u}) {
        MatchHarness h(computerSetup(seed, false));
        MatchOutcome out = h.runToEnd();
        // gameSetFrame stays negative when no loss was found before the frame limit.
        ASSERT_GE(out.gameSetFrame, 0) << "nobody lost, seed " << seed;
        EXPECT_LT(out.gameSetFrame, 54000);
        EXPECT_TRUE(out.ended);
        const Cmaingame& m = h.match();
        // Exactly one field may have lost, otherwise the winner below would not follow from field
        // 0 alone.
        ASSERT_NE(m.fields[0].lost(), m.fields[1].lost()) << seed;
        EXPECT_EQ(out.winner, m.fields[0].lost() ? 2 : 1);
        EXPECT_EQ(out.hashes.size(), size_t(out.frames));
        // game set, 120 frames, then the talk and the fade-out
        EXPECT_GT(out.frames, out.gameSetFrame + 120 + 30);
    }
}

TEST_F(MatchTest, SameSeedSameRunAndDrawingChangesNothing) {
    std::vector<uint64_t> runs[3];
    // The first two setups are identical and test repeatability; the third differs only in
    // drawing, so a difference there means that drawing changed the state.
    const MatchSetup setups[3] = {computerSetup(11, false), computerSetup(11, false), computerSetup(11, true)};
    for (int i = 0; i < 3; ++i) {
        // The harness dies at the end of each round, so the next match starts after the globals
        // were released.
        MatchHarness h(setups[i]);
        runs[i] = h.runToEnd().hashes;
    }
    ASSERT_GT(runs[0].size(), 300u);
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (size_t f = 0; f < runs[0].size(); ++f) ASSERT_EQ(runs[0][f], runs[1][f]) << "frame " << f;
    // Equal lengths come first, because the loop below indexes both runs by the same frame.
    ASSERT_EQ(runs[0].size(), runs[2].size());
    for (size_t f = 0; f < runs[0].size(); ++f) ASSERT_EQ(runs[0][f], runs[2][f]) << "drawn, frame " << f;
    // and another seed is another match
    MatchHarness other(computerSetup(12, false));
    other.match().startSkin();
    for (int f = 0; f < 5; ++f) other.step();
    // Five steps were made, so the hash to compare with is that of the fifth frame, at index 4.
    EXPECT_NE(matchStateHash(other.match()), runs[0][4]);
}

} // namespace
