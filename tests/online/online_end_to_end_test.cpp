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

// A port for both copies, with room for "Connect_1"'s + 100.
int twoCopiesPort() {
    int port = freeUdpPort();
    for (int i = 0; i < 20 && (port < 10000 || port + 100 > 65535); ++i) port = freeUdpPort();
    return port;
}

// Starts roles `first` and `first` + 1 of the app peer.
bool startCopies(TempDir& tmp, int first, int port, pid_t pids[2]) {
    for (int i = 0; i < 2; ++i) {
        const std::string r = std::to_string(first + i), n = std::to_string(i + 1);
        pids[i] = startChild(DZ_ONLINE_APP_PEER, "offscreen", tmp.file("peer" + n + ".err"),
                             {r, std::to_string(port), tmp.file("peer" + n + ".txt"),
                              testOutputDir() + "/online_peer" + r + "_"});
        if (pids[i] <= 0) return false;
    }
    return true;
}

TEST(OnlineEndToEnd, TwoCopiesMeetPlayTheSameMatchAndPart) {
    TempDir tmp;
    const int port = twoCopiesPort();
    ASSERT_GE(port, 10000);
    pid_t pids[2];
    ASSERT_TRUE(startCopies(tmp, 1, port, pids));
    std::map<std::string, std::string> report[2];
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(waitChildExit(pids[i], 180), 0) << readWholeFile(tmp.file("peer" + std::to_string(i + 1) + ".err"));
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

// A match to its end, back to the select, both pick anew (another character
// and handicap each) and decide, and a rematch to its end: both copies step
// the same states, end alike, and the rematch is built from the new picks
// and a new seed. Then one leaves by Escape while the other is still in its
// end phase; that one comes back to a select whose link is closed, not to a
// rematch that waits for a rival who is gone.
TEST(OnlineEndToEnd, TwoCopiesPlayAMatchAndARematchAlike) {
    TempDir tmp;
    const int port = twoCopiesPort();
    ASSERT_GE(port, 10000);
    pid_t pids[2];
    ASSERT_TRUE(startCopies(tmp, 3, port, pids));
    std::map<std::string, std::string> report[2];
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(waitChildExit(pids[i], 180), 0) << readWholeFile(tmp.file("peer" + std::to_string(i + 1) + ".err"));
        report[i] = readReport(tmp.file("peer" + std::to_string(i + 1) + ".txt"));
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(report[i]["done"], "1") << "stopped at stage " << report[i]["stage"];
        EXPECT_EQ(report[i]["blank"], "0") << report[i]["shots"];
        EXPECT_EQ(report[i]["rivalNameShown"], "0");
        ASSERT_EQ(report[i]["matches"], "2");
    }
    ASSERT_NE(report[0]["side"], report[1]["side"]);
    for (const char* m : {"0", "1"}) {
        SCOPED_TRACE(m);
        const std::string match = std::string("match") + m, hashes = std::string("hashes") + m;
        // Seed, characters, handicaps, stage, steps, "Finish!!" frame, play
        // frames and winner, and every stepped state.
        EXPECT_EQ(report[0][match], report[1][match]);
        EXPECT_FALSE(report[0][hashes].empty());
        EXPECT_TRUE(report[0][hashes] == report[1][hashes]) << "the matches went apart";
        EXPECT_NE(report[0][match].find(" disconnected 0"), std::string::npos) << report[0][match];
    }
    // The first match is lost by field 1, the rematch by field 0, each from
    // the same frame of play on.
    for (int i = 0; i < 2; ++i) {
        std::istringstream first(report[i]["match0"]), second(report[i]["match1"]);
        std::map<std::string, std::string> a, b;
        for (std::string k, v; first >> k >> v;) a[k] = v;
        for (std::string k, v; second >> k >> v;) b[k] = v;
        EXPECT_NE(a["random"], b["random"]) << "the rematch kept the seed";
        EXPECT_NE(a["winner"], b["winner"]);
        EXPECT_EQ(a["frames"], b["frames"]);
        EXPECT_GT(std::stoi(a["finish"]), 0);
    }
    // The rematch is built from each side's new pick: the row and handicap
    // each chose in the select after the first match.
    for (int i = 0; i < 2; ++i) {
        std::istringstream line(report[i]["match1"]);
        std::string key, ids[2], handicaps[2];
        while (line >> key) {
            if (key == "ids") line >> ids[0] >> ids[1];
            else if (key == "handicaps") line >> handicaps[0] >> handicaps[1];
        }
        const int side = std::stoi(report[i]["side"]);
        EXPECT_EQ(ids[side], report[i]["pick"]);
        EXPECT_EQ(handicaps[side], i == 0 ? "2" : "1");
    }
    EXPECT_EQ(report[0]["linkClosedAfterRivalLeft"], "1");
}

} // namespace
