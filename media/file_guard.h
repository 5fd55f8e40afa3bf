#pragma once
// The file record of the text-table readers: the whole file held in memory,
// read a byte at a time, with the number and quoted-field readers they share.
#include <cstdint>
#include <string>
#include <vector>

constexpr int kQuoteBufferSize = 8192;
// The field most recently read by readQuotedField.
extern char g_quoteBuffer[kQuoteBufferSize];

class CfileGuard {
public:
    CfileGuard() = default;
    // Binary reads give the bytes as they stand; text reads turn CR LF into LF.
    explicit CfileGuard(const std::string& path, bool textMode = false) { open(path, textMode); }

    bool open(const std::string& path, bool textMode = false);
    bool isOpen() const { return open_; }
    // The next byte 0..255, or -1 at the end (or when no file is open).
    int getByte() { return pos_ < bytes_.size() ? bytes_[pos_++] : -1; }
    bool atEnd() const { return pos_ >= bytes_.size(); }

    // A decimal number up to a comma or line end (consumed); a "-" anywhere
    // makes it negative. True when the number ended at a comma.
    bool readInt(int& value);

    // Where the reader stands: bytes consumed so far.
    size_t position() const { return pos_; }

private:
    bool open_ = false;
    std::vector<uint8_t> bytes_;
    size_t pos_ = 0;
};

// Reads the next double-quoted field into g_quoteBuffer and returns it. A comma
// or the end of the file before the opening quote gives an empty field. A field
// longer than 8191 bytes is cut there, and the rest of it is skipped. The byte
// after the closing quote (the separator) is consumed. When complete is given
// it tells whether the field was whole: false when the file ended before the
// opening quote or inside the field (a comma before the quote is whole).
const char* readQuotedField(CfileGuard& file, bool* complete = nullptr);
