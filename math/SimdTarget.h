#pragma once

// The one way the library's kernels pick their SIMD code: each kernel compiles one body per target
// (a template on the target's lane type, instantiated in a translation unit built for that target,
// or an .inc re-included under the target's attributes) and asks activeSimdTarget() which to run.
// Detection happens once; tests force a target to compare every path with the scalar one.
namespace Math {

enum class SimdTarget {
    scalar,  // plain double, every platform
    sse2,    // x86-64 baseline
    avx2,
    avx512,  // AVX-512F
    neon,    // arm64 baseline
};

// Whether this build contains code for the target (by architecture and compiler).
bool simdTargetCompiled(SimdTarget target) noexcept;
// Whether the target is compiled and this processor and operating system can run it.
bool simdTargetSupported(SimdTarget target) noexcept;
// The widest supported target, detected on first use.
SimdTarget bestSimdTarget() noexcept;
// The target kernels should run now: the forced one, else the best.
SimdTarget activeSimdTarget() noexcept;
const char* simdTargetName(SimdTarget target) noexcept;

// Test hook: run `target` until reset. Returns false (and changes nothing) if it is not supported.
bool forceSimdTarget(SimdTarget target) noexcept;
void resetSimdTarget() noexcept;

}  // namespace Math

// Compile-time availability of each target's code, for the kernels' own #if.
#if defined(__x86_64__) || defined(_M_X64)
#define VELORA_SIMD_X86 1
// mingw-w64's GCC does not realign the stack for 32- and 64-byte vectors (GCC bug 54412), so the
// wide x86 targets are left out of Windows builds made with it.
#if !(defined(_WIN32) && defined(__GNUC__) && !defined(__clang__))
#define VELORA_SIMD_X86_WIDE 1
#endif
#elif defined(__aarch64__) || defined(_M_ARM64)
#define VELORA_SIMD_NEON 1
#endif
