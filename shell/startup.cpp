#include "shell/startup.h"

#include "battle/character_table.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "media/draw_context.h"
#include "media/random.h"
#include "media/sound_manager.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gfx_device.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "screens/game_app.h"
#include "shell/next_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int32_t g_screenStyle = 0;
const char* const kWindowTitle = "Dazera&Velmorant";
int32_t g_exitCode = 0;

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

platform::WindowConfig windowConfigFor(const DisplaySettings& settings) {
    platform::WindowConfig config;
    config.title = kWindowTitle;
    config.fullScreen = settings.screenStyle != 0;
    config.visualSync = settings.visualSync != 0;
    config.iconPath = "data/graphics/icon.bmp";
    return config;
}

void choosePacing() {
    // Where the present's wait cannot give 60 frames per second (a full-screen
    // display at another rate), the program keeps the schedule itself.
    if (!platform::framesPacedByDisplay()) g_visualSync = 0;
    if (g_visualSync) checkPresentPacing(platform::displayRefreshRate());
}

namespace {

void startUpFailed(const std::string& why) {
    std::fprintf(stderr, "Dazera&Velmorant cannot start: %s\n", why.c_str());
    platform::showMessageBox(why, kWindowTitle);
}

} // namespace

bool loadTablesAtStartUp() {
    std::string why;
    if (!loadCharacterTable(&why) || !loadStageTable(&why)) {
        startUpFailed(why);
        return false;
    }
    return true;
}

int runProgram() {
    if (!platform::enterProgramDirectory())
        std::fprintf(stderr, "warning: cannot use the program's folder or create user/ there\n");

    DisplaySettings settings = readDisplaySettings();
    askDisplayQuestions(settings);
    g_screenStyle = settings.screenStyle;
    g_visualSync = settings.visualSync;

    platform::WindowConfig config = windowConfigFor(settings);
    std::string error;
    if (!platform::openWindow(config, error)) {
        startUpFailed(error);
        return 1;
    }
    choosePacing();

    // The drawing device, its start states and the drawing context.
    std::unique_ptr<platform::gfx::Device> device = platform::gfx::createGlDevice(error);
    if (!device) {
        startUpFailed(error);
        platform::closeWindow();
        return 1;
    }
    g_graphics.setDevice(std::move(device));
    g_graphics.states.setStartStates();
    g_graphics.draw.init(g_graphics.device);
    // A face no installed font makes is drawn in the default face instead.
    checkFaces();

    // Without devices every input reads as up; the game still runs.
    g_input.init();
    // Without an audio device the game runs silent.
    g_soundManager.openDevice();

    createRenderTargets();

    uint32_t now = platform::nowMs();
    std::srand(now);
    g_random.seed(now);

    runGame();

    g_input.release();
    g_soundManager.closeDevice();
    // GL objects go while their context still exists.
    g_graphics.shutdown();
    platform::closeWindow();
    return g_exitCode;
}

bool playIntro() {
    g_soundManager.getSound("common/logo")->play(99, 0, false, 44100);
    CdrawContext& draw = g_graphics.draw;
    const std::string logo = "obj/horse.bmp"; // one string for every strip

    // The logo assembles from 2-texel strips that settle from a shrinking jitter.
    for (int m = 75; m >= 1; --m) {
        uint32_t alpha = uint32_t(std::min(4 * (75 - m), 255));
        uint32_t colour = alpha << 24 | 0x00FFFFFFu;
        int spread = m * m;
        for (int j = 0; j < 256; j += 2) {
            int r = std::rand(); // appearance only
            int y = 112 + (r >> 4) % (spread + 1) - spread / 2;
            draw.drawSprite(256 + j / 2, y, 2, 256, colour, j, 0, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, logo);
        }
        if (nextFrame()) return true;
        if (g_input.hold[kKeyEscape] == 1) return false;
    }

    draw.drawSprite(192, 112, 256, 256, 0xFFFFFFFFu, 0, 0, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, logo);
    if (nextFrame()) return true;
    if (g_input.hold[kKeyEscape] == 1) return false;

    platform::sleepMs(1000);

    for (int alpha = 248; alpha >= 0; alpha -= 8) {
        draw.drawSprite(192, 112, 256, 256, uint32_t(alpha) << 24 | 0x00FFFFFFu, 0, 0, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f,
                        0.0f, logo);
        if (nextFrame()) return true;
        if (g_input.hold[kKeyEscape] == 1) return false;
    }
    return false;
}

bool runGame() {
    if (playIntro()) return true;
    // 2. the glyph atlases, once for the whole run
    if (g_graphics.device) drawGlyphAtlases();
    // 3. one frame; Escape pressed in it ends the program
    g_graphics.draw.selectRenderTarget("", false);
    if (nextFrame()) return true;
    if (g_input.hold[kKeyEscape] == 1) return false;
    g_graphics.draw.selectRenderTarget("", false);
    // 4. the menu music, after the glyph atlases' frame
    g_soundManager.getSound("common/menu")->play(-300, 0, true, 44100);
    // 5. the tables, then the application object runs the screens
    if (!loadTablesAtStartUp()) {
        g_exitCode = 1;
        return false;
    }
    CgameApp app;
    app.run();
    return false;
}
