#pragma once
// Keeps the field commands of both machines the same: each frame the local
// command is recorded for four frames ahead and the last six own commands go
// to the peer in one 4-byte packet; the match advances a frame only when both
// commands of that frame are known.
//
// Packet (f = the sender's frame, all frames mod 256, codes as 4 bits):
//   byte 0: f + 4
//   byte 1: code(f + 4) << 4 | code(f + 3)
//   byte 2: code(f + 2) << 4 | code(f + 1)
//   byte 3: code(f)     << 4 | code(f - 1)
//
// Only a datagram of exactly 4 bytes whose frame byte lies 0 to 9 frames ahead
// of our frame (where every real packet lies) enters the ring; "dead" never
// does. While stalled the exchange re-sends its current packet and the one of
// six frames earlier every kResendEvery calls, so no loss stalls both peers
// for good.
#include <cstdint>

class CpeerLink;

class ClockstepExchange {
public:
    static constexpr int kRing = 256;
    static constexpr int kDelay = 4;         // a command read at f is stepped at f + 4
    static constexpr int kWindow = 9;        // frames ahead a real packet's frame byte can be
    static constexpr int kMaxLag = 5;        // frames a peer can be behind
    static constexpr int kResendEvery = 10;  // stalled calls between re-sends
    static constexpr int kResendBack = 6;    // the older packet re-sent with the current one
    static constexpr int kPacketSize = 4;

    ClockstepExchange(CpeerLink* link, int side);

    void reset();
    // One call per rendered frame: true when the frame advanced; the match
    // then steps codes[(frame - 1) mod 256].
    bool exchange(int ownCode);
    // In the end phase, instead of exchange: a peer still short of our end
    // frame is sent what it needs to get there; nothing else is answered.
    void serveEndPhase();

    // The packet as built at frame `at`.
    void buildPacket(int at, uint8_t out[kPacketSize]) const;

    int stalledCalls = 0;
    CpeerLink* link;
    int codes[kRing][2];
    int frame = 0;
    int side;
    bool sentThisFrame = false;

private:
    void sendPacket(int at);
    void sendRecoveryPair();
    // Reads what waits; in the end phase packets only show where the peer is.
    void readPackets(bool endPhase);
};
