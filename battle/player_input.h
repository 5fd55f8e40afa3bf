#pragma once
// Each side's controller turned into one field command per frame: the mouse,
// the keyboard, a computer level, or nothing.
#include "media/input_state.h"

class Cfield;

// Controller types.
constexpr int kControllerNone = -1;
constexpr int kControllerMouse = 0;
constexpr int kControllerKeyboard = 1;
constexpr int kControllerMouseLeftHalf = 4; // buttons count only in the left half
// 10..20 computer levels 0..10, 100 as 10, 111..119 story levels, 120 as 20.

// While held, a held left button drops on every frame the stock allows.
constexpr int kKeyDropHeld = kKeyLeftShift;

// Command of an unknown controller type, every frame.
constexpr int kUnknownControllerCommand = 8;

struct CplayerInput {
    int side = 0;
    int controllerType = kControllerNone;
    Cfield* field = nullptr; // the side's field (the computer player thinks on it)
    int cursor = 2;          // the keyboard cursor column

    // This frame's field command.
    int readCommand();
};

// The column of a pointer x (both halves of the window alike).
int pointerColumn(int mouseX);
