/*
 * Turns the options file into a CoptionsRecord and back, and works out the volume and the unlocked
 * stages and characters from its values. decodeOptions and encodeOptions must agree on the byte
 * order, or saved progress would come back as different bits.
 */
#include "screens/options.h"

#include "platform/files.h"

#include <cmath>

const char* const kOptionsPath = "user/opt";
const char* const g_screenStyleNames[3] = {"window", "full screen", "choose each"};
const char* const g_visualSyncNames[3] = {"by Program", "by DirectX", "choose each"};
const char* const g_languageNames[3] = {"English", "Japanese", "Korean"};
const char* const g_onOffNames[2] = {"Off", "On"};

CoptionsRecord decodeOptions(const std::vector<uint8_t>* bytes) {
    CoptionsRecord r;
    if (!bytes) return r;
    // A missing byte gives -1, distinct from a stored 0: the background movie is on for the first
    // and off for the second.
    auto byteAt = [&](size_t i) { return i < bytes->size() ? int32_t((*bytes)[i]) : -1; };
    // Hand-edited or cut-off files must never index the label tables out of
    // range; the options screen then writes the mended values back.
    static const int32_t kLimit[5] = {2, 2, 2, 1, 16};
    for (int i = 0; i < kOptionCount; ++i) {
        int32_t b = byteAt(size_t(i));
        if (i == kOptBackMovie)
            r.options[i] = b == 0 ? 0 : 1;
        else if (i < 5)
            r.options[i] = b >= 0 && b <= kLimit[i] ? b : 0;
        else
            r.options[i] = b >= 0 ? b : 0;
    }
    // A missing byte still shifts the word, so the others keep their places: bytes 00 40 followed
    // by the end of the file give 0x400000.
    for (size_t i = 8; i < 12; ++i) {
        int32_t b = byteAt(i);
        r.progress = r.progress << 8 | uint32_t(b >= 0 ? b : 0);
    }
    return r;
}

std::vector<uint8_t> encodeOptions(const CoptionsRecord& r) {
    std::vector<uint8_t> bytes;
    bytes.reserve(kOptionsFileSize);
    for (int32_t v : r.options) bytes.push_back(uint8_t(v & 0xFF));
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(r.progress >> shift & 0xFF));
    return bytes;
}

CoptionsRecord readOptionsFile(const std::string& path) {
    auto bytes = platform::readFile(path);
    return decodeOptions(bytes ? &*bytes : nullptr);
}

bool writeOptionsFile(const CoptionsRecord& record, const std::string& path) {
    return platform::writeFileAtomic(path, encodeOptions(record));
}

// Steps 0..7 fall by 150 each; from 8 on, 600 is lost per halving of (16 - step) / 32, so step 8
// gives about -1200 and step 12 about -1800. Step 16 is handled apart because the logarithm of 0
// has no finite value.
int masterVolumeAttenuation(int step) {
    if (step <= 7) return -150 * step;
    if (step >= 16) return -6000;
    float f = float(16 - step) * 0.03125f;
    float l = float(std::log(double(f))) * 600.0f;
    return int(double(l) / std::log(2.0));
}

bool stageOpen(uint32_t progress, int s) {
    if (s < 0 || s >= 16) return false;
    // Stages 0..3 need no progress. Stage 14 tests bit 22, which is kProgressFreeBattleWin.
    return s < 4 || (progress >> (8 + s) & 1u) != 0;
}

// Progress 0x5 shows cells 0 and 9 but hides 4 and 13; the other cells of the grid do not depend
// on progress.
bool gridCellShown(uint32_t progress, int cell) {
    switch (cell) {
    case 0: return (progress & 0x1) != 0;
    case 4: return (progress & 0x2) != 0;
    case 9: return (progress & 0x4) != 0;
    case 13: return (progress & 0x8) != 0;
    default: return cell >= 0 && cell < 14;
    }
}
