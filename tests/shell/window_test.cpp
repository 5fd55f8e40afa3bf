/*
 * Opens real windows under the offscreen driver to check their state and vertical blank setting,
 * and separately checks the arithmetic that places the 640 by 480 picture on a screen of another
 * size.
 */
#include "platform/window.h"

#include <gtest/gtest.h>

TEST(Window, OpensWithAGl33ContextUnderTheOffscreenDriver) {
    platform::WindowConfig config;
    config.title = "test";
    std::string error;
    ASSERT_TRUE(platform::openWindow(config, error)) << error;
    EXPECT_TRUE(platform::windowIsOpen());
    platform::Viewport v = platform::pictureViewport();
    EXPECT_EQ(v.w, 640);
    EXPECT_EQ(v.h, 480);
    EXPECT_FALSE(platform::pumpEvents());
    platform::swapWindow();
    platform::closeWindow();
    EXPECT_FALSE(platform::windowIsOpen());
}

TEST(Window, FullScreenAlwaysWaitsForTheVerticalBlank) {
    // Both values of the flag must give the same result, since full screen overrides it.
    for (bool sync : {false, true}) {
        platform::WindowConfig config;
        config.title = "test";
        config.fullScreen = true;
        config.visualSync = sync;
        std::string error;
        ASSERT_TRUE(platform::openWindow(config, error)) << error;
        EXPECT_TRUE(platform::presentWaitsForVerticalBlank()) << "sync " << sync;
        platform::closeWindow();
    }
}

// A screen without a 640 by 480 mode: the picture at the largest whole
// multiple, letterboxed and sampled nearest; blended only when it must shrink.
TEST(Window, FullScreenScalesByWholeMultiples) {
    struct Case {
        int dw, dh;
        platform::Viewport v;
        bool whole;
    };
    // The multiple is the smaller of the two whole quotients: 1920 by 1080 allows 3 across but 2
    // down, so 1280 by 960, with half of the rest on each side (320 and 60). At 800 by 400 not
    // even one fits, so the height decides: 400 * 640 / 480 gives 533, and (800 - 533) / 2 gives
    // 133.
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}, true},       {1920, 1080, {320, 60, 1280, 960}, true},
        {1366, 768, {363, 144, 640, 480}, true},  {2560, 1440, {320, 0, 1920, 1440}, true},
        {1280, 1024, {0, 32, 1280, 960}, true},   {320, 240, {0, 0, 320, 240}, false},
        {800, 400, {133, 0, 533, 400}, false},
    };
    for (const Case& c : cases) {
        platform::Viewport v = platform::pictureViewportFor(c.dw, c.dh);
        EXPECT_EQ(v.x, c.v.x) << c.dw << "x" << c.dh;
        EXPECT_EQ(v.y, c.v.y) << c.dw << "x" << c.dh;
        EXPECT_EQ(v.w, c.v.w) << c.dw << "x" << c.dh;
        EXPECT_EQ(v.h, c.v.h) << c.dw << "x" << c.dh;
        EXPECT_EQ(platform::viewportIsWholeMultiple(v), c.whole) << c.dw << "x" << c.dh;
    }
}
