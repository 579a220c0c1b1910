/*
 * Checks the two generators that trace a line as a list of (x, z) points. Both take a step count
 * and return one more point than that, starting with an unrotated start point and turning a
 * running vector by a fixed angle. The phase line is a quarter circle of radius c·t about the
 * origin; the intensity line is the upper half of a circle of radius R centred at (R, 0), with R
 * from getRadiusForIntensity. Rounding accumulates along the line, so end points are compared with
 * a tolerance while start points must be exact.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "math/ZRotation.h"
#include "model/EMField.h"
#include "support/AddressSpaceLimit.h"
#include "support/WorkedFrame.h"

using Velora::EMField;
using Velora::Vec2;
using Velora::WaveData;
using Velora::ZRotation;

namespace {

constexpr double pi = 3.141592653589793;
const EMField unitWave{VeloraTest::WorkedFrame::wave};

void expectPoint(const Vec2& p, double x, double z, double tol = 1e-15) {
    EXPECT_NEAR(p[0], x, tol);
    EXPECT_NEAR(p[1], z, tol);
}

TEST(PhaseLineQuarter, StartPointAloneForZeroSteps) {
    // With no steps the angle per step would be a division by zero, so the start point must come
    // out untouched by it.
    const auto line = unitWave.calculatePhaseLineQuarter(3.0, 0);
    ASSERT_EQ(line.size(), 1u);
    expectPoint(line[0], 3.0, 0.0, 0.0);
}

TEST(PhaseLineQuarter, OneAndTwoSteps) {
    const auto one = unitWave.calculatePhaseLineQuarter(2.0, 1);
    ASSERT_EQ(one.size(), 2u);
    expectPoint(one[0], 2.0, 0.0, 0.0);
    expectPoint(one[1], 0.0, 2.0);

    const auto two = unitWave.calculatePhaseLineQuarter(2.0, 2);
    ASSERT_EQ(two.size(), 3u);
    expectPoint(two[0], 2.0, 0.0, 0.0);
    // Two steps turn by 45° each, so the middle point is 2·cos 45° = √2 on both axes.
    expectPoint(two[1], std::sqrt(2.0), std::sqrt(2.0));
    EXPECT_GT(two[1][0], 0.0);
    EXPECT_GT(two[1][1], 0.0);
    expectPoint(two[2], 0.0, 2.0);
    // The end of the arc lies on the axis only up to the accumulated rounding.
    EXPECT_NE(two[2][0], 0.0);
    EXPECT_LT(std::abs(two[2][0]), 1e-15);
}

// Each point is the previous one turned by one step: the running vector, not k·step afresh.
TEST(PhaseLineQuarter, PointsAreTheRunningRotation) {
    const EMField field{WaveData{1.3, 1.0, 1.0}};
    const std::uint32_t steps = 7;
    const auto line = field.calculatePhaseLineQuarter(2.0, steps);
    ASSERT_EQ(line.size(), steps + 1u);
    // A quarter turn split into 7 steps, π/14 each. Writing 2.0 keeps the product in double, so a
    // large step count cannot overflow the integer type.
    const ZRotation step(pi / (2.0 * steps));
    Vec2 shift{1.3 * 2.0, 0.0};
    for (std::size_t k = 0; k < line.size(); ++k) {
        // Exact comparison: computing the sine and cosine of k·step for each point would round
        // differently and fail. The added 0.0 stands for the circle's centre at the origin.
        EXPECT_EQ(line[k][0], shift[0] + 0.0) << k;
        EXPECT_EQ(line[k][1], shift[1] + 0.0) << k;
        shift = step.apply(shift);
    }
}

TEST(PhaseLineQuarter, NegativeTimeRunsThroughTheOppositeQuadrant) {
    // The start vector is (−2, 0), and the turn keeps its direction, so the line runs through
    // negative x and negative z. The loop leaves out the ends, which lie on the axes.
    const auto line = unitWave.calculatePhaseLineQuarter(-2.0, 4);
    expectPoint(line.front(), -2.0, 0.0, 0.0);
    for (std::size_t k = 1; k + 1 < line.size(); ++k) {
        EXPECT_LT(line[k][0], 0.0);
        EXPECT_LT(line[k][1], 0.0);
    }
    expectPoint(line.back(), 0.0, -2.0);
}

TEST(PhaseLineQuarter, TimeZeroGivesTheOriginRepeated) {
    const auto line = unitWave.calculatePhaseLineQuarter(0.0, 3);
    ASSERT_EQ(line.size(), 4u);
    for (const Vec2& p : line) expectPoint(p, 0.0, 0.0, 0.0);
}

TEST(IntensityLineQuarter, UpperHalfOfTheShiftedCircle) {
    // ω²·p0/(2·c²·√(2·0.5)) = 0.5
    const auto line = unitWave.calculateIntensityLineQuarter(0.5, 2);
    ASSERT_EQ(line.size(), 3u);
    expectPoint(line[0], 1.0, 0.0, 0.0);
    expectPoint(line[1], 0.5, 0.5);
    expectPoint(line[2], 0.0, 0.0, 1e-16);
    EXPECT_NE(line[2][1], 0.0);

    const auto one = unitWave.calculateIntensityLineQuarter(0.5, 1);
    ASSERT_EQ(one.size(), 2u);
    expectPoint(one[1], 0.0, 0.0, 1e-16);

    const auto start = unitWave.calculateIntensityLineQuarter(0.5, 0);
    ASSERT_EQ(start.size(), 1u);
    expectPoint(start[0], 1.0, 0.0, 0.0);
}

TEST(IntensityLineQuarter, EveryPointIsOnTheEqualIntensityLine) {
    const EMField field{WaveData{2.0, 3.0, 0.7}};
    const double intensity = 0.01;
    const double radius = field.getRadiusForIntensity(intensity);
    const auto line = field.calculateIntensityLineQuarter(intensity, 64);
    ASSERT_EQ(line.size(), 65u);
    // The last point is skipped because it falls on the origin up to rounding, where the intensity
    // is ill-defined. Points near it lose relative precision, hence the looser 1e-9 for the
    // intensity.
    for (std::size_t k = 1; k + 1 < line.size(); ++k) {
        const Vec2 p = line[k];
        EXPECT_NEAR(std::hypot(p[0] - radius, p[1]), radius, 1e-12);
        EXPECT_NEAR(field.getIntensity(Velora::Vec3{p[0], 0.0, p[1]}) / intensity, 1.0, 1e-9);
    }
}

TEST(IntensityLineQuarter, ZeroIntensityGivesNonFinitePoints) {
    const auto line = unitWave.calculateIntensityLineQuarter(0.0, 2);
    ASSERT_EQ(line.size(), 3u);
    // The radius is infinite for zero intensity. After a turn the coordinates may be infinite or
    // NaN, so the next check only asks that the value is not finite.
    EXPECT_TRUE(std::isinf(line[0][0]));
    EXPECT_FALSE(std::isfinite(line[1][0]));
}

// points + 1 is formed in size_t: the largest count must fail with the allocation or length
// error, never wrap round to an empty list.
TEST(LineQuarterCounts, LargestCountFailsInsteadOfWrapping) {
#ifdef VELORA_SANITIZED
    GTEST_SKIP() << "the sanitizer allocator aborts on impossible allocations";
#else
    VeloraTest::AddressSpaceLimit limit(VeloraTest::kTestAddressSpace);
    VELORA_SKIP_IF_UNLIMITED(limit);
    // In 32 bits 4294967295 + 1 would wrap to 0. In size_t it is 4294967296 points, which cannot
    // fit under the address space limit.
    const std::uint32_t most = std::numeric_limits<std::uint32_t>::max();
    for (auto generator : {&EMField::calculatePhaseLineQuarter, &EMField::calculateIntensityLineQuarter}) {
        try {
            const auto line = (unitWave.*generator)(1.0, most);
            FAIL() << "returned a list of " << line.size() << " points";
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
    }
#endif
}

}  // namespace
