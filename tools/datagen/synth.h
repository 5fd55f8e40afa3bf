#pragma once
// Small deterministic synthesis: wavetable additive tones, two-operator FM,
// plucked strings (Karplus-Strong), noise drums, envelopes and mixing.
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

constexpr int kRate = 44100; // the game plays every sound at 44100 Hz
using Samples = std::vector<float>;

enum class Timbre { Pluck, Bell, Marimba, Organ, Square, Brass, Glass, Flute, Kalimba, Strings, Saw, Chip, Pad, Choir, Harp };

// The timbre of an instrument folder: known names by name, others by a hash.
Timbre timbreFor(const std::string& instrument);

// Frequency of a note number as the jingles count them (c of octave 4 is 48,
// a of octave 4 is 57 at 440 Hz).
float noteFrequency(int note);

// One note of a timbre, `seconds` long including its release.
Samples renderNote(Timbre timbre, float frequency, float seconds, uint32_t seed = 1);

Samples kick(float seconds = 0.35f);
Samples snare(uint32_t seed, float seconds = 0.25f);
Samples hat(uint32_t seed, float seconds = 0.06f);
Samples noise(uint32_t seed, size_t count);

// A sine tone whose frequency moves from f0 to f1, with an exponential decay
// (decay = time constant in seconds) and optional FM brightness.
Samples sweep(float f0, float f1, float seconds, float decay, float fmIndex = 0, float fmRatio = 2);

void mixInto(Samples& dst, const Samples& src, double offsetSeconds, float gain);
void mixAt(Samples& dst, const Samples& src, size_t offset, float gain);
// Scales to the given peak (nothing for silence) and fades the last 5 ms.
void finish(Samples& s, float peak);
size_t samplesFor(double seconds);

} // namespace datagen
