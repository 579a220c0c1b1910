// The array sine and cosine for Sse2; CMake builds this file with the target's instruction set.
#include "math/SimdTarget.h"
#include "math/SinCosArrays.h"

#if defined(VELORA_SIMD_X86)
#include "math/Sse2Lanes.h"
#include "math/SinCosLanes.h"
#endif

namespace Math::SinCosArrays {

#if defined(VELORA_SIMD_X86)
void sse2(const double* x, double* s, double* c, std::size_t n) noexcept {
    sincosArrayOf<Lanes::Sse2Lanes>(x, s, c, n);
}
#endif

}  // namespace Math::SinCosArrays
