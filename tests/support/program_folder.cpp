/*
 * Keeps one global function for the frame hook to call, so scopes must not nest: ending one clears
 * it.
 */
#include "tests/support/program_folder.h"

#include "shell/next_frame.h"

namespace {
std::function<void()> g_onFrame;
void runHook() {
    if (g_onFrame) g_onFrame();
}
} // namespace

ScopedFrameHook::ScopedFrameHook(std::function<void()> onFrame) {
    g_onFrame = std::move(onFrame);
    setFrameFinishedHook(runHook);
}

ScopedFrameHook::~ScopedFrameHook() {
    setFrameFinishedHook(nullptr);
    g_onFrame = nullptr;
}
