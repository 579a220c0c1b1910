// The array sine and cosine for Neon; CMake builds this file with the target's instruction set.
#include "math/SimdTarget.h"
#include "math/SinCosArrays.h"

#if defined(VELORA_SIMD_NEON)
#include "math/NeonLanes.h"
#include "math/SinCosLanes.h"
#endif

namespace Math::SinCosArrays {

#if defined(VELORA_SIMD_NEON)
void neon(const double* x, double* s, double* c, std::size_t n) noexcept {
    sincosArrayOf<Lanes::NeonLanes>(x, s, c, n);
}
#endif

}  // namespace Math::SinCosArrays
