#include "math/SinCos.h"

#include "math/ExactSinCos.h"
#include "math/SimdTarget.h"
#include "math/SinCosArrays.h"
#include "math/SinCosKernel.h"

#include <limits>

namespace Math {

namespace {

using Kernel = Lanes::SinCosKernel<double>;
constexpr double infinity = std::numeric_limits<double>::infinity();

// |x| reduced for the fast path: Cody–Waite up to 2^20, the exact reduction beyond.
inline Kernel::Reduced reduceScalar(double ax) noexcept {
    if (ax <= Kernel::codyWaiteLimit) [[likely]] return Kernel::reduce(ax);
    int quadrant = 0;
    Kernel::Reduced r;
    ExactSinCos::reduce(ax, quadrant, r.rh, r.rl);
    r.k = quadrant;
    return r;
}

// sin x (wantSin) or cos x for finite |x| ≥ the tiny limit, needing only one of sin r and cos r.
template <bool wantSin>
double one(double x, double ax) noexcept {
    const Kernel::Reduced r = reduceScalar(ax);
    const Kernel::Parts parts = Kernel::prepare(r.rh, r.rl);
    const double q = Kernel::quadrantOf(r.k);
    const bool odd = Lanes::absOf(q) == 1.0;
    // cos r where the quadrant swaps sine and cosine, else sin r: chosen by selects, not a branch
    // the processor would mispredict on every other argument.
    const bool useCos = odd == wantSin;
    using Lanes::select;
    double hi = 0.0;
    double lo = 0.0;
    Kernel::ofR(parts, select(useCos, parts.cosA, parts.sinA), select(useCos, parts.cosALo, parts.sinALo),
                select(useCos, 0.0 - parts.sinA, parts.cosA), select(useCos, 0.0 - parts.sinALo, parts.cosALo), hi, lo);
    if (!Kernel::decided(hi, lo)) {
        const SinCos exact = ExactSinCos::sinCos(x);
        return wantSin ? exact.sin : exact.cos;
    }
    if (wantSin) return Lanes::xorSign(Kernel::sinOfQuadrant(q, hi, hi), x);
    return Kernel::cosOfQuadrant(q, hi, hi);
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
    const Kernel::Parts parts = Kernel::prepare(r.rh, r.rl);
    double sh = 0.0, sl = 0.0, ch = 0.0, cl = 0.0;
    Kernel::sinOfR(parts, sh, sl);
    Kernel::cosOfR(parts, ch, cl);
    if (!(Kernel::decided(sh, sl) && Kernel::decided(ch, cl))) return ExactSinCos::sinCos(x);
    const double q = Kernel::quadrantOf(r.k);
    return {Lanes::xorSign(Kernel::sinOfQuadrant(q, sh, ch), x), Kernel::cosOfQuadrant(q, sh, ch)};
}

static void sincosScalarArray(const double* x, double* s, double* c, std::size_t n) noexcept {
    for (std::size_t i = 0; i < n; ++i) {
        const SinCos v = sincos(x[i]);
        if (s != nullptr) s[i] = v.sin;
        if (c != nullptr) c[i] = v.cos;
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
