#pragma once

// Division, square root and negation of eight AVX-512 lanes, each the IEEE operation of
// math/ScalarLaneOps.h. AVX-512F only; include only in code compiled for it.
#include <immintrin.h>

#include "math/Avx512Lanes.h"

namespace Math::Lanes {

inline Avx512Lanes operator/(Avx512Lanes a, Avx512Lanes b) { return _mm512_div_pd(a.v, b.v); }
inline Avx512Lanes operator-(Avx512Lanes a) { return Avx512Lanes::xorBits(a.v, _mm512_set1_pd(-0.0)); }
// The masked form with a defined source: GCC 12 warns that the plain one reads an undefined one.
inline Avx512Lanes sqrtOf(Avx512Lanes a) { return _mm512_mask_sqrt_pd(_mm512_setzero_pd(), 0xff, a.v); }

}  // namespace Math::Lanes
