#pragma once
// Keyboard and mouse as per-frame hold counters: 0 while up, 1 in the first
// polled frame in which the input is down, n after n polled frames down.
// Inputs 0..255 are keys by set-1 scan code (+128 for extended keys such as
// the arrows); 300 and 301 are the left and right mouse buttons.
#include <cstdint>

// Key codes (set-1 scan codes; extended keys have 128 added).
constexpr int kKeyEscape = 0x01;
constexpr int kKey1 = 0x02;
constexpr int kKey2 = 0x03;
constexpr int kKey3 = 0x04;
constexpr int kKey4 = 0x05;
constexpr int kKey5 = 0x06;
constexpr int kKey6 = 0x07;
constexpr int kKey7 = 0x08;
constexpr int kKey8 = 0x09;
constexpr int kKey9 = 0x0A;
constexpr int kKey0 = 0x0B;
constexpr int kKeyMinus = 0x0C;
constexpr int kKeyEquals = 0x0D;
constexpr int kKeyBackspace = 0x0E;
constexpr int kKeyTab = 0x0F;
constexpr int kKeyQ = 0x10;
constexpr int kKeyW = 0x11;
constexpr int kKeyE = 0x12;
constexpr int kKeyR = 0x13;
constexpr int kKeyT = 0x14;
constexpr int kKeyY = 0x15;
constexpr int kKeyU = 0x16;
constexpr int kKeyI = 0x17;
constexpr int kKeyO = 0x18;
constexpr int kKeyP = 0x19;
constexpr int kKeyLeftBracket = 0x1A;
constexpr int kKeyRightBracket = 0x1B;
constexpr int kKeyReturn = 0x1C;
constexpr int kKeyLeftControl = 0x1D;
constexpr int kKeyA = 0x1E;
constexpr int kKeyS = 0x1F;
constexpr int kKeyD = 0x20;
constexpr int kKeyF = 0x21;
constexpr int kKeyG = 0x22;
constexpr int kKeyH = 0x23;
constexpr int kKeyJ = 0x24;
constexpr int kKeyK = 0x25;
constexpr int kKeyL = 0x26;
constexpr int kKeySemicolon = 0x27;
constexpr int kKeyApostrophe = 0x28;
constexpr int kKeyGrave = 0x29;
constexpr int kKeyLeftShift = 0x2A;
constexpr int kKeyBackslash = 0x2B;
constexpr int kKeyZ = 0x2C;
constexpr int kKeyX = 0x2D;
constexpr int kKeyC = 0x2E;
constexpr int kKeyV = 0x2F;
constexpr int kKeyB = 0x30;
constexpr int kKeyN = 0x31;
constexpr int kKeyM = 0x32;
constexpr int kKeyComma = 0x33;
constexpr int kKeyPeriod = 0x34;
constexpr int kKeySlash = 0x35;
constexpr int kKeyRightShift = 0x36;
constexpr int kKeyNumpadMultiply = 0x37;
constexpr int kKeyLeftAlt = 0x38;
constexpr int kKeySpace = 0x39;
constexpr int kKeyCapsLock = 0x3A;
constexpr int kKeyF1 = 0x3B;
constexpr int kKeyF2 = 0x3C;
constexpr int kKeyF3 = 0x3D;
constexpr int kKeyF4 = 0x3E;
constexpr int kKeyF5 = 0x3F;
constexpr int kKeyF6 = 0x40;
constexpr int kKeyF7 = 0x41;
constexpr int kKeyF8 = 0x42;
constexpr int kKeyF9 = 0x43;
constexpr int kKeyF10 = 0x44;
constexpr int kKeyNumLock = 0x45;
constexpr int kKeyScrollLock = 0x46;
constexpr int kKeyNumpad7 = 0x47;
constexpr int kKeyNumpad8 = 0x48;
constexpr int kKeyNumpad9 = 0x49;
constexpr int kKeyNumpadMinus = 0x4A;
constexpr int kKeyNumpad4 = 0x4B;
constexpr int kKeyNumpad5 = 0x4C;
constexpr int kKeyNumpad6 = 0x4D;
constexpr int kKeyNumpadPlus = 0x4E;
constexpr int kKeyNumpad1 = 0x4F;
constexpr int kKeyNumpad2 = 0x50;
constexpr int kKeyNumpad3 = 0x51;
constexpr int kKeyNumpad0 = 0x52;
constexpr int kKeyNumpadPeriod = 0x53;
constexpr int kKeyF11 = 0x57;
constexpr int kKeyF12 = 0x58;
constexpr int kKeyNumpadEnter = 0x9C;
constexpr int kKeyRightControl = 0x9D;
constexpr int kKeyNumpadDivide = 0xB5;
constexpr int kKeyPrintScreen = 0xB7;
constexpr int kKeyRightAlt = 0xB8;
constexpr int kKeyPause = 0xC5;
constexpr int kKeyHome = 0xC7;
constexpr int kKeyUp = 0xC8;
constexpr int kKeyPageUp = 0xC9;
constexpr int kKeyLeft = 0xCB;
constexpr int kKeyRight = 0xCD;
constexpr int kKeyEnd = 0xCF;
constexpr int kKeyDown = 0xD0;
constexpr int kKeyPageDown = 0xD1;
constexpr int kKeyInsert = 0xD2;
constexpr int kKeyDelete = 0xD3;
constexpr int kKeyLeftWindows = 0xDB;
constexpr int kKeyRightWindows = 0xDC;
constexpr int kKeyMenu = 0xDD;

constexpr int kMouseLeft = 300;
constexpr int kMouseRight = 301;

// Indices of hold and repeatDue; the ones between the keys and the buttons stay 0.
constexpr int kInputCount = 302;

// check() modes.
constexpr int kCheckPressed = 0; // only the press frame
constexpr int kCheckHeld = 1;    // every frame while down
constexpr int kCheckRepeat = 2;  // press frame, then from 200 ms on about every frame

class CinputState {
public:
    // Frames polled since start (drawing uses it for pulsing).
    int32_t frameCount = 0;
    // Millisecond-clock time of each input's next auto-repeat.
    uint32_t repeatDue[kInputCount] = {};
    // The hold counters.
    int32_t hold[kInputCount] = {};
    // Last keyboard state read, high bit = down.
    uint8_t keyboardState[256] = {};
    // Last mouse state read; only the first two buttons are used.
    struct MouseState {
        int32_t x = 0, y = 0, wheel = 0;
        uint8_t buttons[8] = {};
    } mouseState;
    // Pointer position in picture pixels, from the last pointer movement.
    int32_t mouseX = 0;
    int32_t mouseY = 0;

    // 0 once the devices are ready; -1 when they are not (every input then
    // reads as up). Call after the window is open.
    int init();
    // Once per frame, from nextFrame.
    void poll();
    // Mode 0: pressed in this frame; 1: held; 2: pressed, or auto-repeat due.
    // Mode 2 advances the input's repeat time when it fires.
    bool check(int input, int mode);
    void release();
    // Back to the constructed state (tests).
    void reset();

private:
    bool ready_ = false;
};

extern CinputState g_input;
