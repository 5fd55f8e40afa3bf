#pragma once
// The help line at the bottom of every menu screen, and the table of win
// quotes that a free-battle winner says to the loser.
#include <cstdint>
#include <string>
#include <vector>

constexpr int kQuoteCharacters = 14;

// Character-table rows 0..13 to quote-table indices.
extern const int32_t g_quoteIndexOfCharacter[kQuoteCharacters];

extern const char* const kQuotesPath; // "data/etc/japanese/quotes.csv"

class ChelpText {
public:
    bool isKorean = false;
    // [speaker][opponent], both quote-table indices.
    std::string quotes[kQuoteCharacters][kQuoteCharacters];
    std::vector<std::string> lines;
    int32_t alpha = 0;
    int32_t currentLine = 0;

    // Reads "data/etc/<languageName>/help.txt" and the quotes. A missing file
    // leaves its table empty.
    void load(const std::string& languageName);
    // The current line, fading in; a line the file does not have shows nothing.
    void draw();

    // By quote-table indices (0..13); empty outside them.
    std::string quote(int row, int column) const;
    // What the speaker's character says to the opponent's, both character-
    // table rows 0..13 (rows outside count as 13).
    std::string quoteFor(int opponentRow, int speakerRow) const;

    // Shows line `index` from transparent, unless it is already the one shown
    // or the file has no such line.
    void show(int index);

    // Help lines and quotes from given files (tests).
    void loadFiles(const std::string& helpPath, const std::string& quotesPath, bool korean);
};
