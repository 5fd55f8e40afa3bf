#pragma once
// The system clipboard as plain text.
#include <string>

namespace platform {

// The clipboard's text; empty when it holds none or cannot be read.
std::string readClipboardText();
// Puts text on the clipboard (tests); false when it could not.
bool writeClipboardText(const std::string& text);

} // namespace platform
