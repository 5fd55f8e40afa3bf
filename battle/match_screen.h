#pragma once
// The parts of the match screen that need no match: the musical frame of the
// pre-rendered stage movie, the beat-pulsing grid over the arena and thin
// outlines. Cmaingame's own screen drawing is declared in battle/match.h.
#include <cstdint>

// 96 pre-rendered movie frames, 12 to a "back%d" target in a grid of 3 by 4
// cells 648 by 488 apart.
constexpr int kMovieFrames = 96;
constexpr int kMovieTargets = 8;
constexpr int kMovieTileWidth = 648;
constexpr int kMovieTileHeight = 488;

// The movie frame 0..95 at music time T = bpm x elapsed ms (two bars per
// pass through the movie). Wide arithmetic: T grows without bound when the
// music has no loop.
int musicalFrame(int64_t musicTime);
// The same at the music clock's present time.
int musicalFrame();
// The music clock's present T.
int64_t musicTime();

// The grid's beat pulse a (64 at a beat, down to 16 just before the next).
int gridPulse(int64_t musicTime);
// Alpha of a grid line: clamped to 0..255.
uint32_t gridAlpha(int64_t value);

// Into the "field" target at the arena offset: 7 vertical lines fading from
// the arena's edges to the middle line and 25 horizontal lines, invisible at
// the middle, pulsing with the beat.
void drawFieldGrid();
// A closed one-pixel outline of the rectangle.
void drawRectOutline(int x, int y, int width, int height, uint32_t colour);
