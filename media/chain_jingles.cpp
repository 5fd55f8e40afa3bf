/*
 * Reads short musical phrases from a text file and plays one of them for a given chain level,
 * lined up with the stage music. loadChainJingles() fills the set behind g_chainJingles with
 * notes, each a pitch and a step within the bar. playChainJingle() asks chainJingleStartStep() for
 * the next suitable step, shifts the whole phrase by it and queues each note with three fading
 * echoes. While the pointer is null, both loading and playing do nothing.
 */
#include "media/chain_jingles.h"

#include "media/file_guard.h"
#include "media/format_text.h"
#include "media/sound_manager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

CchainJingleSet* g_chainJingles = nullptr;

namespace {

// A bar of four beats in milliseconds times bpm, so bpm * t / kBar counts bars.
constexpr int64_t kBar = 240000;
constexpr int kWordSize = 64;
constexpr int32_t kNumberLimit = 1000000; // far beyond any phrase; stops overflow

// Digits up to a comma; other bytes are skipped. False when the line or the
// file ended first.
bool readDigitsToComma(CfileGuard& file, int32_t& value) {
    // A field without digits reads as 0. A minus sign is skipped like other bytes, so the result
    // is never negative and the caller need only check the upper bound.
    value = 0;
    for (;;) {
        int c = file.getByte();
        if (c < 0 || c == '\n') return false;
        if (c == ',') return true;
        if (c >= '0' && c <= '9') value = std::min(value * 10 + (c - '0'), kNumberLimit);
    }
}

int semitoneOf(int c) {
    // Setting bit 0x20 turns a capital letter into its small one, so both cases name the same
    // note.
    switch (c | 0x20) {
    case 'c': return 0;
    case 'd': return 2;
    case 'e': return 4;
    case 'f': return 5;
    case 'g': return 7;
    case 'a': return 9;
    case 'b': return 11;
    default: return -1;
    }
}

void readMml(CfileGuard& file, CchainJingleSet& set, const std::string& path) {
    int32_t index = 0;
    int32_t length = 0;
    if (!readDigitsToComma(file, index) || !readDigitsToComma(file, length)) return;
    if (length > kMaxGridPerBar) {
        std::fprintf(stderr, "warning: %s: phrase %d has %d steps per bar, past the %d music can use; it stays silent\n",
                     path.c_str(), index, length, kMaxGridPerBar);
        // Length 0 keeps the phrase silent in playChainJingle(), while its notes are still read so
        // that the line is consumed.
        length = 0;
    }
    // A phrase outside the set is read and dropped.
    CjinglePhrase dropped;
    CjinglePhrase& phrase = index < CchainJingleSet::kPhrases ? set.phrases[index] : dropped;
    phrase.length = length;

    bool hasNote = false;
    int32_t semitone = 0;
    int32_t accidental = 0;
    int32_t octave = 4;
    int32_t step = 0;
    auto append = [&] {
        // Octave 4 with "e+" gives 4 * 12 + 4 + 1 = 53. Notes are added to those already there, so
        // two lines for one index sound together.
        if (hasNote) phrase.notes.emplace_back(octave * 12 + semitone + accidental, step);
    };
    for (;;) {
        int c = file.getByte();
        if (c < 0 || c == '\n' || c == ';') {
            append();
            return;
        }
        int s = c < 128 ? semitoneOf(c) : -1;
        if (s >= 0 && std::isalpha(c)) {
            semitone = s;
            // Stays set across commas: "c,,e" repeats c on step 1, and "c,r,e" leaves that step
            // silent. The octave carries over likewise, but an accidental lasts only to the next
            // comma or "&".
            hasNote = true;
        } else if (c == '+' || c == '#') {
            accidental += 1;
        } else if (c == '-') {
            accidental -= 1;
        } else if (c >= '0' && c <= '9') {
            octave = c - '0';
        } else if (c == 'r') {
            hasNote = false;
        } else if (c == ',') {
            append();
            ++step;
            accidental = 0;
        } else if (c == '&') {
            // Adds another note on the same step, which makes a chord.
            append();
            accidental = 0;
        }
    }
}

} // namespace

// Returns true when there is no set or the file cannot be opened, false once it was read. Old
// notes are dropped before opening, so a missing file leaves every phrase empty.
bool loadChainJingles(const std::string& path) {
    if (!g_chainJingles) return true;
    CchainJingleSet& set = *g_chainJingles;
    set.quantise = 2;
    for (CjinglePhrase& p : set.phrases) p.notes.clear();

    CfileGuard file(path, true);
    if (!file.isOpen()) return true;
    for (;;) {
        int c = file.getByte();
        if (c < 0) break;
        if (c != '#') continue;
        char word[kWordSize];
        int length = 0;
        for (;;) {
            c = file.getByte();
            if (c < 0 || c == ' ' || c == '\n') break;
            if (length < kWordSize - 1) word[length++] = char(c);
        }
        word[length] = 0;
        if (c != ' ') continue; // a word without arguments does nothing
        if (!std::strcmp(word, "MAS_QUANT")) {
            int d = file.getByte();
            // One digit is read; 0 is raised to 1.
            if (d >= '0' && d <= '9') set.quantise = std::max(d - '0', 1);
        } else if (!std::strcmp(word, "MML")) {
            readMml(file, set, path);
        }
    }
    return false;
}

int32_t chainJingleStartStep(int32_t length, int32_t quantise, int32_t bpm, int32_t t) {
    if (length <= 0) return 0;
    const int64_t d = length;
    const int64_t barOfSteps = d * kBar;
    // C's truncating remainder, as everywhere on the music clock.
    double f = double(int64_t(((CmusicWide(bpm) * t + kBar) * d) % barOfSteps)) / double(barOfSteps);
    // Adding 0.98 rounds up to the next step, unless the current one began less than about 0.02
    // steps ago. With 16 steps, 120 bpm and t = 300 the position is 2.4, so s is 3; a quantise of
    // 2 then moves it to 4.
    int32_t s = int32_t(int64_t(std::trunc(double(d) * f + 0.98)) % d);
    // The search always ends, because s wraps to 0 at the latest and 0 fits any q.
    const int32_t q = std::max(quantise, 1);
    while (s % q != 0) s = (s + 1) % length;
    return s;
}

void playChainJingle(int32_t level, int32_t pan, const std::string& instrument) {
    if (!g_chainJingles || level < 0 || level >= CchainJingleSet::kPhrases) return;
    const CjinglePhrase& phrase = g_chainJingles->phrases[level];
    const int32_t d = phrase.length;
    if (d <= 0) return;
    const CmusicClock& clock = g_soundManager.clock;
    // Worked out once, so all notes of the phrase shift by the same amount.
    const int32_t s = chainJingleStartStep(d, g_chainJingles->quantise, clock.bpm, clock.curMs);

    struct Echo {
        int32_t delay; // in sixteenths of the bar's steps
        int32_t volume;
    };
    // Each echo is 900 lower in volume and 3/16 of a bar later than the one before.
    static constexpr Echo kEchoes[] = {{0, -300}, {3, -1200}, {6, -2100}, {9, -3000}};
    for (const auto& [note, step] : phrase.notes) {
        Csound* sound = g_soundManager.getSound(formatText("instrument/%s/voice_%03d", instrument.c_str(), note - 36));
        for (const Echo& echo : kEchoes) {
            CsoundEvent event;
            event.volume = echo.volume;
            event.pan = pan;
            event.frequency = 44100;
            event.period = d;
            event.division = d;
            // In a phrase of 16 steps, step 2 with start 4 and the echo of delay 6 lands at 12.
            // The sum may exceed the period and is not wrapped here.
            event.offset = int32_t(int64_t(step) + s + int64_t(echo.delay) * d / 16);
            sound->queue(event);
        }
    }
}
