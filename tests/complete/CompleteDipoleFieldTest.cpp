/*
 * Holds the complete dipole field against independent references: the radiation-only model bit for
 * bit, Maxwell's equations by central differences, and the static dipole formula at zero
 * frequency. Further tests check the class against itself: the split into terms against the
 * totals, the planar forms against the spatial ones, and the stream function against the direction
 * of the field. The tests share no state; each builds its own field from a wave speed, a circular
 * frequency and a dipole moment. Random points come from generators with fixed seeds, so a failure
 * can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>

#include "math/SinCos.h"
#include "math/Vector.h"
#include "complete/CompleteDipoleField.h"
#include "model/EMField.h"
#include "complete/MaxwellResiduals.h"
#include "support/Bits.h"

using Velora::CompleteDipoleField;
using Velora::EMField;
using Velora::Vec2;
using Velora::Vec3;
using Velora::WaveData;

namespace {

constexpr double pi = 3.141592653589793;

using VeloraTest::bits;
using VeloraTest::expectSameBits;

// A point at distance r and polar angle θ from the dipole, turned by φ about the axis.
Vec3 polar(double r, double theta, double phi) {
    return {r * Math::sin(theta) * Math::cos(phi), r * Math::sin(theta) * Math::sin(phi), r * Math::cos(theta)};
}

// The adapter type for maxwellResiduals, which reads these two members by name; renaming one
// breaks the template's compilation.
struct Fields {
    Vec3 electric;
    Vec3 magnetic;
};

TEST(CompleteDipoleField, RadiationTermsAreTheRadiationModelBitForBit) {
    std::mt19937_64 rng(15);
    std::uniform_real_distribution<double> coord(-4.0, 4.0), time(-10.0, 10.0), param(0.2, 3.0);
    for (int n = 0; n < 2000; ++n) {
        // The draws lie between 0.2 and 3, so speed and frequency stay positive, while the shifted
        // third value runs from -0.8 to 2 and also covers a reversed dipole.
        const WaveData wave{param(rng), param(rng), param(rng) - 1.0};
        const CompleteDipoleField complete(wave);
        const EMField radiation(wave);
        // Every tenth point on the axis, and one at the origin, where the radiation model has its guard.
        Vec3 pos{coord(rng), coord(rng), coord(rng)};
        if (n % 10 == 0) pos = Vec3{0.0, 0.0, pos[2]};
        // 1 is not a multiple of ten, so the origin does not take the place of an axis point. The
        // coordinates are drawn before either replacement, so the later draws are unaffected.
        if (n == 1) pos = Vec3{};
        const double t = time(rng);
        expectSameBits(complete.radiationElectricField(pos, t), radiation.electricField(pos, t));
        expectSameBits(complete.radiationMagneticField(pos, t), radiation.magneticField(pos, t));
        // The radiation part can be reached by its own query and as a member of the split. Both
        // are compared, so neither may take a different rounding path.
        expectSameBits(complete.electricFieldTerms(pos, t).radiation, radiation.electricField(pos, t));
        expectSameBits(complete.magneticFieldTerms(pos, t).radiation, radiation.magneticField(pos, t));
    }
}

TEST(CompleteDipoleField, MaxwellsEquationsHoldAwayFromTheDipole) {
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int n = 0; n < 300; ++n) {
        const double c = 0.5 + 2.0 * unit(rng), omega = 0.3 + 3.0 * unit(rng);
        const CompleteDipoleField field(WaveData{c, omega, 0.5 + unit(rng)});
        // From a tenth of a wavelength to several, at every angle but the axis itself.
        const double wavelength = 2.0 * pi * c / omega;
        const double r = wavelength * (0.1 + 3.0 * unit(rng));
        const Vec3 pos = polar(r, 0.05 + 3.0 * unit(rng), 2.0 * pi * unit(rng));
        const double t = 20.0 * unit(rng);
        // Called eight times per point: on both sides along each of three axes, then at a later
        // and an earlier time.
        const auto fields = [&](Vec3 p, double time) {
            return Fields{field.electricField(p, time), field.magneticField(p, time)};
        };
        // Both steps follow the scale of the problem. The farthest point lies at 3.1 wavelengths,
        // where ω·r/c is about 19.5, so a space step is about 0.002 of phase. A central difference
        // then has a relative error near 0.002²/6, or 6e-7, just within the 1e-6 bound; a larger
        // step would fail there.
        const auto res = VeloraTest::maxwellResiduals(fields, pos, t, c, 1e-4 * r, 1e-4 / omega);
        EXPECT_LT(res.largest(), 1e-6) << "div E " << res.divergenceE << ", div B " << res.divergenceB
                                       << ", Faraday " << res.faraday << ", Ampère " << res.ampere << " at r = " << r;
    }
}

// Largest distance, over one period, between the complete and the radiation field, relative to the
// radiation amplitude ω²·p0·sinθ/(c²·r).
double farFieldError(const CompleteDipoleField& field, double kr, double theta, bool magnetic) {
    const WaveData& w = field.waveData();
    // Turns the dimensionless distance into a length: kr = 10 with speed 1.5 and frequency 2 gives
    // r = 7.5.
    const double r = kr * w.speed / w.circularFrequency;
    const Vec3 pos = polar(r, theta, 0.7);
    // One amplitude serves both fields, as E and B of a wave have the same size in these units. It
    // vanishes on the axis, so theta must not be 0 or π.
    const double amplitude = (w.circularFrequency * w.circularFrequency) * w.amplitudeDipoleMoment * Math::sin(theta) /
                             (w.speed * w.speed * r);
    double worst = 0.0;
    // The difference oscillates at the wave's frequency, so its peak is at most half a step, π/64
    // of phase, from a sample. That loses about 0.12 %, well within the margins of the bounds
    // below.
    for (int k = 0; k < 64; ++k) {
        const double t = 2.0 * pi / w.circularFrequency * k / 64.0;
        // The radiation part cancels to rounding, which leaves the quasi-static and induction
        // terms.
        const Vec3 d = magnetic ? field.magneticField(pos, t) - field.radiationMagneticField(pos, t)
                                : field.electricField(pos, t) - field.radiationElectricField(pos, t);
        worst = std::max(worst, length(d) / amplitude);
    }
    return worst;
}

TEST(CompleteDipoleField, FarFromTheDipoleItTendsToTheRadiationFieldAsOneOverKr) {
    const CompleteDipoleField field(WaveData{1.5, 2.0, 0.8});
    for (const bool magnetic : {false, true}) {
        for (const double theta : {pi / 2, pi / 3, 0.2}) {
            for (const double kr : {10.0, 100.0, 1000.0, 10000.0}) {
                // The 1/r² terms are the leading difference: their size against the radiation term is
                // 1/(kr) times an angular factor between 1 and 2/sinθ.
                const double scaled = farFieldError(field, kr, theta, magnetic) * kr;
                // Without this lower bound a lost induction term would pass: the rest of the
                // electric difference falls as 1/(kr)², so the scaled value would sink towards 0
                // instead of staying near 1 or above.
                EXPECT_GT(scaled, 0.9) << "kr " << kr << " θ " << theta << (magnetic ? " B" : " E");
                // The electric factor is √(1 + 3·cos²θ)/sinθ, about 9.9 at θ = 0.2, against a
                // bound of about 11.1. The magnetic factor is 1 at every angle.
                EXPECT_LT(scaled, 1.1 * 2.0 / Math::sin(theta)) << "kr " << kr << " θ " << theta;
            }
        }
    }
}

TEST(CompleteDipoleField, TotalsAreTheSumOfTheTermsToRounding) {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> coord(-5.0, 5.0), time(-50.0, 50.0), param(0.2, 3.0);
    for (int n = 0; n < 3000; ++n) {
        const CompleteDipoleField field(WaveData{param(rng), param(rng), param(rng) - 1.0});
        const Vec3 pos{coord(rng), coord(rng), coord(rng)};
        const double t = time(rng);
        for (const bool magnetic : {false, true}) {
            const auto terms = magnetic ? field.magneticFieldTerms(pos, t) : field.electricFieldTerms(pos, t);
            const Vec3 total = magnetic ? field.magneticField(pos, t) : field.electricField(pos, t);
            const Vec3 sum = terms.total();
            // Terms can nearly cancel, which leaves a total far smaller than the rounding of its
            // parts. The tolerance therefore follows the largest term, at under four units of
            // double rounding, and not the total.
            const double largest = std::max({length(terms.quasiStatic), length(terms.induction), length(terms.radiation)});
            for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(total[i], sum[i], 8e-16 * largest) << "component " << i;
        }
    }
}

TEST(CompleteDipoleField, AtZeroFrequencyItIsTheStaticDipole) {
    const double p0 = 1.7;
    // Besides exact zero, a tiny frequency checks that the limit is approached smoothly. With r at
    // most 5 and c = 1, ω·r/c is at most 5e-9, which keeps even the peak magnetic field under the
    // 1e-8 bound.
    for (const double omega : {0.0, 1e-9}) {
        const CompleteDipoleField field(WaveData{1.0, omega, p0});
        // An oblique point, a general one, one on the axis and one in the equatorial plane. For
        // (3, 0, 4), r is 5 and the bracket times r² is (36, 0, 23), so the field is that times
        // 1.7/3125.
        for (const Vec3 pos : {Vec3{3.0, 0.0, 4.0}, Vec3{-1.0, 2.0, 0.5}, Vec3{0.0, 0.0, -2.0}, Vec3{1.0, 1.0, 0.0}}) {
            const double x = pos[0], y = pos[1], z = pos[2];
            const double r = std::sqrt(x * x + y * y + z * z);
            // [3·r̂(r̂·p) − p]/r³ with p = p0·ẑ.
            const Vec3 expected = Vec3{3.0 * x * z, 3.0 * y * z, 3.0 * z * z - r * r} * (p0 / std::pow(r, 5));
            const Vec3 e = field.electricField(pos, 0.3);
            for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(e[i], expected[i], 1e-14 * length(expected));
            EXPECT_LT(length(field.magneticField(pos, 0.3)), 1e-8 * length(expected));
        }
    }
}

TEST(CompleteDipoleField, TermsFallOffAsTheirPowersOfR) {
    const CompleteDipoleField field(WaveData{1.0, 1.0, 1.0});
    // At θ = 90°, in phase sin(ω·t_r) = cos(ω·t_r) = 1/√2, each term's size times its power of r is
    // fixed: p0/√2 for the quasi-static term, ω·p0/(c·√2) for both induction terms.
    for (const double r : {0.5, 2.0, 7.0}) {
        // With c = 1 the wave takes time r to arrive, so adding r gives each distance the same
        // retarded phase.
        const double t = r + pi / 4;  // ω·(t − r/c) = π/4
        const auto e = field.electricFieldTerms(Vec3{r, 0.0, 0.0}, t);
        const auto b = field.magneticFieldTerms(Vec3{r, 0.0, 0.0}, t);
        EXPECT_NEAR(length(e.quasiStatic) * r * r * r, std::sqrt(0.5), 1e-15);
        EXPECT_NEAR(length(e.induction) * r * r, std::sqrt(0.5), 1e-15);
        EXPECT_NEAR(length(b.induction) * r * r, std::sqrt(0.5), 1e-15);
        // The magnetic field has no 1/r³ part, so an exact zero is required here.
        EXPECT_EQ(length(b.quasiStatic), 0.0);
        // The total takes its sine and cosine from the branch-free path: the terms' sum to rounding.
        const Vec3 total = field.electricField(Vec3{r, 0.0, 0.0}, t);
        const Vec3 sum = (e.quasiStatic + e.induction) + e.radiation;
        const double largest = std::max({length(e.quasiStatic), length(e.induction), length(e.radiation)});
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(total[i], sum[i], 4e-16 * largest);
    }
}

TEST(CompleteDipoleField, PlanarFormsAreTheSpatialOnesInThePlane) {
    const CompleteDipoleField field(WaveData{1.3, 0.9, 1.1});
    for (const Vec2 p : {Vec2{3.0, 4.0}, Vec2{-2.0, 0.5}, Vec2{0.0, 1.0}}) {
        // The plane is y = 0, and the second planar coordinate is z. Hence planar[1] is compared
        // with e[2], while the planar magnetic field is a single number, the y component.
        const Vec3 e = field.electricField(Vec3{p[0], 0.0, p[1]}, 2.5);
        const Vec3 b = field.magneticField(Vec3{p[0], 0.0, p[1]}, 2.5);
        expectSameBits(field.electricField(p, 2.5), e);
        const Vec2 planar = field.planarElectricField(p, 2.5);
        EXPECT_EQ(bits(planar[0]), bits(e[0]));
        EXPECT_EQ(bits(planar[1]), bits(e[2]));
        EXPECT_EQ(bits(field.planarMagneticField(p, 2.5)), bits(b[1]));
        // Compared by value and not by bits, so a zero of either sign passes.
        EXPECT_EQ(e[1], 0.0);
        EXPECT_EQ(b[0], 0.0);
    }
}

// All three components must be NaN, so a caller can recognise the singular point from any one of
// them.
TEST(CompleteDipoleField, AtTheDipoleTheFieldIsNotANumber) {
    const CompleteDipoleField field(WaveData{1.0, 1.0, 1.0});
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(std::isnan(field.electricField(Vec3{}, 0.4)[i]));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(std::isnan(field.magneticField(Vec3{}, 0.4)[i]));
}

TEST(CompleteDipoleField, StreamFunctionLevelLinesAreTangentToTheField) {
    const CompleteDipoleField field(WaveData{1.0, 2.0, 1.0});
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> coord(-6.0, 6.0), time(0.0, 5.0);
    for (int n = 0; n < 500; ++n) {
        const Vec2 p{coord(rng), coord(rng)};
        // The difference step is fixed, so points near the dipole, where the function bends
        // sharply, are left out. At the limit of 0.1 the step is still only 1e-4 of the distance.
        if (length(p) < 0.1) continue;
        const double t = time(rng), h = 1e-5;
        // The gradient is normal to the level lines, so these are tangent to the field exactly
        // when gradient and field are perpendicular.
        const Vec2 gradient{
            (field.streamFunction(p + Vec2{h, 0.0}, t) - field.streamFunction(p - Vec2{h, 0.0}, t)) / (2.0 * h),
            (field.streamFunction(p + Vec2{0.0, h}, t) - field.streamFunction(p - Vec2{0.0, h}, t)) / (2.0 * h)};
        const Vec2 e = field.planarElectricField(p, t);
        // Dividing by both lengths leaves a pure angle, so one bound fits strong and weak fields
        // alike.
        const double cosine = (gradient[0] * e[0] + gradient[1] * e[1]) / (length(gradient) * length(e));
        EXPECT_LT(std::abs(cosine), 1e-6) << "at (" << p[0] << ", " << p[1] << ")";
    }
    // On the axis the stream function must be exactly zero, not merely small.
    EXPECT_EQ(field.streamFunction(Vec2{0.0, 2.0}, 1.0), 0.0);
}

}  // namespace
