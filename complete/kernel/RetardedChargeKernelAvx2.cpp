// The charge's fields in AVX2 lanes; CMake builds this file with the target's instruction set.
#include "complete/kernel/RetardedChargeKernels.h"
#include "math/SimdTarget.h"

#if defined(VELORA_SIMD_X86_WIDE)
#include "math/Avx2LaneOps.h"
#include "math/Avx2Lanes.h"
#include "complete/kernel/RetardedChargeLanes.h"
#endif

namespace Velora::RetardedChargeKernels {

#if defined(VELORA_SIMD_X86_WIDE)
void avx2(const ChargeParameters& p, bool exactInverse, double t, double zNow, const double* positions,
          std::size_t n, double* out) noexcept {
    RetardedChargeLanes::fields<Math::Lanes::Avx2Lanes, 2>(p, exactInverse, t, zNow, positions, n, out);
}
#endif

}  // namespace Velora::RetardedChargeKernels
