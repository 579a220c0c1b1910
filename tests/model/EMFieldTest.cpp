/*
 * Checks the radiation field of a dipole at the origin pointing along z, described by a WaveData
 * of speed c, angular frequency ω and moment p0. The first tests use points whose results can be
 * worked by hand; later ones test geometry, bit-exact rounding, the link between intensity and
 * radius, and degenerate input. Amplitudes depend on position alone. The time-dependent fields
 * multiply them by the cosine of the retarded phase (t − r/c)·ω, and the normalized fields apply
 * that cosine to a pure direction factor. Vec2 arguments hold (x, z), not (x, y).
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "math/SinCos.h"
#include "math/Vector.h"
#include "model/EMField.h"
#include "support/Bits.h"
#include "support/WorkedFrame.h"

using Velora::EMField;
using Velora::Vec2;
using Velora::Vec3;
using Velora::WaveData;

namespace {

constexpr double pi = 3.141592653589793;

using VeloraTest::bits;

// With a tolerance of 0 the components must equal the expected values, yet −0.0 still passes for
// 0.0. A NaN component fails at whatever tolerance, because its difference never compares as small
// enough.
void expectVec(const Vec3& v, double x, double y, double z, double tol = 1e-15) {
    EXPECT_NEAR(v[0], x, tol);
    EXPECT_NEAR(v[1], y, tol);
    EXPECT_NEAR(v[2], z, tol);
}

const EMField unitWave{VeloraTest::WorkedFrame::wave};
// A 3-4-5 triangle in the xz plane: the distance is exactly 5, with sinθ = 0.6 and cosθ = 0.8.
const Vec3 p345{3.0, 0.0, 4.0};

TEST(EMFieldExample, AmplitudesAtThreeFourFive) {
    // With c = ω = p0 = 1 the magnetic factor is 1/r² = 0.04, so its y component is −3·0.04 =
    // −0.12. The electric factor is 1/r³ = 0.008, giving −(3·4)·0.008 = −0.096 along x and
    // 3²·0.008 = 0.072 along z.
    expectVec(unitWave.magneticFieldAmplitude(p345), 0.0, -0.12, 0.0);
    expectVec(unitWave.electricFieldAmplitude(p345), -0.096, 0.0, 0.072);
    EXPECT_NEAR(length(unitWave.magneticFieldAmplitude(p345)), 0.12, 1e-15);
    EXPECT_NEAR(length(unitWave.electricFieldAmplitude(p345)), 0.12, 1e-15);
}

TEST(EMFieldExample, FieldsFollowTheRetardedPhase) {
    const Vec3 a = unitWave.electricFieldAmplitude(p345);
    const Vec3 e0 = unitWave.electricField(p345, 5.0);
    // Half a period later the cosine is −1. The sum 5 + pi is rounded, but the cosine is flat
    // there, so the error in the phase hardly reaches the field and the tolerance can be this
    // tight.
    const Vec3 e1 = unitWave.electricField(p345, 5.0 + pi);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(e0[i], a[i]);  // retarded phase exactly 0
        EXPECT_NEAR(e1[i], -a[i], 1e-16);
    }
    const Vec3 b = unitWave.magneticField(p345, 5.0);
    EXPECT_EQ(b[1], unitWave.magneticFieldAmplitude(p345)[1]);

    // Normalized fields leave out ω, p0 and the fall-off with distance: −(4·3)/25 = −0.48 and 9/25
    // = 0.36 for the electric one, −3/5 = −0.6 for the magnetic one.
    expectVec(unitWave.normalizedElectricField(p345, 5.0), -0.48, 0.0, 0.36);
    expectVec(unitWave.normalizedMagneticField(p345, 5.0), 0.0, -0.6, 0.0);
}

TEST(EMFieldExample, ScalarsAtThreeFourFive) {
    EXPECT_NEAR(unitWave.getIntensity(p345), 0.0072, 1e-17);
    // The inverse relation: √(2·0.0072) = 0.12 and 1/(2·0.12) = 25/6. That circle's diameter 25/3
    // times sinθ = 0.6 gives back the distance 5 of the point above.
    EXPECT_DOUBLE_EQ(unitWave.getRadiusForIntensity(0.0072), 25.0 / 6.0);
    EXPECT_EQ(unitWave.getTimeForPoint(Vec2{3.0, 4.0}), 5.0);
    EXPECT_EQ(EMField(WaveData{2.0, 1.0, 1.0}).getTimeForPoint(Vec2{3.0, 4.0}), 2.5);
    EXPECT_EQ(EMField(WaveData{2.0, 1.0, 1.0}).getDistanceForTime(5.0), 10.0);
    EXPECT_EQ(EMField::getIntensityMultiplier(pi / 2), 1.0);
    EXPECT_EQ(EMField::getIntensityMultiplier(0.0), 0.0);
}

// Electric × magnetic points away from the dipole, and both have the magnitude ω²·p0·sinθ/(c²·r).
TEST(EMFieldGeometry, AmplitudesAreOrthogonalAndRadiateOutwards) {
    const EMField field{WaveData{1.7, 2.3, 0.9}};
    // None of these points may lie on the z axis: both amplitudes vanish there, and dividing the
    // cross product by its length would give NaN.
    for (const Vec3 pos : {Vec3{1.0, 2.0, 3.0}, Vec3{-4.0, 0.5, -1.0}, Vec3{0.2, -3.0, 0.0}}) {
        const Vec3 e = field.electricFieldAmplitude(pos), b = field.magneticFieldAmplitude(pos);
        const Vec3 s = cross(e, b);
        const double r = length(pos);
        // The distance from the z axis, so that rho / r is sinθ.
        const double rho = std::sqrt(pos[0] * pos[0] + pos[1] * pos[1]);
        const double expected = 2.3 * 2.3 * 0.9 * (rho / r) / (1.7 * 1.7 * r);
        EXPECT_NEAR(length(e), expected, 1e-14);
        EXPECT_NEAR(length(b), expected, 1e-14);
        const Vec3 dir = s / length(s);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(dir[i], pos[i] / r, 1e-14);
    }
}

// The formulas are evaluated in the written order and grouping; these fix the rounding.
TEST(EMFieldRounding, ResultsMatchTheWrittenOrderBitForBit) {
    // Floating-point addition and multiplication are not associative, so regrouping a formula in
    // EMField can change the last bit and fail here even though the algebra is the same. Change
    // the expressions on both sides together.
    const double c = 1.7, w = 2.3, p0 = 0.9;
    const EMField field{WaveData{c, w, p0}};
    const double x = 0.37, y = -1.13, z = 2.71, t = 0.83;
    const Vec3 pos{x, y, z};
    {
        const double r2 = (z * z + y * y) + x * x;
        const double k = ((w * w) * p0) / ((c * c) * r2);
        const Vec3 b = field.magneticFieldAmplitude(pos);
        EXPECT_EQ(bits(b[0]), bits(y * k));
        EXPECT_EQ(bits(b[1]), bits((-x) * k));
    }
    {
        const double yy = y * y, xx = x * x, r2 = (z * z + yy) + xx, r = std::sqrt(r2);
        const double k = ((w * w) * p0) / ((c * c) * (r * r2));
        const Vec3 e = field.electricFieldAmplitude(pos);
        EXPECT_EQ(bits(e[0]), bits(-(x * z) * k));
        EXPECT_EQ(bits(e[1]), bits(-(y * z) * k));
        EXPECT_EQ(bits(e[2]), bits((yy + xx) * k));
        const double f = Math::cos((t - std::sqrt((y * y + z * z) + x * x) / c) * w);
        EXPECT_EQ(bits(field.electricField(pos, t)[2]), bits(((yy + xx) * k) * f));
    }
    {
        const double yy = y * y, xx = x * x, r2 = (z * z + yy) + xx;
        const double f = Math::cos((t - std::sqrt(r2) / c) * w);
        const Vec3 n = field.normalizedElectricField(pos, t);
        // The normalized form divides by r² directly instead of multiplying by a precomputed
        // factor as the amplitudes do, and applies the cosine last.
        EXPECT_EQ(bits(n[0]), bits((-(z * x) / r2) * f));
        EXPECT_EQ(bits(n[2]), bits(((xx + yy) / r2) * f));
    }
    {
        const double r = std::sqrt((z * z + y * y) + x * x);
        const double f = Math::cos((t - r / c) * w);
        const Vec3 n = field.normalizedMagneticField(pos, t);
        EXPECT_EQ(bits(n[0]), bits((y / r) * f));
        EXPECT_EQ(bits(n[1]), bits(((-x) / r) * f));
    }
    {
        const double yy = y * y, xx = x * x, r2 = (z * z + yy) + xx;
        const double k = ((w * w) * p0) / ((c * c) * r2);
        EXPECT_EQ(bits(field.getIntensity(pos)), bits(((yy + xx) * (k * k)) * 0.5));
    }
    EXPECT_EQ(bits(field.getRadiusForIntensity(0.37)), bits(((p0 * w) * w) / (std::sqrt(0.37 * 2.0) * ((c * 2.0) * c))));
    EXPECT_EQ(bits(field.getTimeForPoint(Vec2{x, z})), bits(std::sqrt(z * z + x * x) / c));
}

TEST(EMFieldRounding, PlanarOverloadsStandForTheXZPosition) {
    const EMField field{WaveData{1.7, 2.3, 0.9}};
    // The planar overload must behave exactly as y = 0 does. That also makes the magnetic x
    // component and the electric y component zero, since both carry y as a factor.
    const Vec3 a = field.electricFieldAmplitude(Vec2{0.4, -1.3});
    const Vec3 b = field.electricFieldAmplitude(Vec3{0.4, 0.0, -1.3});
    const Vec3 m = field.magneticFieldAmplitude(Vec2{0.4, -1.3});
    const Vec3 n = field.magneticFieldAmplitude(Vec3{0.4, 0.0, -1.3});
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(bits(a[i]), bits(b[i]));
        EXPECT_EQ(bits(m[i]), bits(n[i]));
    }
    EXPECT_EQ(m[0], 0.0);
    EXPECT_EQ(a[1], 0.0);
}

// The intensity is half the squared amplitude magnitude, so the equal-intensity line r = 2·R·sinθ
// for an intensity I carries exactly that intensity.
struct IntensityCase {
    std::string name;
    WaveData wave;
    double intensity;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// IntensityCase. It makes a failing case print its name.
void PrintTo(const IntensityCase& c, std::ostream* os) { *os << c.name; }

class IntensityOnEqualIntensityLine : public testing::TestWithParam<IntensityCase> {};

TEST_P(IntensityOnEqualIntensityLine, PointAtTwoRSinThetaHasThatIntensity) {
    const IntensityCase& c = GetParam();
    const EMField field{c.wave};
    const double radius = field.getRadiusForIntensity(c.intensity);
    // The angles avoid 0 and π, where r would shrink to the origin and the intensity would be
    // undefined. The last one, 2.4, lies beyond π/2 and so tests a point with negative z.
    for (const double theta : {0.2, 0.7, pi / 2, 2.4}) {
        const double r = 2.0 * radius * Math::sin(theta);
        const Vec3 pos{r * Math::sin(theta), 0.0, r * Math::cos(theta)};
        EXPECT_NEAR(field.getIntensity(pos) / c.intensity, 1.0, 1e-13) << "theta " << theta;
        // Reaches the intensity a second way, through the electric amplitude, so that getIntensity
        // and the field formulas cannot drift apart.
        const double half = 0.5 * squaredLength(field.electricFieldAmplitude(pos));
        EXPECT_NEAR(half / c.intensity, 1.0, 1e-13);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Waves, IntensityOnEqualIntensityLine,
    testing::Values(IntensityCase{"unit", {1.0, 1.0, 1.0}, 0.0072}, IntensityCase{"unitHalf", {1.0, 1.0, 1.0}, 0.5},
                    IntensityCase{"fastWave", {3.0, 2.0, 0.5}, 1e-3}, IntensityCase{"strong", {0.5, 4.0, 2.0}, 42.0}),
    [](const auto& info) { return info.param.name; });

TEST(EMFieldIntensity, FallsOffAsInverseSquare) {
    // Both points share one direction at distances 1 and 10, so sinθ cancels: 0.18 / 0.0018 = 100.
    const Vec3 near{0.6, 0.0, 0.8}, far{6.0, 0.0, 8.0};
    EXPECT_NEAR(unitWave.getIntensity(near) / unitWave.getIntensity(far), 100.0, 1e-11);
}

TEST(EMFieldEdges, OriginAndAxis) {
    const Vec3 origin{0.0, 0.0, 0.0};
    expectVec(unitWave.electricFieldAmplitude(origin), 0.0, 0.0, 0.0, 0.0);
    expectVec(unitWave.magneticFieldAmplitude(origin), 0.0, 0.0, 0.0, 0.0);
    expectVec(unitWave.electricField(origin, 1.0), 0.0, 0.0, 0.0, 0.0);
    expectVec(unitWave.magneticField(origin, 1.0), 0.0, 0.0, 0.0, 0.0);
    // The amplitudes are defined as zero at the origin, but the normalized fields have no such
    // case: they evaluate 0/0, and callers must expect NaN. The intensity below is NaN too, from 0
    // times infinity.
    const Vec3 ne = unitWave.normalizedElectricField(origin, 1.0);
    const Vec3 nm = unitWave.normalizedMagneticField(origin, 1.0);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::isnan(ne[i]));
        EXPECT_TRUE(std::isnan(nm[i]));
    }
    EXPECT_TRUE(std::isnan(unitWave.getIntensity(origin)));

    // On the axis sinθ is 0 while r is not, so the results are true zeros rather than a special
    // case.
    const Vec3 axis{0.0, 0.0, 2.5};
    expectVec(unitWave.electricFieldAmplitude(axis), 0.0, 0.0, 0.0, 0.0);
    expectVec(unitWave.magneticFieldAmplitude(axis), 0.0, 0.0, 0.0, 0.0);
    EXPECT_EQ(unitWave.getIntensity(axis), 0.0);
}

TEST(EMFieldEdges, DegenerateInputsGiveIeeeResults) {
    // Zero intensity divides by √0 and gives an infinite radius; a negative one takes the root of
    // a negative number and gives NaN. Neither is reported as an error.
    EXPECT_EQ(unitWave.getRadiusForIntensity(0.0), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(unitWave.getRadiusForIntensity(-1.0)));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Vec3 e = unitWave.electricFieldAmplitude(Vec3{nan, 0.0, 1.0});
    EXPECT_TRUE(std::isnan(e[0]));  // a NaN distance does not take the origin branch

    const EMField still{WaveData{0.0, 1.0, 1.0}};  // speed 0 is accepted
    EXPECT_EQ(still.getTimeForPoint(Vec2{3.0, 4.0}), std::numeric_limits<double>::infinity());
}

}  // namespace
