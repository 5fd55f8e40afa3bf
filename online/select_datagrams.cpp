/*
 * Turns the rival's select datagrams into CselectKnowledge and builds our own from it. The
 * functions keep no state: the caller passes the knowledge and whether it was full when the frame
 * began.
 */
#include "online/select_datagrams.h"

#include "battle/character_table.h"
#include "online/peer_link.h"

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

SelectReply applySelectDatagram(CselectKnowledge& k, int side, bool fullAtStart, const std::string& bytes) {
    const int rival = 1 - side;
    if (bytes == peer_text::kDead) return kSelectDead;
    if (bytes == "allgot") {
        // Counts only if we were full too; otherwise it is ignored and a later repeat does the
        // job.
        k.synced = k.synced || fullAtStart;
        return kSelectNothing;
    }
    if (bytes == peer_text::kPhase1) {
        // The rival asks for the phase handshake only once synced, so under
        // full knowledge it stands for its lost "allgot"; before we know its
        // row it is the lobby's handshake, whose "phase_2" it missed.
        if (fullAtStart) k.synced = true;
        else if (k.rows[rival] < 0) return kSelectAnswerPhase;
        return kSelectNothing;
    }
    if (bytes.size() == 4 && bytes[0] == 'C' && bytes[1] == ':' && isDigit(bytes[2]) && isDigit(bytes[3])) {
        const int row = (bytes[2] - '0') * 10 + (bytes[3] - '0');
        // Two digits reach 99, so a row past the table is dropped and the former value stays.
        if (row < kCharacterRows) k.rows[rival] = row;
        return kSelectNothing;
    }
    if (bytes.size() == 3 && bytes[0] == 'H' && bytes[1] == ':' && bytes[2] >= '0' && bytes[2] <= '3') {
        k.handicaps[rival] = bytes[2] - '0';
        return kSelectNothing;
    }
    if (bytes.size() == 4 && bytes[0] == 'D' && bytes[1] == ':' && side == 1) {
        // The casts keep bytes from 0x80 up positive: 0x12 0x34 gives 18 * 256 + 52 = 4660.
        const int seed = static_cast<uint8_t>(bytes[2]) * 256 + static_cast<uint8_t>(bytes[3]);
        if (seed != 0) k.seed = seed;
    }
    return kSelectNothing;
}

bool mayBeSelectPickOrSeed(const std::string& bytes) {
    return bytes.size() == 4 && (bytes[0] == 'C' || bytes[0] == 'D') && bytes[1] == ':';
}

std::vector<std::string> ownSelectDatagrams(const CselectKnowledge& k, int side, bool fullAtStart) {
    std::vector<std::string> out;
    const int row = k.rows[side], handicap = k.handicaps[side];
    // An unknown row of -1 becomes "C:0/", which the receiver's digit test rejects; an unknown
    // handicap likewise becomes "H:/".
    out.push_back({'C', ':', char('0' + row / 10 % 10), char('0' + row % 10)});
    out.push_back({'H', ':', char('0' + handicap % 10)});
    if (fullAtStart) out.push_back("allgot");
    // Built from single characters, so zero bytes survive: seed 256 is sent as 1, 0.
    if (side == 0) out.push_back({'D', ':', char(k.seed >> 8 & 0xFF), char(k.seed & 0xFF)});
    return out;
}
