// One copy of the whole game in a process of its own, played by a script of
// clicks and keys under the offscreen driver on the real clock: title, main
// menu, "Online Battle", the two-copy button of its role, "Go Game",
// "decide", the match. Role 1 ("Connect_1") leaves its match by Escape and
// then the select by "Back(End)"; role 2 ("Connect_2") waits for the
// disconnect message, clicks, and must come back to the lobby with the link
// closed. Roles 3 and 4 (again "Connect_1" and "Connect_2") play a match and
// a rematch: the computer plays the local side, and from a fixed frame of
// play both machines kill the same field's lifeline, field 1's in the first
// match and field 0's in the second, so each ends in seconds; between them
// each picks another character and handicap. After the rematch role 4
// leaves by Escape while role 3 is still in its end phase, and role 3 must
// come back to a select whose link is closed. Every stepped frame's state
// hash goes into the report. It saves a PNG of every screen and writes what
// it saw:
//   online_app_peer <role 1..4> <port> <out file> <png prefix>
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
#include "tests/support/match_harness.h"
#include "tests/support/online_match_harness.h"
#include "tests/support/temp_dir.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The frame of play from which a rematch role's match is decided.
constexpr int kKillAtMatchFrame = 30;

// What a rematch role saw of one of its matches.
struct Played {
    uint64_t randomAtStart = 0;
    std::string ids[2], picture;
    int handicapFactors[2] = {0, 0};
    int steps = 0, finishStep = -1, matchFrames = 0, winner = 0;
    bool disconnected = false;
    std::vector<uint64_t> hashes; // after every frame stepped in lockstep
};

uint64_t randomStateHash() {
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < Crandom::kWords; ++i) h = (h ^ g_random.words()[i]) * 1099511628211ull;
    return h ^ uint64_t(g_random.index());
}

struct Driver {
    enum Stage { Title, MainMenu, Lobby, Connected, Select, Match, AfterMatch, BackInLobby, Done, Rematch, Leave };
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
    // Rematch roles.
    std::vector<Played> played;
    CmaingameOnline* match = nullptr; // the match running, between its start and its exit
    int phaseBefore = kPhaseGetReady;
    bool rivalNameShownBeforeDecide = false;
    bool linkClosedAfterRivalLeft = false;
    std::string ownPick;

    bool rematchRole() const { return role >= 3; }
    int sideSeen = -1;
    int side() const { return app->lobby.side; }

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
        if (rematchRole()) {
            rematchFrame();
            textLog.clear();
            return;
        }
        onFrameCommon();
        textLog.clear();
    }

    void onFrameCommon() {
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
            if (stageFrame == 12) click(600, role % 2 == 1 ? 272 : 304); // "Connect_1" / "Connect_2"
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
        default: break;
        }
    }
    // The select builds a match: the computer takes the local side, and the
    // match is decided at a fixed frame of play alike on both machines.
    void matchStarts(CmaingameOnline& m) {
        match = &m;
        sideSeen = m.localSide;
        phaseBefore = m.phase;
        Played p;
        p.randomAtStart = randomStateHash();
        p.ids[0] = m.characterIds[0];
        p.ids[1] = m.characterIds[1];
        played.push_back(p);
        letComputerPlayLocalSide(m, 20, uint32_t(role) * 7919u);
        const int loser = played.size() == 1 ? 1 : 0;
        m.beforeStep = [&m, loser](int*) {
            if (m.phase != kPhasePlay || m.matchFrames != kKillAtMatchFrame) return;
            m.fields[loser].lifeLine.hp = 0;
            m.fields[loser].lifeLine.kill(nullptr);
        };
        next(Match);
    }

    void matchEnds(CmaingameOnline& m, Stage then) {
        Played& p = played.back();
        p.matchFrames = m.matchFrames;
        p.winner = m.winner();
        p.disconnected = m.disconnected;
        p.picture = g_stagePicturePath;
        p.handicapFactors[0] = g_handicapFactor[0];
        p.handicapFactors[1] = g_handicapFactor[1];
        match = nullptr;
        next(then);
    }

    void rematchFrame() {
        const bool ready = app->screenActive && stageFrame > 5;
        switch (stage) {
        case Title:
        case MainMenu:
        case Lobby:
        case Connected:
        case BackInLobby:
            onFrameCommon(); // the way in and out is the one of roles 1 and 2
            break;
        case Select:
            break; // until the select builds the match
        case Match: {
            if (!match) break;
            CmaingameOnline& m = *match;
            Played& p = played.back();
            const bool alone = phaseBefore == kPhaseWaitClick || phaseBefore == kPhaseOnline;
            if (m.steppedLastFrame && !alone) {
                ++p.steps;
                if (p.finishStep < 0 && m.phase == kPhaseGameSet) p.finishStep = p.steps;
                p.hashes.push_back(matchStateHash(m, false));
            }
            phaseBefore = m.phase;
            if (played.size() == 1 && stageFrame == 100) shot("online_match");
            // After the rematch role 4 leaves by Escape while role 3 is still
            // in its end phase, and role 3 clicks only once it has heard so.
            const bool rematch = played.size() == 2, ending = m.phase == kPhaseWaitClick;
            if (rematch && role == 4 && ending && m.phaseFrames > 60) {
                script.hold(kKeyEscape, script.framesRead());
                matchEnds(m, Leave); // the loop ends with this frame
                break;
            }
            const bool waitForRival = rematch && role == 3 && !app->peerLink.peerLeft;
            if ((ending || m.phase == kPhaseOnline) && m.phaseFrames > CmaingameOnline::kLeaveAfterFrames &&
                !waitForRival && stageFrame % 20 == 0)
                click(320, 240);
            if (m.exitFlag) matchEnds(m, played.size() == 1 ? Rematch : Leave); // the loop ends with this frame
            break;
        }
        case Rematch: {
            // Not synced any more: the rival's last character stays hidden.
            for (int row = 0; row < kCharacterRows; ++row)
                if (g_characterTable[row].id == played[0].ids[1 - side()] && drew(g_characterTable[row].displayName))
                    rivalNameShownBeforeDecide = true;
            if (top() != &CgameApp::onlineSelectScreen || !app->screenActive) {
                stageFrame = 0; // the select fades in again first
                break;
            }
            const int pickRow = role == 3 ? 1 : 2, pickX = 176 + 72 * pickRow;
            const int sliderX = side() == 0 ? 208 : 432, handicapY = role == 3 ? 376 : 408; // 2 or 1
            if (stageFrame == 10) shot("online_select_rematch");
            if (stageFrame == 12) click(pickX, 128);
            if (stageFrame == 18) click(sliderX, handicapY);
            if (stageFrame == 24) {
                ownPick = g_characterTable[pickRow].id;
                click(320, 376); // "decide"
                next(Select);
            }
            break;
        }
        case Leave:
            if (top() == &CgameApp::onlineSelectScreen && ready && stageFrame > 30) {
                // The rival has gone: no rematch is offered.
                linkClosedAfterRivalLeft = app->peerLink.state == CpeerLink::kStateClosed &&
                                           app->peerLink.statusText() == peer_status::kClosed;
                click(320, 424); // "Back(End)"
                next(BackInLobby);
            } else if (top() == &CgameApp::lobbyScreen) {
                next(BackInLobby);
            }
            break;
        default: break;
        }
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
void matchStartHook(CmaingameOnline& m) { g_driver->matchStarts(m); }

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
            if (d.rematchRole()) g_onlineMatchStartHook = matchStartHook;
            if (ok) app.run();
            g_onlineMatchStartHook = nullptr;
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
    out << "\nside " << d.sideSeen << "\npick " << d.ownPick << "\nrivalNameShown " << d.rivalNameShownBeforeDecide
        << "\nlinkClosedAfterRivalLeft " << d.linkClosedAfterRivalLeft
        << "\nmatches " << d.played.size() << "\n";
    for (size_t i = 0; i < d.played.size(); ++i) {
        const Played& p = d.played[i];
        out << "match" << i << " random " << p.randomAtStart << " ids " << p.ids[0] << " " << p.ids[1]
            << " handicaps " << p.handicapFactors[0] - 3 << " " << p.handicapFactors[1] - 3 << " picture " << p.picture
            << " steps " << p.steps << " finish " << p.finishStep << " frames " << p.matchFrames << " winner "
            << p.winner << " disconnected " << p.disconnected << "\nhashes" << i;
        for (uint64_t h : p.hashes) out << " " << std::hex << h << std::dec;
        out << "\n";
    }
    return ok ? 0 : 1;
}
