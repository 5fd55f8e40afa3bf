// Two processes on loopback, the computer on each local side, play one online
// match at 60 frames per second on the real clock: the time of each frame of
// the online match loop (the step, the exchange and the pacing together), how
// many frames took longer than a 60th of a second, and the share of stalled
// frames.
//
//   online_bench [computer level code=20] [loss=0]
#include "tests/support/match_harness.h"
#include "tests/support/online_match_harness.h"

#include "platform/udp_socket.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int freePort() {
    platform::UdpSocket probe;
    return probe.open(0) == platform::UdpOpenResult::ok ? probe.boundPort() : 0;
}

void report(const char* name, const OnlineMatchOutcome& o) {
    std::vector<double> t = o.frameMs;
    if (t.empty()) {
        std::printf("%s: no frames (linked %d)\n", name, o.linked);
        return;
    }
    std::sort(t.begin(), t.end());
    double sum = 0;
    for (double v : t) sum += v;
    long late = 0;
    for (double v : t) late += v > 1000.0 / 60.0 + 1.0 ? 1 : 0;
    std::printf("%s: %d rendered, %d stepped, stalled %.2f %%; frame ms mean %.2f median %.2f p99 %.2f max %.2f; "
                "%.2f %% beyond 17.7 ms; %.1f frames per second; winner %d%s\n",
                name, o.rendered, o.steps, 100.0 * o.stalled / std::max(1, o.rendered), sum / double(t.size()),
                t[t.size() / 2], t[t.size() * 99 / 100], t.back(), 100.0 * double(late) / double(t.size()),
                1000.0 * double(t.size()) / sum, o.winner, o.disconnected ? " (disconnected)" : "");
}

OnlineMatchOutcome play(OnlineMatchSetup s) {
    MatchDataDir dir;
    if (!dir.tablesLoaded()) {
        std::fprintf(stderr, "no game data (DZ_DATA_DIR)\n");
        return {};
    }
    return runOnlineMatch(s);
}

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("DZ_DATA_DIR", DZ_DATA_DIR_DEFAULT, 0);
    OnlineMatchSetup s;
    s.computerLevel = argc > 1 ? std::atoi(argv[1]) : 20;
    s.loss = argc > 2 ? std::atof(argv[2]) : 0.0;
    s.realTime = true;
    s.recordHashes = false;
    s.maxFrames = 60 * 60 * 5;
    s.localPort = freePort();
    do s.remotePort = freePort();
    while (s.remotePort == s.localPort);

    char path[] = "/tmp/online_bench_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return 1;
    close(fd);
    const pid_t child = fork();
    if (child == 0) {
        OnlineMatchSetup r = s;
        std::swap(r.localPort, r.remotePort);
        r.thinkingSeed = 77;
        std::ofstream(path) << formatOutcome(play(r));
        _exit(0);
    }
    const OnlineMatchOutcome mine = play(s);
    int status = 0;
    waitpid(child, &status, 0);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    OnlineMatchOutcome theirs;
    parseOutcome(text.str(), theirs);
    unlink(path);
    std::printf("online match over loopback, computer %d against itself, loss/reorder/duplication %.0f %%\n",
                s.computerLevel, 100 * s.loss);
    report("this process", mine);
    report("child process", theirs);
    return 0;
}
