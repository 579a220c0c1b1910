#pragma once

// Division, square root and negation of two SSE2 lanes, each the IEEE operation of math/ScalarLaneOps.h.
#include <emmintrin.h>

#include "math/Sse2Lanes.h"

namespace Math::Lanes {

inline Sse2Lanes operator/(Sse2Lanes a, Sse2Lanes b) { return _mm_div_pd(a.v, b.v); }
inline Sse2Lanes operator-(Sse2Lanes a) { return _mm_xor_pd(a.v, _mm_set1_pd(-0.0)); }
inline Sse2Lanes sqrtOf(Sse2Lanes a) { return _mm_sqrt_pd(a.v); }

}  // namespace Math::Lanes
