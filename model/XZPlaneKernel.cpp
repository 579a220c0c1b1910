#include "model/XZPlaneKernel.h"

#include <atomic>
#include <cmath>
#include <cstddef>

#include "model/QuadrantMirror.h"

#if (defined(__x86_64__) || defined(_M_X64)) && defined(__GNUC__)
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
#include "model/XZPlaneFormulas.inc"

#if defined(VELORA_XZ_KERNEL_X86)
struct Sse2 {
    using L = __m128d;
    static constexpr std::size_t width = 2;
    static L broadcast(double v) { return _mm_set1_pd(v); }
    static L sqrt(L v) { return _mm_sqrt_pd(v); }
    static L zeroAtOrigin(L v, L r2) { return _mm_andnot_pd(_mm_cmpeq_pd(r2, _mm_setzero_pd()), v); }
    // Two points (x0, z0), (x1, z1) as the lanes x = (x0, x1), z = (z0, z1).
    static void load(const double* line, std::size_t k, L& x, L& z) {
        const L a = _mm_loadu_pd(line + 2 * k);
        const L b = _mm_loadu_pd(line + 2 * k + 2);
        x = _mm_unpacklo_pd(a, b);
        z = _mm_unpackhi_pd(a, b);
    }
    template <bool reversed>
    static void storePairs(double* list, std::size_t entry, L x, L z) {
        const L first = _mm_unpacklo_pd(x, z);
        const L second = _mm_unpackhi_pd(x, z);
        _mm_storeu_pd(list + 2 * entry, reversed ? second : first);
        _mm_storeu_pd(list + 2 * entry + 2, reversed ? first : second);
    }
    template <bool reversed>
    static void storeScalars(double* list, std::size_t entry, L v) {
        _mm_storeu_pd(list + entry, reversed ? _mm_shuffle_pd(v, v, 1) : v);
    }
};
#endif
}  // namespace baseline

#if defined(VELORA_XZ_KERNEL_X86)
// Compiled for AVX2 and run only where the processor has it. AVX2 brings no fused multiply-add
// with it, and -ffp-contract=off keeps the compiler from fusing anyway.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2 {
#include "model/XZPlaneFormulas.inc"

struct Avx2 {
    using L = __m256d;
    static constexpr std::size_t width = 4;
    static L broadcast(double v) { return _mm256_set1_pd(v); }
    static L sqrt(L v) { return _mm256_sqrt_pd(v); }
    static L zeroAtOrigin(L v, L r2) {
        return _mm256_andnot_pd(_mm256_cmp_pd(r2, _mm256_setzero_pd(), _CMP_EQ_OQ), v);
    }
    // Four points as lanes in the order 0, 2, 1, 3: what unpacking two pairs of points gives, and
    // what unpacking the lanes again turns back into pairs of points in order.
    static void load(const double* line, std::size_t k, L& x, L& z) {
        const L a = _mm256_loadu_pd(line + 2 * k);
        const L b = _mm256_loadu_pd(line + 2 * k + 4);
        x = _mm256_unpacklo_pd(a, b);
        z = _mm256_unpackhi_pd(a, b);
    }
    template <bool reversed>
    static void storePairs(double* list, std::size_t entry, L x, L z) {
        const L points01 = _mm256_unpacklo_pd(x, z);
        const L points23 = _mm256_unpackhi_pd(x, z);
        if (reversed) {
            _mm256_storeu_pd(list + 2 * entry, _mm256_permute2f128_pd(points23, points23, 1));
            _mm256_storeu_pd(list + 2 * entry + 4, _mm256_permute2f128_pd(points01, points01, 1));
        } else {
            _mm256_storeu_pd(list + 2 * entry, points01);
            _mm256_storeu_pd(list + 2 * entry + 4, points23);
        }
    }
    template <bool reversed>
    static void storeScalars(double* list, std::size_t entry, L v) {
        // Lanes 0, 2, 1, 3 to points 0, 1, 2, 3, or to 3, 2, 1, 0.
        _mm256_storeu_pd(list + entry, reversed ? _mm256_permute4x64_pd(v, 0x27) : _mm256_permute4x64_pd(v, 0xD8));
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
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

void run(Path path, CircleArc* arc, const Factors& factors, const Maps& maps) {
    using namespace baseline;
    switch (path) {
#if defined(VELORA_XZ_KERNEL_X86)
        case Path::avx2:
            avx2::run(arc, factors, maps);
            return;
        case Path::sse2:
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

Path detectPath() noexcept {
#if defined(VELORA_XZ_KERNEL_X86)
    __builtin_cpu_init();
    // Checks the operating system's support for the wide registers too.
    return __builtin_cpu_supports("avx2") ? Path::avx2 : Path::sse2;
#else
    return Path::scalar;
#endif
}

constexpr int notForced = -1;
std::atomic<int> forced{notForced};

}  // namespace

Path bestPath() noexcept {
    static const Path best = detectPath();
    return best;
}

void forcePath(Path path) noexcept { forced.store(static_cast<int>(path), std::memory_order_relaxed); }
void resetPath() noexcept { forced.store(notForced, std::memory_order_relaxed); }

Path currentPath() noexcept {
    const int path = forced.load(std::memory_order_relaxed);
    return path == notForced ? bestPath() : static_cast<Path>(path);
}

void writeAlongArc(CircleArc& arc, const Factors& factors, const Maps& maps) {
    run(currentPath(), &arc, factors, maps);
}

void writeAlongLine(const Factors& factors, const Maps& maps) { run(currentPath(), nullptr, factors, maps); }

}  // namespace Velora::XZPlaneKernel
