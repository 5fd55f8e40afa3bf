#pragma once
// The application object in a fresh folder that sees the game's data, with a
// recording device, and counters of the menu sounds played; and the same for
// tests that run its screen functions.
#include "battle/character_table.h"
#include "media/draw_context.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "media/sound_manager.h"
#include "platform/gfx_recording.h"
#include "platform/window.h"
#include "screens/game_app.h"
#include "shell/next_frame.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        rec_ = &g_graphics.useRecordingDevice(true);
        g_input.reset();
        g_buttonHovered = g_buttonHoveredBefore = false;
        app_ = std::make_unique<CgameApp>();
        ASSERT_TRUE(loadCharacterTable() && loadStageTable()); // as the start-up does
    }
    void TearDown() override {
        app_.reset();
        g_input.reset();
        g_soundManager.clearRegistry();
        g_soundManager.setMasterVolume(0);
        g_graphics.shutdown();
    }

    // Plays of a sound since the last call for that name (fewer than 8).
    int newPlays(const std::string& name) {
        Csound* s = g_soundManager.getSound(name);
        int& last = lastVoice_[name];
        int n = (s->nextVoice - last + Csound::kVoices) % Csound::kVoices;
        last = s->nextVoice;
        return n;
    }
    void resetPlays() {
        for (const char* n : {"common/within", "common/decide", "common/back", "common/slider", "common/minidecide"})
            newPlays(n);
    }

    void pointAt(int x, int y) {
        g_input.mouseX = x;
        g_input.mouseY = y;
    }

    GameDataFolder dir_;
    platform::gfx::RecordingDevice* rec_ = nullptr;
    std::unique_ptr<CgameApp> app_;
    std::map<std::string, int> lastVoice_;
};

// The same for tests that run screen functions frame by frame: the quit flag,
// the frame pacing, the frame hook and the text log start and end clear.
class ScreenRunFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        platform::resetQuit();
        resetFramePacing();
    }
    void TearDown() override {
        setFrameFinishedHook(nullptr);
        setTextDrawLog(nullptr);
        platform::resetQuit();
        AppFixture::TearDown();
    }
};
