/*
 * Runs two lockstep exchanges against each other over real loopback links in one process and
 * checks that both step the same commands for the same frames. A Peer feeds an exchange scripted
 * codes and keeps its own record of what was stored and stepped; ExchangePair joins two of them to
 * opened links and compares the records. Loss, reordering and outages come from a UDP shim set up
 * before the pair, while Stalled and Ended bring side 0 to a fixed frame and then offer it single
 * datagrams. Nothing runs in the background: a packet is taken in only when a test calls exchange,
 * serveEndPhase or readAll, so the order of calls decides what each side knows.
 */
#include "link_fixture.h"

#include "online/lockstep_exchange.h"

#include <array>
#include <cstring>
#include <map>
#include <random>

namespace {

using namespace std::string_literals;

// One machine's exchange with what it stepped and what it stored.
struct Peer {
    ClockstepExchange x;
    std::mt19937 script;
    int steps = 0;                          // frames stepped (not wrapped)
    // Kept apart from the exchange's own ring, which has 256 slots and overwrites old frames; runs
    // of 600 or 6000 frames need the full history.
    std::map<int, int> stored;              // own code by frame, as it was stored
    std::vector<std::array<int, 2>> stepped; // both codes of each stepped frame
    uint64_t hash = 1469598103934665603ull;

    Peer(CpeerLink* link, int side, uint32_t seed) : x(link, side), script(seed) {}

    // Order matters to the result, so equal hashes mean the same values in the same sequence. The
    // cast through uint32_t keeps a negative code from filling the upper 32 bits.
    void fold(int v) {
        hash ^= static_cast<uint64_t>(static_cast<uint32_t>(v));
        hash *= 1099511628211ull;
    }
    // One rendered frame with a scripted command; true when it advanced.
    bool call() {
        // Codes run from 0 to 14. 15 stays out because an unset slot, -1, becomes 15 in a four-bit
        // field. A code is drawn on stalled calls too, so the script's sequence depends on the
        // stalls and can't be replayed from the seed alone.
        const int code = static_cast<int>(script() % 15);
        // Must come before exchange, which may advance the frame. A repeated call in a stalled
        // frame finds sentThisFrame set and its new code is not recorded: the first code of a
        // frame is the one that counts. At step 10 it is filed under frame 14.
        if (!x.sentThisFrame) stored[steps + ClockstepExchange::kDelay] = code;
        if (!x.exchange(code)) return false;
        // The exchange has already moved on, so the stepped frame is one back; adding 255 and
        // masking takes frame 0 back to slot 255 without a negative index.
        const int* c = x.codes[(x.frame + 255) & 255];
        stepped.push_back({c[0], c[1]});
        fold(steps);
        fold(c[0]);
        fold(c[1]);
        ++steps;
        return true;
    }
    // No call stores a code for the first four frames; the reset ring holds 0 there. For later
    // frames, at() throws if the frame was never recorded.
    int storedAt(int f) const { return f < ClockstepExchange::kDelay ? 0 : stored.at(f); }
    std::string packetAt(int at) const {
        uint8_t packet[ClockstepExchange::kPacketSize];
        x.buildPacket(at, packet);
        return std::string(packet, packet + sizeof packet);
    }
};

// The links live in the base class and so exist before the peers that take their addresses. They
// are opened without the handshake, and side 0 is always on link a.
struct ExchangePair : LinkPair {
    Peer p0{&a, 0, 11}, p1{&b, 1, 22};
    ExchangePair() {
        EXPECT_TRUE(openA());
        EXPECT_TRUE(openB());
    }
    // Both stepped the commands each had stored, for the first `frames` frames.
    void expectSameCommands(int frames) {
        // A failed ASSERT leaves only this function; the calling test goes on. These two also
        // guard the indexing below.
        ASSERT_GE(p0.steps, frames);
        ASSERT_GE(p1.steps, frames);
        for (int f = 0; f < frames; ++f) {
            ASSERT_EQ(p0.stepped[f], p1.stepped[f]) << "frame " << f;
            ASSERT_EQ(p0.stepped[f][0], p0.storedAt(f)) << "frame " << f;
            ASSERT_EQ(p1.stepped[f][1], p1.storedAt(f)) << "frame " << f;
        }
    }
};

TEST(LockstepPacket, BuiltAndReadBack) {
    struct Case {
        const char* name;
        std::map<int, int> ownCodes; // frame -> code, over the reset ring (0..3 hold 0, the rest -1)
        int at;
        uint8_t packet[4];
    };
    // Byte 0 is the newest frame, at + 4, and six codes follow from newest to oldest, high nibble
    // first. At 254 the newest is 258 & 255 = 2, so the nibbles are frames 2, 1, 0, 255, 254 and
    // 253: 5, 4, 3, 2, 1 and the unset -1 as 15.
    const Case cases[] = {
        {"frame 0 sends frame 255 as 15", {{4, 9}}, 0, {4, 0x90, 0x00, 0x0F}},
        {"frame bytes wrap at 255", {{254, 1}, {255, 2}, {0, 3}, {1, 4}, {2, 5}}, 254, {2, 0x54, 0x32, 0x1F}},
        {"a stored 14 comes back as 14", {{10, 14}, {9, 13}, {8, 12}, {7, 11}, {6, 10}, {5, 1}}, 6, {10, 0xED, 0xCB, 0xA1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExchangePair p;
        for (const auto& [f, code] : c.ownCodes) p.p0.x.codes[f][0] = code;
        uint8_t packet[4];
        p.p0.x.buildPacket(c.at, packet);
        ASSERT_EQ(std::vector<uint8_t>(packet, packet + 4), std::vector<uint8_t>(c.packet, c.packet + 4));

        // The receiver, at the sender's frame, takes the six codes into side 0's column.
        ClockstepExchange& r = p.p1.x;
        r.frame = c.at;
        // Marks this frame's own command as already given, so the 0 passed to exchange below is
        // not a new one and the call serves to read the packet.
        r.sentThisFrame = true;
        p.a.sendBytes(packet, 4);
        r.exchange(0);
        const int e = packet[0];
        for (int k = 0; k < 6; ++k) {
            const int f = (e - k) & 255;
            const int own = p.p0.x.codes[f][0];
            // The mask turns an unset -1 into the 15 that travels.
            EXPECT_EQ(r.codes[f][0], own & 0x0F) << "frame " << f;
        }
    }
}

// Side 0 calls first in each round, yet never waits: at frame k it needs the code side 1 sent at
// frame k - 4. 600 frames also take the 256-slot ring round twice.
TEST(LockstepExchange, WithoutLossBothAdvanceEveryFrameFourFramesLate) {
    ExchangePair p;
    for (int k = 0; k < 600; ++k) {
        ASSERT_TRUE(p.p0.call()) << "call " << k;
        ASSERT_TRUE(p.p1.call()) << "call " << k;
    }
    p.expectSameCommands(600);
    EXPECT_EQ(p.p0.hash, p.p1.hash);
    EXPECT_EQ(p.p0.x.stalledCalls, 0);
}

TEST(LockstepExchange, ComputerCommandsAreSteppedAsTheyTravel) {
    ExchangePair p;
    for (int k = 0; k < 12; ++k) {
        p.p0.x.exchange(17); // swap and drop in one frame: does not fit four bits
        p.p1.x.exchange(2);
    }
    // 17 is cut to 1 in the sender's own ring as well; if it kept 17, the two machines would step
    // different commands. Frame 8 was stored at frame 4, well within the 12 calls.
    EXPECT_EQ(p.p0.x.codes[8][0], 17 & 0x0F);
    EXPECT_EQ(p.p1.x.codes[8][0], 17 & 0x0F);
}

TEST(LockstepExchange, LossReorderingAndDuplicationKeepBothIdentical) {
    platform::UdpShimSettings settings;
    settings.seed = 2024;
    settings.loss = 0.2;
    settings.reorder = 0.2;
    settings.duplicate = 0.2;
    platform::UdpShim shim(settings);
    platform::ScopedUdpShim installed(shim);
    ExchangePair p;
    const int frames = 6000;
    // Both keep calling until the slower one is done, since the one behind still needs the other's
    // packets. The cap of 20 rounds a frame turns a deadlock into a failure instead of a hang.
    for (int k = 0; k < 20 * frames && (p.p0.steps < frames || p.p1.steps < frames); ++k) {
        p.p0.call();
        p.p1.call();
    }
    p.expectSameCommands(frames);
    EXPECT_GT(shim.dropped, 1000);
    EXPECT_GT(shim.delayed, 1000);
    EXPECT_GT(shim.duplicated, 1000);
}

TEST(LockstepExchange, SixPacketsLostOneWayDoNotStallForGood) {
    int toDrop = 0;
    bool fromZero = false;
    platform::UdpShimSettings settings;
    // The size picks out lockstep packets and fromZero the direction; toDrop stops at zero, so
    // exactly six are lost.
    settings.dropIf = [&](const uint8_t*, size_t n) { return n == 4 && fromZero && toDrop > 0 && toDrop-- > 0; };
    platform::UdpShim shim(settings);
    platform::ScopedUdpShim installed(shim);
    ExchangePair p;
    for (int k = 0; k < 2000 && (p.p0.steps < 400 || p.p1.steps < 400); ++k) {
        // Six is the critical number. Frame 104's code travels in the packets built at frames 100
        // to 105, so losing those leaves no regular packet with it, and only a re-send of an older
        // one can free side 1.
        if (k == 100) toDrop = 6; // a 100 ms outage in one direction
        fromZero = true;
        p.p0.call();
        fromZero = false;
        p.p1.call();
    }
    EXPECT_EQ(shim.dropped, 6);
    p.expectSameCommands(400);
}

TEST(LockstepExchange, ALaggingPeerFinishesFromAnEndedOne) {
    bool dropping = false;
    platform::UdpShimSettings settings;
    settings.dropIf = [&](const uint8_t*, size_t n) { return n == 4 && dropping; };
    platform::UdpShim shim(settings);
    platform::ScopedUdpShim installed(shim);
    ExchangePair p;
    const int end = 300;
    for (int k = 0; k < 3000 && p.p1.steps < end; ++k) {
        if (p.p0.steps < end) {
            // The last packet to arrive was built at frame 293 and reaches frame 297, so side 1
            // stalls at 298. Side 0's end-phase answers, built at 300 and 294, cover 299 to 304
            // and 293 to 298, which closes the gap.
            dropping = p.p0.steps >= end - 6; // side 0's last packets are lost
            p.p0.call();
            dropping = false;
        } else {
            p.p0.x.serveEndPhase();
        }
        if (p.p1.steps < end) p.p1.call();
    }
    EXPECT_GT(shim.dropped, 0);
    p.expectSameCommands(end);
}

TEST(LockstepExchange, APeerThatStopsLeavesTheOtherStalledOnePerCall) {
    ExchangePair p;
    for (int k = 0; k < 50; ++k) {
        ASSERT_TRUE(p.p0.call());
        ASSERT_TRUE(p.p1.call());
    }
    // Side 1's last packet carried its commands up to frame 53.
    int advanced = 0;
    for (int k = 0; k < 4; ++k) advanced += p.p0.call() ? 1 : 0;
    EXPECT_EQ(advanced, 4);
    for (int k = 1; k <= 200; ++k) {
        ASSERT_FALSE(p.p0.call());
        ASSERT_EQ(p.p0.x.stalledCalls, k);
    }
    EXPECT_EQ(p.p0.x.frame, 54);
}

TEST(LockstepExchange, PhaseOneFromAPeerStillBeforeTheMatchIsAnswered) {
    ExchangePair p;
    p.b.sendText("phase_1");
    p.p0.x.exchange(0);
    int answers = 0;
    // Side 0's own lockstep packet may be waiting here too, so only the "phase_2" texts are
    // counted.
    for (const auto& d : readAll(p.b)) answers += d == "phase_2" ? 1 : 0;
    EXPECT_EQ(answers, CpeerLink::kBurst);
}

// An exchange stalled at frame 4 (the peer never sent), with its ring and link
// as they were before a datagram arrived.
struct Stalled : ExchangePair {
    platform::UdpSocket stranger;
    Stalled() {
        // Frames 0 to 3 step on the ring's initial zeros; the fifth call finds no code from side 1
        // for frame 4 and stalls.
        for (int k = 0; k < 5; ++k) p0.x.exchange(3);
        EXPECT_EQ(p0.x.frame, 4);
        EXPECT_EQ(stranger.open(0), platform::UdpOpenResult::ok);
    }
    void expectUnchangedBy(const std::string& datagram, bool fromStranger, bool peerLeft = false) {
        int before[256][2];
        std::memcpy(before, p0.x.codes, sizeof before);
        const int stalled = p0.x.stalledCalls;
        const std::string status = a.statusText();
        const int state = a.state;
        if (fromStranger) stranger.sendTo({kLoopback, static_cast<uint16_t>(portA)}, datagram.data(), datagram.size());
        else b.sendBytes(datagram.data(), datagram.size());
        // The frame's command was already given, so this call must leave even the own column
        // alone; the memcmp covers both columns.
        EXPECT_FALSE(p0.x.exchange(3));
        EXPECT_EQ(std::memcmp(before, p0.x.codes, sizeof before), 0);
        EXPECT_EQ(p0.x.frame, 4);
        EXPECT_EQ(p0.x.stalledCalls, stalled + 1);
        EXPECT_EQ(a.statusText(), status);
        EXPECT_EQ(a.state, state);
        EXPECT_EQ(a.peerLeft, peerLeft);
    }
};

TEST(LockstepExchange, BadDatagramsChangeNothing) {
    Stalled s;
    std::mt19937 rnd(7);
    // 4 is left out because that is the size of a real packet; those cases follow one by one.
    for (int n : {0, 1, 2, 3, 5, 6, 7, 31, 32, 33, 64, 500, 1000}) {
        SCOPED_TRACE(n);
        std::string junk(static_cast<size_t>(n), '\0');
        for (auto& ch : junk) ch = static_cast<char>(rnd());
        s.expectUnchangedBy(junk, false);
    }
    SCOPED_TRACE("4 bytes");
    s.expectUnchangedBy("C:07", false);             // a late character pick: frame byte 67
    s.expectUnchangedBy("\x03\x11\x11\x11"s, false); // one frame behind the window
    s.expectUnchangedBy("\x0e\x11\x11\x11"s, false); // ten ahead
    s.expectUnchangedBy("\x05\x11\x11\x11"s, true);  // a good packet, but from a stranger
    s.expectUnchangedBy("dead", false, true);        // only the peer-left flag

    // The same good packet from the peer does enter the ring.
    s.b.sendBytes("\x05\x11\x11\x11", 4);
    // Byte 0 is 5, so the packet also holds frame 4, the one side 0 was waiting for, and the call
    // advances.
    EXPECT_TRUE(s.p0.x.exchange(3));
    EXPECT_EQ(s.p0.x.codes[5][1], 1);
}

TEST(LockstepExchange, AStrangersFloodBetweenEveryCallStallsNeitherAndChangesNoCommand) {
    ExchangePair p;
    Stranger stranger(p);
    int stalled[2] = {0, 0};
    for (int k = 0; k < 600; ++k) {
        stranger.flood(100);
        stalled[0] += p.p0.call() ? 0 : 1;
        stranger.flood(100);
        stalled[1] += p.p1.call() ? 0 : 1;
    }
    EXPECT_LE(stalled[0], 3);
    EXPECT_LE(stalled[1], 3);
    // With at most 3 stalls in 600 calls each side has stepped at least 597 frames, so 590 leaves
    // some room.
    p.expectSameCommands(590);
    EXPECT_FALSE(p.a.peerLeft);
    EXPECT_FALSE(p.b.peerLeft);
}

// Side 0 has ended at frame 65, where the select's "C:" and "D:" read as
// packets of a peer 2 and 1 frames short.
struct Ended : ExchangePair {
    static constexpr int kEnd = 65;
    // The frame is set directly, with no steps played, so the ring keeps its reset contents. That
    // is enough here, as the expected answers are built from the same ring.
    Ended() { p0.x.frame = kEnd; }
    // The datagrams side 0 sends when `datagram` comes from side 1.
    std::vector<std::string> answerTo(const std::string& datagram) {
        b.sendBytes(datagram.data(), datagram.size());
        p0.x.serveEndPhase();
        return readAll(b);
    }
};

TEST(LockstepExchange, TheEndPhaseAnswersOnlyAPeerThatCanBeShort) {
    // A peer stalled at frame g sends g + 4 in byte 0.
    auto stalledAt = [](int g, uint8_t b1 = 0x11) {
        return std::string{static_cast<char>((g + ClockstepExchange::kDelay) & 255), static_cast<char>(b1), 0x11, 0x11};
    };
    const int end = Ended::kEnd;
    struct Case {
        const char* name;
        std::string datagram;
        bool answered;
    };
    // To step frame 64 side 0 needed a code that side 1 sends no earlier than frame 60, so a peer
    // can be one to five frames short and byte 0 lies between 64 and 68. "C:05" (67) and the "D:"
    // seeds (68) fall in that range and must be told apart by their text, whereas "C" with other
    // codes is a real packet.
    const Case cases[] = {
        {"one frame short", stalledAt(end - 1), true},
        {"five frames short", stalledAt(end - 5), true},
        {"codes 3 and 10 in byte 1", stalledAt(end - 3, ':'), true},
        {"frame byte 'C' with other codes", "C\x11\x11\x11", true},
        {"at the end", stalledAt(end), false},
        {"an ended peer's older re-send", stalledAt(end - ClockstepExchange::kResendBack), false},
        {"the older of a short peer's re-sent pair", stalledAt(end - 1 - ClockstepExchange::kResendBack), false},
        {"ahead", stalledAt(end + 1), false},
        {"a pick", "C:05", false},
        {"a handicap", "H:1", false},
        {"a seed", "D:\x01\x02"s, false},
        {"a seed of zeros", "D:\0\0"s, false},
        {"dead", "dead", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pair for each case, so no datagram or state carries over.
        Ended e;
        const auto sent = e.answerTo(c.datagram);
        if (!c.answered) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        // The current packet and the one six frames older.
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0], e.p0.packetAt(end));
        EXPECT_EQ(sent[1], e.p0.packetAt(end - ClockstepExchange::kResendBack));
    }
}

TEST(LockstepExchange, TwoEndedExchangesFallSilentWithinAFewFrames) {
    int sent = 0;
    platform::UdpShimSettings settings;
    // Used purely as a counter: it returns false and drops nothing.
    settings.dropIf = [&](const uint8_t*, size_t) {
        ++sent;
        return false;
    };
    platform::UdpShim shim(settings);
    platform::ScopedUdpShim installed(shim);
    ExchangePair p;
    const int end = 300;
    for (int k = 0; k < 2 * end && (p.p0.steps < end || p.p1.steps < end); ++k) {
        if (p.p0.steps < end) p.p0.call();
        if (p.p1.steps < end) p.p1.call();
    }
    std::vector<int> perFrame;
    for (int f = 0; f < 60; ++f) {
        const int before = sent;
        p.p0.x.serveEndPhase();
        p.p1.x.serveEndPhase();
        perFrame.push_back(sent - before);
    }
    // The first three rounds may still answer packets left over from play. After that a single
    // datagram would mean the two ended sides keep answering each other.
    for (int f = 3; f < 60; ++f) EXPECT_EQ(perFrame[f], 0) << "frame " << f;
    p.expectSameCommands(end);
}

} // namespace
