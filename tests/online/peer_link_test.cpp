/*
 * Runs two CpeerLink ends against each other over loopback UDP and checks what arrives, which
 * state and status text an end reports, and in which frame. Tests either open both ends of a
 * LinkPair by hand, to watch raw datagrams, or use connect to get past the handshake first. One
 * loop pass stands for one frame and the ends take turns in it, A before B, so an answer from B
 * can reach A in the next pass at the earliest. Reading takes datagrams off the socket, so a test
 * that counts them must first drain what the handshake left.
 */
#include "link_fixture.h"

#include <cstring>
#include <random>

namespace {

using namespace std::string_literals;

TEST(PeerLinkFormats, TextAndRawDatagramsTravelWhole) {
    LinkPair p;
    ASSERT_TRUE(p.openA());
    ASSERT_TRUE(p.openB());
    // The s suffix keeps the bytes after an embedded zero: "D:\0\x05"s has 4 bytes, while a plain
    // literal turned into a std::string would stop after "D:".
    const std::vector<std::string> datagrams = {
        "connect", "responce", "phase_1", "phase_2", "dead", "allgot", "C:07", "H:3",
        "D:\0\x05"s,                      // a seed below 256: high byte 0
        "D:\x12\0"s,                      // low byte 0
        "\0\0\0\0"s,                      // a lockstep packet of zeros
        "connect\0xyz"s,                  // not "connect"
        std::string(32, 'x'),             // the longest that is read
    };
    for (const auto& d : datagrams) p.a.sendBytes(d.data(), d.size());
    // Comparing the whole vectors checks order and datagram boundaries as well as the bytes; two
    // datagrams joined into one would fail here.
    EXPECT_EQ(readAll(p.b), datagrams);
}

TEST(PeerLinkFormats, OverLongAndForeignDatagramsAreSkippedAndReadingGoesOn) {
    LinkPair p;
    ASSERT_TRUE(p.openA());
    ASSERT_TRUE(p.openB());
    platform::UdpSocket stranger;
    ASSERT_EQ(stranger.open(0), platform::UdpOpenResult::ok);
    const platform::UdpEndpoint toB{kLoopback, static_cast<uint16_t>(p.portB)};

    // One byte over the limit of 32, and a 34 byte text that begins like a real message.
    const std::string longOne(33, 'y'), late = "phase_2 and some more text than 32";
    p.a.sendBytes(longOne.data(), longOne.size());
    p.a.sendBytes(late.data(), late.size()); // cut to 32 it would still not be "phase_2", whole it is dropped
    stranger.sendTo(toB, "responce", 8);     // someone who is not the peer
    // Sent last on purpose: it can be read only if the three unwanted datagrams before it did not
    // end the reading.
    p.a.sendText("phase_2");
    EXPECT_EQ(readAll(p.b), std::vector<std::string>{"phase_2"});
    EXPECT_FALSE(p.b.peerLeft);
}

// Sides: the peer that opens first is side 0; two that open together differ.
struct SideCase {
    const char* name;
    int offset; // frames between the two opens
    double loss;
    bool dropFirstResponses;
};

void PrintTo(const SideCase& c, std::ostream* os) { *os << c.name; }

class PeerLinkSides : public ::testing::TestWithParam<SideCase> {};

TEST_P(PeerLinkSides, EndOnDifferentSides) {
    const SideCase c = GetParam();
    // dropIf holds a reference to this counter, so it is declared before the settings and the shim
    // and outlives them.
    int responsesSent = 0;
    platform::UdpShimSettings settings;
    // The seed follows from the offset alone, 1234 for 0 and 1434 for 200, so a failing case can
    // be run again with the same seed.
    settings.seed = 1234 + static_cast<uint64_t>(c.offset);
    settings.loss = c.loss;
    settings.duplicate = c.loss;
    settings.reorder = c.loss;
    if (c.dropFirstResponses)
        settings.dropIf = [&](const uint8_t* d, size_t n) {
            // The count is the last operand, so it moves only for a "responce". The first kBurst
            // of them are dropped; later ones pass but are still counted.
            return n == 8 && std::memcmp(d, "responce", 8) == 0 && responsesSent++ < CpeerLink::kBurst;
        };
    platform::UdpShim shim(settings);
    // Installed before the LinkPair exists and, by reverse destruction, removed after it is gone,
    // so the pair spends its whole life under the shim.
    platform::ScopedUdpShim installed(shim);

    LinkPair p;
    ASSERT_TRUE(p.connect(c.offset, 1200));
    EXPECT_NE(p.sideA, p.sideB);
    if (c.offset > 0) {
        // With any offset A opens first, and a lead of a single frame must be enough to make it
        // side 0, with loss or without.
        EXPECT_EQ(p.sideA, 0);
        EXPECT_EQ(p.sideB, 1);
    } else {
        // A tie goes to the higher endpoint: here the higher port.
        EXPECT_EQ(p.sideB, p.portB > p.portA ? 1 : 0);
    }
    EXPECT_EQ(p.a.state, CpeerLink::kStateConnected);
    EXPECT_EQ(p.b.state, CpeerLink::kStateConnected);
    EXPECT_EQ(p.a.statusText(), peer_status::kConnected);
    if (c.dropFirstResponses) {
        // More than kBurst means that responses were sent again after the whole first burst was
        // lost; otherwise the connection would not have tested the retry.
        EXPECT_GT(responsesSent, CpeerLink::kBurst);
    }
}

// Offsets 59 and 60 lie on either side of the first "connect", which a waiting peer sends in its
// 60th handshake call.
INSTANTIATE_TEST_SUITE_P(Offsets, PeerLinkSides,
                         ::testing::Values(SideCase{"together", 0, 0.0, false}, SideCase{"one_frame", 1, 0.0, false},
                                           SideCase{"within_countdown", 59, 0.0, false},
                                           SideCase{"at_first_connect", 60, 0.0, false},
                                           SideCase{"long_after", 200, 0.0, false},
                                           SideCase{"together_lossy", 0, 0.2, false},
                                           SideCase{"one_frame_lossy", 1, 0.2, false},
                                           SideCase{"long_after_lossy", 200, 0.2, false},
                                           SideCase{"burst_lost", 30, 0.0, true},
                                           SideCase{"together_burst_lost", 0, 0.0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PeerLinkHandshake, ListensSixtyFramesThenCallsEveryFrame) {
    LinkPair p;
    ASSERT_TRUE(p.openA());
    ASSERT_TRUE(p.openB());
    // B never answers: it only counts what A sends.
    std::vector<int> callFrames;
    // Counting from 1 makes f the number of handshake calls so far: calls 1 to 59 send no
    // "connect", call 60 sends the first.
    for (int f = 1; f <= 64; ++f) {
        EXPECT_EQ(p.a.handshake(), 0);
        for (const auto& d : readAll(p.b))
            if (d == "connect") callFrames.push_back(f);
    }
    // A frame number is stored per datagram, so two sent in one call would show up as 60, 60.
    EXPECT_EQ(callFrames, (std::vector<int>{60, 61, 62, 63, 64}));
    EXPECT_EQ(p.a.statusText(), peer_status::kConnecting);
}

TEST(PeerLinkHandshake, DeadDuringHandshakeOnlySetsPeerLeft) {
    LinkPair p;
    ASSERT_TRUE(p.openA());
    ASSERT_TRUE(p.openB());
    p.b.sendText("dead");
    EXPECT_EQ(p.a.handshake(), 0);
    EXPECT_TRUE(p.a.peerLeft);
    EXPECT_EQ(p.a.state, CpeerLink::kStateConnecting);
    EXPECT_EQ(p.a.statusText(), peer_status::kConnecting);
}

TEST(PeerLinkPhase, StatusTextsInOrderAndBothTrueWithinAFrame) {
    LinkPair p;
    ASSERT_TRUE(p.connect());
    std::vector<std::string> statusA, statusB;
    // Stores a text only when it differs from the last one, so the 45 frames in which A waits
    // become a single entry.
    auto note = [](std::vector<std::string>& seen, const std::string& s) {
        if (seen.empty() || seen.back() != s) seen.push_back(s);
    };
    int doneA = -1, doneB = -1;
    const int bDecides = 45;
    for (int f = 0; f < 200 && (doneA < 0 || doneB < 0); ++f) {
        // An end that has returned true is not called again, so the other must be able to finish
        // with what was already sent to it.
        if (doneA < 0 && p.a.syncPhase(true)) doneA = f;
        note(statusA, p.a.statusText());
        if (doneB < 0 && p.b.syncPhase(f >= bDecides)) doneB = f;
        note(statusB, p.b.statusText());
    }
    ASSERT_GE(doneA, bDecides);
    ASSERT_GE(doneB, bDecides);
    // A runs first in a frame, so the two may finish one pass apart.
    EXPECT_LE(std::abs(doneA - doneB), 1);
    EXPECT_EQ(statusA, (std::vector<std::string>{peer_status::kWaitingRival, peer_status::kConnected}));
    // B starts with kRivalWaiting because A's first call, made before B's, has already told it
    // that A decided.
    EXPECT_EQ(statusB, (std::vector<std::string>{peer_status::kRivalWaiting, peer_status::kWaitingRival,
                                                 peer_status::kConnected}));
}

TEST(PeerLinkPhase, DecidedPeerRepeatsPhaseOneEveryThirtyCalls) {
    LinkPair p;
    ASSERT_TRUE(p.connect());
    std::vector<int> sent;
    for (int f = 0; f < 95; ++f) {
        EXPECT_FALSE(p.a.syncPhase(true));
        // B's socket is drained here without B calling syncPhase, so A gets no answer and has to
        // keep repeating.
        for (const auto& d : readAll(p.b))
            if (d == "phase_1") sent.push_back(f);
    }
    EXPECT_EQ(sent, (std::vector<int>{0, 30, 60, 90}));
}

TEST(PeerLinkOpen, RefusalsLeaveTheLinkClosedAndSayWhy) {
    const int port = freeUdpPort();
    int other = freeUdpPort();
    while (other == port) other = freeUdpPort();
    platform::UdpSocket holder;
    ASSERT_EQ(holder.open(static_cast<uint16_t>(port)), platform::UdpOpenResult::ok);

    struct Case {
        const char* name;
        int local, remote;
        std::string ip;
        const char* status;
    };
    // The local port is bound before or after the address check depending on the link, so each row
    // breaks one thing and keeps the rest valid. 65536 counts as port 0 because its low 16 bits
    // are 0.
    const Case cases[] = {
        {"port taken", port, other, "127.0.0.1", peer_status::kPortInUse},
        {"letters", other, port, "localhost", peer_status::kBadAddress},
        {"empty", other, port, "", peer_status::kBadAddress},
        {"too few parts", other, port, "127.0.1", peer_status::kBadAddress},
        {"part above 255", other, port, "127.0.0.256", peer_status::kBadAddress},
        {"trailing blank", other, port, "127.0.0.1 ", peer_status::kBadAddress},
        {"broadcast", other, port, "255.255.255.255", peer_status::kBadAddress},
        {"any address", other, port, "0.0.0.0", peer_status::kBadAddress},
        {"port 0", 65536, port, "127.0.0.1", peer_status::kBadPort},
        {"to itself", other, other, "127.0.0.1", peer_status::kSelf},
        {"to itself by another loopback", other, other, "127.0.0.2", peer_status::kSelf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new link for each row, so the status text cannot be left over from the row before.
        CpeerLink link;
        EXPECT_FALSE(link.open(c.local, c.remote, c.ip));
        EXPECT_EQ(link.state, CpeerLink::kStateClosed);
        EXPECT_FALSE(link.udpSocket.isOpen());
        EXPECT_EQ(link.statusText(), c.status);
        EXPECT_EQ(link.handshake(), 0);
    }
    // The same numbers modulo 65536 still meet: the socket takes 16 bits.
    CpeerLink wide;
    EXPECT_TRUE(wide.open(other + 65536, port, "127.0.0.1"));
    EXPECT_EQ(wide.udpSocket.boundPort(), other);
}

TEST(PeerLinkClose, SendsDeadEightTimesOnceAndKeepsPeerLeft) {
    LinkPair p;
    ASSERT_TRUE(p.connect());
    // Empties both sockets of handshake leftovers, so that the next read of A holds nothing but
    // what close sends.
    readAll(p.a);
    readAll(p.b);
    p.b.close();
    const auto got = readAll(p.a);
    EXPECT_EQ(got, std::vector<std::string>(8, "dead"));
    EXPECT_TRUE(p.a.peerLeft);
    EXPECT_EQ(p.b.statusText(), peer_status::kClosed);
    EXPECT_EQ(p.b.state, CpeerLink::kStateClosed);
    p.b.close(); // already closed: nothing more goes out
    EXPECT_TRUE(readAll(p.a).empty());
    p.a.close();
    EXPECT_TRUE(p.a.peerLeft);
    // Opening again on the same port works because close released it, and it is open, not close,
    // that clears peerLeft.
    EXPECT_TRUE(p.a.open(p.portA, p.portB, "127.0.0.1"));
    EXPECT_FALSE(p.a.peerLeft);
}

TEST(PeerLinkFlood, AStrangersFloodHidesNoneOfThePeersDatagrams) {
    LinkPair p;
    ASSERT_TRUE(p.openA());
    ASSERT_TRUE(p.openB());
    Stranger stranger(p);
    stranger.flood(200);
    for (const char* text : {"C:05", "H:1", "allgot"}) p.b.sendText(text);
    stranger.flood(200);
    // One frame's reading, as the select and the lobby read.
    std::vector<std::string> got;
    std::string bytes;
    // One budget is passed to each receive of the frame and carries over between the calls. The
    // three texts lie behind 200 foreign datagrams and must still come out within it.
    CpeerLink::ReadBudget budget;
    while (p.a.receive(bytes, budget)) got.push_back(bytes);
    EXPECT_EQ(got, (std::vector<std::string>{"C:05", "H:1", "allgot"}));
    EXPECT_FALSE(p.a.peerLeft);
}

TEST(PeerLinkFlood, BothConnectAndDecideUnderAStrangersFlood) {
    LinkPair p;
    Stranger stranger(p);
    // Also handed to connect, so the handshake runs under the flood too.
    const auto flood = [&] { stranger.flood(120); };
    ASSERT_TRUE(p.connect(1, 120, flood));
    EXPECT_NE(p.sideA, p.sideB);
    int doneA = -1, doneB = -1;
    for (int f = 0; f < 60 && (doneA < 0 || doneB < 0); ++f) {
        flood();
        if (doneA < 0 && p.a.syncPhase(true)) doneA = f;
        flood();
        if (doneB < 0 && p.b.syncPhase(true)) doneB = f;
    }
    // Without a flood both decide in the first frame or the next.
    EXPECT_GE(doneA, 0);
    EXPECT_GE(doneB, 0);
    // The two checks above are needed for this one: an end that never decided is still at -1 and
    // would pass an upper bound.
    EXPECT_LE(std::max(doneA, doneB), 2);
    EXPECT_FALSE(p.a.peerLeft);
    EXPECT_FALSE(p.b.peerLeft);
}

} // namespace
