#include "shell/startup.h"

#include "media/random.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "shell/next_frame.h"

#include <cstdio>
#include <cstdlib>

int32_t g_screenStyle = 0;
int32_t g_visualSync = 0;
const char* const kWindowTitle = "Dazera&Velmorant";

DisplaySettings readDisplaySettings(const std::string& path) {
    DisplaySettings s;
    auto bytes = platform::readFile(path);
    if (!bytes) return s;
    auto byteAt = [&](size_t i) { return i < bytes->size() ? int32_t((*bytes)[i]) : -1; };
    auto valid = [](int32_t v) { return v >= 0 && v <= 2 ? v : 0; };
    s.screenStyle = valid(byteAt(0));
    s.visualSync = valid(byteAt(1));
    return s;
}

void askDisplayQuestions(DisplaySettings& s) {
    using platform::MessageBoxAnswer;
    using platform::MessageBoxKind;
    if (s.screenStyle == 2) {
        auto a = platform::showMessageBox("Start by FullScreen?\nYes : FullScreen\nNo  : Window", "!", MessageBoxKind::YesNo);
        s.screenStyle = a == MessageBoxAnswer::Yes ? 1 : 0;
    }
    if (s.visualSync == 2) {
        auto a = platform::showMessageBox("FPS Sync by DirectX?\nYes : By DirectX\nNo  : By Program", "!", MessageBoxKind::YesNo);
        s.visualSync = a == MessageBoxAnswer::Yes ? 1 : 0;
    }
}

namespace {

void startUpFailed(const std::string& why) {
    std::fprintf(stderr, "Dazera&Velmorant cannot start: %s\n", why.c_str());
    platform::showMessageBox(why, kWindowTitle);
}

} // namespace

int runProgram() {
    if (!platform::enterProgramDirectory())
        std::fprintf(stderr, "warning: cannot use the program's folder or create user/ there\n");

    DisplaySettings settings = readDisplaySettings();
    askDisplayQuestions(settings);
    g_screenStyle = settings.screenStyle;
    g_visualSync = settings.visualSync;

    platform::WindowConfig config;
    config.title = kWindowTitle;
    config.fullScreen = g_screenStyle != 0;
    config.visualSync = g_visualSync != 0;
    std::string error;
    if (!platform::openWindow(config, error)) {
        startUpFailed(error);
        return 1;
    }
    // Where the present's wait cannot give 60 frames per second (a full-screen
    // display at another rate), the program keeps the schedule itself.
    if (!platform::framesPacedByDisplay()) g_visualSync = 0;

    uint32_t now = platform::nowMs();
    std::srand(now);
    g_random.seed(now);

    runGame();

    platform::closeWindow();
    return 0;
}

bool playIntro() { return false; }

bool runGame() {
    if (playIntro()) return true;
    // Until the application object exists, frames run until the window closes.
    for (;;) {
        if (nextFrame()) return true;
    }
}
