/*
 * Brings up the window, the device in g_graphics and its start states, in that order, and takes
 * them down again. One flag tells whether there is anything to close.
 */
#include "tests/support/gl_test_window.h"

#include "media/draw_context.h"
#include "platform/gfx_device.h"
#include "platform/window.h"

#include <string>

::testing::AssertionResult GlTestWindow::open(const char* title, bool withRenderTargets) {
    close();
    platform::WindowConfig config;
    config.title = title;
    std::string error;
    if (!platform::openWindow(config, error)) return ::testing::AssertionFailure() << "window: " << error;
    // Set before the device is made, so that close() also takes the window down when that step
    // fails.
    open_ = true;
    auto device = platform::gfx::createGlDevice(error);
    if (!device) return ::testing::AssertionFailure() << "device: " << error;
    g_graphics.setDevice(std::move(device));
    g_graphics.states.setStartStates();
    g_graphics.draw.init(g_graphics.device);
    if (withRenderTargets) createRenderTargets();
    return ::testing::AssertionSuccess();
}

void GlTestWindow::close() {
    if (!open_) return;
    g_graphics.shutdown();
    platform::closeWindow();
    open_ = false;
}
