#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math/FifthRoot.h"

namespace {

// The fifth power in long double, to judge a root without the function under test's own rounding.
long double fifthPower(double y) {
    const long double v = y;
    return ((v * v) * (v * v)) * v;
}

// Every binade from the smallest subnormal to the largest double, with mantissas across it: the
// root's fifth power lies within a few units in the last place of x (a root 1 ulp off moves it 5).
TEST(FifthRoot, EveryBinadeWithinAFewUnitsInTheLastPlace) {
    for (int e = -1074; e <= 1023; ++e) {
        for (const double m : {1.0, 1.1, 1.37, 1.5, 1.75, 1.999}) {
            const double x = std::ldexp(m, e);
            if (!(x > 0.0) || !std::isfinite(x)) continue;
            const double y = Math::fifthRoot(x);
            const long double relative = std::fabs(fifthPower(y) / x - 1.0L);
            EXPECT_LT(relative, 16 * std::numeric_limits<double>::epsilon()) << "x = " << x << ", root " << y;
        }
    }
}

TEST(FifthRoot, ExactPowersAndEdges) {
    EXPECT_EQ(Math::fifthRoot(1.0), 1.0);
    EXPECT_EQ(Math::fifthRoot(32.0), 2.0);
    EXPECT_EQ(Math::fifthRoot(0x1p-50), 0x1p-10);
    EXPECT_EQ(Math::fifthRoot(0.0), 0.0);
    EXPECT_EQ(Math::fifthRoot(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(Math::fifthRoot(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(Math::fifthRoot(-1.0)));
}

}  // namespace
