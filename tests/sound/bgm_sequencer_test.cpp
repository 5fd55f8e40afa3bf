/*
 * Feeds small bgm.txt scripts to CbgmSequencer and checks which part sounds start and on which
 * frame. writeScript puts the script and a short WAV for each listed part into the fixture's
 * temporary folder, load reads the script, and run steps time in 10 ms frames and collects the
 * plays it sees. Further tests cover refused values, the limit on entries, a missing script and
 * stopping. The sequencer works on the shared g_soundManager, its clock and g_quantize, so tests
 * that need an extreme tempo or base put it in after load.
 */
#include "media/bgm_sequencer.h"

#include "platform/audio_mixer.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

#include <climits>
#include <map>

namespace {

// Plays are seen through each sound's voice counter (one play per frame at most).
class BgmSequencer : public SoundTest {
protected:
    // The fixture's clock starts at 5000. Setting it to 0 after the base setup makes its readings
    // equal the frame times that run counts from 0.
    void SetUp() override {
        SoundTest::SetUp();
        clock_.set(0);
    }

    // The script's path is given from the temporary folder, while writeShortWav takes a stem below
    // data/sound and adds the .wav ending itself.
    void writeScript(const std::string& script, const std::vector<std::string>& parts) {
        writeText("data/sound/skin/st/bgm.txt", script);
        for (const std::string& p : parts) writeShortWav("skin/st/" + p);
    }

    // Runs frames of 10 ms as the match does: the sequencer's tick, then the
    // frame's wait, then the music clock's tick. Returns (time, part) plays.
    std::vector<std::pair<uint32_t, std::string>> run(CbgmSequencer& seq, const std::vector<std::string>& parts,
                                                      uint32_t untilMs) {
        std::map<std::string, int> seen;
        // Counters are taken to start at 0, which holds because the fixture clears the sound
        // registry before each test. A second run in the same test could report old plays as new
        // ones at time 0.
        for (const std::string& p : parts) seen[p] = 0;
        std::vector<std::pair<uint32_t, std::string>> plays;
        // untilMs is included: a run to 4000 makes 401 frames and still catches a part due at
        // 4000.
        for (uint32_t t = 0; t <= untilMs; t += 10) {
            seq.tick();
            for (auto& [p, last] : seen) {
                Csound* s = g_soundManager.getSound("skin/st/" + p);
                // Plays of one frame come out in name order, because seen is a map, and not in the
                // order they were started.
                if (s->nextVoice != last) plays.emplace_back(t, p);
                last = s->nextVoice;
            }
            clock_.advance(10);
            // The clock reads its new time at the end of a frame, so the next seq.tick, recorded
            // as time t, already works with the reading taken at t.
            g_soundManager.clock.tick();
        }
        return plays;
    }
};

// At tempo 120 and base 4 a unit lasts 240000 / 4 / 120 = 500 ms, so lengths 8,8 put the second
// part 4000 ms into a cycle of 8000 ms. #AUTO makes an entry that plays once, part A and then part
// C; #NEXT makes one that alternates A and B. The files x and z exist, so a play of the wrong part
// would show up.
const char* const kTimelineScript =
    "stage music\r\n"
    "#BPM 120\r\n#SEQ_BASE 4\r\n#SET_SEQ 8,8\r\n"
    "#SET_SND \"intro\",\"x\",\"go\"\r\n#AUTO\r\n"
    "#SET_SND \"loopa\",\"loopb\",\"z\"\r\n#NEXT\r\n"
    "#END\r\n";

TEST_F(BgmSequencer, PlayOnceEntryHandsOverToTheRepeatingOne) {
    std::vector<std::string> parts = {"intro", "x", "go", "loopa", "loopb", "z"};
    writeScript(kTimelineScript, parts);
    CbgmSequencer seq;
    seq.load("skin/st");
    ASSERT_FALSE(seq.stopped);
    ASSERT_EQ(seq.entries.size(), 2u);
    EXPECT_EQ(seq.entries[1].lenA, 8); // carried over from the first entry
    EXPECT_EQ(seq.entries[1].lenB, 8);
    EXPECT_EQ(seq.entries[0].partC, "skin/st/go");
    auto plays = run(seq, parts, 36000);
    std::vector<std::pair<uint32_t, std::string>> expected = {
        {0, "intro"},      {4000, "go"},     {8000, "loopa"},  {12000, "loopb"}, {16000, "loopa"},
        {20000, "loopb"},  {24000, "loopa"}, {28000, "loopb"}, {32000, "loopa"}, {36000, "loopb"}};
    EXPECT_EQ(plays, expected);
    EXPECT_EQ(g_soundManager.clock.loopMs, 8000);
}

// Both entries are #AUTO, so neither holds the script: each lasts (4 + 4) x 500 = 4000 ms and a1
// returns at 8000. The second entry has no #SET_SEQ and keeps 4,4.
TEST_F(BgmSequencer, AfterTheLastEntryTheScriptStartsAgain) {
    std::vector<std::string> parts = {"a1", "b1", "c1", "a2", "b2", "c2"};
    writeScript("#SET_SEQ 4,4\r\n#SET_SND \"a1\",\"b1\",\"c1\"\r\n#AUTO\r\n"
                "#SET_SND \"a2\",\"b2\",\"c2\"\r\n#AUTO\r\n#END\r\n",
                parts);
    CbgmSequencer seq;
    seq.load("skin/st");
    auto plays = run(seq, parts, 8000);
    std::vector<std::pair<uint32_t, std::string>> expected = {{0, "a1"},    {2000, "c1"}, {4000, "a2"},
                                                              {6000, "c2"}, {8000, "a1"}};
    EXPECT_EQ(plays, expected);
}

// lengths is pasted after #SET_SEQ and also names the case. A zero mutes its part, but the sum
// still sets the cycle: 8,0 and 0,8 repeat every 4000 ms, while 4,12 starts b at 4 x 500 = 2000
// and repeats every 8000.
struct ZeroPart {
    const char* lengths;
    std::vector<std::pair<uint32_t, std::string>> plays;
};

class BgmSequencerZeroPart : public BgmSequencer, public ::testing::WithParamInterface<ZeroPart> {};

TEST_P(BgmSequencerZeroPart, SilencesThatPartButKeepsTheCycle) {
    std::vector<std::string> parts = {"a", "b", "c"};
    writeScript(std::string("#SET_SEQ ") + GetParam().lengths + "\r\n#SET_SND \"a\",\"b\",\"c\"\r\n#NEXT\r\n#END\r\n",
                parts);
    CbgmSequencer seq;
    seq.load("skin/st");
    EXPECT_EQ(run(seq, parts, 12000), GetParam().plays);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, BgmSequencerZeroPart,
    ::testing::Values(ZeroPart{"8,0", {{0, "a"}, {4000, "a"}, {8000, "a"}, {12000, "a"}}},
                      // part B starts lenA = 0 units in: at every cycle start
                      ZeroPart{"0,8", {{0, "b"}, {4000, "b"}, {8000, "b"}, {12000, "b"}}},
                      ZeroPart{"4,12", {{0, "a"}, {2000, "b"}, {8000, "a"}, {10000, "b"}}}),
                         [](const auto& info) { return "lengths_" + dz::test::labelName(info.param.lengths); });

TEST_F(BgmSequencer, VolumeAppliesToEveryPartWithTheMasterVolume) {
    std::vector<std::string> parts = {"a", "b", "c"};
    writeScript("#VOLUME -10\r\n#SET_SEQ 8,8\r\n#SET_SND \"a\",\"b\",\"c\"\r\n#NEXT\r\n#END\r\n", parts);
    g_soundManager.setMasterVolume(-500);
    CbgmSequencer seq;
    seq.load("skin/st");
    EXPECT_EQ(seq.volume, -1000);
    // Part B starts at 8 x 500 = 4000 ms, the last frame of this run, so by then both sounds have
    // a voice to look at.
    run(seq, parts, 4000);
    Csound* a = g_soundManager.getSound("skin/st/a");
    Csound* b = g_soundManager.getSound("skin/st/b");
    EXPECT_EQ(a->volume, -1000);
    // The script's -10 became -1000 on the sound. The master volume is added only at the voice:
    // -1000 + -500 = -1500.
    EXPECT_EQ(platform::audioMixer().attenuation(a->voices[0]), -1500);
    EXPECT_EQ(platform::audioMixer().attenuation(b->voices[0]), -1500);
    EXPECT_TRUE(b->isPlaying());
}

// There is no run here: load alone has to set the shared clock's tempo and loop length, the global
// g_quantize and the sequencer's base.
TEST_F(BgmSequencer, KeywordsSetTempoQuantizeAndBase) {
    writeScript("#BPM 150\r\n#QUANTIZE 8\r\n#SEQ_BASE 2\r\n#SET_SEQ 3,1\r\n#SET_SND \"a\",\"b\",\"c\"\r\n#NEXT\r\n#END\r\n",
                {"a", "b", "c"});
    CbgmSequencer seq;
    seq.load("skin/st");
    EXPECT_EQ(g_soundManager.clock.bpm, 150);
    EXPECT_EQ(g_quantize, 8);
    EXPECT_EQ(seq.seqBase, 2);
    // (3 + 1) x 240000 / 2 / 150
    EXPECT_EQ(g_soundManager.clock.loopMs, 3200);
    EXPECT_EQ(seq.current, 0);
}

// The fields after script are the state expected once load returns. Where a script gives no usable
// value, they are the defaults 120, 16 and 4.
struct BadScript {
    const char* what;
    std::string script;
    bool stopped;
    int32_t bpm, quantize, seqBase;
    size_t entries;
};

class BgmSequencerBadScript : public BgmSequencer, public ::testing::WithParamInterface<BadScript> {};

// In the test for silence the order matters: front() is reached only when entries is known not to
// be empty.
TEST_P(BgmSequencerBadScript, KeepsTheSequencerSafe) {
    const BadScript& c = GetParam();
    writeScript(c.script, {"a", "b", "c"});
    CbgmSequencer seq;
    seq.load("skin/st");
    EXPECT_EQ(seq.stopped, c.stopped) << c.what;
    EXPECT_EQ(g_soundManager.clock.bpm, c.bpm) << c.what;
    EXPECT_EQ(g_quantize, c.quantize) << c.what;
    EXPECT_EQ(seq.seqBase, c.seqBase) << c.what;
    EXPECT_EQ(seq.entries.size(), c.entries) << c.what;
    // Must not divide by zero or overrun. A stopped script stays silent, and so
    // does an entry of lengths 0,0 (part A needs lenA, part B a cycle); any
    // other starts its first entry on the first frame.
    const bool silent =
        c.stopped || seq.entries.empty() || seq.entries.front().lenA + seq.entries.front().lenB == 0;
    const auto plays = run(seq, {"a", "b", "c"}, 3000);
    if (silent) {
        EXPECT_TRUE(plays.empty()) << c.what;
    } else {
        // This has to be an ASSERT, since front() on an empty vector is undefined.
        ASSERT_FALSE(plays.empty()) << c.what;
        EXPECT_EQ(plays.front().first, 0u) << c.what;
    }
}

// Sets lengths and names but makes no entry; that takes a #NEXT or #AUTO after it. Both values
// persist, which is why two #NEXT after a single kSnd give 2 entries.
const std::string kSnd = "#SET_SEQ 4,4\r\n#SET_SND \"a\",\"b\",\"c\"\r\n";

// A 0xFF byte ends the reading, but what stands before it counts: #BPM 90 applies, #BPM 60 behind
// the byte does not, and a #NEXT touching the byte still makes its entry. Keywords must match
// whole and in upper case, so #END followed by 100 X does not end the script and #bpm 40 leaves
// the tempo at 120.
INSTANTIATE_TEST_SUITE_P(
    Cases, BgmSequencerBadScript,
    ::testing::Values(BadScript{"end without entries", "#BPM 90\r\n#END\r\n", true, 90, 16, 4, 0},
                      BadScript{"empty file", "", true, 120, 16, 4, 0},
                      BadScript{"zero values keep the previous ones",
                                "#BPM 0\r\n#QUANTIZE 0\r\n#SEQ_BASE 0\r\n#BPM -5\r\n#SEQ_BASE -1\r\n" + kSnd + "#NEXT\r\n",
                                false, 120, 16, 4, 1},
                      BadScript{"0xFF ends the script", kSnd + "#NEXT\r\n#BPM 90\r\n\xff#BPM 60\r\n#NEXT\r\n", false, 90,
                                16, 4, 1},
                      BadScript{"0xFF right after a keyword", kSnd + "#NEXT\xff#NEXT\r\n", false, 120, 16, 4, 1},
                      BadScript{"no END: the file's end", kSnd + "#NEXT\r\n#NEXT", false, 120, 16, 4, 2},
                      BadScript{"long keyword is cut", "#" + std::string(300, 'K') + " 5\r\n#BPM 77\r\n" + kSnd + "#NEXT\r\n",
                                false, 77, 16, 4, 1},
                      BadScript{"cut keyword does not match", "#END" + std::string(100, 'X') + "\r\n" + kSnd + "#NEXT\r\n",
                                false, 120, 16, 4, 1},
                      BadScript{"unknown keywords and comments", "; #COMMENT here\r\n#bpm 40\r\n" + kSnd + "#NEXT #END",
                                false, 120, 16, 4, 1},
                      BadScript{"lengths zero", "#SET_SEQ 0,0\r\n#SET_SND \"a\",\"b\",\"c\"\r\n#NEXT\r\n#END\r\n", false,
                                120, 16, 4, 1}),
                         dz::test::CaseWhatName());

// Fuzzed scripts: values whose products overflowed 32 and 64 bits, and a
// small file that made hundreds of megabytes of entries.
TEST_F(BgmSequencer, ValuesPastWhatMusicCanUseAreRefusedAndSaidSo) {
    writeScript(readWholeFile(DZ_TESTDATA_DIR "/fuzz/bgm_overflow.txt"), {"a", "b", "c"});
    CbgmSequencer seq;
    testing::internal::CaptureStderr();
    seq.load("skin/st");
    const std::string err = testing::internal::GetCapturedStderr();
    // Refused values are not clamped to a limit: the defaults stay.
    EXPECT_EQ(g_soundManager.clock.bpm, 120);
    EXPECT_EQ(seq.seqBase, 4);
    EXPECT_EQ(g_quantize, 16);
    for (const char* k : {"BPM 2147483647", "SEQ_BASE 2147483647", "QUANTIZE 2147483647"})
        EXPECT_NE(err.find(k), std::string::npos) << err;
    EXPECT_NE(err.find("data/sound/skin/st/bgm.txt"), std::string::npos) << err;
    // Refusing single values does not stop the script; a part still starts within 100 ms.
    EXPECT_FALSE(run(seq, {"a", "b", "c"}, 100).empty());
}

TEST_F(BgmSequencer, TheLargestValuesTickWithoutOverflow) {
    writeScript("#SET_SEQ 2147483647,2147483647\r\n#SET_SND \"a\",\"b\",\"c\"\r\n#NEXT\r\n", {"a", "b", "c"});
    CbgmSequencer seq;
    seq.load("skin/st");
    // load refuses a base or tempo this large, so both are set by hand afterwards to reach the
    // arithmetic in tick.
    seq.seqBase = INT32_MAX; // as if a reader had let them through
    g_soundManager.clock.bpm = INT32_MAX;
    g_soundManager.clock.prevMs = INT32_MAX - 20;
    g_soundManager.clock.curMs = INT32_MAX;
    Csound* a = g_soundManager.getSound("skin/st/a");
    Csound* b = g_soundManager.getSound("skin/st/b");
    const int aBefore = a->nextVoice, bBefore = b->nextVoice;
    seq.tick(); // the sanitizer build reports any signed overflow
    // Worked in exact arithmetic: the cycle's start lies between the two
    // times, part B's point does not.
    EXPECT_NE(a->nextVoice, aBefore);
    EXPECT_EQ(b->nextVoice, bBefore);
    // With M = INT32_MAX, time x tempo x division is M cubed, about 2 to the power 93 and far past
    // 64 bits. The exact phase is (M x M x M + (M - offset) x 240000) mod (M x 240000). M x M
    // leaves 100609 when divided by 240000, which gives 100609 x M + 240000.
    CsoundEvent e;
    e.period = INT32_MAX;
    e.division = INT32_MAX;
    e.offset = INT32_MIN;
    EXPECT_EQ(CmusicClock::phase(e, INT32_MAX, INT32_MAX), int64_t(216056182481023));
}

TEST_F(BgmSequencer, OneScriptMakesABoundedNumberOfEntries) {
    // 200 KB: three long names, then "#NEXT" over and over.
    std::string script = "#SET_SEQ 4,4\r\n#SET_SND \"" + std::string(8000, 'a') + "\",\"" + std::string(8000, 'b') +
                         "\",\"" + std::string(8000, 'c') + "\"\r\n";
    while (script.size() < 200000) script += "#NEXT";
    // Stands behind about 35,000 #NEXT, so a tempo still at 120 shows that reading ended at the
    // limit, not just that no more entries were added.
    script += "#BPM 90\r\n";
    writeScript(script, {});
    CbgmSequencer seq;
    testing::internal::CaptureStderr();
    seq.load("skin/st");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(seq.entries.size(), 256u);
    EXPECT_EQ(g_soundManager.clock.bpm, 120); // the rest of the script is ignored
    EXPECT_NE(err.find("the rest of the script is ignored"), std::string::npos) << err;
    EXPECT_FALSE(seq.stopped);
}

TEST_F(BgmSequencer, MissingScriptLeavesTheMusicStopped) {
    CbgmSequencer seq;
    seq.load("skin/nothing");
    EXPECT_TRUE(seq.stopped);
    // The folder is stored with a slash added even though no script was found there.
    EXPECT_EQ(seq.folder, "skin/nothing/");
    run(seq, {}, 1000);
}

TEST_F(BgmSequencer, StopDropsEventsAndSilencesPartsWithoutLoading) {
    std::vector<std::string> parts = {"a", "b", "c"};
    writeScript("#SET_SEQ 8,8\r\n#SET_SND \"a\",\"b\",\"c\"\r\n#NEXT\r\n#END\r\n", parts);
    CbgmSequencer seq;
    seq.load("skin/st");
    run(seq, parts, 100);
    Csound* a = g_soundManager.getSound("skin/st/a");
    ASSERT_TRUE(a->isPlaying());
    // An event left in the queue could start the part again after the stop, so stop has to empty
    // the queue as well as silence the voices.
    CsoundEvent e;
    a->queue(e);
    seq.stop();
    EXPECT_TRUE(g_soundEvents.empty());
    EXPECT_FALSE(a->isPlaying());
    // stopped describes the script, not the sound: it is true before a load or when load finds no
    // entries, and stop leaves it alone.
    EXPECT_FALSE(seq.stopped);
    g_soundManager.clearRegistry();
    seq.stop(); // the parts are not loaded again just to be stopped
    EXPECT_TRUE(g_soundManager.registry.empty());
    seq.clear();
    EXPECT_TRUE(seq.entries.empty());
    EXPECT_TRUE(seq.folder.empty());
    seq.tick(); // no entries: nothing to do
}

TEST_F(BgmSequencer, ConstructionSetsTheGameSoundGrid) {
    // The fixture already leaves 16 here, so another value is needed to show that the constructor
    // itself writes the global.
    g_quantize = 4;
    CbgmSequencer seq;
    EXPECT_EQ(g_quantize, 16);
    EXPECT_TRUE(seq.stopped);
    EXPECT_EQ(seq.seqBase, 4);
}

} // namespace
