/*
 * Checks the facade's six amplitude and origin lists bit for bit against a step-by-step reference,
 * against hand-computed numbers, and by their sizes and storage. `Frame` describes one input;
 * `writtenAlgorithm` turns it into expected maps, `run` feeds it to the facade in the order wave,
 * plane, surface, amplitudes, and `expectMaps` compares the two. Later tests cover the reuse of
 * list storage and the refusal of frames too large for the address space, after which the previous
 * results must still be there.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "facade/VeloraAPI.h"
#include "facade/XYPlaneProjectionBuilder.h"
#include "model/MemoryBudget.h"
#include "support/AddressSpaceLimit.h"
#include "support/Bits.h"
#include "support/FrameLists.h"
#include "support/RunWorkedFrame.h"

using Velora::EMField;
using Velora::Vec2;
using Velora::Vec3;
using Velora::VeloraAPI;
using Velora::WaveData;
using Velora::XYPlaneProjectionBuilder;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// The six maps as the step-by-step algorithm makes them: the model's full mirrored amplitude
// lists, projected afterwards, and one freshly built ring per section point and list.
using Maps = VeloraTest::FrameLists;

// `phase` decides what `parameter` means: a time for a phase surface, an intensity for an
// equal-intensity surface. `xzPoints` counts steps along the line quarter, so there is one sample
// more than that, and `xyPoints` counts the copies in each ring. The cases fill the fields by
// position, so their order matters.
struct Frame {
    std::string name;
    WaveData wave;  // speed, circular frequency, dipole moment
    bool phase;
    double parameter;
    double height;
    std::uint32_t xzPoints;
    std::uint32_t xyPoints;
};

void PrintTo(const Frame& f, std::ostream* os) { *os << f.name; }

// Builds the expected maps without the facade. It finds the section points where the plane cuts
// the surface, one for a phase surface and two for an equal-intensity surface, projects the
// model's 3D amplitudes along the sampled line, and turns the field at each section point into a
// ring. Bit equality depends on the order of the floating-point operations, so even an
// algebraically equal rewrite can break the tests.
Maps writtenAlgorithm(const Frame& f) {
    const EMField field{f.wave};
    std::vector<Vec2> sections;
    std::vector<Vec2> line;
    const double h = f.height;
    if (f.phase) {
        const double r = field.getDistanceForTime(f.parameter);
        // Radius 5 and height 3 give √(25 − 9) = 4. At or beyond the sphere, on either side, the
        // section point falls on the axis with x = 0 but keeps the height.
        sections.push_back(Vec2{std::abs(h) < r ? std::sqrt(r * r - h * h) : 0.0, h});
        line = field.calculatePhaseLineQuarter(f.parameter, f.xzPoints);
    } else {
        const double radius = field.getRadiusForIntensity(f.parameter);
        const double d = radius * radius - h * h;
        double inner = 0.0, outer = 0.0;
        // For radius 0.5 and height 0.3, d = 0.25 − 0.09 = 0.16, so the rings have radii 0.5 − 0.4
        // = 0.1 and 0.5 + 0.4 = 0.9. The negated test sends a NaN d through the square roots
        // instead of turning it into two zeros.
        if (!(d < 0.0)) {
            inner = radius - std::sqrt(d);
            outer = radius + std::sqrt(d);
        }
        sections = {Vec2{inner, h}, Vec2{outer, h}};
        line = field.calculateIntensityLineQuarter(f.parameter, f.xzPoints);
    }
    XYPlaneProjectionBuilder builder;
    // Has to come before the `rotatePoint` calls: the builder gets the line and the height here,
    // and nothing else in this function asks whether the line reaches the plane, so a missed plane
    // must come out as empty rings.
    builder.setUp(line, 1, h);

    Maps m;
    for (const Vec3& e : field.generateElectricAmplitudes(line, 1)) m.xzElectric.push_back(Vec2{e[0], e[2]});
    for (const Vec3& b : field.generateMagneticAmplitudes(line, 1)) m.xzMagnetic.push_back(b[1]);
    for (const Vec2& s : sections) {
        const Vec3 e = field.electricFieldAmplitude(Vec3{s[0], 0.0, s[1]});
        const Vec3 b = field.magneticFieldAmplitude(Vec3{s[0], 0.0, s[1]});
        for (const Vec2& v : builder.rotatePoint(Vec2{e[0], e[1]}, f.xyPoints)) m.xyElectric.push_back(v);
        for (const Vec2& v : builder.rotatePoint(Vec2{b[0], b[1]}, f.xyPoints)) m.xyMagnetic.push_back(v);
        for (const Vec2& v : builder.rotatePoint(Vec2{s[0], 0.0}, f.xyPoints)) m.xyOrigins.push_back(v);
    }
    m.xzOrigins = field.getAmplitudesOriginPoints(line, 1);
    return m;
}

void run(VeloraAPI& api, const Frame& f) {
    // The facade takes the circular frequency first, while `WaveData` holds the speed first. The
    // wave has to come before the surface, as `calculatePhaseSurface` throws std::logic_error
    // while there is no field.
    api.setWaveData(f.wave.circularFrequency, f.wave.speed, f.wave.amplitudeDipoleMoment);
    api.setUpXYPlane(f.height, 0.0);
    if (f.phase) {
        api.calculatePhaseSurface(f.parameter);
    } else {
        api.calculateEqualIntensitySurface(f.parameter);
    }
    api.calculateFieldAmplitudes(f.xzPoints, f.xyPoints);
}

using VeloraTest::expectSameBitsEach;

void expectMaps(const VeloraAPI& api, const Maps& m, const std::string& name) {
    expectSameBitsEach(api.xzPlaneGetElectricAmplitudes(), m.xzElectric, name + " xz electric");
    expectSameBitsEach(api.xzPlaneGetMagneticAmplitudes(), m.xzMagnetic, name + " xz magnetic");
    expectSameBitsEach(api.xzPlaneGetAmplitudesOriginPoints(), m.xzOrigins, name + " xz origins");
    expectSameBitsEach(api.xyPlaneGetElectricAmplitudes(), m.xyElectric, name + " xy electric");
    expectSameBitsEach(api.xyPlaneGetMagneticAmplitudes(), m.xyMagnetic, name + " xy magnetic");
    expectSameBitsEach(api.xyPlaneGetAmplitudesOriginPoints(), m.xyOrigins, name + " xy origins");
}

const WaveData unitWave = VeloraTest::WorkedFrame::wave;
// Three different values, so swapped arguments change the result, which equal values would hide.
const WaveData oddWave{1.3, 2.1, 0.8};

class AmplitudeMaps : public testing::TestWithParam<Frame> {};

// The facade writes its lists in one pass each; the values must be the very bits of the
// step-by-step algorithm, also after an earlier, differently sized frame.
TEST_P(AmplitudeMaps, BitIdenticalToTheStepByStepAlgorithm) {
    const Frame& f = GetParam();
    const Maps expected = writtenAlgorithm(f);
    // The line of n + 1 samples and its three mirror images: 500 steps give 4 · 501 = 2004
    // entries. Widening before the + 1 keeps the largest 32-bit count from wrapping to 0.
    ASSERT_EQ(expected.xzOrigins.size(), 4 * (std::size_t{f.xzPoints} + 1));

    VeloraAPI api;
    run(api, f);
    expectMaps(api, expected, f.name);

    VeloraAPI reused;
    run(reused, Frame{"larger", oddWave, true, 4.0, 0.5, 300, 40});
    run(reused, f);
    expectMaps(reused, expected, f.name + " after a larger frame");
}

// The case names become part of the test names, so they must be unique and hold only letters and
// digits. With no steps the line is a single sample; with no ring copies the XY lists stay empty
// while the XZ lists are full.
INSTANTIATE_TEST_SUITE_P(
    Frames, AmplitudeMaps,
    testing::Values(Frame{"PhaseWorkedExample", unitWave, true, VeloraTest::WorkedFrame::t, VeloraTest::WorkedFrame::height,
                          VeloraTest::WorkedFrame::xzPoints, VeloraTest::WorkedFrame::xyPoints},
                    Frame{"PhaseFine", oddWave, true, 3.7, 1.2, 500, 90},
                    Frame{"PhaseNegativeTime", oddWave, true, -2.0, -1.0, 7, 5},
                    Frame{"PhaseStartOnly", unitWave, true, 5.0, 0.0, 0, 3},
                    Frame{"PhaseBelowSphere", unitWave, true, 5.0, -6.0, 5, 4},
                    // Every point at the origin: the amplitudes are +0 there, their mirrors −0.
                    Frame{"PhaseAtTimeZero", unitWave, true, 0.0, 0.0, 3, 2},
                    Frame{"IntensityAtZeroHeight", unitWave, false, 0.5, 0.0, 8, 6},
                    Frame{"IntensityRing", oddWave, false, 0.02, 0.3, 64, 7},
                    Frame{"IntensityOneStepMissed", unitWave, false, 0.5, 1e-3, 1, 4},
                    Frame{"IntensityZero", unitWave, false, 0.0, 0.3, 6, 3},
                    Frame{"NoRingCopies", oddWave, false, 0.02, 0.0, 10, 0}),
    [](const testing::TestParamInfo<Frame>& info) { return info.param.name; });

// The default tolerance suits values below 1. Near 5, neighbouring doubles are already about
// 8.9e-16 apart, so callers pass 1e-14 for points of that size.
void expectNear(const Vec2& actual, double x, double y, const std::string& where, double tol = 1e-15) {
    EXPECT_NEAR(actual[0], x, tol) << where;
    EXPECT_NEAR(actual[1], y, tol) << where;
}

TEST(FieldAmplitudes, WorkedExampleEndToEnd) {
    VeloraAPI api;
    VeloraTest::runWorkedFrame(api);
    EXPECT_EQ(api.xzPlanePhaseSurfaceRadius(), 5.0);
    EXPECT_EQ(api.xyPlanePhaseSurfaceRadius(), 4.0);

    // The line quarter and its three mirror images, once around the circle counter-clockwise.
    const double a = 5.0 / std::sqrt(2.0);
    // The second and fourth quarters run backwards so that the walk stays continuous, which lists
    // each axis point twice, such as (0, 5) at entries 2 and 3. `expectNear` treats −0.0 and 0.0
    // alike, so the signs written here are not tested by this table.
    const Vec2 origins[12] = {{5, 0},   {a, a},   {0, 5},   {-0.0, 5}, {-a, a},   {-5, 0},
                              {-5, -0.0}, {-a, -a}, {-0.0, -5}, {0, -5},   {a, -a}, {5, -0.0}};
    const auto& xzOrigins = api.xzPlaneGetAmplitudesOriginPoints();
    const auto& xzElectric = api.xzPlaneGetElectricAmplitudes();
    const auto& xzMagnetic = api.xzPlaneGetMagneticAmplitudes();
    ASSERT_EQ(xzOrigins.size(), 12u);
    ASSERT_EQ(xzElectric.size(), 12u);
    ASSERT_EQ(xzMagnetic.size(), 12u);
    const EMField field{unitWave};
    for (std::size_t j = 0; j < 12; ++j) {
        const std::string where = "entry " + std::to_string(j);
        expectNear(xzOrigins[j], origins[j][0], origins[j][1], where, 1e-14);
        // Each amplitude is the field at its own origin point.
        const Vec3 e = field.electricFieldAmplitude(xzOrigins[j]);
        const Vec3 b = field.magneticFieldAmplitude(xzOrigins[j]);
        expectNear(xzElectric[j], e[0], e[2], where);
        EXPECT_NEAR(xzMagnetic[j], b[1], 1e-15) << where;
    }

    const auto& xyElectric = api.xyPlaneGetElectricAmplitudes();
    const auto& xyMagnetic = api.xyPlaneGetMagneticAmplitudes();
    const auto& xyOrigins = api.xyPlaneGetAmplitudesOriginPoints();
    // The section point (4, 0, 3) lies at distance 5 in direction (0.8, 0, 0.6), which gives 0.8 ·
    // 0.6 / 5 = 0.096 for the radial electric part and 0.8 / 5 = 0.16 for the tangential magnetic
    // part. Four copies are a quarter turn apart, so each entry is the one before it turned by
    // 90°.
    const Vec2 electric[4] = {{-0.096, 0}, {0, -0.096}, {0.096, 0}, {0, 0.096}};
    const Vec2 magnetic[4] = {{0, -0.16}, {0.16, 0}, {0, 0.16}, {-0.16, 0}};
    const Vec2 ring[4] = {{4, 0}, {0, 4}, {-4, 0}, {0, -4}};
    ASSERT_EQ(xyElectric.size(), 4u);
    ASSERT_EQ(xyMagnetic.size(), 4u);
    ASSERT_EQ(xyOrigins.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        const std::string where = "ring entry " + std::to_string(k);
        expectNear(xyElectric[k], electric[k][0], electric[k][1], where);
        expectNear(xyMagnetic[k], magnetic[k][0], magnetic[k][1], where);
        expectNear(xyOrigins[k], ring[k][0], ring[k][1], where, 1e-14);
    }
    // Exact, unlike the checks above: the first copy must be the section point itself, with no
    // rounding from a rotation.
    EXPECT_EQ(xyOrigins[0][0], 4.0);
    EXPECT_EQ(xyOrigins[0][1], 0.0);
}

TEST(FieldAmplitudes, StartPointOnlyMirrorsWithSignedZeros) {
    VeloraAPI api;
    api.setWaveData(1.0, 1.0, 1.0);
    api.calculatePhaseSurface(5.0);
    api.calculateFieldAmplitudes(0, 2);
    const auto& o = api.xzPlaneGetAmplitudesOriginPoints();
    ASSERT_EQ(o.size(), 4u);
    EXPECT_EQ(api.xzPlaneGetElectricAmplitudes().size(), 4u);
    EXPECT_EQ(api.xzPlaneGetMagneticAmplitudes().size(), 4u);
    const double x[4] = {5, -5, -5, 5};
    const bool zNegative[4] = {false, false, true, true};
    for (std::size_t j = 0; j < 4; ++j) {
        EXPECT_EQ(o[j][0], x[j]) << j;
        EXPECT_EQ(o[j][1], 0.0) << j;
        // −0.0 == 0.0 holds, so the comparison above cannot tell the mirrored zeros apart; the
        // sign bit can. The mirrors across the x axis, (−5, −0) and (5, −0), are the negative
        // ones.
        EXPECT_EQ(std::signbit(o[j][1]), zNegative[j]) << j;
    }
}

// `ringEntries` is rings times copies, for example 2 · 5 = 10 for an equal-intensity surface, or 0
// when no sample gets as high as the plane.
struct RingCase {
    std::string name;
    bool phase;
    double parameter;
    double height;
    std::uint32_t xzPoints;
    std::uint32_t xyPoints;
    std::size_t ringEntries;
};

void PrintTo(const RingCase& c, std::ostream* os) { *os << c.name; }

class RingSizes : public testing::TestWithParam<RingCase> {};

// The XY lists hold a ring per section point only when a sample of the line reaches the plane,
// whatever the XY radii say; the XZ lists are complete in every case.
TEST_P(RingSizes, RingsOnlyWhenTheSampledLineReachesThePlane) {
    const RingCase& c = GetParam();
    VeloraAPI api;
    api.setWaveData(1.0, 1.0, 1.0);
    api.setUpXYPlane(c.height, 0.0);
    if (c.phase) {
        api.calculatePhaseSurface(c.parameter);
    } else {
        api.calculateEqualIntensitySurface(c.parameter);
    }
    api.calculateFieldAmplitudes(c.xzPoints, c.xyPoints);
    const std::size_t xz = 4 * (std::size_t{c.xzPoints} + 1);
    EXPECT_EQ(api.xzPlaneGetElectricAmplitudes().size(), xz);
    EXPECT_EQ(api.xzPlaneGetMagneticAmplitudes().size(), xz);
    EXPECT_EQ(api.xzPlaneGetAmplitudesOriginPoints().size(), xz);
    EXPECT_EQ(api.xyPlaneGetElectricAmplitudes().size(), c.ringEntries);
    EXPECT_EQ(api.xyPlaneGetMagneticAmplitudes().size(), c.ringEntries);
    EXPECT_EQ(api.xyPlaneGetAmplitudesOriginPoints().size(), c.ringEntries);
}

// Reaching the plane is one-sided. Height 5.5 lies above the top of a sphere of radius 5 and gives
// nothing, while −6 lies below the whole line quarter, counts as reached and gives a ring of four
// entries at the axis.
INSTANTIATE_TEST_SUITE_P(
    Frames, RingSizes,
    testing::Values(RingCase{"PhaseReached", true, 5.0, 3.0, 2, 4, 4},
                    RingCase{"PhaseNoCopies", true, 5.0, 3.0, 2, 0, 0},
                    RingCase{"PhaseAboveSphere", true, 5.0, 5.5, 16, 4, 0},
                    RingCase{"PhaseBelowSphere", true, 5.0, -6.0, 2, 4, 4},
                    RingCase{"IntensityTwoRings", false, 0.5, 0.3, 8, 5, 10},
                    RingCase{"IntensityAtZeroHeight", false, 0.5, 0.0, 1, 3, 6},
                    // (2R, 0) and (0, ≈6e-17): the plane at 1e-3 is missed though the ring is wide.
                    RingCase{"IntensityOneStepMissed", false, 0.5, 1e-3, 1, 4, 0}),
    [](const testing::TestParamInfo<RingCase>& info) { return info.param.name; });

TEST(FieldAmplitudes, PlaneBelowTheSphereGivesZeroRingsAtTheAxis) {
    VeloraAPI api;
    api.setWaveData(1.0, 1.0, 1.0);
    api.setUpXYPlane(-6.0, 0.0);
    api.calculatePhaseSurface(5.0);
    EXPECT_EQ(api.xyPlanePhaseSurfaceRadius(), 0.0);
    // A radius of 0 does not mean empty lists: the ring is still made, as five zero vectors,
    // because the field on the dipole axis has no x or y part.
    api.calculateFieldAmplitudes(3, 5);
    for (const auto* list : {&api.xyPlaneGetElectricAmplitudes(), &api.xyPlaneGetMagneticAmplitudes(),
                             &api.xyPlaneGetAmplitudesOriginPoints()}) {
        ASSERT_EQ(list->size(), 5u);
        for (const Vec2& v : *list) {
            EXPECT_EQ(v[0], 0.0);
            EXPECT_EQ(v[1], 0.0);
        }
    }
}

TEST(FieldAmplitudes, EqualIntensityRingsAtZeroHeight) {
    VeloraAPI api;
    api.setWaveData(1.0, 1.0, 1.0);
    api.setUpXYPlane(0.0, 0.0);
    api.calculateEqualIntensitySurface(0.5);  // R = 0.5: section points (0, 0) and (1, 0)
    const std::uint32_t copies = 6;
    api.calculateFieldAmplitudes(8, copies);
    const auto& e = api.xyPlaneGetElectricAmplitudes();
    const auto& b = api.xyPlaneGetMagneticAmplitudes();
    const auto& o = api.xyPlaneGetAmplitudesOriginPoints();
    // Radii 0.5 − 0.5 = 0 and 0.5 + 0.5 = 1 give two rings of six, entries 0 to 5 inner and 6 to
    // 11 outer.
    ASSERT_EQ(o.size(), 2u * copies);
    for (std::size_t k = 0; k < copies; ++k) {  // inner ring: zero vectors at the origin
        for (const Vec2* v : {&e[k], &b[k], &o[k]}) {
            EXPECT_EQ((*v)[0], 0.0) << k;
            EXPECT_EQ((*v)[1], 0.0) << k;
        }
    }
    for (std::size_t k = copies; k < 2u * copies; ++k) {  // outer ring of radius 1
        EXPECT_EQ(e[k][0], 0.0) << k;  // the field there points along z
        EXPECT_EQ(e[k][1], 0.0) << k;
        EXPECT_NEAR(std::hypot(o[k][0], o[k][1]), 1.0, 1e-15) << k;
        EXPECT_NEAR(std::hypot(b[k][0], b[k][1]), 1.0, 1e-15) << k;
        EXPECT_NEAR(o[k][0] * b[k][0] + o[k][1] * b[k][1], 0.0, 1e-15) << k;  // tangential
    }
}

// Every call rebuilds all six lists from the current state into the storage of the last call: a
// frame of equal or smaller size allocates nothing new.
TEST(FieldAmplitudes, RebuildsInTheSameStorage) {
    VeloraAPI api;
    const Frame first{"first", oddWave, true, 3.7, 1.2, 200, 36};
    run(api, first);
    const Vec2* storage[5] = {api.xzPlaneGetElectricAmplitudes().data(), api.xzPlaneGetAmplitudesOriginPoints().data(),
                              api.xyPlaneGetElectricAmplitudes().data(), api.xyPlaneGetMagneticAmplitudes().data(),
                              api.xyPlaneGetAmplitudesOriginPoints().data()};
    const double* magneticStorage = api.xzPlaneGetMagneticAmplitudes().data();
    const auto sameStorage = [&] {
        const Vec2* now[5] = {api.xzPlaneGetElectricAmplitudes().data(), api.xzPlaneGetAmplitudesOriginPoints().data(),
                              api.xyPlaneGetElectricAmplitudes().data(), api.xyPlaneGetMagneticAmplitudes().data(),
                              api.xyPlaneGetAmplitudesOriginPoints().data()};
        for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(now[i], storage[i]) << "list " << i;
        EXPECT_EQ(api.xzPlaneGetMagneticAmplitudes().data(), magneticStorage);
    };

    api.calculateFieldAmplitudes(first.xzPoints, first.xyPoints);
    sameStorage();
    expectMaps(api, writtenAlgorithm(first), "repeated");

    api.calculateFieldAmplitudes(50, 10);
    sameStorage();
    Frame smaller = first;
    smaller.xzPoints = 50;
    smaller.xyPoints = 10;
    expectMaps(api, writtenAlgorithm(smaller), "smaller");

    // A new wave and a new surface are read afresh by the next call.
    api.setWaveData(0.7, 2.5, 1.5);
    api.calculateEqualIntensitySurface(0.01);
    // Two rings of 10 copies make at most 20 entries against 36 from the first frame, and 4 · 51 =
    // 204 XZ entries fit in 4 · 201 = 804, so the storage can stay although the surface kind
    // changed.
    api.calculateFieldAmplitudes(50, 10);
    sameStorage();
    expectMaps(api, writtenAlgorithm(Frame{"new wave", WaveData{2.5, 0.7, 1.5}, false, 0.01, 1.2, 50, 10}),
               "new wave");
}

// A frame whose lists could never fit in the process (here held to a few GiB of address space)
// is refused at once with the out-of-memory error and a message naming the call, both counts and
// the bytes, and nothing changes: the six lists keep the last frame and the surface its radii.
struct ImpossibleFrame {
    std::string name;
    std::uint32_t xzPoints;
    std::uint32_t xyPoints;
    std::string message;  // the start of what()
};

void PrintTo(const ImpossibleFrame& c, std::ostream* os) { *os << c.name; }

class ImpossibleFrames : public testing::TestWithParam<ImpossibleFrame> {};

TEST_P(ImpossibleFrames, RefusedBeforeAnythingChanges) {
#ifdef VELORA_SANITIZED
    GTEST_SKIP() << "the sanitizer aborts on impossible allocations instead of throwing";
#else
    const ImpossibleFrame& c = GetParam();
    VeloraAPI api;
    run(api, Frame{"before", unitWave, true, 5.0, 3.0, 3, 4});
    const Maps before = VeloraTest::listsOf(api);
    std::string message;
    {
        // The block ends the limit's lifetime before the comparisons and the follow-up call, so
        // those run without it.
        const VeloraTest::AddressSpaceLimit limit(VeloraTest::kTestAddressSpace);
        VELORA_SKIP_IF_UNLIMITED(limit);
        try {
            api.calculateFieldAmplitudes(c.xzPoints, c.xyPoints);
            ADD_FAILURE() << "not refused";
        } catch (const Velora::MemoryRefused& e) {
            // Copied out because the exception ends with this handler. A plain std::bad_alloc is
            // not caught here and fails the test.
            message = e.what();
        }
    }
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    EXPECT_NE(message.find(" for the six result lists; this machine has 8.0 GiB"), std::string::npos) << message;
    expectMaps(api, before, c.name);
    EXPECT_EQ(api.xzPlanePhaseSurfaceRadius(), 5.0);
    EXPECT_EQ(api.xyPlanePhaseSurfaceRadius(), 4.0);

    api.calculateFieldAmplitudes(2, 4);  // the surface is intact
    expectMaps(api, writtenAlgorithm(Frame{"after", unitWave, true, 5.0, 3.0, 2, 4}), "after");
#endif
}

// In the ring case three lists of 2³² − 1 vectors of two doubles take 3 · 16 · 2³² bytes less 48,
// which prints as 192.0 GiB; the 12-entry XZ lists vanish in the rounding.
INSTANTIATE_TEST_SUITE_P(
    Counts, ImpossibleFrames,
    testing::Values(
        // 4·2³² entries in each XZ list, a new origin list beside the old one and the line: 960 GiB.
        ImpossibleFrame{"Line", std::numeric_limits<std::uint32_t>::max(), 4,
                        "calculateFieldAmplitudes: 4294967295 line points and 4 ring copies need 960.0 GiB"},
        // A short line that reaches the plane, and 2³² − 1 copies in each of three ring lists.
        ImpossibleFrame{"Rings", 2, std::numeric_limits<std::uint32_t>::max(),
                        "calculateFieldAmplitudes: 2 line points and 4294967295 ring copies need 192.0 GiB"}),
    [](const testing::TestParamInfo<ImpossibleFrame>& info) { return info.param.name; });

// Below the plane no ring is made at all, so even an impossible copy count costs nothing.
TEST(FieldAmplitudes, MissedPlaneMakesNoRingsWhateverTheCopyCount) {
    VeloraAPI api;
    api.setWaveData(1.0, 1.0, 1.0);
    // No finite sample can reach a plane at infinity, so the size check has to allow for the
    // missed plane as well: counting rings by copies alone would ask for 192 GiB.
    api.setUpXYPlane(inf, 0.0);
    api.calculatePhaseSurface(5.0);
    api.calculateFieldAmplitudes(2, std::numeric_limits<std::uint32_t>::max());
    EXPECT_TRUE(api.xyPlaneGetAmplitudesOriginPoints().empty());
    EXPECT_EQ(api.xzPlaneGetAmplitudesOriginPoints().size(), 12u);
}

}  // namespace
