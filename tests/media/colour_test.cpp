/*
 * Checks hueColour against a table in which the wheel runs from red at 0 through green at 8 and
 * blue at 16, back to red at 24, and saturation 0 gives white.
 */
#include "media/colour.h"

#include <gtest/gtest.h>

namespace {

struct HueCase {
    float hue, saturation;
    uint32_t rgb;
};

class HueColour : public ::testing::TestWithParam<HueCase> {};

TEST_P(HueColour, GivesTheWheelColour) {
    EXPECT_EQ(hueColour(GetParam().hue, GetParam().saturation), GetParam().rgb)
        << "hue " << GetParam().hue << " saturation " << GetParam().saturation;
}

// Fractions are cut, not rounded: hue 6 is midway between 4 and 8, so red is 127.5, stored as
// 0x7F.
INSTANTIATE_TEST_SUITE_P(Cases, HueColour,
                         ::testing::Values(HueCase{0, 1, 0x00FF0000}, HueCase{8, 1, 0x0000FF00},
                                           HueCase{16, 1, 0x000000FF}, HueCase{4, 1, 0x00FFFF00},
                                           HueCase{24, 1, 0x00FF0000}, HueCase{32, 1, 0x0000FF00}, // wraps past 24
                                           HueCase{6, 1, 0x007FFF00},                              // red fading
                                           HueCase{0, 0, 0x00FFFFFF}, HueCase{13, 0, 0x00FFFFFF},
                                           HueCase{0, 0.5f, 0x00FF7F7F}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

} // namespace
