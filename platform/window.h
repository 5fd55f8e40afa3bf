#pragma once
// The game's one window with its OpenGL 3.3 core context, and the event pump.
// The game draws a 640 by 480 picture; in desktop full screen that picture is
// scaled by the largest whole multiple that fits, with black bars, and the
// pointer is mapped back to it.
#include <string>

namespace platform {

struct WindowConfig {
    std::string title;
    bool fullScreen = false;
    bool visualSync = false;
    std::string iconPath; // a BMP; none when empty or missing
};

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;

// Opens the window and makes its context current. On failure returns false
// and says why in `error`; nothing is left open.
bool openWindow(const WindowConfig& config, std::string& error);
void closeWindow();
bool windowIsOpen();

// How frames are paced once the window is open. The present waits for the
// vertical blank in full screen always, and in a window when visual sync is
// asked for; the program keeps its own 60 Hz schedule unless that wait alone
// gives 60 frames per second (or the desktop rate, in a window).
bool presentWaitsForVerticalBlank();
bool framesPacedByDisplay();
// The refresh rate of the window's display in Hz; 0 when it is unknown.
int displayRefreshRate();

// Dispatches every pending event. True once the window has been closed (or a
// quit was posted); it stays true from then on.
bool pumpEvents();
// Makes the next pumpEvents report a closed window (tests, and the window
// procedure's own close).
void postQuit();
// Forgets a posted or received quit (tests that run several programs).
void resetQuit();

bool windowHasFocus();
// Pointer position in picture pixels (0..639, 0..479 when inside).
int pointerX();
int pointerY();

// Where the 640 by 480 picture lands in the window's drawable, in drawable
// pixels with the origin at the bottom left (as glViewport takes it).
struct Viewport {
    int x, y, w, h;
};
Viewport pictureViewport();
// The same for a drawable of that size: the largest whole multiple of the
// picture that fits, centred (black bars round it), so pixel art stays
// sharp; a drawable smaller than the picture gets the largest 4:3 rectangle.
Viewport pictureViewportFor(int drawableWidth, int drawableHeight);
// Whether the picture is shown at a whole multiple (sampled nearest), not
// scaled down (sampled linear).
bool viewportIsWholeMultiple(const Viewport& v);

// Shows the finished frame.
void swapWindow();

} // namespace platform
