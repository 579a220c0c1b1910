// The charge's fields in AVX-512 lanes; CMake builds this file with the target's instruction set.
#include "complete/kernel/RetardedChargeKernels.h"
#include "math/SimdTarget.h"

#if defined(VELORA_SIMD_X86_WIDE)
#include "math/Avx512LaneOps.h"
#include "math/Avx512Lanes.h"
#include "complete/kernel/RetardedChargeLanes.h"
#endif

namespace Velora::RetardedChargeKernels {

#if defined(VELORA_SIMD_X86_WIDE)
void avx512(const ChargeParameters& p, bool exactInverse, double t, double zNow, const double* positions,
            std::size_t n, double* out) noexcept {
    RetardedChargeLanes::fields<Math::Lanes::Avx512Lanes, 2>(p, exactInverse, t, zNow, positions, n, out);
}
#endif

}  // namespace Velora::RetardedChargeKernels
