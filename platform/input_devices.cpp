/*
 * Turns the keyboard and mouse into one InputReading per call, taken either from SDL or from an
 * installed script. Both sources share a 256-byte array of held keys, which is rebuilt only by a
 * reading with the focus and copied into every reading, so an unfocused one repeats the earlier
 * keys. SDL scancodes reach that array through a lookup table built from the key list. Real
 * devices need openInputDevices first, while a script is served whether or not they are open.
 */
#include "platform/input_devices.h"

#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

struct KeyMapping {
    SDL_Scancode sdl;
    uint8_t code;
};

// The whole keyboard: main block, function row, editing and arrow blocks,
// keypad, modifiers, the Japanese, Korean and Brazilian keys and the usual
// media keys. Extended keys (an E0 prefix in set 1) carry 128 extra.
constexpr KeyMapping kKeyTable[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04}, {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C}, {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36}, {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_F13, 0x64}, {SDL_SCANCODE_F14, 0x65}, {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_LANG2, 0xF1}, {SDL_SCANCODE_LANG1, 0xF2}, // Hanja, Hangul
    {SDL_SCANCODE_INTERNATIONAL2, 0x70},                     // Kana
    {SDL_SCANCODE_INTERNATIONAL1, 0x73},                     // Ro
    {SDL_SCANCODE_INTERNATIONAL4, 0x79},                     // Henkan
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B},                     // Muhenkan
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D},                     // Yen
    {SDL_SCANCODE_KP_EQUALS, 0x8D},
    {SDL_SCANCODE_AUDIOPREV, 0x90}, {SDL_SCANCODE_AUDIONEXT, 0x99},
    {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_MUTE, 0xA0}, {SDL_SCANCODE_AUDIOMUTE, 0xA0}, {SDL_SCANCODE_CALCULATOR, 0xA1},
    {SDL_SCANCODE_AUDIOPLAY, 0xA2}, {SDL_SCANCODE_AUDIOSTOP, 0xA4},
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE}, {SDL_SCANCODE_VOLUMEUP, 0xB0}, {SDL_SCANCODE_AC_HOME, 0xB2},
    {SDL_SCANCODE_KP_COMMA, 0xB3}, {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_PRINTSCREEN, 0xB7},
    {SDL_SCANCODE_RALT, 0xB8}, {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, 0xC7}, {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB}, {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_END, 0xCF},
    {SDL_SCANCODE_DOWN, 0xD0}, {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_INSERT, 0xD2},
    {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_LGUI, 0xDB}, {SDL_SCANCODE_RGUI, 0xDC}, {SDL_SCANCODE_APPLICATION, 0xDD}, {SDL_SCANCODE_MENU, 0xDD},
    {SDL_SCANCODE_POWER, 0xDE}, {SDL_SCANCODE_SLEEP, 0xDF},
    {SDL_SCANCODE_AC_SEARCH, 0xE5}, {SDL_SCANCODE_AC_BOOKMARKS, 0xE6}, {SDL_SCANCODE_AC_REFRESH, 0xE7},
    {SDL_SCANCODE_AC_STOP, 0xE8}, {SDL_SCANCODE_AC_FORWARD, 0xE9}, {SDL_SCANCODE_AC_BACK, 0xEA},
    {SDL_SCANCODE_COMPUTER, 0xEB}, {SDL_SCANCODE_MAIL, 0xEC}, {SDL_SCANCODE_MEDIASELECT, 0xED},
};

// The key list turned round into an array indexed by SDL scancode, so a reading needs no search.
// Slots the list does not name stay 0, which can mean "no code" because no entry in the list uses
// 0.
struct ScanCodeLookup {
    uint8_t bySdl[SDL_NUM_SCANCODES] = {};
    ScanCodeLookup() {
        for (const KeyMapping& m : kKeyTable) bySdl[m.sdl] = m.code;
    }
};

const ScanCodeLookup& lookup() {
    // Built on the first call and only read afterwards.
    static const ScanCodeLookup table;
    return table;
}

// Not owned: whoever installs a script must keep it alive until it is replaced or removed, since
// each reading dereferences this pointer.
ScriptedInput* g_script = nullptr;
bool g_open = false;
// SDL releases every key when the window loses the focus; the game expects
// the keys held at that moment to stay held until the focus returns.
uint8_t g_lastKeys[256] = {};

InputReading readScript(ScriptedInput& script) {
    ScriptedInputFrame f = script.next();
    InputReading r;
    r.focused = f.focused;
    r.keyboardRead = f.focused;
    // An unfocused frame's own key list is ignored. If frame 0 holds 0x1E and frame 1 is
    // unfocused, reading 1 still has keys[0x1E] at 0x80, with keyboardRead false; the next focused
    // frame without 0x1E releases it.
    if (f.focused) {
        std::memset(g_lastKeys, 0, sizeof g_lastKeys);
        // Codes outside 0 to 255 are dropped here, as they would index past the array.
        for (int k : f.keys)
            if (k >= 0 && k < 256) g_lastKeys[k] = 0x80;
    }
    std::memcpy(r.keys, g_lastKeys, sizeof r.keys);
    r.buttons[0] = f.mouseLeft ? 0x80 : 0;
    r.buttons[1] = f.mouseRight ? 0x80 : 0;
    r.pointerX = f.pointerX;
    r.pointerY = f.pointerY;
    return r;
}

InputReading readDevices() {
    InputReading r;
    r.pointerX = pointerX();
    r.pointerY = pointerY();
    // The window is asked again at each reading because it may have gone since the devices were
    // opened. Such a reading has the last keys, no focus and no buttons, but still a pointer
    // position.
    if (!g_open || !windowIsOpen()) {
        std::memcpy(r.keys, g_lastKeys, sizeof r.keys);
        return r;
    }
    r.focused = windowHasFocus();
    if (r.focused) {
        int count = 0;
        // The array belongs to SDL and must not be freed. It changes only as SDL's events are
        // pumped, so that has to happen before this call for the keys to be current.
        const Uint8* state = SDL_GetKeyboardState(&count);
        // Clearing first lets the loop only ever set bytes. Several scancodes can share a code, as
        // backslash and the non-US hash share 0x2B, and writing "up" for one would wipe out the
        // other being held.
        std::memset(g_lastKeys, 0, sizeof g_lastKeys);
        const ScanCodeLookup& t = lookup();
        for (int i = 0; i < std::min(count, int(SDL_NUM_SCANCODES)); ++i)
            if (state[i] && t.bySdl[i]) g_lastKeys[t.bySdl[i]] = 0x80;
        r.keyboardRead = true;
    }
    std::memcpy(r.keys, g_lastKeys, sizeof r.keys);
    Uint32 mask = SDL_GetMouseState(nullptr, nullptr);
    // SDL numbers the middle button before the right one, while readings put right at 1 and middle
    // at 2. A held right button is SDL button 3, mask bit 4, and lands in buttons[1]. Entries 5 to
    // 7 stay 0.
    const int sdlButtons[5] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1, SDL_BUTTON_X2};
    for (int j = 0; j < 5; ++j) r.buttons[j] = (mask & SDL_BUTTON(sdlButtons[j])) ? 0x80 : 0;
    return r;
}

} // namespace

bool openInputDevices() {
    std::memset(g_lastKeys, 0, sizeof g_lastKeys);
    g_open = windowIsOpen();
    return g_open;
}

void closeInputDevices() {
    g_open = false;
    std::memset(g_lastKeys, 0, sizeof g_lastKeys);
}

// The choice is made at each call, so installing or removing a script takes effect with the next
// reading.
InputReading readInputDevices() { return g_script ? readScript(*g_script) : readDevices(); }

int scanCodeOfSdlScancode(int sdlScancode) {
    if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return 0;
    return lookup().bySdl[sdlScancode];
}

int scanCodeOfKeyName(const std::string& sdlKeyName) {
    // SDL gives SDL_SCANCODE_UNKNOWN for a name it does not know, which becomes 0 here. "Up" goes
    // through SDL_SCANCODE_UP to 0xC8, which is 0x48 plus 128.
    SDL_Scancode s = SDL_GetScancodeFromName(sdlKeyName.c_str());
    return s == SDL_SCANCODE_UNKNOWN ? 0 : scanCodeOfSdlScancode(s);
}

// Returns the frame, growing the script to reach it; `frame` must not be negative, so callers
// clamp first. With 3 frames, at(5) adds frames 3 to 5, focused, with nothing held and the pointer
// where frame 2 has it. Growing may move the vector, so a reference from an earlier call must not
// be kept.
ScriptedInputFrame& ScriptedInput::at(int frame) {
    if (frame >= int(frames.size())) {
        ScriptedInputFrame blank;
        if (!frames.empty()) {
            blank.pointerX = frames.back().pointerX;
            blank.pointerY = frames.back().pointerY;
        }
        frames.resize(size_t(frame) + 1, blank);
    }
    return frames[size_t(frame)];
}

void ScriptedInput::hold(int input, int first, int count) {
    // A negative start loses the part before frame 0 instead of shifting the range: first -2 with
    // count 5 covers frames 0 to 2.
    for (int f = std::max(first, 0); f < first + count; ++f) {
        ScriptedInputFrame& fr = at(f);
        if (input == 300)
            fr.mouseLeft = true;
        else if (input == 301)
            fr.mouseRight = true;
        else if (std::find(fr.keys.begin(), fr.keys.end(), input) == fr.keys.end())
            fr.keys.push_back(input);
    }
}

void ScriptedInput::pointer(int x, int y, int first) {
    // Called only to make the frame exist, so the loop has at least one frame to write.
    at(std::max(first, 0));
    // Overwrites every later frame, so calls should go in rising order of `first`: a call for
    // frame 0 made after one for frame 4 replaces the position set there too.
    for (size_t f = size_t(std::max(first, 0)); f < frames.size(); ++f) {
        frames[f].pointerX = x;
        frames[f].pointerY = y;
    }
    lastX_ = x;
    lastY_ = y;
}

void ScriptedInput::unfocus(int first, int count) {
    for (int f = std::max(first, 0); f < first + count; ++f) at(f).focused = false;
}

ScriptedInputFrame ScriptedInput::next() {
    ScriptedInputFrame f;
    if (read_ < int(frames.size())) {
        f = frames[size_t(read_)];
    } else {
        f.pointerX = frames.empty() ? lastX_ : frames.back().pointerX;
        f.pointerY = frames.empty() ? lastY_ : frames.back().pointerY;
    }
    // Counts readings past the end as well, so frames added later at an index already passed are
    // not delivered.
    ++read_;
    return f;
}

void installScriptedInput(ScriptedInput* script) {
    g_script = script;
    // Keys held under the previous source must not show up in an unfocused reading from the new
    // one.
    std::memset(g_lastKeys, 0, sizeof g_lastKeys);
}

} // namespace platform
