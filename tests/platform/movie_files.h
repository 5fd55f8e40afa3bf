#pragma once
// Movie files for the movie tests, made while the tests run.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace movie_files {

struct Rgb {
    int r, g, b;
};

// Distinct, saturated colours; frame i of a colour movie has colour i mod the count.
extern const Rgb kColours[];
extern const int kColourCount;
// How far a decoded flat colour may stray from its source.
constexpr int kTolerance = 14;

std::vector<uint8_t> solidFrame(int w, int h, Rgb c);
// Frame i is colour i mod kColourCount. False when writing failed.
bool writeColourMovie(const std::string& path, int frames, int fps, int w = 64, int h = 48);
// Every frame: the top half `top`, the bottom half `bottom`.
bool writeHalvesMovie(const std::string& path, int frames, int w, int h, Rgb top, Rgb bottom);

std::string randomBytes(size_t n, unsigned seed);
// A sound file: no pictures at all.
std::string waveFile();
// Raw 4:2:0 pictures of any declared size, with the given number of frames.
std::string rawPictures(int w, int h, int frames);

// Within kTolerance of `want` on every channel; the failure shows both colours.
::testing::AssertionResult near(Rgb got, Rgb want);

} // namespace movie_files
