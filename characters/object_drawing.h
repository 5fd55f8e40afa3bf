#pragma once
// How field objects draw their common parts: the short number on an object
// (the seconds a wall has left), colours with an alpha, the blink of a
// stunned drone, the half turn of sprites on the far player's side, round
// glows and the band of a wall.
#include "battle/drone.h"
#include "characters/angles.h"
#include "media/draw_context.h"
#include "media/format_text.h"
#include "media/glyph_text.h"
#include "media/vertex_list.h"

#include <algorithm>
#include <cstdint>
#include <string>

// A short number or text on an object at arena x, y, turned for the far player.
inline void drawLabelAt(float x, float y, const std::string& text) {
    const float sx = x + 144, sy = y + 48;
    const bool upper = y < 384;
    const float d = upper ? 12.0f : -12.0f;
    drawGlyphText(int(sx - d - 3), int(sy - d - 7), 0xffffffff, upper, text);
}
inline void drawLabel(const Cmatter& obj, const std::string& text) {
    drawLabelAt(obj.getX(false), obj.getY(false), text);
}
inline void drawSecondsLeft(const Clives& obj) { drawLabel(obj, formatText("%d", (obj.lifetime - obj.age) / 60)); }

// 0xAARRGGBB from an alpha (clamped to 0..255) and 0xRRGGBB.
inline uint32_t withAlpha(int alpha, uint32_t rgb) {
    return (uint32_t(std::clamp(alpha, 0, 255)) << 24) | (rgb & 0xffffff);
}

// Stunned drones blink in the stun colour every other pair of frames.
inline uint32_t stunTint(const Cdrone& drone, uint32_t stunColour = 0xffff0000u) {
    return drone.stunFrames > 0 && (drone.age / 2) % 2 != 0 ? stunColour : 0xffffffffu;
}

// Sprites in the upper half are drawn turned by a half turn.
inline float upperTurn(const Cmatter& obj) { return obj.getY(false) < 384 ? kHalfTurn : 0.0f; }

// A glow: a disc from the centre colour to the rim colour at screen sx, sy.
inline void drawGlow(float sx, float sy, float radius, uint32_t centre, uint32_t rim, float rotation = 0,
                     int points = 24) {
    g_graphics.draw.drawPolygon(int(sx), int(sy), radius, centre, rim, 2.0f, rotation, points, 4.0f, "");
}

// A wall's band, 32 high and as wide as the wall, drawn additively from the
// top colour along its upper edge to the bottom colour along its lower edge.
inline void drawWallBand(const Cmatter& wall, uint32_t top, uint32_t bottom) {
    const float sx = wall.getX(false) + 144, sy = wall.getY(false) + 48;
    g_graphics.states.setBlendMode(1);
    g_vertexList.clear();
    g_vertexList.push_back({sx - wall.halfWidth, sy - 16, 0, 1, top, 0, 0});
    g_vertexList.push_back({sx + wall.halfWidth, sy - 16, 0, 1, top, 0, 0});
    g_vertexList.push_back({sx - wall.halfWidth, sy + 16, 0, 1, bottom, 0, 0});
    g_vertexList.push_back({sx + wall.halfWidth, sy + 16, 0, 1, bottom, 0, 0});
    g_graphics.draw.flushVertices(kTriangleStrip, "");
    g_graphics.states.setBlendMode(0);
}
