/*
 * Turns device readings into hold counters that callers query. poll copies the keyboard and mouse
 * state and passes the inputs through count; check then answers from those counters until the next
 * poll. Both read the same millisecond clock, because count sets the repeat time that check
 * compares and advances.
 */
#include "media/input_state.h"

#include "platform/clock.h"
#include "platform/input_devices.h"

#include <cstring>

CinputState g_input;

namespace {

void count(CinputState& s, int input, bool down, uint32_t now) {
    if (!down) {
        s.hold[input] = 0;
        return;
    }
    // Set only while the counter is still 0, so holding the input does not push the first repeat
    // back.
    if (s.hold[input] == 0) s.repeatDue[input] = now + 200;
    ++s.hold[input];
}

} // namespace

int CinputState::init() {
    std::memset(keyboardState, 0, sizeof keyboardState);
    std::memset(hold, 0, sizeof hold);
    ready_ = platform::openInputDevices();
    return ready_ ? 0 : -1;
}

void CinputState::poll() {
    ++frameCount;
    platform::InputReading r = platform::readInputDevices();
    uint32_t now = platform::nowMs();

    // A keyboard that cannot be read keeps its last state.
    if (r.keyboardRead) std::memcpy(keyboardState, r.keys, sizeof keyboardState);
    for (int i = 0; i < 256; ++i) count(*this, i, (keyboardState[i] & 0x80) != 0, now);

    std::memcpy(mouseState.buttons, r.buttons, sizeof mouseState.buttons);
    mouseState.x = r.pointerX;
    mouseState.y = r.pointerY;
    for (int j = 0; j < 2; ++j)
        count(*this, kMouseLeft + j, r.focused && (mouseState.buttons[j] & 0x80) != 0, now);

    mouseX = r.pointerX;
    mouseY = r.pointerY;
}

bool CinputState::check(int input, int mode) {
    if (input < 0 || input >= kInputCount) return false;
    if (hold[input] == 0) return false;
    if (mode == kCheckHeld || hold[input] == 1) return true;
    if (mode == kCheckRepeat) {
        uint32_t now = platform::nowMs();
        // Wrap-safe "due time earlier than now".
        if (int32_t(repeatDue[input] - now) < 0) {
            // Advances from the old due time, not from now: due at 1200 and checked at 1216, it
            // becomes 1215, so the next check fires again and catches up.
            repeatDue[input] += 15;
            return true;
        }
    }
    return false;
}

void CinputState::release() {
    if (ready_) platform::closeInputDevices();
    ready_ = false;
}

void CinputState::reset() {
    release();
    *this = CinputState();
}
