/*
 * Mixes PCM voices into stereo and feeds them to an SDL output device. Voice ids index one vector
 * shared by the main thread and the device callback, so the methods that change or query voices
 * take DeviceLock first. Setters store the clamped value and at once recompute the gains or step
 * that mixing uses. The callback runs the 16-bit mix(), which has the float mix() sum the playing
 * voices into a scratch buffer and then converts the result.
 */
#include "platform/audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

float attenuationGain(int32_t hundredthsDb) {
    if (hundredthsDb <= kSilentAttenuation) return 0.0f;
    if (hundredthsDb >= 0) return 1.0f;
    // 2000 is 100 hundredths times the 20 of the amplitude formula: -600 gives 10^-0.3, about 0.5.
    return float(std::pow(10.0, double(hundredthsDb) / 2000.0));
}

namespace {

// The range the game's sound library accepted for play frequencies.
constexpr int32_t kMinFrequency = 100;
constexpr int32_t kMaxFrequency = 200000;
constexpr int kScratchFrames = 4096;

// One playing instance of a buffer. A used voice has a buffer of at least one frame, which
// sample() and the modulo in mixInto() rely on. step follows from frequency, and the gains from
// attenuation and pan, so a change to the one needs the matching update call.
struct Voice {
    bool used = false;
    bool playing = false;
    bool loop = false;
    int32_t attenuation = 0;
    int32_t pan = 0;
    int32_t frequency = 44100;
    uint64_t position = 0; // 32.32 fixed point, in frames of the buffer
    uint64_t step = uint64_t(1) << 32;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    std::shared_ptr<const PcmBuffer> buffer;
    uint32_t frames = 0;

    // A positive pan lowers the left channel, a negative one the right. Attenuation -500 with pan
    // 1000 gives -1500 left (0.18) and -500 right (0.56). Sums below -10000 come out as silence.
    void updateGains() {
        gainLeft = attenuationGain(attenuation - std::max(pan, 0));
        gainRight = attenuationGain(attenuation - std::max(-pan, 0));
    }
    // Buffer frames to advance per output frame, in 32.32 fixed point: 22050 Hz gives 1 << 31,
    // half a frame. The widening to 64 bits must come before the shift.
    void updateStep() { step = (uint64_t(uint32_t(frequency)) << 32) / uint64_t(kMixRate); }

    // Channel c (0 or 1) of frame i as -1 .. 1.
    float sample(uint32_t i, int c) const {
        const PcmBuffer& b = *buffer;
        // A mono buffer ignores c, so both output channels read the same sample.
        size_t index = size_t(i) * size_t(b.channels) + size_t(b.channels == 2 ? c : 0);
        if (b.bits == 8) return (float(b.bytes[index]) - 128.0f) / 128.0f;
        // Puts the sample together from low byte and high byte, so the result doesn't depend on
        // the host's byte order.
        int16_t s = int16_t(uint16_t(b.bytes[index * 2]) | uint16_t(b.bytes[index * 2 + 1]) << 8);
        return float(s) / 32768.0f;
    }

    // Adds to out, which the caller must have zeroed before the first voice.
    void mixInto(float* out, int count) {
        const uint64_t length = uint64_t(frames) << 32;
        for (int n = 0; n < count; ++n) {
            // Tested before a frame is read, so a voice that ends exactly with a block still
            // counts as playing until the next mix. The rewind makes a later play() start from the
            // beginning.
            if (position >= length) {
                if (!loop) {
                    playing = false;
                    position = 0;
                    return;
                }
                // The remainder keeps the overshoot, so a loop doesn't drift, and it copes with a
                // step longer than the whole buffer.
                position %= length;
            }
            uint32_t i = uint32_t(position >> 32);
            float frac = float(uint32_t(position)) * (1.0f / 4294967296.0f);
            // The last frame blends into the first when looping and otherwise into itself, which
            // avoids reading past the end.
            uint32_t next = i + 1 < frames ? i + 1 : (loop ? 0 : i);
            for (int c = 0; c < 2; ++c) {
                float s0 = sample(i, c);
                float s = frac == 0.0f ? s0 : s0 + (sample(next, c) - s0) * frac;
                out[2 * n + c] += s * (c == 0 ? gainLeft : gainRight);
            }
            position += step;
        }
    }
};

} // namespace

// A voice id is its index in voices. Released slots stay in the vector and wait in freeVoices, so
// the other ids keep their meaning.
struct AudioMixer::Impl {
    std::vector<Voice> voices;
    std::vector<int32_t> freeVoices;
    SDL_AudioDeviceID device = 0;
    bool ownsAudioSubsystem = false;
    // Allocated once, so the callback needn't allocate for it.
    std::vector<float> scratch = std::vector<float>(size_t(kScratchFrames) * 2);

    // Call with the device locked. The pointer holds only until createVoice() grows the vector.
    Voice* find(int32_t id) {
        if (id < 0 || size_t(id) >= voices.size() || !voices[size_t(id)].used) return nullptr;
        return &voices[size_t(id)];
    }
};

namespace {

// Holds the device lock while the main thread changes voices.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) {
        // SDL keeps the callback from running while this lock is held. Device 0 means none is
        // open, and then there is nothing to lock out.
        if (device_) SDL_LockAudioDevice(device_);
    }
    ~DeviceLock() {
        if (device_) SDL_UnlockAudioDevice(device_);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

void audioCallback(void* user, Uint8* stream, int len) {
    auto* mixer = static_cast<AudioMixer*>(user);
    // len is in bytes and a stereo frame takes 4, so 4096 bytes are 1024 frames.
    mixer->mix(reinterpret_cast<int16_t*>(stream), len / int(2 * sizeof(int16_t)));
}

} // namespace

AudioMixer::AudioMixer() : impl_(std::make_unique<Impl>()) {}

// The callback uses impl_, so the device has to close before the members are destroyed.
AudioMixer::~AudioMixer() { closeDevice(); }

int32_t AudioMixer::createVoice(std::shared_ptr<const PcmBuffer> buffer) {
    if (!buffer || (buffer->bits != 8 && buffer->bits != 16) || buffer->channels < 1 || buffer->channels > 2 ||
        buffer->rate <= 0 || buffer->frameCount() == 0)
        return -1;
    DeviceLock lock(impl_->device);
    int32_t id;
    if (!impl_->freeVoices.empty()) {
        // The id released last is handed out first, so a caller must forget an id once it has
        // released it.
        id = impl_->freeVoices.back();
        impl_->freeVoices.pop_back();
    } else {
        id = int32_t(impl_->voices.size());
        impl_->voices.emplace_back();
    }
    Voice& v = impl_->voices[size_t(id)];
    v = Voice{};
    v.used = true;
    // The frame count and rate are read before the buffer is moved from below.
    v.frames = buffer->frameCount();
    v.frequency = std::clamp(buffer->rate, kMinFrequency, kMaxFrequency);
    v.buffer = std::move(buffer);
    v.updateStep();
    v.updateGains();
    return id;
}

void AudioMixer::releaseVoice(int32_t id) {
    DeviceLock lock(impl_->device);
    Voice* v = impl_->find(id);
    // Also stops a second release of the same id from entering it in freeVoices twice.
    if (!v) return;
    *v = Voice{};
    impl_->freeVoices.push_back(id);
}

void AudioMixer::setAttenuation(int32_t id, int32_t hundredthsDb) {
    DeviceLock lock(impl_->device);
    if (Voice* v = impl_->find(id)) {
        v->attenuation = std::clamp(hundredthsDb, kSilentAttenuation, 0);
        v->updateGains();
    }
}

void AudioMixer::setPan(int32_t id, int32_t pan) {
    DeviceLock lock(impl_->device);
    if (Voice* v = impl_->find(id)) {
        v->pan = std::clamp(pan, -10000, 10000);
        v->updateGains();
    }
}

void AudioMixer::setFrequency(int32_t id, int32_t hz) {
    DeviceLock lock(impl_->device);
    if (Voice* v = impl_->find(id)) {
        v->frequency = std::clamp(hz, kMinFrequency, kMaxFrequency);
        v->updateStep();
    }
}

void AudioMixer::setPosition(int32_t id, uint32_t frame) {
    DeviceLock lock(impl_->device);
    // The end itself is allowed: a voice set there stops at its next mix, or wraps to the start if
    // it loops.
    if (Voice* v = impl_->find(id)) v->position = uint64_t(std::min(frame, v->frames)) << 32;
}

// Leaves the position alone, so a stopped voice resumes where it was; starting over takes
// setPosition() with 0 first.
void AudioMixer::play(int32_t id, bool loop) {
    DeviceLock lock(impl_->device);
    if (Voice* v = impl_->find(id)) {
        v->loop = loop;
        v->playing = true;
    }
}

void AudioMixer::stop(int32_t id) {
    DeviceLock lock(impl_->device);
    if (Voice* v = impl_->find(id)) v->playing = false;
}

bool AudioMixer::isPlaying(int32_t id) const {
    DeviceLock lock(impl_->device);
    Voice* v = impl_->find(id);
    return v && v->playing;
}

int32_t AudioMixer::attenuation(int32_t id) const {
    DeviceLock lock(impl_->device);
    Voice* v = impl_->find(id);
    return v ? v->attenuation : kSilentAttenuation;
}

int32_t AudioMixer::pan(int32_t id) const {
    DeviceLock lock(impl_->device);
    Voice* v = impl_->find(id);
    return v ? v->pan : 0;
}

int32_t AudioMixer::frequency(int32_t id) const {
    DeviceLock lock(impl_->device);
    Voice* v = impl_->find(id);
    return v ? v->frequency : 0;
}

uint32_t AudioMixer::position(int32_t id) const {
    DeviceLock lock(impl_->device);
    Voice* v = impl_->find(id);
    return v ? uint32_t(v->position >> 32) : 0;
}

int AudioMixer::voiceCount() const {
    DeviceLock lock(impl_->device);
    return int(impl_->voices.size() - impl_->freeVoices.size());
}

// Called from the device's callback (the lock is held there) or directly by
// tests without a device.
void AudioMixer::mix(float* out, int frames) {
    std::fill(out, out + size_t(frames) * 2, 0.0f);
    for (Voice& v : impl_->voices)
        if (v.used && v.playing) v.mixInto(out, frames);
}

void AudioMixer::mix(int16_t* out, int frames) {
    while (frames > 0) {
        // Works in pieces of at most 4096 frames, the size of scratch; voices keep their position
        // between pieces, so the joins don't show.
        int n = std::min(frames, kScratchFrames);
        float* scratch = impl_->scratch.data();
        mix(scratch, n);
        for (int i = 0; i < 2 * n; ++i) {
            // Clamps the finished sum, not each voice: 0.8 + 0.7 becomes 1.0 and goes out as
            // 32767, where the plain product wouldn't fit 16 bits.
            float s = std::clamp(scratch[i], -1.0f, 1.0f);
            out[i] = int16_t(std::lround(s * 32767.0f));
        }
        out += 2 * n;
        frames -= n;
    }
}

bool AudioMixer::openDevice() {
    if (impl_->device) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "no sound: %s\n", SDL_GetError());
            return false;
        }
        // Remembers that the subsystem was started here, so closeDevice() shuts it down only in
        // that case.
        impl_->ownsAudioSubsystem = true;
    }
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = audioCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) {
        std::fprintf(stderr, "no sound: %s\n", SDL_GetError());
        if (impl_->ownsAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        impl_->ownsAudioSubsystem = false;
        return false;
    }
    // SDL opens a device paused, so the handle is stored before the first callback can run.
    impl_->device = device;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void AudioMixer::closeDevice() {
    if (impl_->device) {
        // The device goes before the subsystem it belongs to. Both handles are reset, so a second
        // call does nothing.
        SDL_CloseAudioDevice(impl_->device);
        impl_->device = 0;
    }
    if (impl_->ownsAudioSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        impl_->ownsAudioSubsystem = false;
    }
}

bool AudioMixer::deviceOpen() const { return impl_->device != 0; }

AudioMixer& audioMixer() {
    static AudioMixer mixer;
    return mixer;
}

} // namespace platform
