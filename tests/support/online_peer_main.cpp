// One peer of an online match in a process of its own, for the two-process
// tests and the online benchmark:
//   online_peer <local port> <remote port> <seed> <loss> <desync step> <escape step> <vanish step>
//               <thinking seed> <out file>
// It writes its outcome (formatOutcome) to the out file; exit code 0 when the
// peers linked.
#include "tests/support/match_harness.h"
#include "tests/support/online_match_harness.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 10) {
        std::fprintf(stderr, "usage: online_peer local remote seed loss desync escape vanish thinking out\n");
        return 2;
    }
    OnlineMatchSetup s;
    s.localPort = std::atoi(argv[1]);
    s.remotePort = std::atoi(argv[2]);
    s.seed = static_cast<uint32_t>(std::atoi(argv[3]));
    s.loss = std::atof(argv[4]);
    s.desyncAtStep = std::atoi(argv[5]);
    s.escapeAtStep = std::atoi(argv[6]);
    s.vanishAtStep = std::atoi(argv[7]);
    s.thinkingSeed = static_cast<uint32_t>(std::atoi(argv[8]));
    OnlineMatchOutcome o;
    {
        MatchDataDir dir;
        if (!dir.tablesLoaded()) {
            std::fprintf(stderr, "no game data\n");
            return 3;
        }
        o = runOnlineMatch(s);
    }
    std::ofstream(argv[9]) << formatOutcome(o);
    return o.linked ? 0 : 1;
}
