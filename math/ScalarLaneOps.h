#pragma once

#include <cmath>

#include "math/ScalarLane.h"

// Beyond the sine kernel's operations (math/ScalarLane.h): the division, square root, negation,
// selection and mask bits that the retarded-time solve and the charge's fields need, for a plain double. Each
// SIMD lane type has the same names in its own header (math/Sse2LaneOps.h, Avx2LaneOps.h,
// Avx512LaneOps.h, NeonLaneOps.h), each operation the IEEE one, correctly rounded.
namespace Math::Lanes {

inline double sqrtOf(double v) { return std::sqrt(v); }
inline unsigned maskBits(bool m) { return m ? 1u : 0u; }
// select(m, a, b) in the fewest instructions the target has (one blend on AVX2 rather than three
// logical operations); the same value in every lane. For one double that is the plain choice,
// which a point query's well-predicted branches take without the round trips through integer
// registers that select's bit masks cost.
inline double blend(bool m, double a, double b) { return m ? a : b; }

}  // namespace Math::Lanes
