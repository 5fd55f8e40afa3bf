/*
 * Opens one SDL window with an OpenGL 3.3 core context and keeps its state in file-level
 * variables, so there is a single window at a time. openWindow settles the display mode, the swap
 * interval and whether that interval alone paces the frames; the query functions report the
 * results. pumpEvents turns SDL events into the quit flag, the focus flag and a pointer position
 * in picture pixels. Pointer mapping goes through pictureViewport, so it follows the picture's
 * scaling and bars.
 */
#include "platform/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {

SDL_Window* g_window = nullptr;
SDL_GLContext g_context = nullptr;
bool g_quit = false;
bool g_focus = true;
bool g_waitsForBlank = false;
bool g_pacedByDisplay = false;
int g_refreshHz = 0;
int g_pointerX = 0;
int g_pointerY = 0;

// A 640 by 480 mode at 60 Hz on the window's display, if the display has one.
bool findExactMode(int display, SDL_DisplayMode& out) {
    // A failed query gives a negative count, which skips the loop and reports no such mode.
    int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
        if (mode.w == kPictureWidth && mode.h == kPictureHeight && mode.refresh_rate == 60) {
            out = mode;
            return true;
        }
    }
    return false;
}

void mapPointer(int windowX, int windowY) {
    if (!g_window) return;
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(g_window, &ww, &wh);
    SDL_GL_GetDrawableSize(g_window, &dw, &dh);
    if (ww <= 0 || wh <= 0) return;
    // Window coordinates to drawable pixels, then into the picture.
    double px = windowX * double(dw) / ww, py = windowY * double(dh) / wh;
    Viewport v = pictureViewport();
    if (v.w <= 0 || v.h <= 0) return;
    // SDL counts y from the top but the viewport from the bottom, so the picture's top edge is
    // worked out first. On a 1920 by 1080 drawable the viewport is {320, 60, 1280, 960}: top =
    // 1080 - 1020 = 60, and the centre (960, 540) maps to (320, 240).
    double top = dh - (v.y + v.h);
    g_pointerX = int((px - v.x) * kPictureWidth / v.w);
    g_pointerY = int((py - top) * kPictureHeight / v.h);
}

} // namespace

bool openWindow(const WindowConfig& config, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("No display could be opened: ") + SDL_GetError();
        return false;
    }
    // These attributes only affect windows and contexts created afterwards, so they come before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    bool exactMode = false;
    SDL_DisplayMode mode{};
    if (config.fullScreen) {
        exactMode = findExactMode(0, mode);
        flags |= exactMode ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    g_window = SDL_CreateWindow(config.title.c_str(), 320, 160, kPictureWidth, kPictureHeight, flags);
    if (!g_window) {
        error = std::string("The window could not be created: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    if (exactMode) SDL_SetWindowDisplayMode(g_window, &mode);
    if (!config.iconPath.empty()) {
        if (SDL_Surface* icon = SDL_LoadBMP(config.iconPath.c_str())) {
            SDL_SetWindowIcon(g_window, icon);
            SDL_FreeSurface(icon);
        }
    }
    if (!config.fullScreen) SDL_SetWindowPosition(g_window, 320, 160);

    g_context = SDL_GL_CreateContext(g_window);
    // epoxy_gl_version gives 10 * major + minor, so 33 means 3.3; it needs the current context
    // that SDL_GL_CreateContext has just set. The error text is built before closeWindow, whose
    // SDL calls could replace SDL_GetError.
    if (!g_context || epoxy_gl_version() < 33) {
        error = std::string("An OpenGL 3.3 core context is not available: ") +
                (g_context ? "the driver offers an older version" : SDL_GetError());
        closeWindow();
        return false;
    }
    SDL_GL_MakeCurrent(g_window, g_context);

    // Full screen always waits for the vertical blank. Whether that wait alone
    // paces the game depends on the display's rate.
    g_waitsForBlank = config.fullScreen || config.visualSync;
    if (g_waitsForBlank && SDL_GL_SetSwapInterval(1) != 0) g_waitsForBlank = false;
    if (!g_waitsForBlank) SDL_GL_SetSwapInterval(0);
    if (config.fullScreen) {
        SDL_DisplayMode current{};
        int rate = SDL_GetWindowDisplayMode(g_window, &current) == 0 ? current.refresh_rate : 0;
        if (!exactMode && SDL_GetDesktopDisplayMode(0, &current) == 0) rate = current.refresh_rate;
        // At any rate but 60, say 144 Hz, waiting for the blank would not give 60 frames per
        // second, so the program keeps its own schedule.
        g_pacedByDisplay = g_waitsForBlank && config.visualSync && rate == 60;
        g_refreshHz = rate;
    } else {
        g_pacedByDisplay = g_waitsForBlank;
        SDL_DisplayMode desktop{};
        int display = SDL_GetWindowDisplayIndex(g_window);
        g_refreshHz = SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &desktop) == 0 ? desktop.refresh_rate : 0;
    }

    // Forgets a quit left from an earlier window, or the new one would report closed on its first
    // pumpEvents.
    g_quit = false;
    g_focus = true;
    SDL_ShowCursor(SDL_ENABLE);
    return true;
}

void closeWindow() {
    if (g_context) SDL_GL_DeleteContext(g_context);
    if (g_window) SDL_DestroyWindow(g_window);
    g_context = nullptr;
    g_window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool windowIsOpen() { return g_window != nullptr; }
bool presentWaitsForVerticalBlank() { return g_waitsForBlank; }
bool framesPacedByDisplay() { return g_pacedByDisplay; }
int displayRefreshRate() { return g_refreshHz > 0 ? g_refreshHz : 0; }

bool pumpEvents() {
    // With no window no events are read, but a posted quit is still reported.
    if (g_window) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                g_quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) g_quit = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) g_focus = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) g_focus = false;
                break;
            case SDL_MOUSEMOTION:
                mapPointer(e.motion.x, e.motion.y);
                break;
            default:
                break;
            }
        }
    }
    return g_quit;
}

void postQuit() { g_quit = true; }
void resetQuit() { g_quit = false; }

bool windowHasFocus() { return g_window ? g_focus : false; }
int pointerX() { return g_pointerX; }
int pointerY() { return g_pointerY; }

Viewport pictureViewport() {
    int dw = kPictureWidth, dh = kPictureHeight;
    if (g_window) SDL_GL_GetDrawableSize(g_window, &dw, &dh);
    return pictureViewportFor(dw, dh);
}

Viewport pictureViewportFor(int dw, int dh) {
    // Whole division rounds down: 1920 / 640 = 3 and 1080 / 480 = 2, so k = 2 and the bars take
    // the rest.
    const int k = std::min(dw / kPictureWidth, dh / kPictureHeight);
    int w = k * kPictureWidth, h = k * kPictureHeight;
    // Here 600 by 480 gives 600 by 450 with y = 15; 1000 by 300 first gives a height of 750, which
    // is too tall, and ends as 400 by 300 with x = 300.
    if (k == 0) { // smaller than the picture: the largest 4:3 rectangle that fits
        w = dw;
        h = dw * kPictureHeight / kPictureWidth;
        if (h > dh) {
            h = dh;
            w = dh * kPictureWidth / kPictureHeight;
        }
    }
    return {(dw - w) / 2, (dh - h) / 2, w, h};
}

bool viewportIsWholeMultiple(const Viewport& v) {
    // The size tests are needed because 0 % 640 is 0 too, so an empty viewport would pass the
    // remainder tests alone.
    return v.w >= kPictureWidth && v.h >= kPictureHeight && v.w % kPictureWidth == 0 && v.h % kPictureHeight == 0;
}

void swapWindow() {
    if (g_window) SDL_GL_SwapWindow(g_window);
}

} // namespace platform
