#include "math/SinCos.h"

#include "math/ExactSinCos.h"
#include "math/ForceInline.h"
#include "math/SimdTarget.h"
#include "math/SinCosArrays.h"
#include "math/SinCosFirstTier.h"
#include "math/SinCosKernel.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace Math {

namespace {

using Kernel = Lanes::SinCosKernel<double>;
using First = Lanes::SinCosFirstTier<double>;
constexpr double infinity = std::numeric_limits<double>::infinity();

// |x| reduced for the first two tiers: Cody–Waite up to 2^20, the exact reduction beyond.
inline Kernel::Reduced reduceScalar(double ax) noexcept {
    if (ax <= Kernel::codyWaiteLimit) [[likely]] return Kernel::reduce(ax);
    int quadrant = 0;
    Kernel::Reduced r;
    ExactSinCos::reduce(ax, quadrant, r.rh, r.rl);
    r.kb = Kernel::quadrantBits(quadrant);
    return r;
}

// The second tier, then the exact path, for the one of sin r and cos r that x needs (useCos); out
// of line, so the first tier's code stays short: it is taken for well under 1 % of arguments.
template <bool wantSin>
VELORA_NO_INLINE double oneLaterTiers(double x, const Kernel::Reduced& r, double kb, bool useCos) noexcept {
    const Kernel::Parts parts = Kernel::prepare(r.rh, r.rl);
    using Lanes::select;
    double hi = 0.0;
    double lo = 0.0;
    Kernel::ofR(parts, select(useCos, parts.cosA, parts.sinA), select(useCos, parts.cosALo, parts.sinALo),
                select(useCos, 0.0 - parts.sinA, parts.cosA), select(useCos, 0.0 - parts.sinALo, parts.cosALo), hi, lo);
    if (Kernel::decided(hi, lo)) return Kernel::placed<wantSin>(kb, x, hi);
    const SinCos exact = ExactSinCos::sinCos(x);
    return wantSin ? exact.sin : exact.cos;
}

// sin x (wantSin) or cos x for finite |x| ≥ the tiny limit, which needs one of sin r and cos r.
template <bool wantSin>
double one(double x, double ax) noexcept {
    const Kernel::Reduced r = reduceScalar(ax);
    const double kb = r.kb;
    // cos r where the quadrant swaps sine and cosine, else sin r: the one evaluation the array
    // form runs too, with its inputs picked by bit masks (measured faster than computing both).
    const First::Parts t = First::prepare(r.rh, r.rl);
    double hi = 0.0, lo = 0.0;
    First::oneOfR<wantSin>(t, kb, hi, lo);
    if (!First::decided(hi, lo)) [[unlikely]] {
        const bool odd = (std::bit_cast<std::uint64_t>(kb) & 1) != 0;
        return oneLaterTiers<wantSin>(x, r, kb, odd == wantSin);
    }
    return Kernel::placed<wantSin>(kb, x, hi);
}

// Both results from the second tier, or else the exact path; out of line like oneLaterTiers.
VELORA_NO_INLINE SinCos bothLaterTiers(double x, const Kernel::Reduced& r) noexcept {
    const Kernel::Parts parts = Kernel::prepare(r.rh, r.rl);
    double sh = 0.0, sl = 0.0, ch = 0.0, cl = 0.0;
    Kernel::sinOfR(parts, sh, sl);
    Kernel::cosOfR(parts, ch, cl);
    if (!(Kernel::decided(sh, sl) && Kernel::decided(ch, cl))) return ExactSinCos::sinCos(x);
    SinCos out{};
    Kernel::toQuadrant(r.kb, x, sh, ch, out.sin, out.cos);
    return out;
}

}  // namespace

double sin(double x) noexcept {
    const double ax = Lanes::absOf(x);
    if (ax < Kernel::tinyLimit) return x;
    if (!(ax < infinity)) return x - x;
    return one<true>(x, ax);
}

double cos(double x) noexcept {
    const double ax = Lanes::absOf(x);
    if (ax < Kernel::tinyLimit) return 1.0;
    if (!(ax < infinity)) return x - x;
    return one<false>(x, ax);
}

SinCos sincos(double x) noexcept {
    const double ax = Lanes::absOf(x);
    if (ax < Kernel::tinyLimit) return {x, 1.0};
    if (!(ax < infinity)) return {x - x, x - x};
    const Kernel::Reduced r = reduceScalar(ax);
    const First::Parts t = First::prepare(r.rh, r.rl);
    double sh = 0.0, sl = 0.0, ch = 0.0, cl = 0.0;
    First::sinOfR(t, sh, sl);
    First::cosOfR(t, ch, cl);
    if (!First::bothDecided(sh, sl, ch, cl)) [[unlikely]] return bothLaterTiers(x, r);
    SinCos out{};
    Kernel::toQuadrant(r.kb, x, sh, ch, out.sin, out.cos);
    return out;
}

static void sincosScalarArray(const double* x, double* s, double* c, std::size_t n) noexcept {
    if (s == nullptr) {
        for (std::size_t i = 0; i < n; ++i) c[i] = cos(x[i]);
        return;
    }
    if (c == nullptr) {
        for (std::size_t i = 0; i < n; ++i) s[i] = sin(x[i]);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const SinCos v = sincos(x[i]);
        s[i] = v.sin;
        c[i] = v.cos;
    }
}

void sincos(const double* x, double* s, double* c, std::size_t n) noexcept {
    if (x == nullptr || (s == nullptr && c == nullptr)) return;
    switch (activeSimdTarget()) {
#if defined(VELORA_SIMD_X86)
        case SimdTarget::sse2: SinCosArrays::sse2(x, s, c, n); return;
#endif
#if defined(VELORA_SIMD_X86_WIDE)
        case SimdTarget::avx2: SinCosArrays::avx2(x, s, c, n); return;
        case SimdTarget::avx512: SinCosArrays::avx512(x, s, c, n); return;
#endif
#if defined(VELORA_SIMD_NEON)
        case SimdTarget::neon: SinCosArrays::neon(x, s, c, n); return;
#endif
        default: sincosScalarArray(x, s, c, n); return;
    }
}

}  // namespace Math
