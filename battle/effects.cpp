/*
 * Runs short-lived visual effects whose look is worked out afresh in draw from age or phase.
 * Constructors set the position and, for fragments and smoke, a random drift; update returns true
 * once the effect has run its time; draw turns the elapsed time into alpha, size or offset.
 * Bubbles and sparks share bubbleLook, while fragments carry their own rotating corners. A draw
 * that sets blend mode 1 puts 0 back before it returns, so later drawing does not inherit it.
 */
#include "battle/effects.h"

#include "media/draw_context.h"
#include "media/random.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

int screenX(const Cmatter* m) { return int(m->getX(false) + 144); }
int screenY(const Cmatter* m) { return int(m->getY(false) + 48); }

uint32_t withAlpha(int colour, int alpha) { return (uint32_t(alpha) << 24) | (uint32_t(colour) & 0xffffff); }

// Speed 0..5.75 then direction, both for appearance only.
void randomDrift(Clives* e) {
    float speed = float((std::rand() >> 4) % 24) * 0.25f;
    int direction = (std::rand() >> 4) % 360;
    e->vx = float(std::cos(direction * kDegree)) * speed;
    e->vy = float(std::sin(direction * kDegree)) * speed;
}

// A bubble or spark at its phase: where, the ring radius r and fade s, and
// the ring colours fading to a clear centre.
struct CbubbleLook {
    int x, y;
    double r, s;
    uint32_t c1, c2, inner;
};
CbubbleLook bubbleLook(const Cbubble& b) {
    CbubbleLook l;
    // Phase 720 gives 90 degrees and radius 0, phase 0 the full radius; growth is fast at first
    // and slows toward the end.
    l.r = std::cos(std::max(0, b.phase / 8) * kDegree) * b.radius;
    // Full strength holds until phase falls below 480, where 480 * 4.5 / 24 = 90 degrees; phase
    // 240 gives 45 degrees and s about 0.71.
    l.s = std::sin(std::min(b.phase * 4.5 / 24, 90.0) * kDegree);
    l.c1 = withAlpha(b.colour, int(l.s * 255));
    l.c2 = withAlpha(b.colour, int(l.s * 128));
    l.inner = withAlpha(b.colour, 0);
    l.x = screenX(&b);
    l.y = screenY(&b);
    return l;
}

} // namespace

// ---------------------------------------------------------------------------

CatLine::CatLine(int x_, int y_) {
    x = float(x_);
    y = float(y_);
}

bool CatLine::update() { return age >= 30; }

void CatLine::draw() {
    // Age 0 gives sin 90 degrees and alpha 255, age 15 about 180, age 30 zero.
    int a = int(std::sin((30 - age) * 3 * kDegree) * 255);
    int X = screenX(this), Y = screenY(this);
    CdrawContext& g = g_graphics.draw;
    const uint32_t far = 0x00ffffff;
    g.drawLine(X, Y - 32, X, Y, far, withAlpha(0xffffff, a), 1, 0);
    g.drawLine(X, Y + 32, X, Y, far, withAlpha(0xffffff, a), 1, 0);
    uint32_t half = withAlpha(0xffffff, a / 2);
    g.drawLine(X + 1, Y - 16, X + 1, Y, far, half, 1, 0);
    g.drawLine(X + 1, Y + 16, X + 1, Y, far, half, 1, 0);
    g.drawLine(X - 1, Y - 16, X - 1, Y, far, half, 1, 0);
    g.drawLine(X - 1, Y + 16, X - 1, Y, far, half, 1, 0);
}

// ---------------------------------------------------------------------------

Cbubble::Cbubble(int x_, int y_, int radius_, int colour_, int rate_) : rate(rate_), colour(colour_ & 0xffffff) {
    x = float(x_);
    y = float(y_);
    radius = float(radius_);
}

bool Cbubble::update() {
    // A bubble lasts 720 / rate updates, 30 for rate 24; the rate must be positive or it never
    // ends.
    phase -= rate;
    return phase <= 0;
}

void Cbubble::draw() {
    const CbubbleLook l = bubbleLook(*this);
    g_graphics.states.setBlendMode(1);
    g_graphics.draw.drawRing(l.x, l.y, int(2 * l.r), 0.5f, 1.0f, 0, l.c1, l.inner, 0, 360, 15);
    g_graphics.draw.drawRing(l.x, l.y, int(2 * l.r), 1.5f, 1.0f, 0, l.c2, l.inner, 0, 360, 15);
    g_graphics.states.setBlendMode(0);
}

Cspark::Cspark(int x_, int y_, int radius_, int colour_, int rate_) : Cbubble(x_, y_, radius_, colour_, rate_) {}

void Cspark::draw() {
    const CbubbleLook l = bubbleLook(*this);
    CdrawContext& g = g_graphics.draw;
    g_graphics.states.setBlendMode(1);
    for (int rotation : {30, 120}) {
        g.drawRing(l.x, l.y, int(l.r), 0.25f, 5.0f, rotation, l.c1, l.inner, 0, 360, 15);
        g.drawRing(l.x, l.y, int(l.r), 1.5f, 5.0f, rotation, l.c2, l.inner, 0, 360, 15);
    }
    g.drawRing(l.x, l.y, int(2 * l.r), 0.25f, 1.0f, 0, l.c1, l.inner, 0, 360, 15);
    g.drawRing(l.x, l.y, int(2 * l.r), 1.5f, 1.0f, 0, l.c2, l.inner, 0, 360, 15);
    // The glow stays at 255 until s drops below about 0.25, so it dims only near the end; the
    // limit keeps the alpha within its eight bits.
    int glow = int(std::min(l.s * 1024, 255.0));
    g.drawPolygon(l.x, l.y, float(l.r), withAlpha(0xffffff, glow), 0x00ffffff, 2.0f, 0, 24, 4.0f, "");
    g_graphics.states.setBlendMode(0);
}

// ---------------------------------------------------------------------------

Cquaternion Cquaternion::rotation(const Cvector3& axis, float angle) {
    // Half the angle goes in because rotate applies the quaternion on both sides of the vector. A
    // unit axis yields a unit quaternion, which rotate relies on.
    float h = angle * 0.5f;
    float s = std::sin(h);
    return Cquaternion{axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
}

// The order matters: a * b turns by b first, then by a.
Cquaternion Cquaternion::operator*(const Cquaternion& q) const {
    return Cquaternion{w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                       w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
}

// A quarter turn about z has z = w = 0.707; for v = (1, 0, 0) t is (0, 1.414, 0) and the result
// (0, 1, 0).
Cvector3 Cquaternion::rotate(const Cvector3& v) const {
    // v' = q v q*, expanded: t = 2 (u x v); v' = v + w t + u x t.
    float tx = 2 * (y * v.z - z * v.y);
    float ty = 2 * (z * v.x - x * v.z);
    float tz = 2 * (x * v.y - y * v.x);
    return Cvector3{v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz),
                    v.z + w * tz + (x * ty - y * tx)};
}

CfragmentTri::CfragmentTri(int x_, int y_) {
    x = float(x_);
    y = float(y_);
    randomDrift(this);
    Cvector3 axis;
    randomPointOnSphere(axis, 1.0f); // the one draw of g_random: both peers make it
    // 0.2617994 radians is 15 degrees per update, so 24 updates make a full turn.
    spin = Cquaternion::rotation(axis, 0.2617994f);
    for (int i = 0; i < 3; ++i) {
        double t = 120 * i * kDegree;
        corners[i] = Cvector3{float(6 * std::cos(t)), float(6 * std::sin(t)), 0};
    }
}

bool CfragmentTri::update() {
    vx *= 0.9f;
    vy *= 0.9f;
    for (Cvector3& c : corners) c = spin.rotate(c);
    return age >= 30;
}

void CfragmentTri::draw() {
    // Alpha is held at 48 until age 14, then loses 3 a frame and reaches 0 at age 30.
    int a = std::min(90 - 3 * age, 48);
    if (a < 0) a = 0;
    float X = float(screenX(this)), Y = float(screenY(this));
    auto vertex = [&](const Cvector3& c, uint32_t colour) {
        // The corner's z is dropped, so the tumbling shows only as a changing outline.
        return CscreenVertex{X + c.x, Y + c.y, 0, 1.0f, colour, 0, 0};
    };
    g_graphics.states.setBlendMode(1);
    uint32_t fill = withAlpha(0xffffff, a);
    for (const Cvector3& c : corners) g_vertexList.push_back(vertex(c, fill));
    g_graphics.draw.flushVertices(kTriangleStrip, "");
    uint32_t outline = withAlpha(0xffffff, std::min(2 * a, 255));
    // The first corner comes again to close the line strip.
    for (int i : {0, 1, 2, 0}) g_vertexList.push_back(vertex(corners[i], outline));
    g_graphics.draw.flushVertices(kLineStrip, "");
    g_graphics.states.setBlendMode(0);
}

// ---------------------------------------------------------------------------

Csmoke::Csmoke(int x_, int y_, int colour_) : colour(colour_ & 0xffffff) {
    x = float(x_);
    y = float(y_);
    randomDrift(this);
}

bool Csmoke::update() {
    vx *= 0.9f;
    vy *= 0.9f;
    return age >= 30;
}

void Csmoke::draw() {
    // Alpha is 64 until age 14, then falls by 4 a frame.
    int a = std::clamp((30 - age) * 4, 0, 64);
    g_graphics.states.setBlendMode(1);
    g_graphics.draw.drawPolygon(screenX(this), screenY(this), 20, withAlpha(colour, a), withAlpha(colour, 0), 2.0f,
                                0, 8, 4.0f, "");
    g_graphics.states.setBlendMode(0);
}

// ---------------------------------------------------------------------------

Cpopstr::Cpopstr(int x_, int y_, const char* text_, int colour_) : colour(colour_ & 0xffffff) {
    x = float(x_);
    y = float(y_);
    // The text is copied, so the caller's buffer may be reused; strncpy adds no terminator when
    // the text fills kMaxText, hence the next line.
    if (text_) std::strncpy(text, text_, kMaxText);
    text[kMaxText] = 0;
}

bool Cpopstr::update() { return age >= 40; }

int Cpopstr::advance(char c) {
    static const int kDigits[10] = {21, 18, 21, 10, 21, 16, 13, 18, 11, 21};
    if (c == '+') return 91;
    if (c >= '0' && c <= '9') return kDigits[c - '0'];
    return 0; // not in the atlas
}

int Cpopstr::width() const {
    int w = 0;
    for (const char* c = text; *c; ++c) w += advance(*c);
    return w;
}

void Cpopstr::draw() {
    // A hop in integers: 0 at age 0, -20 at age 20, 0 again at age 40.
    int b = (age - 20) * (age - 20) / 20 - 20;
    int a = std::clamp((40 - age) * 16, 0, 255);
    int shade = (age / 2) % 3 == 0 ? 0xffffff : colour;
    uint32_t glyphColour = withAlpha(shade, a);
    int X = screenX(this), Y = screenY(this);
    bool lower = getY(false) >= 384;
    // The text 10 is 18 + 21 = 39 wide, so the pen starts at -19.
    int pen = -(width() / 2);
    for (const char* c = text; *c; ++c) {
        int step = advance(*c);
        if (step == 0) continue;
        int srcX = 0, srcY = 32, w = 128;
        if (*c != '+') {
            srcX = 24 * (*c - '0');
            srcY = 0;
            w = 24;
        }
        // In the upper half the glyphs are turned by pi, the pen runs leftward and the hop goes
        // the opposite way, so the number reads upright from that side.
        if (lower)
            g_graphics.draw.drawSprite(X + pen, Y + b, w, 32, glyphColour, srcX, srcY, 1, 1, 0.5f, 0.5f, 0, 0,
                                       "textfieldFro");
        else
            g_graphics.draw.drawSprite(X - pen, int(getY(false) + 48 - b - 30), w, 32, glyphColour, srcX, srcY, 1,
                                       1, 0, 0.5f, 3.1415927f, 0, "textfieldFro");
        pen += step;
    }
}

// ---------------------------------------------------------------------------

Csaint::Csaint(int x_, int y_, int size_) : size(size_) {
    x = float(x_);
    y = float(y_);
}

bool Csaint::update() { return age >= 120; }

void Csaint::draw() {
    int k = std::min(age, 45);
    // Multiplying first keeps small sizes visible: size 10 at age 45 gives 450 / 36 = 12, while 10
    // / 36 would be 0.
    int r = size * k / 36;
    // e runs from 0 at age 45 to 1 at age 120 and moves the arc's start from 0 to 360, so the ring
    // is eaten away to nothing.
    float e = age <= 45 ? 0.0f : float(age - 45) / 75.0f;
    g_graphics.draw.drawRing(screenX(this), screenY(this), r, 0, 1 - e, int(e * 135), 0xffffffff, 0xffffffff,
                             int(e * 360), 360, 90);
}
