/*
 * Paints whole pictures on canvases and saves each through saveImage. Sheets are assembled by
 * giving every matching region's painter its own rectangle, while stage pictures come from
 * paintStage. Drawing works like layers of paint, so shapes drawn later cover earlier ones and the
 * order of calls matters. Variety comes from row numbers, their hashes and fixed noise seeds, so
 * moving a row in the tables can change its hair style or motif.
 */
#include "tools/datagen/pictures.h"

#include <algorithm>
#include <cmath>

#include "tools/datagen/image_file.h"
#include "tools/datagen/pixel_font.h"
#include "tools/datagen/regions.h"

namespace datagen {
namespace {

constexpr float kPi = 3.14159265f;
const Rgba kInk{0.06f, 0.05f, 0.08f, 1};

void paper(Canvas& c) {
    // Tileable fibres: the texture wraps on every drawing that uses it.
    int n = c.width();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float v = 0.5f * tiledNoise(x / 32.0f, y / 32.0f, n / 32, 11) + 0.3f * tiledNoise(x / 8.0f, y / 8.0f, n / 8, 12) +
                      0.2f * tiledNoise(x / 2.0f, y / 16.0f, n / 2, 13);
            // The three weights add up to 1, so noise in 0..1 gives a brightness between 0.72 and
            // 1. Green and blue are lowered a little for a warm tone.
            float k = 0.72f + 0.28f * v;
            c.at(x, y) = {k, k * 0.98f, k * 0.95f, 1};
        }
}

void emblem(Canvas& c) {
    // Our studio's emblem: a rising chevron in a ring.
    c.fill({0.5f, 0.0f, 0.5f, 0}); // transparent
    c.glow(128, 128, 128, {0.6f, 0.7f, 1, 0.6f});
    // The wider dark ring goes first, so that its edges still show round the lighter one drawn
    // over it.
    c.ring(128, 128, 108, 14, kInk);
    c.ring(128, 128, 108, 9, {0.9f, 0.85f, 0.6f, 1});
    c.figure({{128, 44}, {200, 150}, {170, 150}, {128, 90}, {86, 150}, {56, 150}}, {0.95f, 0.95f, 1, 1}, 3);
    c.figure({{128, 110}, {176, 190}, {150, 190}, {128, 156}, {106, 190}, {80, 190}}, {0.55f, 0.75f, 1, 1}, 3);
    // Centring subtracts half of textWidth, which must get the same cell size as drawText, here 5.
    drawText(c, "DV", 128 - textWidth("DV", 5) / 2, 198, 5, {1, 1, 1, 1}, {0.7f, 0.8f, 1, 1}, 2);
}

void titleLogo(Canvas& c) {
    const std::string top = "DAZERA&", bottom = "VELMORANT";
    c.glow(256, 64, 250, {0.4f, 0.5f, 1, 0.25f});
    drawText(c, top, 256 - textWidth(top, 7) / 2, 6, 7, {1, 0.95f, 0.7f, 1}, {1, 0.6f, 0.2f, 1}, 2.5f);
    drawText(c, bottom, 256 - textWidth(bottom, 7) / 2, 66, 7, {0.75f, 0.95f, 1, 1}, {0.3f, 0.5f, 1, 1}, 2.5f);
}

void loadingSheet(Canvas& c) {
    // Four 128 by 128 spinner frames down the left column, the banner right of them.
    for (int f = 0; f < 4; ++f) {
        c.setRegion(0, f * 128, 128, 128);
        for (int k = 0; k < 8; ++k) {
            // Eight discs stand 45 degrees apart and each frame turns them by two places, so four
            // frames make a full turn. The disc with k = 7 is the largest and brightest, the head
            // of the tail.
            float a = (k + f * 2) * kPi / 4;
            float bright = 0.25f + 0.75f * k / 7.0f;
            c.outlinedDisc(64 + 40 * std::cos(a), 64 + 40 * std::sin(a), 6 + 4 * k / 7.0f,
                           {bright, bright * 0.9f, 1, 1});
        }
    }
    // Coordinates are local to the region: its middle is x 192, and the bar leaves 8 pixels free
    // at either side.
    c.setRegion(128, 0, 384, 128);
    c.fillRect(8, 36, 368, 56, {0.1f, 0.1f, 0.2f, 1});
    c.polyline({{8, 36}, {376, 36}, {376, 92}, {8, 92}}, 3, {0.6f, 0.7f, 1, 1});
    drawText(c, "NOW LOADING", 192 - textWidth("NOW LOADING", 5) / 2, 47, 5, {1, 1, 1, 1}, {0.6f, 0.7f, 1, 1}, 1);
    c.clearRegion();
}

void icon(Canvas& c, const Tables& t) {
    Pair p = characterColours(t, "stigma");
    c.verticalGradient(0, 0, 32, 32, {0.1f, 0.1f, 0.25f, 1}, {0.02f, 0.02f, 0.06f, 1});
    c.outlinedDisc(11, 20, 7, p.a, 1);
    c.outlinedDisc(21, 20, 7, p.b, 1);
    c.outlinedDisc(16, 11, 7, rgb(cellColour(2)), 1);
}

void portrait(Canvas& c, const Tables& t, const CharacterRow& row, int index) {
    Pair p = characterColours(t, row.id);
    uint32_t seed = hash32(uint32_t(index) * 977 + 5);
    c.verticalGradient(0, 0, 128, 128, darker(p.b, 0.55f), darker(p.a, 0.8f));
    for (int i = 0; i < 6; ++i) c.ring(64, 64, 20.0f + i * 14, 2, scaled(p.b, 0.35f));
    // Shoulders and head, with a hair shape that differs per character.
    c.figure({{14, 128}, {30, 96}, {98, 96}, {114, 128}}, darker(p.b, 0.15f), 2);
    c.outlinedDisc(64, 62, 28, {0.96f, 0.84f, 0.72f, 1}, 2);
    // The style follows from the character's row, and exactly one of the four outlines fills hair.
    // A new style needs both another outline and a larger modulus.
    int style = int(seed % 4);
    std::vector<Point> hair;
    if (style == 0) hair = {{34, 62}, {38, 30}, {64, 24}, {90, 30}, {94, 62}, {84, 44}, {64, 40}, {44, 44}};
    if (style == 1) hair = {{32, 70}, {30, 34}, {64, 18}, {98, 34}, {96, 70}, {88, 46}, {40, 46}};
    if (style == 2) hair = {{36, 56}, {44, 22}, {54, 36}, {64, 14}, {74, 36}, {84, 22}, {92, 56}, {64, 42}};
    if (style == 3) hair = {{34, 60}, {36, 34}, {64, 26}, {92, 34}, {110, 96}, {92, 80}, {88, 46}, {40, 46}};
    c.figure(hair, p.a, 2);
    // Mirrors one eye about x 64, giving centres at 53 and 75.
    for (float s : {-1.0f, 1.0f}) {
        c.disc(64 + s * 11, 66, 5, {1, 1, 1, 1});
        c.disc(64 + s * 11, 66, 3, darker(p.b, 0.3f));
        c.disc(64 + s * 11, 66, 1.2f, kInk);
    }
    c.line(58, 80, 70, 80, 2, {0.6f, 0.3f, 0.3f, 1});
    std::string initial = row.id.substr(0, 1);
    drawText(c, initial, 6, 6, 3, {1, 1, 1, 1}, lighter(p.a, 0.5f), 1);
}

} // namespace

void writeSheets(Output& out, const Tables& t) {
    for (const SheetLayout& sheet : sheetTable()) {
        Canvas c(sheet.width, sheet.height);
        for (const Region& r : regionTable()) {
            // Compares the text of the names; a region whose texture names no sheet in sheetTable
            // is never painted.
            if (std::string(r.texture) != sheet.name) continue;
            c.setRegion(r.x, r.y, r.w, r.h);
            r.paint(c, t);
        }
        c.clearRegion();
        saveImage(out, std::string("graphics/") + sheet.name, c);
    }
}

void paintStage(Canvas& c, const Tables& t, int stageIndex, float phase) {
    const StageRow& stage = t.stages[size_t(stageIndex)];
    Pair p = stageColours(t, stage.id);
    // The measures below are for a picture 640 wide and 480 high and shrink by s. A canvas 320
    // wide gets s = 0.5 and so should be 240 high.
    float s = float(c.width()) / 640.0f;
    uint32_t seed = hash32(uint32_t(stageIndex) + 101);
    Rgba deep = darker(p.b, 0.82f), mid = darker(p.a, 0.6f);
    float shift = phase * 2 * kPi;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            float u = x / s, v = y / s;
            // The sampling point moves on a circle, so the noise is back where it began when phase
            // reaches 1.
            float n = valueNoise(u / 90.0f + std::cos(shift) * 0.6f, v / 90.0f + std::sin(shift) * 0.6f, seed);
            float bands = 0.5f + 0.5f * std::sin(u / 40.0f + v / 57.0f + n * 4 + shift);
            // The bands gain weight from top to bottom, as v / 480 grows from 0 to nearly 1.
            Rgba col = mix(deep, mid, 0.35f * n + 0.25f * bands * (v / 480.0f));
            c.at(x, y) = {col.r, col.g, col.b, 1};
        }
    // A motif of the stage: one of four figures, repeated and drifting.
    int motif = stageIndex % 4;
    for (int k = 0; k < 7; ++k) {
        float a = k * 2 * kPi / 7 + shift;
        float cx = (320 + 230 * std::cos(a + k)) * s, cy = (240 + 170 * std::sin(a * 0.5f + k)) * s;
        // Radii cycle through 26, 38 and 50 before scaling.
        float r = (26 + 12 * (k % 3)) * s;
        Rgba line = {p.a.r, p.a.g, p.a.b, 0.35f};
        if (motif == 0) c.ring(cx, cy, r, 3 * s, line);
        if (motif == 1) c.polyline(regularPolygon(cx, cy, r, 6, a), 3 * s, line);
        if (motif == 2) c.polyline(starPoints(cx, cy, r, r * 0.45f, 5, a), 2.5f * s, line);
        if (motif == 3) c.polyline(regularPolygon(cx, cy, r, 4, a), 3 * s, line);
        c.glow(cx, cy, r * 0.8f, {p.b.r, p.b.g, p.b.b, 0.25f});
    }
    // A horizon of light low in the picture.
    for (int y = int(380 * s); y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) c.add(x, y, p.a, 0.12f * (y - 380 * s) / (100 * s));
    // JPEG cannot hold the colour key exactly; keep the picture's colours away from it.
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            Rgba& px = c.at(x, y);
            // The test surrounds the key (0.5, 0, 0.5): a pixel such as (0.45, 0.02, 0.5) has its
            // green raised to 0.12. This pass runs last, because the motifs and the horizon change
            // colours too.
            if (std::fabs(px.r - 0.5f) < 0.12f && px.g < 0.12f && std::fabs(px.b - 0.5f) < 0.12f) px.g = 0.12f;
        }
}

// Lists names in the order of first use, without repeats, by the same rule that writePictures uses
// for its drawings.
std::vector<std::string> stagePictureNames(const Tables& t) {
    std::vector<std::string> names;
    for (const StageRow& s : t.stages)
        for (const std::string& n : {s.picture, s.thumbnail})
            if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    return names;
}

void writePictures(Output& out, const Tables& t) {
    {
        Canvas c(512, 512);
        paper(c);
        saveImage(out, "graphics/obj/paper++.bmp", c);
        // The same canvas is saved under two names, so both textures hold the same drawing.
        saveImage(out, "graphics/paper++.bmp", c);
    }
    {
        Canvas c(256, 256);
        emblem(c);
        saveImage(out, "graphics/obj/horse.bmp", c);
    }
    {
        Canvas c(512, 128);
        titleLogo(c);
        saveImage(out, "graphics/obj/logo.png", c);
    }
    {
        Canvas c(512, 512);
        loadingSheet(c);
        saveImage(out, "graphics/obj/loading.bmp", c);
    }
    {
        Canvas c(32, 32);
        icon(c, t);
        saveImage(out, "graphics/icon.bmp", c);
    }
    for (size_t i = 0; i < t.characters.size(); ++i) {
        Canvas c(128, 128);
        portrait(c, t, t.characters[i], int(i));
        saveImage(out, "graphics/char/" + t.characters[i].id + ".bmp", c);
    }
    // A stage's picture and thumbnail show the same drawing; a name shared by
    // rows is drawn once, from the first row that names it.
    std::vector<std::string> done;
    for (size_t i = 0; i < t.stages.size(); ++i)
        for (const std::string& n : {t.stages[i].picture, t.stages[i].thumbnail}) {
            if (std::find(done.begin(), done.end(), n) != done.end()) continue;
            done.push_back(n);
            Canvas c(640, 480);
            paintStage(c, t, int(i), 0);
            saveImage(out, "graphics/thumb/" + n + ".jpg", c);
        }
}

} // namespace datagen
