#pragma once
// The game's window and the OpenGL device under SDL's offscreen driver, made
// ready the way start-up makes them: start states, the drawing context and
// (unless asked not to) the game's render targets. Closed again when the
// object goes, after the fixture's own TearDown.
#include <gtest/gtest.h>

class GlTestWindow {
public:
    GlTestWindow() = default;
    ~GlTestWindow() { close(); }
    GlTestWindow(const GlTestWindow&) = delete;
    GlTestWindow& operator=(const GlTestWindow&) = delete;

    // Opens the window titled `title` and installs the device in g_graphics;
    // a failure carries the platform's message.
    ::testing::AssertionResult open(const char* title, bool withRenderTargets = true);
    // Releases the device's objects while the context exists, then the window.
    void close();

private:
    bool open_ = false;
};
