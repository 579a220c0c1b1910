#pragma once

#include <cstddef>

namespace Math {

// Sine and cosine of a double, correctly rounded (to nearest) for every finite argument, so the
// same bits on every platform, compiler and SIMD width; ±∞ and NaN give NaN, errno is untouched.
// Method and error bounds: math/SinCosFirstTier.h, math/SinCosKernel.h and math/ExactSinCos.h.
struct SinCos {
    double sin;
    double cos;
};

double sin(double x) noexcept;
double cos(double x) noexcept;
SinCos sincos(double x) noexcept;

// n values at once: s[i] = sin(x[i]), c[i] = cos(x[i]), each equal to the scalar forms bit for
// bit, on the widest SIMD target the processor has (math/SimdTarget.h). Either output may be null
// to skip it; outputs must not overlap the input.
void sincos(const double* x, double* s, double* c, std::size_t n) noexcept;

}  // namespace Math
