#pragma once

#include "math/SinCos.h"

// The exact path of the library's sine and cosine: the argument reduced by all the bits of 2/π it
// needs (Payne and Hanek, "Radian reduction for trigonometric functions", SIGNUM Newsletter 18, 1983)
// and the series summed in 320-bit fixed point. It decides every double: the hardest cases of sin and
// cos over the doubles lie about 2^-120 relative from a rounding boundary (Lefèvre and Muller, "Worst
// cases for correct rounding of the elementary functions in double precision", ARITH 15, 2001), and
// this path's error is below 2^-190 relative. Slow (microseconds); the fast path uses it only when its
// rounding test cannot decide.
namespace Math::ExactSinCos {

// sin x and cos x, each correctly rounded to nearest, for every double (∞ and NaN give NaN).
SinCos sinCos(double x) noexcept;

// For finite |x| ≥ 2^-27: |x| = (4j + quadrant)·π/2 + (hi + lo), |hi + lo| ≤ π/4, with
// |hi + lo - r| ≤ 2^-105·|r| where r is the exact remainder.
void reduce(double ax, int& quadrant, double& hi, double& lo) noexcept;

}  // namespace Math::ExactSinCos
