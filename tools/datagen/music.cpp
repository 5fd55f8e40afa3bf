/*
 * Composes music from the stage tables and writes it as audio parts plus the text files that
 * sequence them. songOf turns a stage's row number into tempo, key and seed; renderPart mixes two
 * bars from synthesised notes, and phrase gives the jingle steps that mmlText spells out and
 * jingleVoices collects. Stage parts are scaled together, the menu and ending loops have their
 * tails folded round, and story cues are faded. Reordering the stages changes their songs.
 */
#include "tools/datagen/music.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "tools/datagen/canvas.h"
#include "tools/datagen/sounds.h"
#include "tools/datagen/synth.h"

namespace datagen {
namespace {

const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

struct Song {
    int bpm;
    int root; // a note of octave 4 (48..59)
    bool minor;
    Timbre lead;
    uint32_t seed;

    int degree(int d) const { // scale degree (may exceed 6) to a note
        // Integer division truncates towards zero, so negative degrees need their own formula to
        // round down and keep i in 0..6. For d = -1, oct is -1 and i is 6, a major song's root -
        // 1; for d = 9, oct is 1 and i is 2, root + 16.
        int oct = d >= 0 ? d / 7 : -((6 - d) / 7);
        int i = d - oct * 7;
        return root + 12 * oct + (minor ? kMinor : kMajor)[i];
    }
    double beat() const { return 60.0 / bpm; }
};

// writeStageMusic and jingleVoices both build their songs here, so the voices match the phrases
// written. Row 0 gives 112 bpm in major at note 48, row 1 gives 125 bpm in minor at 53. A stage
// whose id has no character gets strings.
Song songOf(const Tables& t, size_t i) {
    const StageRow& s = t.stages[i];
    const CharacterRow* c = t.character(s.id);
    Song song;
    song.bpm = 112 + int((i * 13) % 48);
    song.root = 48 + int((i * 5) % 12);
    song.minor = i % 2 == 1;
    song.lead = c ? timbreFor(c->instrument) : Timbre::Strings;
    song.seed = hash32(uint32_t(i) + 900);
    return song;
}

struct Rng {
    uint32_t s;
    uint32_t next(uint32_t n) {
        s = hash32(s + 0x9e3779b9u);
        return s % n;
    }
};

// Two bars over two chords (scale degrees), with the layers asked for.
Samples renderPart(const Song& song, int chord1, int chord2, bool drums, bool bass, bool melody, bool fill, uint32_t seed) {
    double beat = song.beat();
    Samples s(samplesFor(8 * beat));
    Rng rng{seed};
    for (int bar = 0; bar < 2; ++bar) {
        int chord = bar == 0 ? chord1 : chord2;
        double t0 = bar * 4 * beat;
        for (int k = 0; k < 3; ++k)
            mixInto(s, renderNote(Timbre::Pad, noteFrequency(song.degree(chord + 2 * k)), float(4 * beat + 0.3)), t0, 0.12f);
        if (bass)
            for (int e = 0; e < 8; ++e) {
                // The bass sits an octave under the chord's root and jumps up 7 semitones on
                // eighths 3 and 7.
                int note = song.degree(chord) - 12 + ((e % 4 == 3) ? 7 : 0);
                mixInto(s, renderNote(Timbre::Pluck, noteFrequency(note), float(beat * 0.5 + 0.1), seed + e), t0 + e * beat / 2, 0.3f);
            }
        if (drums)
            for (int e = 0; e < 8; ++e) {
                double at = t0 + e * beat / 2;
                if (e % 4 == 0) mixInto(s, kick(), at, 0.55f);
                if (e % 4 == 2) mixInto(s, snare(seed + e), at, 0.3f);
                mixInto(s, hat(seed * 3 + e), at, 0.18f);
                if (fill && bar == 1 && e >= 4) mixInto(s, snare(seed + 40 + e), at + beat / 4, 0.22f);
            }
        if (melody)
            for (int e = 0; e < 8;) {
                // Each step draws a length of one or two eighths, then a rest with 3 chances in
                // 10, and only sounding notes draw a pitch. An added or dropped draw shifts the
                // rest of the melody.
                int hold = 1 + int(rng.next(2));
                if (rng.next(10) >= 3) {
                    int note = song.degree(chord + 7 + 2 * int(rng.next(3)));
                    mixInto(s, renderNote(song.lead, noteFrequency(note), float(hold * beat / 2 + 0.15), seed + e), t0 + e * beat / 2, 0.22f);
                }
                e += hold;
            }
    }
    return s;
}

// Notes must not be negative, as % would then index before the table. Note 61 becomes 5c+.
std::string noteName(int note) {
    static const char* names[12] = {"c", "c+", "d", "d+", "e", "f", "f+", "g", "g+", "a", "a+", "b"};
    return std::to_string(note / 12) + names[note % 12];
}

// The notes of jingle phrase `level`: a rising arpeggio that grows with the
// chain; the special run's phrase (level 6) ends on a chord.
std::vector<std::vector<int>> phrase(const Song& song, int level) {
    // Levels above 6 start over: 7 gives 1, 12 gives 6 and 15 gives 3, while 0 shares level 1's
    // phrase. Steps are two degrees apart, and from 4 on the run begins two degrees higher.
    int l = level == 0 ? 1 : (level - 1) % 6 + 1;
    std::vector<std::vector<int>> steps;
    int count = 2 + l;
    for (int k = 0; k < count; ++k) steps.push_back({song.degree(2 * k + (l >= 4 ? 2 : 0))});
    if (l == 6) steps.push_back({song.degree(7), song.degree(9), song.degree(11)});
    return steps;
}

std::string mmlText(const Song& song, const std::string& id) {
    std::string text = "Chain jingles of the stage " + id + ": one phrase per chain level.\n";
    text += "#MAS_QUANT 2\n";
    for (int level = 0; level < 16; ++level) {
        text += "#MML " + std::to_string(level) + ",16,";
        bool first = true;
        for (const std::vector<int>& step : phrase(song, level)) {
            if (!first) text += ",";
            first = false;
            // Commas part the steps and & joins the notes of one step. Level 0 of stage row 0
            // reads #MML 0,16,4c,4e,4g.
            for (size_t k = 0; k < step.size(); ++k) text += (k ? "&" : "") + noteName(step[k]);
        }
        text += "\n";
    }
    return text;
}

std::string bgmText(const Song& song, const std::string& id) {
    char buf[1024];
    // The part names must equal the file names that writeStageMusic gives its sounds.
    std::snprintf(buf, sizeof buf,
                  "Music of the stage %s: an intro played once, then a loop of two parts.\n"
                  "#BPM %d\n#SEQ_BASE 4\n#VOLUME -2\n#QUANTIZE 16\n#SET_SEQ 8,8\n"
                  "#SET_SND \"intro_a\",\"intro_c\",\"intro_c\"\n#AUTO\n"
                  "#SET_SND \"loop_a\",\"loop_b\",\"loop_b\"\n#NEXT\n#END\n",
                  id.c_str(), song.bpm);
    return buf;
}

// Folds whatever rings past the loop's end back onto its start, so that the
// looped buffer has no seam.
Samples looped(Samples s, size_t length) {
    for (size_t i = length; i < s.size(); ++i) s[i % length] += s[i];
    s.resize(length);
    return s;
}

// One factor for all parts keeps their relative loudness. Silent input stays as it is, which also
// avoids dividing by zero.
void scaleAll(std::vector<Samples*> parts, float peak) {
    float m = 0;
    for (Samples* p : parts)
        for (float v : *p) m = std::max(m, std::fabs(v));
    if (m > 0)
        for (Samples* p : parts)
            for (float& v : *p) v *= peak / m;
}

} // namespace

void writeStageMusic(Output& out, const Tables& t) {
    for (size_t i = 0; i < t.stages.size(); ++i) {
        const std::string& id = t.stages[i].id;
        Song song = songOf(t, i);
        std::string folder = "sound/skin/" + id + "/";
        out.writeText(folder + "bgm.txt", bgmText(song, id));
        out.writeText(folder + "mml.txt", mmlText(song, id));
        int tonicPair = song.minor ? 5 : 3; // vi or VI
        // Degrees count from 0, so 3 and 4 are the fourth and fifth steps of the scale. The intro
        // opens without drums or bass, and the seeds differ so that the loop parts get melodies of
        // their own.
        Samples introA = renderPart(song, 0, tonicPair, false, false, true, false, song.seed);
        Samples introC = renderPart(song, 3, 4, true, true, false, true, song.seed + 1);
        Samples loopA = renderPart(song, 0, tonicPair, true, true, true, false, song.seed + 2);
        Samples loopB = renderPart(song, 3, 4, true, true, true, false, song.seed + 3);
        scaleAll({&introA, &introC, &loopA, &loopB}, 0.8f);
        writeOggSound(out, "skin/" + id + "/intro_a", introA);
        writeOggSound(out, "skin/" + id + "/intro_c", introC);
        writeOggSound(out, "skin/" + id + "/loop_a", loopA);
        writeOggSound(out, "skin/" + id + "/loop_b", loopB);
    }
}

std::vector<int> jingleVoices(const Tables& t) {
    std::set<int> voices;
    for (size_t i = 0; i < t.stages.size(); ++i) {
        Song song = songOf(t, i);
        for (int level = 0; level < 16; ++level)
            for (const std::vector<int>& step : phrase(song, level))
                for (int note : step) voices.insert(note - 36);
    }
    // Every voice between the lowest and the highest, so that phrases edited
    // by hand within that range still sound.
    std::vector<int> out;
    // begin and rbegin need a set with something in it, so the table must hold at least one stage.
    for (int v = *voices.begin(); v <= *voices.rbegin(); ++v) out.push_back(v);
    return out;
}

namespace {

// Part a, then part b from bar 3, as a seamless loop of four bars.
void writeTwoPartLoop(Output& out, const std::string& name, const Song& song, Samples a, const Samples& b) {
    // Brings a to exactly two bars, dropping any tail, so that only sound past the end of b is
    // folded back.
    a.resize(samplesFor(8 * song.beat()));
    mixInto(a, b, 8 * song.beat(), 1.0f);
    Samples s = looped(a, samplesFor(16 * song.beat()));
    scaleAll({&s}, 0.75f);
    writeWavSound(out, name, s);
}

} // namespace

void writeStoryMusic(Output& out) {
    {
        // The menu loop: four bars at 120, seamless.
        Song song{120, 50, false, Timbre::Bell, 77};
        writeTwoPartLoop(out, "common/menu", song, renderPart(song, 0, 5, true, true, true, false, 1),
                         renderPart(song, 3, 4, true, true, true, false, 2));
    }
    {
        Song song{96, 53, false, Timbre::Harp, 91};
        writeTwoPartLoop(out, "common/ending", song, renderPart(song, 0, 3, false, true, true, false, 5),
                         renderPart(song, 4, 0, true, true, true, false, 6));
    }
    // Story cues, restarted on a fixed schedule: 7.5 s, 7.5 s and 11.25 s.
    struct Cue {
        const char* name;
        Song song;
        double seconds;
    } cues[] = {{"common/monologue", {64, 45, true, Timbre::Choir, 3}, 7.5},
                {"common/before_last", {64, 40, true, Timbre::Strings, 4}, 7.5},
                {"common/before_ending", {64, 48, false, Timbre::Choir, 5}, 11.25}};
    for (const Cue& cue : cues) {
        Samples s;
        int k = 0;
        // At 64 bpm a part lasts 7.5 s, so the shorter cues take one part and the 11.25 s cue
        // takes two, the second cut halfway. The half-second margin stops a new part from starting
        // right at the end.
        for (double at = 0; at < cue.seconds - 0.5; at += 8 * cue.song.beat(), ++k) {
            Samples part = renderPart(cue.song, (k % 2) ? 3 : 0, (k % 2) ? 4 : 5, false, false, true, false, cue.song.seed + k);
            mixInto(s, part, at, 1.0f);
        }
        s.resize(samplesFor(cue.seconds));
        // Fade the last second, the next start follows at once.
        size_t fade = samplesFor(1.0);
        // Counts back from the last sample, which gets 0, so a cue must last at least as long as
        // the fade.
        for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= float(i) / fade;
        scaleAll({&s}, 0.7f);
        writeOggSound(out, cue.name, s);
    }
}

} // namespace datagen
