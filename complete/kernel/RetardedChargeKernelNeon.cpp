// The charge's fields in NEON lanes; CMake builds this file with the target's instruction set.
#include "complete/kernel/RetardedChargeKernels.h"
#include "math/SimdTarget.h"

#if defined(VELORA_SIMD_NEON)
#include "math/NeonLaneOps.h"
#include "math/NeonLanes.h"
#include "complete/kernel/RetardedChargeLanes.h"
#endif

namespace Velora::RetardedChargeKernels {

#if defined(VELORA_SIMD_NEON)
void neon(const ChargeParameters& p, bool exactInverse, double t, double zNow, const double* positions,
          std::size_t n, double* out) noexcept {
    RetardedChargeLanes::fields<Math::Lanes::NeonLanes, 2>(p, exactInverse, t, zNow, positions, n, out);
}
#endif

}  // namespace Velora::RetardedChargeKernels
