/*
 * Chooses the SIMD target that kernels run, from what the build contains, what the processor and
 * operating system report, and an optional override. Detection is cached on first use, while the
 * override sits in an atomic that is read on each query and wins when set. An override is stored
 * only after the support check has passed.
 */
#include "math/SimdTarget.h"

#include <atomic>

#if defined(VELORA_SIMD_X86) && defined(_MSC_VER) && !defined(__clang__)
#include <immintrin.h>
#include <intrin.h>
#endif

namespace Math {

namespace {

#if defined(VELORA_SIMD_X86_WIDE)
// AVX2 and AVX-512F: the processor's feature bits and the operating system's saving of the wide
// registers (XCR0), which GCC's and clang's __builtin_cpu_supports check too.
bool cpuHas(SimdTarget target) noexcept {
#if defined(_MSC_VER) && !defined(__clang__)
    int r[4];
    __cpuid(r, 1);
    // OSXSAVE must be tested first: without it, _xgetbv raises an invalid-instruction fault.
    const bool osxsave = (r[2] & (1 << 27)) != 0;
    if (!osxsave) return false;
    const unsigned long long xcr0 = _xgetbv(0);
    __cpuidex(r, 7, 0);
    // 0x6 asks for saved XMM and YMM state; 0xe6 below adds the AVX-512 mask and ZMM state. An
    // XCR0 of 0x7 therefore passes here and fails there.
    if (target == SimdTarget::avx2) return (xcr0 & 0x6) == 0x6 && (r[1] & (1 << 5)) != 0;
    return (xcr0 & 0xe6) == 0xe6 && (r[1] & (1 << 16)) != 0;
#else
    __builtin_cpu_init();
    if (target == SimdTarget::avx2) return __builtin_cpu_supports("avx2");
    return __builtin_cpu_supports("avx512f");
#endif
}
#endif

SimdTarget detect() noexcept {
#if defined(VELORA_SIMD_X86_WIDE)
    // Widest first, since a processor with AVX-512F also reports AVX2.
    if (cpuHas(SimdTarget::avx512)) return SimdTarget::avx512;
    if (cpuHas(SimdTarget::avx2)) return SimdTarget::avx2;
    return SimdTarget::sse2;
#elif defined(VELORA_SIMD_X86)
    return SimdTarget::sse2;
#elif defined(VELORA_SIMD_NEON)
    return SimdTarget::neon;
#else
    return SimdTarget::scalar;
#endif
}

// Lies outside the enumerators, which start at 0, so a forced scalar target stays distinct from no
// override.
constexpr int notForced = -1;
std::atomic<int> forced{notForced};

}  // namespace

bool simdTargetCompiled(SimdTarget target) noexcept {
    switch (target) {
        case SimdTarget::scalar: return true;
#if defined(VELORA_SIMD_X86)
        case SimdTarget::sse2: return true;
#endif
#if defined(VELORA_SIMD_X86_WIDE)
        case SimdTarget::avx2:
        case SimdTarget::avx512: return true;
#endif
#if defined(VELORA_SIMD_NEON)
        case SimdTarget::neon: return true;
#endif
        // Also catches the enumerators whose case was left out by the conditions above.
        default: return false;
    }
}

bool simdTargetSupported(SimdTarget target) noexcept {
    if (!simdTargetCompiled(target)) return false;
#if defined(VELORA_SIMD_X86_WIDE)
    if (target == SimdTarget::avx2 || target == SimdTarget::avx512) {
        // Both answers are found once, on the first query for either target. Other compiled
        // targets are their architecture's baseline and need no check.
        static const bool avx2 = cpuHas(SimdTarget::avx2);
        static const bool avx512 = cpuHas(SimdTarget::avx512);
        return target == SimdTarget::avx2 ? avx2 : avx512;
    }
#endif
    return true;
}

SimdTarget bestSimdTarget() noexcept {
    static const SimdTarget best = detect();
    return best;
}

SimdTarget activeSimdTarget() noexcept {
    // Relaxed order suffices: the integer stands alone and publishes no other data.
    const int f = forced.load(std::memory_order_relaxed);
    return f == notForced ? bestSimdTarget() : static_cast<SimdTarget>(f);
}

const char* simdTargetName(SimdTarget target) noexcept {
    switch (target) {
        case SimdTarget::scalar: return "scalar";
        case SimdTarget::sse2: return "sse2";
        case SimdTarget::avx2: return "avx2";
        case SimdTarget::avx512: return "avx512";
        case SimdTarget::neon: return "neon";
    }
    // Reached only by a value outside the enumerators.
    return "unknown";
}

bool forceSimdTarget(SimdTarget target) noexcept {
    // Leaves before the store, so an earlier override stays in force.
    if (!simdTargetSupported(target)) return false;
    forced.store(static_cast<int>(target), std::memory_order_relaxed);
    return true;
}

void resetSimdTarget() noexcept { forced.store(notForced, std::memory_order_relaxed); }

}  // namespace Math
