/*
 * Checks that sine and cosine are correctly rounded, in the one-argument functions, the array form
 * and the exact path. Fixed cases and symmetry need no reference and run everywhere. The rest
 * compares with quadruple precision where the platform has it: a helper settles the expected
 * results argument by argument, tests the scalar functions, then hands the same results to a
 * second helper that repeats the check for the arrays on the targets that can be forced. Without
 * quadruple precision a skipped test stands in for these.
 */
#include "math/SinCos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "math/ExactSinCos.h"
#include "math/HardArguments.h"
#include "math/SimdTarget.h"
#include "math/SinCosReference.h"
#include "support/Bits.h"

namespace {

using VeloraTest::bits;
using VeloraTest::sameBits;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// An argument with the exact doubles expected for it, compared by bits, so the sign of a zero
// counts.
struct SpecialCase {
    double x;
    double sin;
    double cos;
};

TEST(SinCos, SpecialValues) {
    const double minSub = std::numeric_limits<double>::denorm_min();
    // Near zero the results follow from the first series terms. Just below 2^-27, x²/2 is under
    // 2^-55, less than half the gap of 2^-53 below 1, so cosine stays 1. Next to a multiple of π/2
    // the small result is the distance from x to that multiple: about 2^-54 for the double nearest
    // π/2 and twice that for π.
    const SpecialCase cases[] = {
        {0.0, 0.0, 1.0},
        {-0.0, -0.0, 1.0},
        {minSub, minSub, 1.0},
        {-minSub, -minSub, 1.0},
        {std::numeric_limits<double>::min(), std::numeric_limits<double>::min(), 1.0},
        {0x1.fffffffffffffp-28, 0x1.fffffffffffffp-28, 1.0},   // last below the tiny limit
        {0x1p-26, 0x1p-26, 0x1.fffffffffffffp-1},              // x²/2 = 2^-53 rounds cos down
        {0x1.921fb54442d18p+0, 1.0, 0x1.1a62633145c07p-54},    // the double nearest π/2
        {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, -1.0},   // nearest π
        {1.0, 0x1.aed548f090ceep-1, 0x1.14a280fb5068cp-1},
        {inf, nan, nan},
        {-inf, nan, nan},
        {nan, nan, nan},
    };
    for (const SpecialCase& c : cases) {
        SCOPED_TRACE(c.x);
        // The combined call is compared separately from sin and cos, as is the exact path below,
        // so a failure shows which of them is off.
        const Math::SinCos both = Math::sincos(c.x);
        EXPECT_TRUE(sameBits(Math::sin(c.x), c.sin)) << Math::sin(c.x);
        EXPECT_TRUE(sameBits(Math::cos(c.x), c.cos)) << Math::cos(c.x);
        EXPECT_TRUE(sameBits(both.sin, c.sin));
        EXPECT_TRUE(sameBits(both.cos, c.cos));
        const Math::SinCos exact = Math::ExactSinCos::sinCos(c.x);
        EXPECT_TRUE(sameBits(exact.sin, c.sin));
        EXPECT_TRUE(sameBits(exact.cos, c.cos));
    }
}

// Odd and even: bits of sin(-x) and -sin(x), cos(-x) and cos(x) agree everywhere.
TEST(SinCos, Symmetry) {
    // The generator stops below the exponent of infinity and NaN, so plain bit equality is enough
    // here.
    for (const double x : VeloraTest::HardArguments::everyBinade(8, 11)) {
        ASSERT_EQ(bits(Math::sin(-x)), bits(-Math::sin(x))) << x;
        ASSERT_EQ(bits(Math::cos(-x)), bits(Math::cos(x))) << x;
    }
}

#if defined(VELORA_TEST_QUAD_REFERENCE)

// Every argument against the quad reference; an argument the reference cannot decide is decided by
// the exact path (its own check is below) and counted.
struct Tally {
    // Adds up over several calls when a test passes the same tally again. The array runs are not
    // counted.
    std::size_t checked = 0;
    // Counts arguments, not results: one whose sine and cosine are both undecided adds 1.
    std::size_t undecided = 0;
};

// The array form on every target the processor has, with both outputs and with each alone (the
// other null, one result per lane), against the reference results.
void expectArraysCorrectlyRounded(const std::vector<double>& xs, const std::vector<double>& wantS,
                                  const std::vector<double>& wantC) {
    struct Outputs {
        const char* name;
        bool sines, cosines;
    };
    constexpr Outputs outputs[] = {{"both", true, true}, {"sines only", true, false}, {"cosines only", false, true}};
    for (const Math::SimdTarget t : {Math::SimdTarget::scalar, Math::SimdTarget::sse2, Math::SimdTarget::avx2,
                                     Math::SimdTarget::avx512, Math::SimdTarget::neon}) {
        // A target that cannot be forced is passed over without a failure, so this helper does not
        // show how many targets ran.
        if (!Math::forceSimdTarget(t)) continue;
        for (const Outputs& o : outputs) {
            std::vector<double> s(xs.size()), c(xs.size());
            Math::sincos(xs.data(), o.sines ? s.data() : nullptr, o.cosines ? c.data() : nullptr, xs.size());
            std::size_t wrong = 0;
            for (std::size_t i = 0; i < xs.size(); ++i) {
                // An output that was passed as null is left out of the comparison, since its
                // vector still holds the initial zeros.
                if ((o.sines && bits(s[i]) != bits(wantS[i])) || (o.cosines && bits(c[i]) != bits(wantC[i]))) {
                    if (++wrong <= 5) ADD_FAILURE() << std::hexfloat << Math::simdTargetName(t) << ", " << o.name << ": x = " << xs[i];
                }
            }
            EXPECT_EQ(wrong, 0u) << Math::simdTargetName(t) << ", " << o.name;
        }
    }
    // No scope guard here: the reset is reached because the checks above record failures without
    // returning. An ASSERT in the loop could leave a target forced for later tests.
    Math::resetSimdTarget();
}

// Settles the expected sine and cosine of each argument, checks the scalar functions against them,
// and keeps them in the order of xs so that the array check can compare by index.
void expectCorrectlyRounded(const std::vector<double>& xs, Tally& tally) {
    using Ref = VeloraTest::SinCosReference;
    std::vector<double> wantS, wantC;
    std::size_t wrong = 0;
    for (const double x : xs) {
        const std::optional<double> rs = Ref::sin(x);
        const std::optional<double> rc = Ref::cos(x);
        Math::SinCos exact{};
        // The exact path is evaluated only if the reference left at least one of the two open. A
        // result the reference did decide still comes from the reference, as the next two choices
        // show.
        if (!rs || !rc) {
            exact = Math::ExactSinCos::sinCos(x);
            ++tally.undecided;
        }
        const double s = rs ? *rs : exact.sin;
        const double c = rc ? *rc : exact.cos;
        const Math::SinCos both = Math::sincos(x);
        // Four results must match: the separate sine and cosine, and both halves of the combined
        // call.
        const bool ok = bits(Math::sin(x)) == bits(s) && bits(Math::cos(x)) == bits(c) &&
                        bits(both.sin) == bits(s) && bits(both.cos) == bits(c);
        if (!ok && ++wrong <= 10) {
            ADD_FAILURE() << std::hexfloat << "x = " << x << ": sin " << Math::sin(x) << " (want " << s
                          << "), cos " << Math::cos(x) << " (want " << c << ")";
        }
        ++tally.checked;
        wantS.push_back(s);
        wantC.push_back(c);
    }
    EXPECT_EQ(wrong, 0u);
    // Runs after the scalar loop because it needs the complete lists of expected results.
    expectArraysCorrectlyRounded(xs, wantS, wantC);
}

TEST(SinCosReference, NearMultiplesOfHalfPi) {
    Tally tally;
    expectCorrectlyRounded(VeloraTest::HardArguments::nearMultiplesOfHalfPi(2000, 200, 1), tally);
    expectCorrectlyRounded(VeloraTest::HardArguments::nearMultiplesInEveryBinade(), tally);
    // Puts the count in the test report, where a rise in undecided arguments can be seen without
    // failing the test.
    RecordProperty("undecided_by_quad", static_cast<int>(tally.undecided));
    // Guards against a generator that yields too little. The first call alone gives 2000 · 2 signs
    // · 3 neighbours = 12000 arguments, plus 59 binades · 200 · 3 = 35400 random ones.
    EXPECT_GT(tally.checked, 30000u);
}

TEST(SinCosReference, SubnormalsPowersOfTwoAndEdges) {
    Tally tally;
    // These include zero, the neighbour of the smallest subnormal; the reference returns a zero at
    // once, before its midpoint test.
    expectCorrectlyRounded(VeloraTest::HardArguments::subnormalsAndPowersOfTwo(), tally);
    expectCorrectlyRounded(VeloraTest::HardArguments::rangeEdges(), tally);
}

TEST(SinCosReference, EveryBinade) {
    Tally tally;
    // 2047 exponents with 100 arguments each, 204700 in all, spread evenly over the exponents and
    // therefore thin in any one range.
    expectCorrectlyRounded(VeloraTest::HardArguments::everyBinade(100, 2), tally);
    // Where most arguments of a program lie: the first few periods.
    std::vector<double> moderate(100000);
    // ±20 spans a little over six periods of 2π.
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> uniform(-20.0, 20.0);
    for (double& x : moderate) x = uniform(random);
    expectCorrectlyRounded(moderate, tally);
}

// The exact path on its own against the reference, so it is checked independently of the fast
// path it backs up.
TEST(SinCosReference, ExactPath) {
    using Ref = VeloraTest::SinCosReference;
    std::vector<double> xs = VeloraTest::HardArguments::nearMultiplesInEveryBinade();
    for (const double x : VeloraTest::HardArguments::everyBinade(2, 4)) xs.push_back(x);
    for (const double x : VeloraTest::HardArguments::nearMultiplesOfHalfPi(50, 4, 5)) xs.push_back(x);
    std::size_t wrong = 0;
    for (const double x : xs) {
        // An undecided result is skipped here instead of being filled in from the exact path,
        // which would compare that path with itself.
        const std::optional<double> rs = Ref::sin(x);
        const std::optional<double> rc = Ref::cos(x);
        const Math::SinCos exact = Math::ExactSinCos::sinCos(x);
        if ((rs && bits(*rs) != bits(exact.sin)) || (rc && bits(*rc) != bits(exact.cos))) {
            if (++wrong <= 10) ADD_FAILURE() << std::hexfloat << "x = " << x;
        }
    }
    EXPECT_EQ(wrong, 0u);
}

#else

// Keeps the suite visible as skipped on such platforms, so that missing coverage does not look
// like a pass.
TEST(SinCosReference, NeedsQuadPrecision) { GTEST_SKIP() << "no quadruple-precision reference on this platform"; }

#endif

}  // namespace
