#pragma once
// A working folder with its own data/sound/ tree for sound tests, a manual
// clock, and a sound manager left as it was found.
#include "media/sound_manager.h"
#include "platform/clock.h"
#include "tests/support/temp_dir.h"
#include "tools/common/audio_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        resetManager();
    }
    void TearDown() override {
        resetManager();
        std::filesystem::current_path(previous_);
    }
    static void resetManager() {
        g_soundManager.clearRegistry();
        g_soundManager.setMasterVolume(0);
        g_soundManager.clock.bpm = 120;
        g_soundManager.clock.reset();
        g_quantize = 16;
    }

    // Writes bytes under data/sound/ (name with extension).
    void writeSound(const std::string& name, const std::vector<uint8_t>& bytes) const {
        dir_.write("data/sound/" + name, std::string(bytes.begin(), bytes.end()));
    }
    void writeText(const std::string& path, const std::string& text) const { dir_.write(path, text); }
    // A short 8-bit mono WAV (a few frames of a square wave).
    void writeShortWav(const std::string& stem, int frames = 64) const {
        std::vector<uint8_t> pcm(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i) pcm[size_t(i)] = i % 8 < 4 ? 200 : 56;
        writeSound(stem + ".wav", dz_tools::makeWav(1, 44100, 8, pcm));
    }

    static std::vector<int16_t> sine(int frames, int periods, double amplitude = 32767.0) {
        std::vector<int16_t> s(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i)
            s[size_t(i)] = int16_t(std::lround(amplitude * std::sin(2.0 * M_PI * periods * i / frames)));
        return s;
    }

    TempDir dir_;
    platform::ManualClock clock_{5000};
    platform::ScopedClock installed_{clock_};

private:
    std::filesystem::path previous_;
};
