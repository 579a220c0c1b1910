/*
 * Checks how a quarter line of points in the XZ plane is extended to four quarters by mirroring,
 * and how the field amplitudes follow. The first group of tests takes every indexStep-th point and
 * compares the mirrored lists with direct evaluation at the mirrored points. Those lists then
 * serve as the reference for the frame kernel, which must reproduce them bit for bit on each SIMD
 * target the processor supports, first over a given line and then through EMField, which also
 * generates the line. The remaining tests cover rejected steps and list sizes, and the optional
 * origin list.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/EMField.h"
#include "model/kernel/XZPlaneKernel.h"
#include "support/Bits.h"
#include "support/ForcedSimdTarget.h"

using Velora::EMField;
using Velora::Vec2;
using Velora::Vec3;
using Velora::WaveData;

namespace {

const EMField field{WaveData{1.3, 2.1, 0.8}};

// Equal up to the sign of zero: mirroring may turn +0 into −0.
void expectSameValue(double actual, double expected, const std::string& where) {
    // Comparing with EXPECT_EQ lets −0 pass for +0. Any other expected value, NaN included, goes
    // by its bits.
    if (expected == 0.0) {
        EXPECT_EQ(actual, 0.0) << where;
    } else {
        EXPECT_EQ(VeloraTest::bits(actual), VeloraTest::bits(expected)) << where;
    }
}

// One input line with its step. The sampled positions are written out by hand, so the test does
// not repeat the sampling rule it checks.
struct SamplingCase {
    std::string name;
    std::vector<Vec2> points;
    std::uint32_t indexStep;
    std::vector<std::size_t> sampledPositions;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of the raw bytes.
void PrintTo(const SamplingCase& c, std::ostream* os) { *os << c.name; }

class AmplitudeSampling : public testing::TestWithParam<SamplingCase> {};

// Quarter order and mirror maps: entry k of quarter q is the reflection of the sampled point that
// the order prescribes, and each mirrored amplitude equals the direct evaluation at its own point.
TEST_P(AmplitudeSampling, MirroredEntriesMatchDirectEvaluation) {
    const SamplingCase& c = GetParam();
    const auto origins = field.getAmplitudesOriginPoints(c.points, c.indexStep);
    const auto electric = field.generateElectricAmplitudes(c.points, c.indexStep);
    const auto magnetic = field.generateMagneticAmplitudes(c.points, c.indexStep);
    const std::size_t n = c.sampledPositions.size();
    ASSERT_EQ(origins.size(), 4 * n);
    ASSERT_EQ(electric.size(), 4 * n);
    ASSERT_EQ(magnetic.size(), 4 * n);

    for (std::size_t k = 0; k < n; ++k) {
        const Vec2 first = c.points[c.sampledPositions[k]];
        // The second and fourth quarters run through the samples backwards, so that the path
        // continues where the previous quarter ended. With positions {0, 2, 4}, entry 0 of the
        // second quarter is point 4 with x negated, and its index in the whole list is 1 · 3 + 0 =
        // 3.
        const Vec2 back = c.points[c.sampledPositions[n - 1 - k]];
        const Vec2 expected[4] = {first, Vec2{-back[0], back[1]}, Vec2{-first[0], -first[1]}, Vec2{back[0], -back[1]}};
        for (std::size_t q = 0; q < 4; ++q) {
            const std::size_t j = q * n + k;
            const std::string where = c.name + " entry " + std::to_string(j);
            EXPECT_EQ(origins[j][0], expected[q][0]) << where;
            EXPECT_EQ(origins[j][1], expected[q][1]) << where;
            const Vec3 e = field.electricFieldAmplitude(origins[j]);
            const Vec3 b = field.magneticFieldAmplitude(origins[j]);
            for (std::size_t i = 0; i < 3; ++i) {
                expectSameValue(electric[j][i], e[i], where + " electric " + std::to_string(i));
                expectSameValue(magnetic[j][i], b[i], where + " magnetic " + std::to_string(i));
            }
        }
    }
}

std::vector<Vec2> zLine(std::size_t count) {
    std::vector<Vec2> line;
    for (std::size_t i = 0; i < count; ++i) line.push_back(Vec2{3.0 - 0.5 * i, 0.25 + 0.7 * i});
    return line;
}

// The cases cover the edges of the sampling. An empty line gives empty lists, and a step past the
// end still samples point 0. With step 2, five points end on a sample, while six points leave the
// last one, index 5, out. The quarter lines have one point more than their steps: 2 steps give 3
// points and 8 give 9.
INSTANTIATE_TEST_SUITE_P(
    Lines, AmplitudeSampling,
    testing::Values(SamplingCase{"empty", {}, 1, {}}, SamplingCase{"single", {Vec2{1.5, 0.5}}, 1, {0}},
                    SamplingCase{"stepBeyondLength", zLine(3), 5, {0}},
                    SamplingCase{"fiveStepTwo", zLine(5), 2, {0, 2, 4}},
                    SamplingCase{"sixStepTwo", zLine(6), 2, {0, 2, 4}},
                    SamplingCase{"phaseQuarter", EMField(WaveData{1.0, 1.0, 1.0}).calculatePhaseLineQuarter(2.0, 2), 1,
                                 {0, 1, 2}},
                    SamplingCase{"intensityQuarter", EMField(WaveData{1.0, 1.0, 1.0}).calculateIntensityLineQuarter(0.5, 8),
                                 1, {0, 1, 2, 3, 4, 5, 6, 7, 8}}),
    [](const auto& info) { return info.param.name; });

TEST(AmplitudeSamplingOrder, PhaseQuarterGoesOnceAroundTheCircle) {
    const auto line = EMField(WaveData{1.0, 1.0, 1.0}).calculatePhaseLineQuarter(2.0, 2);
    const auto origins = field.getAmplitudesOriginPoints(line, 1);
    const double s = std::sqrt(2.0);
    const double expected[12][2] = {{2, 0},  {s, s},   {0, 2},   {-0.0, 2}, {-s, s}, {-2, 0},
                                    {-2, -0.0}, {-s, -s}, {-0.0, -2}, {0, -2},  {s, -s}, {2, -0.0}};
    ASSERT_EQ(origins.size(), 12u);
    for (std::size_t j = 0; j < 12; ++j) {
        // The tolerance absorbs the rounding of the arc, but it cannot tell −0 from +0, so the
        // signs of the zeros are checked separately below.
        EXPECT_NEAR(origins[j][0], expected[j][0], 1e-15) << j;
        EXPECT_NEAR(origins[j][1], expected[j][1], 1e-15) << j;
    }
    // The meeting points of neighbouring quarters are listed twice; the x-axis ones differ only
    // in the sign of zero.
    EXPECT_TRUE(std::signbit(origins[6][1]));
    EXPECT_FALSE(std::signbit(origins[5][1]));
    EXPECT_TRUE(std::signbit(origins[11][1]));
}

TEST(AmplitudeSamplingOrder, ElectricMirrorWritesZeroY) {
    // Off the XZ plane the sampled electric amplitude has a y component; the mirrors drop it.
    const std::vector<Vec2> line{Vec2{1.0, 1.0}};
    const auto e = field.generateElectricAmplitudes(line, 1);
    ASSERT_EQ(e.size(), 4u);
    for (std::size_t j = 1; j < 4; ++j) EXPECT_EQ(e[j][1], 0.0);
    EXPECT_EQ(e[1][0], -e[0][0]);
    // Three sign changes amount to one, so this equals the sampled x component again: the point
    // reflection leaves the electric amplitude unchanged in x and z.
    EXPECT_EQ(e[2][0], e[1][0] * -1.0 * -1.0 * -1.0);
    EXPECT_EQ(e[2][2], e[0][2]);
}

TEST(AmplitudeSamplingOrder, OriginSampleGivesZeroVectors) {
    const std::vector<Vec2> line{Vec2{0.0, 0.0}, Vec2{1.0, 0.0}};
    const auto e = field.generateElectricAmplitudes(line, 1);
    const auto b = field.generateMagneticAmplitudes(line, 1);
    // With two samples per quarter, the origin is entry 0 of the forward quarters and entry 1 of
    // the backward ones: 0, 2 + 1 = 3, 4 + 0 = 4 and 6 + 1 = 7.
    for (const std::size_t j : {std::size_t{0}, std::size_t{3}, std::size_t{4}, std::size_t{7}}) {
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(e[j][i], 0.0) << j;
            EXPECT_EQ(b[j][i], 0.0) << j;
        }
    }
}

TEST(AmplitudeSamplingErrors, IndexStepZeroIsRejectedByName) {
    const std::vector<Vec2> line{Vec2{1.0, 0.0}, Vec2{0.0, 1.0}};
    // This method returns two-component points, so its member pointer has another type than the
    // two below and cannot share their list.
    for (auto op : {&EMField::getAmplitudesOriginPoints}) {
        EXPECT_THROW((field.*op)(line, 0), std::invalid_argument);
    }
    for (auto op : {&EMField::generateElectricAmplitudes, &EMField::generateMagneticAmplitudes}) {
        try {
            (void)(field.*op)(line, 0);
            FAIL() << "indexStep 0 was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("indexStep"), std::string::npos) << e.what();
        }
    }
    // Also on an empty list: the step is checked before any sampling.
    EXPECT_THROW((void)field.generateElectricAmplitudes({}, 0), std::invalid_argument);
}

// ---- The frame kernel: every instruction-set path against the sampled lists ----

namespace Kernel = Velora::XZPlaneKernel;

// Every SIMD target this processor runs, each forced in turn: the frame takes the scalar path, SSE2
// on x86-64, and AVX2 for AVX2 and AVX-512.
using VeloraTest::supportedSimdTargets;

class ForcedPath : public VeloraTest::ForcedSimdTarget {
public:
    // A target that could not be set must fail the test, or another path would be checked under
    // its name. EXPECT is used because the fatal ASSERT macros return from the function and do not
    // compile in a constructor.
    explicit ForcedPath(Math::SimdTarget path) : ForcedSimdTarget(path) { EXPECT_TRUE(ok()); }
};

const char* nameOf(Math::SimdTarget path) { return Math::simdTargetName(path); }

using VeloraTest::sameBits;

// The line has n entries and the other lists 4n. Electric entries hold x and z, magnetic ones only
// y. The lists are initialised by position, and electric and origins have the same type, so
// swapping them would still compile.
struct XZMaps {
    std::vector<Vec2> line, electric, origins;
    std::vector<double> magnetic;
};

// What the maps must hold: the sampled lists of the line with indexStep 1, their kept components.
XZMaps expectedMaps(const EMField& f, const std::vector<Vec2>& line) {
    XZMaps m{line, {}, f.getAmplitudesOriginPoints(line, 1), {}};
    for (const Vec3& e : f.generateElectricAmplitudes(line, 1)) m.electric.push_back(Vec2{e[0], e[2]});
    for (const Vec3& b : f.generateMagneticAmplitudes(line, 1)) m.magnetic.push_back(b[1]);
    return m;
}

void expectSameMaps(const XZMaps& actual, const XZMaps& expected, const std::string& where) {
    VeloraTest::expectSameBitsEach(actual.line, expected.line, where + " line");
    VeloraTest::expectSameBitsEach(actual.electric, expected.electric, where + " electric");
    VeloraTest::expectSameBitsEach(actual.magnetic, expected.magnetic, where + " magnetic");
    VeloraTest::expectSameBitsEach(actual.origins, expected.origins, where + " origins");
}

// The kernel over a given line, as the frame writes it after walking its arc.
XZMaps kernelMaps(const EMField& f, const std::vector<Vec2>& line) {
    const std::size_t n = line.size();
    XZMaps m{line, std::vector<Vec2>(4 * n), std::vector<Vec2>(4 * n), std::vector<double>(4 * n)};
    const WaveData& w = f.waveData();
    // The grouping matters: (ω·ω)·p can round differently from ω·(ω·p), and the maps are compared
    // by bits.
    const Kernel::Factors factors{(w.circularFrequency * w.circularFrequency) * w.amplitudeDipoleMoment,
                                  w.speed * w.speed};
    // The kernel works on plain doubles, so each list of points is passed as x, z, x, z and so on.
    // This needs Vec2 to be exactly two adjacent doubles. The last member is the number of line
    // points, not the length of the mirrored lists.
    Kernel::writeAlongLine(factors, Kernel::Maps{reinterpret_cast<double*>(m.line.data()),
                                                 reinterpret_cast<double*>(m.electric.data()), m.magnetic.data(),
                                                 reinterpret_cast<double*>(m.origins.data()), n});
    return m;
}

// Every pair of awkward values as a point, then ordinary points, in lengths that leave every
// remainder of the vector widths.
std::vector<Vec2> awkwardLine(std::size_t extra) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Fifteen values give 225 pairs. Squaring 1e160 overflows to infinity and squaring 1e-160
    // lands among the subnormals, so intermediate results leave the normal range even where the
    // coordinates are ordinary numbers.
    const double values[] = {0.0,     -0.0,    std::numeric_limits<double>::quiet_NaN(),
                             inf,     -inf,    std::numeric_limits<double>::denorm_min(),
                             -3e-310, 1e-160,  -1e-160,
                             1e160,   1e308,   -1e308,
                             1.0,     -2.5,    std::numeric_limits<double>::min()};
    std::vector<Vec2> line;
    for (const double x : values) {
        for (const double z : values) line.push_back(Vec2{x, z});
    }
    // The fixed seed gives the same points on each call, so a failure can be repeated.
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> spread(-50.0, 50.0);
    for (std::size_t i = 0; i < extra; ++i) line.push_back(Vec2{spread(random), spread(random)});
    return line;
}

TEST(FrameKernel, EveryPathWritesTheSampledListsBitForBit) {
    const EMField fields[] = {field, EMField{WaveData{1.0, 1.0, 1.0}}, EMField{WaveData{0.0, 3.0, -2.0}},
                              EMField{WaveData{1e-200, 1e200, 1.0}}};
    for (const Math::SimdTarget path : supportedSimdTargets()) {
        const ForcedPath forced(path);
        for (std::size_t f = 0; f < std::size(fields); ++f) {
            // On top of the 225 pairs, 0, 1, 2 and 3 extra points leave remainders 1, 2, 3 and 0
            // modulo 4, so the vector loops end with each possible tail of up to four lanes.
            for (const std::size_t extra : {0u, 1u, 2u, 3u, 5u, 1000u}) {
                const std::vector<Vec2> line = awkwardLine(extra);
                expectSameMaps(kernelMaps(fields[f], line), expectedMaps(fields[f], line),
                               std::string(nameOf(path)) + ", field " + std::to_string(f) + ", " +
                                   std::to_string(line.size()) + " points");
            }
        }
    }
}

// Through EMField, walking the arc: the line is the generator's, the maps the sampled lists'.
TEST(FrameKernel, EveryPathWalksTheGeneratorsArc) {
    for (const Math::SimdTarget path : supportedSimdTargets()) {
        const ForcedPath forced(path);
        for (const bool phase : {true, false}) {
            const auto generator = phase ? &EMField::calculatePhaseLineQuarter : &EMField::calculateIntensityLineQuarter;
            const double parameter = phase ? 3.7 : 0.02;
            for (const std::uint32_t steps : {0u, 1u, 2u, 6u, 7u, 16u, 1001u}) {
                const std::vector<Vec2> line = (field.*generator)(parameter, steps);
                // The lists must have their final size beforehand, as the call fills them in
                // place. Here the line is an output too, so it starts zeroed and is compared with
                // the generator's.
                XZMaps m{std::vector<Vec2>(line.size()), std::vector<Vec2>(4 * line.size()),
                         std::vector<Vec2>(4 * line.size()), std::vector<double>(4 * line.size())};
                field.writeXZPlaneMaps(generator, parameter, steps, {m.line, m.electric, m.magnetic, m.origins});
                expectSameMaps(m, expectedMaps(field, line),
                               std::string(nameOf(path)) + (phase ? ", phase, " : ", intensity, ") +
                                   std::to_string(steps) + " steps");
            }
        }
    }
}

TEST(FrameKernel, LeavesTheOriginPointsAloneWhenNotGiven) {
    std::vector<Vec2> line(3), electric(12), origins(12, Vec2{7.0, 7.0});
    std::vector<double> magnetic(12);
    // The empty last list means that no origin points are wanted; the other three must still have
    // their full size.
    field.writeXZPlaneMaps(&EMField::calculatePhaseLineQuarter, 2.0, 2, {line, electric, magnetic, {}});
    for (const Vec2& o : origins) EXPECT_EQ(o[0], 7.0);
    EXPECT_EQ(line[0][0], field.getDistanceForTime(2.0));
}

TEST(FrameKernel, ListsOfTheWrongSizeAreRejected) {
    std::vector<Vec2> line(3), electric(12), origins(11);
    std::vector<double> magnetic(12);
    // Three line points need twelve origins, and one is absent.
    EXPECT_THROW(field.writeXZPlaneMaps(&EMField::calculatePhaseLineQuarter, 2.0, 2, {line, electric, magnetic, origins}),
                 std::invalid_argument);
    // The lists are still sized for 2 steps, while 3 steps need a longer line.
    EXPECT_THROW(field.writeXZPlaneMaps(&EMField::calculatePhaseLineQuarter, 2.0, 3, {line, electric, magnetic, {}}),
                 std::invalid_argument);
}

}  // namespace
