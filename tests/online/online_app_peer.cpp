// One copy of the whole game in a process of its own, played by a script of
// clicks and keys under the offscreen driver on the real clock: title, main
// menu, "Online Battle", the two-copy button of its role, "Go Game",
// "decide", the match. Role 1 ("Connect_1") leaves its match by Escape and
// then the select by "Back(End)"; role 2 ("Connect_2") waits for the
// disconnect message, clicks, and must come back to the lobby with the link
// closed. It saves a PNG of every screen and writes what it saw:
//   online_app_peer <role 1|2> <port> <out file> <png prefix>
#include "battle/character_table.h"
#include "battle/battle_globals.h"
#include "media/draw_context.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "media/random.h"
#include "online/online_match.h"
#include "platform/gfx_image.h"
#include "platform/input_devices.h"
#include "platform/window.h"
#include "screens/game_app.h"
#include "shell/next_frame.h"
#include "shell/startup.h"
#include "tests/support/gl_test_window.h"
#include "tests/support/temp_dir.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Driver {
    enum Stage { Title, MainMenu, Lobby, Connected, Select, Match, AfterMatch, BackInLobby, Done };
    CgameApp* app = nullptr;
    int role = 1, port = 0;
    std::string pngPrefix;
    platform::ScriptedInput script;
    std::vector<TextDrawRecord> textLog;
    Stage stage = Title;
    int frame = 0, stageFrame = 0, matchFrame = 0;
    std::vector<std::string> shots, blankShots;
    std::string stagePicture;
    uint64_t randomAtStart = 0;
    bool sawDisconnect = false;

    bool drew(const std::string& text) const {
        for (const auto& t : textLog)
            if (t.text == text) return true;
        return false;
    }
    ScreenFunc top() const { return app->screens.empty() ? nullptr : app->screens.back(); }

    void onFrame() {
        ++frame;
        ++stageFrame;
        if (frame > 60 * 90) platform::postQuit(); // a run that never ends
        const bool ready = app->screenActive && stageFrame > 5;
        switch (stage) {
        case Title:
            if (top() == &CgameApp::titleScreen && ready) {
                shot("title");
                click(320, 360);
                next(MainMenu);
            }
            break;
        case MainMenu:
            if (top() == &CgameApp::mainMenuScreen && ready) {
                shot("main_menu");
                click(320, 240); // "Online Battle"
                next(Lobby);
            }
            break;
        case Lobby:
            if (top() != &CgameApp::lobbyScreen || !app->screenActive) {
                stageFrame = 0;
                break;
            }
            if (stageFrame == 6) {
                app->lobby.port = port; // typing the port is tested on its own
                script.hold(kKeyLobbyTwoCopies, script.framesRead(), 20);
            }
            if (stageFrame == 10) shot("lobby");
            if (stageFrame == 12) click(600, role == 1 ? 272 : 304); // "Connect_1" / "Connect_2"
            if (stageFrame > 12 && app->peerLink.state == CpeerLink::kStateConnected) {
                click(320, 360); // "Go Game"
                next(Connected);
            }
            break;
        case Connected:
            if (top() == &CgameApp::onlineSelectScreen && ready) {
                shot("online_select");
                click(320, 376); // "decide"
                next(Select);
            }
            break;
        case Select:
            if (drew("Get Ready")) {
                stagePicture = g_stagePicturePath;
                uint64_t h = 1469598103934665603ull;
                for (int i = 0; i < Crandom::kWords; ++i) h = (h ^ g_random.words()[i]) * 1099511628211ull;
                randomAtStart = h ^ uint64_t(g_random.index());
                next(Match);
            }
            break;
        case Match:
            ++matchFrame;
            if (matchFrame == 200) shot("online_match");
            if (role == 1 && matchFrame == 240) {
                script.hold(kKeyEscape, script.framesRead());
                next(AfterMatch);
            }
            if (role == 2 && drew(kDisconnectedText)) {
                if (!sawDisconnect) shot("disconnected");
                sawDisconnect = true;
                if (stageFrame % 20 == 0) click(320, 240);
            }
            if (role == 2 && sawDisconnect && top() == &CgameApp::lobbyScreen) next(BackInLobby);
            break;
        case AfterMatch:
            // The Escape that left the match may leave the select as well.
            if (top() == &CgameApp::lobbyScreen) next(BackInLobby);
            else if (top() == &CgameApp::onlineSelectScreen && ready && stageFrame > 30) {
                shot("online_select_after");
                click(320, 424); // "Back(End)"
                next(BackInLobby);
            }
            break;
        case BackInLobby:
            if (top() == &CgameApp::lobbyScreen && ready) {
                shot("lobby_after");
                next(Done);
                platform::postQuit();
            }
            break;
        case Done: break;
        }
        textLog.clear();
    }
    void next(Stage s) {
        stage = s;
        stageFrame = 0;
    }
    void click(int x, int y) {
        const int at = script.framesRead();
        script.pointer(x, y, at);
        script.hold(kMouseLeft, at + 1);
    }
    void shot(const std::string& name) {
        std::vector<uint8_t> px;
        if (!g_graphics.device->readPixels(platform::gfx::kBackBuffer, 0, 0, 640, 480, px)) return;
        platform::gfx::savePng(pngPrefix + name + ".png", 640, 480, px);
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 3 < px.size(); i += 4 * 7)
            colours.insert(uint32_t(px[i]) << 16 | uint32_t(px[i + 1]) << 8 | px[i + 2]);
        shots.push_back(name);
        if (colours.size() < 16) blankShots.push_back(name);
    }
};

Driver* g_driver = nullptr;
void frameHook() { g_driver->onFrame(); }

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: online_app_peer role port out png-prefix\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Driver d;
    d.role = std::atoi(argv[1]);
    d.port = std::atoi(argv[2]);
    d.pngPrefix = argv[4];
    bool ok = false;
    {
        GameDataFolder dir;
        g_visualSync = 0;
        GlTestWindow window;
        if (!window.open("online")) {
            std::fprintf(stderr, "no window\n");
            return 3;
        }
        g_input.reset();
        g_input.init();
        drawGlyphAtlases();
        g_graphics.draw.selectRenderTarget("", false);
        platform::ScopedScriptedInput input(d.script);
        {
            ok = loadCharacterTable() && loadStageTable(); // as the start-up does
            CgameApp app;
            d.app = &app;
            g_driver = &d;
            setTextDrawLog(&d.textLog);
            setFrameFinishedHook(frameHook);
            if (ok) app.run();
            setFrameFinishedHook(nullptr);
            setTextDrawLog(nullptr);
            if (app.peerLink.state != CpeerLink::kStateClosed) d.shots.push_back("link-still-open");
        }
        g_input.release();
        g_input.reset();
        window.close();
    }
    std::ofstream out(argv[3]);
    out << "done " << (d.stage == Driver::Done) << "\nstage " << int(d.stage) << "\npicture " << d.stagePicture
        << "\nrandom " << d.randomAtStart << "\ndisconnect " << d.sawDisconnect << "\nblank " << d.blankShots.size()
        << "\nshots";
    for (const auto& s : d.shots) out << " " << s;
    out << "\n";
    return ok ? 0 : 1;
}
