// The menu widgets: background, text button, slider.
#include "screens/game_app.h"

#include "media/draw_context.h"
#include "media/glyph_text.h"
#include "media/input_state.h"

#include <cstdlib>

// The half-opaque black copy goes first, 4 pixels right and down, so the white title lies over its
// own shadow.
void drawScreenTitle(const char* title) {
    CdrawContext& dc = g_graphics.draw;
    dc.drawText(324, 20, title, 0x80000000u, 64, kFaceZerazere, 1);
    dc.drawText(320, 16, title, 0xFFFFFFFFu, 64, kFaceZerazere, 1);
}

void CgameApp::drawMenuBackground() {
    CdrawContext& dc = g_graphics.draw;
    // The wrapping paper scrolls one texel per frame.
    dc.drawSprite(-64, -48, 768, 576, 0xFF243018u, frameCounter, 0, 1.5f, 0.0f, 0.5f, 0.5f, 0.5235988f, 0.0f,
                  "obj/paper++.bmp");
    dc.drawSprite(64, 176, 512, 128, 0x40FFFFFFu, 0, 0, 1.0f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f, "obj/logo.png");
}

// x and y are the centre of the label. The hover area reaches size * len / 4 pixels to each side,
// edge excluded: 5 bytes at size 32 give 40. A disabled button still reports hovering, so the
// caller must check enabled itself.
bool drawTextButton(int x, int y, int size, bool enabled, int alpha, const std::string& label) {
    const int len = int(label.size());
    const bool hovered = std::abs(g_input.mouseX - x) < size * len / 4 && std::abs(g_input.mouseY - y) < size / 2;
    const bool pressed = hovered && (g_input.hold[kMouseLeft] > 0 || g_input.hold[kMouseRight] > 0);
    const uint32_t a = uint32_t(alpha) & 0xFFu;
    CdrawContext& dc = g_graphics.draw;
    dc.drawText(x + 4, y - size / 2 + 4, label, (a / 2) << 24, size, kFaceZerazere, 1);
    const uint32_t rgb = !enabled ? 0x808080u : hovered ? 0xFF0000u : 0xFFFFFFu;
    // A held button moves the label exactly onto its shadow, which stays put.
    const int shift = pressed ? 4 : 0;
    dc.drawText(x + shift, y - size / 2 + shift, label, a << 24 | rgb, size, kFaceZerazere, 1);
    return hovered;
}

// A click is a hold count of exactly 1, while the pressed look takes any positive count.
int buttonClicks() { return (g_input.hold[kMouseLeft] == 1 ? 1 : 0) + (g_input.hold[kMouseRight] == 1 ? 2 : 0); }

// The order of the checks matters: a disabled button gives no help, while an enabled one on an
// inactive screen still shows help but neither sets g_buttonHovered nor reports clicks.
int CgameApp::textButton(int x, int y, int size, bool enabled, int helpIndex, int alpha, const std::string& label) {
    const bool hovered = drawTextButton(x, y, size, enabled, alpha, label);
    if (!enabled) return 0;
    if (hovered) hoverHelp(helpIndex);
    if (!screenActive) return 0;
    if (hovered) g_buttonHovered = true;
    if (!hovered) return 0;
    return buttonClicks();
}

bool CgameApp::slider(int* value, int x, int y, int length, int steps, bool enabled, int helpIndex,
                      bool horizontal) {
    CdrawContext& dc = g_graphics.draw;
    // steps must be at least 1 and at most length, as both steps and stepLen are divisors. A
    // length that is a multiple of steps keeps pointer and ticks aligned, since stepLen drops the
    // remainder.
    const int stepLen = length / steps, half = length / 2;
    const int old = *value;
    // Value 0 lies at the right (horizontal) or bottom (vertical) end.
    auto along = [&](int centre, int v) {
        return int(float(centre) - (float(v) / float(steps) - 0.5f) * float(length));
    };
    const uint32_t white = 0xC0FFFFFFu;
    bool hovered;
    int pointerValue;
    if (horizontal) {
        dc.fillRect(x - half, y - 1, length, 2, white, 0.0f);
        for (int i = 0; i <= steps; ++i) dc.fillRect(along(x, i), y - 6, 1, 12, white, 0.0f);
        hovered = std::abs(g_input.mouseX - x) < stepLen / 4 + half && std::abs(g_input.mouseY - y) < 12;
        // Adding half a step rounds to the nearest tick. With x 320, length 200 and 10 steps,
        // mouseX 405 gives (10 - 405 + 100 + 320) / 20 = 1.
        pointerValue = (stepLen / 2 - g_input.mouseX + half + x) / stepLen;
    } else {
        dc.fillRect(x - 1, y - half, 2, length, white, 0.0f);
        for (int i = 0; i <= steps; ++i) dc.fillRect(x - 6, along(y, i), 12, 1, white, 0.0f);
        hovered = std::abs(g_input.mouseX - x) < 12 && std::abs(g_input.mouseY - y) < stepLen / 4 + half;
        pointerValue = (stepLen / 2 - g_input.mouseY + half + y) / stepLen;
    }
    if (enabled && hovered && g_input.hold[kMouseLeft] > 0) {
        *value = pointerValue;
        if (*value != old) playMenuSound("common/slider");
    }
    if (hovered) hoverHelp(helpIndex);
    // The knob shows the value as it was on entry.
    const uint32_t knob = hovered ? 0xC0FF0000u : white;
    if (horizontal)
        dc.fillRect(along(x, old) - 3, y - 9, 6, 18, knob, 0.0f);
    else
        dc.fillRect(x - 9, along(y, old) - 3, 18, 6, knob, 0.0f);
    // Holding the button on the same tick gives false.
    return *value != old;
}
