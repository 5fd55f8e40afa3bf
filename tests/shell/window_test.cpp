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
