#pragma once

// Division, square root and negation of four AVX lanes, each the IEEE operation of
// math/ScalarLaneOps.h. Include only in code compiled for AVX2.
#include <immintrin.h>

#include "math/Avx2Lanes.h"

namespace Math::Lanes {

inline Avx2Lanes operator/(Avx2Lanes a, Avx2Lanes b) { return _mm256_div_pd(a.v, b.v); }
inline Avx2Lanes operator-(Avx2Lanes a) { return _mm256_xor_pd(a.v, _mm256_set1_pd(-0.0)); }
inline Avx2Lanes sqrtOf(Avx2Lanes a) { return _mm256_sqrt_pd(a.v); }

}  // namespace Math::Lanes
