#pragma once

#include <cmath>
#include <optional>

#include "math/SinCos.h"

// An independent reference for the library's sine and cosine: the platform's quadruple precision
// (GCC's libquadmath on x86-64, glibc's 128-bit long double on arm64), rounded to double. Quad is
// within a few units of 2^-113, so its rounding is the correct one unless the true value lies within
// about 2^-105 of a midpoint between two doubles; such a case is reported as undecided.
#if defined(__GNUC__) && !defined(__clang__) && (defined(__x86_64__) || defined(_M_X64))
#include <quadmath.h>
#define VELORA_TEST_QUAD_REFERENCE 1
namespace VeloraTest {
using Quad = __float128;
inline Quad quadSin(Quad x) { return sinq(x); }
inline Quad quadCos(Quad x) { return cosq(x); }
}  // namespace VeloraTest
#elif defined(__aarch64__) && defined(__linux__)
#define VELORA_TEST_QUAD_REFERENCE 1
namespace VeloraTest {
using Quad = long double;
static_assert(sizeof(long double) == 16, "arm64 Linux has a 128-bit long double");
inline Quad quadSin(Quad x) { return sinl(x); }
inline Quad quadCos(Quad x) { return cosl(x); }
}  // namespace VeloraTest
#endif

#if defined(VELORA_TEST_QUAD_REFERENCE)
namespace VeloraTest {

class SinCosReference {
public:
    // The double nearest q, or nothing if q is too close to a midpoint to tell.
    static std::optional<double> rounded(Quad q) {
        const double d = static_cast<double>(q);
        if (!std::isfinite(d) || d == 0.0) return d;
        const Quad diff = q - static_cast<Quad>(d);
        const double toward = diff > 0 ? HUGE_VAL : -HUGE_VAL;
        const Quad halfGap = (static_cast<Quad>(std::nextafter(d, toward)) - static_cast<Quad>(d)) / 2;
        const Quad distance = (diff > 0 ? diff : -diff) - (halfGap > 0 ? halfGap : -halfGap);
        const Quad margin = static_cast<Quad>(std::fabs(d)) * static_cast<Quad>(0x1p-105);
        if ((distance > 0 ? distance : -distance) < margin) return std::nullopt;
        return d;
    }
    static std::optional<double> sin(double x) { return rounded(quadSin(static_cast<Quad>(x))); }
    static std::optional<double> cos(double x) { return rounded(quadCos(static_cast<Quad>(x))); }
};

}  // namespace VeloraTest
#endif
