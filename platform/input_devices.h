#pragma once
// Keyboard and mouse as the game reads them: the keyboard as 256 bytes by
// set-1 scan code (+128 for extended keys), high bit = down; the mouse as
// eight button bytes and the pointer in picture pixels. Tests and end-to-end
// runs install a script of per-frame states instead of the real devices.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct InputReading {
    // False when the keyboard could not be read (the window is not in front):
    // `keys` then holds the last state read while it was.
    bool keyboardRead = false;
    uint8_t keys[256] = {};
    // The window has the focus.
    bool focused = false;
    // Mouse buttons as the device reports them, whatever the focus; 0 left, 1 right.
    uint8_t buttons[8] = {};
    int pointerX = 0;
    int pointerY = 0;
};

// Ready the devices; false when there is no window to read them from.
bool openInputDevices();
void closeInputDevices();

// One reading per polled frame. A script, when installed, gives the next of
// its frames instead.
InputReading readInputDevices();

// The set-1 code (+128 extended) of an SDL scancode, or 0 for a key the
// keyboard table does not hold.
int scanCodeOfSdlScancode(int sdlScancode);
// The same, by SDL's key name ("Escape", "Space", "A", "Up", "Keypad 7"...).
int scanCodeOfKeyName(const std::string& sdlKeyName);

// Per-frame input for tests: frame k of `frames` is what the k-th reading
// after installation sees; past the end nothing is down, the window keeps
// the focus and the pointer stays where the last frame left it.
struct ScriptedInputFrame {
    std::vector<int> keys; // set-1 codes (+128 extended) held down
    bool mouseLeft = false;
    bool mouseRight = false;
    int pointerX = 0;
    int pointerY = 0;
    bool focused = true;
};

class ScriptedInput {
public:
    std::vector<ScriptedInputFrame> frames;

    // Holds `input` (a key code, or 300 / 301 for the buttons) down in
    // `count` frames from `first` on, growing the script as needed.
    void hold(int input, int first, int count = 1);
    // Puts the pointer at (x, y) from frame `first` to the script's end.
    void pointer(int x, int y, int first = 0);
    // The window loses the focus in frames first .. first + count - 1.
    void unfocus(int first, int count);

    // Readings taken so far.
    int framesRead() const { return read_; }
    ScriptedInputFrame next();

private:
    ScriptedInputFrame& at(int frame);
    int read_ = 0;
    int lastX_ = 0, lastY_ = 0;
};

// nullptr returns to the real devices.
void installScriptedInput(ScriptedInput* script);

class ScopedScriptedInput {
public:
    explicit ScopedScriptedInput(ScriptedInput& s) { installScriptedInput(&s); }
    ~ScopedScriptedInput() { installScriptedInput(nullptr); }
    ScopedScriptedInput(const ScopedScriptedInput&) = delete;
    ScopedScriptedInput& operator=(const ScopedScriptedInput&) = delete;
};

} // namespace platform
