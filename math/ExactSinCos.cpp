#include "math/ExactSinCos.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "math/PiBits.h"

namespace Math::ExactSinCos {

namespace {

// An unsigned fixed-point fraction: value = Σ limb[j]·2^(-32(j+1)), limb 0 the most significant.
// Sums and differences wrap modulo 1, which the series uses: every partial sum it forms lies in [0, 1).
constexpr int limbs = 10;
using Fixed = std::array<std::uint32_t, limbs>;

bool isZero(const Fixed& a) {
    for (const std::uint32_t w : a) {
        if (w != 0) return false;
    }
    return true;
}

void add(Fixed& a, const Fixed& b) {
    std::uint64_t carry = 0;
    for (int j = limbs - 1; j >= 0; --j) {
        const std::uint64_t s = std::uint64_t{a[j]} + b[j] + carry;
        a[j] = static_cast<std::uint32_t>(s);
        carry = s >> 32;
    }
}

void subtract(Fixed& a, const Fixed& b) {
    std::uint64_t borrow = 0;
    for (int j = limbs - 1; j >= 0; --j) {
        const std::uint64_t d = std::uint64_t{a[j]} - b[j] - borrow;
        a[j] = static_cast<std::uint32_t>(d);
        borrow = (d >> 32) & 1;
    }
}

// (1 - a) modulo 1.
Fixed negated(const Fixed& a) {
    Fixed r{};
    subtract(r, a);
    return r;
}

// a·b truncated to the fraction's precision: error below 2^-318.
Fixed multiply(const Fixed& a, const Fixed& b) {
    // Column sums of the full product, least significant first: a[i]·b[j] has weight 2^-32(i+j+2).
    std::array<std::uint32_t, 2 * limbs> p{};
    for (int i = limbs - 1; i >= 0; --i) {
        std::uint64_t carry = 0;
        for (int j = limbs - 1; j >= 0; --j) {
            const int at = i + j + 1;
            const std::uint64_t t = std::uint64_t{a[i]} * b[j] + p[at] + carry;
            p[at] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        p[i] = static_cast<std::uint32_t>(carry);
    }
    Fixed r{};
    for (int j = 0; j < limbs; ++j) r[j] = p[j];
    return r;
}

// a / d truncated, for 0 < d < 2^32.
void divide(Fixed& a, std::uint32_t d) {
    std::uint64_t rest = 0;
    for (int j = 0; j < limbs; ++j) {
        const std::uint64_t cur = (rest << 32) | a[j];
        a[j] = static_cast<std::uint32_t>(cur / d);
        rest = cur % d;
    }
}

// `count` (≤ 64) bits of a starting `from` bits below the binary point, as an integer.
std::uint64_t bitsAt(const Fixed& a, int from, int count) {
    const auto word = [&](int j) -> std::uint64_t { return j < limbs ? a[j] : 0; };
    const int j = from / 32;
    const int off = from % 32;
    const std::uint64_t top = (word(j) << 32) | word(j + 1);
    const std::uint64_t window = off == 0 ? top : (top << off) | (word(j + 2) >> (32 - off));
    return window >> (64 - count);
}

// Position of the leading one bit below the binary point (0 for the 2^-1 bit); a must be nonzero.
int leadingBit(const Fixed& a) {
    int j = 0;
    while (a[j] == 0) ++j;
    return 32 * j + std::countl_zero(a[j]);
}

bool anyBitFrom(const Fixed& a, int from) {
    const int j = from / 32;
    if (j >= limbs) return false;
    if ((a[j] << (from % 32)) != 0) return true;
    for (int k = j + 1; k < limbs; ++k) {
        if (a[k] != 0) return true;
    }
    return false;
}

// The double nearest a (ties to even; no tie can occur for a transcendental value).
double roundedToDouble(const Fixed& a) {
    if (isZero(a)) return 0.0;
    const int lead = leadingBit(a);
    std::uint64_t m = bitsAt(a, lead, 53);
    const bool half = bitsAt(a, lead + 53, 1) != 0;
    const bool sticky = anyBitFrom(a, lead + 54);
    if (half && (sticky || (m & 1) != 0)) ++m;
    return std::ldexp(static_cast<double>(m), -(lead + 53));
}

// |x|·2/π = 4j + quadrant + f with f in [0, 1), f to 320 bits: the product of x's 53-bit integer
// significand with the twelve words of 2/π that can reach the fraction; earlier words only add
// multiples of 4 and are skipped, later ones change f by less than 2^-298.
void reduceFixed(double ax, int& quadrant, Fixed& f) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(ax);
    const int biased = static_cast<int>(bits >> 52);
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (biased != 0 ? std::uint64_t{1} << 52 : 0);
    const int e = (biased != 0 ? biased : 1) - 1075;  // ax = m·2^e
    // Word j of 2/π times m·2^e is a multiple of 4 once 32(j+1) ≤ e - 2.
    const int first = e - 2 >= 32 ? (e - 2) / 32 : 0;
    constexpr int window = 12;
    // q = m · (words first … first+window-1 as one integer), least significant limb first.
    std::array<std::uint32_t, window + 2> q{};
    const std::uint64_t mWords[2] = {m & 0xffffffffu, m >> 32};
    for (int w = 0; w < 2; ++w) {
        std::uint64_t carry = 0;
        for (int i = 0; i < window; ++i) {
            const std::uint64_t t =
                mWords[w] * PiBits::twoOverPi[first + window - 1 - i] + q[i + w] + carry;
            q[i + w] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        for (int i = window + w; carry != 0 && i < window + 2; ++i) {
            const std::uint64_t t = std::uint64_t{q[i]} + carry;
            q[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
    }
    // ax·2/π = q·2^-shift (mod 4).
    const int shift = 32 * (first + window) - e;
    const auto word = [&](int i) -> std::uint64_t { return i < window + 2 ? q[i] : 0; };
    // 32 bits of q from bit `at` up (at ≥ 0: shift ≥ 351 and only ten words are read).
    const auto bitsFrom = [&](int at) -> std::uint32_t {
        const std::uint64_t two = word(at / 32) | (word(at / 32 + 1) << 32);
        return static_cast<std::uint32_t>(two >> (at % 32));
    };
    quadrant = static_cast<int>(bitsFrom(shift) & 3);
    for (int j = 0; j < limbs; ++j) f[j] = bitsFrom(shift - 32 * (j + 1));
}

// The remainder r = |x| - (4j + quadrant)·π/2 in [-π/4, π/4] as sign and magnitude.
void reduceRemainder(double ax, int& quadrant, bool& negative, Fixed& r) {
    Fixed f{};
    reduceFixed(ax, quadrant, f);
    negative = (f[0] >> 31) != 0;  // f ≥ 1/2: take the next multiple of π/2
    if (negative) {
        f = negated(f);
        quadrant = (quadrant + 1) & 3;
    }
    Fixed piOverFour{};
    for (int j = 0; j < limbs; ++j) piOverFour[j] = PiBits::piOverFour[j];
    r = multiply(f, piOverFour);  // f·π/4 ≤ π/8: doubling cannot overflow
    Fixed twice = r;
    add(twice, r);
    r = twice;
}

}  // namespace

void reduce(double ax, int& quadrant, double& hi, double& lo) noexcept {
    bool negative = false;
    Fixed r{};
    reduceRemainder(ax, quadrant, negative, r);
    if (isZero(r)) {
        hi = lo = 0.0;
        return;
    }
    // Two truncated 53-bit pieces: their sum is within 2^-105 relative of r.
    const int lead = leadingBit(r);
    hi = std::ldexp(static_cast<double>(bitsAt(r, lead, 53)), -(lead + 53));
    lo = std::ldexp(static_cast<double>(bitsAt(r, lead + 53, 53)), -(lead + 106));
    if (negative) {
        hi = -hi;
        lo = -lo;
    }
}

SinCos sinCos(double x) noexcept {
    const double ax = std::fabs(x);
    if (!(ax < std::numeric_limits<double>::infinity())) return {x - x, x - x};
    // sin x rounds to x and cos x to 1 here (see the fast path's tiny limit); the fixed point below
    // would not hold such small values.
    if (ax < 0x1p-27) return {x, 1.0};
    int quadrant = 0;
    bool negative = false;
    Fixed r{};
    reduceRemainder(ax, quadrant, negative, r);
    // Taylor series of sin r and of 1 - cos r for 0 ≤ r ≤ π/4: the terms fall below 2^-320 by the 60th,
    // and the sum's truncations stay below 2^-310.
    Fixed s = r;
    Fixed oneMinusCos{};
    Fixed term = r;
    for (std::uint32_t n = 2; !isZero(term); ++n) {
        term = multiply(term, r);
        divide(term, n);
        switch (n % 4) {
            case 2: add(oneMinusCos, term); break;
            case 3: subtract(s, term); break;
            case 0: subtract(oneMinusCos, term); break;
            default: add(s, term); break;
        }
    }
    double sinR = roundedToDouble(s);
    const double cosR = isZero(oneMinusCos) ? 1.0 : roundedToDouble(negated(oneMinusCos));
    if (negative) sinR = -sinR;
    double sinX = 0.0;
    double cosX = 0.0;
    switch (quadrant) {
        case 0: sinX = sinR; cosX = cosR; break;
        case 1: sinX = cosR; cosX = -sinR; break;
        case 2: sinX = -sinR; cosX = -cosR; break;
        default: sinX = -cosR; cosX = sinR; break;
    }
    return {x < 0 ? -sinX : sinX, cosX};
}

}  // namespace Math::ExactSinCos
