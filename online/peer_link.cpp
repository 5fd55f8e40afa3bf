/*
 * Keeps a link to one peer over a polled UDP socket. open() checks its arguments, binds and starts
 * connecting, handshake() is then called once a frame until it names a side, and syncPhase() later
 * agrees that both have decided. Incoming data takes one path, readOne() under readPeer(), and
 * lands in the shared receiveBuffer, so a message must be compared or copied before the next read.
 * UDP may lose anything, which is why messages are repeated on a counter or sent in bursts.
 */
#include "online/peer_link.h"

#include <cstring>

namespace peer_status {
const char* const kClosed = "\x96\xa2\x90\xda\x91\xb1";
const char* const kConnecting = "\x90\xda\x91\xb1\x81\x46\x89\x9e\x93\x9a\x91\xd2\x82\xbf";
const char* const kConnected = "\x90\xda\x91\xb1\x92\x86";
const char* const kWaitingRival = "\x90\xda\x91\xb1\x92\x86\x81\x46\x91\x8a\x8e\xe8\x82\xcc\x8c\x88\x92\xe8\x82\xf0"
                                  "\x91\xd2\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7";
const char* const kRivalWaiting = "\x90\xda\x91\xb1\x92\x86\x81\x46\x91\x8a\x8e\xe8\x82\xaa\x8c\x88\x92\xe8\x82\xf0"
                                  "\x91\xd2\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7";
const char* const kPortInUse = "\x90\xda\x91\xb1\x8e\xb8\x94\x73\x81\x46\x83\x7c\x81\x5b\x83\x67\x82\xaa\x8e\x67"
                               "\x97\x70\x92\x86\x82\xc5\x82\xb7";
const char* const kBadAddress = "\x90\xda\x91\xb1\x8e\xb8\x94\x73\x81\x46\x91\x8a\x8e\xe8\x82\xcc\x83\x41\x83\x68"
                                "\x83\x8c\x83\x58\x82\xaa\x95\x73\x90\xb3\x82\xc5\x82\xb7";
const char* const kBadPort = "\x90\xda\x91\xb1\x8e\xb8\x94\x73\x81\x46\x83\x7c\x81\x5b\x83\x67\x94\xd4\x8d\x86"
                             "\x82\xaa\x95\x73\x90\xb3\x82\xc5\x82\xb7";
const char* const kSelf = "\x90\xda\x91\xb1\x8e\xb8\x94\x73\x81\x46\x8e\xa9\x95\xaa\x8e\xa9\x90\x67\x82\xc9\x82\xcd"
                          "\x90\xda\x91\xb1\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1";
const char* const kNoAnswer = "\x90\xda\x91\xb1\x8e\xb8\x94\x73\x81\x46\x91\x8a\x8e\xe8\x82\xcc\x89\x9e\x93\x9a\x82\xaa"
                              "\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
const char* const kNoSocket = "\x90\xda\x91\xb1\x8e\xb8\x94\x73\x81\x46\x83\x5c\x83\x50\x83\x62\x83\x67\x82\xf0"
                              "\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1";
} // namespace peer_status

CpeerLink::CpeerLink() = default;

// A link destroyed while open still tells the peer "dead" through close().
CpeerLink::~CpeerLink() { close(); }

// The failing exits of open() end here. The socket is closed directly and not through close(), so
// no "dead" goes out, and the status keeps the reason instead of the plain closed text.
bool CpeerLink::refuse(const char* why) {
    udpSocket.close();
    state = kStateClosed;
    connectedSide = -1;
    status = why;
    return false;
}

namespace {
bool parsePeerAddress(const std::string& ipText, uint32_t& address) {
    if (!platform::parseIpv4(ipText, address)) return false;
    return !(address == 0 || address == 0xFFFFFFFFu || (address >> 28) == 0xE);
}
} // namespace

bool CpeerLink::acceptsAddress(const std::string& ipText) {
    uint32_t address = 0;
    return parsePeerAddress(ipText, address);
}

bool CpeerLink::open(int local, int remote, const std::string& ipText) {
    // Must come before the fields change: close() sends "dead" to remoteAddr, which still names
    // the former peer here.
    if (udpSocket.isOpen()) close();
    localPort = local;
    remotePort = remote;
    peerLeft = false;
    countdown = kStartCountdown;
    handshakeStage = 0;
    phaseCounter = 0;
    connectedSide = -1;

    // The socket layer takes ports in 16 bits: a typed 120000 is port 54464.
    const auto localWire = static_cast<uint16_t>(local & 0xFFFF);
    const auto remoteWire = static_cast<uint16_t>(remote & 0xFFFF);
    uint32_t address = 0;
    // Nor the any address, a broadcast or a multicast group: none is one peer.
    if (!parsePeerAddress(ipText, address)) return refuse(peer_status::kBadAddress);
    // The signs are tested on the full numbers because the mask would turn -1 into 65535. A typed
    // 65536 wraps to 0 and is refused like 0 itself.
    if (local < 0 || remote < 0 || localWire == 0 || remoteWire == 0) return refuse(peer_status::kBadPort);
    // 0 stands for an unknown own address. It can't match the peer below, since parsePeerAddress()
    // has already refused 0; the loopback test still applies.
    if (!platform::localAddressToward(address, ownAddress)) ownAddress = 0;
    // The same port on an address of this machine is this socket itself.
    if (localWire == remoteWire && (platform::isLoopbackAddress(address) || address == ownAddress))
        return refuse(peer_status::kSelf);

    switch (udpSocket.open(localWire)) {
    case platform::UdpOpenResult::ok: break;
    case platform::UdpOpenResult::portInUse: return refuse(peer_status::kPortInUse);
    case platform::UdpOpenResult::noSocket:
    case platform::UdpOpenResult::bindFailed: return refuse(peer_status::kNoSocket);
    }
    // Only the port of localAddr is filled in; this machine's address for the tie-break is in
    // ownAddress.
    localAddr = platform::UdpEndpoint{0, localWire};
    remoteAddr = platform::UdpEndpoint{address, remoteWire};
    state = kStateConnecting;
    status = peer_status::kConnecting;
    return true;
}

int CpeerLink::readOne() {
    if (!udpSocket.isOpen()) return kReadNone;
    // Clears what the previous datagram left, so bytes past a short one read as zero.
    std::memset(receiveBuffer, 0, sizeof receiveBuffer);
    size_t length = 0;
    platform::UdpEndpoint from;
    if (!udpSocket.receive(receiveBuffer, sizeof receiveBuffer, length, from)) return kReadNone;
    // The link sends only to its peer and hears only its peer; a datagram cut
    // to the buffer would read as another message ("phase_2" as "phas").
    if (!(from == remoteAddr) || length > sizeof receiveBuffer) return kRejected;
    const int n = static_cast<int>(length);
    // Noted here, at the lowest level, so that a "dead" counts even when drain() throws the
    // datagram away. The flag stays set until open() clears it.
    if (isText(n, peer_text::kDead)) peerLeft = true;
    // A caller that lost all of our "responce" still calls; answer again.
    if (state == kStateConnected && connectedSide == 1 && isText(n, peer_text::kConnect))
        sendText(peer_text::kResponse);
    // An empty datagram returns 0, which is a valid length and differs from both negative results.
    return n;
}

// Matches the whole datagram, not a prefix. The length is compared first, so a negative read
// result never matches.
bool CpeerLink::isText(int length, std::string_view text) const {
    return length == static_cast<int>(text.size()) && std::memcmp(receiveBuffer, text.data(), text.size()) == 0;
}

// kReadNone means either that nothing waits or that one of the two allowances is used up; callers
// end their loop in both cases.
int CpeerLink::readPeer(ReadBudget& budget) {
    // A dropped datagram costs a read and a compare, never a place among the
    // peer's: otherwise a flood would use up the bound and leave the peer's
    // packets queued behind it until the kernel drops them with the rest.
    while (budget.datagrams > 0 && budget.skips > 0) {
        const int n = readOne();
        if (n == kReadNone) break;
        if (n != kRejected) {
            --budget.datagrams;
            return n;
        }
        --budget.skips;
    }
    return kReadNone;
}

// bytes is emptied first, so it is empty whenever the result is false. An empty datagram also
// leaves it empty but returns true.
bool CpeerLink::receive(std::string& bytes, ReadBudget& budget) {
    bytes.clear();
    const int n = readPeer(budget);
    if (n == kReadNone) return false;
    bytes.assign(reinterpret_cast<const char*>(receiveBuffer), static_cast<size_t>(n));
    return true;
}

bool CpeerLink::receiveText(std::string& text) {
    ReadBudget budget;
    return receive(text, budget);
}

void CpeerLink::drain() {
    ReadBudget budget;
    while (readPeer(budget) != kReadNone) {
    }
}

bool CpeerLink::sendBytes(const void* data, size_t size) {
    if (!udpSocket.isOpen()) return false;
    return udpSocket.sendTo(remoteAddr, data, size);
}

// Results of the single sends are ignored; a lost message is made up for by bursts or by the
// callers' resends.
void CpeerLink::sendText(std::string_view text, int times) {
    for (int i = 0; i < times; ++i) sendBytes(text.data(), text.size());
}

void CpeerLink::connectAs(int side) {
    // Drains while the state is still connecting, so that readOne() doesn't answer each queued
    // "connect" with another "responce". Copies left over from the peer's burst go the same way.
    drain();
    state = kStateConnected;
    countdown = kStartCountdown;
    handshakeStage = 0;
    phaseCounter = 0;
    connectedSide = side;
    status = peer_status::kConnected;
}

bool CpeerLink::ownEndpointIsHigher() const {
    // The address decides; the port matters only for two links on the same address.
    if (ownAddress != remoteAddr.address) return ownAddress > remoteAddr.address;
    return localAddr.port > remoteAddr.port;
}

int CpeerLink::handshake() {
    if (state != kStateConnecting) return 0;
    // Calls 1 to 59 only listen. The 60th brings the countdown to 0, where it stays, so "connect"
    // goes out on that call and on each later one until the link connects.
    if (countdown > 0) --countdown;
    if (countdown == 0) {
        handshakeStage = 1;
        sendText(peer_text::kConnect);
    }
    ReadBudget budget;
    for (int n; (n = readPeer(budget)) != kReadNone;) {
        if (isText(n, peer_text::kConnect)) {
            // Two callers that heard each other only after calling: the higher
            // endpoint answers, the lower waits for that answer. Only a side 1
            // ever says "responce", so two sides 0 cannot happen.
            if (handshakeStage == 0 || ownEndpointIsHigher()) {
                sendText(peer_text::kResponse, kBurst);
                connectAs(1);
                return 2;
            }
        } else if (isText(n, peer_text::kResponse)) {
            // A "responce" means the peer has already become side 1, so this end takes side 0.
            connectAs(0);
            return 1;
        }
    }
    return 0;
}

bool CpeerLink::syncPhase(bool decided) {
    if (state == kStateClosed) return false;
    if (decided) {
        // Counting from 0, "phase_1" goes out on the first decided call, then on the 31st and the
        // 61st. The repeats matter because an undecided peer consumes the message without
        // answering.
        if (phaseCounter % kPhaseResend == 0) sendText(peer_text::kPhase1);
        ++phaseCounter;
        ReadBudget budget;
        for (int n; (n = readPeer(budget)) != kReadNone;) {
            if (isText(n, peer_text::kPhase1)) {
                // The peer's "phase_1" proves that both have decided. This end finishes now and
                // sends no more "phase_1", so the burst is what lets the peer finish too.
                sendText(peer_text::kPhase2, kBurst);
                drain();
                status = peer_status::kConnected;
                return true;
            }
            if (isText(n, peer_text::kPhase2)) {
                drain();
                status = peer_status::kConnected;
                return true;
            }
        }
        status = peer_status::kWaitingRival;
        return false;
    }
    // While undecided, a "phase_1" only changes the status text; the reply waits for a resend that
    // arrives after our own decision.
    ReadBudget budget;
    for (int n; (n = readPeer(budget)) != kReadNone;)
        if (isText(n, peer_text::kPhase1)) status = peer_status::kRivalWaiting;
    return false;
}

void CpeerLink::close() {
    // Has to precede the socket's close, because sendBytes() refuses on a closed one. A repeated
    // close() therefore sends nothing.
    if (udpSocket.isOpen()) sendText(peer_text::kDead, kBurst);
    udpSocket.close();
    state = kStateClosed;
    connectedSide = -1;
    status = peer_status::kClosed;
}
