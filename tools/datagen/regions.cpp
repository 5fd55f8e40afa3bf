/*
 * Holds the sprite painters and the two tables that place their drawings on the sprite sheets.
 * kSheets gives each sheet's name and size, and kRegions ties a rectangle of a sheet to the
 * painter that fills it. A caller selects the rectangle on the canvas and then calls the painter,
 * which works in coordinates local to it, from (0, 0) at the top left with y growing downwards.
 * Many painters share the helpers ball and eyes and look up character colours by id. Later shapes
 * cover earlier ones, so bodies come before faces and highlights.
 */
#include "tools/datagen/regions.h"

#include <cmath>

#include "tools/datagen/pixel_font.h"

namespace datagen {
namespace {

const Rgba kInk{0.06f, 0.05f, 0.08f, 1};
const Rgba kWhite{1, 1, 1, 1};
constexpr float kPi = 3.14159265f;

// Width of the rectangle selected on the canvas, not of the whole sheet; mine scales itself by it.
float W(const Canvas& c) { return float(c.regionW()); }

// A shaded ball: outline, body, a lit cap and a specular spot.
void ball(Canvas& c, float x, float y, float r, const Rgba& col) {
    c.outlinedDisc(x, y, r, darker(col, 0.35f));
    // Each smaller disc moves further up and left, so light seems to fall from the upper left.
    // With r = 10 the body shifts by 1.2 and the bright spot by 3.8 and 4.
    c.disc(x - r * 0.12f, y - r * 0.12f, r * 0.78f, col);
    c.disc(x - r * 0.3f, y - r * 0.32f, r * 0.3f, lighter(col, 0.55f));
    c.disc(x - r * 0.38f, y - r * 0.4f, r * 0.1f, kWhite);
}

// gap runs from the middle to one eye, so the centres lie 2 * gap apart: gap 5 at x 16 puts them
// at 11 and 21. The pupils sit a fifth of r above centre.
void eyes(Canvas& c, float x, float y, float gap, float r, const Rgba& pupil = kInk) {
    for (float s : {-1.0f, 1.0f}) {
        c.disc(x + s * gap, y, r, kWhite);
        c.disc(x + s * gap, y - r * 0.2f, r * 0.5f, pupil);
    }
}

Rgba colourA(const Tables& t, const char* id) { return characterColours(t, id).a; }
Rgba colourB(const Tables& t, const char* id) { return characterColours(t, id).b; }

// ---- obj/myprops.bmp ----

void nortermUnit(Canvas& c, const Tables& t) {
    Rgba a = colourA(t, "norterm"), b = colourB(t, "norterm");
    // The barrel points down: the unit fights unturned in the lower half
    // (player 1's, charging down) and turned by half a turn in the upper half
    // (player 0's, charging up), so it always faces the cells it charges.
    c.figure(regularPolygon(32, 30, 26, 8, kPi / 8), darker(a, 0.3f), 2);
    c.figure(regularPolygon(32, 30, 18, 8, kPi / 8), a);
    c.fillRect(28, 44, 8, 18, kInk);
    // Two pixels of ink stay visible left, right and below the coloured core, at x 28..30, x
    // 34..36 and y 60..62.
    c.fillRect(30, 44, 4, 16, b);
    ball(c, 32, 28, 9, b);
    c.disc(32, 28, 3, kWhite);
}

// writeSheets calls each painter with a canvas and the tables, so painters that need no character
// colour still take the second parameter and leave it unnamed.
void defaultShot(Canvas& c, const Tables&) {
    c.glow(32, 32, 30, {0.7f, 0.8f, 1, 0.8f});
    c.figure(starPoints(32, 32, 28, 10, 4, 0), {0.85f, 0.9f, 1, 1});
    // Turned by half of the 90 degrees between points, the second star fills the gaps of the
    // first.
    c.figure(starPoints(32, 32, 18, 7, 4, kPi / 4), {0.6f, 0.7f, 0.95f, 1});
    c.outlinedDisc(32, 32, 7, kWhite);
}

void zunuUnit(Canvas& c, const Tables& t) {
    Rgba a = colourA(t, "zunu");
    ball(c, 16, 18, 12, a);
    c.line(16, 6, 22, 1, 3, kInk);
    c.disc(23, 2, 2.5f, {1, 0.9f, 0.3f, 1}); // the fuse
}

// The band has the centre (16, 18) and radius 12 of zunuUnit's ball, so the face fits when laid
// over the bomb; change both together.
void zunuFace(Canvas& c, const Tables&) {
    c.ring(16, 18, 12, 3, {1, 0.85f, 0.3f, 1}); // a band round the bomb
    c.fillRect(6, 13, 20, 9, {0.2f, 0.1f, 0.1f, 1}); // the mask
    eyes(c, 16, 17, 5, 3.2f);
    c.line(11, 24, 21, 24, 2, kInk);
}

void catsArrow(Canvas& c, const Tables&) {
    c.figure({{16, 1}, {29, 27}, {16, 20}, {3, 27}}, kWhite, 1.5f);
    // Greys only the right half, from the middle line x = 16 outwards, which gives the arrowhead a
    // fold.
    c.polygon({{16, 6}, {24, 23}, {16, 18}}, {0.75f, 0.75f, 0.8f, 1});
}

void zanBlade(Canvas& c, const Tables&) {
    c.glow(16, 16, 15, {0.5f, 0.8f, 1, 0.9f});
    c.figure({{16, 1}, {21, 12}, {31, 16}, {21, 20}, {16, 31}, {11, 20}, {1, 16}, {11, 12}}, {0.75f, 0.95f, 1, 1}, 1);
    c.disc(16, 16, 3.5f, kWhite);
}

void vampireLord(Canvas& c, const Tables& t) {
    Rgba a = colourA(t, "explotia");
    // The outline mirrors about x = 16, so the x values of partner points add up to 32, as 22 and
    // 10 do. Edit points in pairs.
    c.figure({{16, 10}, {22, 4}, {31, 8}, {27, 14}, {30, 22}, {20, 20}, {16, 28}, {12, 20}, {2, 22}, {5, 14}, {1, 8}, {10, 4}},
             darker(a, 0.4f));
    ball(c, 16, 15, 6, a);
    eyes(c, 16, 14, 2.5f, 1.6f, {1, 0.1f, 0.1f, 1});
}

void treUnit(Canvas& c, const Tables& t) {
    Rgba a = colourA(t, "TRE"), b = colourB(t, "TRE");
    c.outlinedDisc(16, 20, 11, a);
    c.outlinedDisc(9, 8, 5, a); // ears
    c.outlinedDisc(23, 8, 5, a);
    c.disc(9, 8, 2.5f, b);
    c.disc(23, 8, 2.5f, b);
    eyes(c, 16, 19, 4.5f, 3);
    c.disc(16, 25, 2, b);
}

void mindShot(Canvas& c, const Tables&) {
    c.glow(16, 16, 16, {1, 0.5f, 0.9f, 0.9f});
    for (int i = 0; i < 3; ++i) c.ring(16, 16, 5.0f + i * 4, 1.5f, {1, 0.7f - i * 0.15f, 1, 1});
    c.disc(16, 16, 3, kWhite);
}

void orderDrone(Canvas& c, const Tables& t, int slot) {
    Rgba a = colourA(t, "lycorita"), b = colourB(t, "lycorita");
    c.figure(regularPolygon(16, 16, 13, 3, 0), darker(b, 0.2f));
    ball(c, 16, 18, 7, a);
    // Slot 0 shows one dot and slot 3 four, at x 10, 14, 18 and 22, so the drones can be told
    // apart by counting.
    for (int i = 0; i <= slot; ++i) c.disc(10.0f + i * 4, 27, 1.5f, kWhite); // the claim number
}
// A painter gets only the canvas and the tables, so these wrappers supply the slot number.
void order0(Canvas& c, const Tables& t) { orderDrone(c, t, 0); }
void order1(Canvas& c, const Tables& t) { orderDrone(c, t, 1); }
void order2(Canvas& c, const Tables& t) { orderDrone(c, t, 2); }
void order3(Canvas& c, const Tables& t) { orderDrone(c, t, 3); }

void loscodUnit(Canvas& c, const Tables& t) {
    Rgba a = colourA(t, "loscod"), b = colourB(t, "loscod");
    c.figure({{16, 2}, {28, 20}, {24, 60}, {8, 60}, {4, 20}}, darker(b, 0.2f)); // cloak
    ball(c, 16, 16, 8, a);
    eyes(c, 16, 15, 3, 1.8f);
    c.line(16, 28, 16, 54, 3, a);
}

// ---- obj/props.png ----

void vacuum(Canvas& c, const Tables& t) {
    Rgba a = colourA(t, "TRE");
    c.figure({{4, 26}, {12, 6}, {52, 6}, {60, 26}}, {0.75f, 0.75f, 0.8f, 1});
    c.fillRect(22, 2, 20, 6, a);
    c.fillRect(6, 24, 52, 5, kInk);
    for (int i = 0; i < 5; ++i) c.disc(14.0f + i * 9, 16, 2.5f, a);
}

void chanShip(Canvas& c, const Tables& t) {
    Rgba a = colourA(t, "chan"), b = colourB(t, "chan");
    c.figure({{2, 16}, {18, 4}, {46, 6}, {62, 16}, {46, 26}, {18, 28}}, a);
    c.figure({{20, 16}, {30, 9}, {44, 16}, {30, 23}}, b);
    c.disc(8, 16, 3, {1, 0.9f, 0.5f, 1});
}

void garbageCan(Canvas& c, const Tables&) {
    c.figure({{4, 2}, {28, 2}, {25, 31}, {7, 31}}, {0.55f, 0.6f, 0.62f, 1});
    for (int i = 0; i < 3; ++i) c.line(10.0f + i * 6, 6, 10.0f + i * 5.5f, 28, 1.5f, {0.35f, 0.38f, 0.4f, 1});
}

void canLid(Canvas& c, const Tables&) {
    c.figure({{1, 13}, {4, 6}, {28, 6}, {31, 13}}, {0.65f, 0.7f, 0.72f, 1});
    c.outlinedDisc(16, 4, 3, {0.65f, 0.7f, 0.72f, 1});
}

void mine(Canvas& c, const Tables& t) {
    // One painter serves the four mine sizes, so every measure is a share of the width. At 48 the
    // spikes reach 23 pixels from the centre and at 96 they reach 46. The height is taken to be
    // the same, so a mine's region must be square.
    float s = W(c), m = s / 2;
    Rgba a = colourA(t, "TRE"), b = colourB(t, "TRE");
    c.figure(starPoints(m, m, s * 0.48f, s * 0.3f, 8, 0), darker(b, 0.3f));
    ball(c, m, m, s * 0.3f, a);
    c.disc(m, m, s * 0.08f, {1, 0.3f, 0.2f, 1});
}

void bokkenMatter(Canvas& c, const Tables& t) {
    Rgba a = colourA(t, "stigma");
    c.figure({{16, 1}, {31, 16}, {16, 31}, {1, 16}}, {0.6f, 0.42f, 0.25f, 1});
    c.figure({{16, 7}, {25, 16}, {16, 25}, {7, 16}}, a);
    c.disc(16, 16, 3, kWhite);
}

void bridgeTile(Canvas& c, const Tables&) {
    c.fillRect(0, 0, 32, 32, {0.35f, 0.35f, 0.38f, 1});
    // The stones keep 1 pixel off the border and 2 off each other, so joints stay 2 pixels wide
    // where tiles meet side by side.
    c.fillRect(1, 1, 30, 14, {0.92f, 0.92f, 0.92f, 1});
    c.fillRect(1, 17, 14, 14, {0.85f, 0.85f, 0.86f, 1});
    c.fillRect(17, 17, 14, 14, {0.95f, 0.95f, 0.95f, 1});
}

void chanGun(Canvas& c, const Tables& t) {
    Rgba a = colourA(t, "chan"), b = colourB(t, "chan");
    // The barrel points right: the game turns the gun by -90 degrees times
    // the side sign, which points it up for player 0 and down for player 1,
    // the way its beam goes.
    c.fillRect(14, 12, 18, 8, kInk);
    c.fillRect(15, 14, 16, 4, b);
    // Drawn after the barrel to cover its left end: the barrel starts at x 14 and the ball reaches
    // x 22.
    ball(c, 12, 16, 10, a);
}

void chanBall(Canvas& c, const Tables& t) {
    Rgba a = colourA(t, "chan"), b = colourB(t, "chan");
    ball(c, 16, 16, 13, a);
    c.line(5, 16, 27, 16, 3, b);
    c.line(16, 5, 16, 27, 3, b);
}

void vaseFlower(Canvas& c, const Tables& t) {
    Rgba a = colourA(t, "vase");
    c.line(6, 16, 90, 16, 4, {0.2f, 0.6f, 0.2f, 1});
    for (int i = 0; i < 3; ++i) {
        float x = 18.0f + i * 30;
        for (int k = 0; k < 5; ++k) {
            float ang = k * 2 * kPi / 5;
            // Five petals stand 72 degrees apart. They lie 7 pixels out with a radius of 5, so the
            // yellow disc of radius 4 has to come last to cover their inner ends.
            c.outlinedDisc(x + 7 * std::cos(ang), 16 + 7 * std::sin(ang), 5, lighter(a, 0.3f), 1);
        }
        c.disc(x, 16, 4, {1, 0.85f, 0.2f, 1});
    }
}

void trapDoor(Canvas& c, const Tables& t) {
    Rgba b = colourB(t, "TRE");
    c.fillRect(0, 0, 64, 96, kInk);
    c.fillRect(2, 2, 60, 92, {0.5f, 0.34f, 0.2f, 1});
    for (int i = 0; i < 4; ++i) c.line(4, 12.0f + i * 23, 60, 12.0f + i * 23, 2, {0.3f, 0.2f, 0.12f, 1});
    c.fillRect(2, 40, 8, 16, b); // the hinge side
}

void needle(Canvas& c, const Tables& t) {
    Rgba a = colourA(t, "mold");
    c.glow(16, 48, 40, scaled(a, 0.8f));
    // The tip is at y 0 and the shaft is nearly even below y 20, so a needle drawn shorter from
    // the top loses part of its foot and keeps its point.
    c.figure({{16, 0}, {22, 20}, {20, 96}, {12, 96}, {10, 20}}, lighter(a, 0.5f), 1);
    c.line(16, 4, 16, 94, 2, kWhite);
}

// ---- obj/character.bmp ----

void moldUnit(Canvas& c, const Tables& t) {
    Rgba a = colourA(t, "mold");
    c.figure({{32, 4}, {50, 14}, {60, 34}, {52, 56}, {32, 62}, {12, 56}, {4, 34}, {14, 14}}, darker(a, 0.35f));
    ball(c, 32, 34, 17, a);
    eyes(c, 32, 32, 7, 4);
}

void nisqDrone(Canvas& c, const Tables& t) {
    Rgba a = colourA(t, "nISq"), b = colourB(t, "nISq");
    c.figure({{32, 2}, {46, 22}, {62, 40}, {40, 38}, {32, 62}, {24, 38}, {2, 40}, {18, 22}}, darker(b, 0.25f));
    ball(c, 32, 30, 12, a);
    c.disc(32, 30, 4, kWhite);
}

void ancieFrame(Canvas& c, const Tables& t, int f) {
    Rgba a = colourA(t, "ancie"), b = colourB(t, "ancie");
    // Frames turn by 22.5 degrees each, and a square looks the same every 90, so frame 3 runs on
    // into frame 0. The eyes take no angle and stay level.
    float turn = f * kPi / 8;
    c.figure(regularPolygon(32, 32, 28, 4, turn), darker(b, 0.3f)); // the diamond turns
    c.figure(regularPolygon(32, 32, 18, 4, turn), a);
    eyes(c, 32, 31, 6, 3.5f);
}
void ancie0(Canvas& c, const Tables& t) { ancieFrame(c, t, 0); }
void ancie1(Canvas& c, const Tables& t) { ancieFrame(c, t, 1); }
void ancie2(Canvas& c, const Tables& t) { ancieFrame(c, t, 2); }
void ancie3(Canvas& c, const Tables& t) { ancieFrame(c, t, 3); }

void lycoritaFrame(Canvas& c, const Tables& t, int f) {
    Rgba a = colourA(t, "lycorita"), b = colourB(t, "lycorita");
    // flap is 10, 16, 10 and 4 for frames 0 to 3, so the wing tips pass through y 20, 14, 20 and
    // 26 and frame 3 leads back to 0.
    float flap = 10.0f + 6 * std::sin(f * kPi / 2); // wings beat over four frames
    c.figure({{32, 30}, {4, 30 - flap}, {10, 44}, {32, 40}}, lighter(b, 0.2f));
    c.figure({{32, 30}, {60, 30 - flap}, {54, 44}, {32, 40}}, lighter(b, 0.2f));
    ball(c, 32, 34, 12, a);
    eyes(c, 32, 33, 5, 3);
}
void lycorita0(Canvas& c, const Tables& t) { lycoritaFrame(c, t, 0); }
void lycorita1(Canvas& c, const Tables& t) { lycoritaFrame(c, t, 1); }
void lycorita2(Canvas& c, const Tables& t) { lycoritaFrame(c, t, 2); }
void lycorita3(Canvas& c, const Tables& t) { lycoritaFrame(c, t, 3); }

// ---- obj/stigma.png ----

void stigmaPose(Canvas& c, const Tables& t, int pose) {
    Rgba a = colourA(t, "stigma"), b = colourB(t, "stigma");
    // Pose 2 lowers both shoulders from y 30 to 38 for the dash; poses 0 and 1 stand upright.
    float lean = pose == 2 ? 8.0f : 0.0f;
    c.figure({{32, 8}, {50, 30 + lean}, {44, 60}, {20, 60}, {14, 30 + lean}}, darker(b, 0.2f)); // coat
    ball(c, 32, 20, 10, a);
    eyes(c, 32, 19, 4, 2.2f);
    if (pose == 1) c.line(32, 4, 32, 40, 4, kWhite); // the blade raised
    if (pose == 2) c.line(8, 56, 56, 8, 4, kWhite);  // and swung
}
void stigma0(Canvas& c, const Tables& t) { stigmaPose(c, t, 0); }
void stigma1(Canvas& c, const Tables& t) { stigmaPose(c, t, 1); }
void stigma2(Canvas& c, const Tables& t) { stigmaPose(c, t, 2); }
void stigmaFlash(Canvas& c, const Tables&) {
    c.glow(32, 32, 32, {1, 1, 1, 1});
    c.figure(starPoints(32, 32, 30, 6, 8, 0), {1, 1, 0.85f, 1}, 0.5f);
}

// ---- single sprites ----

void chanUnit(Canvas& c, const Tables& t) {
    Rgba a = colourA(t, "chan"), b = colourB(t, "chan");
    c.figure({{32, 2}, {58, 30}, {50, 60}, {14, 60}, {6, 30}}, darker(b, 0.2f));
    ball(c, 32, 32, 16, a);
    eyes(c, 32, 30, 6, 4);
}

void fersaUnit(Canvas& c, const Tables& t) {
    Rgba a = colourA(t, "fersa"), b = colourB(t, "fersa");
    c.figure({{4, 40}, {30, 10}, {162, 10}, {188, 40}, {170, 60}, {22, 60}}, {0.85f, 0.85f, 0.88f, 1}, 2);
    c.fillRect(30, 22, 132, 10, b);
    for (int i = 0; i < 5; ++i) c.outlinedDisc(40.0f + i * 28, 44, 7, a);
}

void sidefire(Canvas& c, const Tables&) {
    // Sixteen frames of a rising flame column, each 32 wide.
    for (int f = 0; f < 16; ++f)
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 32; ++x) {
                // Each frame reads its own patch of the noise, 3.1 cells further across and 48
                // rows further down, so that neighbouring frames differ.
                float n = valueNoise(x / 6.0f + f * 3.1f, (y + f * 48) / 14.0f, 77);
                // edge is near 1 in the middle columns and about 0.03 at x 0 and 31.
                float edge = 1 - std::fabs(x - 15.5f) / 16;
                float heat = edge * (0.55f + 0.6f * n);
                // Cold pixels stay as the canvas had them. With noise in 0..1, columns 0 to 3 and
                // 28 to 31 never reach 0.3, so an unpainted gap parts neighbouring frames.
                if (heat < 0.3f) continue;
                Rgba col = heat > 0.8f ? Rgba{1, 1, 0.7f, 1} : heat > 0.6f ? Rgba{1, 0.7f, 0.2f, 1} : Rgba{0.9f, 0.25f, 0.1f, 1};
                // Opacity rises from 0 at heat 0.3 to full at about 0.47, which softens the
                // flame's rim; f * 32 moves the column into its frame.
                c.blend(f * 32 + x, y, col, std::min(1.0f, (heat - 0.3f) * 6));
            }
}

void saiUnit(Canvas& c, const Tables& t) {
    Rgba a = colourA(t, "explotia"), b = colourB(t, "explotia");
    c.figure(regularPolygon(96, 96, 90, 6, 0), darker(a, 0.45f), 2.5f);
    // The inner hexagon is turned by 30 degrees, half of the step between corners, so its corners
    // face the outer one's sides.
    c.figure(regularPolygon(96, 96, 66, 6, kPi / 6), darker(b, 0.3f));
    for (int k = 0; k < 6; ++k) {
        float ang = k * kPi / 3;
        // Using sin for x and minus cos for y starts at the top and goes clockwise: k = 0 lands at
        // (96, 21), k = 3 at (96, 171).
        c.outlinedDisc(96 + 75 * std::sin(ang), 96 - 75 * std::cos(ang), 8, b);
    }
    ball(c, 96, 96, 34, a);
    eyes(c, 96, 92, 13, 7);
}

void vasePetal(Canvas& c, const Tables& t) {
    Rgba a = colourA(t, "vase");
    std::vector<Point> petal;
    for (int i = 0; i <= 24; ++i) {
        float u = i / 24.0f;
        // The half-width is 32 at the middle, from 40 * 1 * 0.8, and about 0 at both ends. The
        // factor that grows with u moves the widest point towards the far end.
        petal.push_back({8 + 240 * u, 48 - 40 * std::sin(u * kPi) * (0.6f + 0.4f * u)});
    }
    // Walks back along the lower edge, so that the points run round the petal in one closed
    // outline; two loops in the same direction would cross it.
    for (int i = 24; i >= 0; --i) {
        float u = i / 24.0f;
        petal.push_back({8 + 240 * u, 48 + 40 * std::sin(u * kPi) * (0.6f + 0.4f * u)});
    }
    c.figure(petal, lighter(a, 0.25f), 2);
    c.line(12, 48, 230, 48, 3, darker(a, 0.3f)); // the vein
}

void valkyrieSword(Canvas& c, const Tables& t) {
    Rgba a = colourA(t, "explotia");
    c.figure({{32, 24}, {40, 30}, {38, 120}, {32, 127}, {26, 120}, {24, 30}}, {0.85f, 0.9f, 1, 1});
    c.fillRect(14, 16, 36, 8, darker(a, 0.2f)); // guard near the pivot
    c.fillRect(29, 2, 6, 14, {0.5f, 0.3f, 0.15f, 1});
    c.line(32, 30, 32, 118, 1.5f, kWhite);
}

void darkKnife(Canvas& c, const Tables& t) {
    Rgba b = colourB(t, "explotia");
    c.glow(24, 24, 24, scaled(b, 0.6f));
    // Unlike the sword, the knife points up, with guard and grip below the blade.
    c.figure({{24, 1}, {31, 30}, {24, 36}, {17, 30}}, darker(b, 0.5f));
    c.fillRect(17, 36, 14, 4, kInk);
    c.fillRect(21, 40, 6, 7, {0.4f, 0.25f, 0.3f, 1});
}

void nortermMascot(Canvas& c, const Tables& t) {
    Rgba a = colourA(t, "norterm"), b = colourB(t, "norterm");
    c.figure({{64, 10}, {110, 40}, {104, 118}, {24, 118}, {18, 40}}, darker(a, 0.3f), 2.5f);
    ball(c, 64, 56, 32, a);
    eyes(c, 64, 52, 12, 7);
    c.line(50, 74, 78, 74, 4, kInk);
    c.outlinedDisc(64, 12, 8, b);
}

// Names must match the texture names in kRegions letter for letter, and each size must hold the
// regions placed on that sheet: in obj/props.png the needle ends at x 224 and y 256.
const std::vector<SheetLayout> kSheets = {
    {"obj/myprops.bmp", 256, 256}, {"obj/props.png", 256, 256},      {"obj/character.bmp", 256, 256},
    {"obj/stigma.png", 128, 128},  {"obj/chan_.bmp", 64, 64},        {"obj/fersa_unit.bmp", 192, 64},
    {"obj/sidefire.bmp", 512, 768}, {"obj/sai.bmp", 192, 192},       {"obj/vase.bmp", 256, 128},
    {"obj/weapon.png", 128, 128},  {"obj/norterm.bmp", 128, 128},
};

// Each row gives sheet, x, y, width, height, a description and the painter. No two rectangles on a
// sheet overlap, and a new one has to keep that, or one drawing would cover part of another.
// Painters other than mine use fixed coordinates, so changing a width or height here means
// changing the painter too.
const std::vector<Region> kRegions = {
    {"obj/myprops.bmp", 0, 0, 64, 64, "norterm's unit, a turret", nortermUnit},
    {"obj/myprops.bmp", 64, 0, 64, 64, "the default shot (also the cursed cell's picture), a star", defaultShot},
    {"obj/myprops.bmp", 128, 0, 32, 32, "zunu's unit, a bomb", zunuUnit},
    {"obj/myprops.bmp", 128, 32, 32, 32, "zunu's unit's face", zunuFace},
    {"obj/myprops.bmp", 160, 0, 32, 32, "explotia's cat, an arrowhead", catsArrow},
    {"obj/myprops.bmp", 192, 0, 32, 32, "stigma's blade wave", zanBlade},
    {"obj/myprops.bmp", 224, 0, 32, 32, "explotia's vampire lord, a bat", vampireLord},
    {"obj/myprops.bmp", 160, 32, 32, 32, "TRE's unit, a critter", treUnit},
    {"obj/myprops.bmp", 192, 32, 32, 32, "TRE's mind shot, rings", mindShot},
    {"obj/myprops.bmp", 0, 64, 32, 32, "lycorita's order drone, claim 0", order0},
    {"obj/myprops.bmp", 32, 64, 32, 32, "lycorita's order drone, claim 1", order1},
    {"obj/myprops.bmp", 0, 96, 32, 32, "lycorita's order drone, claim 2", order2},
    {"obj/myprops.bmp", 32, 96, 32, 32, "lycorita's order drone, claim 3", order3},
    {"obj/myprops.bmp", 64, 64, 32, 64, "loscod's unit, a cloaked figure", loscodUnit},
    {"obj/props.png", 0, 0, 64, 32, "TRE's vacuum", vacuum},
    {"obj/props.png", 64, 0, 64, 32, "chan's ship", chanShip},
    {"obj/props.png", 128, 0, 32, 32, "TRE's garbage can", garbageCan},
    {"obj/props.png", 128, 32, 32, 16, "the can's lid", canLid},
    {"obj/props.png", 160, 0, 48, 48, "TRE's mine, size 1", mine},
    {"obj/props.png", 64, 32, 64, 64, "TRE's mine, size 2", mine},
    {"obj/props.png", 128, 64, 80, 80, "TRE's mine, size 3", mine},
    {"obj/props.png", 0, 128, 96, 96, "TRE's mine, size 4", mine},
    {"obj/props.png", 0, 32, 32, 32, "stigma's matter block", bokkenMatter},
    {"obj/props.png", 32, 32, 32, 32, "fersa's bridge tile (white, tinted by hit points)", bridgeTile},
    {"obj/props.png", 0, 64, 32, 32, "chan's gun", chanGun},
    {"obj/props.png", 32, 64, 32, 32, "chan's ball", chanBall},
    {"obj/props.png", 0, 96, 96, 32, "vase's flower bed", vaseFlower},
    {"obj/props.png", 128, 160, 64, 96, "TRE's trap door", trapDoor},
    {"obj/props.png", 192, 160, 32, 96, "mold's needle (drawn from its top, up to 78 high)", needle},
    {"obj/character.bmp", 0, 0, 64, 64, "mold's unit, a blob", moldUnit},
    {"obj/character.bmp", 64, 0, 64, 64, "nISq's drone", nisqDrone},
    {"obj/character.bmp", 0, 128, 64, 64, "ancie's unit, frame 0", ancie0},
    {"obj/character.bmp", 64, 128, 64, 64, "ancie's unit, frame 1", ancie1},
    {"obj/character.bmp", 128, 128, 64, 64, "ancie's unit, frame 2", ancie2},
    {"obj/character.bmp", 192, 128, 64, 64, "ancie's unit, frame 3", ancie3},
    {"obj/character.bmp", 0, 192, 64, 64, "lycorita's unit, frame 0", lycorita0},
    {"obj/character.bmp", 64, 192, 64, 64, "lycorita's unit, frame 1", lycorita1},
    {"obj/character.bmp", 128, 192, 64, 64, "lycorita's unit, frame 2", lycorita2},
    {"obj/character.bmp", 192, 192, 64, 64, "lycorita's unit, frame 3", lycorita3},
    {"obj/stigma.png", 0, 0, 64, 64, "stigma's unit searching", stigma0},
    {"obj/stigma.png", 64, 0, 64, 64, "stigma's unit aiming", stigma1},
    {"obj/stigma.png", 0, 64, 64, 64, "stigma's unit dashing", stigma2},
    {"obj/stigma.png", 64, 64, 64, 64, "stigma's dash flash", stigmaFlash},
    {"obj/chan_.bmp", 0, 0, 64, 64, "chan's unit", chanUnit},
    {"obj/fersa_unit.bmp", 0, 0, 192, 64, "fersa's unit, a wide hull", fersaUnit},
    {"obj/sidefire.bmp", 0, 0, 512, 768, "fersa's wall fire, 16 frames 32 wide", sidefire},
    {"obj/sai.bmp", 0, 0, 192, 192, "explotia's unit, a hexagonal shell", saiUnit},
    {"obj/vase.bmp", 0, 0, 256, 128, "vase's petal (rotation centre at its left middle)", vasePetal},
    {"obj/weapon.png", 0, 0, 64, 128, "explotia's valkyrie sword (hilt at the top)", valkyrieSword},
    {"obj/weapon.png", 64, 0, 48, 48, "explotia's dark knife", darkKnife},
    {"obj/norterm.bmp", 0, 0, 128, 128, "the tutorial's mascot", nortermMascot},
};

} // namespace

// Both tables are built at program start and live until it ends, so callers may keep the
// references, but must not ask for them while other files' globals are being set up.
const std::vector<SheetLayout>& sheetTable() { return kSheets; }
const std::vector<Region>& regionTable() { return kRegions; }

} // namespace datagen
