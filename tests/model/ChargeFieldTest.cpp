/*
 * Checks the electric and magnetic fields of a charge that oscillates along the z axis as z =
 * A·cos(ω·t). The planar methods take x and z, the spatial ones a full position, and the tests tie
 * the two together. Exact examples come first, then properties that hold for varied
 * configurations: agreement with an independent Coulomb formula, behaviour under a changed charge
 * or frequency, and rounding as the formulas are grouped. The last tests take the special places
 * and times: a charge at rest, a point on the axis, and the charge's own position, where the
 * results are NaN.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "math/SinCos.h"
#include "math/Vector.h"
#include "model/ChargeField.h"
#include "support/Bits.h"

using Velora::ChargeField;
using Velora::Vec2;
using Velora::Vec3;

namespace {

constexpr double halfPi = 1.5707963267948966;

using VeloraTest::bits;
// Bit-for-bit equality, so a result that only rounds differently still fails.
using VeloraTest::expectSameBits;

// ---------------------------------------------------------------------------------------------
// The unit charge at the quarter period: it sits at z = cos(π/2) ≈ 6.1e-17, which vanishes
// against the coordinates of the examples, so the 3-4-5 triangle gives round results.

class UnitChargeAtQuarterPeriod : public ::testing::Test {
protected:
    const ChargeField field{1.0, 1.0, 1.0};
    const double t = halfPi;
};

TEST_F(UnitChargeAtQuarterPeriod, PlanarFieldsRightOfTheAxis) {
    // From the charge at the origin, the point (3, 4) is at distance 5, so r³ = 125 and the field
    // q·x/r³ is 3/125. The direction divides by r only, which gives 3/5 and 4/5. With A = ω = 1
    // and sin(ω·t) = 1, the magnetic size |x|·q·A·ω/r³ is 3/125 as well.
    const Vec2 e = field.electricField(t, 3.0, 4.0);
    EXPECT_EQ(e[0], 3.0 / 125.0);
    EXPECT_EQ(e[1], 4.0 / 125.0);
    const Vec2 dir = field.electricFieldDirection(t, 3.0, 4.0);
    EXPECT_EQ(dir[0], 0.6);
    EXPECT_EQ(dir[1], 0.8);
    EXPECT_EQ(field.magneticFieldAmplitude(t, 3.0, 4.0), 3.0 / 125.0);
    EXPECT_EQ(field.magneticField(t, 3.0, 4.0), 3.0 / 125.0);
}

TEST_F(UnitChargeAtQuarterPeriod, PlanarFieldsLeftOfTheAxis) {
    const Vec2 e = field.electricField(t, -3.0, 4.0);
    EXPECT_EQ(e[0], -3.0 / 125.0);
    EXPECT_EQ(e[1], 4.0 / 125.0);
    // The size is built from |x|, so only the signed field below shows the side.
    EXPECT_EQ(field.magneticFieldAmplitude(t, -3.0, 4.0), 3.0 / 125.0);
    EXPECT_EQ(field.magneticField(t, -3.0, 4.0), -3.0 / 125.0);
}

TEST_F(UnitChargeAtQuarterPeriod, SpatialFields) {
    const Vec3 pos{3.0, 0.0, 4.0};
    const Vec3 b = field.magneticField(t, pos);
    EXPECT_EQ(b[0], 0.0);
    EXPECT_DOUBLE_EQ(b[1], -3.0 / 125.0);
    EXPECT_EQ(b[2], 0.0);

    // With r² = 25 and rz = 4, x gives −3·3·4 = −36 and z gives 25 − 3·16 = −23, both over r⁵ =
    // 3125.
    const Vec3 d = field.electricFieldDerivative(t, pos);
    const double fifthPower = 3125.0;
    EXPECT_DOUBLE_EQ(d[0], -36.0 / fifthPower);
    EXPECT_EQ(d[1], 0.0);
    EXPECT_TRUE(std::signbit(d[1])) << "y = 0 times −3 keeps its negative zero";
    EXPECT_DOUBLE_EQ(d[2], -23.0 / fifthPower);
}

// ---------------------------------------------------------------------------------------------
// Which side of the axis flips the planar magnetic field, and how the charge's sign enters.

struct SideCase {
    std::string name;
    double charge;
    double x;
    double expectedSign;  // of the planar magnetic field; 0 where it must vanish
    bool negativeZero;    // sign bit of that zero
};

std::ostream& operator<<(std::ostream& os, const SideCase& c) { return os << c.name; }

class PlanarMagneticSide : public ::testing::TestWithParam<SideCase> {};

TEST_P(PlanarMagneticSide, SignFollowsSideAndCharge) {
    const SideCase& c = GetParam();
    const ChargeField field{c.charge, 0.7, 1.9};
    const double t = 0.6;  // sin(ω·t) > 0
    const double z = 1.3;
    const double b = field.magneticField(t, c.x, z);
    const double amplitude = field.magneticFieldAmplitude(t, c.x, z);
    if (c.expectedSign == 0.0) {
        EXPECT_EQ(b, 0.0);
        // On the axis the side factor is −1 for both charges. A positive charge gives +0 · (−1) =
        // −0, while a negative one already makes the size −0, which the factor turns into +0.
        EXPECT_EQ(std::signbit(b), c.negativeZero);
        EXPECT_EQ(amplitude, 0.0);
    } else {
        EXPECT_GT(b * c.expectedSign, 0.0) << b;
        // The size carries |x|: it has the charge's sign whichever side the point is on.
        EXPECT_GT(amplitude * c.charge, 0.0) << amplitude;
        EXPECT_DOUBLE_EQ(std::abs(b), std::abs(amplitude) * Math::sin(1.9 * t));
    }
    // The 3-D field at (x, 0, z) has the opposite sign to the planar scalar.
    const double by = field.magneticField(t, Vec3{c.x, 0.0, z})[1];
    // On the axis the expected sign is 0 and so is the product, hence the comparison that admits
    // equality.
    EXPECT_LE(by * c.expectedSign, 0.0) << by;
}

// The case names become part of the test names, which GoogleTest requires to be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    ChargeField, PlanarMagneticSide,
    ::testing::Values(SideCase{"PositiveRight", 1.5, 0.8, 1.0, false},
                      SideCase{"PositiveLeft", 1.5, -0.8, -1.0, false},
                      // x = 0 takes the negative side: +0 · sin · (−1) is a negative zero.
                      SideCase{"PositiveOnAxis", 1.5, 0.0, 0.0, true},
                      SideCase{"NegativeRight", -1.5, 0.8, -1.0, false},
                      SideCase{"NegativeLeft", -1.5, -0.8, 1.0, false},
                      SideCase{"NegativeOnAxis", -1.5, 0.0, 0.0, false}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// General configurations shared by the checks below, none of them with round numbers.

struct Config {
    std::string name;
    double charge;
    double amplitude;
    double frequency;
    double t;
    // The planar checks use only x and z of this point.
    Vec3 pos;
};

std::ostream& operator<<(std::ostream& os, const Config& c) { return os << c.name; }

// The points lie on both sides of the axis and on it, inside and outside the plane y = 0, with
// charges of both signs and one negative time. None coincides with the charge, where the fields
// would be NaN. A new row must also keep sin(ω·t) away from zero, or the finite-difference test
// has no scale to measure against.
const Config configs[] = {
    {"UnitQuarterPeriod", 1.0, 1.0, 1.0, halfPi, Vec3{3.0, 0.0, 4.0}},
    {"Generic", 1.7, 0.9, 2.3, 0.37, Vec3{0.31, -1.2, 2.9}},
    {"NegativeChargeBelow", -2.5, 1.3, 0.7, 2.1, Vec3{-1.4, 0.6, -0.8}},
    {"FastCloseBy", 0.4, 0.5, 5.0, 1.9, Vec3{0.45, 0.35, 0.2}},
    {"OnAxisAbove", 1.2, 0.8, 1.6, 0.9, Vec3{0.0, 0.0, 2.5}},
    {"InPlaneLeft", 3.1, 0.6, 1.4, -0.45, Vec3{-2.0, 0.0, 1.5}},
};

class ChargeFieldConfig : public ::testing::TestWithParam<Config> {
protected:
    ChargeField field() const {
        const Config& c = GetParam();
        return ChargeField{c.charge, c.amplitude, c.frequency};
    }
};

// The Coulomb direction field R/|R|³ of the charge at time t, built independently of the class.
Vec3 coulombDirection(const Config& c, double t) {
    // Uses the time passed in, not c.t, so that a caller can move the charge while the point stays
    // fixed. The charge's size is left out.
    const double zc = c.amplitude * Math::cos(c.frequency * t);
    const double rx = c.pos[0], ry = c.pos[1], rz = c.pos[2] - zc;
    const double r = std::sqrt(rx * rx + ry * ry + rz * rz);
    const double r3 = r * r * r;
    return Vec3{rx / r3, ry / r3, rz / r3};
}

TEST_P(ChargeFieldConfig, DerivativeMatchesFiniteDifferenceInTime) {
    const Config& c = GetParam();
    // Dividing by ω makes the phase step 1e-5 in each configuration. The central difference then
    // has a relative error of the order of 1e-10, both from the step and from cancellation, well
    // below the 1e-7 allowed.
    const double h = 1e-5 / c.frequency;
    const Vec3 ahead = coulombDirection(c, c.t + h);
    const Vec3 behind = coulombDirection(c, c.t - h);
    const Vec3 numeric = (ahead - behind) / (2.0 * h);
    const Vec3 d = field().electricFieldDerivative(c.t, c.pos);
    const double scale = length(numeric);
    ASSERT_GT(scale, 0.0);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(d[i], numeric[i], 1e-7 * scale) << "component " << i;
}

TEST_P(ChargeFieldConfig, NegatedChargeFlipsAllButDirectionAndDerivative) {
    const Config& c = GetParam();
    const ChargeField pos{c.charge, c.amplitude, c.frequency};
    const ChargeField neg{-c.charge, c.amplitude, c.frequency};
    const double x = c.pos[0], z = c.pos[2];

    const Vec2 ep = pos.electricField(c.t, x, z), en = neg.electricField(c.t, x, z);
    // A changed sign does not affect rounding, so the results must be exact negatives. EXPECT_EQ
    // also accepts zeros of either sign, which the point on the axis needs.
    EXPECT_EQ(en[0], -ep[0]);
    EXPECT_EQ(en[1], -ep[1]);
    EXPECT_EQ(neg.magneticFieldAmplitude(c.t, x, z), -pos.magneticFieldAmplitude(c.t, x, z));
    EXPECT_EQ(neg.magneticField(c.t, x, z), -pos.magneticField(c.t, x, z));
    const Vec3 bp = pos.magneticField(c.t, c.pos), bn = neg.magneticField(c.t, c.pos);
    EXPECT_EQ(bn[0], -bp[0]);
    EXPECT_EQ(bn[1], -bp[1]);

    const Vec2 dp = pos.electricFieldDirection(c.t, x, z), dn = neg.electricFieldDirection(c.t, x, z);
    EXPECT_EQ(bits(dn[0]), bits(dp[0]));
    EXPECT_EQ(bits(dn[1]), bits(dp[1]));
    expectSameBits(neg.electricFieldDerivative(c.t, c.pos), pos.electricFieldDerivative(c.t, c.pos));
}

TEST_P(ChargeFieldConfig, PlanarFieldsAreTheCoulombFieldInThePlane) {
    const Config& c = GetParam();
    const double x = c.pos[0], z = c.pos[2];
    const Vec2 e = field().electricField(c.t, x, z);
    // (x, z) stands for the point (x, 0, z) of space.
    const Config inPlane{c.name, c.charge, c.amplitude, c.frequency, c.t, Vec3{x, 0.0, z}};
    const Vec3 inPlaneCoulomb = coulombDirection(inPlane, c.t);
    // The tolerance is relative to the whole field, not to the component: on the axis the x
    // component is zero and would leave no tolerance at all.
    EXPECT_NEAR(e[0], c.charge * inPlaneCoulomb[0], 1e-14 * std::abs(c.charge) * length(inPlaneCoulomb));
    EXPECT_NEAR(e[1], c.charge * inPlaneCoulomb[2], 1e-14 * std::abs(c.charge) * length(inPlaneCoulomb));

    const Vec2 dir = field().electricFieldDirection(c.t, x, z);
    EXPECT_NEAR(length(dir), 1.0, 1e-15);
    // Unit length alone would also accept the opposite direction. The charge's sign plays no part,
    // so the direction points away from a negative charge too.
    EXPECT_GT(dir[0] * inPlaneCoulomb[0] + dir[1] * inPlaneCoulomb[2], 0.0) << "points away from the charge";
}

// The magnetic field of the moving charge carries its velocity, hence ω: doubling ω while halving
// t keeps the geometry bit for bit and must double the field exactly, like the derivative.
TEST_P(ChargeFieldConfig, SpatialMagneticFieldScalesWithFrequency) {
    const Config& c = GetParam();
    const ChargeField slow{c.charge, c.amplitude, c.frequency};
    const ChargeField fast{c.charge, c.amplitude, 2.0 * c.frequency};
    // Factors of two only change the exponent, so (2ω)·(t/2) has the same bits as ω·t, and the one
    // remaining factor ω doubles the result without rounding.
    expectSameBits(fast.magneticField(c.t / 2.0, c.pos), slow.magneticField(c.t, c.pos) * 2.0);
    expectSameBits(fast.electricFieldDerivative(c.t / 2.0, c.pos), slow.electricFieldDerivative(c.t, c.pos) * 2.0);

    // A factor that is not a power of two moves the phase by rounding only.
    const ChargeField triple{c.charge, c.amplitude, 3.0 * c.frequency};
    const Vec3 b3 = triple.magneticField(c.t / 3.0, c.pos);
    const Vec3 b1 = slow.magneticField(c.t, c.pos);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(b3[i], 3.0 * b1[i], 1e-13 * length(b1)) << "component " << i;
}

TEST_P(ChargeFieldConfig, SpatialMagneticFieldIsMinusThePlanarScalar) {
    const Config& c = GetParam();
    const double x = c.pos[0], z = c.pos[2];
    const ChargeField f = field();
    const Vec3 b = f.magneticField(c.t, Vec3{x, 0.0, z});
    const double planar = f.magneticField(c.t, x, z);
    // On the axis both values are zero, and so is the tolerance, which EXPECT_NEAR still accepts.
    EXPECT_NEAR(b[1], -planar, 1e-14 * std::abs(planar));
    EXPECT_EQ(b[0], 0.0);
    EXPECT_EQ(b[2], 0.0);
}

// The results must round exactly as the formulas group their factors; an equivalent but
// regrouped product differs in the last bit for most of these inputs.
TEST_P(ChargeFieldConfig, RoundsAsWritten) {
    const Config& c = GetParam();
    const double q = c.charge, a = c.amplitude, w = c.frequency, t = c.t;
    const double x = c.pos[0], y = c.pos[1], z = c.pos[2];
    const ChargeField f = field();

    const double d = z - Math::cos(w * t) * a;
    const double r = std::sqrt(d * d + x * x);
    const double amplitude = (((std::abs(x) * q) * a) * w) / ((r * r) * r);
    EXPECT_EQ(bits(f.magneticFieldAmplitude(t, x, z)), bits(amplitude));
    // The side factor comes last, and x = 0 counts as the negative side.
    EXPECT_EQ(bits(f.magneticField(t, x, z)), bits(amplitude * Math::sin(w * t) * (x > 0.0 ? 1.0 : -1.0)));
    const Vec2 e = f.electricField(t, x, z);
    EXPECT_EQ(bits(e[0]), bits((q * x) / ((r * r) * r)));
    EXPECT_EQ(bits(e[1]), bits((q * d) / ((r * r) * r)));

    const double rz = z - Math::cos(t * w) * a;
    const double r2 = (rz * rz + y * y) + x * x;
    // This is Aω·sin(ω·t)/r⁵, the factor common to the three components. The charge moves with
    // velocity −Aω·sin(ω·t), so differentiating R/r³ gives −3·x·rz, −3·y·rz and r² − 3·rz² times
    // this factor.
    const double kd = (1.0 / ((std::sqrt(r2) * r2) * r2)) * (Math::sin(t * w) * (a * w));
    expectSameBits(f.electricFieldDerivative(t, c.pos),
                   Vec3{((x * -3.0) * rz) * kd, ((y * -3.0) * rz) * kd, (r2 - (rz * 3.0) * rz) * kd});

    const double kb = (1.0 / (std::sqrt(r2) * r2)) * (Math::sin(w * t) * ((a * w) * q));
    // The z component is a product with zero, not a constant: it takes the sign of kb, which the
    // comparison by bits sees, and it becomes NaN when kb is infinite.
    expectSameBits(f.magneticField(t, c.pos), Vec3{y * kb, (-x) * kb, kb * 0.0});
}

INSTANTIATE_TEST_SUITE_P(ChargeField, ChargeFieldConfig, ::testing::ValuesIn(configs),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// A charge that is momentarily or permanently at rest produces no magnetic field and no
// field derivative anywhere but at itself.

struct RestCase {
    std::string name;
    // The charge's speed is A·ω·|sin(ω·t)|. Each case makes it zero in its own way: by the time,
    // by the amplitude or by the frequency.
    double amplitude;
    double frequency;
    double t;
};

std::ostream& operator<<(std::ostream& os, const RestCase& c) { return os << c.name; }

class ChargeAtRest : public ::testing::TestWithParam<RestCase> {};

TEST_P(ChargeAtRest, MagneticQuantitiesAndDerivativeVanish) {
    const RestCase& c = GetParam();
    const ChargeField field{2.2, c.amplitude, c.frequency};
    for (const Vec3& p : {Vec3{1.1, -0.4, 0.3}, Vec3{-2.0, 0.0, -1.0}, Vec3{0.0, 0.0, 3.0}}) {
        EXPECT_EQ(field.magneticField(c.t, p[0], p[2]), 0.0);
        const Vec3 b = field.magneticField(c.t, p);
        const Vec3 d = field.electricFieldDerivative(c.t, p);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(b[i], 0.0) << "component " << i;
            EXPECT_EQ(d[i], 0.0) << "component " << i;
        }
        const Vec2 e = field.electricField(c.t, p[0], p[2]);
        // A resting charge still has an electric field, so this must be an ordinary number at
        // these points.
        EXPECT_TRUE(std::isfinite(e[0]) && std::isfinite(e[1]));
    }
}

INSTANTIATE_TEST_SUITE_P(ChargeField, ChargeAtRest,
                         ::testing::Values(RestCase{"AtTimeZero", 0.8, 1.7, 0.0},
                                           RestCase{"ZeroAmplitude", 0.0, 1.7, 0.9},
                                           RestCase{"ZeroFrequency", 0.8, 0.0, 0.9}),
                         [](const auto& info) { return info.param.name; });

TEST(ChargeFieldAtTimeZero, ChargeAtTopButSizeStillNonZero) {
    const ChargeField field{2.2, 0.5, 1.7};
    EXPECT_EQ(field.zCoordinate(0.0), 0.5);
    EXPECT_EQ(field.zCoordinateNormalized(0.0), 1.0);
    // The size carries no sin(ω·t): it is |x|·q·A·ω/r³ with r measured from z = A.
    EXPECT_DOUBLE_EQ(field.magneticFieldAmplitude(0.0, 3.0, 4.5), 3.0 * 2.2 * 0.5 * 1.7 / 125.0);
}

TEST(ChargeFieldPosition, FollowsCosineOfThePhase) {
    const ChargeField field{1.0, 2.5, 1.3};
    EXPECT_EQ(bits(field.zCoordinate(0.7)), bits(Math::cos(1.3 * 0.7) * 2.5));
    EXPECT_EQ(bits(field.zCoordinateNormalized(0.7)), bits(Math::cos(1.3 * 0.7)));
    // At t = π/ω the phase is π, half a period after the start, and the charge is at its lowest
    // point.
    EXPECT_DOUBLE_EQ(field.zCoordinate(std::acos(-1.0) / 1.3), -2.5);

    const ChargeField still{1.0, 0.0, 1.3};
    EXPECT_EQ(still.zCoordinate(0.7), 0.0);
    // The normalised position is the cosine itself. Dividing the position by the amplitude would
    // give 0/0 here.
    EXPECT_EQ(bits(still.zCoordinateNormalized(0.7)), bits(Math::cos(1.3 * 0.7)));
}

TEST(ChargeFieldOnAxis, NoMagneticFieldAndAxialDerivative) {
    const ChargeField field{1.2, 0.8, 1.6};
    const double t = 0.9;
    const double z = 2.5;
    EXPECT_EQ(field.magneticField(t, 0.0, z), 0.0);
    EXPECT_EQ(field.magneticFieldAmplitude(t, 0.0, z), 0.0);
    const Vec3 b = field.magneticField(t, Vec3{0.0, 0.0, z});
    EXPECT_EQ(b[0], 0.0);
    EXPECT_EQ(b[1], 0.0);
    EXPECT_EQ(b[2], 0.0);

    const double distance = z - field.zCoordinate(t);
    const Vec3 d = field.electricFieldDerivative(t, Vec3{0.0, 0.0, z});
    EXPECT_EQ(d[0], 0.0);
    EXPECT_EQ(d[1], 0.0);
    // With x = y = 0, r² − 3·rz² is −2·r², so the derivative shrinks to −2·Aω·sin(ω·t)/r³.
    EXPECT_DOUBLE_EQ(d[2], -2.0 * 0.8 * 1.6 * Math::sin(1.6 * t) / (distance * distance * distance));
}

// ---------------------------------------------------------------------------------------------
// At the charge's own position every field is 0/0 or ∞·0: not-a-number, returned as it is.

class AtTheCharge : public ::testing::TestWithParam<double> {};

TEST_P(AtTheCharge, EveryFieldIsNotANumber) {
    const ChargeField field{1.5, 2.0, 3.0};
    const double t = GetParam();
    // The position must round exactly as it does inside the field methods. Only then is the
    // distance exactly zero; a difference in the last bit would leave a tiny distance and a result
    // that need not be NaN.
    const double zc = field.zCoordinate(t);
    const Vec2 e = field.electricField(t, 0.0, zc);
    const Vec2 dir = field.electricFieldDirection(t, 0.0, zc);
    EXPECT_TRUE(std::isnan(e[0]) && std::isnan(e[1]));
    EXPECT_TRUE(std::isnan(dir[0]) && std::isnan(dir[1]));
    EXPECT_TRUE(std::isnan(field.magneticFieldAmplitude(t, 0.0, zc)));
    EXPECT_TRUE(std::isnan(field.magneticField(t, 0.0, zc)));
    const Vec3 b = field.magneticField(t, Vec3{0.0, 0.0, zc});
    const Vec3 d = field.electricFieldDerivative(t, Vec3{0.0, 0.0, zc});
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::isnan(b[i])) << "component " << i;
        EXPECT_TRUE(std::isnan(d[i])) << "component " << i;
    }
}

// At t = 0 the sine is zero and the magnetic factor is already ∞·0. At the later times it is
// infinite, and NaN arises when it meets the zero coordinates.
INSTANTIATE_TEST_SUITE_P(ChargeField, AtTheCharge, ::testing::Values(0.0, 0.4, 1.0));

}  // namespace
