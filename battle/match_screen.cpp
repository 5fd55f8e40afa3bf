// How a match puts itself on the screen: both fields into the "field" and
// "stock" targets, then the paper, the stage background, the two halves, the
// reserves and the timer on the back buffer; and the pre-rendering of the
// stage movie into the eight "back%d" targets.
#include "battle/match_screen.h"

#include "battle/battle_globals.h"
#include "battle/character_table.h"
#include "battle/match.h"
#include "media/draw_context.h"
#include "media/format_text.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "media/movie_player.h"
#include "media/sound_manager.h"
#include "media/vertex_list.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "shell/next_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;

CscreenVertex lineVertex(int x, int y, uint32_t colour) {
    return CscreenVertex{float(x), float(y), 0.0f, 1.0f, colour, 0.0f, 0.0f};
}

} // namespace

int64_t musicTime() {
    const CmusicClock& clock = g_soundManager.clock;
    return int64_t(clock.bpm) * int64_t(clock.curMs);
}

int musicalFrame(int64_t t) {
    const int64_t cycle = 15360000; // two bars, after the factor 32
    const double frac = double(((t + 480000) * 32) % cycle) / double(cycle);
    return std::max(0, int(95.0 - (1.0 - frac) * 96.0));
}

int musicalFrame() { return musicalFrame(musicTime()); }

int gridPulse(int64_t t) {
    const int64_t beat = 1920000;
    const int64_t p = ((t - 52500) * 32) % beat; // signed: a negative time pulses higher
    return int((1.0 - double(p) / double(beat)) * 48.0 + 16.0);
}

uint32_t gridAlpha(int64_t value) { return uint32_t(std::clamp<int64_t>(value, 0, 255)); }

void drawFieldGrid() {
    CdrawContext& dc = g_graphics.draw;
    const int a = gridPulse(musicTime());
    const uint32_t edge = (gridAlpha(3 * int64_t(a)) << 24) | 0x00FFFFFFu;
    const uint32_t middle = 0x00FFFFFFu; // transparent white, so the line fades rather than darkens
    for (int x = 144; x <= 336; x += 32) {
        dc.drawLine(x, 48, x, 432, edge, middle, 1, 0.0f);
        dc.drawLine(x, 816, x, 432, edge, middle, 1, 0.0f);
    }
    for (int k = 0; k <= 24; ++k) {
        const int y = 48 + 32 * k;
        const uint32_t alpha = gridAlpha(int64_t(double(std::abs(k - 12)) * a * 0.25));
        const uint32_t colour = (alpha << 24) | 0x00FFFFFFu;
        dc.drawLine(144, y, 336, y, colour, colour, 1, 0.0f);
    }
}

void drawRectOutline(int x, int y, int width, int height, uint32_t colour) {
    g_vertexList.push_back(lineVertex(x, y, colour));
    g_vertexList.push_back(lineVertex(x + width, y, colour));
    g_vertexList.push_back(lineVertex(x + width, y + height, colour));
    g_vertexList.push_back(lineVertex(x, y + height, colour));
    g_vertexList.push_back(lineVertex(x, y, colour));
    g_graphics.draw.flushVertices(kLineStrip, "");
}

int Cmaingame::slideOffset() const {
    const double s = double(float(slideCounter) / 10.0f);
    if (phase == kPhaseResultTalk) return int(512.0 - std::pow(2.0, double(float(90 - slideCounter) / 10.0f)) - 1.0);
    return int(std::pow(2.0, s) - 1.0);
}

void Cmaingame::beginFieldTargets(int fieldCount) {
    for (int i = 0; i < fieldCount; ++i) fields[i].drawOverdriveBackdrop();
    g_graphics.draw.selectRenderTarget("field", true, kBlack);
}

void Cmaingame::endFieldTargets(int fieldCount) {
    CdrawContext& dc = g_graphics.draw;
    dc.selectRenderTarget("stock", true, kBlack);
    for (int i = 0; i < fieldCount; ++i) dc.sendDraws(fields[i].stock.reserveDraws);
}

void Cmaingame::renderFields() {
    beginFieldTargets(2);
    const int frame = backMovie ? musicalFrame() : -1;
    const int slide = slideOffset();
    for (Cfield& field : fields) field.drawField(frame, slide);
    drawFieldGrid();
    for (Cfield& field : fields) {
        field.lifeLine.render();
        for (auto& obj : field.objects)
            if (obj) obj->render();
    }
    for (auto& obj : effects)
        if (obj) obj->render();
    endFieldTargets(2);
}

void Cmaingame::drawLayout(int mode) { composeLayout(mode, "obj/paper++.bmp", backMovie ? musicalFrame() : 0, 0); }

void Cmaingame::composeLayout(int mode, const char* backdrop, int movieFrame, int leftField) {
    CdrawContext& dc = g_graphics.draw;
    const int slide = slideOffset();
    dc.selectRenderTarget("", false);
    // The paper shows only where the stage background lets it through.
    const bool opaqueBackground = backMovie ? backMovieOpaque : dc.getTexture(g_stagePicturePath)->opaque;
    if (!opaqueBackground)
        dc.drawSprite(0, 0, 640, 480, 0xFF402030u, 0, 0, 1.5f, 0.0f, 0.5f, 0.5f, float(std::numbers::pi / 6), 0.0f,
                      backdrop);
    if (backMovie) {
        const int f = movieFrame;
        dc.drawSprite(0, 0, 640, 480, kWhite, (f % 3) * kMovieTileWidth, ((f % 12) / 3) * kMovieTileHeight, 1.0f,
                      0.0f, 0.0f, 0.0f, 0.0f, 0.0f, formatText("back%d", (f / 12) % kMovieTargets));
    } else {
        dc.drawSprite(0, 0, 640, 480, kWhite, 0, 0, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, g_stagePicturePath);
    }

    // Each field's part keeps its own turn wherever it is placed: field 0's
    // upright, field 1's turned about its centre, so each player sees the own
    // edge at the bottom of the own place. The left place slides in from
    // below, the right one from above.
    auto drawPart = [&](int field, int x, int y) {
        if (field == 0) dc.drawSprite(x, y, 256, 432, kWhite, 112, 432, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, "field");
        else dc.drawSprite(x, y, 256, 432, kWhite, 112, 1024, -1.0f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f, "field");
    };
    auto drawStock = [&](int field, int x, int y) {
        dc.drawSprite(x, y, 48, 84, kWhite, 128 * field, 0, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, "stock");
    };
    const int left = leftField, right = 1 - leftField;
    drawPart(left, 32, 24 + slide);
    drawStock(left, 288, 372 + slide);
    drawRectOutline(32, 24 + slide, 256, 432, 0x30FFFFFFu);
    drawRectOutline(30, 22 + slide, 260, 436, 0x18FFFFFFu);

    if (mode == 2) {
        drawPart(right, 352, 24 - slide);
        drawStock(right, 304, 264 - slide);
        drawRectOutline(352, 24 - slide, 256, 432, 0x30FFFFFFu);
        drawRectOutline(350, 22 - slide, 260, 436, 0x18FFFFFFu);
    }

    dc.fillRect(288, 224 - slide, 64, 32, 0xC0000000u, 0.0f);
    drawRectOutline(288, 224 - slide, 64, 32, 0x60FFFFFFu);
    drawRectOutline(290, 226 - slide, 60, 28, 0x30FFFFFFu);
    dc.drawTextf(320, 228 - slide, kWhite, 24, kFaceGothic, 1, "%02d:%02d", matchFrames / 3600,
                 (matchFrames / 60) % 60);
}

namespace {

// One frame of the loading screen; kSkinGoOn, or why the pre-rendering stops.
int showLoadingScreen(int iconFrame) {
    CdrawContext& dc = g_graphics.draw;
    dc.drawSprite(0, 352, 128, 128, kWhite, 0, 128 * iconFrame, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                  "obj/loading.bmp");
    dc.drawSprite(128, 352, 384, 128, kWhite, 128, 0, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, "obj/loading.bmp");
    if (nextFrame()) return kSkinWindowClosed;
    if (g_input.hold[kKeyEscape] == 1) return kSkinEscape;
    return kSkinGoOn;
}

} // namespace

int Cmaingame::preRenderMovie(int row) {
    CdrawContext& dc = g_graphics.draw;
    int iconFrame = (std::rand() >> 4) % 4;
    if (int r = showLoadingScreen(iconFrame); r != kSkinGoOn) return r;

    const CstageRecord& stage = g_stageTable[std::clamp(row, 0, kStageRows - 1)];
    CmoviePlayer movie;
    if (movie.open(&dc, "data/movies/" + stage.picture + ".mpeg") != kMovieOk) {
        // The match goes on without the movie: say which file and what follows.
        const char* const next = "The match plays on the stage's still picture.";
        std::fprintf(stderr, "warning: %s %s\n", movie.failure.c_str(), next);
        platform::showMessageBox(movie.failure + "\n" + next, "!");
        backMovie = false;
        return kSkinGoOn;
    }
    const double duration = movie.mediaPosition->duration();

    // Made for the first movie and kept for the later ones.
    for (int h = 0; h < kMovieTargets; ++h) {
        const std::string name = formatText("back%d", h);
        if (!dc.renderTargets.count(name)) dc.createRenderTarget(2048, 2048, name);
        dc.selectRenderTarget(name, true);
    }
    dc.fillRect(0, 0, 2048, 2048, kBlack, 0.0f);

    movie.run();
    dc.selectRenderTarget("", false);
    if (int r = showLoadingScreen(iconFrame % 4); r != kSkinGoOn) return r;
    platform::sleepMs(100);

    const bool inverted = row > 13;
    // White minus the frame leaves alpha 0 (the subtraction takes the alpha too).
    backMovieOpaque = !inverted;
    // Nine passes: the first target is drawn twice.
    for (int t = 0; t <= kMovieTargets; ++t) {
        const int h = t % kMovieTargets;
        for (int k = 0; k < 12; ++k) {
            if (k % 3 == 0) ++iconFrame;
            platform::sleepMs(20);
            dc.selectRenderTarget(formatText("back%d", h), false);
            // 98, not 96: the 96 frames cover 96/98 of the movie.
            movie.mediaPosition->seek(double(12 * h + k) * duration / 98.0);
            const int x = (k % 3) * kMovieTileWidth, y = (k / 3) * kMovieTileHeight;
            if (inverted) {
                dc.fillRect(x, y, 640, 480, kWhite, 0.0f);
                g_graphics.states.setBlendMode(4);
                dc.drawScreenTexture(movie.texture, x, y, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
                g_graphics.states.setBlendMode(0);
            } else {
                dc.drawScreenTexture(movie.texture, x, y, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
            }
            dc.selectRenderTarget("", false);
            if (int r = showLoadingScreen(iconFrame % 4); r != kSkinGoOn) return r;
        }
    }
    movie.close();
    return kSkinGoOn;
}
