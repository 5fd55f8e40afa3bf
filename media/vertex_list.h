#pragma once
// The shared list of screen vertices: drawing code appends, optionally
// transforms, and ends with CdrawContext::flushVertices, which draws and
// empties it.
#include "platform/gfx_device.h"

#include <vector>

// x, y, z, rhw (always 1), colour 0xAARRGGBB, u, v.
using CscreenVertex = platform::gfx::Vertex;

// Primitive types of CdrawContext::flushVertices.
constexpr int kPointList = 1;
constexpr int kLineList = 2;
constexpr int kLineStrip = 3;
constexpr int kTriangleList = 4;
constexpr int kTriangleStrip = 5;
constexpr int kTriangleFan = 6;

extern std::vector<CscreenVertex> g_vertexList;

// Unless angle is exactly 0 and scale exactly 1, turns every vertex about the
// origin by angle (radians) and scales it; then moves every vertex by (dx, dy).
void transformVertices(float dx, float dy, float angle, float scale);
