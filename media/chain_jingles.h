#pragma once
// Chain jingles: short phrases per chain level, read from a stage's
// "mml.txt", whose notes are one character's instrument samples queued on the
// music clock's steps, each with three fading echoes.
//
// mml.txt is read in text mode. At each "#" a command word is read up to the
// first space (or line end; longer than 63 bytes: cut):
//   #MAS_QUANT d      the next byte is one digit: jingles start only on
//                     steps that are multiples of d (0 counts as 1; a
//                     non-digit leaves it unchanged; 2 when the file has none)
//   #MML i,n,notes    phrase i (0..15; others are read and dropped) with n
//                     steps per bar (0: silent); in i and n only digits count.
// Notes: a..g (either case) pick the semitone (c0 d2 e4 f5 g7 a9 b11), "+" or
// "#" sharpen, "-" flattens, a digit sets the octave (4 at the line's start),
// "r" rests; "," appends the current note at the current step and moves one
// step on, "&" appends it without moving (chords), ";" or the line end
// appends it and ends the line. Appending keeps the current note; only "r"
// clears it; "," and "&" reset the accidental. Note number = octave x 12 +
// semitone + accidental; its sound is "instrument/<name>/voice_%03d" with
// note - 36 (c of octave 4 is voice_012).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CjinglePhrase {
public:
    CjinglePhrase() = default;
    int32_t length = 16;                              // steps per bar
    std::vector<std::pair<int32_t, int32_t>> notes;   // (note number, step)
};

class CchainJingleSet {
public:
    static constexpr int kPhrases = 16;
    int32_t quantise = 2;
    CjinglePhrase phrases[kPhrases];
};

// The live set of the match (null outside matches).
extern CchainJingleSet* g_chainJingles;

// True when the file cannot be opened (or no set exists); the phrases are
// emptied first either way.
bool loadChainJingles(const std::string& path);
// Queues phrase `level` (0..15) for the instrument, starting at the next
// step that is a multiple of the set's quantise.
void playChainJingle(int32_t level, int32_t pan, const std::string& instrument);

// The step the jingle starts on: the current step of a bar of `length` steps
// at clock time t (taken upward unless less than 0.02 steps past it), moved on
// to a multiple of quantise.
int32_t chainJingleStartStep(int32_t length, int32_t quantise, int32_t bpm, int32_t t);
