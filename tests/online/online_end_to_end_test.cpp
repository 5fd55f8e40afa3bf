// Two copies of the whole game, each in a process of its own under the
// offscreen driver with scripted input, meet by "Online Battle" on 127.0.0.1,
// start the same match, and part: one leaves by Escape, the other comes back
// to the lobby through the disconnect message. Each leaves a PNG of every
// screen in the test's output folder.
#include "tests/online/link_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

std::map<std::string, std::string> readReport(const std::string& path) {
    std::map<std::string, std::string> r;
    std::istringstream in(readWholeFile(path));
    std::string line;
    while (std::getline(in, line)) {
        const size_t space = line.find(' ');
        r[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
    }
    return r;
}

TEST(OnlineEndToEnd, TwoCopiesMeetPlayTheSameMatchAndPart) {
    TempDir tmp;
    int port = freeUdpPort();
    for (int i = 0; i < 20 && (port < 10000 || port + 100 > 65535); ++i) port = freeUdpPort();
    ASSERT_GE(port, 10000);
    pid_t pids[2];
    for (int role = 1; role <= 2; ++role) {
        const std::string r = std::to_string(role);
        pids[role - 1] = startChild(DZ_ONLINE_APP_PEER, "offscreen", tmp.file("peer" + r + ".err"),
                                    {r, std::to_string(port), tmp.file("peer" + r + ".txt"),
                                     testOutputDir() + "/online_peer" + r + "_"});
        ASSERT_GT(pids[role - 1], 0);
    }
    std::map<std::string, std::string> report[2];
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(waitChildExit(pids[i], 150), 0) << readWholeFile(tmp.file("peer" + std::to_string(i + 1) + ".err"));
        report[i] = readReport(tmp.file("peer" + std::to_string(i + 1) + ".txt"));
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(report[i]["done"], "1") << "stopped at stage " << report[i]["stage"];
        EXPECT_EQ(report[i]["blank"], "0") << report[i]["shots"];
    }
    EXPECT_FALSE(report[0]["picture"].empty());
    EXPECT_EQ(report[0]["picture"], report[1]["picture"]);
    EXPECT_EQ(report[0]["random"], report[1]["random"]); // the same seed
    EXPECT_EQ(report[1]["disconnect"], "1");
    EXPECT_EQ(report[0]["shots"], "title main_menu lobby online_select online_match lobby_after");
    EXPECT_EQ(report[1]["shots"], "title main_menu lobby online_select online_match disconnected lobby_after");
}

} // namespace
