// Two peers on loopback, each rendering at 60 frames per second on its own
// schedule (half a frame apart), trading field commands through the lockstep
// exchange: how many rendered frames pass from a command's read to its step,
// what share of rendered frames stalled, the longest stall and what one
// exchange call costs. A third socket may flood both peers' ports meanwhile.
//
//   lockstep_bench [seconds=10] [loss=0] [flood=0]
//     loss also reorders and duplicates; flood is a stranger's 4-byte
//     datagrams per frame to each peer, sent evenly over time
#include "online/lockstep_exchange.h"
#include "online/peer_link.h"
#include "platform/clock.h"
#include "platform/udp_socket.h"

#include "online/online_match.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

int freePort() {
    platform::UdpSocket probe;
    return probe.open(0) == platform::UdpOpenResult::ok ? probe.boundPort() : 0;
}

struct Peer {
    CpeerLink link;
    std::unique_ptr<ClockstepExchange> x;
    long rendered = 0, stalled = 0, steps = 0;
    int stallRun = 0, longestStall = 0;
    double callUs = 0, worstCallUs = 0;
    long readAt[256] = {}; // rendered frame at which the command of a ring slot was read
    std::vector<long> delays;
    double nextMs = 0;

    void frame(unsigned code) {
        if (!x->sentThisFrame) readAt[(x->frame + ClockstepExchange::kDelay) & 255] = rendered;
        const auto t0 = std::chrono::steady_clock::now();
        const bool advanced = x->exchange(static_cast<int>(code % 15));
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        callUs += us;
        worstCallUs = std::max(worstCallUs, us);
        if (advanced) {
            const int done = (x->frame + 255) & 255;
            if (steps >= ClockstepExchange::kDelay) delays.push_back(rendered - readAt[done]);
            ++steps;
            stallRun = 0;
        } else {
            ++stalled;
            longestStall = std::max(longestStall, ++stallRun);
        }
        ++rendered;
    }
};

void report(const char* name, const Peer& p) {
    std::vector<long> d = p.delays;
    std::sort(d.begin(), d.end());
    double mean = 0;
    for (long v : d) mean += static_cast<double>(v);
    mean = d.empty() ? 0 : mean / static_cast<double>(d.size());
    const long median = d.empty() ? 0 : d[d.size() / 2];
    const long worst = d.empty() ? 0 : d.back();
    long late = 0;
    for (long v : d) late += v > ClockstepExchange::kDelay + 1 ? 1 : 0;
    std::printf("%s: %ld rendered, %ld stepped, stalled %.2f %%; read-to-step frames mean %.3f median %ld max %ld, "
                "beyond %d: %ld\n",
                name, p.rendered, p.steps, 100.0 * static_cast<double>(p.stalled) / static_cast<double>(p.rendered),
                mean, median, worst, ClockstepExchange::kDelay + 1, late);
    std::printf("  longest stall %d frames%s; exchange call us mean %.1f max %.1f\n", p.longestStall,
                p.longestStall > CmaingameOnline::kStallLimit ? " (a match would end as disconnected)" : "",
                p.callUs / static_cast<double>(std::max(1L, p.rendered)), p.worstCallUs);
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const double loss = argc > 2 ? std::atof(argv[2]) : 0.0;
    const int flood = argc > 3 ? std::atoi(argv[3]) : 0;

    platform::UdpShimSettings settings;
    settings.seed = 99;
    settings.loss = settings.reorder = settings.duplicate = loss;
    platform::UdpShim shim(settings);
    if (loss > 0) platform::installUdpShim(&shim);

    const int p0 = freePort();
    int p1 = freePort();
    while (p1 == p0) p1 = freePort();
    Peer a, b;
    if (!a.link.open(p0, p1, "127.0.0.1") || !b.link.open(p1, p0, "127.0.0.1")) {
        std::fprintf(stderr, "could not open the links\n");
        return 1;
    }
    a.x = std::make_unique<ClockstepExchange>(&a.link, 0);
    b.x = std::make_unique<ClockstepExchange>(&b.link, 1);
    platform::UdpSocket stranger;
    if (flood > 0 && stranger.open(0) != platform::UdpOpenResult::ok) {
        std::fprintf(stderr, "could not open the stranger's socket\n");
        return 1;
    }
    const platform::UdpEndpoint targets[2] = {{0x7F000001u, static_cast<uint16_t>(p0)},
                                              {0x7F000001u, static_cast<uint16_t>(p1)}};
    long floodSent = 0, floodRefused = 0;

    const double frameMs = 1000.0 / 60.0;
    const double start = platform::nowMs();
    a.nextMs = start;
    b.nextMs = start + frameMs / 2;
    const double end = start + seconds * 1000.0;
    unsigned script = 12345;
    while (std::min(a.nextMs, b.nextMs) < end) {
        const double now = platform::nowMs();
        // The flood comes evenly, as it would from another machine: what is
        // owed by now, to each peer, packets that look like the peer's.
        for (const long owed = static_cast<long>((now - start) * flood / frameMs); floodSent < owed; ++floodSent) {
            const uint8_t junk[4] = {static_cast<uint8_t>(floodSent), 0x11, 0x11, 0x11};
            for (const auto& to : targets)
                if (!stranger.sendTo(to, junk, sizeof junk)) ++floodRefused;
        }
        Peer& due = a.nextMs <= b.nextMs ? a : b;
        if (due.nextMs > now) {
            platform::sleepMs(flood > 0 ? 1 : static_cast<uint32_t>(due.nextMs - now));
            continue;
        }
        script = script * 1103515245u + 12345u;
        due.frame(script >> 16);
        due.nextMs += frameMs;
    }
    std::printf("lockstep over loopback, %.0f s at 60 fps, loss/reorder/duplication %.0f %%, a stranger's flood of %d "
                "datagrams per frame to each peer\n",
                seconds, 100 * loss, flood);
    if (flood > 0)
        std::printf("stranger: %ld datagrams sent to each peer, %ld refused by the system\n", floodSent, floodRefused);
    report("side 0", a);
    report("side 1", b);
    if (loss > 0) std::printf("shim: %d dropped, %d delayed, %d duplicated\n", shim.dropped, shim.delayed, shim.duplicated);
    platform::installUdpShim(nullptr);
    return 0;
}
