#pragma once

#include <cstdint>

#include "grids/GridKernels.h"

// One SIMD target's copies of the grid run kernels (grids/GridKernels.inc), each target in its own
// translation unit so that a build compiles them side by side. Internal to grids/.
namespace Velora::GridKernels {

// The component sets the kernels are compiled for, as masks (bit i: component i).
inline constexpr std::uint32_t xzComponents = 0b101u, yComponent = 0b010u, allComponents = 0b111u;

struct KernelTable {
    void (*dipole)(const EMField&, DipoleQuantity, double, std::uint32_t, const GridRun&, RunValues<3>&) noexcept;
    void (*intensity)(const EMField&, const GridRun&, RunValues<1>&) noexcept;
    void (*completeDipole)(const CompleteDipoleField&, bool, double, std::uint32_t, const GridRun&,
                           RunValues<3>&) noexcept;
};

// Scalar code everywhere, SSE2 on x86-64, NEON on arm64: each architecture's baseline.
extern const KernelTable baselineKernels;

// The wide targets' copies are compiled under GCC's and clang's per-function target attributes. An
// MSVC build has no such region and runs the baseline's copies, with the same results.
#if defined(VELORA_SIMD_X86_WIDE) && (defined(__GNUC__) || defined(__clang__))
#define VELORA_GRID_KERNELS_WIDE 1
extern const KernelTable avx2Kernels;
extern const KernelTable avx512Kernels;
#endif

}  // namespace Velora::GridKernels
