#pragma once
// Two peer links on 127.0.0.1 in one process, each on a port of its own that
// was free a moment ago, and a frame loop that drives both.
#include "online/peer_link.h"
#include "platform/udp_socket.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

constexpr uint32_t kLoopback = 0x7F000001u;

// A port that nothing on this machine is bound to right now.
inline int freeUdpPort() {
    platform::UdpSocket probe;
    if (probe.open(0) != platform::UdpOpenResult::ok) return 0;
    return probe.boundPort();
}

// Every datagram waiting on a link, whole.
inline std::vector<std::string> readAll(CpeerLink& link) {
    std::vector<std::string> got;
    std::string bytes;
    for (int i = 0; i < 1000 && link.receiveText(bytes); ++i) got.push_back(bytes);
    return got;
}

struct LinkPair {
    CpeerLink a, b;
    int portA = 0, portB = 0;
    int sideA = -1, sideB = -1;

    LinkPair() {
        portA = freeUdpPort();
        do portB = freeUdpPort();
        while (portB == portA);
    }
    bool openA() { return a.open(portA, portB, "127.0.0.1"); }
    bool openB() { return b.open(portB, portA, "127.0.0.1"); }

    // B opens `offset` frames after A; one handshake frame of each per loop,
    // at most `frames` loops, `between` before each frame of each. True when
    // both have connected.
    bool connect(int offset = 1, int frames = 600, const std::function<void()>& between = {}) {
        if (!openA()) return false;
        for (int f = 0; f < frames; ++f) {
            if (f == offset && !openB()) return false;
            // A connected peer reads what comes, as the screens after the
            // lobby do (and so answers a caller that lost its "responce").
            if (between) between();
            if (sideA < 0) sideA = a.handshake() - 1;
            else readAll(a);
            if (between) between();
            if (f >= offset && sideB < 0) sideB = b.handshake() - 1;
            else if (f >= offset) readAll(b);
            if (sideA >= 0 && sideB >= 0) return true;
        }
        return false;
    }
};

// A third machine that knows both ports and floods them with what the links
// speak: the handshakes' texts, 4-byte packets and over-long datagrams.
struct Stranger {
    platform::UdpSocket socket;
    std::vector<platform::UdpEndpoint> targets;
    std::mt19937 rnd{5};

    explicit Stranger(const LinkPair& p) {
        EXPECT_EQ(socket.open(0), platform::UdpOpenResult::ok);
        for (int port : {p.portA, p.portB}) targets.push_back({kLoopback, static_cast<uint16_t>(port)});
    }
    // `each` datagrams to each port.
    void flood(int each) {
        static const std::string texts[] = {"connect", "responce", "phase_1", "phase_2", "dead", "allgot", "C:05"};
        for (int i = 0; i < each; ++i) {
            std::string d;
            const unsigned kind = rnd() % 10;
            if (kind < 7) d = texts[kind];
            else d.assign(kind == 9 ? 40 : 4, '\0');
            for (char& c : d)
                if (kind >= 7) c = static_cast<char>(rnd());
            for (const auto& to : targets) socket.sendTo(to, d.data(), d.size());
        }
    }
};
