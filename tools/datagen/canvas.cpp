/*
 * Draws anti-aliased shapes, gradients and noise into a float RGBA picture. Most shapes hand shade
 * a bounding box and a function that gives the coverage at a pixel centre; shade then composites
 * each covered pixel through blend, while glow goes through add. Coordinates are relative to the
 * current region, which stays in force until setRegion or clearRegion changes it, and each drawing
 * call checks both the region and the picture bounds. Later shapes cover earlier ones, so call
 * order matters. The noise functions depend only on their arguments, which keeps the output
 * repeatable.
 */
#include "tools/datagen/canvas.h"

#include <algorithm>
#include <cmath>

namespace datagen {

// The top byte of packed is ignored; alpha comes from the argument. 0x336699 gives 0.2, 0.4, 0.6.
Rgba rgb(uint32_t packed, float alpha) {
    return {((packed >> 16) & 255) / 255.0f, ((packed >> 8) & 255) / 255.0f, (packed & 255) / 255.0f, alpha};
}

// t is not clamped, so values outside 0..1 extrapolate. Alpha is mixed too, which is why lighter
// and darker pass c.a in their target colour.
Rgba mix(const Rgba& a, const Rgba& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba scaled(const Rgba& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Rgba lighter(const Rgba& c, float t) { return mix(c, {1, 1, 1, c.a}, t); }
Rgba darker(const Rgba& c, float t) { return mix(c, {0, 0, 0, c.a}, t); }

// Every pixel starts as transparent black, and the region starts as the whole picture.
Canvas::Canvas(int width, int height) : w_(width), h_(height), px_(size_t(width) * height), cw_(width), ch_(height) {}

void Canvas::setRegion(int x, int y, int w, int h) {
    ox_ = x;
    oy_ = y;
    cw_ = w;
    ch_ = h;
}

void Canvas::clearRegion() { setRegion(0, 0, w_, h_); }

void Canvas::blend(int x, int y, const Rgba& c, float k) {
    if (x < 0 || y < 0 || x >= cw_ || y >= ch_) return;
    int X = x + ox_, Y = y + oy_;
    // A region may reach past the picture, so passing the region test is not enough to index px_.
    if (X < 0 || Y < 0 || X >= w_ || Y >= h_) return;
    float a = std::clamp(c.a * k, 0.0f, 1.0f);
    if (a <= 0) return;
    Rgba& d = at(X, Y);
    // Source-over for straight colour: the sum is weighted by alpha and divided by the new alpha.
    // Half-covered red over an empty pixel stays pure red at alpha 0.5; over opaque white it
    // becomes 1, 0.5, 0.5.
    float outA = a + d.a * (1 - a);
    if (outA <= 0) return;
    d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
}

void Canvas::add(int x, int y, const Rgba& c, float k) {
    if (x < 0 || y < 0 || x >= cw_ || y >= ch_) return;
    int X = x + ox_, Y = y + oy_;
    if (X < 0 || Y < 0 || X >= w_ || Y >= h_) return;
    float a = std::clamp(c.a * k, 0.0f, 1.0f);
    Rgba& d = at(X, Y);
    // Light over transparent texels also raises their coverage.
    float outA = std::min(1.0f, d.a + a);
    if (outA <= 0) return;
    // The old colour keeps its full weight here, unlike in blend. On an opaque pixel, 0.5 plus
    // light of 0.8 at a = 0.5 gives 0.9, and sums above 1 saturate.
    d.r = std::min(1.0f, (d.r * d.a + c.r * a) / outA);
    d.g = std::min(1.0f, (d.g * d.a + c.g * a) / outA);
    d.b = std::min(1.0f, (d.b * d.a + c.b * a) / outA);
    d.a = outA;
}

// The box is widened by a pixel on each side because soft edges reach about half a pixel past the
// shape. Coverage above 1 is capped, and zero or less leaves the pixel untouched.
template <class Coverage>
void Canvas::shade(float x0, float y0, float x1, float y1, const Rgba& c, Coverage cov) {
    int ix0 = std::max(0, int(std::floor(x0)) - 1), iy0 = std::max(0, int(std::floor(y0)) - 1);
    int ix1 = std::min(cw_ - 1, int(std::ceil(x1)) + 1), iy1 = std::min(ch_ - 1, int(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            float k = cov(x + 0.5f, y + 0.5f);
            if (k > 0) blend(x, y, c, std::min(k, 1.0f));
        }
}

// Replaces pixels, alpha included, instead of compositing, so a transparent colour erases the
// region.
void Canvas::fill(const Rgba& c) {
    for (int y = 0; y < ch_; ++y)
        for (int x = 0; x < cw_; ++x) {
            int X = x + ox_, Y = y + oy_;
            if (X >= 0 && Y >= 0 && X < w_ && Y < h_) at(X, Y) = c;
        }
}

void Canvas::fillRect(float x, float y, float w, float h, const Rgba& c) {
    shade(x, y, x + w, y + h, c, [&](float px, float py) {
        // Distance to the nearer edge plus half a pixel. A left edge at 10 gives pixel 10 full
        // coverage and pixel 9 none, so whole coordinates stay crisp; an edge at 10.25 gives pixel
        // 10 a coverage of 0.75.
        float kx = std::clamp(std::min(px - x, x + w - px) + 0.5f, 0.0f, 1.0f);
        float ky = std::clamp(std::min(py - y, y + h - py) + 0.5f, 0.0f, 1.0f);
        return kx * ky;
    });
}

void Canvas::verticalGradient(float x, float y, float w, float h, const Rgba& top, const Rgba& bottom) {
    for (int py = std::max(0, int(y)); py < std::min(ch_, int(y + h)); ++py) {
        // Dividing by h - 1 lets the last row reach bottom exactly: with y = 0 and h = 5 the rows
        // get 0, 0.25, 0.5, 0.75 and 1. A height of 1 uses top and avoids a division by zero.
        Rgba c = mix(top, bottom, h > 1 ? (py - y) / (h - 1) : 0);
        for (int px = std::max(0, int(x)); px < std::min(cw_, int(x + w)); ++px) blend(px, py, c);
    }
}

void Canvas::radialGradient(float cx, float cy, float radius, const Rgba& centre, const Rgba& rim) {
    for (int y = std::max(0, int(cy - radius) - 1); y <= std::min(ch_ - 1, int(cy + radius) + 1); ++y)
        for (int x = std::max(0, int(cx - radius) - 1); x <= std::min(cw_ - 1, int(cx + radius) + 1); ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
            if (d > 1) continue;
            Rgba c = mix(centre, rim, d);
            // (1 - d) * radius is the distance to the rim in pixels, so coverage drops to one half
            // at the rim, where the loop stops drawing.
            blend(x, y, c, std::clamp((1 - d) * radius + 0.5f, 0.0f, 1.0f));
        }
}

void Canvas::disc(float cx, float cy, float r, const Rgba& c) {
    shade(cx - r, cy - r, cx + r, cy + r, c, [&](float px, float py) {
        return std::clamp(r - std::hypot(px - cx, py - cy) + 0.5f, 0.0f, 1.0f);
    });
}

void Canvas::ellipse(float cx, float cy, float rx, float ry, const Rgba& c) {
    float m = std::min(rx, ry);
    shade(cx - rx, cy - ry, cx + rx, cy + ry, c, [&](float px, float py) {
        // Distance is measured in units of the radii and scaled back by the smaller one. This is
        // approximate: with rx = 20 and ry = 10 the edge fades over one pixel at top and bottom
        // but over two at the sides.
        float d = std::hypot((px - cx) / rx, (py - cy) / ry);
        return std::clamp((1 - d) * m + 0.5f, 0.0f, 1.0f);
    });
}

void Canvas::ring(float cx, float cy, float r, float t, const Rgba& c) {
    shade(cx - r - t, cy - r - t, cx + r + t, cy + r + t, c, [&](float px, float py) {
        // t is the full thickness, centred on r: with r = 20 and t = 4 the band runs from 18 to
        // 22.
        float d = std::fabs(std::hypot(px - cx, py - cy) - r);
        return std::clamp(t * 0.5f - d + 0.5f, 0.0f, 1.0f);
    });
}

static float segmentDistance(float px, float py, float x1, float y1, float x2, float y2) {
    float dx = x2 - x1, dy = y2 - y1;
    float len2 = dx * dx + dy * dy;
    // Clamping the projection to the segment gives lines their round ends. A segment of zero
    // length falls back to its start point, so line draws a dot.
    float t = len2 > 0 ? std::clamp(((px - x1) * dx + (py - y1) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

void Canvas::line(float x1, float y1, float x2, float y2, float width, const Rgba& c) {
    float r = width * 0.5f;
    shade(std::min(x1, x2) - r, std::min(y1, y2) - r, std::max(x1, x2) + r, std::max(y1, y2) + r, c,
          [&](float px, float py) {
              return std::clamp(r - segmentDistance(px, py, x1, y1, x2, y2) + 0.5f, 0.0f, 1.0f);
          });
}

void Canvas::glow(float cx, float cy, float r, const Rgba& c) {
    for (int y = std::max(0, int(cy - r)); y <= std::min(ch_ - 1, int(cy + r)); ++y)
        for (int x = std::max(0, int(cx - r)); x <= std::min(cw_ - 1, int(cx + r)); ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / r;
            // Squared falloff: full strength at the centre, a quarter at half the radius, nothing
            // at the rim.
            if (d < 1) add(x, y, c, (1 - d) * (1 - d));
        }
}

static bool inside(const std::vector<Point>& pts, float x, float y) {
    bool in = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        // The strict comparison on both ends counts a vertex shared by two edges consistently, and
        // it rejects horizontal edges, so the division below never has a zero divisor.
        if ((pts[i].y > y) != (pts[j].y > y) &&
            x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
            in = !in;
    }
    return in;
}

void Canvas::polygon(const std::vector<Point>& pts, const Rgba& c) {
    if (pts.size() < 3) return;
    float x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (const Point& p : pts) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    shade(x0, y0, x1, y1, c, [&](float px, float py) {
        int hits = 0;
        // Sixteen samples per pixel, at offsets of -0.375, -0.125, 0.125 and 0.375 from the centre
        // on each axis; 12 hits give 0.75.
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx)
                hits += inside(pts, px - 0.375f + sx * 0.25f, py - 0.375f + sy * 0.25f);
        return hits / 16.0f;
    });
}

void Canvas::polyline(const std::vector<Point>& pts, float width, const Rgba& c, bool closed) {
    size_t n = pts.size();
    // Four points give four segments when closed and three when open. The modulo leads the last
    // segment back to the first point, and the round line ends fill the corners.
    for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
        const Point& a = pts[i];
        const Point& b = pts[(i + 1) % n];
        line(a.x, a.y, b.x, b.y, width, c);
    }
}

void Canvas::figure(const std::vector<Point>& pts, const Rgba& c, float outline) {
    // The line is centred on the edge, so twice the width leaves outline pixels outside. The fill
    // must come second to cover the inner half.
    polyline(pts, outline * 2, {0.06f, 0.05f, 0.08f, 1});
    polygon(pts, c);
}

void Canvas::outlinedDisc(float cx, float cy, float r, const Rgba& c, float outline) {
    disc(cx, cy, r + outline, {0.06f, 0.05f, 0.08f, 1});
    disc(cx, cy, r, c);
}

void Canvas::grain(float amount, uint32_t seed, float cell) {
    for (int y = 0; y < ch_; ++y)
        for (int x = 0; x < cw_; ++x) {
            int X = x + ox_, Y = y + oy_;
            if (X < 0 || Y < 0 || X >= w_ || Y >= h_) continue;
            Rgba& d = at(X, Y);
            // Noise of 0..1 becomes a factor of 1 - amount to 1 + amount: amount 0.1 with noise
            // 0.75 gives 1.05. Coordinates are relative to the region, so equal seeds repeat the
            // same pattern in every region.
            float k = 1 + amount * (valueNoise(x / cell, y / cell, seed) - 0.5f) * 2;
            d.r = std::clamp(d.r * k, 0.0f, 1.0f);
            d.g = std::clamp(d.g * k, 0.0f, 1.0f);
            d.b = std::clamp(d.b * k, 0.0f, 1.0f);
        }
}

// Each step is reversible, so different inputs never share a result. Any change here alters all
// noise built on it.
uint32_t hash32(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

static float lattice(int x, int y, uint32_t seed) {
    // y is hashed with the seed before x is mixed in, so the two axes do not play the same part.
    // Negative coordinates wrap as unsigned values.
    return hash32(uint32_t(x) * 73856093U ^ hash32(uint32_t(y) * 19349663U ^ seed)) / 4294967295.0f;
}

// The slope is zero at 0 and 1, which hides the borders between noise cells.
static float smooth(float t) { return t * t * (3 - 2 * t); }

float valueNoise(float x, float y, uint32_t seed) {
    // floor, not a plain cast, keeps negative positions continuous: -0.25 lies in cell -1 at
    // fraction 0.75.
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = smooth(x - ix), fy = smooth(y - iy);
    float a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    float c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float tiledNoise(float x, float y, int period, uint32_t seed) {
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = smooth(x - ix), fy = smooth(y - iy);
    // The second modulo makes negative remainders positive: with period 8, -1 maps to 7 and 8 maps
    // to 0, so opposite borders share corner values. period must be above zero.
    auto L = [&](int a, int b) { return lattice(((a % period) + period) % period, ((b % period) + period) % period, seed); };
    float a = L(ix, iy), b = L(ix + 1, iy), c = L(ix, iy + 1), d = L(ix + 1, iy + 1);
    float top = a + (b - a) * fx, bottom = c + (d - c) * fx;
    return top + (bottom - top) * fy;
}

std::vector<Point> starPoints(float cx, float cy, float outer, float inner, int points, float rotation) {
    std::vector<Point> out;
    for (int i = 0; i < points * 2; ++i) {
        // Subtracting a quarter turn puts the first outer point straight up, as y grows downwards.
        // Five points give ten vertices, 36 degrees apart, alternating outer and inner.
        float a = rotation + float(M_PI) * i / points - float(M_PI) / 2;
        float r = (i % 2) ? inner : outer;
        out.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return out;
}

std::vector<Point> regularPolygon(float cx, float cy, float r, int sides, float rotation) {
    std::vector<Point> out;
    for (int i = 0; i < sides; ++i) {
        // The first corner points up, so four sides without rotation give a diamond.
        float a = rotation + 2 * float(M_PI) * i / sides - float(M_PI) / 2;
        out.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return out;
}

} // namespace datagen
