// A whole computer match on the OpenGL backend under SDL's offscreen driver,
// with a screenshot every few seconds of game time for a person to look at.
#include "battle/match.h"
#include "media/draw_context.h"
#include "platform/gfx_device.h"
#include "platform/gfx_image.h"
#include "tests/support/gl_test_window.h"
#include "tests/support/match_harness.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Shot {
    int frame;
    std::vector<uint8_t> rgba;
};

// How many pixels of the rectangle differ from the colour by more than a little.
int pixelsDifferentFrom(const std::vector<uint8_t>& rgba, int x0, int y0, int w, int h, const uint8_t* colour) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * 640 + size_t(x)) * 4];
            if (std::abs(p[0] - colour[0]) + std::abs(p[1] - colour[1]) + std::abs(p[2] - colour[2]) > 24) ++n;
        }
    return n;
}

TEST(MatchOnOpenGl, WholeComputerMatchWithScreenshots) {
    MatchDataDir dir;
    ASSERT_TRUE(dir.tablesLoaded());
    GlTestWindow window;
    ASSERT_TRUE(window.open("match test"));

    std::vector<Shot> shots;
    {
        MatchSetup s;
        s.controllers[0] = 20;
        s.controllers[1] = 10;
        s.seed = 11; // a short match: about 35 seconds of game time
        s.drawFrames = true;
        s.recordingDevice = false;
        s.maxFrames = 54000 + 400;
        MatchHarness h(s);
        const MatchOutcome out = h.runToEnd({}, [&](MatchHarness& hh, int frame) {
            // every 5 seconds of game time, once the fields have slid in
            if (frame < 100 || frame % 300 != 0 || hh.match().phase == kPhaseResultTalk) return;
            Shot shot{frame, {}};
            ASSERT_TRUE(g_graphics.device->readPixels(platform::gfx::kBackBuffer, 0, 0, 640, 480, shot.rgba));
            shots.push_back(std::move(shot));
        });
        EXPECT_TRUE(out.ended);
        EXPECT_GE(out.gameSetFrame, 0);
    }
    ASSERT_GE(shots.size(), 2u);
    // Only this run's pictures stay in the folder.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(testOutputDir(), ec))
        if (entry.path().filename().string().rfind("match_", 0) == 0 && entry.path().extension() == ".png")
            std::filesystem::remove(entry.path(), ec);
    for (const Shot& shot : shots) {
        char name[64];
        std::snprintf(name, sizeof name, "/match_%05d.png", shot.frame);
        EXPECT_TRUE(platform::gfx::savePng(testOutputDir() + name, 640, 480, shot.rgba));
        // Not blank: more than a handful of colours on the screen.
        const uint8_t black[3] = {0, 0, 0};
        EXPECT_GT(pixelsDifferentFrom(shot.rgba, 0, 0, 640, 480, black), 640 * 480 / 4) << shot.frame;
        // Both fields differ from the background around them (the strip
        // between the two halves at x 290..350 shows the background).
        const uint8_t* bg = &shot.rgba[(size_t(100) * 640 + 320) * 4];
        EXPECT_GT(pixelsDifferentFrom(shot.rgba, 40, 40, 240, 400, bg), 240 * 400 / 20) << shot.frame;
        EXPECT_GT(pixelsDifferentFrom(shot.rgba, 360, 40, 240, 400, bg), 240 * 400 / 20) << shot.frame;
    }
    window.close();
}

} // namespace
