/*
 * Generates mono float samples at kRate for notes, drums and noise, and mixes and levels them.
 * renderNote picks one of a few engines (wavetable, FM, plucked string, pulse) and its settings by
 * timbre; the drums are built from sweep and noise. Every generator sizes its buffer through
 * samplesFor, and the random ones take a seed instead of sharing state, so equal arguments give
 * equal output. Callers add the buffers together with mixInto, then call finish once the mix is
 * complete.
 */
#include "tools/datagen/synth.h"

#include <algorithm>
#include <cmath>

#include "tools/datagen/canvas.h"

namespace datagen {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// The state wraps modulo 2^32. The top 24 bits fit a float exactly and map to -1 up to just below
// 1; the low bits of such a generator have short periods and are dropped.
struct Lcg {
    uint32_t s;
    float next() {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / 8388608.0f - 1.0f;
    }
};

// One cycle of a harmonic mix (harmonics above the Nyquist limit left out).
std::vector<float> table(const std::vector<float>& amps, float frequency) {
    // amps[h] is the level of harmonic h + 1. The cut-off is 19845 Hz: at 5000 Hz, harmonics 1 to
    // 3 stay and the fourth, at 20000 Hz, is left out, since it would be close to folding back as
    // a false tone.
    std::vector<float> t(2048, 0.0f);
    for (size_t h = 0; h < amps.size(); ++h) {
        if (amps[h] == 0 || frequency * (h + 1) > kRate * 0.45f) continue;
        for (size_t i = 0; i < t.size(); ++i) t[i] += amps[h] * float(std::sin(kTwoPi * (h + 1) * i / t.size()));
    }
    return t;
}

// Phase counts cycles, and only its fraction matters: 2.25 reads entry 512 of 2048. The value is
// interpolated towards the next entry, and both indices wrap so the cycle joins up at its end.
float lookup(const std::vector<float>& t, double phase) {
    double p = (phase - std::floor(phase)) * t.size();
    size_t i = size_t(p) % t.size();
    float f = float(p - std::floor(p));
    return t[i] + (t[(i + 1) % t.size()] - t[i]) * f;
}

// Attack, then exponential decay towards sustain, and a release at the end.
float envelope(double t, double length, double attack, double decay, float sustain, double release) {
    float a = t < attack ? float(t / attack) : 1.0f;
    // During the attack the exponent is 0, so decay starts only once the attack is over. With
    // sustain 0 the tone dies away completely.
    float d = sustain + (1 - sustain) * float(std::exp(-(t - std::min(t, attack)) / decay));
    double left = length - t;
    // The release lies inside the length rather than after it: halfway through the release the
    // factor is 0.5, and at the end it is 0.
    float r = left < release ? float(std::max(0.0, left / release)) : 1.0f;
    return a * d * r;
}

// Phase is summed sample by sample because vibrato keeps changing the frequency; computing it as f
// * time would make the pitch jump. The 5.5 Hz vibrato takes a third of a second to reach full
// depth. A non-zero detune averages in a second voice: 0.005 at 440 Hz puts it at 442.2 Hz, which
// beats about twice a second.
Samples additive(const std::vector<float>& amps, float f, float seconds, double attack, double decay, float sustain,
                 double release, float vibrato = 0, float detune = 0) {
    std::vector<float> t = table(amps, f);
    size_t n = samplesFor(seconds);
    Samples out(n);
    double ph1 = 0, ph2 = 0.37;
    for (size_t i = 0; i < n; ++i) {
        double time = double(i) / kRate;
        double fm = 1 + vibrato * std::sin(kTwoPi * 5.5 * time) * std::min(1.0, time * 3);
        ph1 += f * fm / kRate;
        float v = lookup(t, ph1);
        if (detune != 0) {
            ph2 += f * (1 + detune) * fm / kRate;
            v = 0.5f * (v + lookup(t, ph2));
        }
        out[i] = v * envelope(time, seconds, attack, decay, sustain, release);
    }
    return out;
}

// The modulation depth decays separately from the loudness, so a note starts bright and settles
// towards a plain sine. The pitch is constant, so phase can be taken straight from the time.
Samples fm(float f, float seconds, float ratio, float index, double indexDecay, double decay, double attack = 0.002) {
    size_t n = samplesFor(seconds);
    Samples out(n);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double idx = index * std::exp(-t / indexDecay);
        double m = std::sin(kTwoPi * f * ratio * t) * idx;
        out[i] = float(std::sin(kTwoPi * f * t + m)) * envelope(t, seconds, attack, decay, 0, 0.02);
    }
    return out;
}

Samples pluck(float f, float seconds, uint32_t seed, float brightness) {
    size_t n = samplesFor(seconds);
    // The delay line holds one period in whole samples, so pitch is rounded: 440 Hz gives 100
    // samples, or 441 Hz. At least two are needed for the averaging to have a neighbour.
    size_t period = std::max<size_t>(2, size_t(kRate / f + 0.5f));
    std::vector<float> line(period);
    Lcg rng{seed};
    for (float& v : line) v = rng.next();
    Samples out(n);
    size_t pos = 0;
    float prev = 0;
    for (size_t i = 0; i < n; ++i) {
        float cur = line[pos];
        size_t next = (pos + 1) % period;
        // Averaging with the neighbour damps the string; brightness keeps highs.
        float damped = 0.5f * (cur + line[next]);
        // Each sample is written back after it is read, so every pass round the line is duller and
        // 0.4% quieter than the last.
        line[pos] = (brightness * cur + (1 - brightness) * damped) * 0.996f;
        out[i] = 0.7f * cur + 0.3f * prev;
        prev = cur;
        pos = next;
        double t = double(i) / kRate;
        if (seconds - t < 0.03) out[i] *= float((seconds - t) / 0.03);
    }
    return out;
}

} // namespace

size_t samplesFor(double seconds) { return size_t(seconds * kRate + 0.5); }

float noteFrequency(int note) { return float(440.0 * std::pow(2.0, (note - 57) / 12.0)); }

Timbre timbreFor(const std::string& name) {
    static const struct {
        const char* name;
        Timbre t;
    } known[] = {{"pluck", Timbre::Pluck}, {"bell", Timbre::Bell},       {"marimba", Timbre::Marimba},
                 {"organ", Timbre::Organ}, {"square", Timbre::Square},   {"brass", Timbre::Brass},
                 {"glass", Timbre::Glass}, {"flute", Timbre::Flute},     {"kalimba", Timbre::Kalimba},
                 {"strings", Timbre::Strings}, {"saw", Timbre::Saw},     {"chip", Timbre::Chip},
                 {"pad", Timbre::Pad},     {"choir", Timbre::Choir},     {"guitar", Timbre::Pluck},
                 {"harp", Timbre::Harp},   {"piano", Timbre::Harp},       {"synth", Timbre::Square},
                 {"bass", Timbre::Saw}};
    for (const auto& k : known)
        if (name == k.name) return k.t;
    // Unknown names still get a stable timbre. The 15 must equal the number of Timbre values, and
    // reordering the enum changes what such names sound like.
    uint32_t h = 7;
    for (char c : name) h = hash32(h ^ uint32_t(static_cast<unsigned char>(c)));
    return static_cast<Timbre>(h % 15);
}

// Only Pluck, Harp and Flute use the seed. A value outside the switch gives silence of the
// requested length.
Samples renderNote(Timbre timbre, float f, float s, uint32_t seed) {
    switch (timbre) {
    case Timbre::Pluck: return pluck(f, s, seed, 0.1f);
    case Timbre::Harp: return pluck(f, s, seed, 0.35f);
    case Timbre::Bell: return fm(f, s, 3.5f, 4.0f, 0.25, 0.5);
    case Timbre::Marimba: return additive({1, 0, 0, 0.35f, 0, 0, 0, 0, 0, 0.1f}, f, s, 0.002, 0.12, 0, 0.02);
    case Timbre::Organ: return additive({1, 0.6f, 0.4f, 0.3f, 0, 0.2f, 0, 0.15f}, f, s, 0.01, 1.0, 0.8f, 0.06);
    case Timbre::Square: return additive({1, 0, 0.33f, 0, 0.2f, 0, 0.14f, 0, 0.11f, 0, 0.09f}, f, s, 0.004, 0.25, 0.4f, 0.04);
    case Timbre::Brass: return additive({1, 0.8f, 0.6f, 0.45f, 0.3f, 0.2f, 0.12f}, f, s, 0.04, 0.4, 0.6f, 0.06, 0.004f);
    case Timbre::Glass: return fm(f, s, 2.76f, 1.5f, 0.6, 0.6);
    case Timbre::Flute: {
        Samples out = additive({1, 0.12f, 0.05f}, f, s, 0.05, 1.0, 0.85f, 0.06, 0.006f);
        Samples breath = noise(seed, out.size());
        // The breath noise ramps up over 2000 samples, about 45 ms, and is left out where the tone
        // is exactly zero.
        for (size_t i = 0; i < out.size(); ++i) out[i] += 0.04f * breath[i] * std::min(1.0f, i / 2000.0f) * (out[i] != 0);
        return out;
    }
    case Timbre::Kalimba: return fm(f, s, 1.0f, 1.2f, 0.05, 0.3);
    case Timbre::Strings:
        return additive({1, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f, 0.14f, 0.12f}, f, s, 0.08, 1.0, 0.8f, 0.1, 0.004f, 0.004f);
    case Timbre::Saw: return additive({1, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f, 0.14f, 0.12f, 0.11f, 0.1f}, f, s, 0.003, 0.2, 0.35f, 0.04);
    case Timbre::Chip: {
        size_t n = samplesFor(s);
        Samples out(n);
        for (size_t i = 0; i < n; ++i) {
            double t = double(i) / kRate, ph = f * t;
            // A 25% pulse whose levels balance: 0.6 for a quarter of the cycle and -0.2 for the
            // rest average to zero, so there is no constant offset.
            out[i] = (ph - std::floor(ph) < 0.25 ? 0.6f : -0.2f) * envelope(t, s, 0.001, 0.3, 0.5f, 0.02);
        }
        return out;
    }
    case Timbre::Pad: return additive({1, 0.3f, 0.15f, 0.08f}, f, s, 0.12, 1.5, 0.7f, 0.12, 0.003f, 0.006f);
    case Timbre::Choir:
        // Harmonics weighted round an "ah" formant, with a slow vibrato.
        return additive({0.6f, 0.8f, 1, 0.9f, 0.5f, 0.25f, 0.3f, 0.35f, 0.2f, 0.1f}, f, s, 0.08, 1.2, 0.8f, 0.1, 0.007f, 0.005f);
    }
    return Samples(samplesFor(s));
}

Samples noise(uint32_t seed, size_t count) {
    Lcg rng{seed};
    Samples out(count);
    for (float& v : out) v = rng.next();
    return out;
}

// Frequency moves by equal ratios in equal times, so 150 to 40 Hz passes about 77 Hz halfway. Both
// ends must be above zero. The 2 ms ramp prevents a click at the start; the end is left to finish.
Samples sweep(float f0, float f1, float seconds, float decay, float fmIndex, float fmRatio) {
    size_t n = samplesFor(seconds);
    Samples out(n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double f = f0 * std::pow(double(f1) / f0, t / seconds);
        phase += f / kRate;
        double m = fmIndex * std::sin(kTwoPi * phase * fmRatio);
        out[i] = float(std::sin(kTwoPi * phase + m) * std::exp(-t / decay) * std::min(1.0, t / 0.002));
    }
    return out;
}

Samples kick(float seconds) { return sweep(150, 40, seconds, 0.12f); }

Samples snare(uint32_t seed, float seconds) {
    Samples out = sweep(220, 160, seconds, 0.05f);
    Samples n = noise(seed, out.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = 0.5f * out[i] + 0.6f * n[i] * float(std::exp(-double(i) / kRate / 0.07));
    return out;
}

Samples hat(uint32_t seed, float seconds) {
    Samples n = noise(seed, samplesFor(seconds));
    Samples out(n.size());
    // The difference between neighbouring samples removes the low frequencies. Sample 0 has no
    // predecessor and stays 0.
    for (size_t i = 1; i < n.size(); ++i) out[i] = (n[i] - n[i - 1]) * 0.5f * float(std::exp(-double(i) / kRate / 0.015));
    return out;
}

// Grows dst with silence when src reaches past its end. src must be a different buffer, as
// resizing dst would change it too.
void mixAt(Samples& dst, const Samples& src, size_t offset, float gain) {
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[offset + i] += src[i] * gain;
}

void mixInto(Samples& dst, const Samples& src, double offsetSeconds, float gain) {
    mixAt(dst, src, samplesFor(offsetSeconds), gain);
}

// The fade runs backwards from the last sample, which becomes 0. A sound shorter than the fade is
// faded over its whole length, and an empty one is left alone.
void finish(Samples& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    if (m > 0)
        for (float& v : s) v *= peak / m;
    size_t fade = std::min(s.size(), samplesFor(0.005));
    for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= float(i) / fade;
}

} // namespace datagen
