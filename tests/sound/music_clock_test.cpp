#include "media/music_clock.h"

#include "platform/audio_mixer.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/case_name.h"

namespace {

class MusicClock : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        writeShortWav("tick");
        sound = g_soundManager.getSound("tick");
        clock_.set(0);
        music.reset(); // start = 0
    }

    CsoundEvent gameSound(int32_t period = 1, int32_t division = 16, int32_t offset = 0) const {
        CsoundEvent e;
        e.volume = -200;
        e.pan = 0;
        e.frequency = 44100;
        e.period = period;
        e.division = division;
        e.offset = offset;
        return e;
    }
    // Ticks at the given manual-clock time.
    void tickAt(uint32_t ms) {
        clock_.set(ms);
        music.tick();
    }

    CmusicClock& music = g_soundManager.clock;
    Csound* sound = nullptr;
};

TEST_F(MusicClock, EventFiresAtTheTickAfterTheGridPointWasRead) {
    struct Case {
        uint32_t frameMs, firedAt;
    };
    // Queued at 130 ms, right after that tick. With 5 ms frames the readings
    // before it were 125 and 130, so the next point is 250: it is read at the
    // tick of 250 and fires at the tick after. With 10 ms frames the readings
    // were 120 and 130: the point 125 between them still fires at the next tick.
    for (Case c : {Case{5, 255}, Case{10, 140}}) {
        clock_.set(0);
        music.reset();
        uint32_t firedAt = 0;
        for (uint32_t t = c.frameMs; t <= 400 && !firedAt; t += c.frameMs) {
            tickAt(t);
            if (t == 130) sound->queue(gameSound());
            if (t > 130 && g_soundEvents.empty()) firedAt = t;
        }
        EXPECT_EQ(firedAt, c.firedAt) << c.frameMs;
    }
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_EQ(sound->volume, -200);
}

TEST_F(MusicClock, UnevenFramesFireOnceForEachGridPoint) {
    std::vector<uint32_t> fired;
    sound->queue(gameSound());
    uint32_t t = 0;
    for (int i = 0; i < 200; ++i) {
        t += 7 + uint32_t(i % 5) * 3; // 7 to 19 ms frames
        uint32_t readBefore = uint32_t(music.curMs);
        tickAt(t);
        if (g_soundEvents.empty()) {
            fired.push_back(readBefore);
            sound->queue(gameSound());
        }
    }
    // The tick that fires is the one after the reading that passed a multiple
    // of 125 ms: each firing's latest reading lies just past one.
    ASSERT_GT(fired.size(), 10u);
    for (size_t i = 1; i < fired.size(); ++i) {
        EXPECT_EQ(fired[i] / 125, fired[i - 1] / 125 + 1) << i;
        EXPECT_LT(fired[i] % 125, 20u) << i;
    }
}

TEST_F(MusicClock, PeriodMinusOneFiresAtTheNextTickAtAnyTempo) {
    for (int32_t bpm : {1, 120, 999}) {
        music.bpm = bpm;
        sound->queue(gameSound(-1, 16, 7));
        tickAt(clock_.nowMs() + 1);
        EXPECT_TRUE(g_soundEvents.empty()) << bpm;
    }
}

TEST_F(MusicClock, RightAfterARestartOnlyAGridPointBetweenFires) {
    music.restart();
    sound->queue(gameSound(1, 16, 0));  // the point 0 lies between -1 and 1
    sound->queue(gameSound(16, 16, 5)); // its point is far away
    tickAt(clock_.nowMs());
    ASSERT_EQ(g_soundEvents.size(), 1u);
    EXPECT_EQ(g_soundEvents[0].period, 16);
    EXPECT_EQ(g_soundEvents[0].sound, sound);
    EXPECT_EQ(music.prevMs, 1);
}

TEST_F(MusicClock, LoopingKeepsTheGrid) {
    music.loopMs = 2000; // 16 steps of 125 ms
    std::vector<uint32_t> fired;
    sound->queue(gameSound());
    for (uint32_t t = 5; t <= 9000; t += 5) {
        tickAt(t);
        if (g_soundEvents.empty()) {
            fired.push_back(t);
            sound->queue(gameSound());
        }
    }
    ASSERT_EQ(fired.size(), 9000u / 125u); // the restart's point 0 included
    for (size_t i = 1; i < fired.size(); ++i) EXPECT_EQ(fired[i] - fired[i - 1], 125u) << i;
    EXPECT_LE(music.curMs, 2005);
}

TEST_F(MusicClock, LongRunsWithoutALoopKeepTheGrid) {
    // 32-bit products would have overflowed after about 18.6 minutes.
    const uint32_t from = 40u * 60u * 1000u;
    std::vector<uint32_t> fired;
    tickAt(from);
    tickAt(from); // both readings at `from`, past the restart
    sound->queue(gameSound());
    for (uint32_t t = from + 5; t <= from + 1000; t += 5) {
        tickAt(t);
        if (g_soundEvents.empty()) {
            fired.push_back(t);
            sound->queue(gameSound());
        }
    }
    ASSERT_EQ(fired.size(), 7u);
    for (size_t i = 1; i < fired.size(); ++i) EXPECT_EQ(fired[i] - fired[i - 1], 125u);
}

struct PhaseCase {
    int32_t period, division, offset, t, bpm;
    int64_t phase;
};

class MusicClockPhase : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(MusicClockPhase, TruncatingRemainderKeepsTheDividendsSign) {
    const PhaseCase& c = GetParam();
    CsoundEvent e;
    e.period = c.period;
    e.division = c.division;
    e.offset = c.offset;
    EXPECT_EQ(CmusicClock::phase(e, c.t, c.bpm), c.phase);
}

INSTANTIATE_TEST_SUITE_P(Cases, MusicClockPhase,
                         ::testing::Values(PhaseCase{1, 16, 0, 130, 120, 9600},
                                           PhaseCase{1, 16, 0, -1, 120, 238080},
                                           PhaseCase{16, 16, 5, 1, 120, 2641920},
                                           // an offset beyond the period: a negative phase
                                           PhaseCase{1, 16, 20, 2370, 120, -9600},
                                           PhaseCase{1, 16, 20, 2380, 120, 9600},
                                           PhaseCase{1, 16, 0, 3000000, 120, 0},
                                           PhaseCase{0, 16, 0, 100, 120, 0}),
                         dz::test::CaseIndexName());

TEST_F(MusicClock, OffsetBeyondThePeriodFiresWhereThePhaseDrops) {
    // Between 2370 and 2380 the phase of offset 20 goes from -9600 up to 9600:
    // no drop, so no firing there (a non-negative modulo would fire).
    sound->queue(gameSound(1, 16, 20));
    music.prevMs = 2360;
    music.curMs = 2370;
    clock_.set(2380);
    music.tick(); // compares 2360 and 2370
    music.tick(); // compares 2370 and 2380
    EXPECT_EQ(g_soundEvents.size(), 1u);
}

TEST_F(MusicClock, EmptySoundEventsFireSilentlyAndResetDropsTheQueue) {
    Csound* missing = g_soundManager.getSound("none");
    missing->queue(gameSound(-1));
    sound->queue(gameSound(4, 16, 3));
    tickAt(10);
    EXPECT_EQ(g_soundEvents.size(), 1u);
    music.reset();
    EXPECT_TRUE(g_soundEvents.empty());
    EXPECT_EQ(music.loopMs, 0);
    EXPECT_EQ(music.curMs, 1);
    EXPECT_EQ(music.prevMs, -1);
    EXPECT_EQ(music.start, clock_.nowMs());
}

TEST_F(MusicClock, EventsWithoutAGridDoNotWaitForever) {
    sound->queue(gameSound(0, 16, 0));
    sound->queue(gameSound(1, 0, 0));
    tickAt(20);
    EXPECT_TRUE(g_soundEvents.empty());
}

} // namespace
