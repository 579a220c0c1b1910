// The radiation terms' grid run kernels compiled for the baseline: scalar code, SSE2 on x86-64, NEON on arm64.
#include <array>
#include <cstdint>

#include "grids/GridKernelTable.h"
#include "math/ForceInline.h"
#include "math/SinCos.h"

namespace Velora::GridKernels {

namespace baseline {
#include "grids/GridKernels.inc"
}  // namespace baseline

const KernelTable baselineKernels{baseline::dipoleRun, baseline::intensityRun};

}  // namespace Velora::GridKernels
