/*
 * Tests the exact field of a point charge oscillating along the z axis, starting with the step
 * everything rests on: finding the earlier time at which the charge emitted what arrives now. The
 * constructor must refuse motions for which that time is not unique, and the solved time is put
 * back into its equation to measure what remains. The resulting fields are then held against
 * Maxwell's equations, the quasi-static model for a growing wave speed, and plain Coulomb values
 * for a charge at rest. Queries take the time before the position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <stdexcept>

#include "math/Vector.h"
#include "model/ChargeField.h"
#include "complete/MaxwellResiduals.h"
#include "complete/RetardedChargeField.h"

using Velora::ChargeField;
using Velora::RetardedChargeField;
using Velora::Vec2;
using Velora::Vec3;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double eps = std::numeric_limits<double>::epsilon();

TEST(RetardedChargeField, RefusesParametersWithoutAUniqueRetardedTime) {
    struct Case {
        double q, a, omega, c;
    };
    // The peak speed |A·ω| must be strictly below c. The first case has 1 against 1 and is refused
    // at equality; the second has |2·(-1)| = 2 against 1.5, so the sign must not matter. The
    // others break the wave speed itself or put a non-finite value in one parameter.
    for (const Case k : {Case{1, 1, 1, 1}, Case{1, 2, -1, 1.5}, Case{1, -1, 1, 0.5}, Case{1, 1, 1, 0}, Case{1, 0, 0, -1},
                         Case{nan, 1, 1, 2}, Case{1, inf, 0.1, 2}, Case{1, 1, nan, 2}, Case{1, 0.1, 0.1, inf},
                         Case{1, 0.1, 0.1, nan}}) {
        EXPECT_THROW(RetardedChargeField(k.q, k.a, k.omega, k.c), std::invalid_argument)
            << k.q << " " << k.a << " " << k.omega << " " << k.c;
    }
    try {
        RetardedChargeField(1.0, 2.0, 1.0, 1.0);
        FAIL();
    } catch (const std::invalid_argument& e) {
        // The message is checked as well, so that a speed that is too high is reported as such and
        // not as some other bad parameter.
        EXPECT_NE(std::string(e.what()).find("below the wave speed"), std::string::npos) << e.what();
    }
    // Just below the limit is accepted, so the comparison may not carry a safety margin.
    EXPECT_NO_THROW(RetardedChargeField(1.0, 1.0, 1.0 - 1e-15, 1.0));
    EXPECT_NO_THROW(RetardedChargeField(-2.0, 0.0, 0.0, 1.0));
}

// The retarded-time equation evaluated in double, and the size of its rounding.
double residual(const RetardedChargeField& f, double t, const Vec3& pos, double tr, double& scale) {
    const double dz = pos[2] - f.zCoordinate(tr);
    const double d = std::sqrt(dz * dz + pos[1] * pos[1] + pos[0] * pos[0]);
    // Adds up the rounding of each quantity in the equation, which gives the caller a unit for
    // judging the residual.
    scale = eps * (std::abs(t) + std::abs(tr) + d / f.speed());
    // Subtracting the two times first is exact when they are close, so little error is added
    // before the travel time is taken off.
    return (t - tr) - d / f.speed();
}

TEST(RetardedChargeField, RetardedTimeResidualIsAtRoundingLevelUpToTheWaveSpeed) {
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const double beta : {0.0, 0.1, 0.5, 0.9, 0.999, 1.0 - 1e-6, 1.0 - 1e-9, 1.0 - 1e-12}) {
        const RetardedChargeField field(1.0, 1.5, beta / 1.5 * 2.0, 2.0);  // A·ω/c = β
        for (int n = 0; n < 2000; ++n) {
            // Near the path, on the axis ahead of the charge (where g' comes closest to 0), and far away.
            const double scale = n % 3 == 0 ? 0.01 : (n % 3 == 1 ? 3.0 : 300.0);
            Vec3 pos{scale * (unit(rng) - 0.5), scale * (unit(rng) - 0.5), scale * (unit(rng) - 0.5) * 4.0};
            // Moves every fifth point onto the axis and outwards by the amplitude 1.5, so it lies
            // at or beyond a turning point of the charge.
            if (n % 5 == 0) pos = Vec3{0.0, 0.0, pos[2] + (pos[2] < 0 ? -1.5 : 1.5)};
            const double t = 100.0 * (unit(rng) - 0.5);
            const double tr = field.retardedTime(t, pos);
            double size;
            // The equation's residual is tested and not the error of the time. Close to the wave
            // speed the equation is almost flat in tr, so a residual at rounding level can still
            // belong to a visibly different time.
            const double g = residual(field, t, pos, tr, size);
            EXPECT_LE(std::abs(g), 8.0 * size) << "β " << beta << " t " << t << " pos " << pos[0] << " " << pos[1]
                                                << " " << pos[2];
            // Causality: the emission may not come after the observation. Equality is allowed, as
            // for a point on the charge itself.
            EXPECT_LE(tr, t);
        }
    }
}

TEST(RetardedChargeField, RetardedTimeOfNonFiniteInputIsNotANumber) {
    const RetardedChargeField field(1.0, 1.0, 0.5, 1.0);
    EXPECT_TRUE(std::isnan(field.retardedTime(nan, Vec3{1, 0, 0})));
    EXPECT_TRUE(std::isnan(field.retardedTime(inf, Vec3{1, 0, 0})));
    EXPECT_TRUE(std::isnan(field.retardedTime(0.0, Vec3{inf, 0, 0})));
    // The NaN of the failed solve must reach the field and not turn into a finite value.
    EXPECT_TRUE(std::isnan(field.electricField(0.0, Vec3{nan, 0, 0})[0]));
}

struct Fields {
    Vec3 electric;
    Vec3 magnetic;
};

TEST(RetardedChargeField, MaxwellsEquationsHoldAwayFromTheCharge) {
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const double beta : {0.05, 0.5, 0.9}) {
        // With amplitude 1 and wave speed 1.5, this frequency makes the peak speed β times the
        // wave speed.
        const RetardedChargeField field(1.3, 1.0, beta * 1.5, 1.5);
        for (int n = 0; n < 200; ++n) {
            // The charge stays on the z axis, so x of at least 0.3 keeps the point and its
            // difference steps of 1e-4 clear of the singularity.
            const Vec3 pos{0.3 + 5.0 * unit(rng), 5.0 * (unit(rng) - 0.5), 6.0 * (unit(rng) - 0.5)};
            const double t = 20.0 * unit(rng);
            // Swaps the arguments: maxwellResiduals passes the position first, the field takes the
            // time first.
            const auto fields = [&](Vec3 p, double time) {
                const auto f = field.fields(time, p);
                return Fields{f.electric, f.magnetic};
            };
            const auto res = VeloraTest::maxwellResiduals(fields, pos, t, field.speed(), 1e-4, 1e-4);
            EXPECT_LT(res.largest(), 1e-6) << "β " << beta << ": div E " << res.divergenceE << ", div B "
                                           << res.divergenceB << ", Faraday " << res.faraday << ", Ampère "
                                           << res.ampere;
        }
    }
}

TEST(RetardedChargeField, SlowChargeTendsToTheQuasiStaticField) {
    // The exact field differs from the instantaneous Coulomb field by O((ω·R/c)²) and its magnetic
    // field from ChargeField's (which has no 1/c) by O(ω·R/c): each tenfold c cuts them accordingly.
    const ChargeField quasiStatic(1.3, 0.8, 1.1);
    // Each point lies off the z axis, because the loop below divides by its distance from the
    // axis.
    const Vec3 points[] = {{2.0, 0.0, 1.0}, {-0.5, 1.0, -2.0}, {1.0, 1.0, 3.0}};
    double previousE = inf, previousB = inf;
    for (const double c : {1e2, 1e3, 1e4}) {
        const RetardedChargeField exact(1.3, 0.8, 1.1, c);
        double worstE = 0.0, worstB = 0.0;
        for (const Vec3& pos : points) {
            for (const double t : {0.3, 1.0, 2.2}) {
                const auto f = exact.fields(t, pos);
                const Vec2 planar = quasiStatic.electricField(t, std::hypot(pos[0], pos[1]), pos[2]);
                const double rho = std::hypot(pos[0], pos[1]);
                // The quasi-static model answers in radial and axial components; the radial one is
                // shared out over x and y by direction.
                const Vec3 coulomb{planar[0] * pos[0] / rho, planar[0] * pos[1] / rho, planar[1]};
                worstE = std::max(worstE, length(f.electric - coulomb) / length(coulomb));
                const Vec3 b = quasiStatic.magneticField(t, pos);
                // Multiplying by c undoes the 1/c that the other model lacks. Dividing by the peak
                // speed 0.8·1.1 = 0.88 as well makes the error relative to speed times electric
                // field.
                worstB = std::max(worstB, length(f.magnetic * c - b) / length(coulomb) / (0.8 * 1.1));
            }
        }
        EXPECT_LT(worstE, 30.0 / (c * c)) << "c " << c;
        EXPECT_LT(worstB, 30.0 / c) << "c " << c;
        // Theory gives factors of 100 and 10 for each tenfold c; asking for 50 and 5 confirms the
        // order with room to spare. The first round compares with infinity and so passes.
        EXPECT_LT(worstE, previousE / 50.0);
        EXPECT_LT(worstB, previousB / 5.0);
        previousE = worstE;
        previousB = worstB;
    }
}

TEST(RetardedChargeField, ChargeAtRestHasTheCoulombFieldAndNoMagneticField) {
    const RetardedChargeField field(-2.0, 0.7, 0.0, 3.0);  // ω = 0: at rest at z = A
    // The charge rests at z = 0.7, so the offset is (3, 0, 4), the distance 5 and its cube 125.
    // The expected components are -6/125 = -0.048 and -8/125 = -0.064.
    const auto f = field.fields(5.0, Vec3{3.0, 0.0, 4.7});
    EXPECT_NEAR(f.electric[0], -2.0 * 3.0 / 125.0, 1e-17);
    EXPECT_NEAR(f.electric[2], -2.0 * 4.0 / 125.0, 1e-17);
    EXPECT_EQ(length(f.magnetic), 0.0);
}

TEST(RetardedChargeField, PlanarFormsAreTheSpatialOnesInThePlane) {
    const RetardedChargeField field(1.0, 1.0, 0.6, 1.0);
    for (const Vec2 p : {Vec2{3.0, 4.0}, Vec2{-2.0, 0.5}}) {
        const auto f = field.fields(1.7, Vec3{p[0], 0.0, p[1]});
        const Vec2 e = field.electricField(1.7, p[0], p[1]);
        EXPECT_EQ(e[0], f.electric[0]);
        EXPECT_EQ(e[1], f.electric[2]);
        // The planar magnetic field is one number, the component normal to the plane y = 0.
        EXPECT_EQ(field.magneticField(1.7, p[0], p[1]), f.magnetic[1]);
        EXPECT_EQ(f.electric[1], 0.0);
    }
}

TEST(RetardedChargeField, AtTheChargeTheFieldIsNotANumber) {
    const RetardedChargeField field(1.0, 1.0, 0.6, 1.0);
    const double t = 0.9;
    // The point is where the charge is at that very moment, so the distance is zero and the
    // retarded time is t itself.
    const Vec3 e = field.electricField(t, Vec3{0.0, 0.0, field.zCoordinate(t)});
    EXPECT_TRUE(std::isnan(e[0]) || std::isnan(e[2]));
}

}  // namespace
