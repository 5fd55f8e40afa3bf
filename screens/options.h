#pragma once
// The options and progress file "user/opt" (12 raw bytes: screen style,
// visual sync, language, background movie, master volume step, three reserved
// bytes, the progress word most significant byte first), the option labels,
// the volume steps and what each progress bit opens.
#include <cstdint>
#include <string>
#include <vector>

extern const char* const kOptionsPath; // "user/opt"
constexpr int kOptionCount = 8;
constexpr int kOptionsFileSize = 12;

// Option indices.
constexpr int kOptScreenStyle = 0;
constexpr int kOptVisualSync = 1;
constexpr int kOptLanguage = 2;
constexpr int kOptBackMovie = 3;
constexpr int kOptMasterVolume = 4;

extern const char* const g_screenStyleNames[3]; // "window", "full screen", "choose each"
extern const char* const g_visualSyncNames[3];  // "by Program", "by DirectX", "choose each"
extern const char* const g_languageNames[3];    // "English", "Japanese", "Korean"
extern const char* const g_onOffNames[2];       // "Off", "On"

struct CoptionsRecord {
    int32_t options[kOptionCount] = {};
    uint32_t progress = 0;
};

// The file's bytes as the game uses them. A value outside its option's range
// counts as 0 (the volume step outside 0..16 too); the background movie is on
// for any value but 0, a missing byte included, as every match reads it;
// missing reserved and progress bytes count as 0. No file: everything 0.
CoptionsRecord decodeOptions(const std::vector<uint8_t>* bytes);
std::vector<uint8_t> encodeOptions(const CoptionsRecord& record);
CoptionsRecord readOptionsFile(const std::string& path = kOptionsPath);
// Replaces the file whole (through a temporary file); false when it cannot
// be written, and the old file then stays as it was.
bool writeOptionsFile(const CoptionsRecord& record, const std::string& path = kOptionsPath);

// The attenuation (hundredths of a decibel) of master-volume step 0..16.
int masterVolumeAttenuation(int step);

// Progress bits.
constexpr uint32_t kProgressAllStories = 0x1;
constexpr uint32_t kProgressStage11Won = 0x2;
constexpr uint32_t kProgressStage10Won = 0x4;
constexpr uint32_t kProgressNoContinue = 0x8;
constexpr uint32_t kProgressFreeBattleWin = 0x400000;

// Whether the stage picker offers stage row s (0..15).
bool stageOpen(uint32_t progress, int stageRow);
// Whether the character grid shows cell v (0..13).
bool gridCellShown(uint32_t progress, int cell);
