// The complete dipole's grid run kernel compiled for AVX-512, run only where the processor has it.
#include <array>
#include <cstdint>

#include "grids/GridKernelTable.h"
#include "math/ForceInline.h"
#include "math/SimdRegion.h"
#include "math/SinCos.h"

#if defined(VELORA_GRID_KERNELS_WIDE)
namespace Velora::GridKernels {

VELORA_SIMD_REGION_AVX512_BEGIN
namespace avx512 {
#include "grids/CompleteGridKernels.inc"
}  // namespace avx512
VELORA_SIMD_REGION_END

const CompleteKernelTable avx512CompleteKernels{avx512::completeDipoleRun};

}  // namespace Velora::GridKernels
#endif
