// The complete dipole's grid run kernel compiled for AVX2, run only where the processor has it.
#include <array>
#include <cstdint>

#include "grids/GridKernelTable.h"
#include "math/ForceInline.h"
#include "math/SimdRegion.h"
#include "math/SinCos.h"

#if defined(VELORA_GRID_KERNELS_WIDE)
namespace Velora::GridKernels {

VELORA_SIMD_REGION_AVX2_BEGIN
namespace avx2 {
#include "grids/CompleteGridKernels.inc"
}  // namespace avx2
VELORA_SIMD_REGION_END

const CompleteKernelTable avx2CompleteKernels{avx2::completeDipoleRun};

}  // namespace Velora::GridKernels
#endif
