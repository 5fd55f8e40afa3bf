// Whole drawn frames of a seeded busy match on the OpenGL device, headless
// (SDL's offscreen driver, Mesa's llvmpipe without a GPU): the time of each
// frame from the read commands to the finished present, the game thread's
// own CPU time, the GL work per frame and the peak memory of the process.
//
//   frame_bench [frames] [character] [character] [seed] [options]
//     defaults: 1500 frames, loscod against zunu, seed 1; computer controller
//     20 on both sides, stage row 0
//   --practice          the practice screen (default kit, the computer plays it)
//   --story [chapter]   a story chapter (default 1, Normal) of the first
//                       character (a story character, else stigma), the
//                       computer on the player's side as well
//   --online [side]     the online match, the local side 1 unless given, the
//                       peer in this process over loopback
//   --movie             the options file switches the stage movie on and the
//                       match asks for it
//   --stage ID|ROW      the stage (a stage id or a table row)
//   --hashes FILE       one line per presented frame: its number and a hash
//                       of the 640x480 back buffer just before the present
//                       (loading screens included); compare two builds' files
//                       with diff
//   --png N[,N...]      also save those presented frames as frame_N.png
//   --no-sync           no wait for the rasteriser after each frame (the
//                       wall times then pipeline across frames)
//
// Each frame ends with a one-pixel read of the back buffer, so its wall time
// holds the rasteriser's work of that frame. In hash mode the whole back
// buffer is read every frame: its times are not comparable.
//
// Figures to compare two builds by, from the build folder, with and without
// the rasteriser's threads:
//   LP_NUM_THREADS=1 bench/frame_bench 1500 loscod zunu 1
//   LP_NUM_THREADS=8 bench/frame_bench 1500 loscod zunu 1
//   LP_NUM_THREADS=1 bench/frame_bench 1500 explotia kZeridi 1
//   LP_NUM_THREADS=8 bench/frame_bench 1500 explotia kZeridi 1
//   bench/frame_bench 1500 loscod zunu 1 --movie      (peak memory, movie on)
// Pixel comparison of two builds, the same for --practice, --story, --movie
// and --online (explotia against kZeridi with seed 4 shows the overdrive
// backdrop from frame 944 on, in 356 of its first 1300 frames):
//   bench/frame_bench 1500 loscod zunu 1 --hashes /tmp/a.txt   (one build)
//   bench/frame_bench 1500 loscod zunu 1 --hashes /tmp/b.txt   (the other)
//   diff /tmp/a.txt /tmp/b.txt
#include "bench/bench_clock.h"
#include "battle/character_table.h"
#include "battle/drone.h"
#include "battle/match.h"
#include "battle/talk_system.h"
#include "media/draw_context.h"
#include "media/input_state.h"
#include "online/lockstep_exchange.h"
#include "online/online_match.h"
#include "online/peer_link.h"
#include "platform/gfx_device.h"
#include "platform/gfx_image.h"
#include "screens/practice.h"
#include "screens/story_mode.h"
#include "shell/next_frame.h"
#include "tests/support/gl_test_window.h"
#include "tests/support/match_harness.h"
#include "tests/support/online_match_harness.h"
#include "tests/support/state_hash.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace gfx = platform::gfx;
using Clock = std::chrono::steady_clock;

enum class Scenario { Match, Practice, Story, Online };

struct Options {
    int frames = 1500;
    std::string characters[2] = {"loscod", "zunu"};
    uint32_t seed = 1;
    Scenario scenario = Scenario::Match;
    int chapter = 1;
    int onlineSide = 1;
    bool movie = false;
    std::string stage;
    std::string hashPath;
    std::set<int> pngFrames;
    std::string pngFolder;
    bool sync = true;
};

bool isNumber(const char* s) { return *s && std::strspn(s, "0123456789") == std::strlen(s); }

bool parse(int argc, char** argv, Options& o) {
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--practice") {
            o.scenario = Scenario::Practice;
        } else if (a == "--story") {
            o.scenario = Scenario::Story;
            if (hasValue && isNumber(argv[i + 1])) o.chapter = std::clamp(std::atoi(argv[++i]), 1, 8);
        } else if (a == "--online") {
            o.scenario = Scenario::Online;
            if (hasValue && isNumber(argv[i + 1])) o.onlineSide = std::atoi(argv[++i]) != 0;
        } else if (a == "--movie") {
            o.movie = true;
        } else if (a == "--no-sync") {
            o.sync = false;
        } else if (a == "--stage" && hasValue) {
            o.stage = argv[++i];
        } else if (a == "--hashes" && hasValue) {
            o.hashPath = std::filesystem::absolute(argv[++i]).string();
        } else if (a == "--png" && hasValue) {
            for (const char* p = argv[++i]; *p;) {
                o.pngFrames.insert(std::atoi(p));
                p += std::strcspn(p, ",");
                if (*p) ++p;
            }
            o.pngFolder = std::filesystem::current_path().string();
        } else if (a.rfind("--", 0) == 0) {
            return false;
        } else {
            switch (positional++) {
            case 0: o.frames = std::max(1, std::atoi(argv[i])); break;
            case 1: o.characters[0] = a; break;
            case 2: o.characters[1] = a; break;
            case 3: o.seed = uint32_t(std::strtoul(argv[i], nullptr, 10)); break;
            default: return false;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// The picture of every presented frame, taken by the frame function's hook.

struct FrameHashes {
    std::FILE* out = nullptr;
    std::set<int> pngFrames;
    std::string pngFolder;
    int presented = 0;
    std::vector<uint8_t> rgba;
};
FrameHashes g_hashes;

void hashBackBuffer() {
    FrameHashes& s = g_hashes;
    const int n = s.presented++;
    const bool png = s.pngFrames.count(n) != 0;
    if (!s.out && !png) return;
    if (!g_graphics.device->readPixels(gfx::kBackBuffer, 0, 0, gfx::kBackBufferWidth, gfx::kBackBufferHeight,
                                       s.rgba))
        return;
    if (s.out) {
        Fnv h;
        h.bytes(s.rgba.data(), s.rgba.size());
        std::fprintf(s.out, "%d %016llx\n", n, static_cast<unsigned long long>(h.value()));
    }
    if (png) gfx::savePng(s.pngFolder + "/frame_" + std::to_string(n) + ".png", 640, 480, s.rgba);
}

// ---------------------------------------------------------------------------
// The match to run, and how one frame of it goes.

// The online match with its rival in this process: a second link and
// exchange on loopback, the rival's computer thinking on this machine's copy
// of its field (both copies are the same in lockstep).
struct OnlineRival {
    CpeerLink localLink, rivalLink;
    std::unique_ptr<ClockstepExchange> exchange;
    std::function<int()> command;
    int stalls = 0;
    int lastClick = -100;

    bool open() {
        const int base = 20000 + int(getpid() % 20000);
        for (int k = 0; k < 40; k += 2) {
            localLink.close();
            rivalLink.close();
            if (localLink.open(base + k, base + k + 1, "127.0.0.1") &&
                rivalLink.open(base + k + 1, base + k, "127.0.0.1"))
                return true;
        }
        return false;
    }
};

struct Run {
    std::unique_ptr<OnlineRival> rival; // outlives the match, whose exchange sends through its link
    std::unique_ptr<MatchHarness> harness;
    CmaingameOnline* online = nullptr;

    Cmaingame& match() { return harness->match(); }

    int frame() {
        if (!online) return harness->step();
        CmaingameOnline& m = *online;
        const bool alone = m.phase == kPhaseWaitClick || m.phase == kPhaseOnline;
        if (!alone) {
            rival->exchange->exchange(rival->command());
        } else if (m.phaseFrames > CmaingameOnline::kLeaveAfterFrames && m.fader.counter == Cfader::kIdle &&
                   harness->input().framesRead() - rival->lastClick > 5) {
            rival->lastClick = harness->input().framesRead();
            harness->input().hold(kMouseLeft, rival->lastClick);
        }
        const int r = m.onlineFrame(true);
        if (!alone && !m.steppedLastFrame) ++rival->stalls;
        return r;
    }
};

std::string storyCharacter(const std::string& wanted) {
    for (int i = 0; i < 4; ++i)
        if (wanted == storyCharacterId(i)) return wanted;
    return storyCharacterId(0);
}

bool build(const Options& o, Run& run, std::string& what) {
    MatchSetup s;
    s.characters[0] = o.characters[0];
    s.characters[1] = o.characters[1];
    s.controllers[0] = s.controllers[1] = 20;
    s.seed = o.seed;
    s.movie = o.movie;
    s.drawFrames = true;
    s.recordingDevice = false;
    if (!o.stage.empty()) s.stageIndex = isNumber(o.stage.c_str()) ? std::atoi(o.stage.c_str()) : findStage(o.stage);
    const std::string pair = o.characters[0] + " vs " + o.characters[1];

    switch (o.scenario) {
    case Scenario::Match:
        what = "match " + pair;
        break;
    case Scenario::Practice:
        what = "practice";
        s.makeMatch = [](CtalkSystem&) -> std::unique_ptr<Cmaingame> {
            auto practice = std::make_unique<Cpractice>("English");
            practice->inputs[0].controllerType = 20;
            return practice;
        };
        break;
    case Scenario::Story: {
        const std::string id = storyCharacter(o.characters[0]);
        what = "story of " + id + ", chapter " + std::to_string(o.chapter);
        const int chapter = o.chapter;
        s.makeMatch = [id, chapter](CtalkSystem& talk) -> std::unique_ptr<Cmaingame> {
            talk.loadScript(storyScriptPath(id));
            CstoryPlan plan(1, readStoryList(storyListPath(id)));
            plan.chapter = chapter;
            const CstoryMatch m = plan.current();
            talk.setTitle(m.title);
            const std::string ids[2] = {id, m.opponent};
            auto game = std::make_unique<CstoryGame>(m.matchChapter, &talk, ids, m.controller, false, m.stage);
            game->inputs[0].controllerType = 20;
            return game;
        };
        break;
    }
    case Scenario::Online: {
        what = "online match " + pair + ", local side " + std::to_string(o.onlineSide);
        run.rival = std::make_unique<OnlineRival>();
        if (!run.rival->open()) {
            std::fprintf(stderr, "frame_bench: no pair of loopback ports\n");
            return false;
        }
        OnlineRival* rival = run.rival.get();
        const int side = o.onlineSide;
        const int stage = s.stageIndex;
        s.makeMatch = [rival, side, stage, c0 = s.characters[0], c1 = s.characters[1]](CtalkSystem&)
            -> std::unique_ptr<Cmaingame> {
            const std::string ids[2] = {c0, c1};
            const int handicaps[2] = {0, 0};
            auto m = std::make_unique<CmaingameOnline>(ids, handicaps, stage, &rival->localLink, side);
            rival->exchange = std::make_unique<ClockstepExchange>(&rival->rivalLink, 1 - side);
            rival->exchange->reset();
            // The rival's computer, with a generator of its own as on its machine.
            m->localSide = 1 - side;
            letComputerPlayLocalSide(*m, 20, 2);
            rival->command = std::move(m->commandSource);
            m->localSide = side;
            letComputerPlayLocalSide(*m, 20, 1);
            return m;
        };
        break;
    }
    }
    if (o.movie) what += ", movie on";
    run.harness = std::make_unique<MatchHarness>(s);
    run.online = dynamic_cast<CmaingameOnline*>(&run.harness->match());
    return true;
}

// ---------------------------------------------------------------------------
// Figures

struct Series {
    std::vector<double> v;
    double mean() const {
        double sum = 0;
        for (double x : v) sum += x;
        return v.empty() ? 0 : sum / double(v.size());
    }
    double percentile(double p) const {
        if (v.empty()) return 0;
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        const size_t k = size_t(std::max(0.0, p * double(s.size()) - 1.0 + 0.999999));
        return s[std::min(k, s.size() - 1)];
    }
    size_t worstAt() const { return size_t(std::max_element(v.begin(), v.end()) - v.begin()); }
};

void waitForRasteriser() {
    std::vector<uint8_t> pixel;
    g_graphics.device->readPixels(gfx::kBackBuffer, 0, 0, 1, 1, pixel);
}

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: frame_bench [frames] [character] [character] [seed] [--practice] "
                             "[--story [chapter]] [--online [side]] [--movie] [--stage ID|ROW] [--hashes FILE] "
                             "[--png N,...] [--no-sync]\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("DZ_DATA_DIR", DZ_DATA_DIR_DEFAULT, 0);

    // Byte 3 of the options file switches the background movie on.
    MatchDataDir dir(o.movie ? std::string("\0\0\0\1", 4) : std::string());
    if (!dir.tablesLoaded()) {
        std::fprintf(stderr, "frame_bench: no game data in %s\n", std::getenv("DZ_DATA_DIR"));
        return 1;
    }
    GlTestWindow window;
    if (const ::testing::AssertionResult opened = window.open("frame bench"); !opened) {
        std::fprintf(stderr, "frame_bench: %s\n", opened.message());
        return 1;
    }
    if (!o.hashPath.empty()) {
        g_hashes.out = std::fopen(o.hashPath.c_str(), "w");
        if (!g_hashes.out) {
            std::fprintf(stderr, "frame_bench: cannot write %s\n", o.hashPath.c_str());
            return 1;
        }
    }
    g_hashes.pngFrames = o.pngFrames;
    g_hashes.pngFolder = o.pngFolder;
    setFrameFinishedHook(hashBackBuffer);

    Series wall, cpu, processCpu;
    std::vector<gfx::DeviceStats> stats;
    int backdropFrames = 0, unitFrames = 0, framesRun = 0, stalls = 0;
    double startMs = 0;
    std::string what;
    bool ended = false;
    {
        Run run;
        if (!build(o, run, what)) return 1;
        gfx::Device& device = *g_graphics.device;
        const auto t0 = Clock::now();
        const int started = run.online ? run.online->startSkin() : (run.harness->start() ? kSkinGoOn : kSkinEscape);
        startMs = msSince(t0);
        if (started != kSkinGoOn) {
            std::fprintf(stderr, "frame_bench: the match did not start\n");
            return 1;
        }
        for (; framesRun < o.frames && !run.match().exitFlag; ++framesRun) {
            device.resetStats();
            const double c0 = threadCpuMs(), p0 = processCpuMs();
            const auto w0 = Clock::now();
            const int r = run.frame();
            if (o.sync) waitForRasteriser();
            wall.v.push_back(msSince(w0));
            cpu.v.push_back(threadCpuMs() - c0);
            processCpu.v.push_back(processCpuMs() - p0);
            stats.push_back(device.stats());
            const Cmaingame& m = run.match();
            backdropFrames += m.fields[0].backdropAlpha > 0 || m.fields[1].backdropAlpha > 0;
            unitFrames += g_unitPresent[0] || g_unitPresent[1];
            if (r != Cmaingame::kFrameGoOn) break;
        }
        ended = run.match().exitFlag;
        if (run.rival) stalls = run.rival->stalls;
    }
    setFrameFinishedHook(nullptr);
    if (g_hashes.out) std::fclose(g_hashes.out);

    double drawCalls = 0, draws = 0, switches = 0, cleared = 0;
    for (const gfx::DeviceStats& s : stats) {
        drawCalls += double(s.drawCalls);
        draws += double(s.draws);
        switches += double(s.targetSwitches);
        cleared += double(s.clearedPixels);
    }
    const double n = double(std::max<size_t>(1, stats.size()));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const char* threads = std::getenv("LP_NUM_THREADS");
    const int over = int(std::count_if(wall.v.begin(), wall.v.end(), [](double ms) { return ms > 1000.0 / 60.0; }));

    std::printf("frame_bench: %s, seed %u, %d frames%s (LP_NUM_THREADS=%s)%s\n", what.c_str(), o.seed, framesRun,
                ended ? ", to the match's end" : "", threads ? threads : "unset",
                o.hashPath.empty() ? "" : "; hash mode: times not comparable");
    std::printf("  start of the match (loading, movie pre-rendering): %.0f ms\n", startMs);
    std::printf("  wall ms/frame:         mean %7.2f  p99 %7.2f  worst %7.2f (frame %zu); %d of %d over 16.7 ms\n",
                wall.mean(), wall.percentile(0.99), wall.percentile(1.0), wall.worstAt(), over, framesRun);
    std::printf("  game thread CPU ms:    mean %7.2f  p99 %7.2f  worst %7.2f (frame %zu)\n", cpu.mean(),
                cpu.percentile(0.99), cpu.percentile(1.0), cpu.worstAt());
    std::printf("  process CPU ms:        mean %7.2f  (every thread, the rasteriser's too)\n", processCpu.mean());
    std::printf("  per frame: %.0f GL draw calls, %.0f draw requests, %.1f target switches, %.2f M cleared pixels\n",
                drawCalls / n, draws / n, switches / n, cleared / n / 1e6);
    std::printf("  frames with a unit standing %d, with the overdrive backdrop %d\n", unitFrames, backdropFrames);
    if (o.scenario == Scenario::Online) std::printf("  stalled frames %d\n", stalls);
    std::printf("  peak RSS %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
    window.close();
    return 0;
}
