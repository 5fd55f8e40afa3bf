/*
 * Formats into one static buffer; vsnprintf cuts the result at 511 characters and always
 * terminates it.
 */
#include "media/format_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
char g_formatBuffer[512];
}

const char* formatText(const char* format, ...) {
    std::memset(g_formatBuffer, 0, sizeof g_formatBuffer);
    va_list args;
    va_start(args, format);
    std::vsnprintf(g_formatBuffer, sizeof g_formatBuffer, format, args);
    va_end(args);
    return g_formatBuffer;
}
