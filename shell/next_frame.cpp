#include "shell/next_frame.h"

#include "media/draw_context.h"
#include "media/input_state.h"
#include "media/sound_manager.h"
#include "platform/clock.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>

int32_t g_visualSync = 0;

namespace {
uint32_t g_pacingBase = 0;
int32_t g_pacingFrames = 0;
void (*g_frameFinishedHook)() = nullptr;

struct PresentCheck {
    bool running = false;
    int refreshHz = 60;
    int presents = 0;     // timed so far
    uint32_t firstMs = 0; // when the first of them returned
};
PresentCheck g_presentCheck;

// Called right after each present while the check runs.
void timePresent() {
    PresentCheck& c = g_presentCheck;
    const uint32_t now = platform::nowMs();
    if (c.presents++ == 0) {
        c.firstMs = now;
        return;
    }
    if (c.presents <= kPresentCheckFrames) return;
    c.running = false;
    // kPresentCheckFrames intervals; a present that waits needs 1000 / rate
    // ms for each, one that does not far less.
    const uint64_t elapsed = now - c.firstMs;
    if (elapsed * uint64_t(c.refreshHz) * 2 < uint64_t(kPresentCheckFrames) * 1000) {
        g_visualSync = 0;
        g_pacingFrames = 0; // the schedule starts afresh with the next frame
        std::fprintf(stderr, "note: the display does not wait for the vertical blank (%d frames in %u ms); the "
                             "program paces the frames itself\n",
                     kPresentCheckFrames, unsigned(elapsed));
    }
}

} // namespace

void checkPresentPacing(int refreshHz) {
    g_presentCheck = PresentCheck{};
    g_presentCheck.running = true;
    g_presentCheck.refreshHz = refreshHz > 0 ? refreshHz : 60;
}

bool presentCheckRunning() { return g_presentCheck.running; }

void setFrameFinishedHook(void (*hook)()) { g_frameFinishedHook = hook; }

void resetFramePacing() {
    g_pacingBase = 0;
    g_pacingFrames = 0;
    g_presentCheck = PresentCheck{};
}

bool nextFrame() {
    if (g_frameFinishedHook) g_frameFinishedHook();
    // 1. end the scene and present (the device copies its 640 by 480 back
    // buffer into the window, scaled to fit)
    if (g_graphics.device)
        g_graphics.device->present();
    else if (platform::windowIsOpen())
        platform::swapWindow();
    if (g_presentCheck.running && g_visualSync) timePresent();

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
