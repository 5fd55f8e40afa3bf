/*
 * Feeds small generated buffers through the mixer and compares the output samples with values
 * worked out by hand. A test wraps samples in a PCM buffer, creates a voice from it, sets level,
 * pan or frequency, starts it and pulls frames, which also moves the voice's position forward.
 * Output is interleaved stereo, so frame n has its left sample at index 2n and its right at 2n +
 * 1. All but the last test mix on the calling thread, which makes their results exact and
 * repeatable.
 */
#include "platform/audio_mixer.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cmath>
#include <thread>

using platform::AudioMixer;
using platform::PcmBuffer;

namespace {

// Packs samples as little-endian bytes, low byte first. Going through uint16_t makes the shift
// work on the bit pattern: -2 becomes 0xFFFE, stored as FE FF.
std::shared_ptr<PcmBuffer> buffer16(int channels, int rate, const std::vector<int16_t>& samples) {
    auto b = std::make_shared<PcmBuffer>();
    b->channels = channels;
    b->rate = rate;
    b->bits = 16;
    for (int16_t s : samples) {
        b->bytes.push_back(uint8_t(uint16_t(s)));
        b->bytes.push_back(uint8_t(uint16_t(s) >> 8));
    }
    return b;
}

// A whole number of periods fills the buffer, so the sample after the last would equal the first;
// the loop test depends on that.
std::vector<int16_t> sine(int frames, int periods, double amplitude = 32767.0) {
    std::vector<int16_t> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[size_t(i)] = int16_t(std::lround(amplitude * std::sin(2.0 * M_PI * periods * i / frames)));
    return s;
}

// Successive calls continue where the previous one stopped, as the mixer keeps each voice's
// position.
std::vector<float> pull(AudioMixer& mixer, int frames) {
    std::vector<float> out(size_t(frames) * 2);
    mixer.mix(out.data(), frames);
    return out;
}

// Takes absolute values, so a negative swing counts as much as a positive one; channel 0 is left
// and 1 is right.
float peak(const std::vector<float>& stereo, int channel) {
    float p = 0;
    for (size_t i = size_t(channel); i < stereo.size(); i += 2) p = std::max(p, std::fabs(stereo[i]));
    return p;
}

// The gain is 10 to the power of value / 2000, so -600 gives 10^-0.3, about 0.501. At -10000 the
// formula would still leave 0.00001, but the result must be exactly 0.
TEST(AudioMixer, GainFollowsHundredthsOfADecibel) {
    EXPECT_FLOAT_EQ(platform::attenuationGain(0), 1.0f);
    EXPECT_NEAR(platform::attenuationGain(-2000), 0.1f, 1e-6);
    EXPECT_NEAR(platform::attenuationGain(-600), 0.501187f, 1e-5);
    EXPECT_EQ(platform::attenuationGain(-10000), 0.0f);
    EXPECT_EQ(platform::attenuationGain(-20000), 0.0f);
}

TEST(AudioMixer, FullScaleToneAtMinusSixHundredIsHalfAmplitude) {
    AudioMixer mixer;
    int32_t v = mixer.createVoice(buffer16(1, 44100, sine(4410, 10)));
    ASSERT_GE(v, 0);
    mixer.setAttenuation(v, -600);
    mixer.play(v, false);
    auto out = pull(mixer, 4410);
    EXPECT_NEAR(peak(out, 0), 0.5f, 0.005f);
    EXPECT_NEAR(peak(out, 1), 0.5f, 0.005f);
}

// A positive pan turns the left channel down and a negative one the right, in hundredths of a
// decibel; the other side keeps full gain. A pan of 30000 acts like 10000.
struct PanCase {
    int32_t pan;
    float leftGain, rightGain;
};

class AudioMixerPan : public ::testing::TestWithParam<PanCase> {};

TEST_P(AudioMixerPan, AttenuatesTheOtherChannelByThePan) {
    const PanCase& c = GetParam();
    AudioMixer mixer;
    // A constant 16384 is 0.5 after division by 32768, so each channel's peak is simply half its
    // gain.
    std::vector<int16_t> dc(1000, 16384);
    int32_t v = mixer.createVoice(buffer16(1, 44100, dc));
    mixer.setPan(v, c.pan);
    mixer.play(v, false);
    auto out = pull(mixer, 1000);
    EXPECT_NEAR(peak(out, 0), 0.5f * c.leftGain, 1e-5);
    EXPECT_NEAR(peak(out, 1), 0.5f * c.rightGain, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Pans, AudioMixerPan,
                         ::testing::Values(PanCase{0, 1, 1}, PanCase{10000, 0, 1}, PanCase{-10000, 1, 0},
                                           PanCase{2000, 0.1f, 1}, PanCase{-600, 1, 0.501187f}, PanCase{30000, 0, 1}),
                         [](const auto& info) {
                             // Test names may not contain a minus sign, so the sign becomes a word
                             // and the number loses it.
                             return std::string(info.param.pan < 0 ? "left" : "right") + std::to_string(std::abs(info.param.pan));
                         });

TEST(AudioMixer, StereoChannelsStayApart) {
    AudioMixer mixer;
    std::vector<int16_t> frames;
    for (int i = 0; i < 100; ++i) {
        frames.push_back(8192);
        frames.push_back(-16384);
    }
    int32_t v = mixer.createVoice(buffer16(2, 44100, frames));
    mixer.play(v, false);
    auto out = pull(mixer, 100);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], -0.5f);
}

TEST(AudioMixer, HalfTheFrequencyPlaysAtHalfSpeed) {
    AudioMixer mixer;
    auto tone = sine(441, 3);
    int32_t v = mixer.createVoice(buffer16(1, 44100, tone));
    mixer.setFrequency(v, 22050);
    mixer.play(v, false);
    auto out = pull(mixer, 900);
    // At half speed source frame k lands on output frame 2k, whose left sample is at index 4k. The
    // frame between them, at 4k + 2, is the mean of its two neighbours.
    for (int k = 0; k < 441; ++k) ASSERT_NEAR(out[size_t(4 * k)], tone[size_t(k)] / 32768.0f, 1e-6) << k;
    // Between two source samples the output lies between them.
    for (int k = 0; k + 1 < 441; ++k) {
        float a = tone[size_t(k)] / 32768.0f, b = tone[size_t(k + 1)] / 32768.0f;
        ASSERT_NEAR(out[size_t(4 * k + 2)], (a + b) / 2, 1e-5) << k;
    }
    // 441 frames at half speed last 882 output frames, then the voice stops.
    EXPECT_FALSE(mixer.isPlaying(v));
    // Frame 895 lies beyond the 882 that the tone lasts, so it must be silent.
    EXPECT_EQ(out[size_t(2 * 895)], 0.0f);
}

TEST(AudioMixer, BufferRateIsReplacedByThePlayFrequency) {
    AudioMixer mixer;
    // A buffer recorded at 11025 Hz played at 44100 Hz runs at the device's rate.
    auto tone = sine(200, 1);
    int32_t v = mixer.createVoice(buffer16(1, 11025, tone));
    // Until a frequency is set, a voice plays at its buffer's own rate.
    EXPECT_EQ(mixer.frequency(v), 11025);
    mixer.setFrequency(v, 44100);
    mixer.play(v, false);
    auto out = pull(mixer, 200);
    for (int k = 0; k < 200; ++k) ASSERT_NEAR(out[size_t(2 * k)], tone[size_t(k)] / 32768.0f, 1e-6);
}

TEST(AudioMixer, LoopedWholePeriodsAreContinuousAcrossTheLoopPoint) {
    AudioMixer mixer;
    const int frames = 1000;
    auto tone = sine(frames, 5);
    int32_t v = mixer.createVoice(buffer16(1, 44100, tone));
    mixer.play(v, true);
    auto out = pull(mixer, 3 * frames + 17);
    for (int i = 0; i < 3 * frames + 17; ++i) {
        // Peaks are stored as 32767 but decoded by dividing by 32768, hence the factor. The sine
        // runs on through all 3017 frames, so a skipped or repeated sample at a loop point would
        // show as a jump.
        double expected = std::sin(2.0 * M_PI * 5 * i / frames) * 32767.0 / 32768.0;
        ASSERT_NEAR(out[size_t(2 * i)], expected, 2e-5) << i;
    }
    EXPECT_TRUE(mixer.isPlaying(v));
    EXPECT_EQ(mixer.position(v), uint32_t(17));
}

TEST(AudioMixer, EightBitSilenceIsSilent) {
    AudioMixer mixer;
    auto b = std::make_shared<PcmBuffer>();
    b->bits = 8;
    b->channels = 2;
    // 2000 bytes are 1000 stereo frames, so pulling 3000 passes the loop point as well.
    b->bytes.assign(2000, 128);
    int32_t v = mixer.createVoice(b);
    mixer.play(v, true);
    auto out = pull(mixer, 3000);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.0f; }));
    // 8-bit samples are unsigned around 128.
    b = std::make_shared<PcmBuffer>();
    b->bits = 8;
    // Each byte b becomes (b - 128) / 128: 255 gives 127/128, 0 gives -1 and 192 gives 0.5.
    b->bytes = {255, 0, 192};
    int32_t w = mixer.createVoice(b);
    mixer.play(w, false);
    out = pull(mixer, 3);
    EXPECT_FLOAT_EQ(out[0], 127.0f / 128.0f);
    EXPECT_FLOAT_EQ(out[2], -1.0f);
    EXPECT_FLOAT_EQ(out[4], 0.5f);
}

TEST(AudioMixer, AttenuationOfAPlayingVoiceChangesAtOnce) {
    AudioMixer mixer;
    std::vector<int16_t> dc(1000, 16384);
    int32_t v = mixer.createVoice(buffer16(1, 44100, dc));
    mixer.play(v, true);
    auto before = pull(mixer, 10);
    mixer.setAttenuation(v, -2000);
    auto after = pull(mixer, 10);
    EXPECT_FLOAT_EQ(before[0], 0.5f);
    // The new gain holds from the first frame of the next pull, with no ramp: 0.5 * 0.1 is 0.05.
    EXPECT_NEAR(after[0], 0.05f, 1e-6);
    mixer.setAttenuation(v, -30000); // clamped: silence
    EXPECT_EQ(mixer.attenuation(v), -10000);
    EXPECT_EQ(pull(mixer, 1)[0], 0.0f);
}

TEST(AudioMixer, StopPositionAndRelease) {
    AudioMixer mixer;
    int32_t v = mixer.createVoice(buffer16(1, 44100, sine(100, 1)));
    mixer.play(v, false);
    pull(mixer, 30);
    EXPECT_EQ(mixer.position(v), 30u);
    mixer.stop(v);
    EXPECT_FALSE(mixer.isPlaying(v));
    EXPECT_EQ(pull(mixer, 5)[0], 0.0f);
    EXPECT_EQ(mixer.position(v), 30u); // stopping keeps the position
    mixer.setPosition(v, 5000);        // beyond the end: clamped there
    // The clamp is to the length, 100 frames, which is one past the last frame.
    EXPECT_EQ(mixer.position(v), 100u);
    mixer.releaseVoice(v);
    EXPECT_EQ(mixer.voiceCount(), 0);
    mixer.play(v, false); // a released voice is ignored
    EXPECT_FALSE(mixer.isPlaying(v));
}

// Refusal is a negative voice number: for a null buffer, one without samples, three channels, or
// 24 bits per sample.
TEST(AudioMixer, RefusesMalformedBuffers) {
    AudioMixer mixer;
    EXPECT_LT(mixer.createVoice(nullptr), 0);
    auto b = buffer16(1, 44100, {});
    EXPECT_LT(mixer.createVoice(b), 0);
    b = buffer16(3, 44100, sine(30, 1));
    EXPECT_LT(mixer.createVoice(b), 0);
    b = buffer16(1, 44100, sine(30, 1));
    b->bits = 24;
    EXPECT_LT(mixer.createVoice(b), 0);
}

TEST(AudioMixer, SixteenBitOutputIsClamped) {
    AudioMixer mixer;
    // Two voices at 30000 add up to 60000, which would wrap to -5536 in 16 bits; the mix has to
    // stop at 32767 instead.
    std::vector<int16_t> loud(100, 30000);
    int32_t a = mixer.createVoice(buffer16(1, 44100, loud));
    int32_t b = mixer.createVoice(buffer16(1, 44100, loud));
    mixer.play(a, false);
    mixer.play(b, false);
    std::vector<int16_t> out(200);
    mixer.mix(out.data(), 100);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[199], 32767);
}

// With SDL's dummy driver the device pulls from the mixer on its own thread
// while this thread keeps changing the voices.
TEST(AudioMixer, DevicePullsWhileTheMainThreadChangesVoices) {
    setenv("SDL_AUDIODRIVER", "dummy", 0); // headless unless told otherwise
    AudioMixer mixer;
    if (!mixer.openDevice()) GTEST_SKIP() << "no audio device";
    std::vector<int32_t> voices;
    for (int i = 0; i < 8; ++i) voices.push_back(mixer.createVoice(buffer16(1, 44100, sine(44100, 440))));
    for (int32_t v : voices) mixer.play(v, true);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int changes = 0;
    // Waits for the device thread to move the first voice, with the five-second deadline as a
    // bound. The level sweeps from 0 down to -9999 meanwhile, so voice changes overlap with
    // mixing.
    while (mixer.position(voices[0]) == 0 && std::chrono::steady_clock::now() < deadline) {
        for (int32_t v : voices) mixer.setAttenuation(v, -(changes % 10000));
        ++changes;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(mixer.position(voices[0]), 0u);
    // The voices are released while the device is still open, so release too can overlap with a
    // pull.
    for (int32_t v : voices) mixer.releaseVoice(v);
    mixer.closeDevice();
    EXPECT_FALSE(mixer.deviceOpen());
}

} // namespace
