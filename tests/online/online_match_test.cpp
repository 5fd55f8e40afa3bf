// The online match: its layout with the own field on the left, and whole
// matches between this process and a peer in a child process on 127.0.0.1,
// the computer playing on each local side.
#include "battle/battle_globals.h"
#include "battle/match.h"
#include "media/draw_context.h"
#include "online/online_match.h"
#include "online/peer_link.h"
#include "platform/gfx_recording.h"
#include "tests/online/link_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/match_harness.h"
#include "tests/support/online_match_harness.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>

using platform::gfx::RecordingDevice;

namespace {

std::vector<RecordingDevice::Draw> drawsWith(const RecordingDevice& dev, platform::gfx::TextureId t) {
    std::vector<RecordingDevice::Draw> out;
    for (const auto& d : dev.draws)
        if (d.texture == t) out.push_back(d);
    return out;
}

// The same quad moved by dx: same corners in the same order, same texels.
void expectShifted(const RecordingDevice::Draw& moved, const RecordingDevice::Draw& original, float dx) {
    ASSERT_EQ(moved.vertices.size(), original.vertices.size());
    for (size_t i = 0; i < moved.vertices.size(); ++i) {
        EXPECT_FLOAT_EQ(moved.vertices[i].x, original.vertices[i].x + dx) << i;
        EXPECT_FLOAT_EQ(moved.vertices[i].y, original.vertices[i].y) << i;
        EXPECT_FLOAT_EQ(moved.vertices[i].u, original.vertices[i].u) << i;
        EXPECT_FLOAT_EQ(moved.vertices[i].v, original.vertices[i].v) << i;
    }
}

float left(const RecordingDevice::Draw& d) {
    float x = 1e9f;
    for (const auto& v : d.vertices) x = std::min(x, v.x);
    return x;
}

TEST(OnlineMatchLayout, EachSideSeesItsOwnFieldOnTheLeftWithItsOwnTurn) {
    MatchDataDir dir;
    ASSERT_TRUE(dir.tablesLoaded());
    auto& dev = g_graphics.useRecordingDevice(true);
    CpeerLink link;
    const std::string ids[2] = {"stigma", "stigma"};
    const int handicaps[2] = {0, 0};
    std::vector<RecordingDevice::Draw> fields[2], stocks[2];
    for (int side = 0; side < 2; ++side) {
        CmaingameOnline match(ids, handicaps, 0, &link, side);
        EXPECT_EQ(match.localSide, side);
        match.slideCounter = 0; // in place
        dev.forget();
        match.drawLayout();
        fields[side] = drawsWith(dev, g_graphics.draw.getTexture("field")->texture);
        stocks[side] = drawsWith(dev, g_graphics.draw.getTexture("stock")->texture);
        // The stage picture covers the whole window, so no paper goes under it.
        ASSERT_TRUE(g_graphics.draw.getTexture(g_stagePicturePath)->opaque);
        EXPECT_EQ(drawsWith(dev, g_graphics.draw.getTexture(g_stagePicturePath)->texture).size(), 1u);
        EXPECT_TRUE(drawsWith(dev, g_graphics.draw.getTexture("paper++.bmp")->texture).empty());
    }
    ASSERT_EQ(fields[0].size(), 2u);
    ASSERT_EQ(fields[1].size(), 2u);
    ASSERT_EQ(stocks[1].size(), 2u);
    // Side 0: the base layout, field 0 upright at 32, field 1 turned at 352.
    EXPECT_EQ(left(fields[0][0]), 32);
    EXPECT_EQ(left(fields[0][1]), 352);
    // Side 1: field 1's part, still turned, at 32 with its stock at 288;
    // field 0's, upright, at 352 with its stock at 304.
    expectShifted(fields[1][0], fields[0][1], -320);
    expectShifted(fields[1][1], fields[0][0], 320);
    EXPECT_EQ(left(stocks[1][0]), 288);
    EXPECT_EQ(left(stocks[1][1]), 304);
    EXPECT_EQ(stocks[1][0].vertices[0].u, stocks[0][1].vertices[0].u);
    EXPECT_EQ(stocks[1][1].vertices[0].u, stocks[0][0].vertices[0].u);
    g_graphics.shutdown();
}

// This process is one peer, a child process the other.
class TwoProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.tablesLoaded());
        local.localPort = freeUdpPort();
        do local.remotePort = freeUdpPort();
        while (local.remotePort == local.localPort);
    }
    // Starts the child as the rival, with its own computer's generator.
    pid_t startRival(double loss, int desyncAtStep = -1, int escapeAtStep = -1, int vanishAtStep = -1) {
        outFile = tmp.file("rival.txt");
        const std::vector<std::string> args = {std::to_string(local.remotePort), std::to_string(local.localPort),
                                               std::to_string(local.seed), std::to_string(loss),
                                               std::to_string(desyncAtStep), std::to_string(escapeAtStep),
                                               std::to_string(vanishAtStep), "77", outFile};
        return startChild(DZ_ONLINE_PEER, "offscreen", tmp.file("rival.err"), args);
    }
    OnlineMatchOutcome rivalOutcome(pid_t pid) {
        OnlineMatchOutcome o;
        EXPECT_EQ(waitChildExit(pid, 120), 0) << readWholeFile(tmp.file("rival.err"));
        EXPECT_TRUE(parseOutcome(readWholeFile(outFile), o));
        return o;
    }

    MatchDataDir dir;
    TempDir tmp;
    std::string outFile;
    OnlineMatchSetup local;
};

TEST_F(TwoProcesses, MatchesEndAlikeOnBothMachinesWithAndWithoutLoss) {
    for (double loss : {0.0, 0.2}) {
        SCOPED_TRACE(loss);
        local.loss = loss;
        local.seed = loss > 0 ? 4321 : 1234;
        const pid_t pid = startRival(loss);
        ASSERT_GT(pid, 0);
        const OnlineMatchOutcome mine = runOnlineMatch(local);
        const OnlineMatchOutcome theirs = rivalOutcome(pid);
        ASSERT_TRUE(mine.linked);
        ASSERT_TRUE(theirs.linked);
        EXPECT_NE(mine.side, theirs.side);
        EXPECT_TRUE(mine.ended);
        EXPECT_TRUE(theirs.ended);
        EXPECT_FALSE(mine.disconnected);
        EXPECT_FALSE(theirs.disconnected);
        EXPECT_NE(mine.winner, 0);
        EXPECT_EQ(mine.winner, theirs.winner);
        EXPECT_GT(mine.finishStep, 0);
        EXPECT_EQ(mine.finishStep, theirs.finishStep);
        ASSERT_EQ(mine.hashes.size(), theirs.hashes.size());
        for (size_t i = 0; i < mine.hashes.size(); ++i) ASSERT_EQ(mine.hashes[i], theirs.hashes[i]) << "step " << i;
    }
}

TEST_F(TwoProcesses, APeerLeftBehindIsDisconnected) {
    struct Case {
        const char* name;
        int desyncAtStep, escapeAtStep;
    };
    // A machine that alone steps a drop plays another match and ends first,
    // or the rival leaves by Escape: either way one side falls silent.
    for (const Case& c : {Case{"rival escapes", -1, 400}, Case{"desync", 300, -1}}) {
        SCOPED_TRACE(c.name);
        local.seed = 999;
        const pid_t pid = startRival(0.0, c.desyncAtStep, c.escapeAtStep);
        ASSERT_GT(pid, 0);
        const OnlineMatchOutcome mine = runOnlineMatch(local);
        const OnlineMatchOutcome theirs = rivalOutcome(pid);
        ASSERT_TRUE(mine.linked);
        if (c.escapeAtStep >= 0) {
            EXPECT_TRUE(theirs.escaped);
            EXPECT_TRUE(mine.disconnected);
            EXPECT_TRUE(mine.ended); // after the click
        } else {
            ASSERT_GT(theirs.hashes.size(), size_t(c.desyncAtStep)) << readWholeFile(tmp.file("rival.err"));
            EXPECT_EQ(mine.hashes.at(c.desyncAtStep - 1), theirs.hashes.at(c.desyncAtStep - 1));
            EXPECT_NE(mine.hashes.at(c.desyncAtStep), theirs.hashes.at(c.desyncAtStep));
            EXPECT_TRUE(mine.disconnected || theirs.disconnected);
            EXPECT_TRUE(mine.ended);
            EXPECT_TRUE(theirs.ended);
        }
    }
}

TEST_F(TwoProcesses, AKilledPeerLeavesTheOtherDisconnected) {
    const pid_t pid = startRival(0.0, -1, -1, 300);
    ASSERT_GT(pid, 0);
    const OnlineMatchOutcome mine = runOnlineMatch(local);
    EXPECT_EQ(waitChildExit(pid, 60), 4);
    ASSERT_TRUE(mine.linked);
    EXPECT_GE(mine.steps, 300);
    EXPECT_TRUE(mine.disconnected);
    EXPECT_TRUE(mine.ended);
}

} // namespace
