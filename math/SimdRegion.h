#pragma once

// Regions of code compiled for one wide x86 target under GCC's and clang's per-function target
// attributes, for kernels that re-include one body per target (math/SimdTarget.h): everything
// defined between BEGIN and END is compiled for the target, what is merely called from there
// keeps its own. Only for builds with the wide targets (VELORA_SIMD_X86_WIDE) and GCC or clang.
#if defined(__clang__)
#define VELORA_SIMD_REGION_AVX2_BEGIN \
    _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define VELORA_SIMD_REGION_AVX512_BEGIN \
    _Pragma("clang attribute push(__attribute__((target(\"avx512f\"))), apply_to = function)")
#define VELORA_SIMD_REGION_END _Pragma("clang attribute pop")
#elif defined(__GNUC__)
#define VELORA_SIMD_REGION_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define VELORA_SIMD_REGION_AVX512_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx512f\")")
#define VELORA_SIMD_REGION_END _Pragma("GCC pop_options")
#endif
