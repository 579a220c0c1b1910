/*
 * Checks the sampling of a polar curve, both through the facade's plotIntensity and by direct
 * calls of PolarPlot with hand-made radius functions. Table-driven cases compare points with known
 * coordinates, while Recorder captures the angles the sampler asks for, so that angle and point
 * can be checked separately. Where the arithmetic itself is fixed, results are compared by bit
 * pattern; where rounding is expected, a tolerance is used. The remaining tests cover the edges:
 * zero or one sample, an empty or throwing function, ownership of the function, and a count too
 * large to allocate.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "math/SinCos.h"
#include "facade/PolarPlot.h"
#include "facade/VeloraAPI.h"
#include "support/AddressSpaceLimit.h"
#include "support/Bits.h"

using Velora::AngleFunction;
using Velora::PolarPlot;
using Velora::Vec2;
using Velora::VeloraAPI;

namespace {

// As a double this is slightly off the true π, so the cosine at pi / 2 comes out near 6e-17
// instead of 0; points on the axes are therefore compared with a tolerance.
constexpr double pi = 3.141592653589793;

using VeloraTest::bits;

// The tolerance is absolute and applies to each coordinate on its own; the default suits radii of
// about 1 and must be widened for long curves.
void expectNear(const Vec2& actual, double x, double y, const std::string& where, double tol = 1e-15) {
    EXPECT_NEAR(actual[0], x, tol) << where;
    EXPECT_NEAR(actual[1], y, tol) << where;
}

struct IntensityPlotCase {
    // Also becomes the suffix of the test name, so it must be unique within the table and hold
    // only letters, digits and underscores.
    std::string name;
    std::uint32_t points;
    std::vector<Vec2> expected;
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failing parameter
// would be printed as raw bytes.
void PrintTo(const IntensityPlotCase& c, std::ostream* os) { *os << c.name; }

class IntensityPlot : public testing::TestWithParam<IntensityPlotCase> {};

TEST_P(IntensityPlot, TracesTheTwoLobesAndDoesNotDependOnTheWave) {
    const IntensityPlotCase& c = GetParam();
    VeloraAPI fresh;  // no wave set: the pattern needs none
    const auto plot = fresh.plotIntensity(c.points);
    // A fatal check, because the loop below indexes both lists by the same i.
    ASSERT_EQ(plot.size(), c.expected.size());
    for (std::size_t i = 0; i < plot.size(); ++i) {
        expectNear(plot[i], c.expected[i][0], c.expected[i][1], c.name + " point " + std::to_string(i));
    }

    VeloraAPI waved;
    waved.setWaveData(3.0, 0.25, 7.0);
    const auto again = waved.plotIntensity(c.points);
    ASSERT_EQ(again.size(), plot.size());
    for (std::size_t i = 0; i < plot.size(); ++i) {
        // Bits and not a tolerance: if the wave entered the computation at all, even a last-digit
        // change would show here.
        EXPECT_EQ(bits(again[i][0]), bits(plot[i][0])) << i;
        EXPECT_EQ(bits(again[i][1]), bits(plot[i][1])) << i;
    }
}

const double quarterLobe = std::sqrt(2.0) / 4.0;  // cos²(π/4)·(cos π/4, sin π/4)

// The samples span a full turn with both ends included, so n points are 2π/(n−1) apart: five give
// steps of π/2, nine give π/4. At π/4 the radius is cos² = 0.5 and each coordinate 0.5·0.7071 ≈
// 0.3536, which is quarterLobe. Two points are the two ends and coincide.
INSTANTIATE_TEST_SUITE_P(
    Counts, IntensityPlot,
    testing::Values(IntensityPlotCase{"None", 0, {}},
                    IntensityPlotCase{"One", 1, {{1.0, 0.0}}},
                    IntensityPlotCase{"Two", 2, {{1.0, 0.0}, {1.0, 0.0}}},
                    IntensityPlotCase{"Five", 5, {{1.0, 0.0}, {0.0, 0.0}, {-1.0, 0.0}, {0.0, 0.0}, {1.0, 0.0}}},
                    IntensityPlotCase{"Nine",
                                      9,
                                      {{1.0, 0.0},
                                       {quarterLobe, quarterLobe},
                                       {0.0, 0.0},
                                       {-quarterLobe, quarterLobe},
                                       {-1.0, 0.0},
                                       {-quarterLobe, -quarterLobe},
                                       {0.0, 0.0},
                                       {quarterLobe, -quarterLobe},
                                       {1.0, 0.0}}}),
    [](const testing::TestParamInfo<IntensityPlotCase>& info) { return info.param.name; });

// Records the angles at which the function is asked, and answers with a radius that varies.
struct Recorder {
    // Held by shared pointer because the plot works on its own copy of the function: every copy
    // writes to this one vector, which the test can still read after the plot has dropped its
    // copy.
    std::shared_ptr<std::vector<double>> angles = std::make_shared<std::vector<double>>();
    AngleFunction function() const {
        return [seen = angles](double theta) {
            seen->push_back(theta);
            // The radius stays between 1 and 3, so no sample collapses to the origin, where its
            // direction could not be checked.
            return 2.0 + Math::sin(3.0 * theta);
        };
    }
};

struct RangeCase {
    std::string name;
    double minAng;
    double maxAng;
    // Must be at least 2 here, since the test divides by points − 1: with 1 the step would be a
    // division by zero, and with 0 the unsigned subtraction would wrap around.
    std::uint32_t points;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class PolarRange : public testing::TestWithParam<RangeCase> {};

// The angle is formed afresh for each sample, the direction by repeated rotation: both must agree
// up to the rotation's rounding, wherever the range starts and in whichever direction it runs.
TEST_P(PolarRange, EachPointLiesInTheDirectionOfItsAngle) {
    const RangeCase& c = GetParam();
    Recorder recorder;
    const auto plot = PolarPlot(recorder.function(), c.minAng, c.maxAng, c.points);
    const auto& angles = *recorder.angles;
    ASSERT_EQ(plot.size(), c.points);
    ASSERT_EQ(angles.size(), c.points);

    // For NotFromZero this is (2.5 − 1.0)/3 = 0.5, giving the angles 1.0, 1.5, 2.0 and 2.5; for a
    // reversed range it is negative.
    const double step = (c.maxAng - c.minAng) / static_cast<double>(c.points - 1u);
    // Thirteen points allow about 2.3e-14, 10001 points about 1e-11.
    const double tol = 1e-14 + 1e-15 * c.points;  // the rotation's rounding grows along the curve
    for (std::size_t i = 0; i < plot.size(); ++i) {
        // Bit equality rules out an angle built by adding the step repeatedly, whose rounding
        // would drift.
        EXPECT_EQ(bits(angles[i]), bits(c.minAng + static_cast<double>(i) * step)) << i;
        const double rho = 2.0 + Math::sin(3.0 * angles[i]);
        expectNear(plot[i], rho * Math::cos(angles[i]), rho * Math::sin(angles[i]), c.name + " point " + std::to_string(i),
                   tol);
    }
    // The first sample is exact: func(minAng)·(cos minAng, sin minAng).
    const double rho0 = 2.0 + Math::sin(3.0 * c.minAng);
    EXPECT_EQ(bits(plot[0][0]), bits(Math::cos(c.minAng) * rho0));
    EXPECT_EQ(bits(plot[0][1]), bits(Math::sin(c.minAng) * rho0));
    // The last angle is a product plus minAng, not maxAng itself, so it may miss the end by
    // rounding.
    EXPECT_NEAR(angles.back(), c.maxAng, 1e-13);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, PolarRange,
    testing::Values(RangeCase{"FullTurn", 0.0, 2.0 * pi, 13}, RangeCase{"NotFromZero", 1.0, 2.5, 4},
                    RangeCase{"Reversed", pi / 2, -pi / 2, 3}, RangeCase{"ReversedNegative", -0.5, -4.0, 50},
                    RangeCase{"ManySamples", -pi, pi, 10001}),
    [](const testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

// The step is −π/2, so the angles are π/2, 0 and −π/2.
TEST(PolarPlot, ReversedRangeRunsTowardsDecreasingAngles) {
    const auto plot = PolarPlot([](double) { return 1.0; }, pi / 2, -pi / 2, 3);
    ASSERT_EQ(plot.size(), 3u);
    expectNear(plot[0], 0.0, 1.0, "first");
    expectNear(plot[1], 1.0, 0.0, "second");
    expectNear(plot[2], 0.0, -1.0, "third");
}

// With a step of 0 the rotation has cosine 1 and sine 0 and leaves the direction unchanged, so all
// four points must match the first to the bit.
TEST(PolarPlot, EqualEndsRepeatOnePoint) {
    const double a = 0.7;
    const auto plot = PolarPlot([](double theta) { return theta * 3.0; }, a, a, 4);
    ASSERT_EQ(plot.size(), 4u);
    for (const Vec2& p : plot) {
        EXPECT_EQ(bits(p[0]), bits(Math::cos(a) * (a * 3.0)));
        EXPECT_EQ(bits(p[1]), bits(Math::sin(a) * (a * 3.0)));
    }
}

// There is no second sample to define a step; dividing by points − 1 = 0 would turn the angle into
// NaN. The far end, 3.0, must have no effect.
TEST(PolarPlot, SingleSampleSitsAtMinAngle) {
    Recorder recorder;
    const auto plot = PolarPlot(recorder.function(), 0.4, 3.0, 1);
    ASSERT_EQ(plot.size(), 1u);
    ASSERT_EQ(recorder.angles->size(), 1u);
    EXPECT_EQ(recorder.angles->front(), 0.4);
    const double rho = 2.0 + Math::sin(3.0 * 0.4);
    EXPECT_EQ(bits(plot[0][0]), bits(Math::cos(0.4) * rho));
    EXPECT_EQ(bits(plot[0][1]), bits(Math::sin(0.4) * rho));
}

// Radius −2 at π/4 is the point at distance 2 in the opposite direction, 5π/4: (−√2, −√2).
TEST(PolarPlot, NegativeRadiusLandsOnTheFarSide) {
    const auto plot = PolarPlot([](double) { return -2.0; }, pi / 4, pi / 4, 2);
    ASSERT_EQ(plot.size(), 2u);
    expectNear(plot[0], -std::sqrt(2.0), -std::sqrt(2.0), "first");
}

TEST(PolarPlot, ZeroSamplesNeverCallTheFunction) {
    Recorder recorder;
    EXPECT_TRUE(PolarPlot(recorder.function(), 0.0, 1.0, 0).empty());
    EXPECT_TRUE(recorder.angles->empty());
    // Even an empty function is accepted for zero samples, because only calling it would throw.
    EXPECT_TRUE(PolarPlot(AngleFunction{}, 0.0, 1.0, 0).empty());
}

TEST(PolarPlot, EmptyFunctionFailsAtTheFirstSample) {
    for (const std::uint32_t points : {1u, 2u, 5u}) {
        EXPECT_THROW(PolarPlot(AngleFunction{}, 0.0, 1.0, points), std::bad_function_call) << points;
    }
}

// The plot works on its own copy: it leaves the caller's function usable, and once it has
// returned, normally or by an exception, it holds nothing of the function any more.
TEST(PolarPlot, ReleasesItsCopyOfTheFunctionBeforeReturning) {
    // The use count serves as a probe: one for this variable plus one for each live copy of a
    // lambda that captured it.
    auto token = std::make_shared<int>(0);
    AngleFunction f = [token](double) { return 1.0; };
    EXPECT_EQ(PolarPlot(f, 0.0, 1.0, 3).size(), 3u);
    EXPECT_EQ(f(0.0), 1.0);

    // The comma operator completes the call before reading the count, yet a by-value parameter may
    // live until the full expression ends. A count of 1 therefore shows that the function let go
    // of its copy itself and did not leave that to the parameter's destruction.
    const long inside = (PolarPlot(std::move(f), 0.0, 1.0, 3), token.use_count());
    EXPECT_EQ(inside, 1);  // measured before the caller's statement ends

    AngleFunction throwing = [token](double) -> double { throw std::runtime_error("radius"); };
    EXPECT_THROW(PolarPlot(std::move(throwing), 0.0, 1.0, 3), std::runtime_error);
    EXPECT_EQ(token.use_count(), 1);
}

// The direction turns as written, u ← (u.x·c − u.y·s, u.x·s + u.y·c) from the old u, bit for bit
// over a long curve, where any difference in the rounding of one step would carry on to the end.
TEST(PolarPlot, DirectionTurnsExactlyAsWritten) {
    const std::uint32_t points = 100'001;
    const double minAng = -0.3, maxAng = 5.9;
    const auto radius = [](double theta) { return 1.0 + 0.5 * Math::sin(3.0 * theta); };
    const std::vector<Vec2> plot = PolarPlot(radius, minAng, maxAng, points);
    ASSERT_EQ(plot.size(), points);
    const double step = (maxAng - minAng) / static_cast<double>(points - 1u);
    const double c = Math::cos(step), s = Math::sin(step);
    double ux = Math::cos(minAng), uy = Math::sin(minAng);
    for (std::uint32_t i = 0; i < points; ++i) {
        const double rho = radius(minAng + static_cast<double>(i) * step);
        // Stops at the first difference, since each later point builds on the same direction and
        // would probably differ too.
        if (bits(plot[i][0]) != bits(ux * rho) || bits(plot[i][1]) != bits(uy * rho)) {
            FAIL() << "point " << i << " differs";
        }
        // Both new components need the old ux, so they are computed before either is stored;
        // assigning ux first would feed the turned value into ny.
        const double nx = ux * c - uy * s;
        const double ny = ux * s + uy * c;
        ux = nx;
        uy = ny;
    }
}

TEST(PolarPlot, ImpossibleCountFailsBeforeAnySample) {
#ifdef VELORA_SANITIZED
    GTEST_SKIP() << "the sanitizer aborts on impossible allocations instead of throwing";
#else
    // Holds until the end of the test, so it covers the facade call below as well as the direct
    // one.
    const VeloraTest::AddressSpaceLimit limit(VeloraTest::kTestAddressSpace);
    VELORA_SKIP_IF_UNLIMITED(limit);
    Recorder recorder;
    const std::uint32_t huge = std::numeric_limits<std::uint32_t>::max();
    try {
        (void)PolarPlot(recorder.function(), 0.0, 1.0, huge);
        FAIL() << "no allocation error";
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // An empty record shows that the storage is requested before the first call of the function.
    EXPECT_TRUE(recorder.angles->empty());

    const VeloraAPI api;
    try {
        (void)api.plotIntensity(huge);
        FAIL() << "no allocation error";
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
#endif
}

}  // namespace
