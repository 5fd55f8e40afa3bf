#pragma once
// The stage music: entries of a script "bgm.txt" in the stage's sound folder,
// each a cycle of part A (at the cycle's start) and part B (lenA units in),
// driven by the music clock whose tempo and loop it sets.
//
// bgm.txt is read as bytes. Each keyword stands right after a "#" and is a
// run of letters, digits and underscores (longer than 63 bytes: cut); the
// byte after it is consumed. Text outside keywords is ignored (comments).
//   #SET_SEQ lenA,lenB        part lengths in units (1 unit = 1/SEQ_BASE bar)
//   #SET_SND "a","b","c"      part A, B, C sounds (names below the stage
//                             folder, without extension), loaded at once
//   #BPM n                    tempo of the music clock (n > 0, else ignored)
//   #VOLUME n                 every part at n dB (n x 100 attenuation), n <= 0
//   #QUANTIZE n               g_quantize, the game sounds' grid (n > 0)
//   #SEQ_BASE n               units per bar (n > 0; 4 by default)
//   #NEXT                     append the entry buffer as a repeating entry
//   #AUTO                     append it as a play-once entry: its part B point
//                             plays part C instead and hands over to the next
//   #END                      end of the script (so do the end of the file
//                             and the byte 0xFF)
// Numbers are decimal digits up to a comma or line end, no spaces inside.
// The entry buffer carries over: values not set again keep the last entry's.
// After the last entry the music goes on with entry 0. A missing file, or no
// entry before the end, leaves the music silent.
#include <cstdint>
#include <string>
#include <vector>

struct CbgmEntry {
    std::string partA; // sound names below "data/sound/", folder included
    int32_t lenA = 0;
    std::string partB;
    int32_t lenB = 0;
    std::string partC;
    bool autoAdvance = false;
};

class CbgmSequencer {
public:
    CbgmSequencer(); // stopped, and g_quantize := 16

    // Stops, then reads "data/sound/<name>/bgm.txt" and starts entry 0.
    void load(const std::string& name);
    // Once per frame, before the music clock's tick.
    void tick();
    // Drops every queued event of the music clock (game sounds too) and stops
    // parts C, B and A of every entry. Does not set `stopped`.
    void stop();
    // Drops the queued events, removes all entries and empties the folder.
    void clear();

    void playPartA();
    void playPartB();
    void advance();

    std::string folder;
    std::vector<CbgmEntry> entries;
    int32_t seqBase = 4;
    bool stopped = true;
    int32_t current = 0;
    int32_t volume = 0;
    bool advancePending = false;
    bool advanceDue = false;
};
