/*
 * Checks the two- and three-component vectors against results worked out by hand. The operands are
 * mostly small binary fractions, so their sums and products are exact and plain equality can be
 * used. Where rounding does matter, in the squared length, the bits are compared instead.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "math/Vector.h"
#include "support/Bits.h"

using Math::Vec2;
using Math::Vec3;

namespace {

using VeloraTest::bits;

TEST(Vector, DefaultIsZeroAndSoAreGrownListElements) {
    const Vec2 a;
    const Vec3 b;
    EXPECT_EQ(a[0], 0.0);
    EXPECT_EQ(a[1], 0.0);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(b[i], 0.0);

    std::vector<Vec3> list(1, Vec3{1.0, 2.0, 3.0});
    list.resize(3);
    // Growing the list value-initialises the added elements, so index 2 shows what a new element
    // holds.
    EXPECT_EQ(list[2][0], 0.0);
    EXPECT_EQ(list[2][2], 0.0);
}

TEST(Vector, ComponentwiseOperations) {
    const Vec2 s = Vec2{1.0, 2.0} + Vec2{0.5, -4.0};
    EXPECT_EQ(s[0], 1.5);
    EXPECT_EQ(s[1], -2.0);

    const Vec3 d = Vec3{1.0, 2.0, 3.0} - Vec3{3.0, 2.0, 1.0};
    EXPECT_EQ(d[0], -2.0);
    EXPECT_EQ(d[1], 0.0);
    EXPECT_EQ(d[2], 2.0);

    const Vec3 n = -Vec3{1.0, 0.0, -2.0};
    EXPECT_EQ(n[0], -1.0);
    EXPECT_TRUE(std::signbit(n[1]));  // negation of +0 is −0
    EXPECT_EQ(n[2], 2.0);

    const Vec2 m = Vec2{3.0, -1.0} * 2.0;
    EXPECT_EQ(m[0], 6.0);
    EXPECT_EQ(m[1], -2.0);
    const Vec3 q = Vec3{3.0, -1.0, 1.0} / 4.0;
    EXPECT_EQ(q[0], 0.75);
    EXPECT_EQ(q[2], 0.25);
}

TEST(Vector, LengthsOfKnownVectors) {
    EXPECT_EQ(squaredLength(Vec2{3.0, 4.0}), 25.0);
    EXPECT_EQ(length(Vec2{3.0, 4.0}), 5.0);
    EXPECT_EQ(squaredLength(Vec3{1.0, 2.0, 2.0}), 9.0);
}

// The squares are summed from the last component to the first; for these components the other
// order rounds differently, so only the stated order passes.
TEST(Vector, SquaredLengthSumsFromLastComponent) {
    const double x = -7.312715117751976, y = 6.9486747387446535, z = 5.275492379532281;
    const Vec3 v{x, y, z};
    const double stated = (z * z + y * y) + x * x;
    const double reversed = (x * x + y * y) + z * z;
    ASSERT_NE(bits(stated), bits(reversed)) << "pick components where the order matters";
    EXPECT_EQ(bits(squaredLength(v)), bits(stated));

    // Two doubles add to the same result in either order, so only the three-term sum above can
    // tell the orders apart.
    EXPECT_EQ(bits(squaredLength(Vec2{x, y})), bits(y * y + x * x));
}

TEST(Vector, CrossProduct) {
    const Vec3 z = cross(Vec3{1.0, 0.0, 0.0}, Vec3{0.0, 1.0, 0.0});
    EXPECT_EQ(z[0], 0.0);
    EXPECT_EQ(z[1], 0.0);
    EXPECT_EQ(z[2], 1.0);

    const Vec3 a{1.5, -2.0, 7.25};
    const Vec3 self = cross(a, a);
    // Each component is the difference of two equal products, so it cancels to exactly zero, as
    // long as both products are rounded alike.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(self[i], 0.0);

    // Anticommutative and perpendicular to both operands.
    const Vec3 b{-0.5, 4.0, 2.0};
    const Vec3 ab = cross(a, b), ba = cross(b, a);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(ab[i], -ba[i]);
    // Here a × b is (−33, −6.625, 5), and its product with a is −49.5 + 13.25 + 36.25 = 0.
    EXPECT_NEAR(ab[0] * a[0] + ab[1] * a[1] + ab[2] * a[2], 0.0, 1e-12);
    EXPECT_NEAR(ab[0] * b[0] + ab[1] * b[1] + ab[2] * b[2], 0.0, 1e-12);
}

}  // namespace
