// The complete dipole's grid run kernel compiled for the baseline: scalar code, SSE2 on x86-64, NEON on arm64.
#include <array>
#include <cstdint>

#include "grids/GridKernelTable.h"
#include "math/ForceInline.h"
#include "math/SinCos.h"

namespace Velora::GridKernels {

namespace baseline {
#include "grids/CompleteGridKernels.inc"
}  // namespace baseline

const CompleteKernelTable baselineCompleteKernels{baseline::completeDipoleRun};

}  // namespace Velora::GridKernels
