// The talk scenes: the cue's schedule, the fade after the section's end,
// Escape, and the fade level's attenuation.
#include "screens/talk_scene.h"

#include "battle/talk_system.h"
#include "media/draw_context.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "media/sound_manager.h"
#include "platform/clock.h"
#include "platform/gfx_recording.h"
#include "platform/input_devices.h"
#include "platform/window.h"
#include "shell/next_frame.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class TalkSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        rec_ = &g_graphics.useRecordingDevice(true);
        platform::resetQuit();
        resetFramePacing();
        g_input.reset();
    }
    void TearDown() override {
        g_input.reset();
        g_soundManager.clearRegistry();
        g_graphics.shutdown();
        platform::resetQuit();
    }
    // The alpha of the last full-screen untextured quad drawn in this frame.
    int overlayAlpha() const {
        int alpha = -1;
        for (const auto& d : rec_->draws) {
            if (d.texture != 0 || d.vertices.size() < 3) continue;
            float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
            for (const auto& v : d.vertices) {
                minX = std::min(minX, v.x);
                maxX = std::max(maxX, v.x);
                minY = std::min(minY, v.y);
                maxY = std::max(maxY, v.y);
            }
            if (minX <= 0.0f && maxX >= 639.0f && minY <= 0.0f && maxY >= 479.0f)
                alpha = int(d.vertices[0].colour >> 24);
        }
        return alpha;
    }

    GameDataFolder dir_;
    platform::gfx::RecordingDevice* rec_ = nullptr;
    platform::ManualClock clock_{1000};
    platform::ScopedClock installed_{clock_};
    platform::ScriptedInput script_;
    platform::ScopedScriptedInput input_{script_};
};

TEST(FadeAttenuation, TurnsFadeLevelsIntoHundredthsOfADecibel) {
    const struct {
        int level, attenuation;
    } cases[] = {{256, 0}, {255, -3}, {128, -599}, {64, -1199}, {2, -4200}, {0, -6000}};
    for (const auto& c : cases) EXPECT_EQ(fadeAttenuation(c.level), c.attenuation) << c.level;
}

// A section that ends in its first frame still fades over 127 frames, the
// music with the picture; the cue starts once, 500 ms in, and the last
// picture is nearly black.
TEST_F(TalkSceneTest, ASectionEndingAtOnceFadesOver127Frames) {
    CtalkSystem talk;
    talk.setScript("#OTHER\nnot this\n#END\n#SCENE\n#END\n", "", "");
    CtalkScene scene(&talk, 7500, "SCENE", "common/monologue");
    const uint32_t built = platform::nowMs();
    Csound* cue = g_soundManager.getSound("common/monologue");
    ASSERT_FALSE(cue->empty());
    const int voiceBefore = cue->nextVoice;
    int frames = 0, lastAlpha = -1, cueStartMs = -1;
    std::vector<int> attenuations;
    {
        ScopedFrameHook hook([&] {
            ++frames;
            lastAlpha = overlayAlpha();
            attenuations.push_back(cue->volume);
            if (cueStartMs < 0 && cue->nextVoice != voiceBefore) cueStartMs = int(platform::nowMs() - built);
            rec_->forget();
        });
        EXPECT_FALSE(scene.run());
    }
    EXPECT_EQ(frames, 127);
    EXPECT_EQ(lastAlpha, 252);
    EXPECT_EQ((cue->nextVoice - voiceBefore + Csound::kVoices) % Csound::kVoices, 1);
    EXPECT_NEAR(cueStartMs, 500, 17);
    // The cue fades with the picture and is stopped at the end.
    ASSERT_FALSE(attenuations.empty());
    EXPECT_EQ(attenuations.back(), fadeAttenuation(5)); // the level when the last picture was made
    EXPECT_FALSE(cue->isPlaying());
}

// The cue starts on a fixed schedule, 0.5, 8 and 15.5 s after the scene was
// built, whatever its length; Escape leaves at once and the cue plays on.
TEST_F(TalkSceneTest, TheCueRestartsEvery7500MsAndEscapeLeavesItPlaying) {
    CtalkSystem talk;
    // The full stop waits for a click that never comes.
    talk.setScript("#SCENE\nwaiting\x81\x42\n#END\n", "", "");
    clock_.set(0xFFFFF000u); // the millisecond clock wraps during the scene
    CtalkScene scene(&talk, 7500, "SCENE", "common/monologue");
    const uint32_t built = platform::nowMs();
    Csound* cue = g_soundManager.getSound("common/monologue");
    ASSERT_FALSE(cue->empty());
    int lastVoice = cue->nextVoice, frames = 0, escapeAt = -1;
    std::vector<int> startsMs;
    std::vector<std::string> linesShown;
    {
        ScopedFrameHook hook([&] {
            ++frames;
            if (cue->nextVoice != lastVoice) {
                startsMs.push_back(int(platform::nowMs() - built));
                lastVoice = cue->nextVoice;
            }
            if (escapeAt < 0 && platform::nowMs() - built > 16000) {
                escapeAt = frames;
                script_.hold(kKeyEscape, script_.framesRead());
            }
            rec_->forget();
        });
        EXPECT_FALSE(scene.run());
    }
    ASSERT_EQ(startsMs.size(), 3u);
    EXPECT_NEAR(startsMs[0], 500, 17);
    EXPECT_NEAR(startsMs[1], 8000, 17);
    EXPECT_NEAR(startsMs[2], 15500, 17);
    EXPECT_EQ(frames, escapeAt); // the frame that read the key was the last
    EXPECT_TRUE(cue->isPlaying());
    EXPECT_EQ(scene.volume, 255);
    EXPECT_EQ(talk.speakers[0].lines.back(), "waiting\x81\x42");
    cue->stop();
}

// The lines of the first speaker show centred on black; the second
// speaker's do not show.
TEST_F(TalkSceneTest, DrawsOnlyTheFirstSpeakersLines) {
    CtalkSystem talk;
    talk.setScript("#SCENE\n", "", "");
    talk.speakers[0].lines = {"one\ntwo", "three"};
    talk.speakers[1].lines = {"hidden"};
    CtalkScene scene(&talk, 7500, "SCENE", "common/monologue");
    talk.speakers[0].lines = {"one\ntwo", "three"};
    talk.speakers[1].lines = {"hidden"};
    std::vector<TextDrawRecord> log;
    setTextDrawLog(&log);
    scene.drawLines();
    setTextDrawLog(nullptr);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].text, "one\ntwo");
    EXPECT_EQ(log[0].x, 320);
    EXPECT_EQ(log[0].y, 111);
    EXPECT_EQ(log[0].format, 1);
    EXPECT_EQ(log[0].height, 18);
    EXPECT_EQ(log[1].text, "three");
    EXPECT_EQ(log[1].y, 135);
}

} // namespace
