/*
 * Checks the line behind each player's edge that takes damage and decides when a field is lost.
 * Attacks reach it through contactPair(), which lowers hp by a share set by the handicap; at zero
 * the line is dead, the field takes that over in its next update(), and endWorldStep() strips the
 * tags. The last tests cover the colour and the drawing, which both depend on hp.
 */
#include "battle/bullet.h"
#include "battle/life_line.h"
#include "field_fixture.h"

namespace {

class LifeLineTest : public FieldTest {
protected:
    // An attack of the given power touching the line.
    void hit(ClifeLine& line, int power) {
        Probe attack({"attack"});
        attack.power = power;
        circle(&attack, 96, float(line.homeY), 4);
        contactPair(&attack, &line);
    }
};

TEST_F(LifeLineTest, InitPlacesTheSegmentBeyondTheOwnEdge) {
    for (int player : {0, 1}) {
        ClifeLine line;
        line.init(player);
        // The arena runs from 0 to 768 in y, so either line lies 4 beyond its owner's edge.
        EXPECT_EQ(line.homeY, player == 0 ? 772 : -4);
        EXPECT_EQ(line.side, player == 0 ? 1 : -1);
        EXPECT_EQ(line.hp, 144);
        EXPECT_FLOAT_EQ(line.halfWidth, 96);
        EXPECT_LT(line.mass, 0);
        EXPECT_TRUE(line.hasTag("drone"));
        EXPECT_TRUE(line.hasTag("hexdrone"));
        EXPECT_EQ(line.hexdroneSide(), player);
        // The line is pushed away on purpose: step() must bring it back to its home place.
        line.x = 50;
        line.y = 300;
        line.step();
        EXPECT_FLOAT_EQ(line.x, 96);
        EXPECT_FLOAT_EQ(line.y, float(line.homeY));
    }
}

TEST_F(LifeLineTest, DamageByHandicap) {
    struct Case {
        int player, factor, power, loss;
    };
    // The loss is power x factor / 3, so a factor of 3 changes nothing: 6 x 6 / 3 = 12 and 3 x 4 /
    // 3 = 4.
    for (Case c : {Case{0, 3, 6, 6}, Case{1, 6, 6, 12}, Case{0, 4, 3, 4}, Case{1, 3, 1, 1}}) {
        SCOPED_TRACE(c.factor);
        g_handicapFactor[c.player] = c.factor;
        g_handicapFactor[1 - c.player] = 3;
        ClifeLine line;
        line.init(c.player);
        hit(line, c.power);
        EXPECT_EQ(line.hp, 144 - c.loss);
        EXPECT_FALSE(line.dead);
    }
}

TEST_F(LifeLineTest, LossAtZeroMakesItsFieldLost) {
    initFields(1);
    Cfield& f = fields[1];
    f.lifeLine.hp = 5;
    hit(f.lifeLine, 4);
    EXPECT_FALSE(f.lifeLine.dead);
    f.update();
    EXPECT_FALSE(f.lost());
    hit(f.lifeLine, 1);
    EXPECT_TRUE(f.lifeLine.dead);
    EXPECT_FALSE(f.lost()); // copied in the field's next update
    f.update();
    EXPECT_TRUE(f.lost());
    EXPECT_FALSE(fields[0].lost());
}

TEST_F(LifeLineTest, DeadLineDropsItsTagsAtTheEndOfTheWorldStepNotInItsDrawing) {
    g_graphics.useRecordingDevice(true);
    initFields(1);
    ClifeLine& line = fields[0].lifeLine;
    Cbullet before(1);
    circle(&before, 96, 772, 4);
    contactPair(&before, &line);
    EXPECT_TRUE(before.dead); // a live line kills weak bullets

    line.hp = 2;
    hit(line, 2);
    ASSERT_TRUE(line.dead);
    line.draw();
    EXPECT_FALSE(line.tags.empty());
    // The tags go here and not in draw(), so whether a frame is drawn has no effect on the
    // contacts. Without tags the line no longer kills the second bullet.
    fields[0].endWorldStep();
    EXPECT_TRUE(line.tags.empty());

    Cbullet after(1);
    circle(&after, 96, 772, 4);
    contactPair(&after, &line);
    EXPECT_FALSE(after.dead);
}

TEST_F(LifeLineTest, ColourFadesToRedAndBlinksFasterAsLifeRunsLow) {
    struct Case {
        int hp, age;
        uint32_t colour;
    };
    // Green and blue share the value hp x 255 / 144, rounded down, and the factor 0x101 writes it
    // into both bytes: 71 gives 125, 11 gives 19.
    const uint32_t g71 = 0xFFFF0000u + uint32_t(71 * 255 / 144) * 0x101u;
    const uint32_t g11 = 0xFFFF0000u + uint32_t(11 * 255 / 144) * 0x101u;
    // White flashes come at shorter intervals as hp falls: at age 32 with 71, at 16 with 47, at 8
    // with 23 and at 4 with 11. The cases with 72 and 12 lie just above such a step and keep the
    // faded colour at that age.
    for (Case c : {Case{144, 0, 0xFFFFFFFFu}, Case{72, 32, 0xFFFF0000u + 127u * 0x101u}, Case{71, 31, g71},
                   Case{71, 32, 0xFFFFFFFFu}, Case{71, 16, g71}, Case{47, 16, 0xFFFFFFFFu},
                   Case{23, 8, 0xFFFFFFFFu}, Case{11, 4, 0xFFFFFFFFu}, Case{11, 6, g11}, Case{12, 4, 0xFFFF0000u + 21u * 0x101u}}) {
        // Packs both inputs into one number, so 71031 means hp 71 at age 31.
        SCOPED_TRACE(c.hp * 1000 + c.age);
        ClifeLine line;
        line.hp = c.hp;
        line.age = c.age;
        EXPECT_EQ(line.lineColour(), c.colour);
    }
}

TEST_F(LifeLineTest, DrawsTwoLinesAroundItsPosition) {
    auto& device = g_graphics.useRecordingDevice(true);
    ClifeLine line;
    line.init(0);
    g_graphics.draw.selectRenderTarget("field", false);
    device.forget();
    line.draw();
    ASSERT_FALSE(device.draws.empty());
    float minY = 1e9f, maxY = -1e9f, minX = 1e9f, maxX = -1e9f;
    for (const auto& d : device.draws)
        for (const auto& v : d.vertices) {
            minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
            EXPECT_EQ(v.colour, 0xFFFFFFFFu);
        }
    // The line reaches 96 to either side of x = 96, so it spans 0 to 192, and 144 is added on the
    // target.
    EXPECT_NEAR(minX, 144, 1);
    EXPECT_NEAR(maxX, 336, 1);
    EXPECT_NEAR(minY, 772 + 48 - 1, 1);
    EXPECT_NEAR(maxY, 772 + 48 + 1, 1);

    device.forget();
    line.hp = 0;
    line.draw();
    EXPECT_TRUE(device.draws.empty());
}

} // namespace
