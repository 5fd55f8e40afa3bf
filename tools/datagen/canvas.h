#pragma once
// An RGBA picture in floating point (straight colour, separate coverage) with
// the few shapes our art is made of: soft discs, rings, thick lines, filled
// polygons, gradients and value noise. Everything is deterministic.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace datagen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// 0xRRGGBB with alpha 1.
Rgba rgb(uint32_t packed, float alpha = 1.0f);
Rgba mix(const Rgba& a, const Rgba& b, float t);
Rgba scaled(const Rgba& c, float k); // colour times k, alpha kept
Rgba lighter(const Rgba& c, float t); // towards white
Rgba darker(const Rgba& c, float t);  // towards black

struct Point {
    float x, y;
};

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return w_; }
    int height() const { return h_; }
    Rgba& at(int x, int y) { return px_[size_t(y) * w_ + x]; }
    const Rgba& at(int x, int y) const { return px_[size_t(y) * w_ + x]; }

    // Shapes are drawn relative to the origin and clipped to the clip
    // rectangle; a region of a sprite sheet sets both to its rectangle.
    void setRegion(int x, int y, int w, int h);
    void clearRegion();
    int regionW() const { return cw_; }
    int regionH() const { return ch_; }

    // Composites colour c with coverage k (0..1) over the pixel.
    void blend(int x, int y, const Rgba& c, float k = 1.0f);
    void add(int x, int y, const Rgba& c, float k = 1.0f); // additive light

    void fill(const Rgba& c);
    void fillRect(float x, float y, float w, float h, const Rgba& c);
    void verticalGradient(float x, float y, float w, float h, const Rgba& top, const Rgba& bottom);
    void radialGradient(float cx, float cy, float radius, const Rgba& centre, const Rgba& rim);
    // Anti-aliased disc, ellipse, ring and capsule line.
    void disc(float cx, float cy, float r, const Rgba& c);
    void ellipse(float cx, float cy, float rx, float ry, const Rgba& c);
    void ring(float cx, float cy, float r, float thickness, const Rgba& c);
    void line(float x1, float y1, float x2, float y2, float width, const Rgba& c);
    void glow(float cx, float cy, float r, const Rgba& c); // additive soft light
    // Even-odd filled polygon with anti-aliased edges, and its outline.
    void polygon(const std::vector<Point>& pts, const Rgba& c);
    void polyline(const std::vector<Point>& pts, float width, const Rgba& c, bool closed = true);
    // Polygon with a dark outline under it, the house style for figures.
    void figure(const std::vector<Point>& pts, const Rgba& c, float outline = 1.5f);
    void outlinedDisc(float cx, float cy, float r, const Rgba& c, float outline = 1.5f);

    // Multiplies the region's colour by a deterministic value noise.
    void grain(float amount, uint32_t seed, float cell = 4.0f);

    const std::vector<Rgba>& pixels() const { return px_; }

private:
    template <class Coverage>
    void shade(float x0, float y0, float x1, float y1, const Rgba& c, Coverage cov);

    int w_, h_;
    std::vector<Rgba> px_;
    int ox_ = 0, oy_ = 0, cw_, ch_;
};

// Smooth deterministic value noise in 0..1.
float valueNoise(float x, float y, uint32_t seed);
// Noise that repeats every `period` units in x and y (tileable textures).
float tiledNoise(float x, float y, int period, uint32_t seed);
uint32_t hash32(uint32_t v);

// Regular star or polygon points around a centre.
std::vector<Point> starPoints(float cx, float cy, float outer, float inner, int points, float rotation);
std::vector<Point> regularPolygon(float cx, float cy, float r, int sides, float rotation);

} // namespace datagen
