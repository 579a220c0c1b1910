/*
 * Sends each run of grid points to the kernel copies built for the SIMD target in use. The table
 * is looked up on every call, so a change of target takes effect from the next run. For vector
 * quantities the selection is first widened to one of three compiled component sets.
 */
#include "grids/GridKernels.h"

#include <cstdint>

#include "grids/GridKernelTable.h"
#include "math/SimdTarget.h"

namespace Velora::GridKernels {

namespace {

// The copies for the target the library runs now, which a test may force.
template <class Table>
const Table& active(const Table& baseline, [[maybe_unused]] const Table& avx2,
                    [[maybe_unused]] const Table& avx512) noexcept {
#if defined(VELORA_GRID_KERNELS_WIDE)
    switch (Math::activeSimdTarget()) {
        case Math::SimdTarget::avx512:
            return avx512;
        case Math::SimdTarget::avx2:
            return avx2;
        // A target without wide copies of its own uses the baseline's.
        default:
            break;
    }
#endif
    return baseline;
}

const KernelTable& active() noexcept {
#if defined(VELORA_GRID_KERNELS_WIDE)
    return active(baselineKernels, avx2Kernels, avx512Kernels);
#else
    return baselineKernels;
#endif
}

const CompleteKernelTable& activeComplete() noexcept {
#if defined(VELORA_GRID_KERNELS_WIDE)
    return active(baselineCompleteKernels, avx2CompleteKernels, avx512CompleteKernels);
#else
    return baselineCompleteKernels;
#endif
}

// The narrowest component set a kernel is compiled for that holds every selected component.
std::uint32_t computedComponents(const ComponentSelection& selection) noexcept {
    std::uint32_t mask = 0;
    for (std::size_t c = 0; c < selection.count(); ++c) mask |= 1u << selection[c];
    // Selecting z alone gives mask 100, which lies within 101, so x and z are computed. Selecting
    // x and y gives 011, which fits neither smaller set, so all three are.
    if ((mask & ~xzComponents) == 0) return xzComponents;
    if (mask == yComponent) return yComponent;
    return allComponents;
}

}  // namespace

// Components outside the selection may be left unset in out, so a caller must read only the
// selected ones.
void dipoleRun(const EMField& field, DipoleQuantity quantity, double t, const ComponentSelection& selection,
               const GridRun& run, RunValues<3>& out) noexcept {
    active().dipole(field, quantity, t, computedComponents(selection), run, out);
}

void intensityRun(const EMField& field, const GridRun& run, RunValues<1>& out) noexcept {
    active().intensity(field, run, out);
}

void completeDipoleRun(const CompleteDipoleField& field, bool electric, double t, const ComponentSelection& selection,
                       const GridRun& run, RunValues<3>& out) noexcept {
    activeComplete().completeDipole(field, electric, t, computedComponents(selection), run, out);
}

}  // namespace Velora::GridKernels
