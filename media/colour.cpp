/*
 * Builds a packed colour from hue and saturation by weighing each channel by its distance from
 * that channel's place on the wheel.
 */
#include "media/colour.h"

#include <algorithm>
#include <cmath>

namespace {
float weight(float distance) { return std::clamp(8.0f - distance, 0.0f, 4.0f) / 4.0f; }
uint32_t channel(float w, float saturation) { return uint32_t(255.0f * (w * saturation + (1.0f - saturation))); }
} // namespace

uint32_t hueColour(float hue, float saturation) {
    while (hue > 24) hue -= 24;
    // Red lies at both 0 and 24, so the nearer end counts.
    float red = weight(std::min(std::fabs(24 - hue), std::fabs(hue)));
    float green = weight(std::fabs(8 - hue));
    float blue = weight(std::fabs(16 - hue));
    return (channel(red, saturation) << 16) | (channel(green, saturation) << 8) | channel(blue, saturation);
}
