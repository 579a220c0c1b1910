/*
 * Checks the plane rotation x' = x·c − s·y, y' = y·c + s·x, with sine and cosine taken from the
 * Math library. Equality is exact where the formula leaves no room for rounding and a tolerance is
 * used elsewhere.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math/SinCos.h"
#include "math/ZRotation.h"

using Velora::Vec2;
using Velora::ZRotation;

namespace {

constexpr double halfPi = 1.5707963267948966;

TEST(ZRotation, ZeroAngleKeepsTheVector) {
    const Vec2 v = ZRotation(0.0).apply(Vec2{2.5, -1.25});
    EXPECT_EQ(v[0], 2.5);
    EXPECT_EQ(v[1], -1.25);
}

TEST(ZRotation, QuarterTurnLeavesTheCosineResidue) {
    const Vec2 v = ZRotation(halfPi).apply(Vec2{1.0, 0.0});
    // For (1, 0) the new x is the cosine itself, and the double halfPi is not exactly π/2, so a
    // tiny residue must remain instead of zero.
    EXPECT_EQ(v[0], Math::cos(halfPi));
    EXPECT_NE(v[0], 0.0);
    EXPECT_NEAR(v[0], 6.123233995736766e-17, 1e-30);
    EXPECT_EQ(v[1], 1.0);
}

TEST(ZRotation, TurnsCounterClockwise) {
    const Vec2 v = ZRotation(0.5).apply(Vec2{1.0, 0.0});
    EXPECT_GT(v[0], 0.0);
    EXPECT_GT(v[1], 0.0);
    const Vec2 w = ZRotation(0.5).apply(Vec2{0.0, 1.0});
    // The y axis turns towards negative x: the new x is −sin 0.5 ≈ −0.479.
    EXPECT_LT(w[0], 0.0);
}

// Applied again and again to the running vector, the four quarter turns come back to the start
// only up to the accumulated rounding.
TEST(ZRotation, FourQuarterTurnsReturnUpToRounding) {
    const ZRotation r(halfPi);
    Vec2 v{1.0, 0.0};
    for (int i = 0; i < 4; ++i) v = r.apply(v);
    EXPECT_NEAR(v[0], 1.0, 1e-15);
    EXPECT_NEAR(v[1], 0.0, 1e-15);
    EXPECT_NE(v[1], 0.0);
}

TEST(ZRotation, ApplyFollowsTheWrittenFormula) {
    const double angle = 0.7;
    const ZRotation r(angle);
    const Vec2 v{0.3, -1.9};
    const double c = Math::cos(angle), s = Math::sin(angle);
    const Vec2 w = r.apply(v);
    EXPECT_EQ(w[0], v[0] * c - s * v[1]);
    EXPECT_EQ(w[1], v[1] * c + s * v[0]);
}

}  // namespace
