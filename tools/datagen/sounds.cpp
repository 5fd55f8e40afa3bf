/*
 * Synthesises the effects and instrument notes and writes them as WAV or Ogg Vorbis files below
 * sound/. Each sound is built in memory from synth voices, passed through finish to set its peak
 * and fade its end, then handed to one of the two writers, which add the folder and extension.
 * Levelling has to follow mixing, because mixing adds samples without any limit. Seeds are
 * constants or come from loop values, so the same tables give the same samples.
 */
#include "tools/datagen/sounds.h"

#include <cmath>

#include "tools/common/audio_files.h"

namespace datagen {

void writeWavSound(Output& out, const std::string& name, const Samples& s) {
    std::string file = "sound/" + name + ".wav";
    if (!dz_tools::writeWav16(out.prepare(file), 1, kRate, dz_tools::toPcm16(s))) out.fail(file, "WAV writer failed");
    out.written(file);
}

void writeOggSound(Output& out, const std::string& name, const Samples& s) {
    std::string file = "sound/" + name + ".ogg";
    if (!dz_tools::writeOggVorbis(out.prepare(file), 1, kRate, s, 0.3f)) out.fail(file, "Ogg Vorbis writer failed");
    out.written(file);
}

namespace {

// Note k starts at step * k seconds: {880, 1320} with step 0.05 and length 0.18 gives 0.23 s in
// all. The decay constant is a third of the length, so a note is down to about 5% when it ends.
Samples blip(std::initializer_list<float> notes, float step, float length, float fmIndex) {
    Samples s;
    int k = 0;
    for (float f : notes) mixInto(s, sweep(f, f * 1.01f, length, length / 3, fmIndex, 2), step * k++, 1.0f);
    finish(s, 0.7f);
    return s;
}

} // namespace

void writeEffects(Output& out, const Tables& t) {
    writeWavSound(out, "common/decide", blip({880, 1320}, 0.05f, 0.18f, 1.2f));
    writeWavSound(out, "common/back", blip({990, 660}, 0.05f, 0.18f, 1.0f));
    writeWavSound(out, "common/minidecide", blip({1320}, 0, 0.08f, 0.8f));
    writeWavSound(out, "common/slider", blip({2200}, 0, 0.03f, 0.3f));
    writeWavSound(out, "common/within", blip({1760}, 0, 0.05f, 0.2f));
    {
        Samples s = blip({3000}, 0, 0.02f, 0.5f); // the typing click
        // blip has already scaled this to 0.7; the second pass lowers the peak to 0.4.
        finish(s, 0.4f);
        writeWavSound(out, "common/text++", s);
    }
    {
        // The intro chime: a rising bell chord.
        Samples s;
        int k = 0;
        for (int note : {48, 55, 60, 64, 67, 72}) mixInto(s, renderNote(Timbre::Bell, noteFrequency(note), 1.8f), 0.07 * k++, 0.5f);
        finish(s, 0.8f);
        writeWavSound(out, "common/logo", s);
    }
    {
        // A drone breaking: a thump, a falling tone and a noise burst.
        Samples s = kick(0.5f);
        mixInto(s, sweep(600, 90, 0.45f, 0.15f, 3, 1.5f), 0, 0.6f);
        Samples n = noise(42, samplesFor(0.4));
        for (size_t i = 0; i < n.size(); ++i) n[i] *= float(std::exp(-double(i) / kRate / 0.08));
        mixInto(s, n, 0, 0.5f);
        finish(s, 0.85f);
        writeWavSound(out, "common/break", s);
    }
    // Each stage's match sounds, pitched to the stage.
    for (size_t i = 0; i < t.stages.size(); ++i) {
        const std::string folder = "skin/" + t.stages[i].id + "/";
        // Shifts by -3 to +3 semitones, repeating every seven stages: stage 0 gets 0.84, stage 3
        // exactly 1. The cast to int comes before the subtraction because an unsigned i % 7 would
        // wrap below zero.
        float k = float(std::pow(2.0, (int(i % 7) - 3) / 12.0));
        Samples shot = sweep(1400 * k, 500 * k, 0.12f, 0.05f, 1.5f, 0.5f + 0.25f * (i % 4));
        finish(shot, 0.6f);
        writeWavSound(out, folder + "shot", shot);
        Samples swap = blip({700 * k, 1050 * k}, 0.03f, 0.07f, 0.6f);
        writeWavSound(out, folder + "swap", swap);
        Samples clear;
        int n = 0;
        for (int note : {60, 64, 67, 72}) mixInto(clear, renderNote(Timbre::Glass, noteFrequency(note) * k, 0.5f), 0.04 * n++, 0.4f);
        Samples sparkle = hat(uint32_t(i) + 7, 0.2f);
        mixInto(clear, sparkle, 0, 0.5f);
        finish(clear, 0.6f);
        writeWavSound(out, folder + "clear", clear);
    }
}

void writeInstruments(Output& out, const Tables& t, const std::vector<int>& voices) {
    for (const std::string& name : t.instruments()) {
        Timbre timbre = timbreFor(name);
        // Both loaders are used: the two shared instruments as WAV, the others as Ogg.
        bool wav = name == "guitar" || name == "choir";
        for (int v : voices) {
            // Voice 21 becomes note 57, which is 440 Hz. The seed differs per voice, so plucked
            // and breathy timbres do not repeat one noise pattern across the scale.
            Samples s = renderNote(timbre, noteFrequency(v + 36), 0.5f, uint32_t(v) * 31 + 3);
            finish(s, 0.55f);
            char file[160];
            std::snprintf(file, sizeof file, "instrument/%s/voice_%03d", name.c_str(), v);
            if (wav)
                writeWavSound(out, file, s);
            else
                writeOggSound(out, file, s);
        }
    }
}

} // namespace datagen
