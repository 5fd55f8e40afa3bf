#pragma once
// Mirror symmetry of two runs, one fired for player 0 and one for player 1:
// every object of the first list has a partner of the same class in the
// second at the point reflection through the arena centre (192 - x,
// 768 - y), with the velocity reversed and the same box (its centre mirrored,
// its orientation equal up to a half turn). Partners are matched by place, as
// the game may spawn a mirrored set in another order.
#include "battle/object_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

namespace mirror_check {

inline float boxCentreX(const Clives& o) {
    return o.getX(false) - o.pivotX * o.halfWidth * std::cos(o.angle) + o.pivotY * o.halfHeight * std::sin(o.angle);
}
inline float boxCentreY(const Clives& o) {
    return o.getY(false) - o.pivotY * o.halfHeight * std::cos(o.angle) - o.pivotX * o.halfWidth * std::sin(o.angle);
}

inline float mirrorDistance(const Clives& a, const Clives& b) {
    return std::fabs(a.getX(false) + b.getX(false) - 192) + std::fabs(a.getY(false) + b.getY(false) - 768) +
           std::fabs(boxCentreX(a) + boxCentreX(b) - 192) + std::fabs(boxCentreY(a) + boxCentreY(b) - 768);
}

// The checks of one frame; `tolerance` in arena units.
inline void expectMirrored(const CobjectList& la, const CobjectList& lb, int frame, float tolerance = 0.01f) {
    ASSERT_EQ(la.size(), lb.size()) << "frame " << frame;
    for (const CobjectEntry& ea : la) {
        const Clives& oa = *ea;
        const Clives* best = nullptr;
        for (const CobjectEntry& eb : lb)
            if (typeid(*eb) == typeid(oa) && (!best || mirrorDistance(oa, *eb) < mirrorDistance(oa, *best)))
                best = eb.get();
        ASSERT_NE(best, nullptr) << typeid(oa).name() << " frame " << frame;
        const Clives& ob = *best;
        const char* name = typeid(oa).name();
        EXPECT_NEAR(oa.getX(false), 192 - ob.getX(false), tolerance) << name << " frame " << frame;
        EXPECT_NEAR(oa.getY(false), 768 - ob.getY(false), tolerance) << name << " frame " << frame;
        EXPECT_NEAR(boxCentreX(oa), 192 - boxCentreX(ob), tolerance) << name << " frame " << frame;
        EXPECT_NEAR(boxCentreY(oa), 768 - boxCentreY(ob), tolerance) << name << " frame " << frame;
        EXPECT_NEAR(std::cos(2 * oa.angle), std::cos(2 * ob.angle), 1e-3) << name << " frame " << frame;
        EXPECT_NEAR(std::sin(2 * oa.angle), std::sin(2 * ob.angle), 1e-3) << name << " frame " << frame;
        EXPECT_NEAR(oa.vx, -ob.vx, tolerance / 10) << name << " frame " << frame;
        EXPECT_NEAR(oa.vy, -ob.vy, tolerance / 10) << name << " frame " << frame;
        EXPECT_FLOAT_EQ(oa.halfWidth, ob.halfWidth) << name << " frame " << frame;
        EXPECT_FLOAT_EQ(oa.halfHeight, ob.halfHeight) << name << " frame " << frame;
        EXPECT_FLOAT_EQ(oa.radius, ob.radius) << name << " frame " << frame;
        EXPECT_EQ(oa.hp, ob.hp) << name << " frame " << frame;
        EXPECT_EQ(oa.power, ob.power) << name << " frame " << frame;
    }
}

} // namespace mirror_check
