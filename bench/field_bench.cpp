// Two fields played by the computer against each other, headless: the time
// of one frame of the fields (the world step of a match) without and with
// the computer players' thinking, per level, from a fixed seed. Each time is
// given as wall time and as the thread's CPU time.
//
//   field_bench [frames per level] [character 0] [character 1]
//   (default 3000 frames, the default kit on both sides)
//
// Beside the times: each field list's peak object count and the highest
// unit level either side reached (with the pairs, the effect list's peak).
//
//   field_bench --pairs [frames] [level] [hash file] [character 0 character 1]
//   (default 3000 frames at level 20; a hash file "-" writes none)
//
// Every ordered pair of the fifteen characters (or the one pair given): the
// world step's times per pair and over all pairs. With a hash file, each frame's state hash and
// times go there, one line per frame ("first second frame hash cpu wall"),
// so that two builds can be compared frame by frame.
#include "battle/battle_globals.h"
#include "battle/character_kit.h"
#include "battle/field.h"
#include "battle/object_list.h"
#include "battle/player_input.h"
#include "bench/frame_timer.h"
#include "media/music_clock.h"
#include "media/random.h"
#include "tests/support/match_harness.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

const char* const kCharacters[] = {"stigma", "nISq",     "zunu", "lycorita", "norterm",    "fersa",  "ancie",  "mold",
                                   "chan",   "vase",     "TRE",  "explotia", "stillalive", "loscod", "kZeridi"};

struct Cresult {
    CtimeFigures world, cpu, total;
    int matches = 0, drops = 0;
    std::size_t peakObjects[2] = {0, 0};
    std::size_t peakEffects = 0;
    int topUnitLevel = 0;
};

// perFrame (when given) gets each frame's number, world step time and the
// state hash after it.
Cresult playLevel(int level, int frames, const std::string ids[2],
                  const std::function<void(int, const CframeTime&, uint64_t)>& perFrame = {}) {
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
    CframeTimer timer;
    for (int frame = 0; frame < frames; ++frame) {
        if (fields[0].lost() || fields[1].lost()) start();
        timer.start();
        for (int i = 0; i < 2; ++i) {
            fields[i].command = inputs[i].readCommand();
            r.drops += commandDrops(fields[i].command);
        }
        const CframeTime cpu = timer.elapsed();
        timer.start();
        stepFields(fields[0], fields[1], effects);
        const CframeTime world = timer.elapsed();
        g_soundEvents.clear(); // nothing plays them here
        r.cpu.add(cpu);
        r.world.add(world);
        r.total.add({cpu.wall + world.wall, cpu.cpu + world.cpu});
        for (int i = 0; i < 2; ++i) {
            r.peakObjects[i] = std::max(r.peakObjects[i], fields[i].objects.size());
            if (fields[i].kit && fields[i].kit->unit.alive())
                r.topUnitLevel = std::max(r.topUnitLevel, fields[i].kit->unitLevel);
        }
        r.peakEffects = std::max(r.peakEffects, effects.size());
        if (perFrame) perFrame(frame, world, worldStateHash(fields[0], fields[1], effects.size()));
    }
    for (int i = 0; i < 2; ++i) clearObjectList(fields[i].objects);
    clearObjectList(effects);
    fields.reset();
    releaseMatchGlobals();
    return r;
}

int levels(int frames, const std::string ids[2]) {
    std::printf("two fields, computer against computer, %d frames per level, seed 12345, characters \"%s\" and "
                "\"%s\"; wall time and thread CPU time in us\n",
                frames, ids[0].c_str(), ids[1].c_str());
    std::printf("%5s | %35s | %17s | %30s | %7s %6s | %11s %5s\n", "level", "fields only", "computer players",
                "fields + computer", "matches", "drops", "peak objects", "unit");
    std::printf("%5s | %8s %8s %8s %8s | %8s %8s | %8s %8s %6s %6s | %14s | %5s %5s %5s\n", "", "wall", "worst",
                "cpu", "worst", "cpu", "worst", "cpu", "worst", "wall>2", "cpu>2", "", "0", "1", "level");
    int list[20];
    int n = 0;
    for (int l = 10; l <= 20; ++l) list[n++] = l;
    for (int l = 111; l <= 119; ++l) list[n++] = l;
    for (int i = 0; i < n; ++i) {
        const Cresult r = playLevel(list[i], frames, ids);
        std::printf("%5d | %8.1f %8.1f %8.1f %8.1f | %8.1f %8.1f | %8.1f %8.1f %6d %6d | %7d %6d | %5zu %5zu %5d\n",
                    list[i], r.world.wall.mean(), r.world.wall.worst, r.world.cpu.mean(), r.world.cpu.worst,
                    r.cpu.cpu.mean(), r.cpu.cpu.worst, r.total.cpu.mean(), r.total.cpu.worst, r.total.wall.over,
                    r.total.cpu.over, r.matches, r.drops, r.peakObjects[0], r.peakObjects[1], r.topUnitLevel);
    }
    return 0;
}

int pairs(int frames, int level, const char* hashPath, const char* only0, const char* only1) {
    FILE* hashes = nullptr;
    if (hashPath && std::strcmp(hashPath, "-") != 0) {
        hashes = std::fopen(hashPath, "w");
        if (!hashes) {
            std::fprintf(stderr, "cannot write %s\n", hashPath);
            return 1;
        }
    }
    std::printf("every ordered pair of characters, computer against computer at level %d, %d frames each, seed "
                "12345; the world step in us\n",
                level, frames);
    std::printf("%-10s %-10s | %8s %8s | %8s %8s %6s | %11s %7s\n", "player 0", "player 1", "wall", "worst", "cpu",
                "worst", "frame", "peak objects", "effects");
    CtimeFigures all;
    std::size_t peakEffects = 0;
    std::string worstPair;
    int worstFrame = -1;
    for (const char* first : kCharacters)
        for (const char* second : kCharacters) {
            if (only0 && (std::strcmp(first, only0) != 0 || std::strcmp(second, only1) != 0)) continue;
            const std::string ids[2] = {first, second};
            const Cresult r = playLevel(level, frames, ids, [&](int frame, const CframeTime& t, uint64_t hash) {
                if (hashes)
                    std::fprintf(hashes, "%s %s %d %016" PRIx64 " %.1f %.1f\n", first, second, frame, hash, t.cpu,
                                 t.wall);
            });
            std::printf("%-10s %-10s | %8.1f %8.1f | %8.1f %8.1f %6d | %5zu %5zu %7zu\n", first, second,
                        r.world.wall.mean(), r.world.wall.worst, r.world.cpu.mean(), r.world.cpu.worst,
                        r.world.cpu.worstAt, r.peakObjects[0], r.peakObjects[1], r.peakEffects);
            peakEffects = std::max(peakEffects, r.peakEffects);
            std::fflush(stdout);
            if (r.world.cpu.worst > all.cpu.worst) {
                worstPair = std::string(first) + " against " + second;
                worstFrame = r.world.cpu.worstAt;
            }
            all.wall.sum += r.world.wall.sum;
            all.wall.count += r.world.wall.count;
            all.wall.worst = std::max(all.wall.worst, r.world.wall.worst);
            all.cpu.sum += r.world.cpu.sum;
            all.cpu.count += r.world.cpu.count;
            all.cpu.worst = std::max(all.cpu.worst, r.world.cpu.worst);
        }
    std::printf("all pairs: wall mean %.1f worst %.1f, cpu mean %.1f worst %.1f (%s, frame %d); peak effects %zu\n",
                all.wall.mean(), all.wall.worst, all.cpu.mean(), all.cpu.worst, worstPair.c_str(), worstFrame,
                peakEffects);
    if (hashes) std::fclose(hashes);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--pairs") == 0) {
        const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3000;
        const int level = argc > 3 ? std::atoi(argv[3]) : 20;
        return pairs(frames, level, argc > 4 ? argv[4] : nullptr, argc > 6 ? argv[5] : nullptr,
                     argc > 6 ? argv[6] : nullptr);
    }
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3000;
    const std::string ids[2] = {argc > 2 ? argv[2] : "", argc > 3 ? argv[3] : (argc > 2 ? argv[2] : "")};
    return levels(frames, ids);
}
