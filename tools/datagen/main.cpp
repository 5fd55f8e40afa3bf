// dz_datagen <data folder> <etc folder>: writes the game's own art, sound,
// music and movies into <data folder>/graphics, sound and movies, made for the
// character and stage rows of <etc folder>/char.txt and stages.txt.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "tools/datagen/movies.h"
#include "tools/datagen/music.h"
#include "tools/datagen/output.h"
#include "tools/datagen/pictures.h"
#include "tools/datagen/sounds.h"
#include "tools/datagen/tables.h"

// Runs the generators one after another on one Output and one set of tables, printing the file
// count and time of each. Wrong arguments end with code 2 before anything is loaded or generated.
int main(int argc, char** argv) {
    bool list = argc > 1 && std::strcmp(argv[1], "--list") == 0;
    // --list counts only as the first argument; it moves both folders along by one, and exactly
    // two must follow.
    int first = list ? 2 : 1;
    if (argc - first != 2) {
        std::fprintf(stderr, "usage: dz_datagen [--list] <data folder> <etc folder>\n");
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    datagen::Output out(argv[first]);
    datagen::Tables tables = datagen::loadTables(argv[first + 1]);
    auto step = [&](const char* what, auto&& work) {
        auto t0 = Clock::now();
        // out.names() grows over the whole run, so a step's own count is the difference: 40 before
        // and 55 after prints 15.
        size_t before = out.names().size();
        work();
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        std::printf("dz_datagen: %-12s %4zu files %8.0f ms\n", what, out.names().size() - before, ms);
    };
    step("sprites", [&] { datagen::writeSheets(out, tables); });
    step("pictures", [&] { datagen::writePictures(out, tables); });
    step("effects", [&] { datagen::writeEffects(out, tables); });
    // jingleVoices runs inside the lambda, so its time counts towards this step.
    step("instruments", [&] { datagen::writeInstruments(out, tables, datagen::jingleVoices(tables)); });
    step("music", [&] {
        datagen::writeStageMusic(out, tables);
        datagen::writeStoryMusic(out);
    });
    step("movies", [&] { datagen::writeMovies(out, tables); });
    // Listed after the last step, when the names are complete.
    if (list)
        for (const std::string& n : out.names()) std::printf("%s\n", n.c_str());
    // Includes loading the tables, so the total can exceed the sum of the steps.
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("dz_datagen: %zu files in %s, %.0f ms\n", out.names().size(), argv[first], ms);
    return 0;
}
