/*
 * Makes one looping movie for each distinct stage picture. The still is painted once by paintStage
 * at half the size of the saved stage pictures. Each frame then reads it sideways with
 * wrap-around, adds moving light mixed from the stage's two colours and hands the encoder packed
 * RGB bytes. Open, the frames in order and close must run in that sequence; a failure in any of
 * them ends the program through Output::fail.
 */
#include "tools/datagen/movies.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/movie_encoder.h"
#include "tools/datagen/pictures.h"

namespace datagen {
namespace {

constexpr int kWidth = 320, kHeight = 240, kFps = 25, kFrames = 100; // four seconds

uint8_t byteOf(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

} // namespace

void writeMovies(Output& out, const Tables& t) {
    std::vector<std::string> done;
    for (size_t i = 0; i < t.stages.size(); ++i) {
        const std::string& picture = t.stages[i].picture;
        if (std::find(done.begin(), done.end(), picture) != done.end()) continue;
        done.push_back(picture);
        Canvas base(kWidth, kHeight);
        paintStage(base, t, int(i), 0);
        Pair p = stageColours(t, t.stages[i].id);
        std::string name = "movies/" + picture + ".mpeg";
        platform::MovieEncoder movie;
        if (!movie.open(out.prepare(name), kWidth, kHeight, kFps)) out.fail(name, "cannot open the movie writer");
        std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
        for (int f = 0; f < kFrames; ++f) {
            // Everything moves by whole periods over the movie, so it loops.
            float phase = float(f) / kFrames * 6.2831853f;
            // Steps are 3 or 4 pixels: frame 1 starts at column 3 and frame 99 at 316, so 4 more
            // columns wrap round to frame 0's place.
            int dx = f * kWidth / kFrames;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const Rgba& b = base.at((x + dx) % kWidth, y);
                    float wave = 0.5f + 0.5f * std::sin(x * 0.045f + phase) * std::cos(y * 0.06f - 2 * phase);
                    float ripple = 0.5f + 0.5f * std::sin(std::hypot(x - 160.0f, y - 120.0f) * 0.08f - 3 * phase);
                    Rgba light = mix(p.a, p.b, ripple);
                    float k = 0.35f * wave * ripple;
                    uint8_t* px = &rgb[(size_t(y) * kWidth + x) * 3];
                    px[0] = byteOf(b.r + light.r * k);
                    px[1] = byteOf(b.g + light.g * k);
                    px[2] = byteOf(b.b + light.b * k);
                }
            if (!movie.addFrame(rgb.data())) out.fail(name, "encoding a frame failed");
        }
        if (!movie.close()) out.fail(name, "cannot finish the movie");
        out.written(name);
    }
}

} // namespace datagen
