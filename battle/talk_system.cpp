/*
 * Plays a dialogue script item by item into the lines of two speakers and draws them in boxes that
 * slide in and out. Once per frame step moves the box counter, reads the mouse, counts down wait
 * and then lets takeItem carry out the item at readPos. Items set wait, typing or finished, which
 * decide what the next steps do. Boxes, bars and title all take their place or length from the
 * same counter.
 */
#include "battle/talk_system.h"

#include "battle/character_table.h"
#include "media/draw_context.h"
#include "media/file_guard.h"
#include "media/format_text.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "media/sound_manager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;

void playClick() { g_soundManager.getSound("common/text++")->play(99, 0, false, 44100); }

bool pressed(int input) { return g_input.hold[input] == 1; }

// Takes bytes as 0 to 255, or a negative number for the end. Callers cast through uint8_t, as a
// negative char would end the word.
bool endsWord(int c) { return c < 0 || c == ' ' || c == '\n' || c == 0xFF; }

} // namespace

CtalkSpeaker::~CtalkSpeaker() = default;

void CtalkSpeaker::clear() {
    name.clear();
    id.clear();
    // One empty line has to remain, since currentLine takes lines.back() without a check.
    lines.assign(1, std::string());
}

CtalkSystem::CtalkSystem() { reset(); }

CtalkSystem::~CtalkSystem() = default;

void CtalkSystem::reset() {
    boxCounter = 90;
    autoMode = false;
    finished = false;
    fastForward = false;
    typing = true;
    wait = 0;
    speaker = 0;
    frameCount = 0;
    readPos = 0;
    framesPerChar = 1;
    speakers[0].clear();
    speakers[1].clear();
}

bool CtalkSystem::loadScript(const std::string& path) {
    reset();
    CfileGuard file(path, true);
    if (!file.isOpen()) return true;
    for (int c = file.getByte(); c >= 0 && c != 0xFF; c = file.getByte()) script.push_back(char(c));
    return false;
}

// The ids last until the next reset, so a later loadScript or jumpToLabel empties them. After a
// fresh reset the wait lets the boxes slide in: 45 steps count it down and the 46th takes the
// first item.
void CtalkSystem::setScript(const std::string& newScript, const std::string& id0, const std::string& id1) {
    script = newScript;
    speakers[0].id = id0;
    speakers[1].id = id1;
    wait = 45;
}

void CtalkSystem::setTitle(const std::string& newTitle) { title = newTitle; }

// Compares whole words behind a '#', commands included, and the first match wins. In "#A\nHi" the
// label A leaves readPos at 3, on the H.
bool CtalkSystem::jumpToLabel(const std::string& label) {
    reset();
    readPos = 0;
    const size_t n = script.size();
    size_t p = 0;
    while (p < n) {
        if (script[p] != '#') {
            ++p;
            continue;
        }
        size_t q = p + 1;
        while (q < n && !endsWord(uint8_t(script[q]))) ++q;
        std::string word = script.substr(p + 1, q - p - 1);
        if (q < n)
            ++q; // the byte that ended the word
        else if (!word.empty())
            word.pop_back(); // a word running into the very end loses its last byte
        if (word == label) {
            readPos = int32_t(q);
            return true;
        }
        p = q;
    }
    readPos = 0;
    return false;
}

void CtalkSystem::stopTyping() {
    typing = false;
    fastForward = false;
    wait = 0;
}

// With readPos at the end the next step reports kClosed straight away, without the closing slide.
void CtalkSystem::cutOff() { readPos = int32_t(script.size()); }

// Needs readPos inside the script, which step checks before each call. Every path moves readPos
// forward, and that is what ends the fast-forward loop.
bool CtalkSystem::takeItem() {
    const size_t n = script.size();
    auto at = [&](size_t p) { return p < n ? int(uint8_t(script[p])) : -1; };
    const size_t pos = size_t(readPos);
    const int c = at(pos);

    if (c == '#') {
        auto readWord = [&](size_t& p) {
            size_t start = p;
            while (!endsWord(at(p))) ++p;
            std::string word = script.substr(start, p - start);
            if (p < n) ++p; // the byte that ended it
            return word;
        };
        size_t p = pos + 1;
        std::string word = readWord(p);
        if (word == "SET1P" || word == "SET2P") {
            int k = word == "SET1P" ? 0 : 1;
            std::string id = readWord(p);
            speakers[k].name = findCharacter(id)->displayName;
            speakers[k].id = id;
            if (k == 1) wait = 45;
        } else if (word == "BATTLE" || word == "END") {
            readPos = int32_t(p);
            finished = true;
            return true;
        }
        // A word that is no command, such as the label of the next section, is skipped without
        // being shown; text then runs on until BATTLE or END.
        readPos = int32_t(p);
        return false;
    }

    if (c == '\\') {
        const int e = at(pos + 1);
        if (e < 0) {
            cutOff();
            return false;
        }
        // Set before the switch, so an unknown escape is dropped with both its bytes.
        readPos = int32_t(pos + 2);
        switch (e) {
        case '1':
        case '2':
            speaker = e - '1';
            speakers[speaker].lines.assign(1, std::string());
            if (at(pos + 2) < 0) {
                cutOff();
                return false;
            }
            readPos += 1; // the byte after it (a line end in every script)
            break;
        case 'i':
            speakers[speaker].lines.assign(1, std::string());
            break;
        case 'n':
            currentLine().push_back('\n');
            break;
        case 'q':
            stopTyping();
            break;
        case 's': {
            const int d1 = at(pos + 2), d2 = at(pos + 3);
            if (d1 < 0 || d2 < 0) {
                cutOff();
                return false;
            }
            // Only two digits make a speed; anything else stays text.
            if (d1 >= '0' && d1 <= '9' && d2 >= '0' && d2 <= '9') {
                // "\s05" gives 5: after a character five steps count wait down and the sixth takes
                // the next item.
                framesPerChar = (d1 - '0') * 10 + (d2 - '0');
                readPos += 2;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

    if (c == ';') {
        // Flips between 0 and 1, so the other box is emptied and typed into next.
        speaker ^= 1;
        speakers[speaker].lines.assign(1, std::string());
        if (at(pos + 1) < 0) {
            cutOff();
            return false;
        }
        readPos = int32_t(pos + 2);
        return false;
    }

    if (c == '\t') {
        readPos = int32_t(pos + 1);
        return false;
    }

    if (c >= 0x80) {
        const int b = at(pos + 1);
        if (b < 0) { // half a character is never shown
            cutOff();
            return false;
        }
        currentLine().push_back(char(c));
        currentLine().push_back(char(b));
        readPos = int32_t(pos + 2);
        wait = framesPerChar;
        // Only lead byte 0x81 brings pauses. With framesPerChar 1 a sentence end sets wait to 19
        // in automatic mode, and trail bytes 0x41 and 0x63 set it to 7.
        if (c == 0x81) {
            auto endSentence = [&] {
                if (autoMode)
                    wait = framesPerChar + 18;
                else
                    stopTyping();
            };
            auto isMark = [](int lead, int trail) { return lead == 0x81 && (trail == 0x48 || trail == 0x49); };
            if (b == 0x42)
                endSentence();
            else if (isMark(c, b) && !isMark(at(pos + 2), at(pos + 3)))
                endSentence();
            else if (b == 0x41 || b == 0x63)
                wait += 6;
        }
        return false;
    }

    currentLine().push_back(char(c));
    readPos = int32_t(pos + 1);
    wait = framesPerChar;
    return false;
}

int CtalkSystem::step() {
    ++frameCount;
    if (finished) {
        // When a section ends with open boxes the counter runs from 1 to 45 as kClosing, and the
        // 46th step gives kClosed.
        if (!autoMode) ++boxCounter;
        return boxCounter <= 45 ? kClosing : kClosed;
    }
    if (size_t(readPos) >= script.size()) return kClosed;
    if (boxCounter > 0) --boxCounter;

    if (pressed(kMouseRight)) {
        playClick();
        boxCounter = 0;
        finished = true;
        return kRunning;
    }
    if (!typing) {
        if (boxCounter == 0 && pressed(kMouseLeft)) {
            playClick();
            typing = true;
        }
        return kRunning;
    }
    if (!autoMode && boxCounter == 0 && pressed(kMouseLeft)) {
        playClick();
        // Clearing wait lets the loop below run in this same step; it then takes items until a
        // stop, the section's end or the script's end.
        wait = 0;
        fastForward = true;
    }
    if (wait > 0) {
        --wait;
        return kRunning;
    }
    for (;;) {
        if (takeItem()) return kRunning;
        if (size_t(readPos) >= script.size()) {
            typing = false;
            fastForward = false;
            wait = 0;
            break;
        }
        // Without fast-forward one item is taken per step, so commands that show nothing still use
        // a frame.
        if (!fastForward || !typing) break;
    }
    return kRunning;
}

// Walks the lines by drawCursor, which the caller sets to 0 before each box. out is a copy, so the
// "_" never enters the stored line; it shows in frames 30 to 59 of every 60.
bool CtalkSystem::fetchLine(int k, std::string& out, bool withCursor) {
    const auto& lines = speakers[k].lines;
    if (drawCursor == int32_t(lines.size())) return false;
    out = lines[size_t(drawCursor)];
    ++drawCursor;
    if (boxCounter == 0 && withCursor && drawCursor == int32_t(speakers[speaker].lines.size()) &&
        (frameCount / 30) % 2 == 1)
        out += "_";
    return true;
}

// Follows a power of 2, so boxes start fast and settle slowly. Opening at width 640, counter 90
// gives 638, 50 gives 38 and 0 gives 0; closing has already reached 318 at counter 10.
int CtalkSystem::boxOffset(int width) const {
    const double power = std::pow(2.0, double(float(finished ? 90 - boxCounter : boxCounter) / 10.0f));
    const double slide = finished ? 512.0 - power - 1.0 : power - 1.0;
    return int(slide * width / 512.0);
}

void CtalkSystem::drawBoxes(const BoxLayout& layout, bool withNames) {
    CdrawContext& dc = g_graphics.draw;
    for (int i = 0; i < 2; ++i) {
        const int n = layout.baseY + 192 * i;
        const int g = 480 * i;
        // The upper box slides out to the left, the lower one to the right.
        const int dx = boxOffset(640) * (i == 0 ? -1 : 1);
        drawCursor = 0;
        dc.drawSprite(dx + 11, n + layout.frameDy, 618, 138, 0xFFD0C8C0, 0, 0, 1, 1, 0.5f, 0.5f, 0, 0,
                      "obj/paper++.bmp");
        dc.drawSprite(dx + 15, n + layout.panelDy, 610, 130, 0xFF304020, 0, 0, 1, 1, 0.5f, 0.5f, 0, 0,
                      "obj/paper++.bmp");
        const CtalkSpeaker& s = speakers[i];
        if (!s.id.empty())
            dc.drawSprite(dx + g + 16, n + layout.portraitDy, 128, 128, kOpaqueWhite, 0, 0, 1, 1, 0.5f, 0.5f, 0, 0,
                          formatText("char/%s.bmp", s.id.c_str()));
        const int x = dx + layout.linesDx + (i == 0 ? 128 : 0);
        std::string line;
        for (int j = 0; fetchLine(i, line, i == speaker); ++j) {
            const int y = n + layout.linesDy + 24 * j;
            dc.drawText(x + 2, y + 2, line, 0x80000000, 18, kFaceGothic, 0);
            dc.drawText(x, y, line, kOpaqueWhite, 18, kFaceGothic, 0);
        }
        if (withNames) {
            const int nx = dx + g + 80;
            const std::string& name = s.name;
            // Four faint copies, each 2 pixels off (nx, n + 2), make an outline; the white one
            // must come last to lie on top.
            dc.drawText(nx + 2, n + 2, name, 0x60000000, 48, kFaceZerazere, 1);
            dc.drawText(nx - 2, n + 2, name, 0x60000000, 48, kFaceZerazere, 1);
            dc.drawText(nx, n + 4, name, 0x60000000, 48, kFaceZerazere, 1);
            dc.drawText(nx, n, name, 0x60000000, 48, kFaceZerazere, 1);
            dc.drawText(nx, n + 2, name, kOpaqueWhite, 48, kFaceZerazere, 1);
        }
    }
}

void CtalkSystem::drawBars() {
    // Runs against the boxes: 1 pixel high at counter 90, 60 when open.
    const int b = 60 - boxOffset(60);
    g_graphics.draw.fillRect(0, 0, 640, b, 0xFF000000, 0);
    g_graphics.draw.fillRect(0, 480 - b, 640, b, 0xFF000000, 0);
}

void CtalkSystem::draw() {
    drawBoxes({157, -82, -78, -77, -70, 24}, true);
    // Drawn before the title, which at y 432 lies in the lower bar, 420 to 480 when open.
    drawBars();
    const int length = int(title.size());
    // Counts bytes, one per two frames: opening at counter 40 allows 10; closing at counter 10, a
    // title of 12 still shows 7.
    const int shown = finished ? std::min(length, std::max(0, length - boxCounter / 2))
                               : std::min(length, std::max(0, (60 - boxCounter) / 2));
    g_graphics.draw.drawText(24, 432, title.substr(0, size_t(shown)), kOpaqueWhite, 36, kFaceZerazere, 0);
}

void CtalkSystemSolo::draw() {
    // The boxes keep the heights of the view with names: 79 - 4 and 157 - 82 both put the frame at
    // 75.
    drawBoxes({79, -4, 0, 1, 8, 32}, false);
    drawBars();
}
