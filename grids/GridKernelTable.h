#pragma once

#include <cstdint>

#include "grids/GridKernels.h"
#include "math/SimdTarget.h"  // VELORA_SIMD_X86_WIDE, which decides whether the wide copies exist

// Each SIMD target's copies of the grid run kernels, as tables of functions: every target and
// kernel family is a translation unit of its own (grids/GridKernels<Target>.cpp,
// grids/CompleteGridKernels<Target>.cpp), so that a build compiles them side by side. Internal to
// grids/.
namespace Velora::GridKernels {

// The component sets the kernels are compiled for, as masks (bit i: component i).
inline constexpr std::uint32_t xzComponents = 0b101u, yComponent = 0b010u, allComponents = 0b111u;

// The radiation terms' kernels (grids/GridKernels.inc) and the complete dipole's
// (grids/CompleteGridKernels.inc).
struct KernelTable {
    void (*dipole)(const EMField&, DipoleQuantity, double, std::uint32_t, const GridRun&, RunValues<3>&) noexcept;
    void (*intensity)(const EMField&, const GridRun&, RunValues<1>&) noexcept;
};
struct CompleteKernelTable {
    void (*completeDipole)(const CompleteDipoleField&, bool, double, std::uint32_t, const GridRun&,
                           RunValues<3>&) noexcept;
};

// Scalar code everywhere, SSE2 on x86-64, NEON on arm64: each architecture's baseline.
extern const KernelTable baselineKernels;
extern const CompleteKernelTable baselineCompleteKernels;

// The wide targets' copies are compiled under GCC's and clang's per-function target attributes. An
// MSVC build has no such region and runs the baseline's copies, with the same results.
#if defined(VELORA_SIMD_X86_WIDE) && (defined(__GNUC__) || defined(__clang__))
#define VELORA_GRID_KERNELS_WIDE 1
extern const KernelTable avx2Kernels, avx512Kernels;
extern const CompleteKernelTable avx2CompleteKernels, avx512CompleteKernels;
#endif

}  // namespace Velora::GridKernels
