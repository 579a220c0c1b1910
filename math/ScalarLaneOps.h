#pragma once

#include <cmath>

#include "math/ScalarLane.h"

// Beyond the sine kernel's operations (math/ScalarLane.h): the division, square root, negation
// and mask bits that the retarded-time solve and the charge's fields need, for a plain double. Each
// SIMD lane type has the same names in its own header (math/Sse2LaneOps.h, Avx2LaneOps.h,
// Avx512LaneOps.h, NeonLaneOps.h), each operation the IEEE one, correctly rounded.
namespace Math::Lanes {

inline double sqrtOf(double v) { return std::sqrt(v); }
inline unsigned maskBits(bool m) { return m ? 1u : 0u; }

}  // namespace Math::Lanes
