#pragma once
// Sounds: whole decoded PCM buffers, each played on 8 voices in turn, and
// the manager that owns them by name, the fixed slots, the master volume and
// the music clock.
//
// Names are paths below "data/sound/" without extension; "<stem>.wav" is
// tried first, then "<stem>.ogg" (Ogg Vorbis). Volumes are attenuations in
// hundredths of a decibel, 0 (full) to -10000 (silent); 99 given to play
// means 0. Pan -10000 (left only) .. 10000 (right only). Frequency in Hz.
//
// WAV files are read by offset: channels (16 bit) at 22, rate (32 bit) at 24,
// bits per sample (16 bit) at 34; from 36 bytes are read until the pair 't',
// 'a' (the end of "data"); then a 32-bit length and the samples. Bits must be
// 8 or 16 and channels 1 or 2; a length past the end of the file plays what
// the file holds.
#include "media/music_clock.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace platform {
struct PcmBuffer;
}

enum class SoundResult : int32_t { Ok = 0, Failed = 1 };

extern int32_t g_masterVolume;   // added to every volume (0 at start)
extern int32_t g_voicesPerSound; // 8

class Csound {
public:
    static constexpr int kVoices = 8;

    Csound() = default; // an empty sound
    // Loads "<stem>.wav" or "<stem>.ogg" when the stem is not empty.
    explicit Csound(const std::string& pathStem);
    ~Csound();
    Csound(const Csound&) = delete;
    Csound& operator=(const Csound&) = delete;

    SoundResult loadStem(const std::string& stem);
    // Tests: when set, every stem loadStem is given is added here.
    static std::set<std::string>* loadLog;
    SoundResult load(bool isOgg, const std::string& path);
    void release();

    // Restarts the next of the 8 voices; Failed (and silence) when empty.
    SoundResult play(int32_t volume, int32_t pan, bool loop, int32_t frequency);
    // Stops every voice and rewinds it.
    void stop();
    // Appends a copy of the event to the music clock's queue, for this sound.
    void queue(const CsoundEvent& event);

    // Gives every voice the attenuation volume + g_masterVolume now, playing
    // or not: fades set `volume` and call this.
    void applyVolume();
    bool empty() const { return !buffer; }
    // Whether any voice is sounding.
    bool isPlaying() const;

    std::string path;                                // the stem loaded from
    std::shared_ptr<const platform::PcmBuffer> buffer; // null when loading failed
    int32_t voices[kVoices] = {-1, -1, -1, -1, -1, -1, -1, -1}; // mixer voices
    int32_t nextVoice = 0;
    int32_t volume = 0; // attenuation of the last play
};

class CsoundManager {
public:
    static constexpr int kSlotCount = 1360;

    CsoundManager();
    ~CsoundManager();
    CsoundManager(const CsoundManager&) = delete;
    CsoundManager& operator=(const CsoundManager&) = delete;

    // The registered sound of that name, loaded and primed on first use from
    // "data/sound/<name>"; never null (a failed load stays registered, empty).
    Csound* getSound(const std::string& name);
    // New master attenuation; every voice of every slot and registry sound
    // gets its sound's volume + this at once.
    void setMasterVolume(int32_t attenuation);
    // Releases and deletes every registry sound.
    void clearRegistry();

    // Opens the audio device (44100 Hz stereo); false leaves the game silent.
    bool openDevice();
    // Stops every sound and closes the device.
    void closeDevice();

    std::unique_ptr<Csound[]> slots; // kSlotCount fixed slots
    std::map<std::string, Csound*> registry;
    CmusicClock clock;
};

extern CsoundManager g_soundManager;
