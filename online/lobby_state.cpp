/*
 * Checks address text and keeps the rival's address in a file; loading starts from the defaults
 * and replaces the address only with text that passes the check.
 */
#include "online/lobby_state.h"

#include "platform/files.h"

bool isIpText(const std::string& text) {
    if (text.size() > ClobbyState::kMaxIpLength) return false;
    // Only the characters are checked, so "999.1" passes here.
    for (char c : text)
        if (!(c == '.' || (c >= '0' && c <= '9'))) return false;
    return true;
}

void ClobbyState::loadDefaults() {
    port = kDefaultPort;
    side = 0;
    decided = false;
    rivalIp = kDefaultIp;
    const auto bytes = platform::readFile(kIpFile, platform::FileMode::Text);
    if (!bytes) return;
    std::string text;
    for (uint8_t b : *bytes) {
        // A 0xFF byte ends the address; whatever follows is ignored.
        if (b == 0xFF) break;
        text += static_cast<char>(b);
    }
    // A hand-edited file may end in a line end or blanks.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (isIpText(text)) rivalIp = text;
}

bool ClobbyState::saveIp() const {
    return platform::writeFileAtomic(kIpFile, std::vector<uint8_t>(rivalIp.begin(), rivalIp.end()));
}
