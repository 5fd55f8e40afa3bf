/*
 * Plays the intro on its own and the whole program start under a manual clock and a recording
 * graphics device, then checks what was drawn, presented and heard. The first fixture keeps a full
 * draw list and checks its geometry and alpha. The second drives runGame, whose frame-finished
 * hook boils each frame down to a few counts and empties the recording before the next one.
 * Pacing, the quit flag and graphics are globals, so both fixtures reset them around each test.
 */
#include "media/draw_context.h"
#include "media/input_state.h"
#include "media/sound_manager.h"
#include "platform/audio_mixer.h"
#include "platform/input_devices.h"
#include "platform/clock.h"
#include "platform/gfx_recording.h"
#include "platform/window.h"
#include "shell/next_frame.h"
#include "shell/startup.h"
#include "tests/support/match_harness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Intro : public ::testing::Test {
protected:
    void SetUp() override {
        resetFramePacing();
        platform::resetQuit();
        g_visualSync = 0;
        rec = &g_graphics.useRecordingDevice();
    }
    void TearDown() override {
        g_graphics.shutdown();
        platform::resetQuit();
    }
    // Must stay declared above the scoped clock built from it: members are destroyed in reverse,
    // so the clock outlives its installation.
    platform::ManualClock clock{5000};
    platform::ScopedClock installed{clock};
    platform::gfx::RecordingDevice* rec = nullptr;
};

TEST_F(Intro, LogoAssemblesShowsWaitsAndFades) {
    EXPECT_FALSE(playIntro());
    // 75 assembling frames of 128 strips each, one draw of the whole logo, then 32 fading draws:
    // 9633 in all, over 108 presents.
    ASSERT_EQ(rec->draws.size(), 75u * 128 + 1 + 32);
    EXPECT_EQ(rec->presents, 75 + 1 + 32);

    for (int frame = 0; frame < 75; ++frame) {
        // m runs from 75 down to 1, so alpha grows by 4 a frame from 0 and is capped at 255 from
        // frame 64, where 4 * 64 would give 256.
        int m = 75 - frame;
        uint32_t alpha = uint32_t(std::min(4 * (75 - m), 255));
        for (int j = 0; j < 256; j += 2) {
            const auto& d = rec->draws[size_t(frame) * 128 + size_t(j / 2)];
            ASSERT_EQ(d.vertices.size(), 4u);
            EXPECT_EQ(d.vertices[0].colour, alpha << 24 | 0xFFFFFFu);
            // a 2 by 256 strip at half size: one pixel wide, 128 high
            EXPECT_FLOAT_EQ(d.vertices[0].x, 256.5f + float(j / 2));
            EXPECT_FLOAT_EQ(d.vertices[2].x, 257.5f + float(j / 2));
            float top = d.vertices[1].y, bottom = d.vertices[0].y;
            EXPECT_FLOAT_EQ(bottom - top, 128.0f);
            // the strip's jitter stays within m squared around y = 176
            EXPECT_GE(top, 176.0f - float(m * m / 2));
            // The integer halves differ for odd m: at m = 75 the top lies from 2812 above 176 to
            // 2813 below it, and at m = 1 only from 176 to 177.
            EXPECT_LE(top, 176.0f + float(m * m - m * m / 2));
        }
    }
    const auto& whole = rec->draws[75 * 128];
    EXPECT_EQ(whole.vertices[1].colour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(whole.vertices[1].x, 256.0f);
    EXPECT_FLOAT_EQ(whole.vertices[1].y, 176.0f);
    EXPECT_FLOAT_EQ(whole.vertices[2].x, 384.0f);
    EXPECT_FLOAT_EQ(whole.vertices[2].y, 304.0f);
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(rec->draws[75 * 128 + 1 + size_t(k)].vertices[0].colour >> 24, uint32_t(248 - 8 * k)) << k;
    // 76 frames of 1/60 s, then the second of stillness, then the fade
    EXPECT_GE(clock.nowMs() - 5000, 76u * 16 + 1000);
}

TEST_F(Intro, ClosingTheWindowEndsItAtTheNextFrame) {
    // Posted before the intro begins, so it is noticed when the first frame ends: that frame's 128
    // strips are drawn and nothing more.
    platform::postQuit();
    EXPECT_TRUE(playIntro());
    EXPECT_EQ(rec->draws.size(), 128u);
}

// runGame in a folder with the game's data: what each frame showed and heard.
class RunGame : public ::testing::Test {
protected:
    struct Frame {
        int backBufferDraws = 0, atlasDraws = 0;
        bool menuMusic = false;
    };
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, though TearDown still runs.
        ASSERT_TRUE(dir.tablesLoaded());
        resetFramePacing();
        platform::resetQuit();
        g_visualSync = 0;
        g_input.reset();
        rec = &g_graphics.useRecordingDevice(true);
        // The hook's lambda captures nothing and reaches the fixture through this pointer, so it
        // is set before the hook is installed and cleared only after the hook is removed.
        g_run = this;
        setFrameFinishedHook([] { g_run->frameFinished(); });
    }
    void TearDown() override {
        setFrameFinishedHook(nullptr);
        g_run = nullptr;
        g_soundManager.clearRegistry();
        g_graphics.shutdown();
        g_input.reset();
        platform::resetQuit();
    }
    // Sums up the frame just finished from the recorded draws, then forgets them so that the next
    // call counts only its own.
    void frameFinished() {
        Frame f;
        const auto atlas = g_graphics.draw.renderTargets.at("textfield")->texture;
        const auto fro = g_graphics.draw.renderTargets.at("textfieldFro")->texture;
        for (const auto& d : rec->draws) {
            f.backBufferDraws += d.target == platform::gfx::kBackBuffer;
            f.atlasDraws += d.target == atlas || d.target == fro;
        }
        rec->forget();
        Csound* menu = g_soundManager.getSound("common/menu");
        f.menuMusic = menu->isPlaying();
        // Done once, on the first frame with music, because mixing here moves the voice forward by
        // itself.
        if (f.menuMusic && !sawMusic) {
            sawMusic = true;
            musicVolume = menu->volume;
            // Past the end of its buffer it still sounds: it loops.
            std::vector<float> out(size_t(menu->buffer->frameCount() + 100) * 2);
            platform::audioMixer().mix(out.data(), int(out.size() / 2));
            musicLoops = menu->isPlaying();
        }
        frames.push_back(f);
        // The frame is stored first, so the count is at least 1 here and a quitAfter of 0 never
        // posts a quit.
        if (frames.size() == size_t(quitAfter)) platform::postQuit();
    }
    static inline RunGame* g_run = nullptr;

    MatchDataDir dir;
    platform::ManualClock clock{5000};
    platform::ScopedClock installed{clock};
    platform::gfx::RecordingDevice* rec = nullptr;
    platform::ScriptedInput input;
    std::vector<Frame> frames;
    int quitAfter = 0;
    bool sawMusic = false, musicLoops = false;
    int32_t musicVolume = 0;
};

constexpr int kIntroFrames = 75 + 1 + 32;

TEST_F(RunGame, IntroAtlasesOneFrameMenuMusicThenTheApplication) {
    platform::ScopedScriptedInput scripted(input);
    quitAfter = kIntroFrames + 1 + 20; // twenty frames of the title screen, then the window closes
    EXPECT_FALSE(runGame()); // the application unwinds and returns, as at any end
    ASSERT_EQ(frames.size(), size_t(quitAfter));
    for (int i = 0; i < kIntroFrames; ++i) {
        // Draws are counted whatever their alpha, so the fully transparent first and last intro
        // frames pass too.
        EXPECT_GT(frames[size_t(i)].backBufferDraws, 0) << i; // the logo
        EXPECT_EQ(frames[size_t(i)].atlasDraws, 0) << i;
        EXPECT_FALSE(frames[size_t(i)].menuMusic) << i;
    }
    // Then one frame with the atlases drawn and nothing on screen, before the music.
    const Frame& atlasFrame = frames[kIntroFrames];
    EXPECT_GT(atlasFrame.atlasDraws, 128);
    EXPECT_EQ(atlasFrame.backBufferDraws, 0);
    EXPECT_FALSE(atlasFrame.menuMusic);
    // Then the music, and the application's title screen.
    for (size_t i = kIntroFrames + 1; i < frames.size(); ++i) {
        EXPECT_TRUE(frames[i].menuMusic) << i;
        EXPECT_EQ(frames[i].atlasDraws, 0) << i;
        EXPECT_GT(frames[i].backBufferDraws, 0) << i;
    }
    EXPECT_EQ(musicVolume, -300);
    EXPECT_TRUE(musicLoops);
}

TEST_F(RunGame, EscapeInTheFrameAfterTheAtlasesEndsTheProgram) {
    input.hold(kKeyEscape, kIntroFrames); // read by that frame's poll
    platform::ScopedScriptedInput scripted(input);
    // A backstop: if Escape were ignored, the hook would close the window after 158 frames and the
    // size check would fail.
    quitAfter = kIntroFrames + 50; // never reached
    EXPECT_FALSE(runGame());
    ASSERT_EQ(frames.size(), size_t(kIntroFrames + 1));
    EXPECT_GT(frames.back().atlasDraws, 0);
    EXPECT_FALSE(sawMusic);
    EXPECT_FALSE(g_soundManager.getSound("common/menu")->isPlaying());
}

} // namespace

