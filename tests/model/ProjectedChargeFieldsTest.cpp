/*
 * Checks the flat drawing of the fields of a charge oscillating along z: its magnetic field, the
 * time derivative of its electric field, and the energy flux formed from their cross product. A
 * vector is computed in space at the stored observation point and then drawn by dropping z onto an
 * oblique axis, giving (x − z·cos a, y − z·sin a) for the drawing angle a. The observation point
 * is state, so setObservationPoint has to come before the field calls that depend on it. The
 * drawing centre is added to positions but not to vectors.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "math/SinCos.h"
#include "math/Vector.h"
#include "model/ChargeField.h"
#include "model/ProjectedChargeFields.h"
#include "support/Bits.h"

using Velora::ChargeField;
using Velora::ProjectedChargeFields;
using Velora::Vec2;
using Velora::Vec3;

namespace {

constexpr double halfPi = 1.5707963267948966;
constexpr double sixthPi = 0.5235987755982988;  // the angle the charge view draws z at

using VeloraTest::bits;
using VeloraTest::expectSameBits;

TEST(ProjectedChargeFieldsAxes, DrawingDirectionsAtASixthOfPi) {
    // The last three arguments are the drawing centre (120, 80) and the angle of the z axis.
    const ProjectedChargeFields view{1.0, 1.0, 1.0, 120.0, 80.0, sixthPi};
    expectSameBits(view.xAxisDirection(), Vec2{1.0, 0.0});
    expectSameBits(view.yAxisDirection(), Vec2{0.0, 1.0});
    const Vec2 z = view.zAxisDirection();
    // The bit comparison ties the direction to the project's own sine and cosine; the checks after
    // it tie those to the known values √3/2 and 1/2.
    expectSameBits(z, Vec2{-Math::cos(sixthPi), -Math::sin(sixthPi)});
    EXPECT_NEAR(z[0], -std::sqrt(3.0) / 2.0, 1e-15);
    EXPECT_NEAR(z[1], -0.5, 1e-15);
    expectSameBits(view.centerOffset(), Vec2{120.0, 80.0});
    // A new instance observes the origin, which is drawn at the centre.
    expectSameBits(view.getObservationPoint(), Vec2{120.0, 80.0});
}

TEST(ProjectedChargeFieldsProjection, VectorsAreDrawnWithoutTheCentre) {
    const ProjectedChargeFields flat{1.0, 1.0, 1.0, 50.0, -20.0, 0.0};
    // At angle 0 the z axis points straight left, so z is simply subtracted from x: 1 − 3 = −2,
    // and y stays 2.
    expectSameBits(flat.projectVector(Vec3{1.0, 2.0, 3.0}), Vec2{-2.0, 2.0});

    const ProjectedChargeFields oblique{1.0, 1.0, 1.0, 50.0, -20.0, sixthPi};
    const Vec2 p = oblique.projectVector(Vec3{1.0, 2.0, 3.0});
    // At 30° z = 3 moves the point left by 3·√3/2 ≈ 2.598 and down by 1.5, giving about (−1.598,
    // 0.5). The centre (50, −20) does not appear.
    EXPECT_NEAR(p[0], 1.0 - 3.0 * std::sqrt(3.0) / 2.0, 1e-15);
    EXPECT_NEAR(p[1], 2.0 - 1.5, 1e-15);
}

TEST(ProjectedChargeFieldsProjection, ObservationPointIsDrawnAtTheCentre) {
    ProjectedChargeFields view{1.0, 1.0, 1.0, 50.0, -20.0, sixthPi};
    view.setObservationPoint(3.0, -1.5, 2.0);
    const Vec2 p = view.getObservationPoint();
    // Centre plus projection: 50 + 3 − 1.732 ≈ 51.268 and −20 − 1.5 − 1 = −22.5.
    EXPECT_NEAR(p[0], 50.0 + 3.0 - Math::cos(sixthPi) * 2.0, 1e-13);
    EXPECT_NEAR(p[1], -20.0 + -1.5 - Math::sin(sixthPi) * 2.0, 1e-13);
    // Setting the point again replaces it as a whole.
    view.setObservationPoint(0.0, 0.0, 0.0);
    expectSameBits(view.getObservationPoint(), Vec2{50.0, -20.0});
}

// The unit charge at the quarter period, observed at (3, 0, 4) with z drawn straight left.
class UnitChargeObservedAtThreeFourFive : public ::testing::Test {
protected:
    UnitChargeObservedAtThreeFourFive() { view.setObservationPoint(3.0, 0.0, 4.0); }

    ProjectedChargeFields view{1.0, 1.0, 1.0, 10.0, 20.0, 0.0};
    // At this time the charge passes z = 0 up to rounding, moving down at speed 1, so the vector
    // from charge to observer is (3, 0, 4) with length 5.
    const double t = halfPi;
    // Powers of the distance 5: 5⁵ is the denominator of the field derivative, and 5⁸ = 5⁵·5³ that
    // of its product with the magnetic field.
    static constexpr double fifthPower = 3125.0;
    static constexpr double eighthPower = 390625.0;
};

TEST_F(UnitChargeObservedAtThreeFourFive, ProjectedMagneticFieldAndDerivative) {
    const Vec2 b = view.getProjectedMagneticField(t);
    EXPECT_EQ(b[0], 0.0);
    // Velocity (0, 0, −1) crossed with (3, 0, 4) is (0, −3, 0), divided by 5³ = 125.
    EXPECT_DOUBLE_EQ(b[1], -3.0 / 125.0);
    const Vec2 d = view.getProjectedElectricFieldDerivative(t);
    // In space the derivative is (0, 0, 1)/5³ − 3·4·(3, 0, 4)/5⁵ = (−36, 0, −23)/3125. Drawn with
    // z to the left, that becomes −36 + 23 = −13.
    EXPECT_DOUBLE_EQ(d[0], -13.0 / fifthPower);
    EXPECT_EQ(d[1], 0.0);
}

TEST_F(UnitChargeObservedAtThreeFourFive, EnergyFluxIsDerivativeCrossMagneticField) {
    const ChargeField field{1.0, 1.0, 1.0};
    const Vec3 pos{3.0, 0.0, 4.0};
    // The order of the factors sets the sign of the flux. With (−36, 0, −23)/3125 and (0, −3,
    // 0)/125 the products are −23·3 = −69 along x and 36·3 = 108 along z.
    const Vec3 s = cross(field.electricFieldDerivative(t, pos), field.magneticField(t, pos));
    EXPECT_DOUBLE_EQ(s[0], -69.0 / eighthPower);
    EXPECT_EQ(s[1], 0.0);
    EXPECT_DOUBLE_EQ(s[2], 108.0 / eighthPower);

    const Vec2 p = view.getPointingVector(t);
    // The cross product is taken in space and projected afterwards: −69 − 108 = −177. Crossing the
    // two projected vectors would not give this.
    EXPECT_DOUBLE_EQ(p[0], -177.0 / eighthPower);
    EXPECT_EQ(p[1], 0.0);
}

// Doubling ω at half the time keeps every phase bit for bit: the field derivative and the
// magnetic field each double, so the energy flux must grow fourfold, exactly.
TEST(ProjectedChargeFieldsFrequency, FluxGrowsWithTheSquareOfTheFrequency) {
    ProjectedChargeFields slow{1.3, 0.7, 1.1, 0.0, 0.0, sixthPi};
    ProjectedChargeFields fast{1.3, 0.7, 2.2, 0.0, 0.0, sixthPi};
    slow.setObservationPoint(0.9, -0.6, 1.4);
    fast.setObservationPoint(0.9, -0.6, 1.4);
    const double t = 0.8;
    // Exact equality holds because scaling by 2 or 4 changes only the exponent of a double:
    // 2.2·0.4 rounds to the same phase as 1.1·0.8, and the factors on the right add no rounding.
    expectSameBits(fast.getProjectedMagneticField(t / 2.0), slow.getProjectedMagneticField(t) * 2.0);
    expectSameBits(fast.getProjectedElectricFieldDerivative(t / 2.0),
                   slow.getProjectedElectricFieldDerivative(t) * 2.0);
    expectSameBits(fast.getPointingVector(t / 2.0), slow.getPointingVector(t) * 4.0);
}

TEST(ProjectedChargeFieldsOnAxis, NoMagneticFieldAndNoFlux) {
    ProjectedChargeFields view{0.9, 1.2, 1.5, 30.0, 40.0, sixthPi};
    const double t = 0.3;  // the charge is at z ≈ 1.08, away from both points below
    // On the axis the velocity is parallel to the line from charge to observer, so their cross
    // product vanishes and takes the flux with it.
    for (const double z : {0.0, -2.0}) {
        view.setObservationPoint(0.0, 0.0, z);
        const Vec2 b = view.getProjectedMagneticField(t);
        const Vec2 s = view.getPointingVector(t);
        EXPECT_EQ(b[0], 0.0);
        EXPECT_EQ(b[1], 0.0);
        EXPECT_EQ(s[0], 0.0);
        EXPECT_EQ(s[1], 0.0);
        // The derivative points along z there, so it is drawn along the z axis.
        const Vec2 d = view.getProjectedElectricFieldDerivative(t);
        EXPECT_NE(d[0], 0.0);
        // Both components are the same z value times −cos a and −sin a, so their ratio is tan a
        // whatever the sign or size. The check before it guards the division.
        EXPECT_DOUBLE_EQ(d[1] / d[0], std::tan(sixthPi));
    }
}

TEST(ProjectedChargeFieldsAtTimeZero, AllProjectedVectorsVanish) {
    ProjectedChargeFields view{0.9, 1.2, 1.5, 30.0, 40.0, sixthPi};
    // At time 0 the charge is at its turning point z = 1.2 with zero velocity, so the magnetic
    // field and the derivative are zero, and so is the flux. The second point is level with the
    // charge but beside it, which keeps the distance nonzero.
    for (const Vec3& p : {Vec3{1.0, 2.0, 3.0}, Vec3{-0.5, 0.0, 1.2}, Vec3{0.0, 0.0, -4.0}}) {
        view.setObservationPoint(p[0], p[1], p[2]);
        for (const Vec2& v : {view.getProjectedMagneticField(0.0), view.getProjectedElectricFieldDerivative(0.0),
                              view.getPointingVector(0.0)}) {
            EXPECT_EQ(v[0], 0.0);
            EXPECT_EQ(v[1], 0.0);
        }
    }
}

TEST(ProjectedChargeFieldsAtTheCharge, NotANumberIsCarriedThrough) {
    ProjectedChargeFields view{0.9, 1.2, 1.5, 30.0, 40.0, sixthPi};
    // Here the distance is zero, so the formulas divide zero by zero. The NaN must reach the
    // caller in both components instead of being replaced by a plausible zero.
    view.setObservationPoint(0.0, 0.0, 1.2);  // the charge's position at t = 0
    for (const Vec2& v :
         {view.getProjectedMagneticField(0.0), view.getProjectedElectricFieldDerivative(0.0), view.getPointingVector(0.0)}) {
        EXPECT_TRUE(std::isnan(v[0]));
        EXPECT_TRUE(std::isnan(v[1]));
    }
}

TEST(ProjectedChargeFieldsCentre, OnlyTheObservationPointMovesWithIt) {
    ProjectedChargeFields a{1.4, 0.6, 2.1, 0.0, 0.0, sixthPi};
    ProjectedChargeFields b{1.4, 0.6, 2.1, 250.0, -75.5, sixthPi};
    for (const Vec3& p : {Vec3{0.7, -0.3, 1.9}, Vec3{-1.2, 0.8, -0.4}}) {
        a.setObservationPoint(p[0], p[1], p[2]);
        b.setObservationPoint(p[0], p[1], p[2]);
        for (const double t : {0.25, 1.1, 2.9}) {
            // Vectors must match bit for bit, which rules out adding the centre and subtracting it
            // again. The positions below are compared with a tolerance because adding the centre
            // rounds.
            expectSameBits(b.getProjectedMagneticField(t), a.getProjectedMagneticField(t));
            expectSameBits(b.getProjectedElectricFieldDerivative(t), a.getProjectedElectricFieldDerivative(t));
            expectSameBits(b.getPointingVector(t), a.getPointingVector(t));
        }
        const Vec2 pa = a.getObservationPoint(), pb = b.getObservationPoint();
        EXPECT_NEAR(pb[0] - pa[0], 250.0, 1e-12);
        EXPECT_NEAR(pb[1] - pa[1], -75.5, 1e-12);
    }
    expectSameBits(b.projectVector(Vec3{1.0, 2.0, 3.0}), a.projectVector(Vec3{1.0, 2.0, 3.0}));
}

}  // namespace
