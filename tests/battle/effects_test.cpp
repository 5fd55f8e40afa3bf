/*
 * Checks the lifetime, shape, colour and blending of visual effects by drawing them into a
 * recording device instead of a screen. A test builds an effect, sets its age or steps it, calls
 * render() and reads the recorded vertices. Recorded positions are screen positions, 144 right of
 * and 48 below board positions. Drawing must leave the shared random generator alone, so its whole
 * state is compared before and after render().
 */
#include "battle/effects.h"
#include "media/draw_context.h"
#include "media/random.h"
#include "object_fixture.h"
#include "platform/gfx_recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace {

class EffectsTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        rec = &g_graphics.useRecordingDevice(true);
    }
    void TearDown() override {
        g_graphics.shutdown();
        ObjectTest::TearDown();
    }
    platform::gfx::RecordingDevice* rec = nullptr;
};

// Compares the words as well as the index, because enough draws refill the words and can bring the
// index back to the same value.
bool sameGenerator(const Crandom& a, const Crandom& b) {
    return a.index() == b.index() &&
           std::memcmp(a.words(), b.words(), sizeof(uint32_t) * Crandom::kWords) == 0;
}

// Holds a factory rather than an effect because the table is built before the fixture runs, while
// the effect must be created inside the test, after SetUp().
struct LifeCase {
    const char* name;
    std::function<Clives*()> make;
    int steps; // the step that finishes it
};

class EffectLife : public EffectsTest, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(EffectLife, EndsAtItsAgeOrPhaseAndDrawsWithoutTheSharedGenerator) {
    std::unique_ptr<Clives> e(GetParam().make());
    int steps = 0;
    while (!e->dead && steps < 1000) {
        // Taken anew for each frame, so a draw inside step() is allowed and one inside render() is
        // caught.
        Crandom before = g_random;
        e->render();
        EXPECT_TRUE(sameGenerator(before, g_random)) << GetParam().name << " at age " << e->age;
        e->step();
        ++steps;
    }
    EXPECT_EQ(steps, GetParam().steps) << GetParam().name;
    EXPECT_FALSE(rec->draws.empty());
    EXPECT_TRUE(g_vertexList.empty());
}

// The bubble counts fit a span of 720 covered at the given rate per step: 720 / 48 = 15, 720 / 24
// = 30, and 720 / 50 = 14.4, which needs a 15th step.
INSTANTIATE_TEST_SUITE_P(
    All, EffectLife,
    ::testing::Values(LifeCase{"atLine", [] { return new CatLine(0, 300); }, 31},
                      LifeCase{"bubble48", [] { return new Cbubble(50, 50, 10, 0x00ff00, 48); }, 15},
                      LifeCase{"bubble24", [] { return new Cbubble(50, 50, 10, 0x00ff00, 24); }, 30},
                      LifeCase{"bubble50", [] { return new Cbubble(50, 50, 10, 0x00ff00, 50); }, 15},
                      LifeCase{"spark", [] { return new Cspark(50, 500, 20, 0xff8000, 24); }, 30},
                      LifeCase{"fragment", [] { return new CfragmentTri(50, 500); }, 31},
                      LifeCase{"smoke", [] { return new Csmoke(50, 500, 0x0000ff); }, 31},
                      LifeCase{"popstr", [] { return new Cpopstr(50, 500, "12", 0xff0000); }, 41},
                      LifeCase{"saint", [] { return new Csaint(96, 320, 32); }, 121}),
    [](const ::testing::TestParamInfo<LifeCase>& info) { return std::string(info.param.name); });

TEST_F(EffectsTest, FragmentDrawsExactlyOneSpherePointForItsSpin) {
    Crandom saved = g_random;
    Cvector3 axis;
    randomPointOnSphere(axis, 1.0f);
    Crandom afterOnePoint = g_random;
    // Rewound, so the constructor draws the same axis as above. If it took anything else from the
    // shared generator, the two states would differ afterwards.
    g_random = saved;

    CfragmentTri f(10, 20);
    EXPECT_TRUE(sameGenerator(afterOnePoint, g_random));
    // A turn is stored as a quaternion built from the sine and cosine of half its angle, here half
    // of 15 degrees.
    float s = std::sin(0.2617994f * 0.5f);
    EXPECT_NEAR(f.spin.x, axis.x * s, 1e-6);
    EXPECT_NEAR(f.spin.y, axis.y * s, 1e-6);
    EXPECT_NEAR(f.spin.z, axis.z * s, 1e-6);
    EXPECT_NEAR(f.spin.w, std::cos(0.2617994f * 0.5f), 1e-6);
    float speed = std::hypot(f.vx, f.vy);
    EXPECT_LE(speed, 5.75f + 1e-4f);

    // Each update turns every corner by 15 degrees about the axis.
    Cvector3 before = f.corners[0];
    f.step();
    Cvector3 after = f.corners[0];
    auto dot = [](Cvector3 a, Cvector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    EXPECT_NEAR(dot(after, after), 36, 1e-3);
    EXPECT_NEAR(dot(before, axis), dot(after, axis), 1e-4); // the axis component stays
    Cvector3 pb{before.x - axis.x * dot(before, axis), before.y - axis.y * dot(before, axis),
                before.z - axis.z * dot(before, axis)};
    Cvector3 pa{after.x - axis.x * dot(after, axis), after.y - axis.y * dot(after, axis),
                after.z - axis.z * dot(after, axis)};
    // Both parts lie in the plane across the axis and are equally long, so their dot product over
    // one squared length is the cosine of the turn.
    float cosTurn = dot(pa, pb) / dot(pb, pb);
    EXPECT_NEAR(cosTurn, std::cos(0.2617994f), 1e-4);
}

TEST_F(EffectsTest, AdditiveEffectsRestoreAlphaBlending) {
    // Alpha blending is set and the whole state recorded first, because a bubble that left its
    // additive mode on would change how later draws blend.
    g_graphics.states.setBlendMode(0);
    platform::gfx::RenderState alpha = rec->state();
    Cbubble bubble(50, 50, 10, 0x00ff00, 24);
    bubble.render();
    ASSERT_EQ(rec->draws.size(), 2u);
    for (const auto& d : rec->draws) EXPECT_EQ(d.state.destinationFactor, platform::gfx::BlendFactor::One);
    EXPECT_TRUE(rec->state() == alpha);
}

// Left edge and top of each recorded sprite quad.
std::vector<std::pair<float, float>> quadCorners(const platform::gfx::RecordingDevice& rec) {
    std::vector<std::pair<float, float>> out;
    for (const auto& d : rec.draws) {
        float minX = 1e9f, minY = 1e9f;
        for (const auto& v : d.vertices) minX = std::min(minX, v.x), minY = std::min(minY, v.y);
        out.push_back({minX, minY});
    }
    return out;
}

TEST_F(EffectsTest, PopstrLaysOutDigitsBouncesAndFlashes) {
    Cpopstr pop(50, 500, "12", 0x00ff00);
    EXPECT_EQ(pop.width(), 39);
    const int X = 194, Y = 548;
    for (int age : {0, 20, 40}) {
        rec->forget();
        pop.age = age;
        pop.render();
        auto corners = quadCorners(*rec);
        ASSERT_EQ(corners.size(), 2u);
        float top = Y + (age == 20 ? -20 : 0);
        // Half of the width 39, cut to 19, centres the text on X, and the second digit starts 18
        // further right, at X - 1.
        EXPECT_FLOAT_EQ(corners[0].first, X - 19) << age;
        EXPECT_FLOAT_EQ(corners[1].first, X - 1) << age;
        EXPECT_FLOAT_EQ(corners[0].second, top) << age;
    }
    for (int age = 0; age < 14; ++age) {
        rec->forget();
        pop.age = age;
        pop.render();
        ASSERT_FALSE(rec->draws.empty());
        uint32_t rgb = rec->draws[0].vertices[0].colour & 0xffffff;
        bool white = age == 0 || age == 1 || age == 6 || age == 7 || age == 12 || age == 13;
        EXPECT_EQ(rgb, white ? 0xffffffu : 0x00ff00u) << age;
        // At these ages the product is at least 27 x 16 = 432, so alpha stays at 255; by this
        // formula it first drops at age 25, where 15 x 16 = 240.
        EXPECT_EQ(rec->draws[0].vertices[0].colour >> 24, uint32_t(std::min((40 - age) * 16, 255)));
    }
}

TEST_F(EffectsTest, PopstrChainWordAndUnknownCharacters) {
    Cpopstr chain(50, 500, "3+", 0xffffff);
    EXPECT_EQ(chain.width(), 101);
    chain.render();
    ASSERT_EQ(rec->draws.size(), 2u);
    auto width = [](const platform::gfx::RecordingDevice::Draw& d) {
        float lo = 1e9f, hi = -1e9f;
        for (const auto& v : d.vertices) lo = std::min(lo, v.x), hi = std::max(hi, v.x);
        return hi - lo;
    };
    EXPECT_FLOAT_EQ(width(rec->draws[0]), 24);
    EXPECT_FLOAT_EQ(width(rec->draws[1]), 128);

    rec->forget();
    // The literal is split because the escape would otherwise take the 2 as another hexadecimal
    // digit. Characters without a glyph take no width and draw nothing, so this measures like two
    // digits.
    Cpopstr odd(50, 500, "1a-\xff" "2", 0xffffff);
    EXPECT_EQ(odd.width(), 39);
    odd.render();
    EXPECT_EQ(rec->draws.size(), 2u);

    std::string longText(200, '7');
    Cpopstr longPop(50, 500, longText.c_str(), 0xffffff);
    EXPECT_EQ(std::strlen(longPop.text), 63u);
}

TEST_F(EffectsTest, PopstrTurnsInTheUpperHalf) {
    Cpopstr pop(50, 100, "12", 0xffffff);
    pop.render();
    ASSERT_EQ(rec->draws.size(), 2u);
    // Turned by pi about its left-middle pivot: the "1" lies left of X + 19.
    const int X = 194;
    // Unturned, the left edge of the first digit is X - 19; half a turn about X makes it the right
    // edge at X + 19.
    float maxX = -1e9f;
    for (const auto& v : rec->draws[0].vertices) maxX = std::max(maxX, v.x);
    EXPECT_NEAR(maxX, X + 19, 1e-3);
}

uint32_t maxAlpha(const platform::gfx::RecordingDevice& rec) {
    uint32_t a = 0;
    for (const auto& d : rec.draws)
        for (const auto& v : d.vertices) a = std::max(a, v.colour >> 24);
    return a;
}

TEST_F(EffectsTest, AtLineFadesOverThirtyFrames) {
    CatLine line(0, 300);
    line.render();
    EXPECT_EQ(maxAlpha(*rec), 255u);
    rec->forget();
    line.age = 29;
    line.render();
    EXPECT_EQ(maxAlpha(*rec), 13u);
}

TEST_F(EffectsTest, SaintGrowsToItsSizeThenFlattens) {
    Csaint saint(96, 320, 32);
    saint.age = 45;
    saint.render();
    ASSERT_EQ(rec->draws.size(), 1u);
    float far = 0;
    for (const auto& v : rec->draws[0].vertices) far = std::max(far, std::hypot(v.x - 240, v.y - 368));
    // At age 45 the reach is 1.25 times the size given, 32 x 1.25 = 40, about the screen point
    // (240, 368).
    EXPECT_NEAR(far, 40, 0.5);
}

TEST_F(EffectsTest, BubbleRingGrowsWhileItsAlphaStaysFullAtFirst) {
    Cbubble bubble(50, 50, 10, 0x00ff00, 48);
    float lastRadius = -1;
    // Fourteen steps are one short of the 15 that finish a bubble at rate 48, so there is still a
    // ring to measure each time.
    for (int i = 0; i < 14; ++i) {
        bubble.step();
        rec->forget();
        bubble.render();
        float far = 0;
        for (const auto& v : rec->draws[0].vertices) far = std::max(far, std::hypot(v.x - 194, v.y - 98));
        EXPECT_GE(far, lastRadius);
        lastRadius = far;
        if (bubble.phase >= 480) {
            EXPECT_EQ(rec->draws[0].vertices[0].colour >> 24, 255u) << bubble.phase;
        }
    }
    EXPECT_LE(lastRadius, 20.5f);
    EXPECT_GT(lastRadius, 15);
}

} // namespace
