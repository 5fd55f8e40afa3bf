/*
 * Shows the tutorial as an index of links and as topics read page by page. Loading a topic reads
 * its file, splits the bytes into pages of lines and replaces the pages held before. updateAndDraw
 * then draws the current view and handles its links in the same pass, so a click changes what the
 * next frame shows. An empty topic name marks the index view, which takes its link labels from the
 * first lines of later pages.
 */
#include "screens/tutorial_browser.h"

#include "media/draw_context.h"
#include "media/format_text.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "media/vertex_list.h"
#include "screens/game_app.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

CscreenVertex panelVertex(int x, int y, uint32_t colour) {
    return CscreenVertex{float(x), float(y), 0.0f, 1.0f, colour, 0.0f, 0.0f};
}

} // namespace

// A semicolon ends a page and a line feed ends a line; a carriage return before a line feed stays
// in the line. The bytes "a", LF, "b;", CR, LF, "c" give the pages {a, b} and {c}.
std::vector<std::vector<std::string>> splitTutorialPages(const std::string& bytes) {
    std::vector<std::vector<std::string>> pages;
    std::vector<std::string> pageLines;
    std::string line;
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 0xFF) break;
        if (b == ';') {
            pageLines.push_back(line);
            pages.push_back(pageLines);
            line.clear();
            pageLines.clear();
            // Skips the semicolon and two more bytes without looking at them; running past the end
            // just stops the loop.
            i += 3; // the page's line end goes with it, or what is left of it
            continue;
        }
        if (b == '\n') {
            pageLines.push_back(line);
            line.clear();
            ++i;
            continue;
        }
        // The second byte of a pair is copied unread, so one with the value of a semicolon or line
        // feed does not split the text.
        if (b > 0x80) {
            // A lead byte whose second byte the file lacks is dropped.
            if (i + 1 >= n) break;
            line.push_back(bytes[i]);
            line.push_back(bytes[i + 1]);
            i += 2;
            continue;
        }
        line.push_back(bytes[i]);
        ++i;
    }
    // Added even when empty, so the result has at least one page and that page at least one line.
    pageLines.push_back(line);
    pages.push_back(pageLines);
    return pages;
}

CtutorialBrowser::CtutorialBrowser(const std::string& languageName) : language(languageName) {
    loadTopic("index");
    // loadTopic has set the name to "index"; it must be cleared again, or the index would be shown
    // as an ordinary topic.
    topic.clear();
    page = 0;
}

CtutorialBrowser::~CtutorialBrowser() = default;

void CtutorialBrowser::loadTopic(const std::string& name) {
    pages.clear();
    const std::string path = formatText("data/etc/%s/tutorial/%s.txt", language.c_str(), name.c_str());
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file) {
        std::string bytes;
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
        std::fclose(file);
        pages = splitTutorialPages(bytes);
    } else {
        std::fprintf(stderr, "cannot open the tutorial page \"%s\"\n", path.c_str());
        // The path becomes the only page, so the missing file is named on the screen too.
        pages = {{path}};
    }
    topic = name;
    page = 0;
}

const char* CtutorialBrowser::face() const { return language == "Korean" ? kFaceMalgunGothic : kFaceGothic; }

const std::string& CtutorialBrowser::firstLine(std::size_t pageIndex) const {
    // Static, so that the returned reference stays valid when the page does not exist.
    static const std::string kNone;
    if (pageIndex >= pages.size() || pages[pageIndex].empty()) return kNone;
    return pages[pageIndex].front();
}

int CtutorialBrowser::linkButton(int x, int y, int size, bool enabled, const std::string& label) {
    // Half the width, at size / 2 pixels per byte: ten bytes at size 14 give 35, so the link
    // reacts between x and x + 70. Here x is the left edge, y the middle.
    const int w = size * int(label.size()) / 4;
    const bool hovered = std::abs(g_input.mouseX - x - w) < w && std::abs(g_input.mouseY - y) < size / 2;
    const bool pressed = hovered && (g_input.hold[kMouseLeft] > 0 || g_input.hold[kMouseRight] > 0);
    CdrawContext& dc = g_graphics.draw;
    dc.drawText(x + 4, y - size / 2 + 4, label, 0x80000000u, size, face(), 0);
    const uint32_t colour = !enabled ? 0xFF808080u : hovered ? 0xFFFF0000u : kWhite;
    const int shift = pressed ? 4 : 0;
    dc.drawText(x + shift, y - size / 2 + shift, label, colour, size, face(), 0);
    if (!enabled || !hovered) return 0;
    // Left gives 1, right 2 and both 3; the callers here accept any of them.
    return (g_input.hold[kMouseLeft] == 1 ? 1 : 0) + (g_input.hold[kMouseRight] == 1 ? 2 : 0);
}

bool CtutorialBrowser::updateAndDraw() {
    CdrawContext& dc = g_graphics.draw;
    dc.fillRect(352, 24, 256, 336, 0xC0000000u, 0.0f);
    // The first corner is repeated at the end to close the frame, since a line strip does not
    // close itself.
    for (const auto& [x, y] : {std::pair{352, 24}, {608, 24}, {608, 360}, {352, 360}, {352, 24}})
        g_vertexList.push_back(panelVertex(x, y, 0xFF80FF80u));
    dc.flushVertices(kLineStrip, "");

    if (topic.empty()) {
        if (!pages.empty())
            for (std::size_t k = 0; k < pages[0].size(); ++k)
                dc.drawText(368, 32 + 18 * int(k), pages[0][k], kWhite, 14, face(), 0);
        dc.drawText(368, 122, firstLine(1), kWhite, 14, face(), 0);
        // A click taken by one link skips the others of this frame.
        if (linkButton(368, 176, 14, true, firstLine(2))) {
            playMenuSound("common/decide");
            loadTopic("howabout");
        } else if (linkButton(368, 194, 14, true, firstLine(3))) {
            loadTopic("operating");
            playMenuSound("common/decide");
        } else if (linkButton(368, 212, 14, true, firstLine(4))) {
            loadTopic("basic_rule");
            playMenuSound("common/decide");
        } else if (linkButton(368, 320, 14, true, firstLine(5))) {
            playMenuSound("common/within");
            // Only this link returns true; every other path returns false.
            return true;
        }
    } else {
        if (page >= 0 && std::size_t(page) < pages.size())
            for (std::size_t k = 0; k < pages[std::size_t(page)].size(); ++k)
                dc.drawText(368, 32 + 18 * int(k), pages[std::size_t(page)][k], kWhite, 14, face(), 0);
        if (linkButton(368, 338, 18, page > 0, "Prev")) {
            playMenuSound("common/minidecide");
            page -= 1;
        }
        if (linkButton(464, 338, 18, true, "Back")) {
            loadTopic("index");
            playMenuSound("common/within");
            topic.clear();
            page = 0;
        }
        // The size is made an int before subtracting: with no pages the limit is -1 and "Next" is
        // disabled, where an unsigned size would wrap to a huge value.
        if (linkButton(560, 338, 18, page < int(pages.size()) - 1, "Next")) {
            page += 1;
            playMenuSound("common/minidecide");
        }
    }

    dc.drawSprite(480, 352, 128, 128, kWhite, 0, 0, 0.75f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f, "obj/norterm.bmp");
    return false;
}
