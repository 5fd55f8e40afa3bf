// Practice mode on the match harness: the dummy's count and drift, the
// left-half mouse, a play phase that never ends, and the practice objects
// list across practices.
#include "battle/bullet.h"
#include "battle/object_list.h"
#include "media/input_state.h"
#include "screens/practice.h"
#include "tests/support/match_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

MatchSetup practiceSetup() {
    MatchSetup s;
    s.makeMatch = [](CtalkSystem&) { return std::make_unique<Cpractice>("English"); };
    s.drawFrames = true; // the browser acts in draw
    return s;
}

class Practice : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.tablesLoaded());
        harness = std::make_unique<MatchHarness>(practiceSetup());
        ASSERT_TRUE(harness->start());
    }
    Cpractice& practice() { return static_cast<Cpractice&>(harness->match()); }
    CpracCounter& dummy() { return *practice().counter; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) harness->step();
    }
    // A weak bullet of player 0 on the dummy: met in the next frame's contact pass.
    void hitDummy(int power) {
        auto* b = new Cbullet(1);
        b->x = dummy().x;
        b->y = dummy().y;
        b->radius = 4;
        b->power = power;
        practice().fields[0].objects.push_back(CobjectEntry(b));
    }

    MatchDataDir dir;
    std::unique_ptr<MatchHarness> harness;
};

TEST_F(Practice, HitsWithin120FramesAddUpAndTheTotalResets120FramesAfterTheLast) {
    EXPECT_EQ(g_practiceObjects.size(), 1u);
    frames(Cmaingame::kGetReadyFrames + 10);
    ASSERT_EQ(practice().phase, kPhasePlay);
    hitDummy(5);
    frames(1);
    EXPECT_EQ(dummy().total, 5);
    frames(100);
    hitDummy(7);
    frames(1);
    EXPECT_EQ(dummy().total, 12);
    EXPECT_EQ(dummy().timer, 120);
    frames(119);
    EXPECT_EQ(dummy().total, 12);
    frames(1);
    EXPECT_EQ(dummy().total, 0);
    EXPECT_FALSE(dummy().dead);
}

TEST_F(Practice, APushedDummyEasesBackWhileItsVelocityDecays) {
    frames(400); // built at (96, 0): at rest at (96, 432) by now
    EXPECT_NEAR(dummy().x, 96.0f, 0.01f);
    EXPECT_NEAR(dummy().y, 432.0f, 0.05f);
    dummy().x = 40;
    dummy().y = 300;
    dummy().vx = 8;
    dummy().vy = -4;
    float x = 40, y = 300, vx = 8, vy = -4;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        vx *= 0.97f;
        vy *= 0.97f;
        x = (31 * x + 96) / 32 + vx;
        y = (31 * y + 432) / 32 + vy;
        ASSERT_FLOAT_EQ(dummy().vx, vx) << i;
        ASSERT_FLOAT_EQ(dummy().x, x) << i;
        ASSERT_FLOAT_EQ(dummy().y, y) << i;
    }
}

int cellsOnMap(const Cfield& field) {
    int n = 0;
    for (const auto& row : field.map.cells)
        for (const Chex& c : row) n += c.value > 0;
    return n;
}

TEST_F(Practice, ClicksInTheRightHalfDropNothingAndPlayNeverEnds) {
    frames(Cmaingame::kGetReadyFrames + 5);
    const int before = cellsOnMap(practice().fields[0]);
    platform::ScriptedInput& in = harness->input();
    for (int k = 0; k < 10; ++k) {
        const int at = in.framesRead() + 4 * k;
        in.pointer(480, 200, at);
        in.hold(kMouseLeft, at + 1);
    }
    frames(60);
    EXPECT_EQ(cellsOnMap(practice().fields[0]), before);
    // The same clicks in the left half drop pairs.
    const int at = in.framesRead();
    in.pointer(100, 200, at);
    in.hold(kMouseLeft, at + 1);
    frames(60);
    EXPECT_GT(cellsOnMap(practice().fields[0]), before);
    frames(3000);
    EXPECT_EQ(practice().phase, kPhasePlay);
    EXPECT_FALSE(practice().exitFlag);
}

// The leave link starts the closing fade once. A second click while it
// closes does not start it again (that would open the half-closed screen
// once more, and a player who kept clicking would never leave): the practice
// ends 30 frames after the first click all the same.
TEST_F(Practice, TheLeaveLinkFadesOutOnceWhateverClicksFollow) {
    frames(Cmaingame::kGetReadyFrames + 5);
    // "Leave the practice\r" at (368, 320), height 14: hovered within 66 of x 434.
    platform::ScriptedInput& in = harness->input();
    const int at = in.framesRead();
    in.pointer(434, 320, at);
    for (int k : {1, 11, 21}) in.hold(kMouseLeft, at + k);
    int startedAt = -1, endedAt = -1, lowestAfterStart = 1000;
    for (int f = 0; f < 80 && endedAt < 0; ++f) {
        harness->step();
        const Cfader& fader = practice().fader;
        const bool closingToExit = fader.closing && fader.doneFlag == &practice().exitFlag;
        if (startedAt < 0 && closingToExit) startedAt = f;
        if (startedAt >= 0 && f > startedAt) lowestAfterStart = std::min(lowestAfterStart, fader.counter);
        if (practice().exitFlag) endedAt = f;
    }
    ASSERT_GE(startedAt, 0) << "the link was not clicked";
    EXPECT_EQ(endedAt - startedAt, 30);
    EXPECT_EQ(lowestAfterStart, 2); // never back to 0
}

TEST(PracticeObjects, EachPracticeHoldsExactlyItsOwnDummy) {
    MatchDataDir dir;
    ASSERT_TRUE(dir.tablesLoaded());
    for (int i = 0; i < 2; ++i) {
        MatchHarness harness(practiceSetup());
        ASSERT_EQ(g_practiceObjects.size(), 1u);
        EXPECT_EQ(g_practiceObjects.front().get(), static_cast<Cpractice&>(harness.match()).counter.get());
        harness.start();
        for (int f = 0; f < 30; ++f) harness.step();
    }
    EXPECT_TRUE(g_practiceObjects.empty());
}

} // namespace
