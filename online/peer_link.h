#pragma once
// The single network endpoint of online play: one non-blocking UDP socket that
// talks to exactly one peer. It owns the connection handshake that makes the
// two peers side 0 and side 1, the phase handshake that tells both that both
// have decided, the closing "dead", and the status text the online screens
// show (Shift-JIS bytes). Every call polls; nothing waits.
//
// Only datagrams from the configured peer address and port are read, whole:
// anything from elsewhere and anything longer than 32 bytes is dropped. Every
// loop that reads "until none is left" reads within one ReadBudget: at most
// kReadBound datagrams of the peer and, apart from them, at most kSkipBound
// dropped ones, so a stranger's flood costs reads but neither holds a frame
// nor crowds out the peer's datagrams behind it.
#include "platform/udp_socket.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace peer_status {
extern const char* const kClosed;         // "未接続"
extern const char* const kConnecting;     // "接続：応答待ち"
extern const char* const kConnected;      // "接続中"
extern const char* const kWaitingRival;   // "接続中：相手の決定を待っています"
extern const char* const kRivalWaiting;   // "接続中：相手が決定を待っています"
extern const char* const kPortInUse;      // "接続失敗：ポートが使用中です"
extern const char* const kBadAddress;     // "接続失敗：相手のアドレスが不正です"
extern const char* const kBadPort;        // "接続失敗：ポート番号が不正です"
extern const char* const kSelf;           // "接続失敗：自分自身には接続できません"
extern const char* const kNoAnswer;       // "接続失敗：相手の応答がありません"
extern const char* const kNoSocket;       // "接続失敗：ソケットを開けません"
} // namespace peer_status

namespace peer_text {
constexpr std::string_view kConnect = "connect";
constexpr std::string_view kResponse = "responce"; // spelled as the peers speak it
constexpr std::string_view kPhase1 = "phase_1";
constexpr std::string_view kPhase2 = "phase_2";
constexpr std::string_view kDead = "dead";
} // namespace peer_text

class CpeerLink {
public:
    static constexpr int kReceiveSize = 32;
    static constexpr int kReadBound = 64; // the peer's datagrams read per "read them all"
    // Dropped datagrams read per "read them all": more than the socket's
    // receive buffer holds (about 2,500 small ones at 1 MiB, which the kernel
    // doubles), so one call empties whatever a stranger queued.
    static constexpr int kSkipBound = 4096;
    static constexpr int kBurst = 8;      // "responce", "phase_2" and "dead" go out this often
    static constexpr int kStartCountdown = 60;
    static constexpr int kPhaseResend = 30;

    enum State { kStateClosed = 0, kStateConnecting = 1, kStateConnected = 2 };

    CpeerLink();
    ~CpeerLink();
    CpeerLink(const CpeerLink&) = delete;
    CpeerLink& operator=(const CpeerLink&) = delete;

    // Binds the local port and aims at the peer. Refuses (link closed, false,
    // a status saying why) a bad address, a port that is 0, a taken port and
    // a link to this very socket; on success the link is connecting.
    bool open(int localPort, int remotePort, const std::string& ipText);
    // Whether open() takes this text as the peer's address: a dotted quad of
    // one machine (not the any, broadcast or multicast address).
    static bool acceptsAddress(const std::string& ipText);
    // One frame of the connection handshake: 0 pending, 1 connected as side 0,
    // 2 connected as side 1.
    int handshake();
    // One frame of the phase handshake: true once both peers have decided.
    bool syncPhase(bool decided);
    // "dead" eight times (when open), socket closed, status "未接続".
    void close();
    // What one "read them all" may still read.
    struct ReadBudget {
        int datagrams = kReadBound;
        int skips = kSkipBound;
    };
    // Reads and drops what waits, within one budget.
    void drain();
    // The next datagram from the peer, whole (zero bytes included), skipping
    // datagrams from elsewhere and over-long ones; false when none waits or
    // the budget is spent. A loop that reads what waits passes one budget to
    // every call.
    bool receive(std::string& bytes, ReadBudget& budget);
    // receive() with a budget of its own.
    bool receiveText(std::string& text);
    std::string statusText() const { return status; }

    // Raw datagrams for the lockstep packets and the seed.
    bool sendBytes(const void* data, size_t size);
    void sendText(std::string_view text, int times = 1);

    std::string status;
    platform::UdpSocket udpSocket;
    bool peerLeft = false;
    int localPort = 0;
    int remotePort = 0;
    uint8_t receiveBuffer[kReceiveSize] = {};
    int state = kStateClosed;
    platform::UdpEndpoint remoteAddr;
    platform::UdpEndpoint localAddr;
    int countdown = kStartCountdown;
    int handshakeStage = 0;
    int phaseCounter = 0;
    // The side this link connected as (-1 while not connected): a side 1
    // answers a caller that missed every "responce".
    int connectedSide = -1;
    // This peer's address on the route to the peer, for breaking a tie.
    uint32_t ownAddress = 0;

private:
    enum Read { kReadNone = -1, kRejected = -2 };
    // One datagram into receiveBuffer: its length, or kReadNone / kRejected.
    int readOne();
    // The next datagram of the peer into receiveBuffer within the budget: its
    // length, or kReadNone.
    int readPeer(ReadBudget& budget);
    bool isText(int length, std::string_view text) const;
    void connectAs(int side);
    bool refuse(const char* why);
    // A tie of two callers goes to the peer whose endpoint is the higher.
    bool ownEndpointIsHigher() const;
};
