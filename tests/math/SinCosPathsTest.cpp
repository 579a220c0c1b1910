/*
 * Runs the array form of sincos on one SIMD target after another and compares it bit for bit with
 * the one-argument sin and cos. The active target is state that outlives a test, so a scope guard
 * forces it and puts it back, and targets that cannot be forced are skipped. One test feeds a
 * large shuffled mix of ordinary and hard arguments, another short lengths with guard elements
 * around the outputs. The last checks the switching itself and needs the default target active
 * when it starts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "math/HardArguments.h"
#include "math/SimdTarget.h"
#include "math/SinCos.h"
#include "support/Bits.h"

namespace {

using Math::SimdTarget;
using VeloraTest::sameBits;

// Forces a target for one scope.
class ForcedTarget {
public:
    // A refused target is recorded rather than reported, so callers must test ok() and skip the
    // target, or they would run under whichever one was active before.
    explicit ForcedTarget(SimdTarget t) : ok_(Math::forceSimdTarget(t)) {}
    // Resets even when forcing failed. It also runs when an ASSERT returns early from a test, so a
    // failure cannot leave its target active for later tests.
    ~ForcedTarget() { Math::resetSimdTarget(); }
    // A copy would reset the target when it died, while the first guard was still in use.
    ForcedTarget(const ForcedTarget&) = delete;
    ForcedTarget& operator=(const ForcedTarget&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

// Names targets of more than one processor family, so a loop over it must expect some to be
// refused.
constexpr SimdTarget allTargets[] = {SimdTarget::scalar, SimdTarget::sse2, SimdTarget::avx2, SimdTarget::avx512,
                                     SimdTarget::neon};

std::vector<double> mixedArguments() {
    std::vector<double> xs;
    // A fixed seed makes a failing argument come up again on the next run of the same build.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> moderate(-100.0, 100.0);
    // ±2e6 reaches past 2^20 = 1048576, an edge of the fast path, so about half of these values
    // lie on each side of it.
    std::uniform_real_distribution<double> wide(-2e6, 2e6);
    for (int i = 0; i < 20000; ++i) xs.push_back(moderate(random));
    for (int i = 0; i < 5000; ++i) xs.push_back(wide(random));
    for (const auto& set : {VeloraTest::HardArguments::nearMultiplesOfHalfPi(300, 20, 8),
                            VeloraTest::HardArguments::nearMultiplesInEveryBinade(),
                            VeloraTest::HardArguments::subnormalsAndPowersOfTwo(),
                            VeloraTest::HardArguments::rangeEdges(), VeloraTest::HardArguments::everyBinade(4, 9)}) {
        xs.insert(xs.end(), set.begin(), set.end());
    }
    const double inf = std::numeric_limits<double>::infinity();
    for (const double v : {0.0, -0.0, inf, -inf, std::numeric_limits<double>::quiet_NaN(), 1e300, -1e-300}) {
        xs.push_back(v);
    }
    // Shuffled so special lanes share vectors with ordinary ones.
    std::shuffle(xs.begin(), xs.end(), random);
    return xs;
}

// Each SIMD path against the scalar functions, bit for bit (NaN meets NaN), on random and hard
// arguments mixed into the same vectors: both outputs, and each alone (the other null), which
// evaluates one result per lane. The length leaves a partial group at the end.
TEST(SinCosPaths, EveryTargetEqualsScalar) {
    // The loop below appends values until the length is 5 mod 16. That leaves 5 elements over for
    // vectors of eight doubles and 1 for vectors of four or two.
    std::vector<double> xs = mixedArguments();
    while (xs.size() % 16 != 5) xs.push_back(0.25 * static_cast<double>(xs.size() % 64));
    std::vector<double> wantS(xs.size()), wantC(xs.size());
    // The expected values are computed before the first target is forced, and serve for every
    // target below.
    for (std::size_t i = 0; i < xs.size(); ++i) {
        wantS[i] = Math::sin(xs[i]);
        wantC[i] = Math::cos(xs[i]);
    }
    struct Outputs {
        const char* name;
        bool sines, cosines;
    };
    constexpr Outputs outputs[] = {{"both", true, true}, {"sines only", true, false}, {"cosines only", false, true}};
    int ran = 0;
    for (const SimdTarget t : allTargets) {
        ForcedTarget forced(t);
        if (!forced.ok()) continue;
        ++ran;
        for (const Outputs& o : outputs) {
            SCOPED_TRACE(std::string(Math::simdTargetName(t)) + ", " + o.name);
            // Sines and cosines lie in [-1, 1], so an element the call failed to write still holds
            // -7 and shows up as a mismatch.
            std::vector<double> s(xs.size(), -7.0), c(xs.size(), -7.0);
            Math::sincos(xs.data(), o.sines ? s.data() : nullptr, o.cosines ? c.data() : nullptr, xs.size());
            std::size_t wrong = 0;
            for (std::size_t i = 0; i < xs.size(); ++i) {
                if ((o.sines && !sameBits(s[i], wantS[i])) || (o.cosines && !sameBits(c[i], wantC[i]))) {
                    // Prints the first five mismatches and counts the rest, which keeps a broken
                    // path from flooding the log.
                    if (++wrong <= 5) ADD_FAILURE() << std::hexfloat << "x = " << xs[i];
                }
            }
            EXPECT_EQ(wrong, 0u);
        }
    }
    EXPECT_GE(ran, 2) << "at least scalar and the baseline vector target";
}

// Lengths around each vector width, unaligned starts, and a null output: only [0, n) is written.
TEST(SinCosPaths, LengthsOffsetsAndNullOutputs) {
    const double canary = -7.0;
    for (const SimdTarget t : allTargets) {
        ForcedTarget forced(t);
        if (!forced.ok()) continue;
        SCOPED_TRACE(Math::simdTargetName(t));
        // Up to 19 elements covers an empty call, lengths below one vector, and two full vectors
        // of eight with 3 left over.
        for (std::size_t n = 0; n <= 19; ++n) {
            // One spare element at each end: the call gets pointers to index 1, so index 0 and
            // index n + 1 must keep the canary.
            std::vector<double> x(n + 2), s(n + 2, canary), c(n + 2, canary);
            for (std::size_t i = 0; i < x.size(); ++i) x[i] = 0.37 * static_cast<double>(i) - 2.0;
            Math::sincos(x.data() + 1, s.data() + 1, c.data() + 1, n);
            EXPECT_EQ(s[0], canary);
            EXPECT_EQ(c[n + 1], canary);
            for (std::size_t i = 1; i <= n; ++i) {
                ASSERT_TRUE(sameBits(s[i], Math::sin(x[i])));
                ASSERT_TRUE(sameBits(c[i], Math::cos(x[i])));
            }
            // This time the arrays start at index 0 and the one spare element sits at the end, at
            // index n.
            std::vector<double> onlyC(n + 1, canary);
            Math::sincos(x.data(), nullptr, onlyC.data(), n);
            for (std::size_t i = 0; i < n; ++i) ASSERT_TRUE(sameBits(onlyC[i], Math::cos(x[i])));
            EXPECT_EQ(onlyC[n], canary);
            std::vector<double> onlyS(n + 1, canary);
            Math::sincos(x.data(), onlyS.data(), nullptr, n);
            for (std::size_t i = 0; i < n; ++i) ASSERT_TRUE(sameBits(onlyS[i], Math::sin(x[i])));
        }
        Math::sincos(nullptr, nullptr, nullptr, 5);  // nothing to read or write
    }
}

TEST(SimdTarget, ForcingAndDetection) {
    const SimdTarget best = Math::bestSimdTarget();
    EXPECT_TRUE(Math::simdTargetSupported(best));
    // Holds only if earlier tests have put the target back.
    EXPECT_EQ(Math::activeSimdTarget(), best);
    // Scalar is forced first so that the loop below can tell that a refused request leaves the
    // active target as it was.
    EXPECT_TRUE(Math::forceSimdTarget(SimdTarget::scalar));
    EXPECT_EQ(Math::activeSimdTarget(), SimdTarget::scalar);
    for (const SimdTarget t : allTargets) {
        if (!Math::simdTargetSupported(t)) {
            EXPECT_FALSE(Math::forceSimdTarget(t)) << Math::simdTargetName(t);
            EXPECT_EQ(Math::activeSimdTarget(), SimdTarget::scalar);
        }
    }
    Math::resetSimdTarget();
    EXPECT_EQ(Math::activeSimdTarget(), best);
#if defined(VELORA_SIMD_X86)
    EXPECT_TRUE(Math::simdTargetSupported(SimdTarget::sse2));
    // Asks whether the target was built in, which is a separate question from whether the
    // processor supports it.
    EXPECT_FALSE(Math::simdTargetCompiled(SimdTarget::neon));
#elif defined(VELORA_SIMD_NEON)
    EXPECT_EQ(best, SimdTarget::neon);
#endif
}

}  // namespace
