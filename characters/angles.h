#pragma once
// The angles characters turn by, in single precision as the game computes
// them; play code and drawing share them.

inline constexpr float kDegree = 3.14159265358979f / 180.0f;
inline constexpr float kHalfTurn = 3.1415927f;
inline constexpr float kQuarterTurn = 1.5707964f;

// Some characters spell a degree 0.017453292f: the same float.
static_assert(kDegree == 0.017453292f);
