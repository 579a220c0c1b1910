#include "model/kernel/XZPlaneKernel.h"

#include <cmath>
#include <cstddef>

#include "math/ForceInline.h"
#include "model/kernel/QuadrantMirror.h"

#include "math/SimdRegion.h"
#include "math/SimdTarget.h"

#if defined(VELORA_SIMD_X86) && defined(__GNUC__)
#define VELORA_XZ_KERNEL_X86 1
#include <immintrin.h>
// The vector types carry may_alias, which a template argument drops; nothing here reads them
// through another type, so that is harmless.
#pragma GCC diagnostic ignored "-Wignored-attributes"
#endif

namespace Velora::XZPlaneKernel {

namespace {

// The baseline: scalar everywhere, SSE2 on every x86-64 processor.
namespace baseline {
#include "model/kernel/XZPlaneFormulas.inc"

#if defined(VELORA_XZ_KERNEL_X86)
struct Sse2 {
    using L = __m128d;
    struct Pairs {
        L lo, hi;  // points 0 and 1, each (x, z)
    };
    static constexpr std::size_t width = 2;
    VELORA_FORCE_INLINE static L broadcast(double v) { return _mm_set1_pd(v); }
    VELORA_FORCE_INLINE static L sqrt(L v) { return _mm_sqrt_pd(v); }
    VELORA_FORCE_INLINE static L zeroAtOrigin(L v, L r2) { return _mm_andnot_pd(_mm_cmpeq_pd(r2, _mm_setzero_pd()), v); }
    VELORA_FORCE_INLINE static Pairs load(const double* line, std::size_t k) {
        return {_mm_loadu_pd(line + 2 * k), _mm_loadu_pd(line + 2 * k + 2)};
    }
    VELORA_FORCE_INLINE static L pointOf(CircleArc& arc) {
        const Vec2 p = arc.next();
        return _mm_setr_pd(p[0], p[1]);
    }
    VELORA_FORCE_INLINE static void walk(CircleArc& arc, double* line, std::size_t k) {
        const L p0 = pointOf(arc), p1 = pointOf(arc);
        _mm_storeu_pd(line + 2 * k, p0);
        _mm_storeu_pd(line + 2 * k + 2, p1);
    }
    // The points as lanes x = (x0, x1), z = (z0, z1), and back.
    VELORA_FORCE_INLINE static void split(const Pairs& p, L& x, L& z) {
        x = _mm_unpacklo_pd(p.lo, p.hi);
        z = _mm_unpackhi_pd(p.lo, p.hi);
    }
    VELORA_FORCE_INLINE static Pairs join(L x, L z) { return {_mm_unpacklo_pd(x, z), _mm_unpackhi_pd(x, z)}; }
    VELORA_FORCE_INLINE static void storePairs(double* list, const std::size_t (&at)[4], const Pairs& p, const PairSigns& s) {
        for (std::size_t q = 0; q < 4; ++q) {
            const L sign = _mm_setr_pd(s.x[q], s.z[q]);
            const bool reversed = q % 2 == 1;
            _mm_storeu_pd(list + 2 * at[q], _mm_xor_pd(reversed ? p.hi : p.lo, sign));
            _mm_storeu_pd(list + 2 * at[q] + 2, _mm_xor_pd(reversed ? p.lo : p.hi, sign));
        }
    }
    VELORA_FORCE_INLINE static void storeScalars(double* list, const std::size_t (&at)[4], L v, const Signs& s) {
        const L reversed = _mm_shuffle_pd(v, v, 1);
        for (std::size_t q = 0; q < 4; ++q) {
            _mm_storeu_pd(list + at[q], _mm_xor_pd(q % 2 == 1 ? reversed : v, _mm_set1_pd(s.v[q])));
        }
    }
};
#endif
}  // namespace baseline

#if defined(VELORA_XZ_KERNEL_X86) && defined(VELORA_SIMD_X86_WIDE)
#define VELORA_XZ_KERNEL_AVX2 1
#endif

#if defined(VELORA_XZ_KERNEL_AVX2)
// Compiled for AVX2 and run only where the processor has it. AVX2 brings no fused multiply-add
// with it, and -ffp-contract=off keeps the compiler from fusing anyway.
VELORA_SIMD_REGION_AVX2_BEGIN
namespace avx2 {
#include "model/kernel/XZPlaneFormulas.inc"

struct Avx2 {
    using L = __m256d;
    struct Pairs {
        L lo, hi;  // points 0 and 1, and points 2 and 3, each (x, z)
    };
    static constexpr std::size_t width = 4;
    VELORA_FORCE_INLINE static L broadcast(double v) { return _mm256_set1_pd(v); }
    VELORA_FORCE_INLINE static L sqrt(L v) { return _mm256_sqrt_pd(v); }
    VELORA_FORCE_INLINE static L zeroAtOrigin(L v, L r2) {
        return _mm256_andnot_pd(_mm256_cmp_pd(r2, _mm256_setzero_pd(), _CMP_EQ_OQ), v);
    }
    VELORA_FORCE_INLINE static Pairs load(const double* line, std::size_t k) {
        return {_mm256_loadu_pd(line + 2 * k), _mm256_loadu_pd(line + 2 * k + 4)};
    }
    VELORA_FORCE_INLINE static __m128d pointOf(CircleArc& arc) {
        const Vec2 p = arc.next();
        return _mm_setr_pd(p[0], p[1]);
    }
    // Four points of the arc into the line at k, in two stores.
    VELORA_FORCE_INLINE static void walk(CircleArc& arc, double* line, std::size_t k) {
        const __m128d p0 = pointOf(arc), p1 = pointOf(arc), p2 = pointOf(arc), p3 = pointOf(arc);
        _mm256_storeu_pd(line + 2 * k, _mm256_insertf128_pd(_mm256_castpd128_pd256(p0), p1, 1));
        _mm256_storeu_pd(line + 2 * k + 4, _mm256_insertf128_pd(_mm256_castpd128_pd256(p2), p3, 1));
    }
    // The points as lanes in the order 0, 2, 1, 3: what unpacking two pairs of points gives, and
    // what unpacking the lanes again turns back into pairs of points in order.
    VELORA_FORCE_INLINE static void split(const Pairs& p, L& x, L& z) {
        x = _mm256_unpacklo_pd(p.lo, p.hi);
        z = _mm256_unpackhi_pd(p.lo, p.hi);
    }
    VELORA_FORCE_INLINE static Pairs join(L x, L z) { return {_mm256_unpacklo_pd(x, z), _mm256_unpackhi_pd(x, z)}; }
    VELORA_FORCE_INLINE static void storePairs(double* list, const std::size_t (&at)[4], const Pairs& p, const PairSigns& s) {
        // Backwards, points 3, 2 and then 1, 0.
        const L back23 = _mm256_permute2f128_pd(p.hi, p.hi, 1);
        const L back01 = _mm256_permute2f128_pd(p.lo, p.lo, 1);
        for (std::size_t q = 0; q < 4; ++q) {
            const L sign = _mm256_setr_pd(s.x[q], s.z[q], s.x[q], s.z[q]);
            const bool reversed = q % 2 == 1;
            _mm256_storeu_pd(list + 2 * at[q], _mm256_xor_pd(reversed ? back23 : p.lo, sign));
            _mm256_storeu_pd(list + 2 * at[q] + 4, _mm256_xor_pd(reversed ? back01 : p.hi, sign));
        }
    }
    VELORA_FORCE_INLINE static void storeScalars(double* list, const std::size_t (&at)[4], L v, const Signs& s) {
        // Lanes 0, 2, 1, 3 to points 0, 1, 2, 3, or to 3, 2, 1, 0.
        const L forward = _mm256_permute4x64_pd(v, 0xD8);
        const L backward = _mm256_permute4x64_pd(v, 0x27);
        for (std::size_t q = 0; q < 4; ++q) {
            _mm256_storeu_pd(list + at[q], _mm256_xor_pd(q % 2 == 1 ? backward : forward, _mm256_set1_pd(s.v[q])));
        }
    }
};

void run(CircleArc* arc, const Factors& factors, const Maps& maps) {
    if (arc != nullptr) {
        writeFrame<Avx2, true>(arc, factors, maps);
    } else {
        writeFrame<Avx2, false>(nullptr, factors, maps);
    }
}
}  // namespace avx2
VELORA_SIMD_REGION_END
#endif

// The frame on the widest path the active SIMD target allows (Math::activeSimdTarget, which a
// test may force): AVX2 for AVX2 and AVX-512, SSE2 for SSE2, scalar otherwise.
void run(CircleArc* arc, const Factors& factors, const Maps& maps) {
    using namespace baseline;
    switch (Math::activeSimdTarget()) {
#if defined(VELORA_XZ_KERNEL_AVX2)
        case Math::SimdTarget::avx512:
        case Math::SimdTarget::avx2:
            avx2::run(arc, factors, maps);
            return;
#endif
#if defined(VELORA_XZ_KERNEL_X86)
        case Math::SimdTarget::sse2:
            if (arc != nullptr) {
                writeFrame<Sse2, true>(arc, factors, maps);
            } else {
                writeFrame<Sse2, false>(nullptr, factors, maps);
            }
            return;
#endif
        default:
            if (arc != nullptr) {
                writeFrame<Scalar, true>(arc, factors, maps);
            } else {
                writeFrame<Scalar, false>(nullptr, factors, maps);
            }
            return;
    }
}

}  // namespace

void writeAlongArc(CircleArc& arc, const Factors& factors, const Maps& maps) { run(&arc, factors, maps); }

void writeAlongLine(const Factors& factors, const Maps& maps) { run(nullptr, factors, maps); }

}  // namespace Velora::XZPlaneKernel
