/*
 * Sends and receives IPv4 datagrams through one non-blocking descriptor per UdpSocket, with
 * addresses and ports in host order outside the system calls. A send goes straight to the kernel
 * unless a shim is installed in g_shim, which then drops, copies or holds it back by seeded random
 * numbers. Held datagrams have no timer: later sends and receive calls count them down and push
 * them out. Installing another shim, or closing the socket they came from, discards them.
 */
#include "platform/udp_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

sockaddr_in toSockaddr(const UdpEndpoint& e) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(e.port);
    a.sin_addr.s_addr = htonl(e.address);
    return a;
}

// A datagram goes out whole or not at all, so anything but the full count is a failure, including
// a full send buffer on the non-blocking socket. An empty datagram succeeds with 0 == 0.
bool rawSend(int fd, const UdpEndpoint& to, const void* data, size_t size) {
    sockaddr_in a = toSockaddr(to);
    ssize_t n = ::sendto(fd, data, size, 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    return n == static_cast<ssize_t>(size);
}

UdpShim* g_shim = nullptr;

} // namespace

struct UdpShim::Impl {
    struct Held {
        int fd;
        UdpEndpoint to;
        std::vector<uint8_t> bytes;
        int sendsLeft; // released behind this many later sends...
        int pollsLeft; // ...or after this many receive calls, whichever first
    };

    UdpShimSettings settings;
    uint64_t state;
    std::vector<Held> held;

    explicit Impl(UdpShimSettings s) : settings(std::move(s)), state(settings.seed) {}

    // splitmix64: the shim's own numbers, apart from the game's generator.
    uint64_t next() {
        uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // The top 53 bits scaled by 2^-53 give a value from 0 up to but not including 1, so p = 1
    // always hits. With p = 0 no number is drawn, so a disabled setting leaves the sequence for
    // the others unshifted.
    bool chance(double p) { return p > 0.0 && static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }

    void releaseDue(bool bySend) {
        for (size_t i = 0; i < held.size();) {
            Held& h = held[i];
            if (bySend) --h.sendsLeft;
            else --h.pollsLeft;
            if (h.sendsLeft <= 0 || h.pollsLeft <= 0) {
                rawSend(h.fd, h.to, h.bytes.data(), h.bytes.size());
                // The next entry slides into slot i, so i stays put here.
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }

    bool send(UdpShim& owner, int fd, const UdpEndpoint& to, const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        bool ok = true;
        // dropIf is asked before any number is drawn. A dropped or held datagram still returns
        // true, as a sender over a real network would not learn of the loss.
        if (settings.dropIf && settings.dropIf(bytes, size)) {
            ++owner.dropped;
        } else if (chance(settings.loss)) {
            ++owner.dropped;
        } else {
            const int copies = chance(settings.duplicate) ? 2 : 1;
            if (copies == 2) ++owner.duplicated;
            for (int c = 0; c < copies; ++c) {
                if (chance(settings.reorder)) {
                    ++owner.delayed;
                    const int behind = 1 + static_cast<int>(next() % 3);
                    // The extra 1 pays for the releaseDue at the end of this same call. With
                    // behind = 1, sendsLeft starts at 2, falls to 1 now and to 0 in the next send,
                    // after that one's own datagram has gone out.
                    held.push_back(Held{fd, to, std::vector<uint8_t>(bytes, bytes + size), behind + 1, 32});
                } else {
                    ok = rawSend(fd, to, data, size) && ok;
                }
            }
        }
        releaseDue(true);
        return ok;
    }

    void forget(int fd) {
        // The kernel may give the same descriptor number to a later socket, so close calls this
        // before the number is freed.
        std::erase_if(held, [fd](const Held& h) { return h.fd == fd; });
    }
};

UdpShim::UdpShim(UdpShimSettings settings) : impl(std::make_unique<Impl>(std::move(settings))) {}
UdpShim::~UdpShim() {
    if (g_shim == this) g_shim = nullptr;
}

void installUdpShim(UdpShim* shim) {
    if (g_shim && g_shim != shim) g_shim->impl->held.clear();
    g_shim = shim;
}

bool parseIpv4(std::string_view text, uint32_t& address) {
    // 15 characters is the longest dotted quad, 255.255.255.255. The zeroed 16-byte buffer
    // supplies the terminator that inet_pton needs and a string_view may lack; address is written
    // only on success.
    if (text.empty() || text.size() > 15) return false;
    char buf[16] = {};
    std::memcpy(buf, text.data(), text.size());
    in_addr a{};
    if (::inet_pton(AF_INET, buf, &a) != 1) return false;
    address = ntohl(a.s_addr);
    return true;
}

std::string formatIpv4(uint32_t address) {
    in_addr a{};
    a.s_addr = htonl(address);
    char buf[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a, buf, sizeof buf);
    return buf;
}

bool isLoopbackAddress(uint32_t address) { return (address >> 24) == 127; }

bool localAddressToward(uint32_t peer, uint32_t& local) {
    // A connected datagram socket sends nothing but learns its route's source.
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in to = toSockaddr(UdpEndpoint{peer, 9});
    bool ok = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
        sockaddr_in me{};
        socklen_t len = sizeof me;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&me), &len) == 0) {
            local = ntohl(me.sin_addr.s_addr);
            ok = true;
        }
    }
    ::close(fd);
    return ok;
}

UdpSocket::~UdpSocket() { close(); }

UdpOpenResult UdpSocket::open(uint16_t port) {
    close();
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return UdpOpenResult::noSocket;
    // Anyone who knows the port can queue datagrams ahead of the peer's, and
    // the default buffer holds only about 250 small ones before the kernel
    // drops what comes next, the peer's too. 1 MiB (capped by the system's
    // net.core.rmem_max) holds thousands between two reads; refused, the
    // socket works as before.
    constexpr int kReceiveBufferBytes = 1 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes, sizeof kReceiveBufferBytes);
    sockaddr_in a = toSockaddr(UdpEndpoint{INADDR_ANY, port});
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        // Saved first, since close may overwrite errno.
        const int err = errno;
        ::close(fd);
        return err == EADDRINUSE ? UdpOpenResult::portInUse : UdpOpenResult::bindFailed;
    }
    // Port 0 lets the system choose, so the real number is read back. fd_ and port_ are set only
    // after the bind, so a failed open leaves the socket closed.
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
    fd_ = fd;
    port_ = ntohs(bound.sin_port);
    return UdpOpenResult::ok;
}

bool UdpSocket::sendTo(const UdpEndpoint& to, const void* data, size_t size) {
    if (fd_ < 0) return false;
    if (g_shim) return g_shim->impl->send(*g_shim, fd_, to, data, size);
    return rawSend(fd_, to, data, size);
}

bool UdpSocket::receive(void* buffer, size_t capacity, size_t& length, UdpEndpoint& from) {
    if (fd_ < 0) return false;
    // Runs before the read and even when nothing waits, so polling alone frees a held datagram on
    // the 32nd call if no sends do so sooner.
    if (g_shim) g_shim->impl->releaseDue(false);
    sockaddr_in a{};
    socklen_t len = sizeof a;
    // MSG_TRUNC: the true length, so a cut datagram can be told from a whole one.
    for (;;) {
        ssize_t n = ::recvfrom(fd_, buffer, capacity, MSG_TRUNC, reinterpret_cast<sockaddr*>(&a), &len);
        if (n >= 0) {
            length = static_cast<size_t>(n);
            from = UdpEndpoint{ntohl(a.sin_addr.s_addr), ntohs(a.sin_port)};
            return true;
        }
        if (errno != EINTR) return false; // EAGAIN: none waiting; anything else reads as none too
    }
}

bool UdpSocket::waitForDatagram(int ms) {
    if (fd_ < 0) return false;
    // Held datagrams of the shim go out on the caller's next read.
    pollfd p{fd_, POLLIN, 0};
    // A timeout, an error or a signal that interrupts the wait all give false; a negative ms waits
    // without limit.
    return ::poll(&p, 1, ms) > 0 && (p.revents & POLLIN) != 0;
}

void UdpSocket::close() {
    if (fd_ < 0) return;
    if (g_shim) g_shim->impl->forget(fd_);
    ::close(fd_);
    fd_ = -1;
    port_ = 0;
}

} // namespace platform
