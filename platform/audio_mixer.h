#pragma once
// Our software mixer in place of the sound library the game was written for.
// A voice plays a shared PCM buffer with that library's meanings:
//   attenuation 0 .. -10000 hundredths of a decibel, gain 10^(att / 2000),
//     -10000 itself is silence;
//   pan -10000 .. 10000, the other channel attenuated by |pan|;
//   frequency in Hz replaces the buffer's own rate (resampled, linearly, to
//     the device's 44100 Hz);
//   8-bit samples unsigned (128 silence), 16-bit signed; 1 or 2 channels.
// Voices are changed on the main thread; the device's callback mixes under
// the device lock, so every change reaches it whole. Without a device the
// mixer still works: tests pull mixed samples with mix().
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

struct PcmBuffer {
    int channels = 1;  // 1 or 2
    int rate = 44100;  // the buffer's own rate
    int bits = 16;     // 8 or 16
    std::vector<uint8_t> bytes;
    uint32_t frameCount() const {
        uint32_t frameBytes = uint32_t(channels * bits / 8);
        return frameBytes ? uint32_t(bytes.size() / frameBytes) : 0;
    }
};

constexpr int kMixRate = 44100;
constexpr int32_t kSilentAttenuation = -10000;

class AudioMixer {
public:
    AudioMixer();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // A stopped voice on the buffer (0 dB, centre, the buffer's rate, start);
    // -1 when the buffer is empty or malformed.
    int32_t createVoice(std::shared_ptr<const PcmBuffer> buffer);
    void releaseVoice(int32_t voice);

    // Out-of-range values are clamped; unknown voices are ignored.
    void setAttenuation(int32_t voice, int32_t hundredthsDb);
    void setPan(int32_t voice, int32_t pan);
    void setFrequency(int32_t voice, int32_t hz);
    // Play position in sample frames of the buffer.
    void setPosition(int32_t voice, uint32_t frame);
    void play(int32_t voice, bool loop);
    void stop(int32_t voice);

    bool isPlaying(int32_t voice) const;
    int32_t attenuation(int32_t voice) const;
    int32_t pan(int32_t voice) const;
    int32_t frequency(int32_t voice) const;
    uint32_t position(int32_t voice) const; // frames
    int voiceCount() const;                 // voices in use

    // Adds frames of interleaved stereo (-1 .. 1 full scale, not clamped)
    // to out after zeroing it, and advances the playing voices.
    void mix(float* out, int frames);
    // The same, clamped into 16-bit samples (the device's format).
    void mix(int16_t* out, int frames);

    // Opens the default output device at 44100 Hz stereo and starts it
    // pulling from this mixer; false when there is none (the game is then
    // silent). Closing stops the pulls.
    bool openDevice();
    void closeDevice();
    bool deviceOpen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The program's mixer.
AudioMixer& audioMixer();

// Gain of an attenuation in hundredths of a decibel (0 at -10000 and below).
float attenuationGain(int32_t hundredthsDb);

} // namespace platform
