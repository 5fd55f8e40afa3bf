/*
 * Turns one side's controller into a number per frame: 0..4 names a column, 5 more asks for a drop
 * there, 10 more for a swap. The mouse is read afresh, the keyboard moves a stored cursor, and
 * computer levels are passed to the field.
 */
#include "battle/player_input.h"

#include "battle/cpu_player.h"
#include "battle/field.h"
#include "battle/stock.h"

#include <algorithm>

// Within either half, x 112..143 gives (112 - 16) / 32 - 2 = 1; positions past the ends clamp to
// the outer columns.
int pointerColumn(int mouseX) {
    const int a = mouseX % 320;
    return std::clamp((a - 16) / 32 - 2, 0, 4);
}

namespace {

struct CkeySet {
    int left, right, drop, swap;
};
constexpr CkeySet kKeys[2] = {{kKeyA, kKeyD, kKeyW, kKeyS}, {kKeyLeft, kKeyRight, kKeyUp, kKeyDown}};

bool pressed(int input) { return g_input.hold[input] == 1; }

} // namespace

int CplayerInput::readCommand() {
    switch (controllerType) {
    case kControllerNone:
        return kIdleFieldCommand;
    case kControllerMouse:
    case kControllerMouseLeftHalf: {
        const int column = pointerColumn(g_input.mouseX);
        if (controllerType == kControllerMouseLeftHalf && g_input.mouseX / 320 != 0) return column;
        const int mode = g_input.hold[kKeyDropHeld] > 0 ? kCheckHeld : kCheckPressed;
        if (g_input.check(kMouseLeft, mode)) return column + 5;
        return pressed(kMouseRight) ? column + 10 : column;
    }
    case kControllerKeyboard: {
        const CkeySet& keys = kKeys[side == 0 ? 0 : 1];
        // The cursor moves before the other keys are read: right and drop together from column 2
        // give 3 + 5 = 8.
        if (pressed(keys.left) && cursor > 0) cursor -= 1;
        if (pressed(keys.right) && cursor < 4) cursor += 1;
        if (pressed(keys.drop)) return cursor + 5;
        if (pressed(keys.swap)) return cursor + 10;
        return cursor;
    }
    default:
        break;
    }
    CcpuLevel level;
    if (!cpuLevelOf(controllerType, level)) return kUnknownControllerCommand;
    if (!field) return kIdleFieldCommand;
    return field->thinkCpu(level.mode, level.depth, level.wait, level.threshold, level.smart);
}
