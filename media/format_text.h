#pragma once
// printf-style formatting into one shared 512-byte buffer. Every call
// overwrites the previous result, so use it before the next call.
const char* formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
