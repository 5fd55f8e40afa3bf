/*
 * Tests of loading, playing and volume control of sounds, run against the platform mixer. A test
 * writes WAV or Ogg bytes as a sound file, gets the sound by name from the global manager and
 * reads the outcome from the decoded buffer or the mixer's voices. The file has to be written
 * before the first lookup, because the manager keeps what it found, even a failure, until its
 * registry is cleared. Mixer positions move on when a test calls mix, so they can be stated as
 * exact frame counts.
 */
#include "media/sound_manager.h"

#include "platform/audio_mixer.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/case_name.h"

#include <algorithm>
#include <cstdlib>

namespace {

platform::AudioMixer& mixer() { return platform::audioMixer(); }

using SoundManager = SoundTest;

// A play takes the voice at nextVoice and moves that index on, wrapping after eight. The ninth
// play therefore lands on voice 0 while it is still sounding, and has to restart it without
// touching the others.
TEST_F(SoundManager, NinthPlayRestartsTheFirstVoice) {
    writeShortWav("fx/beep", 4000);
    Csound* s = g_soundManager.getSound("fx/beep");
    ASSERT_FALSE(s->empty());
    // Room for 100 stereo frames of two floats each.
    std::vector<float> out(200);
    for (int i = 0; i < 8; ++i) {
        // A different volume for each play shows later which voice took which play.
        ASSERT_EQ(s->play(-100 * i, 0, false, 44100), SoundResult::Ok);
        mixer().mix(out.data(), 100);
    }
    // Eight overlapping plays, one per voice, the first one furthest on.
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(mixer().isPlaying(s->voices[i]));
        // Voice 0 went through all eight mixes and stands at 800, voice 7 through the last one
        // alone and stands at 100.
        EXPECT_EQ(mixer().position(s->voices[i]), uint32_t(100 * (8 - i)));
        EXPECT_EQ(mixer().attenuation(s->voices[i]), -100 * i);
    }
    EXPECT_EQ(s->nextVoice, 0);
    s->play(-900, 0, false, 44100);
    EXPECT_EQ(mixer().position(s->voices[0]), 0u);
    EXPECT_EQ(mixer().attenuation(s->voices[0]), -900);
    // Voice 1 has been through seven mixes and none has run since, so 700 shows that the ninth
    // play left it alone.
    EXPECT_EQ(mixer().position(s->voices[1]), 700u);
    EXPECT_EQ(s->nextVoice, 1);
    EXPECT_EQ(s->volume, -900);
}

// The two files named "both" differ in format, so the buffer tells which one was loaded: the Ogg
// would give two channels and 16 bits. The second name has no WAV beside it and falls back to the
// Ogg.
TEST_F(SoundManager, WavWinsOverOgg) {
    writeShortWav("both");
    writeSound("both.ogg", dz_tools::makeOggVorbis(2, 44100, std::vector<float>(2000, 0.1f)));
    writeSound("oggonly.ogg", dz_tools::makeOggVorbis(2, 22050, std::vector<float>(2000, 0.1f)));
    Csound* both = g_soundManager.getSound("both");
    ASSERT_FALSE(both->empty());
    EXPECT_EQ(both->buffer->bits, 8);
    EXPECT_EQ(both->buffer->channels, 1);
    EXPECT_EQ(both->path, "data/sound/both");
    Csound* ogg = g_soundManager.getSound("oggonly");
    ASSERT_FALSE(ogg->empty());
    EXPECT_EQ(ogg->buffer->bits, 16);
    EXPECT_EQ(ogg->buffer->channels, 2);
    EXPECT_EQ(ogg->buffer->rate, 22050);
}

struct VolumeCase {
    int32_t master, volume, expected;
};

class SoundVolume : public SoundTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(SoundVolume, PlayAddsTheMasterVolume) {
    const VolumeCase& c = GetParam();
    writeShortWav("v");
    g_soundManager.setMasterVolume(c.master);
    Csound* s = g_soundManager.getSound("v");
    s->play(c.volume, 0, false, 44100);
    EXPECT_EQ(mixer().attenuation(s->voices[0]), c.expected);
}

// A volume of 99 adds nothing: with a master of -500 the result is -500, not -401. Sums stop at
// -10000, so -6000 and -5000 give that and not -11000.
INSTANTIATE_TEST_SUITE_P(Volumes, SoundVolume,
                         ::testing::Values(VolumeCase{0, 99, 0}, VolumeCase{-500, 99, -500}, VolumeCase{-1000, -300, -1300},
                                           VolumeCase{-6000, -5000, -10000}, VolumeCase{0, -12000, -10000},
                                           VolumeCase{-100, 0, -100}),
                         [](const auto& info) {
                             auto signedName = [](int32_t v) {
                                 // GoogleTest names take no minus sign, so -1000 is written
                                 // "minus1000".
                                 return std::string(v < 0 ? "minus" : "") + std::to_string(std::abs(v));
                             };
                             return "master" + signedName(info.param.master) + "_volume" + signedName(info.param.volume);
                         });

TEST_F(SoundManager, MasterVolumeReachesPlayingVoicesAtOnce) {
    writeShortWav("menu", 4000);
    writeShortWav("other", 4000);
    Csound* s = g_soundManager.getSound("menu");
    Csound* idle = g_soundManager.getSound("other");
    // A slot is loaded straight from a path stem, without a lookup by name, so the master volume
    // has to reach it by another way than the registry.
    Csound& slot = g_soundManager.slots[12];
    ASSERT_EQ(slot.loadStem("data/sound/other"), SoundResult::Ok);
    s->play(-300, 0, true, 44100);
    slot.play(-200, 0, false, 44100);
    g_soundManager.setMasterVolume(-1000);
    EXPECT_TRUE(mixer().isPlaying(s->voices[0]));
    // The volume belongs to the sound, so all its voices get -300 - 1000 = -1300, including those
    // that never played.
    for (int v : s->voices) EXPECT_EQ(mixer().attenuation(v), -1300);
    // This sound was never played, so its own volume is still 0 and the master alone shows.
    for (int v : idle->voices) EXPECT_EQ(mixer().attenuation(v), -1000);
    EXPECT_EQ(mixer().attenuation(slot.voices[0]), -1200);
    slot.release();
}

// A fade writes the volume field and calls applyVolume, which adds the master and sends the sum to
// the voices without stopping them.
TEST_F(SoundManager, FadesChangePlayingVoices) {
    writeShortWav("talk", 4000);
    Csound* s = g_soundManager.getSound("talk");
    g_soundManager.setMasterVolume(-200);
    s->play(0, 0, true, 44100);
    s->volume = -9900;
    s->applyVolume();
    // -9900 - 200 = -10100 is held at -10000. The limit does not stick: the next step gives -700 -
    // 200 = -900.
    EXPECT_EQ(mixer().attenuation(s->voices[0]), -10000);
    s->volume = -700;
    s->applyVolume();
    EXPECT_EQ(mixer().attenuation(s->voices[0]), -900);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(SoundManager, GetSoundPrimesAndRegistersOnce) {
    writeShortWav("p");
    g_soundManager.setMasterVolume(-400);
    Csound* s = g_soundManager.getSound("p");
    // The sound's own volume stays 0 while its voices already stand at the master's -400; storing
    // the sum here would count the master twice at the next change.
    EXPECT_EQ(s->volume, 0);
    EXPECT_EQ(s->nextVoice, 0);
    for (int v : s->voices) {
        EXPECT_FALSE(mixer().isPlaying(v));
        EXPECT_EQ(mixer().attenuation(v), -400);
        EXPECT_EQ(mixer().frequency(v), 44100);
        EXPECT_EQ(mixer().position(v), 0u);
    }
    EXPECT_EQ(g_soundManager.getSound("p"), s);
    EXPECT_EQ(g_soundManager.registry.size(), 1u);
}

// getSound returns an object even when there is no file, and play on it reports Failed. The empty
// entry is kept, so a file that turns up later is found only after clearRegistry.
TEST_F(SoundManager, MissingSoundStaysRegisteredEmptyUntilCleared) {
    Csound* s = g_soundManager.getSound("late");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->empty());
    EXPECT_EQ(s->play(0, 0, false, 44100), SoundResult::Failed);
    writeShortWav("late");
    EXPECT_TRUE(g_soundManager.getSound("late")->empty()); // not loaded again
    g_soundManager.clearRegistry();
    EXPECT_TRUE(g_soundManager.registry.empty());
    EXPECT_FALSE(g_soundManager.getSound("late")->empty());
}

TEST_F(SoundManager, StopSilencesAndRewindsEveryVoice) {
    writeShortWav("s", 4000);
    Csound* s = g_soundManager.getSound("s");
    s->play(0, 0, true, 44100);
    s->play(0, 0, true, 44100);
    std::vector<float> out(200);
    // Moves both voices off frame 0; otherwise the rewind check below would hold even if stop did
    // nothing.
    mixer().mix(out.data(), 100);
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    for (int v : s->voices) EXPECT_EQ(mixer().position(v), 0u);
    mixer().mix(out.data(), 100);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float x) { return x == 0.0f; }));
}

TEST_F(SoundManager, PlayedSoundMixesPanFrequencyAndLoop) {
    // Mono 16-bit constant: the mix shows the pan and the loop.
    std::vector<int16_t> dc(100, 16384);
    // 16384 / 32768 = 0.5, the level expected in the right channel below.
    writeSound("dc.wav", dz_tools::makeWav16(1, 22050, dc));
    Csound* s = g_soundManager.getSound("dc");
    ASSERT_FALSE(s->empty());
    // The volume of 99 plays at full level, and a pan of 10000 is hard right, so the left sample
    // of a frame is exactly 0.
    s->play(99, 10000, true, 22050);
    std::vector<float> out(2 * 500);
    mixer().mix(out.data(), 500);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 499 + 1], 0.5f); // still sounding after the buffer's length, looped
    EXPECT_EQ(mixer().position(s->voices[0]), 50u); // 500 frames at half speed = 250 = 2.5 loops
}

// A data length that runs past the end of the file keeps its length, the
// missing part silent, so a looping sound keeps its period.
TEST_F(SoundManager, LongWavDataLengthIsPaddedWithSilence) {
    // padded is the expected byte count in whole frames. silence is the zero level at that depth:
    // 8-bit WAV samples are unsigned with their middle at 0x80, 16-bit ones are signed.
    struct Case {
        int channels, bits;
        uint8_t lengthLow, lengthHigh; // bytes 40 and 41 of the header
        size_t padded;
        uint8_t silence;
    };
    // The length is little-endian. 0xffff is 65535 one-byte frames and is kept whole; 0x0402 is
    // 1026 bytes, which four-byte frames cut to 1024 = 0x400.
    for (Case c : {Case{1, 8, 0xff, 0xff, 0xffff, 0x80}, Case{2, 16, 0x02, 0x04, 0x400, 0x00}}) {
        auto wav = dz_tools::makeWav(c.channels, 44100, c.bits, std::vector<uint8_t>(100, 200));
        wav[40] = c.lengthLow;
        wav[41] = c.lengthHigh;
        writeSound("long.wav", wav);
        Csound* s = g_soundManager.getSound("long");
        ASSERT_FALSE(s->empty());
        const std::vector<uint8_t>& bytes = s->buffer->bytes;
        ASSERT_EQ(bytes.size(), c.padded) << c.bits; // whole sample frames
        // The value 200 differs from both silence bytes, so real data and padding cannot be
        // confused.
        EXPECT_EQ(std::count(bytes.begin(), bytes.begin() + 100, 200), 100);
        EXPECT_EQ(size_t(std::count(bytes.begin() + 100, bytes.end(), c.silence)), c.padded - 100) << c.bits;
        // Both cases use the same name; without this the second would get the first one's sound.
        g_soundManager.clearRegistry();
    }
}

TEST_F(SoundManager, WavReaderFindsTheDataAfterOtherChunks) {
    // Extra bytes between the format and the data ("fact"-like) are skipped by
    // the scan for "ta".
    auto wav = dz_tools::makeWav(2, 32000, 16, std::vector<uint8_t>(400, 7));
    std::vector<uint8_t> extra = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'x', 'y', 'z', 'w'};
    // The 12-byte RIFF header and the 24-byte format chunk end at byte 36, so the data chunk moves
    // from 36 to 48. The inserted bytes contain no "ta" that would stop the scan early.
    wav.insert(wav.begin() + 36, extra.begin(), extra.end());
    writeSound("chunks.wav", wav);
    Csound* s = g_soundManager.getSound("chunks");
    ASSERT_FALSE(s->empty());
    EXPECT_EQ(s->buffer->channels, 2);
    EXPECT_EQ(s->buffer->rate, 32000);
    EXPECT_EQ(s->buffer->bytes.size(), 400u);
}

// One change to an otherwise valid WAV, so that this change alone can be what makes the load fail.
struct BadWav {
    const char* what;
    size_t at;      // byte to change (or the size to cut to when value < 0)
    int value;
};

class SoundBadWav : public SoundTest, public ::testing::WithParamInterface<BadWav> {};

TEST_P(SoundBadWav, GivesAnEmptySound) {
    const BadWav& c = GetParam();
    auto wav = dz_tools::makeWav(1, 44100, 16, std::vector<uint8_t>(200, 1));
    if (c.value < 0)
        wav.resize(c.at);
    else
        wav[c.at] = uint8_t(c.value);
    writeSound("bad.wav", wav);
    Csound* s = g_soundManager.getSound("bad");
    EXPECT_TRUE(s->empty()) << c.what;
    EXPECT_EQ(s->play(0, 0, false, 44100), SoundResult::Failed);
}

// Byte 22 starts the channel count, 34 the bits per sample and 40 the data length. The payload of
// 200 fits in the length's low byte, so clearing that byte makes the whole length 0. Cutting at 38
// leaves "da" of the data id, and cutting at 42 leaves half of the length field.
INSTANTIATE_TEST_SUITE_P(Cases, SoundBadWav,
                         ::testing::Values(BadWav{"shorter than its header", 30, -1}, BadWav{"no data id", 38, -1},
                                           BadWav{"no length", 42, -1}, BadWav{"zero length", 40, 0},
                                           BadWav{"24 bits", 34, 24}, BadWav{"no channels", 22, 0},
                                           BadWav{"three channels", 22, 3}),
                         dz::test::CaseWhatName());

TEST_F(SoundManager, ZeroLengthCountsAsFailedEvenWithBytesBehind) {
    auto wav = dz_tools::makeWav(1, 44100, 8, std::vector<uint8_t>(50, 9));
    wav[40] = 0;
    writeSound("z.wav", wav);
    EXPECT_TRUE(g_soundManager.getSound("z")->empty());
}

TEST_F(SoundManager, OggDecodesToItsLengthChannelsAndRate) {
    struct Case {
        int channels, rate, frames;
    };
    for (Case c : {Case{1, 44100, 30000}, Case{2, 22050, 12345}}) {
        std::vector<float> samples;
        for (int i = 0; i < c.frames; ++i)
            for (int ch = 0; ch < c.channels; ++ch)
                samples.push_back(0.5f * float(std::sin(2.0 * M_PI * 440.0 * i / c.rate + ch)));
        std::string stem = "ogg" + std::to_string(c.channels);
        writeSound(stem + ".ogg", dz_tools::makeOggVorbis(c.channels, c.rate, samples));
        Csound* s = g_soundManager.getSound(stem);
        ASSERT_FALSE(s->empty());
        const platform::PcmBuffer& b = *s->buffer;
        EXPECT_EQ(b.channels, c.channels);
        EXPECT_EQ(b.rate, c.rate);
        EXPECT_EQ(b.bits, 16);
        const size_t sampleBytes = size_t(c.frames) * size_t(c.channels) * 2;
        // The samples are followed by 8192 zero bytes: 30000 mono frames give 60000 + 8192 =
        // 68192, and 12345 stereo frames give 49380 + 8192 = 57572.
        ASSERT_EQ(b.bytes.size(), sampleBytes + 8192);
        EXPECT_TRUE(std::all_of(b.bytes.begin() + std::ptrdiff_t(sampleBytes), b.bytes.end(),
                                [](uint8_t x) { return x == 0; }));
        // The decoded samples follow the encoded tone.
        double error = 0, energy = 0;
        // Vorbis is lossy, so the samples are not compared for equality. The squared error is
        // summed over the first channel, leaving out 1000 frames at each end, and measured against
        // the energy of the tone.
        for (int i = 1000; i < c.frames - 1000; ++i) {
            size_t at = (size_t(i) * size_t(c.channels)) * 2;
            // Joins the low and high byte and reads them as signed: 0x00 and 0xc0 make 0xc000,
            // which is -16384 and gives -0.5.
            double got = int16_t(uint16_t(b.bytes[at]) | uint16_t(b.bytes[at + 1]) << 8) / 32768.0;
            double want = samples[size_t(i) * size_t(c.channels)];
            error += (got - want) * (got - want);
            energy += want * want;
        }
        EXPECT_LT(error / energy, 0.01) << c.channels;
    }
}

TEST_F(SoundManager, BrokenOggGivesAnEmptySound) {
    auto ogg = dz_tools::makeOggVorbis(1, 44100, std::vector<float>(5000, 0.2f));
    std::vector<uint8_t> garbage(ogg.size(), 0x5a);
    writeSound("junk.ogg", garbage);
    ogg.resize(ogg.size() / 3); // cut in the middle of the headers or audio
    writeSound("cut.ogg", ogg);
    EXPECT_TRUE(g_soundManager.getSound("junk")->empty());
    Csound* cut = g_soundManager.getSound("cut");
    if (!cut->empty()) {
        // A cut stream may open; its buffer then never exceeds its stated size.
        EXPECT_LE(cut->buffer->bytes.size(), size_t(5000 * 2 + 8192));
    }
}

// Ogg pages carry a stream serial number. If the writer took it from a clock or a random source,
// equal input would give different files.
TEST_F(SoundManager, OggWriterIsDeterministic) {
    std::vector<float> tone(4000);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = float(std::sin(double(i) * 0.05));
    EXPECT_EQ(dz_tools::makeOggVorbis(1, 44100, tone), dz_tools::makeOggVorbis(1, 44100, tone));
}

} // namespace
