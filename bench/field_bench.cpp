// Two fields played by the computer against each other, headless: the time
// of one frame of the fields (the world step of a match) without and with
// the computer players' thinking, per level, from a fixed seed.
//
//   field_bench [frames per level]   (default 3000)
#include "battle/battle_globals.h"
#include "battle/field.h"
#include "battle/object_list.h"
#include "battle/player_input.h"
#include "media/music_clock.h"
#include "media/random.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

struct Cfigures {
    double sum = 0, worst = 0;
    int over2ms = 0;
    void add(double us) {
        sum += us;
        worst = std::max(worst, us);
        over2ms += us > 2000.0;
    }
};

double since(Clock::time_point t) { return std::chrono::duration<double, std::micro>(Clock::now() - t).count(); }

struct Cresult {
    Cfigures world, cpu, total;
    int matches = 0, drops = 0;
};

Cresult playLevel(int level, int frames) {
    g_random.seed(12345);
    CobjectList effects;
    g_effectList = &effects;
    g_handicapFactor[0] = g_handicapFactor[1] = 3;
    g_quantize = 16;
    auto fields = std::make_unique<Cfield[]>(2);
    CplayerInput inputs[2] = {{0, level, &fields[0], 2}, {1, level, &fields[1], 2}};
    Cresult r; // drops: drop commands sent, refused ones included
    auto start = [&] {
        for (int i = 0; i < 2; ++i) clearObjectList(fields[i].objects);
        clearObjectList(effects);
        for (int i = 0; i < 2; ++i) {
            fields[i].init(i, 0, "");
            fields[i].active = true;
        }
        r.matches += 1;
    };
    start();
    for (int frame = 0; frame < frames; ++frame) {
        if (fields[0].lost() || fields[1].lost()) start();
        auto t0 = Clock::now();
        for (int i = 0; i < 2; ++i) {
            fields[i].command = inputs[i].readCommand();
            r.drops += commandDrops(fields[i].command);
        }
        const double cpu = since(t0);
        auto t1 = Clock::now();
        stepFields(fields[0], fields[1], effects);
        const double world = since(t1);
        g_soundEvents.clear(); // nothing plays them here
        r.cpu.add(cpu);
        r.world.add(world);
        r.total.add(cpu + world);
    }
    for (int i = 0; i < 2; ++i) clearObjectList(fields[i].objects);
    clearObjectList(effects);
    fields.reset();
    releaseMatchGlobals();
    return r;
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3000;
    std::printf("two fields, computer against computer, %d frames per level, seed 12345\n", frames);
    std::printf("%5s | %21s | %21s | %28s | %7s %6s\n", "level", "fields only (us)", "computer players (us)",
                "fields + computer (us)", "matches", "drops");
    std::printf("%5s | %10s %10s | %10s %10s | %10s %10s %6s |\n", "", "mean", "worst", "mean", "worst", "mean",
                "worst", ">2ms");
    int levels[20];
    int n = 0;
    for (int l = 10; l <= 20; ++l) levels[n++] = l;
    for (int l = 111; l <= 119; ++l) levels[n++] = l;
    for (int i = 0; i < n; ++i) {
        const Cresult r = playLevel(levels[i], frames);
        std::printf("%5d | %10.1f %10.1f | %10.1f %10.1f | %10.1f %10.1f %6d | %7d %6d\n", levels[i],
                    r.world.sum / frames, r.world.worst, r.cpu.sum / frames, r.cpu.worst, r.total.sum / frames,
                    r.total.worst, r.total.over2ms, r.matches, r.drops);
    }
    return 0;
}
