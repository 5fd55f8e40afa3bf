#include "online/lockstep_exchange.h"

#include "online/peer_link.h"
#include "online/select_datagrams.h"

#include <string>

namespace {
inline int ringIndex(int f) { return f & (ClockstepExchange::kRing - 1); }
} // namespace

ClockstepExchange::ClockstepExchange(CpeerLink* l, int s) : link(l), side(s) { reset(); }

void ClockstepExchange::reset() {
    for (auto& slot : codes) slot[0] = slot[1] = -1;
    for (int f = 0; f < kDelay; ++f) codes[f][0] = codes[f][1] = 0;
    frame = 0;
    sentThisFrame = false;
    stalledCalls = 0;
}

void ClockstepExchange::buildPacket(int at, uint8_t out[kPacketSize]) const {
    // An own code not yet stored (-1) goes out as its low four bits, 15.
    auto code = [&](int f) { return codes[ringIndex(f)][side] & 0x0F; };
    out[0] = static_cast<uint8_t>(ringIndex(at + 4));
    out[1] = static_cast<uint8_t>(code(at + 4) << 4 | code(at + 3));
    out[2] = static_cast<uint8_t>(code(at + 2) << 4 | code(at + 1));
    out[3] = static_cast<uint8_t>(code(at) << 4 | code(at - 1));
}

void ClockstepExchange::sendPacket(int at) {
    uint8_t packet[kPacketSize];
    buildPacket(at, packet);
    link->sendBytes(packet, sizeof packet);
}

void ClockstepExchange::sendRecoveryPair() {
    // Together they hold our codes of frame - 7 to frame + 4: any frame the
    // peer can be waiting for.
    sendPacket(frame);
    sendPacket(frame - kResendBack);
}

void ClockstepExchange::readPackets(bool endPhase) {
    std::string bytes;
    bool peerShort = false;
    CpeerLink::ReadBudget budget;
    while (link->receive(bytes, budget)) {
        // The peer missed our "phase_2" before the match and still asks.
        if (bytes == peer_text::kPhase1) {
            link->sendText(peer_text::kPhase2, CpeerLink::kBurst);
            continue;
        }
        // "dead" has set the link's peer-left flag; a real packet that spells
        // it is repeated by the next five.
        if (bytes.size() != kPacketSize || bytes == peer_text::kDead) continue;
        const int e = static_cast<uint8_t>(bytes[0]);
        if (endPhase) {
            // Only a peer's current packet shows it short (1 to 5 frames, as
            // far as it can lag); the older one of its re-sent pair lies 7 or
            // more back, and an ended peer's 6, so two ended peers fall
            // silent. A rival already in the select sends picks and seeds of
            // a packet's size; packets sent there in answer could be read as
            // a pick or a seed.
            const int behind = ringIndex(frame - (e - kDelay));
            if (behind >= 1 && behind <= kMaxLag && !mayBeSelectPickOrSeed(bytes)) peerShort = true;
            continue;
        }
        if (ringIndex(e - frame) > kWindow) continue;
        const auto b1 = static_cast<uint8_t>(bytes[1]), b2 = static_cast<uint8_t>(bytes[2]),
                   b3 = static_cast<uint8_t>(bytes[3]);
        const int other = 1 - side;
        codes[ringIndex(e)][other] = b1 >> 4;
        codes[ringIndex(e - 1)][other] = b1 & 0x0F;
        codes[ringIndex(e - 2)][other] = b2 >> 4;
        codes[ringIndex(e - 3)][other] = b2 & 0x0F;
        codes[ringIndex(e - 4)][other] = b3 >> 4;
        codes[ringIndex(e - 5)][other] = b3 & 0x0F;
    }
    if (peerShort) sendRecoveryPair();
}

bool ClockstepExchange::exchange(int ownCode) {
    if (!sentThisFrame) {
        // Stored as it travels, so both machines step the same command.
        codes[ringIndex(frame + kDelay)][side] = ownCode & 0x0F;
        sendPacket(frame);
        sentThisFrame = true;
    }
    readPackets(false);
    const int* now = codes[frame];
    if (now[0] == -1 || now[1] == -1) {
        ++stalledCalls;
        if (stalledCalls % kResendEvery == 0) sendRecoveryPair();
        return false;
    }
    // Slots the peer cannot reach yet: empty them before the ring comes round.
    const int other = 1 - side;
    for (int f = frame + 17; f <= frame + 31; ++f) codes[ringIndex(f)][other] = -1;
    frame = ringIndex(frame + 1);
    sentThisFrame = false;
    stalledCalls = 0;
    return true;
}

void ClockstepExchange::serveEndPhase() { readPackets(true); }
