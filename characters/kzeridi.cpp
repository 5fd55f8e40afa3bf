/*
 * Turns runs of value 4 into walls, beams and pods, and special runs into an advancing unit. The
 * handlers that initKitKZeridi installs work out sizes from the event's strength and chain, then
 * either change the kit's cells or hand a new object to spawnObject. From there the object lives
 * by its own update, and the pod's update spawns the cutters. Figures are built in the shared
 * g_vertexList, which drawFan and the unit's draw clear, fill and flush, so two figures must not
 * be under way at once.
 */
#include "characters/kzeridi.h"

#include "battle/effects.h"
#include "battle/hex_cell.h"
#include "characters/angles.h"
#include "characters/object_drawing.h"
#include "media/draw_context.h"
#include "media/format_text.h"
#include "media/portable_math.h"
#include "media/vertex_list.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

constexpr double kDegreeD = 3.14159265358979323846 / 180.0;

// Magenta, red on alternate pairs of frames while stunned.
uint32_t stunColour(const Cdrone& drone) {
    return drone.stunFrames > 0 && (drone.age / 2) % 2 != 0 ? 0xffff0000u : 0xffff00ffu;
}

// An untextured triangle fan of the points, turned, scaled and moved.
void drawFan(std::initializer_list<std::pair<float, float>> points, uint32_t colour, float x, float y, float angle,
             float scale) {
    // The first point is the hub, so the whole outline must be visible from it; the cutter's and
    // the pod's arrows start at the tip for that. Clearing drops whatever another figure left in
    // the shared list.
    g_vertexList.clear();
    for (auto [px, py] : points) g_vertexList.push_back({px, py, 0, 1, colour, 0, 0});
    transformVertices(x, y, angle, scale);
    g_graphics.draw.flushVertices(kTriangleFan, "");
}

} // namespace

// ---------------------------------------------------------------------------
// Kit

void initKitKZeridi(CcharacterKit& kit) {
    const int four = 6 * 3;
    kit.handlers[four + 0] = &CcharacterKit::noOp;
    kit.handlers[four + 1] = &buildWallColumn;
    kit.handlers[four + 2] = &launchCVskewer;
    kit.handlers[four + 3] = &launchCvectorPod;
    for (int column = 3; column < 6; ++column) kit.handlers[6 * 6 + column] = &summonUnitKZeridi;
}

// Looks for the filled cell with the highest row number, tops up its shield if it is a wall, and
// spends the rest on the rows after it. If row 11 is filled and cannot take the rest, start
// becomes 12 and nothing more is built.
void buildWallColumn(CcharacterKit& kit, const CattackEvent& e) {
    const int column = e.column;
    if (!kit.cells || column < 0 || column > 5) return;
    const auto cell = [&](int row) -> Chex& { return kit.cells[6 * row + column]; };
    const int T = CattackEvent::chainFactor(e.chain);
    // Strength 3 with a chain factor of 4 gives 72 + 144 = 216: in an empty column row 0 is
    // offered 216, row 1 the remaining 72, and then the loop stops.
    int budget = int((e.strength - 1) * 36 + float(T) * 36);
    int start = 0; // rows 11 to 1 empty: whatever row 0 holds
    for (int row = 11; row >= 1; --row) {
        Chex& top = cell(row);
        if (top.value == 0) continue;
        start = row + 1;
        if (top.value == 9) {
            const int room = 144 - top.shield;
            if (room < budget) {
                top.addShield(room);
                budget -= room;
            } else {
                start = row;
            }
        }
        break;
    }
    for (int row = start; row < 12; ++row) {
        Chex& c = cell(row);
        if (c.value == 0) c.reset(9); // a fresh wall, 6 hp, no shield, memory emptied
        c.addShield(budget);
        budget -= 144;
        if (budget <= 0) break;
    }
}

void launchCVskewer(CcharacterKit&, const CattackEvent& e) {
    const int m = std::min(e.chain, 4);
    auto* skewer = new CVskewer;
    skewer->x = float(e.x);
    skewer->y = float(e.y);
    skewer->direction = skewer->side;
    skewer->frames = 3 * m + 9;
    skewer->power = int(12.0f * float(m) * e.strength);
    skewer->radius = 8;
    skewer->length = 0;
    skewer->rehitInterval = -1;
    spawnObject(skewer);
}

void launchCvectorPod(CcharacterKit&, const CattackEvent& e) {
    const int T = CattackEvent::chainFactor(e.chain);
    // The rate is cut to a whole number: strengths 3 and 4 both give 2, and one below 1.5 gives 0,
    // a pod without speed that fires no cutters.
    spawnObject(new CvectorPod(T * 18, int(2 * e.strength / 3), float(e.x), float(e.y)));
}

void summonUnitKZeridi(CcharacterKit& kit, const CattackEvent& e) {
    if (!kit.applySummon(1.5f, e)) return;
    spawnObject(new Cvector_unit(kit.unitLevel, kit.nextUnitHp));
    kit.takeUnitFromLastSpawn();
}

// ---------------------------------------------------------------------------
// CVskewer

void CVskewer::draw() {
    const float X = getX(false) + 144, Y = getY(false) + 48;
    const uint32_t k = (uint32_t(std::clamp((60 - age) * 12, 0, 255)) << 24) | 0xff00ff;
    // The arrowhead fills the 16 pixels next to the object's position and the shaft runs on to
    // length + 3, so a beam of 13 or less shows only its head.
    if (length - 13 > 0)
        g_graphics.draw.fillRect(int(X - 2), direction == 1 ? int(Y + 16) : int(Y - 3 - float(length)), 5, length - 13,
                                 k, 0);
    drawFan({{-6, 16}, {0, 0}, {6, 16}}, k, X, Y, direction == -1 ? kHalfTurn : 0.0f, 1);
}

// ---------------------------------------------------------------------------
// CvectorCutter

CvectorCutter::CvectorCutter() : Cbullet(0) {
    power = 4;
    radius = 8;
    bouncesLeft = 2;
    rehitInterval = -1;
}

CvectorCutter::~CvectorCutter() { leaveBubble(*this, 0xff80ff); }

// Speeds get a forced sign, not a flipped one, so a cutter still past a limit in the next frame is
// not sent outward again; that frame does cost it another bounce.
bool CvectorCutter::update() {
    if (x < radius) {
        vx = std::fabs(vx);
        --bouncesLeft;
    }
    if (x > 192 - radius) {
        vx = -std::fabs(vx);
        --bouncesLeft;
    }
    if (y > 768 - radius) {
        vy = -std::fabs(vy);
        --bouncesLeft;
    }
    if (y < radius) {
        vy = std::fabs(vy);
        --bouncesLeft;
    }
    // At or below 0: a corner takes two bounces in one frame and can step from
    // 1 past 0, and such a cutter must end too.
    return bouncesLeft <= 0;
}

void CvectorCutter::draw() {
    const float X = getX(false) + 144, Y = getY(false) + 48;
    const uint32_t colour = (age / 2) % 3 == 0 ? 0xffffffffu : 0xffff00ffu;
    const float heading = float(std::atan2(vy, vx) / kDegreeD);
    // The tip at (-16, -16) lies at -135 degrees, so turning by heading - 45 + 180 brings it onto
    // the heading.
    drawFan({{-16, -16}, {16, -16}, {16, -8}, {0, -8}, {16, 8}, {16, 16}, {8, 16}, {-8, 0}, {-8, 16}, {-16, 16}}, colour,
            X, Y, (heading - 45 + 180) * kDegree, radius / 16);
}

// ---------------------------------------------------------------------------
// CvectorPod

CvectorPod::CvectorPod(int hp_, int rate, float px, float py) {
    hp = hp_;
    x = px;
    y = py;
    vx = vy = -float(side) * float(rate);
    spinRate = rate;
    phase = 0;
    radius = 32;
    mass = -1.0f;
    pushMode = 1;
    pushStrength = 2.0f * float(rate);
    noPush = true;
    power = 1;
    rehitInterval = 20;
    tags.push_back("attack");
    tags.push_back("wash_pod");
}

bool CvectorPod::update() {
    phase += spinRate;
    const int before = phase - spinRate;
    // A falling remainder means phase passed a multiple of 165: at rate 2 it goes from 164 to 166,
    // the remainders from 164 to 1, and four cutters leave. It holds for rates from 1 to 164.
    if (before % 165 > phase % 165) {
        for (int o = 0; o < 360; o += 90) {
            const float a = float(phase + o) * kDegree;
            const float c = portableCos(a), s = portableSin(a);
            auto* cutter = new CvectorCutter;
            cutter->x = float(int(getX(false) + 16 * c));
            cutter->y = float(int(getY(false) + 16 * s));
            cutter->vx = 1.5f * float(spinRate) * c;
            cutter->vy = 1.5f * float(spinRate) * s;
            spawnObject(cutter);
        }
    }
    if (x - radius < 0) vx = std::fabs(vx);
    if (x + radius > 192) vx = -std::fabs(vx);
    if (y - radius < 0) vy = std::fabs(vy);
    if (y + radius > 768) vy = -std::fabs(vy);
    decayHp(30);
    return false;
}

void CvectorPod::draw() {
    const float X = getX(false) + 144, Y = getY(false) + 48;
    const uint32_t colour = stunColour(*this);
    for (int k = 0; k < 360; k += 90)
        drawFan({{-48, -48},
                 {-16, -48},
                 {-16, -40},
                 {-28, -40},
                 {0, -12},
                 {0, 0},
                 {-12, 0},
                 {-40, -28},
                 {-40, -16},
                 {-48, -16}},
                colour, X, Y, float(phase + 45 + k) * kDegree, 0.5f);
    drawLabel(*this, formatText("%d", hp));
}

// ---------------------------------------------------------------------------
// Cvector_unit

Cvector_unit::Cvector_unit(int level_, int hp_) : Cmyself(level_, hp_, 0x600060, 0x606060) {
    noPush = true;
    power = 4;
    mass = 12;
    rehitInterval = 20;
    tags.push_back("attack");
}

bool Cvector_unit::update() {
    collidable = age > 120;
    if (radius < std::sqrt(float(level)) * 40) radius += 1;
    // With the pull of 0.01 below, damping by 0.95 settles at 0.01 / 0.05 = 0.2 pixels a frame;
    // past either edge the pull ends and it comes to rest.
    vx *= 0.95f;
    vy *= 0.95f;
    x = (31 * x + 96) / 32;
    // Creeps toward the opponent's edge until it gets there.
    if (std::fabs(getY(false) - 384) < 384) vy -= float(side) * 0.01f;
    decayHp(60);
    return false;
}

// Appends one stick, then calls itself for what grows from its end: two sticks 80 degrees to
// either side while V is at least 1, two barbs at 0, nothing at -1. V must be a whole number, or
// the test for 0 fails and the barbs are missing.
void Cvector_unit::drawBranch(int f, double x0, double y0, double L, double A, double V) const {
    const double a = A * kDegreeD;
    const double ex = x0 + L * std::cos(a), ey = y0 + L * std::sin(a);
    const uint32_t colour = stunColour(*this);
    const auto at = [&](double px, double py, double degrees) -> CscreenVertex {
        const double d = degrees * kDegreeD;
        return {float(px + std::cos(d)), float(py + std::sin(d)), 0, 1, colour, 0, 0};
    };
    const CscreenVertex fan[8] = {{float((x0 + ex) / 2), float((y0 + ey) / 2), 0, 1, colour, 0, 0},
                                  at(x0, y0, A + 90),
                                  at(x0, y0, A + 180),
                                  at(x0, y0, A - 90),
                                  at(ex, ey, A - 90),
                                  at(ex, ey, A),
                                  at(ex, ey, A + 90),
                                  at(x0, y0, A + 90)};
    // The fan's triangles in its own order, for the one draw of the figure.
    for (int i = 1; i + 1 < 8; ++i) g_vertexList.insert(g_vertexList.end(), {fan[0], fan[i], fan[i + 1]});
    if (V >= 1) {
        const double w = 15 * std::sin(1.5 * double(age) * kDegreeD);
        const double childLength = double(f + 1) * 0.75 * L;
        drawBranch(0, ex, ey, childLength, A - 80 + w, V - 1);
        drawBranch(0, ex, ey, childLength, A + 80 + w, V - 1);
    } else if (V == 0) {
        drawBranch(0, ex, ey, 6, A + 135, -1);
        drawBranch(0, ex, ey, 6, A - 135, -1);
    }
}

void Cvector_unit::draw() {
    const double X = getX(false) + 144, Y = getY(false) + 48;
    const double sway = 20 * std::sin(-1.5 * double(age) * kDegreeD);
    // drawBranch appends without clearing, so the list is emptied here. An arm has 31 sticks and
    // 32 barbs, which at six triangles each makes 6804 vertices for the six arms.
    g_vertexList.clear();
    for (int k = 0; k < 360; k += 60)
        drawBranch(1, X, Y, double(int(radius) / 3), double(k - age + 180) + sway, 4);
    g_graphics.draw.flushVertices(kTriangleList, "");
    drawLabel(*this, formatText("Lv%d %d", level, hp));
}
