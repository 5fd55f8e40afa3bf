#include "screens/staff_roll.h"

#include "media/draw_context.h"
#include "media/file_guard.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "media/random.h"
#include "media/sound_manager.h"
#include "platform/clock.h"
#include "screens/talk_scene.h"
#include "shell/next_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

const char* const kStaffRollPath = "data/etc/staffroll.txt";

namespace {

constexpr int kRollLength = 3840; // scroll steps, half a pixel each
constexpr int kTextHeight = 36;
constexpr int kScreenHeight = 480;
constexpr int kMaxSpread = 16;
// The farthest above its line an echo can be drawn.
constexpr int kEchoRise = 2 + kMaxSpread;

} // namespace

std::vector<std::string> splitStaffRollLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : bytes) {
        line.push_back(c);
        if (c == '\r') {
            lines.push_back(line);
            line.clear();
        }
    }
    return lines;
}

bool playStaffRoll() {
    g_soundManager.getSound("common/menu")->stop();
    Csound* music = g_soundManager.getSound("common/ending");
    music->play(-1, 0, true, 44100);

    std::string bytes;
    {
        CfileGuard file(kStaffRollPath);
        if (file.isOpen()) {
            for (int c = file.getByte(); c >= 0; c = file.getByte()) bytes.push_back(char(c));
        } else {
            std::fprintf(stderr, "staff roll: cannot read %s\n", kStaffRollPath);
        }
    }
    const std::vector<std::string> lines = splitStaffRollLines(bytes);
    std::vector<int> heights; // the rows each line's text can cover below its y
    heights.reserve(lines.size());
    for (const std::string& line : lines) heights.push_back(textHeightBound(line, kTextHeight));

    bool ending = false;
    int fade = 256;
    int scroll = 0;
    CdrawContext& dc = g_graphics.draw;
    for (;;) {
        music->volume = fadeAttenuation(fade);
        music->applyVolume();
        if (ending) fade -= 2;
        if (scroll < kRollLength) {
            scroll += 1;
            if (g_input.hold[kMouseLeft] > 0) scroll += 5;
        } else if (g_input.hold[kMouseLeft] == 1) {
            ending = true;
        }
        if (g_input.hold[kMouseRight] > 0) ending = true;
        if (fade < 2) {
            music->stop();
            return false;
        }

        // The echoes spread with a pulse that peaks every 2160 ms.
        const double a = double(platform::nowMs() / 12) * (3.14159265358979323846 / 180.0);
        const double pulse = std::pow(1.0 - std::fabs(std::cos(a)), 4.0);
        const int spread = int(double(kMaxSpread) * pulse);
        const int shake = g_random.randInt(3);
        const uint32_t echoAlpha = uint32_t(std::min(fade / 3, 255)) << 24;
        const uint32_t lineAlpha = uint32_t(std::min(fade, 255)) << 24;
        // Only text that reaches the screen is drawn, so a frame costs the
        // same whatever the file's length. The lines scrolled off the top
        // (no more than the roll's length holds) still take their draws, so
        // the lines that show jitter as they would with every line drawn;
        // the walk ends at the first line whose echoes all lie below.
        for (size_t k = 0; k < lines.size(); ++k) {
            const int base = kScreenHeight - scroll / 2 + 24 * int(k);
            if (base - kEchoRise >= kScreenHeight) break;
            auto shows = [&](int y) { return y < kScreenHeight && y + heights[k] > 0; };
            for (int e = 0; e < 6; ++e) {
                const int inner = g_random.randInt(spread + 1);
                const int r2 = g_random.randInt(1 + inner);
                const int r5 = g_random.randInt(5);
                const int offset = 2 + r2;
                const int y = base + shake + ((std::rand() & 0x10) ? -offset : offset);
                if (shows(y)) dc.drawText(30 + r5, y, lines[k], echoAlpha | 0xFFFFFFu, kTextHeight, kFaceZerazere, 0);
            }
            if (shows(base)) dc.drawText(32, base, lines[k], lineAlpha | 0xFFFFFFu, kTextHeight, kFaceZerazere, 0);
        }

        if (nextFrame()) return true;
        if (g_input.hold[kKeyEscape] == 1) return false;
    }
}

void stopEndingMusic() { g_soundManager.getSound("common/ending")->stop(); }
