/*
 * Parses comma-separated tables from a file loaded whole into memory. open fills the byte buffer
 * and rewinds; readInt and readQuotedField then pull bytes through the same read position, so
 * fields must be read in the order they stand in the file.
 */
#include "media/file_guard.h"

#include "platform/files.h"

char g_quoteBuffer[kQuoteBufferSize];

bool CfileGuard::open(const std::string& path, bool textMode) {
    auto bytes = platform::readFile(path, textMode ? platform::FileMode::Text : platform::FileMode::Binary);
    open_ = bytes.has_value();
    // A failed read replaces earlier contents with an empty buffer, so getByte gives -1 from then
    // on.
    bytes_ = open_ ? std::move(*bytes) : std::vector<uint8_t>{};
    pos_ = 0;
    return open_;
}

bool CfileGuard::readInt(int& value) {
    value = 0;
    bool negative = false;
    bool atComma = false;
    for (;;) {
        int c = getByte();
        if (c < 0 || c == '\r' || c == '\n') break;
        if (c == ',') {
            atComma = true;
            break;
        }
        if (c == '-')
            negative = true;
        else // wraps like the 32-bit arithmetic the tables were written for, never overflows
            value = int32_t(uint32_t(value) * 10u + uint32_t(c - '0'));
    }
    // Negating as unsigned keeps the lowest value defined: "-2147483648" has already wrapped to it
    // and stays there.
    if (negative) value = int32_t(0u - uint32_t(value));
    return atComma;
}

const char* readQuotedField(CfileGuard& file, bool* complete) {
    g_quoteBuffer[0] = 0;
    if (complete) *complete = false;
    for (;;) {
        int c = file.getByte();
        if (c < 0) return g_quoteBuffer;
        if (c == ',') {
            if (complete) *complete = true;
            return g_quoteBuffer;
        }
        if (c == '"') break;
    }
    int length = 0;
    for (;;) {
        int c = file.getByte();
        if (c < 0) break;
        if (c == '"') {
            if (complete) *complete = true;
            file.getByte(); // the separator after the closing quote
            break;
        }
        // The last place is kept for the terminator; surplus bytes are still consumed, so reading
        // resumes after the closing quote.
        if (length < kQuoteBufferSize - 1) g_quoteBuffer[length++] = char(c);
    }
    g_quoteBuffer[length] = 0;
    return g_quoteBuffer;
}
