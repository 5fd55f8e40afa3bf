#pragma once
// What the lobby keeps for the whole run: the port (local and remote alike),
// the rival's address as typed, the side the handshake gave, and whether
// "Go Game" was pressed. The last rival address lives in "user/ip_st".
#include <string>

class ClobbyState {
public:
    static constexpr int kDefaultPort = 54436;
    static constexpr int kMaxPort = 65535;
    static constexpr int kMinPort = 10000;
    static constexpr size_t kMaxIpLength = 15; // "255.255.255.255"
    static constexpr const char* kDefaultIp = "127.0.0.1";
    static constexpr const char* kIpFile = "user/ip_st";

    // Defaults, then the rival address from "user/ip_st" when the file holds
    // one by the same rule as typing (digits and dots, at most 15); one that
    // cannot be read (a folder, say) keeps the default.
    void loadDefaults();
    // Writes the address to "user/ip_st" (replaced whole); false when it cannot.
    bool saveIp() const;

    int port = kDefaultPort;
    int side = 0;
    std::string rivalIp = kDefaultIp;
    bool decided = false;
};

// Digits and dots only, at most 15 of them (empty counts).
bool isIpText(const std::string& text);
