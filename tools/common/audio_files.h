#pragma once
// Writers for the sound files the game reads: plain PCM WAV and Ogg Vorbis.
// Both are deterministic (the same samples give the same bytes), so generated
// data and test files are reproducible.
//
// The game's WAV reader takes channels at byte 22, the rate at 24, bits per
// sample at 34, then scans from byte 36 for "ta" (the end of "data") and
// reads the 32-bit length after it. These writers always emit the canonical
// 44-byte header: "RIFF" size "WAVE", a 16-byte "fmt " chunk (format 1),
// then "data" with its length and the samples. 8-bit samples are unsigned
// (128 is silence), 16-bit samples signed little-endian; channels interleave.
#include <cstdint>
#include <string>
#include <vector>

namespace dz_tools {

// The stream serial number of every Ogg file we write.
constexpr int kOggSerial = 0x445a5631;

// The whole WAV file in memory. bits is 8 or 16, channels 1 or 2; pcm holds
// the raw sample bytes as they go into the "data" chunk.
std::vector<uint8_t> makeWav(int channels, int rate, int bits, const std::vector<uint8_t>& pcm);
// 16-bit WAV from interleaved samples.
std::vector<uint8_t> makeWav16(int channels, int rate, const std::vector<int16_t>& samples);

// Ogg Vorbis (VBR at the given quality, -0.1 .. 1.0) from interleaved samples
// in -1 .. 1. Empty on failure (bad channel count or rate, encoder refusal).
std::vector<uint8_t> makeOggVorbis(int channels, int rate, const std::vector<float>& samples, float quality = 0.4f);

// The same, written to a file; parent folders are created. False on failure.
bool writeWav(const std::string& path, int channels, int rate, int bits, const std::vector<uint8_t>& pcm);
bool writeWav16(const std::string& path, int channels, int rate, const std::vector<int16_t>& samples);
bool writeOggVorbis(const std::string& path, int channels, int rate, const std::vector<float>& samples,
                    float quality = 0.4f);

// Float samples (-1 .. 1, clamped) to 16-bit, rounded to nearest.
std::vector<int16_t> toPcm16(const std::vector<float>& samples);

} // namespace dz_tools
