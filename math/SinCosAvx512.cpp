// The array sine and cosine for Avx512; CMake builds this file with the target's instruction set.
#include "math/SimdTarget.h"
#include "math/SinCosArrays.h"

#if defined(VELORA_SIMD_X86_WIDE)
#include "math/Avx512Lanes.h"
#include "math/SinCosLanes.h"
#endif

namespace Math::SinCosArrays {

#if defined(VELORA_SIMD_X86_WIDE)
void avx512(const double* x, double* s, double* c, std::size_t n) noexcept {
    sincosArrayOf<Lanes::Avx512Lanes>(x, s, c, n);
}
#endif

}  // namespace Math::SinCosArrays
