#pragma once
// The system clipboard as plain text. Tests may put a scripted clipboard in
// its place.
#include <string>

namespace platform {

// The clipboard's text; empty when it holds none or cannot be read.
std::string readClipboardText();

// nullptr returns to the system clipboard.
void installScriptedClipboard(const std::string* text);

} // namespace platform
