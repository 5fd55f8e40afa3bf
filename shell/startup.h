#pragma once
// Start-up and shutdown of the program.
#include <cstdint>
#include <string>

#include "platform/window.h"

// Byte 0 of "user/opt": 0 window, 1 full screen, 2 ask at start (then 0 or 1).
extern int32_t g_screenStyle;
// Byte 1 (g_visualSync) belongs to the frame function (shell/next_frame.h).

extern const char* const kWindowTitle;
// What runProgram returns once the window has closed: 0, or 1 after a
// start-up error (such as a missing table).
extern int32_t g_exitCode;

struct DisplaySettings {
    int32_t screenStyle = 0;
    int32_t visualSync = 0;
};

// Bytes 0 and 1 of the options file. A missing file, a missing byte or a
// value other than 0, 1 or 2 counts as 0. Nothing is written.
DisplaySettings readDisplaySettings(const std::string& path = "user/opt");
// Turns each 2 into 0 or 1 by asking the player (Yes gives 1).
void askDisplayQuestions(DisplaySettings& settings);

// The window those settings ask for (after the questions).
platform::WindowConfig windowConfigFor(const DisplaySettings& settings);

// Once the window is open: visual sync stays only where the present's wait
// can give 60 frames per second, and then only while the first presents
// show that it does wait (checkPresentPacing).
void choosePacing();

// Opens the window and every device, runs the game and releases it all.
// 0 at the end; 1 when the display, the context or the window fails, or the
// game's tables cannot be read.
int runProgram();

// Reads the character table, then the stage table. On failure shows a
// message box and writes standard error, naming the file and the row; false.
bool loadTablesAtStartUp();

// The intro logo; true when the window was closed.
bool playIntro();
// Intro, glyph atlases, menu music and the application; true when the
// window was closed.
bool runGame();
