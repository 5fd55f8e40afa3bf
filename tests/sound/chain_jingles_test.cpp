/*
 * Loads mml.txt texts into a CchainJingleSet and checks the parsed phrases, the step a jingle
 * starts on and the events it puts into g_soundEvents. The loader fills the set that
 * g_chainJingles points to. playChainJingle takes a phrase from that set, finds the start step
 * from the music clock's current time and queues each note with its echoes, which the clock's
 * ticks later fire. The global must therefore point to a set before a load, and the events of one
 * play stay in the shared queue until they fire.
 */
#include "media/chain_jingles.h"

#include "tests/sound/sound_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

#include <climits>
#include <memory>

namespace {

using Notes = std::vector<std::pair<int32_t, int32_t>>;

class ChainJingles : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        set = std::make_unique<CchainJingleSet>();
        g_chainJingles = set.get();
    }
    // The global is cleared while set is still alive, since the fixture's members are destroyed
    // only after TearDown. That way it does not point to a freed set between tests.
    void TearDown() override {
        g_chainJingles = nullptr;
        SoundTest::TearDown();
    }
    // Passes on the loader's result, where false means success. It is true when the file is
    // missing or no set is installed.
    bool load(const std::string& text) {
        writeText("data/sound/skin/st/mml.txt", text);
        return loadChainJingles("data/sound/skin/st/mml.txt");
    }
    std::unique_ptr<CchainJingleSet> set;
};

// A fuzzed mml.txt: a phrase of more steps than music can use stays silent
// (and is named), the others load; the start step never overflows.
TEST_F(ChainJingles, PhraseLengthsPastWhatMusicCanUseAreRefused) {
    testing::internal::CaptureStderr();
    // A refused phrase does not fail the whole load: its length becomes 0, which playing treats as
    // silence.
    EXPECT_FALSE(load(readWholeFile(DZ_TESTDATA_DIR "/fuzz/mml_overflow.txt")));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(set->phrases[1].length, 0);
    EXPECT_EQ(set->phrases[2].length, 16);
    EXPECT_EQ(set->phrases[2].notes.size(), 2u);
    EXPECT_NE(err.find("phrase 1"), std::string::npos) << err;
    playChainJingle(1, 0, "piano"); // silent: queues nothing
    EXPECT_TRUE(g_soundEvents.empty());
    // Tempo and time are both at their largest. The result must still lie inside the phrase and on
    // a multiple of the quantise, 4.
    const int32_t s = chainJingleStartStep(1000000, 4, INT32_MAX, INT32_MAX);
    EXPECT_GE(s, 0);
    EXPECT_LT(s, 1000000);
    EXPECT_EQ(s % 4, 0);
}

// notes holds pairs of note number and step. The number is the octave x 12 plus the semitone above
// c, and the octave starts at 4: c is 48, 5c is 60 and 3c is 36.
struct MmlCase {
    const char* what;
    const char* line;
    int phrase;
    int32_t length;
    Notes notes;
};

class ChainJinglesMml : public ChainJingles, public ::testing::WithParamInterface<MmlCase> {};

TEST_P(ChainJinglesMml, ParsesNotesAndSteps) {
    const MmlCase& c = GetParam();
    EXPECT_FALSE(load(std::string(c.line) + "\r\n"));
    EXPECT_EQ(set->phrases[c.phrase].length, c.length) << c.what;
    EXPECT_EQ(set->phrases[c.phrase].notes, c.notes) << c.what;
}

// A comma moves to the next step, while & keeps the step for a chord. An octave digit lasts until
// the next one, but an accidental ends with its step, and + and - cancel out, so f+- stays 53. An
// empty step repeats the note before it, as c,,e gives 48 at steps 0 and 1; only r leaves a gap.
// Stray letters among the numbers are skipped, so 1y2 reads as 12.
INSTANTIATE_TEST_SUITE_P(
    Lines, ChainJinglesMml,
    ::testing::Values(MmlCase{"commas", "#MML 1,16,c,e,g", 1, 16, {{48, 0}, {52, 1}, {55, 2}}},
                      MmlCase{"chord", "#MML 2,8,c&e&g;", 2, 8, {{48, 0}, {52, 0}, {55, 0}}},
                      MmlCase{"accidentals", "#MML 0,16,c+,d-,e#,f+-", 0, 16, {{49, 0}, {49, 1}, {53, 2}, {53, 3}}},
                      MmlCase{"octaves persist", "#MML 3,16,5c,3c,c", 3, 16, {{60, 0}, {36, 1}, {36, 2}}},
                      MmlCase{"rest", "#MML 4,16,c,r,e", 4, 16, {{48, 0}, {52, 2}}},
                      MmlCase{"held note", "#MML 5,16,c,,e", 5, 16, {{48, 0}, {48, 1}, {52, 2}}},
                      MmlCase{"upper case", "#MML 6,16,C,E", 6, 16, {{48, 0}, {52, 1}}},
                      MmlCase{"semicolon ends the line", "#MML 7,16,c;d,e", 7, 16, {{48, 0}}},
                      MmlCase{"rest before the end", "#MML 8,16,c,d,r", 8, 16, {{48, 0}, {50, 1}}},
                      MmlCase{"junk in the numbers", "#MML x9,1y2,b x", 9, 12, {{59, 0}}},
                      MmlCase{"other bytes ignored", "#MML 10,16, c  ,  g ", 10, 16, {{48, 0}, {55, 1}}},
                      MmlCase{"sharp resets after a step", "#MML 11,16,c#,c", 11, 16, {{49, 0}, {48, 1}}},
                      MmlCase{"length zero", "#MML 12,0,c", 12, 0, {{48, 0}}}),
                         dz::test::CaseWhatName());

TEST_F(ChainJingles, PhrasesOfAFileAppendAndOthersStayEmpty) {
    EXPECT_FALSE(load("stage jingles\r\n#MAS_QUANT 4\r\n#MML 1,16,c,e\r\n#MML 1,16,g\r\n#OTHER 3\r\n#MML 15,32,a\r\n"));
    EXPECT_EQ(set->quantise, 4);
    // The second line for phrase 1 adds to the first but counts its steps from 0 again, so g lands
    // on step 0 beside c.
    EXPECT_EQ(set->phrases[1].notes, (Notes{{48, 0}, {52, 1}, {55, 0}}));
    EXPECT_EQ(set->phrases[15].length, 32);
    EXPECT_EQ(set->phrases[15].notes, (Notes{{57, 0}}));
    for (int i : {0, 2, 14}) {
        EXPECT_TRUE(set->phrases[i].notes.empty());
        EXPECT_EQ(set->phrases[i].length, 16);
    }
}

// Phrases run from 0 to 15. The second index does not fit in 32 bits and must be dropped like 16,
// without disturbing the valid line after it.
TEST_F(ChainJingles, PhraseIndexAboveFifteenIsIgnored) {
    EXPECT_FALSE(load("#MML 16,8,c,d\r\n#MML 99999999999,8,c\r\n#MML 2,8,e\r\n"));
    for (int i = 0; i < CchainJingleSet::kPhrases; ++i) {
        if (i == 2) continue;
        EXPECT_TRUE(set->phrases[i].notes.empty()) << i;
        EXPECT_EQ(set->phrases[i].length, 16) << i;
    }
    EXPECT_EQ(set->phrases[2].notes, (Notes{{52, 0}}));
}

TEST_F(ChainJingles, LoadingEmptiesEarlierPhrasesAndResetsTheQuantise) {
    EXPECT_FALSE(load("#MAS_QUANT 8\r\n#MML 1,16,c\r\n"));
    // The load fails, yet it has already emptied the set and put the quantise back to 2, so notes
    // of an earlier skin cannot remain.
    EXPECT_TRUE(loadChainJingles("data/sound/skin/none/mml.txt"));
    EXPECT_EQ(set->quantise, 2);
    EXPECT_TRUE(set->phrases[1].notes.empty());
    EXPECT_EQ(set->phrases[1].length, 16); // the length stays
}

TEST_F(ChainJingles, MasQuantDigits) {
    struct Case {
        const char* text;
        int32_t quantise;
    };
    // A value of 0 is raised to 1, because the start step is a multiple of this number. Without
    // digits the default 2 stays.
    for (Case c : {Case{"#MAS_QUANT 8\r\n", 8}, Case{"#MAS_QUANT 0\r\n", 1}, Case{"#MAS_QUANT x\r\n", 2},
                   Case{"#MAS_QUANT\r\n", 2}, Case{"#MAS_QUANT 3", 3}, Case{"no commands\r\n", 2}}) {
        EXPECT_FALSE(load(c.text));
        EXPECT_EQ(set->quantise, c.quantise) << c.text;
    }
}

TEST_F(ChainJingles, UnfinishedLinesEndAtTheFilesEnd) {
    EXPECT_FALSE(load("#MML 1,16,c,e"));
    EXPECT_EQ(set->phrases[1].notes, (Notes{{48, 0}, {52, 1}}));
    // The first line ends after its index and adds no notes, and the reader must still find the
    // line after it. The long command at the end is cut off by the file's end.
    EXPECT_FALSE(load("#MML 1\r\n#MML 2,16,c\r\n#" + std::string(200, 'W')));
    EXPECT_TRUE(set->phrases[1].notes.empty());
    EXPECT_EQ(set->phrases[2].notes, (Notes{{48, 0}}));
}

// t is in milliseconds at tempo 120, where a step lasts 2000 / length ms. The time is rounded up
// to a multiple of quantise: 662 / 125 = 5.3 goes to 8, and 14.5 goes to 16, which wraps to 0. A
// time just past a step still counts as on it: 0.008 steps are forgiven, 0.024 are not. A length
// of 0 gives step 0.
struct StartCase {
    int32_t length, quantise, t;
    int32_t step;
};

// Needs no sound fixture, because the start step depends only on the four arguments.
class ChainJinglesStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(ChainJinglesStart, StartsOnTheNextQuantisedStep) {
    const StartCase& c = GetParam();
    EXPECT_EQ(chainJingleStartStep(c.length, c.quantise, 120, c.t), c.step)
        << "length " << c.length << " quantise " << c.quantise << " t " << c.t;
}

// At tempo 120 a 16-step bar lasts 2000 ms: a step is 125 ms.
INSTANTIATE_TEST_SUITE_P(Cases, ChainJinglesStart,
                         ::testing::Values(StartCase{16, 4, 662, 8},   // step 5.3
                                           StartCase{16, 1, 0, 0},     // on a step
                                           StartCase{16, 1, 376, 3},   // 0.008 steps past step 3
                                           StartCase{16, 1, 378, 4},   // 0.024 steps past
                                           StartCase{16, 4, 1812, 0},  // step 14.5 wraps to the next bar
                                           StartCase{16, 8, 1000, 8},  // step 8
                                           StartCase{16, 8, 1003, 0},  // 0.024 steps past 8
                                           StartCase{16, 1, 2000 + 250, 2},
                                           StartCase{8, 2, 500, 2},    // 250 ms steps: step 2
                                           StartCase{0, 4, 300, 0}),
                         dz::test::CaseIndexName());

TEST(ChainJinglesStartMasQuant8, OnlyStepsZeroAndEight) {
    // Covers two bars of 2000 ms, so the wrap is passed twice; a result of 16 would mean that it
    // was missed.
    for (int32_t t = 0; t < 4000; t += 7) {
        int32_t s = chainJingleStartStep(16, 8, 120, t);
        ASSERT_TRUE(s == 0 || s == 8) << t << " gives " << s;
    }
}

TEST_F(ChainJingles, PlayQueuesEachNoteWithThreeEchoes) {
    ASSERT_FALSE(load("#MAS_QUANT 4\r\n#MML 1,16,c,e\r\n"));
    writeShortWav("instrument/piano/voice_012");
    // 662 ms is step 5.3 of the bar, so with a quantise of 4 the jingle starts on step 8.
    g_soundManager.clock.curMs = 662;
    playChainJingle(1, -2000, "piano");
    ASSERT_EQ(g_soundEvents.size(), 8u);
    // The voice number is the note number less 36: 48 uses voice_012 and 52 uses voice_016.
    Csound* c = g_soundManager.getSound("instrument/piano/voice_012");
    Csound* e = g_soundManager.getSound("instrument/piano/voice_016");
    EXPECT_FALSE(c->empty());
    EXPECT_TRUE(e->empty()); // a missing voice: a silent note
    // Each note is followed by echoes 3, 6 and 9 steps later. Offsets past the period are kept, so
    // 17 means step 1 of the next bar and not a step already gone by.
    const int32_t offsets[] = {8, 11, 14, 17, 9, 12, 15, 18};
    const int32_t volumes[] = {-300, -1200, -2100, -3000};
    for (size_t i = 0; i < 8; ++i) {
        const CsoundEvent& ev = g_soundEvents[i];
        EXPECT_EQ(ev.sound, i < 4 ? c : e) << i;
        EXPECT_EQ(ev.offset, offsets[i]) << i;
        EXPECT_EQ(ev.volume, volumes[i % 4]) << i;
        EXPECT_EQ(ev.period, 16);
        EXPECT_EQ(ev.division, 16);
        EXPECT_EQ(ev.pan, -2000);
        EXPECT_EQ(ev.frequency, 44100);
    }
}

// Echo distances are counted in sixteenths and scaled to the phrase length with whole-number
// division, so the gaps of an 8-step phrase are uneven.
TEST_F(ChainJingles, EchoOffsetsFollowThePhraseLength) {
    ASSERT_FALSE(load("#MAS_QUANT 1\r\n#MML 0,8,c\r\n"));
    g_soundManager.clock.curMs = 1; // step 0 of the bar
    playChainJingle(0, 0, "x");
    ASSERT_EQ(g_soundEvents.size(), 4u);
    // (3 x 8) / 16 = 1, (6 x 8) / 16 = 3, (9 x 8) / 16 = 4
    EXPECT_EQ(g_soundEvents[0].offset, 0);
    EXPECT_EQ(g_soundEvents[1].offset, 1);
    EXPECT_EQ(g_soundEvents[2].offset, 3);
    EXPECT_EQ(g_soundEvents[3].offset, 4);
}

TEST_F(ChainJingles, QueuedNotesFallOnTheMusicClocksSteps) {
    ASSERT_FALSE(load("#MAS_QUANT 1\r\n#MML 0,16,c\r\n"));
    writeShortWav("instrument/bell/voice_012");
    clock_.set(0);
    g_soundManager.clock.reset();
    clock_.set(130);
    g_soundManager.clock.tick(); // reads 130: within step 1
    // The second tick moves 130 into the previous reading as well, so nothing before 130 can fire
    // an event queued below.
    g_soundManager.clock.tick();
    playChainJingle(0, 0, "bell");
    // Step 2 starts at 250 ms; the echoes at steps 5, 8 and 11.
    std::vector<uint32_t> fired;
    for (uint32_t t = 140; t <= 2000; t += 10) {
        size_t before = g_soundEvents.size();
        clock_.set(t);
        g_soundManager.clock.tick();
        // Events leave the queue when they fire, so the drop in its size is the number fired by
        // this tick.
        for (size_t i = g_soundEvents.size(); i < before; ++i) fired.push_back(t);
    }
    // An event fires one tick after the clock has read its point. Step 2 at 250 ms is read at 250
    // and fires at 260; step 5 at 625 is first passed at 630 and fires at 640.
    EXPECT_EQ(fired, (std::vector<uint32_t>{260, 640, 1010, 1390}));
}

TEST_F(ChainJingles, SilentWithoutAPhraseOrASet) {
    // Phrase 3 has notes but length 0, so its silence comes from the length and not from missing
    // notes.
    ASSERT_FALSE(load("#MML 3,0,c,d\r\n#MML 4,16,c\r\n"));
    playChainJingle(3, 0, "x");  // length 0: silent
    playChainJingle(16, 0, "x"); // no such level
    playChainJingle(-1, 0, "x");
    playChainJingle(5, 0, "x");  // empty phrase
    EXPECT_TRUE(g_soundEvents.empty());
    g_chainJingles = nullptr;
    playChainJingle(4, 0, "x");
    EXPECT_TRUE(g_soundEvents.empty());
    // The file is still there from the load above; the call fails only because there is no set to
    // fill.
    EXPECT_TRUE(loadChainJingles("data/sound/skin/st/mml.txt"));
}

} // namespace
