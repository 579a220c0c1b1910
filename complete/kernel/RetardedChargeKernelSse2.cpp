// The charge's fields in SSE2 lanes; CMake builds this file with the target's instruction set.
#include "complete/kernel/RetardedChargeKernels.h"
#include "math/SimdTarget.h"

#if defined(VELORA_SIMD_X86)
#include "math/Sse2LaneOps.h"
#include "math/Sse2Lanes.h"
#include "complete/kernel/RetardedChargeLanes.h"
#endif

namespace Velora::RetardedChargeKernels {

#if defined(VELORA_SIMD_X86)
void sse2(const ChargeParameters& p, bool exactInverse, double t, double zNow, const double* positions,
          std::size_t n, double* out) noexcept {
    RetardedChargeLanes::fields<Math::Lanes::Sse2Lanes, 2>(p, exactInverse, t, zNow, positions, n, out);
}
#endif

}  // namespace Velora::RetardedChargeKernels
