#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math/Hypot.h"
#include "support/Bits.h"

namespace {

using VeloraTest::bits;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Where a² + b² neither overflows nor underflows it is that square root itself, bit for bit.
TEST(Hypot, InRangeIsTheSquareRootOfTheSumOfSquares) {
    for (const double a : {3.0, -0.1, 1e-150, 7.3e140, 0.0}) {
        for (const double b : {4.0, 2.5e-3, -1e150, 0.0}) {
            EXPECT_EQ(bits(Math::hypot(a, b)), bits(std::sqrt(a * a + b * b))) << a << ", " << b;
        }
    }
}

// Far out of that range the scaled form keeps every digit: exact cases and √2 times a power of two.
TEST(Hypot, HugeAndTinyArgumentsNeitherOverflowNorVanish) {
    struct Case {
        double a, b, expected;
    };
    const Case cases[] = {
        {3e300, 4e300, 5e300},
        {0x1p1000, 0x1p1000, std::sqrt(2.0) * 0x1p1000},
        {3e-310, 4e-310, 5e-310},
        {0x1p-1060, 0.0, 0x1p-1060},
        {0x1p-1060, 0x1p-1060, 0x1.6a09e667f3bcdp-1060},
        {std::numeric_limits<double>::max(), 1.0, std::numeric_limits<double>::max()},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Math::hypot(c.a, c.b), c.expected, std::abs(c.expected) * 1e-15) << c.a << ", " << c.b;
    }
}

TEST(Hypot, InfinityWinsOverNotANumber) {
    EXPECT_EQ(Math::hypot(inf, nan), inf);
    EXPECT_EQ(Math::hypot(nan, -inf), inf);
    EXPECT_TRUE(std::isnan(Math::hypot(nan, 1.0)));
    EXPECT_TRUE(std::isnan(Math::hypot(0.0, nan)));
}

}  // namespace
