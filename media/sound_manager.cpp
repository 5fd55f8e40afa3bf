/*
 * Loads WAV and Ogg files into PCM buffers and plays them through the platform mixer. Each Csound
 * shares one buffer among a fixed set of voices and takes them in turn, so that plays can overlap.
 * CsoundManager owns a fixed array of slots and a registry of sounds loaded by name, and passes
 * volume and device changes on to both. What is heard is the sound's own attenuation plus
 * g_masterVolume, so a change of the master has to be applied again to existing voices.
 */
#include "media/sound_manager.h"

#include "platform/audio_mixer.h"
#include "platform/files.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>

int32_t g_masterVolume = 0;
int32_t g_voicesPerSound = Csound::kVoices;

CsoundManager g_soundManager;
// An alias, not a second queue: Csound::queue appends here and the manager's clock takes the
// events out again in tick.
std::vector<CsoundEvent>& g_soundEvents = g_soundManager.clock.events;

namespace {

// The largest buffer the game's sound library could create.
constexpr int64_t kMaxBufferBytes = 0x0FFFFFFF;
// Bytes of silence after an Ogg sound's samples (played after them, also in
// every loop).
constexpr int64_t kOggTailBytes = 8192;
constexpr int kOggReadBytes = 4096;
// A stream that reports this many errors in a row has no more to give.
constexpr int kOggMaxErrorsInARow = 64;
constexpr int32_t kPlayRate = 44100;

// Takes 64 bits so that callers can add two 32-bit attenuations without overflow. The upper limit
// of 0 means that a positive sum never amplifies.
int32_t clampAttenuation(int64_t attenuation) {
    return int32_t(std::clamp<int64_t>(attenuation, platform::kSilentAttenuation, 0));
}

// Little-endian whatever the machine. No bounds check: the caller must make sure that the bytes
// exist.
uint32_t read16(const std::vector<uint8_t>& b, size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; }

uint32_t read32(const std::vector<uint8_t>& b, size_t at) { return read16(b, at) | read16(b, at + 2) << 16; }

// Reads the format from fixed header offsets, then scans from byte 36 for the end of the "data"
// tag. In a plain file the tag fills bytes 36 to 39, the length follows at 40 and the samples
// begin at 44. Returns null for anything but mono or stereo at 8 or 16 bits.
std::shared_ptr<platform::PcmBuffer> readWav(const std::string& path) {
    auto file = platform::readFile(path);
    if (!file) return nullptr;
    const std::vector<uint8_t>& b = *file;
    constexpr size_t kHeader = 36;
    if (b.size() < kHeader) return nullptr;
    auto pcm = std::make_shared<platform::PcmBuffer>();
    pcm->channels = int(read16(b, 22));
    uint32_t rate = read32(b, 24);
    pcm->bits = int(read16(b, 34));
    if (pcm->channels < 1 || pcm->channels > 2 || (pcm->bits != 8 && pcm->bits != 16)) return nullptr;
    if (rate == 0 || rate > 0x7fffffff) return nullptr;
    pcm->rate = int(rate);

    size_t at = kHeader;
    int previous = -1;
    for (;;) {
        if (at >= b.size()) return nullptr; // no "ta" before the end
        int c = b[at++];
        if (previous == 't' && c == 'a') break;
        previous = c;
    }
    if (b.size() - at < 4) return nullptr;
    uint64_t length = read32(b, at);
    at += 4;
    // The buffer keeps the declared length (so a looping sound keeps its
    // period); what the file does not hold plays as silence.
    length = std::min<uint64_t>(length, uint64_t(kMaxBufferBytes));
    size_t block = size_t(pcm->channels * pcm->bits / 8);
    // Keeps whole frames only: for 16-bit stereo the block is 4 bytes, so a length of 1001 becomes
    // 1000.
    length -= length % block;
    if (length == 0) return nullptr;
    const uint8_t silence = pcm->bits == 8 ? 0x80 : 0x00; // 8-bit samples are unsigned
    pcm->bytes.assign(size_t(length), silence);
    size_t held = size_t(std::min<uint64_t>(length, b.size() - at));
    std::copy(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + held), pcm->bytes.begin());
    return pcm;
}

std::shared_ptr<platform::PcmBuffer> readOgg(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    OggVorbis_File stream;
    if (ov_open(file, &stream, nullptr, 0) < 0) {
        std::fclose(file); // vorbisfile owns the file only once the open succeeded
        return nullptr;
    }
    std::shared_ptr<platform::PcmBuffer> pcm;
    vorbis_info* info = ov_info(&stream, -1);
    ogg_int64_t frames = ov_pcm_total(&stream, -1);
    if (info && info->channels >= 1 && info->channels <= 2 && info->rate > 0 && info->rate <= 0x7fffffff && frames >= 0) {
        // Checked on the whole count: its low 32 bits alone could wrap into a
        // small, wrong length.
        int64_t samplesBytes = frames <= kMaxBufferBytes ? int64_t(frames) * info->channels * 2 : kMaxBufferBytes;
        if (samplesBytes + kOggTailBytes <= kMaxBufferBytes) {
            pcm = std::make_shared<platform::PcmBuffer>();
            pcm->channels = info->channels;
            pcm->rate = int(info->rate);
            pcm->bits = 16;
            // For 1000 stereo frames this is 4000 bytes of samples plus 8192 of tail. Zeroing
            // everything first also leaves silence wherever decoding ends early.
            pcm->bytes.assign(size_t(samplesBytes + kOggTailBytes), 0);
            // Decoded samples fill the front; the tail stays silent.
            int64_t filled = 0;
            int errorsInARow = 0;
            while (filled < samplesBytes) {
                int request = int(std::min<int64_t>(kOggReadBytes, samplesBytes - filled));
                int bitstream = 0;
                // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples, matching
                // pcm->bits. One call may return fewer bytes than requested, hence the loop.
                long got = ov_read(&stream, reinterpret_cast<char*>(pcm->bytes.data() + filled), request, 0, 2, 1,
                                   &bitstream);
                if (got == 0) break;
                if (got < 0) {
                    if (++errorsInARow >= kOggMaxErrorsInARow) break;
                    continue; // a gap in the stream
                }
                errorsInARow = 0;
                filled += std::min<int64_t>(got, request);
            }
        }
    }
    ov_clear(&stream); // also closes the file
    return pcm;
}

} // namespace

// ---- Csound -------------------------------------------------------------

Csound::Csound(const std::string& pathStem) : path(pathStem) {
    // The result is dropped here: a failed load shows only in the missing buffer, on which play
    // returns Failed.
    if (!pathStem.empty()) loadStem(pathStem);
}

Csound::~Csound() { release(); }

std::set<std::string>* Csound::loadLog = nullptr;

SoundResult Csound::loadStem(const std::string& stem) {
    // Logged before the files are tried, so stems that fail to load are in the set too.
    if (loadLog) loadLog->insert(stem);
    path = stem;
    if (load(false, stem + ".wav") == SoundResult::Ok) return SoundResult::Ok;
    if (load(true, stem + ".ogg") == SoundResult::Ok) return SoundResult::Ok;
    return SoundResult::Failed;
}

// The old sound is released first, so a failed load leaves the object empty and not with its
// former sound.
SoundResult Csound::load(bool isOgg, const std::string& filePath) {
    release();
    std::shared_ptr<platform::PcmBuffer> pcm = isOgg ? readOgg(filePath) : readWav(filePath);
    if (!pcm || pcm->bytes.empty()) return SoundResult::Failed;
    platform::AudioMixer& mixer = platform::audioMixer();
    // Voices are collected locally and copied over only when all were created. The object thus
    // holds either a full set with a buffer, or -1 in each entry and no buffer.
    int32_t made[kVoices];
    for (int i = 0; i < kVoices; ++i) {
        made[i] = mixer.createVoice(pcm);
        if (made[i] < 0) {
            for (int j = 0; j < i; ++j) mixer.releaseVoice(made[j]);
            return SoundResult::Failed;
        }
    }
    std::copy(made, made + kVoices, voices);
    buffer = std::move(pcm);
    return SoundResult::Ok;
}

void Csound::release() {
    platform::AudioMixer& mixer = platform::audioMixer();
    for (int32_t& v : voices) {
        if (v >= 0) mixer.releaseVoice(v);
        // -1 marks a voice as not held, which makes a second release harmless.
        v = -1;
    }
    buffer.reset();
}

SoundResult Csound::play(int32_t newVolume, int32_t pan, bool loop, int32_t frequency) {
    if (!buffer) return SoundResult::Failed;
    platform::AudioMixer& mixer = platform::audioMixer();
    // The voice least recently started is reused: if it still sounds, that play is cut off while
    // the others go on.
    int32_t voice = voices[nextVoice];
    mixer.stop(voice);
    if (newVolume == 99) newVolume = 0;
    // Kept without the master volume, so that applyVolume can form the sum again after the master
    // changes.
    volume = newVolume;
    mixer.setAttenuation(voice, clampAttenuation(int64_t(volume) + g_masterVolume));
    mixer.setPan(voice, pan);
    // 0 keeps the buffer's own rate, as the game's sound library had it.
    mixer.setFrequency(voice, frequency == 0 ? buffer->rate : frequency);
    mixer.setPosition(voice, 0);
    mixer.play(voice, loop);
    nextVoice = (nextVoice + 1) % kVoices;
    return SoundResult::Ok;
}

void Csound::stop() {
    platform::AudioMixer& mixer = platform::audioMixer();
    for (int32_t v : voices) {
        mixer.stop(v);
        mixer.setPosition(v, 0);
    }
}

// Every voice gets the volume of the latest play, including voices that an earlier play started
// with another one.
void Csound::applyVolume() {
    platform::AudioMixer& mixer = platform::audioMixer();
    int32_t attenuation = clampAttenuation(int64_t(volume) + g_masterVolume);
    for (int32_t v : voices) mixer.setAttenuation(v, attenuation);
}

bool Csound::isPlaying() const {
    platform::AudioMixer& mixer = platform::audioMixer();
    return std::any_of(voices, voices + kVoices, [&](int32_t v) { return mixer.isPlaying(v); });
}

// ---- CsoundManager ------------------------------------------------------

CsoundManager::CsoundManager() : slots(new Csound[kSlotCount]) {
    // The mixer must outlive every sound, also the global ones.
    platform::audioMixer();
    g_masterVolume = 0;
    g_voicesPerSound = Csound::kVoices;
    clock.bpm = 120;
    clock.reset();
}

CsoundManager::~CsoundManager() {
    // Released but not destroyed, since closeDevice below still walks the slots.
    for (int i = 0; i < kSlotCount; ++i) slots[i].release();
    clearRegistry();
    closeDevice();
    clock.events.clear();
}

// Returns the same object for a name until the registry is cleared. The manager owns it, so
// callers must not delete it. A sound whose files failed to load is registered as well: the result
// is never null, and the files are not tried again on each call.
Csound* CsoundManager::getSound(const std::string& name) {
    auto found = registry.find(name);
    if (found != registry.end()) return found->second;
    auto* sound = new Csound("data/sound/" + name);
    registry.emplace(name, sound);
    // Prime the voices: every one ready at 0 dB plus the master volume, centred,
    // at 44100 Hz and rewound, without sounding.
    if (!sound->empty()) {
        platform::AudioMixer& mixer = platform::audioMixer();
        int32_t attenuation = clampAttenuation(g_masterVolume);
        for (int32_t v : sound->voices) {
            mixer.stop(v);
            mixer.setAttenuation(v, attenuation);
            mixer.setPan(v, 0);
            mixer.setFrequency(v, kPlayRate);
            mixer.setPosition(v, 0);
        }
    }
    sound->volume = 0;
    sound->nextVoice = 0;
    return sound;
}

void CsoundManager::setMasterVolume(int32_t attenuation) {
    // Stored first, because applyVolume reads it and later plays add it. Empty sounds are skipped
    // below, as they have no voices to adjust.
    g_masterVolume = attenuation;
    for (int i = 0; i < kSlotCount; ++i)
        if (!slots[i].empty()) slots[i].applyVolume();
    for (auto& entry : registry)
        if (!entry.second->empty()) entry.second->applyVolume();
}

// Deletes the sounds, so pointers obtained from getSound must not be used afterwards.
void CsoundManager::clearRegistry() {
    for (auto& entry : registry) {
        entry.second->release();
        delete entry.second;
    }
    registry.clear();
}

bool CsoundManager::openDevice() {
    if (!platform::audioMixer().openDevice()) return false;
    // Only after a successful opening: named sounds are then loaded afresh at their next getSound,
    // while the slots keep theirs. A failed opening leaves the registry as it was.
    clearRegistry();
    return true;
}

void CsoundManager::closeDevice() {
    // Stops and rewinds the voices but keeps buffers and registry, so closing the device unloads
    // nothing.
    for (int i = 0; i < kSlotCount; ++i) slots[i].stop();
    for (auto& entry : registry) entry.second->stop();
    platform::audioMixer().closeDevice();
}
