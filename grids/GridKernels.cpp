#include "grids/GridKernels.h"

#include <array>
#include <cstdint>

#include "math/ForceInline.h"
#include "math/SinCos.h"

namespace Velora::GridKernels {

namespace {

namespace baseline {
#include "grids/GridKernels.inc"
}  // namespace baseline

}  // namespace

void dipoleRun(const EMField& field, DipoleQuantity quantity, double t, const GridRun& run, Vec3* out) noexcept {
    baseline::dipoleRun(field, quantity, t, run, out);
}

void intensityRun(const EMField& field, const GridRun& run, double* out) noexcept {
    baseline::intensityRun(field, run, out);
}

void completeDipoleRun(const CompleteDipoleField& field, bool electric, double t, const GridRun& run,
                       Vec3* out) noexcept {
    baseline::completeDipoleRun(field, electric, t, run, out);
}

}  // namespace Velora::GridKernels
