// Two fields played by the computer against each other, headless: the time
// of one frame of the fields (the world step of a match) without and with
// the computer players' thinking, per level, from a fixed seed.
//
//   field_bench [frames per level] [character 0] [character 1]
//   (default 3000 frames, the default kit on both sides)
//
// Beside the times: each field list's peak object count and the highest
// unit level either side reached.
#include "battle/battle_globals.h"
#include "battle/character_kit.h"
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
#include <string>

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
    std::size_t peakObjects[2] = {0, 0};
    int topUnitLevel = 0;
};

Cresult playLevel(int level, int frames, const std::string ids[2]) {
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
            fields[i].init(i, 0, ids[i]);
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
        for (int i = 0; i < 2; ++i) {
            r.peakObjects[i] = std::max(r.peakObjects[i], fields[i].objects.size());
            if (fields[i].kit && fields[i].kit->unit.alive())
                r.topUnitLevel = std::max(r.topUnitLevel, fields[i].kit->unitLevel);
        }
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
    const std::string ids[2] = {argc > 2 ? argv[2] : "", argc > 3 ? argv[3] : (argc > 2 ? argv[2] : "")};
    std::printf("two fields, computer against computer, %d frames per level, seed 12345, characters \"%s\" and "
                "\"%s\"\n",
                frames, ids[0].c_str(), ids[1].c_str());
    std::printf("%5s | %21s | %21s | %28s | %7s %6s | %11s %5s\n", "level", "fields only (us)",
                "computer players (us)", "fields + computer (us)", "matches", "drops", "peak objects", "unit");
    std::printf("%5s | %10s %10s | %10s %10s | %10s %10s %6s | %14s | %5s %5s %5s\n", "", "mean", "worst", "mean",
                "worst", "mean", "worst", ">2ms", "", "0", "1", "level");
    int levels[20];
    int n = 0;
    for (int l = 10; l <= 20; ++l) levels[n++] = l;
    for (int l = 111; l <= 119; ++l) levels[n++] = l;
    for (int i = 0; i < n; ++i) {
        const Cresult r = playLevel(levels[i], frames, ids);
        std::printf("%5d | %10.1f %10.1f | %10.1f %10.1f | %10.1f %10.1f %6d | %7d %6d | %5zu %5zu %5d\n",
                    levels[i], r.world.sum / frames, r.world.worst, r.cpu.sum / frames, r.cpu.worst,
                    r.total.sum / frames, r.total.worst, r.total.over2ms, r.matches, r.drops, r.peakObjects[0],
                    r.peakObjects[1], r.topUnitLevel);
    }
    return 0;
}
