/*
 * Parses a stage's music script into a list of entries and plays them in step with the shared
 * music clock. load() reads the script and calls advance(), which selects an entry, restarts the
 * clock and sets its loop length. After that, tick() compares the clock's previous and current
 * times each frame and plays part B or part A when its point has been passed. An entry that plays
 * once hands over through two flags: advancePending turns part B into part C and raises
 * advanceDue, and the next part A then moves on first.
 */
#include "media/bgm_sequencer.h"

#include "media/file_guard.h"
#include "media/format_text.h"
#include "media/sound_manager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// One bar of four beats in milliseconds times bpm: at 120 bpm a bar lasts 2000 ms, and 2000 * 120
// = 240000.
constexpr int64_t kBar = 240000;
constexpr int kKeywordSize = 64;
// The byte the script's reader took for the end of the file.
constexpr int kEndByte = 0xFF;

// The range test comes first because isalnum() is undefined for a negative value such as the one
// getByte() gives at the end of the file.
bool isKeywordByte(int c) { return c >= 0 && c < 128 && (std::isalnum(c) || c == '_'); }

void stopIfLoaded(const std::string& name) {
    // Only sounds still registered can be sounding; stopping must not load.
    auto found = g_soundManager.registry.find(name);
    if (found != g_soundManager.registry.end()) found->second->stop();
}

int32_t clampToInt32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// What one script may make: entries and sound loads (a stage uses a handful).
constexpr size_t kMaxEntries = 256;
constexpr int kMaxSoundSets = 256;

// A value in 1..limit; 0 and below are ignored quietly (the game's own
// scripts never hold them), larger ones with a word on standard error.
bool usable(const std::string& path, const char* keyword, int value, int limit) {
    if (value > limit)
        std::fprintf(stderr, "warning: %s: %s %d is past the %d music can use; ignored\n", path.c_str(), keyword, value,
                     limit);
    return value > 0 && value <= limit;
}

} // namespace

CbgmSequencer::CbgmSequencer() { g_quantize = 16; }

void CbgmSequencer::load(const std::string& name) {
    // Must run while entries still holds the old names. load() itself only appends to the list;
    // clear() is what empties it.
    stop();
    volume = 0;
    folder = name + "/";
    stopped = false;

    const std::string path = formatText("data/sound/%sbgm.txt", folder.c_str());
    CfileGuard file(path);
    if (!file.isOpen()) {
        stopped = true;
        return;
    }
    CbgmEntry buffer;
    CmusicClock& clock = g_soundManager.clock;
    bool ended = false;
    int soundSets = 0;
    bool cutShort = false;
    while (!ended) {
        int c;
        do {
            c = file.getByte();
        } while (c >= 0 && c != kEndByte && c != '#');
        if (c != '#') break;

        char keyword[kKeywordSize];
        int length = 0;
        for (;;) {
            c = file.getByte();
            // A "#" directly after a keyword is swallowed here, so in "#NEXT#AUTO" the second word
            // is skipped as plain text.
            if (!isKeywordByte(c)) break; // that byte is consumed
            if (length < kKeywordSize - 1) keyword[length++] = char(c);
        }
        keyword[length] = 0;
        // The keyword cut off by the end of the file is still carried out; only the next round of
        // the loop is stopped.
        if (c < 0 || c == kEndByte) ended = true;

        int n = 0;
        if (!std::strcmp(keyword, "SET_SEQ")) {
            file.readInt(buffer.lenA);
            file.readInt(buffer.lenB);
        } else if (!std::strcmp(keyword, "SET_SND")) {
            // Leaves the whole reading loop; entries appended so far are kept and still play.
            if (soundSets == kMaxSoundSets) {
                cutShort = true;
                break;
            }
            ++soundSets;
            buffer.partA = folder + readQuotedField(file);
            buffer.partB = folder + readQuotedField(file);
            buffer.partC = folder + readQuotedField(file);
            g_soundManager.getSound(buffer.partA);
            g_soundManager.getSound(buffer.partB);
            g_soundManager.getSound(buffer.partC);
        } else if (!std::strcmp(keyword, "BPM")) {
            file.readInt(n);
            if (usable(path, keyword, n, kMaxBpm)) clock.bpm = n;
        } else if (!std::strcmp(keyword, "VOLUME")) {
            file.readInt(n);
            volume = clampToInt32(int64_t(n) * 100);
        } else if (!std::strcmp(keyword, "QUANTIZE")) {
            file.readInt(n);
            if (usable(path, keyword, n, kMaxGridPerBar)) g_quantize = n;
        } else if (!std::strcmp(keyword, "SEQ_BASE")) {
            file.readInt(n);
            if (usable(path, keyword, n, kMaxGridPerBar)) seqBase = n;
        } else if (!std::strcmp(keyword, "NEXT") || !std::strcmp(keyword, "AUTO")) {
            if (entries.size() == kMaxEntries) {
                cutShort = true;
                break;
            }
            buffer.autoAdvance = keyword[0] == 'A';
            entries.push_back(buffer);
        } else if (!std::strcmp(keyword, "END")) {
            ended = true;
        }
    }

    if (cutShort)
        std::fprintf(stderr, "warning: %s: more than %zu entries or %d sound sets; the rest of the script is ignored\n",
                     path.c_str(), kMaxEntries, kMaxSoundSets);

    if (entries.empty()) {
        stopped = true;
        return;
    }
    clock.restart();
    // advance() adds one, so -1 makes it start at entry 0.
    current = -1;
    advance();
}

void CbgmSequencer::tick() {
    if (stopped || entries.empty() || current < 0 || size_t(current) >= entries.size()) return;
    const CbgmEntry& e = entries[size_t(current)];
    const CmusicClock& clock = g_soundManager.clock;
    const int64_t cycle = (int64_t(e.lenA) + e.lenB) * kBar;
    // Both parts have length 0; the remainders below would divide by zero.
    if (cycle == 0) return;
    // Time times rate, divided by kBar, gives the position in script units.
    const int64_t rate = int64_t(clock.bpm) * seqBase;
    const int64_t lenB = e.lenB;
    // Each phase falls back when its part's point is passed. Phase A wraps at the start of the
    // cycle, while phase B is shifted by lenB and so wraps lenA units in. With lenA 3, lenB 1,
    // seqBase 4 and 120 bpm the cycle is 960000: A wraps at 2000 ms, B at 1500 ms.
    auto phaseB = [&](int32_t t) { return int64_t((CmusicWide(t) * rate + lenB * kBar) % cycle); };
    auto phaseA = [&](int32_t t) { return int64_t((CmusicWide(t) * rate + cycle) % cycle); };

    // B goes first, so that when both points fall in one frame the advanceDue it raises is seen by
    // playPartA().
    if (phaseB(clock.curMs) < phaseB(clock.prevMs)) playPartB();
    if (phaseA(clock.curMs) < phaseA(clock.prevMs)) playPartA();
}

void CbgmSequencer::playPartB() {
    const CbgmEntry& e = entries[size_t(current)];
    const std::string* name = &e.partB;
    // Comes before the length test, so a play-once entry with lenB 0 hands over although it plays
    // nothing here.
    if (advancePending) {
        advanceDue = true;
        name = &e.partC;
    }
    if (e.lenB == 0) return;
    g_soundManager.getSound(*name)->play(volume, 0, false, 44100);
}

void CbgmSequencer::playPartA() {
    // The entry is looked up only after this call, which changes current; the part A heard is the
    // new entry's.
    if (advanceDue) advance();
    const CbgmEntry& e = entries[size_t(current)];
    if (e.lenA == 0) return;
    g_soundManager.getSound(e.partA)->play(volume, 0, false, 44100);
}

void CbgmSequencer::advance() {
    advancePending = false;
    advanceDue = false;
    if (entries.empty()) {
        stopped = true;
        return;
    }
    // The remainder leads from the last entry back to 0; a lone entry follows itself.
    current = int32_t((int64_t(current) + 1) % int64_t(entries.size()));
    const CbgmEntry& e = entries[size_t(current)];
    CmusicClock& clock = g_soundManager.clock;
    clock.restart();
    int64_t loop = 0;
    // The cycle in milliseconds: 4 units at seqBase 4 and 120 bpm give 4 * 240000 / 4 / 120 =
    // 2000. The guard avoids dividing by zero.
    if (seqBase > 0 && clock.bpm > 0) loop = (int64_t(e.lenA) + e.lenB) * kBar / seqBase / clock.bpm;
    clock.loopMs = clampToInt32(loop);
    advancePending = e.autoAdvance;
}

void CbgmSequencer::stop() {
    g_soundEvents.clear();
    for (const CbgmEntry& e : entries) {
        stopIfLoaded(e.partC);
        stopIfLoaded(e.partB);
        stopIfLoaded(e.partA);
    }
}

void CbgmSequencer::clear() {
    g_soundEvents.clear();
    entries.clear();
    folder.clear();
}
