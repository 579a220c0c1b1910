// A long check of the library's sine and cosine against GCC's libquadmath, outside `make test`:
// `make sincos-sweep` (SWEEP="count threads"). Arguments come in equal thirds: every binade from
// 2^-30 to 2^1023 with random significands, the first 64 periods, and doubles nearest multiples of
// π/2. Each result of the array form (the processor's best SIMD target) and of the scalar forms is
// compared with quad rounded to double; quad results within 2^-105 of a midpoint are decided by the
// exact path instead and counted. Also counts the arguments the first tier leaves to the second
// and those the second leaves to the exact path.
#include <quadmath.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "math/ExactSinCos.h"
#include "math/SimdTarget.h"
#include "math/SinCos.h"
#include "math/SinCosReference.h"
#include "math/SinCosTiers.h"

namespace {

using Ref = VeloraTest::SinCosReference;

struct Counts {
    std::uint64_t checked = 0, wrong = 0, undecidedByQuad = 0, secondTier = 0, exactPath = 0;
};

double argument(std::mt19937_64& random, std::uint64_t i) {
    switch (i % 3) {
        case 0: {  // a random binade from 2^-30 up
            const std::uint64_t biased = 993 + random() % (2047 - 993);
            const double x = std::bit_cast<double>((biased << 52) | (random() & ((std::uint64_t{1} << 52) - 1)));
            return (random() & 1) ? -x : x;
        }
        case 1:
            return std::ldexp(static_cast<double>(random() >> 11), -53) * 402.0 - 201.0;
        default: {
            const __float128 halfPi = static_cast<__float128>(0x1.921fb54442d18p+0) + 0x1.1a62633145c07p-54;
            const int b = 1 + static_cast<int>(random() % 60);
            const std::uint64_t k = (std::uint64_t{1} << (b - 1)) | (random() & ((std::uint64_t{1} << (b - 1)) - 1));
            const double x = static_cast<double>(static_cast<__float128>(k) * halfPi);
            const int step = static_cast<int>(random() % 5) - 2;
            return step < 0 ? std::nextafter(x, 0.0) : step > 0 ? std::nextafter(x, HUGE_VAL) : x;
        }
    }
}

void run(std::uint64_t first, std::uint64_t count, std::uint64_t seed, Counts& out) {
    std::mt19937_64 random(seed);
    constexpr std::size_t block = 4096;
    std::vector<double> x(block), s(block), c(block), sOnly(block), cOnly(block);
    Counts n;
    for (std::uint64_t done = 0; done < count;) {
        const std::size_t m = static_cast<std::size_t>(count - done < block ? count - done : block);
        for (std::size_t i = 0; i < m; ++i) x[i] = argument(random, first + done + i);
        Math::sincos(x.data(), s.data(), c.data(), m);
        // Each output alone too: one result per lane, a path of its own.
        Math::sincos(x.data(), sOnly.data(), nullptr, m);
        Math::sincos(x.data(), nullptr, cOnly.data(), m);
        for (std::size_t i = 0; i < m; ++i) {
            std::optional<double> rs = Ref::sin(x[i]);
            std::optional<double> rc = Ref::cos(x[i]);
            if (!rs || !rc) {
                ++n.undecidedByQuad;
                const Math::SinCos e = Math::ExactSinCos::sinCos(x[i]);
                if (!rs) rs = e.sin;
                if (!rc) rc = e.cos;
            }
            const bool scalarToo = (i % 16) == 0;  // the scalar forms on a sixteenth
            const bool ok = std::bit_cast<std::uint64_t>(s[i]) == std::bit_cast<std::uint64_t>(*rs) &&
                            std::bit_cast<std::uint64_t>(c[i]) == std::bit_cast<std::uint64_t>(*rc) &&
                            std::bit_cast<std::uint64_t>(sOnly[i]) == std::bit_cast<std::uint64_t>(*rs) &&
                            std::bit_cast<std::uint64_t>(cOnly[i]) == std::bit_cast<std::uint64_t>(*rc) &&
                            (!scalarToo || (std::bit_cast<std::uint64_t>(Math::sin(x[i])) == std::bit_cast<std::uint64_t>(*rs) &&
                                            std::bit_cast<std::uint64_t>(Math::cos(x[i])) == std::bit_cast<std::uint64_t>(*rc)));
            if (!ok) {
                ++n.wrong;
                if (n.wrong <= 5) std::printf("MISROUNDED x = %a: sin %a (want %a), cos %a (want %a)\n", x[i], s[i], *rs, c[i], *rc);
            }
            const int tier = VeloraTest::SinCosTiers::tierOf(x[i]);
            if (tier == 2) ++n.secondTier;
            if (tier == 3) ++n.exactPath;
        }
        n.checked += m;
        done += m;
    }
    out = n;
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t total = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000000ull;
    const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 6;
    std::printf("sincos sweep: %llu arguments on %u threads, array target %s\n", static_cast<unsigned long long>(total),
                threads, Math::simdTargetName(Math::activeSimdTarget()));
    const auto start = std::chrono::steady_clock::now();
    std::vector<Counts> counts(threads);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        const std::uint64_t first = total * t / threads;
        const std::uint64_t last = total * (t + 1) / threads;
        pool.emplace_back(run, first, last - first, 1000 + t, std::ref(counts[t]));
    }
    for (std::thread& t : pool) t.join();
    Counts sum;
    for (const Counts& c : counts) {
        sum.checked += c.checked;
        sum.wrong += c.wrong;
        sum.undecidedByQuad += c.undecidedByQuad;
        sum.secondTier += c.secondTier;
        sum.exactPath += c.exactPath;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto fraction = [&](std::uint64_t v) { return static_cast<double>(v) / static_cast<double>(sum.checked); };
    std::printf("checked %llu, misrounded %llu, to the second tier %llu (%.2e), to the exact path %llu (%.2e), "
                "undecided by quad %llu, %.0f s\n",
                static_cast<unsigned long long>(sum.checked), static_cast<unsigned long long>(sum.wrong),
                static_cast<unsigned long long>(sum.secondTier), fraction(sum.secondTier),
                static_cast<unsigned long long>(sum.exactPath), fraction(sum.exactPath),
                static_cast<unsigned long long>(sum.undecidedByQuad), seconds);
    return sum.wrong == 0 ? 0 : 1;
}
