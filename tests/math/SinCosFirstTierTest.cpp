// The first tier of the sine and cosine on its own: whatever it accepts must be the correctly
// rounded result, and it must refuse results that lie closer to a rounding midpoint than its bound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "math/HardArguments.h"
#include "math/SinCosReference.h"
#include "math/SinCosTiers.h"
#include "support/Bits.h"

namespace {

#if defined(VELORA_TEST_QUAD_REFERENCE)

using VeloraTest::bits;
using VeloraTest::Quad;
using VeloraTest::SinCosTiers;
using Ref = VeloraTest::SinCosReference;

// `perBinade` random significands in each binade [2^e, 2^(e+1)), e = -27 … 20 (Cody–Waite), both
// signs, then a few per binade beyond (the exact reduction feeds the same tier).
std::vector<double> firstTierArguments(int perBinade) {
    std::vector<double> xs;
    std::mt19937_64 random(21);
    for (int e = -27; e <= 20; ++e) {
        for (int i = 0; i < perBinade; ++i) {
            const double m = 1.0 + std::ldexp(static_cast<double>(random() >> 12), -52);
            xs.push_back(std::ldexp((i & 1) ? -m : m, e));
        }
    }
    for (const double x : VeloraTest::HardArguments::everyBinade(4, 22)) {
        if (std::fabs(x) > 0x1p20) xs.push_back(x);
    }
    return xs;
}

TEST(SinCosFirstTier, AcceptsOnlyCorrectlyRoundedResults) {
    std::vector<double> xs = firstTierArguments(3000);
    // Hard arguments too: tiny results next to multiples of π/2, powers of two, the ranges' edges.
    for (const auto& more : {VeloraTest::HardArguments::nearMultiplesOfHalfPi(500, 20, 23),
                             VeloraTest::HardArguments::nearMultiplesInEveryBinade(),
                             VeloraTest::HardArguments::subnormalsAndPowersOfTwo(),
                             VeloraTest::HardArguments::rangeEdges()}) {
        for (const double x : more) {
            if (std::fabs(x) >= SinCosTiers::Kernel::tinyLimit && std::isfinite(x)) xs.push_back(x);
        }
    }
    std::size_t wrong = 0;
    std::size_t accepted = 0;
    for (const double x : xs) {
        const VeloraTest::FirstTierResult t = SinCosTiers::firstTier(x);
        if (!t.decided) continue;
        ++accepted;
        const std::optional<double> rs = Ref::sin(x);
        const std::optional<double> rc = Ref::cos(x);
        if ((rs && bits(*rs) != bits(t.sin)) || (rc && bits(*rc) != bits(t.cos))) {
            if (++wrong <= 10) ADD_FAILURE() << std::hexfloat << "x = " << x << ": sin " << t.sin << ", cos " << t.cos;
        }
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_GT(accepted, 0u) << "the first tier accepted nothing, so nothing above was checked";
}

// How close q lies to a midpoint between two doubles, in units of the half gap on that side:
// 0 at a midpoint, 1 on a double.
double toMidpoint(Quad q) {
    const double d = static_cast<double>(q);
    const Quad diff = q - static_cast<Quad>(d);
    const double neighbour = std::nextafter(d, diff > 0 ? HUGE_VAL : -HUGE_VAL);
    const Quad halfGap = (static_cast<Quad>(neighbour) - static_cast<Quad>(d)) / 2;
    const Quad absDiff = diff > 0 ? diff : -diff;
    const Quad absHalf = halfGap > 0 ? halfGap : -halfGap;
    return static_cast<double>((absHalf - absDiff) / absHalf);
}

// Arguments whose sine or cosine lies within 2^-16 of a half gap of a midpoint: closer than the
// first tier's bound lets it tell (it needs about 2^-13.8), so it must refuse every one; a looser
// rounding test or an understated bound would accept some and round them by chance.
TEST(SinCosFirstTier, RefusesResultsNextToAMidpoint) {
    std::mt19937_64 random(24);
    std::uniform_real_distribution<double> uniform(-100.0, 100.0);
    std::size_t found = 0;
    std::size_t accepted = 0;
    for (int i = 0; i < 400000; ++i) {
        const double x = uniform(random);
        const bool near = toMidpoint(VeloraTest::quadSin(static_cast<Quad>(x))) < 0x1p-16 ||
                          toMidpoint(VeloraTest::quadCos(static_cast<Quad>(x))) < 0x1p-16;
        if (!near) continue;
        ++found;
        if (SinCosTiers::firstTier(x).decided && ++accepted <= 10) ADD_FAILURE() << std::hexfloat << "accepted x = " << x;
    }
    EXPECT_EQ(accepted, 0u);
    EXPECT_GT(found, 0u) << "no argument near a midpoint in the sample";
}

#else

TEST(SinCosFirstTier, NeedsQuadPrecision) { GTEST_SKIP() << "no quadruple-precision reference on this platform"; }

#endif

}  // namespace
