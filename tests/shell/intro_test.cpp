#include "media/draw_context.h"
#include "platform/clock.h"
#include "platform/gfx_recording.h"
#include "platform/window.h"
#include "shell/next_frame.h"
#include "shell/startup.h"

#include <gtest/gtest.h>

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
    platform::ManualClock clock{5000};
    platform::ScopedClock installed{clock};
    platform::gfx::RecordingDevice* rec = nullptr;
};

TEST_F(Intro, LogoAssemblesShowsWaitsAndFades) {
    EXPECT_FALSE(playIntro());
    ASSERT_EQ(rec->draws.size(), 75u * 128 + 1 + 32);
    EXPECT_EQ(rec->presents, 75 + 1 + 32);

    for (int frame = 0; frame < 75; ++frame) {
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
    platform::postQuit();
    EXPECT_TRUE(playIntro());
    EXPECT_EQ(rec->draws.size(), 128u);
}

} // namespace
