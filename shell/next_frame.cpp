#include "shell/next_frame.h"

#include "media/draw_context.h"
#include "media/input_state.h"
#include "media/sound_manager.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "shell/startup.h"

#include <algorithm>

namespace {
uint32_t g_pacingBase = 0;
int32_t g_pacingFrames = 0;
void (*g_frameFinishedHook)() = nullptr;
} // namespace

void setFrameFinishedHook(void (*hook)()) { g_frameFinishedHook = hook; }

void resetFramePacing() {
    g_pacingBase = 0;
    g_pacingFrames = 0;
}

bool nextFrame() {
    if (g_frameFinishedHook) g_frameFinishedHook();
    // 1. end the scene and present (the device copies its 640 by 480 back
    // buffer into the window, scaled to fit)
    if (g_graphics.device)
        g_graphics.device->present();
    else if (platform::windowIsOpen())
        platform::swapWindow();

    // 2. pacing
    if (g_visualSync) {
        platform::sleepMs(1);
    } else {
        if (g_pacingFrames == 0) g_pacingBase = platform::nowMs();
        ++g_pacingFrames;
        uint32_t target = g_pacingBase + uint32_t(int64_t(g_pacingFrames) * 1000 / 60);
        int32_t remaining = int32_t(target - platform::nowMs());
        platform::sleepMs(uint32_t(std::clamp<int32_t>(remaining, 1, 16)));
        // Unsigned on purpose: near the clock's wrap the target seems far
        // ahead, and the schedule starts afresh from the next frame.
        if (target > platform::nowMs() + 200u) g_pacingFrames = 0;
    }

    // 3. window events
    if (platform::pumpEvents()) return true;

    // 4. music clock
    g_soundManager.clock.tick();

    // 5. clear to opaque black and begin the next scene
    if (g_graphics.device) g_graphics.device->clear(0xFF000000u, 1.0f);

    // 6. default blend mode
    g_graphics.states.setBlendMode(0);

    // 7. input
    g_input.poll();
    return false;
}
