// Boards that multiply objects, stepped headless in the character arena (a
// real match's world step): the time of every world step, as wall time and
// as the thread's CPU time, with the counts the cascade reaches.
//
//   cascade_bench organ [wall side] [generation]
//     stillalive throws the organ of a vertical run of 8 strong cells
//     (strength 3) at chain 4 at stigma's full-width shield wall (a
//     horizontal run of 3 at chain 4). The wall stands on the given side
//     (default 1: the organs fill field 0's buckets, and the wall, whose box
//     spans them all, is tested against every one). With a generation, an
//     organ of that generation is built in the run's place instead, past
//     the kit's cap (14 is the run's own), to time the passes under it.
//   cascade_bench virus [viruses] [fans per frame] [frames of fans]
//     explotia, in its cat mode, fires fans of cats (vertical runs of 3
//     strong cells at chain 4: 10 waves of 27 cats each) at a cluster of
//     loscod's viruses in the middle of the arena (default 13 viruses, 3
//     fans per frame for 3 frames: denser than play makes them, and enough
//     for an unbounded cascade to pass 1 500 viruses within a few frames).
//
// Both print the slowest step, every step over 4 ms of CPU, and the peaks;
// -v before the scene prints every step.
#include "battle/effects.h"
#include "bench/frame_timer.h"
#include "characters/loscod.h"
#include "characters/stillalive.h"
#include "tests/support/character_arena.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kGoalMicros = 4000;
bool g_verbose = false; // a line per step

struct Cpeaks {
    std::size_t objects[2] = {0, 0};
    std::size_t effects = 0;
    int counted = 0;      // the scene's own count (organs, viruses)
    int generation = -1;  // organs only
    std::size_t popups = 0;
};

// Steps the arena `frames` times (before each step, `beforeStep` with the
// frame number; after it, `count` gives the scene's own count and may note
// peaks of its own); prints the summary.
void runScene(CharacterArena& arena, int frames, const std::function<void(int)>& beforeStep,
              const std::function<int(Cpeaks&)>& count) {
    CtimeFigures steps;
    Cpeaks peaks;
    std::vector<std::pair<int, CframeTime>> slow;
    CframeTimer timer;
    for (int frame = 0; frame < frames; ++frame) {
        if (beforeStep) beforeStep(frame);
        timer.start();
        arena.step();
        const CframeTime t = timer.elapsed();
        steps.add(t);
        if (t.cpu > kGoalMicros) slow.push_back({frame, t});
        for (int side = 0; side < 2; ++side)
            peaks.objects[side] = std::max(peaks.objects[side], arena.objects(side).size());
        peaks.effects = std::max(peaks.effects, arena.effects().size());
        peaks.popups = std::max(peaks.popups, arena.effectsOf<Cpopstr>().size());
        const int now = count(peaks);
        peaks.counted = std::max(peaks.counted, now);
        if (g_verbose)
            std::printf("step %4d: cpu %10.1f us, wall %10.1f us, scene objects %d, effects %zu\n", frame, t.cpu,
                        t.wall, now, arena.effects().size());
    }
    std::printf("%d steps: wall mean %.1f us, worst %.1f us; cpu mean %.1f us, worst %.1f us (step %d)\n", frames,
                steps.wall.mean(), steps.wall.worst, steps.cpu.mean(), steps.cpu.worst, steps.cpu.worstAt);
    std::printf("steps over %.0f us of cpu: %zu\n", kGoalMicros, slow.size());
    for (const auto& [frame, t] : slow) std::printf("  step %4d: cpu %10.1f us, wall %10.1f us\n", frame, t.cpu, t.wall);
    std::printf("peaks: objects %zu and %zu, effects %zu (damage pop-ups %zu)", peaks.objects[0], peaks.objects[1],
                peaks.effects, peaks.popups);
    if (peaks.generation >= 0) std::printf(", organ generation %d", peaks.generation);
    std::printf(", scene objects at once %d\n", peaks.counted);
}

int organScene(int wallSide, int generation) {
    const int organSide = 1 - wallSide;
    ArenaSetup setup;
    setup.characters[organSide] = "stillalive";
    setup.characters[wallSide] = "stigma";
    CharacterArena arena(setup);
    // w = min(chain, 4) + count - 1 = 6 cells: the whole width.
    arena.fire(wallSide, CharacterArena::runEvent(wallSide, 1, kRunHorizontal, 3, 0, 2, 4));
    const CattackEvent run = CharacterArena::runEvent(organSide, 2, kRunVertical, 8, 2, 0, 4, 3);
    const Corgan* first = nullptr;
    if (generation >= 0) {
        first = arena.spawnOn<Corgan>(organSide, run.x, run.y, 0.0f, generation, 10, 0.0f);
    } else {
        const auto made = arena.fire(organSide, run);
        first = made.empty() ? nullptr : dynamic_cast<const Corgan*>(made.front());
    }
    std::printf("organ scene: the wall on side %d, the organ of generation %d on side %d\n", wallSide,
                first ? first->generation : -1, organSide);
    runScene(arena, 600, {}, [&](Cpeaks& p) {
        const auto organs = arena.objectsOf<Corgan>(organSide);
        for (const Corgan* o : organs) p.generation = std::max(p.generation, o->generation);
        return int(organs.size());
    });
    return 0;
}

int virusScene(int viruses, int fansPerFrame, int fanFrames) {
    ArenaSetup setup;
    setup.characters[0] = "loscod";
    setup.characters[1] = "explotia";
    CharacterArena arena(setup);
    // The cat mode: a horizontal run of value 3.
    arena.fire(1, CharacterArena::runEvent(1, 3, kRunHorizontal, 3, 1, 2, 4, 3));
    // A cluster in the middle, drifting slowly toward explotia's edge.
    for (int i = 0; i < viruses; ++i) {
        const int x = 96 + (i % 5 - 2) * 10, y = 400 + (i / 5 - 1) * 10;
        arena.spawnOn<CdogVirus>(0, x, y, -0.3f, nullptr, 0.0f);
    }
    std::printf("virus scene: %d viruses, %d fans per frame for %d frames\n", viruses, fansPerFrame, fanFrames);
    runScene(
        arena, 400,
        [&](int frame) {
            if (frame >= fanFrames) return;
            for (int k = 0; k < fansPerFrame; ++k)
                arena.queue(1, CharacterArena::runEvent(1, 1 + k % 4, kRunVertical, 3, k % 6, 0, 4, 3));
        },
        [&](Cpeaks&) { return int(arena.objectsOf<CdogVirus>(0).size()); });
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("DZ_DATA_DIR", DZ_DATA_DIR_DEFAULT, 0);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc > 1 && std::strcmp(argv[1], "-v") == 0) {
        g_verbose = true;
        --argc;
        ++argv;
    }
    const std::string scene = argc > 1 ? argv[1] : "";
    if (scene == "organ") return organScene(argc > 2 ? std::atoi(argv[2]) : 1, argc > 3 ? std::atoi(argv[3]) : -1);
    if (scene == "virus")
        return virusScene(argc > 2 ? std::atoi(argv[2]) : 13, argc > 3 ? std::atoi(argv[3]) : 3,
                          argc > 4 ? std::atoi(argv[4]) : 3);
    std::fprintf(stderr, "usage: cascade_bench organ [wall side] [generation] | virus [viruses] [fans per frame] [frames]\n");
    return 2;
}
