#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "complete/PhaseSinCos.h"
#include "support/Bits.h"

using Velora::phaseSinCos;
using Velora::reducedSinCos;
using Velora::SinCos;

namespace {

using VeloraTest::bits;

// Against the standard library: within a couple of units of 1's last place while the reduction is
// exact, and within the rounding of the phase itself (a unit in its last place) above that.
TEST(PhaseSinCos, FollowsTheStandardLibraryToRounding) {
    std::mt19937_64 rng(2);
    for (const double range : {1.0, 100.0, 1e6, 1e10, 1e14, 1e15}) {
        std::uniform_real_distribution<double> phase(-range, range);
        for (int n = 0; n < 20000; ++n) {
            const double x = phase(rng);
            const SinCos sc = phaseSinCos(x);
            const double tolerance = std::max(3e-16, 2.0 * std::abs(x) * std::numeric_limits<double>::epsilon());
            ASSERT_NEAR(sc.sin, std::sin(x), tolerance) << x;
            ASSERT_NEAR(sc.cos, std::cos(x), tolerance) << x;
        }
    }
}

// The sign of a zero sine is not kept (−0 gives +0); a field built from it only changes the sign
// of a zero.
TEST(PhaseSinCos, EdgesGiveTheirExactValuesAndNotANumber) {
    EXPECT_EQ(reducedSinCos(0.0).sin, 0.0);
    EXPECT_EQ(reducedSinCos(-0.0).sin, 0.0);
    EXPECT_EQ(reducedSinCos(0.0).cos, 1.0);
    for (const double x : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_TRUE(std::isnan(phaseSinCos(x).sin));
        EXPECT_TRUE(std::isnan(phaseSinCos(x).cos));
    }
    // Beyond the fast range the standard library's values are taken as they are.
    volatile double opaque = 0x1p60;  // computed at run time on both sides
    const double huge = opaque;
    EXPECT_EQ(bits(phaseSinCos(huge).sin), bits(std::sin(huge)));
    EXPECT_EQ(bits(phaseSinCos(-huge).cos), bits(std::cos(-huge)));
}

}  // namespace
