#include "grids/GridKernels.h"

#include <array>
#include <cstdint>

#include "math/ForceInline.h"
#include "math/SimdRegion.h"
#include "math/SimdTarget.h"
#include "math/SinCos.h"

// The wide targets' copies are compiled under GCC's and clang's per-function target attributes. An
// MSVC build has no such region: its copies compile for the baseline, with the same results.
#if defined(VELORA_SIMD_X86_WIDE) && (defined(__GNUC__) || defined(__clang__))
#define VELORA_GRID_KERNELS_WIDE 1
#endif

namespace Velora::GridKernels {

namespace {

// The component sets the kernels are compiled for, as masks (bit i: component i).
constexpr std::uint32_t xzComponents = 0b101u, yComponent = 0b010u, allComponents = 0b111u;

// Scalar code everywhere, SSE2 on x86-64, NEON on arm64: each architecture's baseline.
namespace baseline {
#include "grids/GridKernels.inc"
}  // namespace baseline

#if defined(VELORA_GRID_KERNELS_WIDE)
VELORA_SIMD_REGION_AVX2_BEGIN
namespace avx2 {
#include "grids/GridKernels.inc"
}  // namespace avx2
VELORA_SIMD_REGION_END

VELORA_SIMD_REGION_AVX512_BEGIN
namespace avx512 {
#include "grids/GridKernels.inc"
}  // namespace avx512
VELORA_SIMD_REGION_END
#endif

// One target's kernels.
struct Kernels {
    void (*dipole)(const EMField&, DipoleQuantity, double, std::uint32_t, const GridRun&, RunValues<3>&) noexcept;
    void (*intensity)(const EMField&, const GridRun&, RunValues<1>&) noexcept;
    void (*completeDipole)(const CompleteDipoleField&, bool, double, std::uint32_t, const GridRun&,
                           RunValues<3>&) noexcept;
};

constexpr Kernels baselineKernels{baseline::dipoleRun, baseline::intensityRun, baseline::completeDipoleRun};
#if defined(VELORA_GRID_KERNELS_WIDE)
constexpr Kernels avx2Kernels{avx2::dipoleRun, avx2::intensityRun, avx2::completeDipoleRun};
constexpr Kernels avx512Kernels{avx512::dipoleRun, avx512::intensityRun, avx512::completeDipoleRun};
#endif

// The copies for the target the library runs now, which a test may force.
const Kernels& active() noexcept {
#if defined(VELORA_GRID_KERNELS_WIDE)
    switch (Math::activeSimdTarget()) {
        case Math::SimdTarget::avx512:
            return avx512Kernels;
        case Math::SimdTarget::avx2:
            return avx2Kernels;
        default:
            break;
    }
#endif
    return baselineKernels;
}

// The narrowest component set a kernel is compiled for that holds every selected component.
std::uint32_t computedComponents(const ComponentSelection& selection) noexcept {
    std::uint32_t mask = 0;
    for (std::size_t c = 0; c < selection.count(); ++c) mask |= 1u << selection[c];
    if ((mask & ~xzComponents) == 0) return xzComponents;
    if (mask == yComponent) return yComponent;
    return allComponents;
}

}  // namespace

void dipoleRun(const EMField& field, DipoleQuantity quantity, double t, const ComponentSelection& selection,
               const GridRun& run, RunValues<3>& out) noexcept {
    active().dipole(field, quantity, t, computedComponents(selection), run, out);
}

void intensityRun(const EMField& field, const GridRun& run, RunValues<1>& out) noexcept {
    active().intensity(field, run, out);
}

void completeDipoleRun(const CompleteDipoleField& field, bool electric, double t, const ComponentSelection& selection,
                       const GridRun& run, RunValues<3>& out) noexcept {
    active().completeDipole(field, electric, t, computedComponents(selection), run, out);
}

}  // namespace Velora::GridKernels
