/*
 * Loads the help lines and the win quotes from text files, and fades in one help line at a time.
 * show picks a line and sets it transparent, and each draw then makes it more opaque. Quotes are
 * stored by quote-table index, so callers holding character-table rows go through quoteFor, which
 * translates them.
 */
#include "screens/help_text.h"

#include "media/draw_context.h"
#include "media/file_guard.h"
#include "media/glyph_text.h"
#include "platform/files.h"

// Holds each index 0..13 once, so no two characters share a set of quotes.
const int32_t g_quoteIndexOfCharacter[kQuoteCharacters] = {12, 6, 4, 8, 11, 2, 0, 1, 3, 10, 7, 5, 9, 13};
const char* const kQuotesPath = "data/etc/japanese/quotes.csv";

void ChelpText::load(const std::string& languageName) {
    loadFiles("data/etc/" + languageName + "/help.txt", kQuotesPath, languageName == "Korean");
}

void ChelpText::loadFiles(const std::string& helpPath, const std::string& quotesPath, bool korean) {
    currentLine = 0;
    alpha = 0;
    lines.clear();
    isKorean = korean;

    // Lines end at a line feed; a carriage return stays in the line (the text
    // drawing skips it). A last line without a line feed is not kept.
    if (auto bytes = platform::readFile(helpPath)) {
        std::string line;
        for (uint8_t b : *bytes) {
            if (b == '\n') {
                lines.push_back(line);
                line.clear();
            } else {
                line.push_back(char(b));
            }
        }
    }

    // Cleared before the file is opened, so a failed reload leaves no quotes from the previous
    // load.
    for (auto& row : quotes)
        for (auto& q : row) q.clear();
    CfileGuard file(quotesPath);
    if (!file.isOpen()) return;
    // Row 0 and column 0 are headings.
    for (int r = 0; r <= kQuoteCharacters; ++r)
        for (int c = 0; c <= kQuoteCharacters; ++c) {
            // Headings are read as well, to keep the file position in step: 15 * 15 fields in all,
            // with row 3, column 5 going to quotes[2][4].
            const char* field = readQuotedField(file);
            if (r >= 1 && c >= 1) quotes[r - 1][c - 1] = field;
        }
}

void ChelpText::draw() {
    // Starting from 0, 17 draws reach exactly 255, so the shifted alpha never overflows its byte.
    if (alpha < 255) alpha += 15;
    if (currentLine < 0 || size_t(currentLine) >= lines.size()) return;
    const std::string& text = lines[size_t(currentLine)];
    const char* face = isKorean ? kFaceMalgunGothic : kFaceGothic;
    uint32_t a = uint32_t(alpha);
    g_graphics.draw.drawText(323, 459, text, (a / 2) << 24, 14, face, 1);
    g_graphics.draw.drawText(320, 456, text, a << 24 | 0xFFFFFFu, 14, face, 1);
}

std::string ChelpText::quote(int row, int column) const {
    if (row < 0 || row >= kQuoteCharacters || column < 0 || column >= kQuoteCharacters) return {};
    return quotes[row][column];
}

std::string ChelpText::quoteFor(int opponentRow, int speakerRow) const {
    auto index = [](int row) { return g_quoteIndexOfCharacter[row >= 0 && row < kQuoteCharacters ? row : 13]; };
    // The table wants the speaker first, the reverse of the parameters: opponent row 2 and speaker
    // row 0 give quotes[12][4].
    return quotes[index(speakerRow)][index(opponentRow)];
}

void ChelpText::show(int index) {
    if (index < 0 || size_t(index) >= lines.size() || index == currentLine) return;
    alpha = 0;
    currentLine = index;
}
