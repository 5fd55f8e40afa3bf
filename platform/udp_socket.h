#pragma once
// One non-blocking IPv4 UDP socket bound to a local port on all addresses:
// datagrams to a dotted-quad address and port, and the next waiting datagram
// with its true length and its sender. Tests may put a shim in front of every
// socket's sends that loses, reorders and duplicates datagrams, seeded.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// An IPv4 address and port, both in host order.
struct UdpEndpoint {
    uint32_t address = 0;
    uint16_t port = 0;
    bool operator==(const UdpEndpoint&) const = default;
};

// Dotted-quad text ("127.0.0.1") to an address; false for anything else,
// so bad text never becomes some address that was not asked for.
bool parseIpv4(std::string_view text, uint32_t& address);
std::string formatIpv4(uint32_t address);
bool isLoopbackAddress(uint32_t address);
// The local address this machine sends from on the route to `peer`; false when
// there is no route.
bool localAddressToward(uint32_t peer, uint32_t& local);

enum class UdpOpenResult { ok, noSocket, portInUse, bindFailed };

class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Binds a new socket to `port` on all local addresses (0 picks a free
    // port); an open socket is closed first.
    UdpOpenResult open(uint16_t port);
    bool isOpen() const { return fd_ >= 0; }
    // The port the socket is bound to (0 while closed).
    uint16_t boundPort() const { return port_; }
    // False when the datagram could not be handed to the system.
    bool sendTo(const UdpEndpoint& to, const void* data, size_t size);
    // The next waiting datagram: its first `capacity` bytes into `buffer`, its
    // whole length into `length` (longer than `capacity` when it was cut) and
    // its sender. False when none waits (or the socket is closed).
    bool receive(void* buffer, size_t capacity, size_t& length, UdpEndpoint& from);
    // Waits until a datagram waits or `ms` milliseconds have passed (harnesses
    // that pace a peer in real time); true when one waits.
    bool waitForDatagram(int ms);
    void close();

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

// The tests' shim: every datagram sent by any socket passes it. Seeded, so a
// run is reproducible; the counts tell what it did.
struct UdpShimSettings {
    uint64_t seed = 1;
    double loss = 0.0;      // share of datagrams dropped
    double duplicate = 0.0; // share of those sent twice
    double reorder = 0.0;   // share held back behind one to three later sends
    // Datagrams for which this is true are always dropped.
    std::function<bool(const uint8_t* data, size_t size)> dropIf;
};

class UdpShim {
public:
    explicit UdpShim(UdpShimSettings settings);
    ~UdpShim();
    UdpShim(const UdpShim&) = delete;
    UdpShim& operator=(const UdpShim&) = delete;

    int dropped = 0;
    int duplicated = 0;
    int delayed = 0;

    struct Impl;
    std::unique_ptr<Impl> impl;
};

// nullptr removes the shim (held datagrams are then dropped).
void installUdpShim(UdpShim* shim);

class ScopedUdpShim {
public:
    explicit ScopedUdpShim(UdpShim& shim) { installUdpShim(&shim); }
    ~ScopedUdpShim() { installUdpShim(nullptr); }
    ScopedUdpShim(const ScopedUdpShim&) = delete;
    ScopedUdpShim& operator=(const ScopedUdpShim&) = delete;
};

} // namespace platform
