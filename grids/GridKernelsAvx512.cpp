// The radiation terms' grid run kernels compiled for AVX-512, run only where the processor has it.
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
#include "grids/GridKernels.inc"
}  // namespace avx512
VELORA_SIMD_REGION_END

const KernelTable avx512Kernels{avx512::dipoleRun, avx512::intensityRun};

}  // namespace Velora::GridKernels
#endif
