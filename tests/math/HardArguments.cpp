#include "math/HardArguments.h"

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "math/PiBits.h"
#include "math/SinCosReference.h"

namespace VeloraTest {

namespace {

void withNeighbours(std::vector<double>& out, double x) {
    out.push_back(x);
    out.push_back(std::nextafter(x, 0.0));
    out.push_back(std::nextafter(x, HUGE_VAL));
}

}  // namespace

std::vector<double> HardArguments::nearMultiplesOfHalfPi(int small, int randomPerBinade, std::uint64_t seed) {
    std::vector<double> out;
#if defined(VELORA_TEST_QUAD_REFERENCE)
    // π/2 to 107 bits: k·π/2 then rounds to the double nearest the true multiple (the error matters
    // only at a midpoint, which changes nothing about how hard x is).
    const Quad halfPi = static_cast<Quad>(0x1.921fb54442d18p+0) + static_cast<Quad>(0x1.1a62633145c07p-54);
    for (int k = 1; k <= small; ++k) {
        withNeighbours(out, static_cast<double>(k * halfPi));
        withNeighbours(out, -static_cast<double>(k * halfPi));
    }
    std::mt19937_64 random(seed);
    for (int b = 1; b < 60; ++b) {
        for (int i = 0; i < randomPerBinade; ++i) {
            const std::uint64_t k = (std::uint64_t{1} << b) | (random() & ((std::uint64_t{1} << b) - 1));
            withNeighbours(out, static_cast<double>(static_cast<Quad>(k) * halfPi));
        }
    }
#else
    (void)small;
    (void)randomPerBinade;
    (void)seed;
#endif
    return out;
}

std::vector<double> HardArguments::nearMultiplesInEveryBinade() {
    std::vector<double> out;
    // 6381956970095103·2^797 lies 4.7e-19 from a multiple of π/2, nearer than any other double
    // (Kahan and McDonald; Muller, "Elementary Functions", 3rd ed., 11.4).
    withNeighbours(out, 0x1.6ac5b262ca1ffp+849);
    withNeighbours(out, -0x1.6ac5b262ca1ffp+849);
#if defined(VELORA_TEST_QUAD_REFERENCE)
    for (int e = 53; e <= 1023; ++e) {
        // a = 2^(e-52)·2/π mod 1 to quad precision, from the bits of 2/π after bit e-52 (the
        // library's table serves only to place the arguments; the quad reference checks them).
        const int skip = e - 52;
        Quad a = 0;
        for (int j = 0; j < 5; ++j) {
            const int from = skip + 32 * j;  // bits from+1 … from+32 of 2/π
            std::uint64_t w = 0;
            for (int b = 0; b < 32; ++b) {
                const int bit = from + b;  // 0-based position after the point
                const std::uint32_t word = Math::PiBits::twoOverPi[bit / 32];
                w = (w << 1) | ((word >> (31 - bit % 32)) & 1);
            }
            a += static_cast<Quad>(w) * static_cast<Quad>(std::ldexp(1.0, -32 * (j + 1)));
        }
        // Convergent denominators of a's continued fraction; multiples of the last few that fall
        // in [2^52, 2^53) make m·a nearly an integer.
        std::vector<Quad> denominators;
        Quad qPrev = 0, q = 1, rest = a;
        for (int step = 0; step < 80 && q < static_cast<Quad>(0x1p53); ++step) {
            if (rest == 0) break;
            const Quad inv = 1 / rest;
            const Quad digit = static_cast<Quad>(static_cast<double>(inv) < 0x1p60 ? std::floor(static_cast<double>(inv)) : 0x1p60);
            rest = inv - digit;
            const Quad next = digit * q + qPrev;
            qPrev = q;
            q = next;
            if (q < static_cast<Quad>(0x1p53)) denominators.push_back(q);
        }
        const std::size_t keep = denominators.size() < 3 ? denominators.size() : 3;
        for (std::size_t i = denominators.size() - keep; i < denominators.size(); ++i) {
            const double d = static_cast<double>(denominators[i]);
            for (double c = std::ceil(0x1p52 / d); c * d < 0x1p53 && c < std::ceil(0x1p52 / d) + 3; ++c) {
                out.push_back(std::ldexp(c * d, e - 52));
            }
        }
    }
#endif
    return out;
}

std::vector<double> HardArguments::subnormalsAndPowersOfTwo() {
    std::vector<double> out;
    const double minSub = std::numeric_limits<double>::denorm_min();
    for (const double v : {minSub, 2 * minSub, 3 * minSub, std::numeric_limits<double>::min(),
                           std::nextafter(std::numeric_limits<double>::min(), 0.0),
                           std::numeric_limits<double>::max()}) {
        out.push_back(v);
        out.push_back(-v);
    }
    for (int e = -1074; e <= 1023; ++e) {
        const double p = std::ldexp(1.0, e);
        withNeighbours(out, p);
        withNeighbours(out, -p);
    }
    return out;
}

std::vector<double> HardArguments::rangeEdges() {
    std::vector<double> out;
    for (const double edge : {0x1p-27, 0x1p20, 0x1.921fb54442d18p-1, 0x1.921fb54442d18p+0}) {
        for (const double v : {edge, -edge}) {
            double x = v;
            for (int i = 0; i < 4; ++i) x = std::nextafter(x, 0.0);
            for (int i = 0; i < 9; ++i, x = std::nextafter(x, v > 0 ? HUGE_VAL : -HUGE_VAL)) out.push_back(x);
        }
    }
    return out;
}

std::vector<double> HardArguments::everyBinade(int perBinade, std::uint64_t seed) {
    std::vector<double> out;
    std::mt19937_64 random(seed);
    for (std::uint64_t biased = 0; biased < 2047; ++biased) {
        for (int i = 0; i < perBinade; ++i) {
            const std::uint64_t b = (biased << 52) | (random() & ((std::uint64_t{1} << 52) - 1));
            const double x = std::bit_cast<double>(b);
            out.push_back(i % 2 == 0 ? x : -x);
        }
    }
    return out;
}

}  // namespace VeloraTest
