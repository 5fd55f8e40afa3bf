#pragma once
#include <cstdint>

// A colour of the 24-step colour wheel (0 red, 8 green, 16 blue) mixed with
// white by 1 - saturation, as 0x00RRGGBB.
uint32_t hueColour(float hue, float saturation);
