/*
 * Tests the facade from its empty state through queries, surface computations and field amplitudes
 * to the errors for a wrong call order. A caller sets the wave first, optionally the XY plane,
 * then computes a surface, and only then the field amplitudes, which build on the latest surface.
 * Snapshots of the results as bit patterns, taken before and after a call, show which calls leave
 * earlier results alone. Expected values come either from hand-worked numbers for a unit wave or
 * from an EMField built with the same data.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "math/SinCos.h"
#include "facade/VeloraAPI.h"
#include "support/Bits.h"

using Velora::EMField;
using Velora::Vec2;
using Velora::Vec3;
using Velora::VeloraAPI;
using Velora::WaveData;

namespace {

constexpr double pi = 3.141592653589793;
// Serves both as an expected radius and, negated, as a plane height below every line.
constexpr double inf = std::numeric_limits<double>::infinity();

using VeloraTest::bits;
using VeloraTest::expectSameBits;

// The six lists, bit for bit.
std::vector<std::uint64_t> listsOf(const VeloraAPI& api) {
    // Each list is preceded by its size, so that an entry moving from the end of one list to the
    // start of the next still changes the snapshot.
    std::vector<std::uint64_t> out;
    for (const auto* list : {&api.xzPlaneGetElectricAmplitudes(), &api.xzPlaneGetAmplitudesOriginPoints(),
                             &api.xyPlaneGetElectricAmplitudes(), &api.xyPlaneGetMagneticAmplitudes(),
                             &api.xyPlaneGetAmplitudesOriginPoints()}) {
        out.push_back(list->size());
        for (const Vec2& v : *list) {
            out.push_back(bits(v[0]));
            out.push_back(bits(v[1]));
        }
    }
    // Kept apart from the loop because its entries are single numbers, not Vec2: in the XZ plane
    // the magnetic amplitude has only a y component.
    out.push_back(api.xzPlaneGetMagneticAmplitudes().size());
    for (double b : api.xzPlaneGetMagneticAmplitudes()) out.push_back(bits(b));
    return out;
}

// Everything a caller can observe of a facade's results, bit for bit.
std::vector<std::uint64_t> observable(const VeloraAPI& api) {
    // Working with bits lets a NaN result equal itself and tells −0.0 from 0.0, which comparing
    // doubles would not do.
    std::vector<std::uint64_t> out = listsOf(api);
    for (double r : {api.xzPlanePhaseSurfaceRadius(), api.xyPlanePhaseSurfaceRadius(),
                     api.xzPlaneEqualIntensitySurfaceRadius(), api.xyPlaneEqualIntensitySurfaceInnerRadius(),
                     api.xyPlaneEqualIntensitySurfaceOuterRadius()}) {
        out.push_back(bits(r));
    }
    return out;
}

static_assert(!std::is_copy_constructible_v<VeloraAPI> && !std::is_copy_assignable_v<VeloraAPI>,
              "the facade owns its model objects exclusively");

TEST(VeloraAPIState, NewFacadeIsEmpty) {
    const VeloraAPI api;
    EXPECT_EQ(api.xzPlanePhaseSurfaceRadius(), 0.0);
    EXPECT_EQ(api.xyPlanePhaseSurfaceRadius(), 0.0);
    EXPECT_EQ(api.xzPlaneEqualIntensitySurfaceRadius(), 0.0);
    EXPECT_EQ(api.xyPlaneEqualIntensitySurfaceInnerRadius(), 0.0);
    EXPECT_EQ(api.xyPlaneEqualIntensitySurfaceOuterRadius(), 0.0);
    EXPECT_TRUE(api.xzPlaneGetElectricAmplitudes().empty());
    EXPECT_TRUE(api.xzPlaneGetMagneticAmplitudes().empty());
    EXPECT_TRUE(api.xzPlaneGetAmplitudesOriginPoints().empty());
    EXPECT_TRUE(api.xyPlaneGetElectricAmplitudes().empty());
    EXPECT_TRUE(api.xyPlaneGetMagneticAmplitudes().empty());
    EXPECT_TRUE(api.xyPlaneGetAmplitudesOriginPoints().empty());
    // The direction factor depends on the angle alone, so it answers before a wave is set.
    EXPECT_EQ(api.getIntensityForDirection(pi / 2), 1.0);
    EXPECT_EQ(api.getIntensityForDirection(0.0), 0.0);
}

// The point (3, 0, 4) is 5 away, with sine 3/5 to the z axis, so the amplitude is 0.6/5 = 0.12.
// The electric part lies across the radius, 0.12·(−0.8, 0, 0.6) = (−0.096, 0, 0.072), the magnetic
// part is −0.12 along y, and the intensity is 0.12²/2 = 0.0072.
TEST(VeloraAPIQueries, ValuesForTheUnitWave) {
    VeloraAPI api;
    api.setWaveData(1.0, 1.0, 1.0);
    EXPECT_EQ(api.getCurrentDipoleMoment(0.0), 1.0);
    EXPECT_EQ(api.getCurrentDipoleMoment(pi), -1.0);
    EXPECT_EQ(api.getTime(3.0, 4.0), 5.0);
    const Vec3 e = api.getElectricAmplitude(3.0, 0.0, 4.0);
    EXPECT_NEAR(e[0], -0.096, 1e-15);
    EXPECT_EQ(e[1], 0.0);
    EXPECT_NEAR(e[2], 0.072, 1e-15);
    const Vec3 b = api.getMagneticAmplitude(3.0, 0.0, 4.0);
    EXPECT_EQ(b[0], 0.0);
    EXPECT_NEAR(b[1], -0.12, 1e-15);
    EXPECT_EQ(b[2], 0.0);
    EXPECT_NEAR(api.getIntensity(3.0, 0.0, 4.0), 0.0072, 1e-17);

    // At the dipole itself the amplitude is defined as exactly zero instead of the result of a
    // division by the distance. The normalized field gives no such promise: it can be NaN in all
    // components, and callers must be ready for that.
    const Vec3 origin = api.getElectricAmplitude(0.0, 0.0, 0.0);
    EXPECT_EQ(origin[0], 0.0);
    EXPECT_EQ(origin[1], 0.0);
    EXPECT_EQ(origin[2], 0.0);
    const Vec3 normalized = api.getNormalizedElectricField(1.0, 0.0, 0.0, 0.0);
    EXPECT_TRUE(std::isnan(normalized[0]) && std::isnan(normalized[1]) && std::isnan(normalized[2]));
}

// Distance 5 at speed 2 takes 2.5; with the arguments swapped it would be 5. In the second half,
// frequency 2 gives cos(2·π/2)·3 = −3, where frequency 1 would give about 0.
TEST(VeloraAPIQueries, ArgumentOrderOfTheWaveSetUp) {
    VeloraAPI api;
    api.setWaveData(1.0, 2.0, 1.0);  // frequency first, then speed
    EXPECT_EQ(api.getTime(3.0, 4.0), 2.5);
    api.setWaveData(2.0, 1.0, 3.0);
    EXPECT_NEAR(api.getCurrentDipoleMoment(pi / 2), -3.0, 1e-15);
}

// Each query builds its position from distinct arguments, time first, and returns exactly what
// the model returns for it.
TEST(VeloraAPIQueries, ForwardToTheModelWithPositionAndTimeInPlace) {
    VeloraAPI api;
    api.setWaveData(1.7, 0.9, 2.3);
    // WaveData takes the speed before the frequency, the reverse of setWaveData, so 0.9 and 1.7
    // change places here.
    const EMField field{WaveData{0.9, 1.7, 2.3}};
    // All four values differ and none is zero, so a swapped or dropped argument changes the
    // result.
    const double t = 0.37, x = 1.25, y = -0.6, z = 2.1;
    expectSameBits(api.getElectricAmplitude(x, y, z), field.electricFieldAmplitude(Vec3{x, y, z}), "E amplitude");
    expectSameBits(api.getMagneticAmplitude(x, y, z), field.magneticFieldAmplitude(Vec3{x, y, z}), "B amplitude");
    expectSameBits(api.getElectricField(t, x, y, z), field.electricField(Vec3{x, y, z}, t), "E field");
    expectSameBits(api.getMagneticField(t, x, y, z), field.magneticField(Vec3{x, y, z}, t), "B field");
    expectSameBits(api.getNormalizedElectricField(t, x, y, z), field.normalizedElectricField(Vec3{x, y, z}, t),
                   "normalized E");
    expectSameBits(api.getNormalizedMagneticField(t, x, y, z), field.normalizedMagneticField(Vec3{x, y, z}, t),
                   "normalized B");
    EXPECT_EQ(bits(api.getIntensity(x, y, z)), bits(field.getIntensity(Vec3{x, y, z})));
    EXPECT_EQ(bits(api.getTime(x, z)), bits(field.getTimeForPoint(Vec2{x, z})));
    EXPECT_EQ(bits(api.getCurrentDipoleMoment(t)), bits(Math::cos(1.7 * t) * 2.3));
    EXPECT_EQ(bits(api.getIntensityForDirection(0.8)), bits(EMField::getIntensityMultiplier(0.8)));
}

// A new wave applies to queries at once; what was computed with the old one stays until the next
// computing call, and setUpXYPlane recomputes nothing.
TEST(VeloraAPIState, SetUpCallsLeaveComputedResultsAlone) {
    VeloraAPI api;
    api.setWaveData(1.0, 1.0, 1.0);
    api.setUpXYPlane(3.0, 0.1);
    // Both surfaces are computed so that all five radii are filled; the phase surface comes last
    // and is the one the amplitudes follow.
    api.calculateEqualIntensitySurface(0.5);
    api.calculatePhaseSurface(5.0);
    api.calculateFieldAmplitudes(6, 5);
    const auto before = observable(api);
    // Guards the comparison: with empty lists, the later equality would prove little.
    ASSERT_FALSE(api.xyPlaneGetAmplitudesOriginPoints().empty());

    api.setWaveData(1.0, 2.0, 1.0);
    // The query sees speed 2 at once, 5/2 = 2.5, while the stored phase radius still reflects
    // speed 1.
    EXPECT_EQ(api.getTime(3.0, 4.0), 2.5);
    EXPECT_EQ(observable(api), before);

    api.setUpXYPlane(-1.0, 7.0);
    EXPECT_EQ(observable(api), before);
}

TEST(VeloraAPIState, SurfaceOperationsLeaveTheListsAndTheOtherRadii) {
    VeloraAPI api;
    api.setWaveData(1.0, 1.0, 1.0);
    api.setUpXYPlane(0.3, 0.0);
    api.calculatePhaseSurface(5.0);
    api.calculateFieldAmplitudes(4, 3);
    const auto lists = listsOf(api);
    // Radii at height 0.3 for time 5: 5 in the XZ plane and √(25 − 0.09) ≈ 4.99 in the XY plane.
    const double xz = api.xzPlanePhaseSurfaceRadius(), xy = api.xyPlanePhaseSurfaceRadius();

    api.calculateEqualIntensitySurface(0.5);
    EXPECT_EQ(listsOf(api), lists);
    EXPECT_EQ(api.xzPlanePhaseSurfaceRadius(), xz);
    EXPECT_EQ(api.xyPlanePhaseSurfaceRadius(), xy);
    EXPECT_EQ(api.xzPlaneEqualIntensitySurfaceRadius(), 0.5);

    // The plane moves before the next phase surface only, so the intensity radii must keep the
    // values for 0.3, 0.5 ∓ 0.4. At height 0.1 the inner one would be about 0.01.
    api.setUpXYPlane(0.1, 0.0);
    api.calculatePhaseSurface(2.0);
    EXPECT_EQ(listsOf(api), lists);
    EXPECT_EQ(api.xzPlanePhaseSurfaceRadius(), 2.0);
    EXPECT_EQ(api.xzPlaneEqualIntensitySurfaceRadius(), 0.5);
    EXPECT_NEAR(api.xyPlaneEqualIntensitySurfaceInnerRadius(), 0.1, 1e-15);  // still from height 0.3
    EXPECT_NEAR(api.xyPlaneEqualIntensitySurfaceOuterRadius(), 0.9, 1e-15);
}

// ---- Surfaces and their section with the XY plane ----

struct SurfaceCase {
    std::string name;
    // Selects the operation, and with it the meaning of parameter and the length of xyRadii: one
    // entry for a phase surface, two for equal intensity. The test indexes them without a check.
    bool phase;
    double parameter;  // time or intensity, with the unit wave
    double height;
    double xzRadius;
    std::vector<double> xyRadii;  // phase: ρ; equal intensity: inner, outer
    // One (ρ, height) pair for each ring expected in the XY plane, in the order of the result
    // lists.
    std::vector<Vec2> sections;
};

void PrintTo(const SurfaceCase& c, std::ostream* os) { *os << c.name; }

class SurfaceSection : public testing::TestWithParam<SurfaceCase> {};

// NaN compares unequal to everything, itself included, and the difference of two equal infinities
// is NaN, so neither could pass a tolerance check; both get a branch of their own.
void expectSameOrNear(double actual, double expected, const std::string& where) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << where;
    } else if (std::isinf(expected)) {
        EXPECT_EQ(actual, expected) << where;
    } else {
        EXPECT_NEAR(actual, expected, 1e-14) << where;
    }
}

// The section points have no accessor; they show as the first entry of each ring once the plane
// is lowered below every line (a later setUpXYPlane does not move them): the origin ring starts at
// (ρ, 0), and the amplitude rings at the field projected from (ρ, 0, h).
TEST_P(SurfaceSection, RadiiAndSectionPoints) {
    const SurfaceCase& c = GetParam();
    VeloraAPI api;
    api.setWaveData(1.0, 1.0, 1.0);
    // The height has to be set before the surface is computed, because the section is taken at
    // that moment.
    api.setUpXYPlane(c.height, 0.0);
    if (c.phase) {
        api.calculatePhaseSurface(c.parameter);
        EXPECT_EQ(api.xzPlanePhaseSurfaceRadius(), c.xzRadius);
        expectSameOrNear(api.xyPlanePhaseSurfaceRadius(), c.xyRadii[0], "xy radius");
        // The radius belonging to the other kind of surface must stay at its initial zero.
        EXPECT_EQ(api.xzPlaneEqualIntensitySurfaceRadius(), 0.0);
    } else {
        api.calculateEqualIntensitySurface(c.parameter);
        expectSameOrNear(api.xzPlaneEqualIntensitySurfaceRadius(), c.xzRadius, "xz radius");
        expectSameOrNear(api.xyPlaneEqualIntensitySurfaceInnerRadius(), c.xyRadii[0], "inner radius");
        expectSameOrNear(api.xyPlaneEqualIntensitySurfaceOuterRadius(), c.xyRadii[1], "outer radius");
        EXPECT_EQ(api.xzPlanePhaseSurfaceRadius(), 0.0);
    }
    // Computing a surface alone fills no lists; that takes calculateFieldAmplitudes.
    EXPECT_TRUE(api.xzPlaneGetAmplitudesOriginPoints().empty());

    api.setUpXYPlane(-inf, 0.0);
    // One point per ring, so each list holds exactly one entry per section point and the index i
    // runs over sections.
    api.calculateFieldAmplitudes(2, 1);
    const auto& origins = api.xyPlaneGetAmplitudesOriginPoints();
    const auto& electric = api.xyPlaneGetElectricAmplitudes();
    const auto& magnetic = api.xyPlaneGetMagneticAmplitudes();
    ASSERT_EQ(origins.size(), c.sections.size());
    ASSERT_EQ(electric.size(), c.sections.size());
    ASSERT_EQ(magnetic.size(), c.sections.size());
    const EMField field{WaveData{1.0, 1.0, 1.0}};
    for (std::size_t i = 0; i < c.sections.size(); ++i) {
        const std::string where = c.name + " section " + std::to_string(i);
        const double rho = c.sections[i][0], h = c.sections[i][1];
        expectSameOrNear(origins[i][0], rho, where + " rho");
        // Expected to be exactly 0 even where ρ is infinite or NaN, although a product such as
        // ρ·sin 0 would be NaN there.
        EXPECT_EQ(origins[i][1], 0.0) << where;
        // The reference amplitude is taken in space at the section point; only x and y are
        // compared, since the rings hold the projection onto the XY plane.
        const Vec3 e = field.electricFieldAmplitude(Vec3{rho, 0.0, h});
        const Vec3 b = field.magneticFieldAmplitude(Vec3{rho, 0.0, h});
        expectSameOrNear(electric[i][0], e[0], where + " E.x");
        expectSameOrNear(electric[i][1], e[1], where + " E.y");
        expectSameOrNear(magnetic[i][0], b[0], where + " B.x");
        expectSameOrNear(magnetic[i][1], b[1], where + " B.y");
    }
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A phase surface of radius 5 cut at height ±3 gives ρ = √(25 − 9) = 4. Intensity 0.5 gives a
// circle of radius R = 0.5 centred at (R, 0), which height 0.3 cuts at 0.5 ∓ √(0.25 − 0.09), that
// is 0.1 and 0.9. A plane that misses yields ρ = 0 but keeps its height, and so do a negative time
// and a NaN height. Intensity 0 makes R infinite: the inner radius is ∞ − ∞ = NaN, the outer one
// ∞.
INSTANTIATE_TEST_SUITE_P(
    Surfaces, SurfaceSection,
    testing::Values(
        SurfaceCase{"PhaseAtZero", true, 5.0, 0.0, 5.0, {5.0}, {{5.0, 0.0}}},
        SurfaceCase{"PhaseAbove", true, 5.0, 3.0, 5.0, {4.0}, {{4.0, 3.0}}},
        SurfaceCase{"PhaseBelow", true, 5.0, -3.0, 5.0, {4.0}, {{4.0, -3.0}}},
        SurfaceCase{"PhaseTouching", true, 5.0, 5.0, 5.0, {0.0}, {{0.0, 5.0}}},
        SurfaceCase{"PhaseMissedAbove", true, 5.0, 7.0, 5.0, {0.0}, {{0.0, 7.0}}},
        SurfaceCase{"PhaseMissedBelow", true, 5.0, -5.5, 5.0, {0.0}, {{0.0, -5.5}}},
        SurfaceCase{"PhaseNegativeTime", true, -2.0, 1.0, -2.0, {0.0}, {{0.0, 1.0}}},
        SurfaceCase{"PhaseNaNHeight", true, 5.0, nan, 5.0, {0.0}, {{0.0, nan}}},
        SurfaceCase{"IntensityRing", false, 0.5, 0.3, 0.5, {0.1, 0.9}, {{0.1, 0.3}, {0.9, 0.3}}},
        SurfaceCase{"IntensityAtZero", false, 0.5, 0.0, 0.5, {0.0, 1.0}, {{0.0, 0.0}, {1.0, 0.0}}},
        SurfaceCase{"IntensityTouching", false, 0.5, 0.5, 0.5, {0.5, 0.5}, {{0.5, 0.5}, {0.5, 0.5}}},
        SurfaceCase{"IntensityMissed", false, 0.5, -0.7, 0.5, {0.0, 0.0}, {{0.0, -0.7}, {0.0, -0.7}}},
        SurfaceCase{"IntensityZero", false, 0.0, 0.3, inf, {nan, inf}, {{nan, 0.3}, {inf, 0.3}}}),
    [](const testing::TestParamInfo<SurfaceCase>& info) { return info.param.name; });

// The amplitudes follow the surface computed most recently, not its kind. The intensity surface
// cuts the plane in two rings of 3 points each, the phase surface in one, and the count has to
// drop back from 6 to 3 when the phase surface is computed again.
TEST(SurfaceSection, LastSurfaceWins) {
    VeloraAPI api;
    api.setWaveData(1.0, 1.0, 1.0);
    api.setUpXYPlane(0.0, 0.0);
    api.calculatePhaseSurface(5.0);
    api.calculateEqualIntensitySurface(0.5);
    api.calculateFieldAmplitudes(2, 3);
    EXPECT_EQ(api.xyPlaneGetAmplitudesOriginPoints().size(), 6u);  // two rings
    EXPECT_EQ(api.xzPlaneGetAmplitudesOriginPoints()[0][0], 1.0);  // 2R of the intensity line
    api.calculatePhaseSurface(5.0);
    api.calculateFieldAmplitudes(2, 3);
    EXPECT_EQ(api.xyPlaneGetAmplitudesOriginPoints().size(), 3u);
    EXPECT_EQ(api.xzPlaneGetAmplitudesOriginPoints()[0][0], 5.0);
}

// ---- Usage errors ----

struct UsageCase {
    std::string name;
    // Receives a facade that has a plane height but no wave, and is expected to throw
    // std::logic_error.
    std::function<void(VeloraAPI&)> call;
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class WithoutWaveData : public testing::TestWithParam<UsageCase> {};

TEST_P(WithoutWaveData, ReportsTheMissingSetUpAndChangesNothing) {
    VeloraAPI api;
    // Setting the plane needs no wave; the height is remembered and used after the error, further
    // down.
    api.setUpXYPlane(-1.0, 0.0);
    // Taken before the failing call, so that a partial change of any radius or list would show.
    const auto before = observable(api);
    try {
        GetParam().call(api);
        FAIL() << "no usage error";
    } catch (const std::logic_error& e) {
        const std::string message = e.what();
        // The message has to name both the problem and the call that solves it; the rest of its
        // wording is left open.
        EXPECT_NE(message.find("wave data are not set"), std::string::npos) << message;
        EXPECT_NE(message.find("setWaveData"), std::string::npos) << message;
    }
    EXPECT_EQ(observable(api), before);

    // Nothing half-made survives: once the wave is set the facade works as a new one would.
    api.setWaveData(1.0, 1.0, 1.0);
    api.calculatePhaseSurface(5.0);
    api.calculateFieldAmplitudes(2, 4);
    EXPECT_EQ(api.xzPlanePhaseSurfaceRadius(), 5.0);
    // √(5² − 1²), from the plane at −1.
    EXPECT_EQ(api.xyPlanePhaseSurfaceRadius(), std::sqrt(24.0));  // the height set before the error
    EXPECT_EQ(api.xzPlaneGetAmplitudesOriginPoints().size(), 12u);
}

// Operations that need a wave; plotIntensity, getIntensityForDirection and setUpXYPlane are absent
// because they work without one. CalculateFieldAmplitudes lacks a surface as well, so its row also
// fixes the order of the checks: the missing wave is the error to report. A new operation that
// reads the wave belongs in this table.
INSTANTIATE_TEST_SUITE_P(
    Operations, WithoutWaveData,
    testing::Values(UsageCase{"GetCurrentDipoleMoment", [](VeloraAPI& a) { (void)a.getCurrentDipoleMoment(1.0); }},
                    UsageCase{"GetTime", [](VeloraAPI& a) { (void)a.getTime(3.0, 4.0); }},
                    UsageCase{"GetElectricAmplitude", [](VeloraAPI& a) { (void)a.getElectricAmplitude(1, 2, 3); }},
                    UsageCase{"GetMagneticAmplitude", [](VeloraAPI& a) { (void)a.getMagneticAmplitude(1, 2, 3); }},
                    UsageCase{"GetElectricField", [](VeloraAPI& a) { (void)a.getElectricField(0, 1, 2, 3); }},
                    UsageCase{"GetMagneticField", [](VeloraAPI& a) { (void)a.getMagneticField(0, 1, 2, 3); }},
                    UsageCase{"GetNormalizedElectricField",
                              [](VeloraAPI& a) { (void)a.getNormalizedElectricField(0, 1, 2, 3); }},
                    UsageCase{"GetNormalizedMagneticField",
                              [](VeloraAPI& a) { (void)a.getNormalizedMagneticField(0, 1, 2, 3); }},
                    UsageCase{"GetIntensity", [](VeloraAPI& a) { (void)a.getIntensity(1, 2, 3); }},
                    UsageCase{"CalculatePhaseSurface", [](VeloraAPI& a) { a.calculatePhaseSurface(5.0); }},
                    UsageCase{"CalculateEqualIntensitySurface",
                              [](VeloraAPI& a) { a.calculateEqualIntensitySurface(0.5); }},
                    UsageCase{"CalculateFieldAmplitudes", [](VeloraAPI& a) { a.calculateFieldAmplitudes(2, 4); }}),
    [](const testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

// With the wave in place, the next missing step is a surface. Either kind will do, so the message
// must name both calls.
TEST(UsageErrors, FieldAmplitudesNeedASurfaceFirst) {
    VeloraAPI api;
    api.setWaveData(1.0, 1.0, 1.0);
    api.setUpXYPlane(-1.0, 0.0);
    const auto before = observable(api);
    try {
        api.calculateFieldAmplitudes(2, 4);
        FAIL() << "no usage error";
    } catch (const std::logic_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("calculatePhaseSurface"), std::string::npos) << message;
        EXPECT_NE(message.find("calculateEqualIntensitySurface"), std::string::npos) << message;
    }
    // The refused call must leave the empty lists and zero radii as they were.
    EXPECT_EQ(observable(api), before);

    // The same facade recovers once the missing step is made: the plane at −1 cuts the sphere of
    // radius 5, and the ring gets the 4 points asked for.
    api.calculatePhaseSurface(5.0);
    api.calculateFieldAmplitudes(2, 4);
    EXPECT_EQ(api.xzPlaneGetAmplitudesOriginPoints().size(), 12u);
    EXPECT_EQ(api.xyPlaneGetAmplitudesOriginPoints().size(), 4u);
}

}  // namespace
