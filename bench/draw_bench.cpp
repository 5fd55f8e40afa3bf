// A busy frame on the OpenGL device, with and without merging of draws:
// about 2000 sprites from a few textures, 300 shapes, two render targets and
// the back buffer. Reports the CPU time per frame of this thread (the game's
// part) and of the whole process (the rasteriser's threads as well), and GL
// calls per frame.
//
//   draw_bench [frames]     (headless: SDL_VIDEODRIVER=offscreen)
#include "bench/bench_clock.h"
#include "media/draw_context.h"
#include "platform/gfx_device.h"
#include "platform/window.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Each pixel is worked out from its byte offset and the seed alone, so a texture is the same in
// every run and its pixels vary without an image file. The name is what sprites() and frame()
// later pass to drawSprite.
void makeTexture(const char* name, uint32_t w, uint32_t h, uint32_t seed) {
    CtextureRecord* t = g_graphics.draw.createTexture(name, w, h);
    // Four bytes a pixel with no padding between rows, which is why the upload gets w * 4 as its
    // row size.
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        uint32_t v = uint32_t(i) * 2654435761u ^ seed;
        px[i] = uint8_t(v >> 8);
        px[i + 1] = uint8_t(v >> 16);
        px[i + 2] = uint8_t(v >> 24);
        px[i + 3] = (v & 3) ? 255 : 0;
    }
    g_graphics.draw.uploadTexture(t, px.data(), size_t(w) * 4);
}

// Every frame() call adds to these, so they describe one frame only if zeroed just before it, as
// main does.
int g_sprites = 0, g_shapes = 0;

// Positions, source cells and angles come from k alone, so every frame repeats the same work. With
// seed 1 and cell 32, i = 2 gives k = 15839: position (239, 62), source offsets 7 * 32 = 224 and 4
// * 32 = 128, angle 1.39. The angle stays below 6.28.
void sprites(int count, const char* texture, int seed, int cell) {
    for (int i = 0; i < count; ++i) {
        int k = i * 7919 + seed;
        g_graphics.draw.drawSprite(k % 600, (k / 7) % 440, cell, cell, 0xFFFFFFFF, (k % 8) * cell, (k % 5) * cell, 1, 0,
                                   0.5f, 0.5f, float(k % 628) * 0.01f, 0, texture);
        ++g_sprites;
    }
}

// The four kinds of shape take turns, so neighbours always differ in kind; a count of 150 gives
// 38, 38, 37 and 37. With seed 3, i = 1 gives k = 104732 and a ring at (332, 136).
void shapes(int count, int seed) {
    CdrawContext& d = g_graphics.draw;
    for (int i = 0; i < count; ++i) {
        int k = i * 104729 + seed;
        int x = k % 600, y = (k / 13) % 440;
        switch (i % 4) {
        case 0: d.drawPolygon(x, y, 20, 0xFFFFFFFF, 0x00FFFFFF, 2.0f, 0, 16, 4, ""); break;
        case 1: d.drawRing(x, y, 24, 0.7f, 1.0f, 0, 0xFF40A0FF, 0x0040A0FF, 0, 360, 15); break;
        case 2: d.drawLine(x, y, x + 40, y + 10, 0xFFFF8000, 0, 2, 0); break;
        default: d.fillRect(x, y, 12, 8, 0x80FFFFFF, 0); break;
        }
        ++g_shapes;
    }
}

// One frame as the game's match draws one: fields into targets, then the screen.
void frame() {
    CdrawContext& d = g_graphics.draw;
    CrenderStates& s = g_graphics.states;
    d.selectRenderTarget("field", true);
    s.setBlendMode(0);
    sprites(500, "cells", 1, 32);
    sprites(200, "objects", 2, 24);
    s.setBlendMode(1);
    shapes(100, 3);
    s.setBlendMode(0);
    sprites(100, "objects", 4, 24);
    d.selectRenderTarget("stock", true);
    sprites(150, "cells", 5, 32);
    d.selectRenderTarget("", false);
    // Both targets are drawn here as textures, so they must be filled earlier in the frame. These
    // two direct calls bypass g_sprites, which therefore reaches 1998.
    d.drawSprite(144, 48, 192, 384, 0xFFFFFFFF, 0, 0, 1, 1, 0, 0, 0, 0, "field");
    d.drawSprite(20, 48, 96, 96, 0xFFFFFFFF, 0, 0, 1, 1, 0, 0, 0, 0, "stock");
    sprites(300, "objects", 6, 24);
    sprites(700, "glyphs", 7, 8);
    shapes(150, 8);
    s.setBlendMode(4);
    shapes(50, 9);
    s.setBlendMode(0);
    sprites(48, "cells", 10, 32);
}

// Every value is a mean per frame; draws counts the requests made, drawCalls the GL draws they
// became.
struct Result {
    double cpuMs, processCpuMs, wallMs, drawCalls, apiCalls, draws;
};

// Divides by frames, so the caller must pass at least 1. The batching setting stays on the device
// after the return.
Result run(platform::gfx::Device& dev, bool batching, int frames) {
    dev.setBatching(batching);
    for (int i = 0; i < 5; ++i) { // warm up
        frame();
        dev.present();
        dev.clear(0xFF000000, 1.0f);
    }
    // Leaves the warm-up frames out of the counts, as reading the clocks after them does for the
    // times.
    dev.resetStats();
    const double c0 = threadCpuMs(), p0 = processCpuMs();
    auto w0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        frame();
        dev.present();
        dev.clear(0xFF000000, 1.0f);
    }
    std::vector<uint8_t> px; // waits for the GPU to finish
    // Must come before the closing clock reads, or work still queued would be missing from the
    // wall and process times.
    dev.readPixels(platform::gfx::kBackBuffer, 0, 0, 1, 1, px);
    const double cpu = threadCpuMs() - c0, processCpu = processCpuMs() - p0;
    double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count();
    platform::gfx::DeviceStats st = dev.stats();
    return {cpu / frames,
            processCpu / frames,
            wall / frames,
            double(st.drawCalls) / frames,
            double(st.apiCalls) / frames,
            double(st.draws) / frames};
}

} // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 100;
    // atoi gives 0 for text that is no number, so such an argument runs one frame.
    if (frames < 1) frames = 1;
    // Has to be set before the window opens; the final 0 keeps a driver the user has already
    // chosen.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);

    platform::WindowConfig config;
    config.title = "draw bench";
    std::string error;
    if (!platform::openWindow(config, error)) {
        std::fprintf(stderr, "draw_bench: %s\n", error.c_str());
        return 1;
    }
    auto device = platform::gfx::createGlDevice(error);
    if (!device) {
        std::fprintf(stderr, "draw_bench: %s\n", error.c_str());
        platform::closeWindow();
        return 1;
    }
    g_graphics.setDevice(std::move(device));
    g_graphics.states.setStartStates();
    g_graphics.draw.init(g_graphics.device);
    g_graphics.draw.createRenderTarget(512, 1024, "field");
    g_graphics.draw.createRenderTarget(256, 256, "stock");
    makeTexture("cells", 256, 256, 11);
    makeTexture("objects", 256, 256, 22);
    makeTexture("glyphs", 128, 128, 33);

    // This frame is only for counting and is not timed. The totals are printed before run() adds
    // its own frames to them.
    g_sprites = g_shapes = 0;
    frame();
    g_graphics.device->flush();
    std::printf("frame: %d sprites, %d shapes, 2 render targets and the back buffer; %d frames each\n", g_sprites,
                g_shapes, frames);

    Result off = run(*g_graphics.device, false, frames);
    Result on = run(*g_graphics.device, true, frames);
    std::printf("%-10s %12s %12s %13s %14s %14s\n", "", "CPU ms/frame", "process CPU", "wall ms/frame",
                "GL draws/frame", "GL calls/frame");
    for (const auto& [name, r] : {std::pair{"unbatched", off}, std::pair{"batched", on}})
        std::printf("%-10s %12.2f %12.2f %13.2f %14.0f %14.0f\n", name, r.cpuMs, r.processCpuMs, r.wallMs,
                    r.drawCalls, r.apiCalls);
    std::printf("CPU ms/frame: this thread's own (the game's part); process CPU: every thread, the rasteriser's "
                "too\n");
    // Unbatched over batched: 2000 GL draws against 40 would print 50.0x.
    std::printf("draw requests/frame %.0f; GL draw calls %.1fx fewer, GL calls %.1fx fewer with batching\n", on.draws,
                off.drawCalls / on.drawCalls, off.apiCalls / on.apiCalls);

    // The device goes before the window, since its GL objects need the window's context.
    g_graphics.shutdown();
    platform::closeWindow();
    return 0;
}
