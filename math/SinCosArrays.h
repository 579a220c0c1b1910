#pragma once

#include <cstddef>

// The array form of sincos once per SIMD target, each in its own translation unit built for that
// target; Math::sincos(x, s, c, n) picks one through activeSimdTarget(). Each equals the scalar
// form bit for bit. Either output may be null.
namespace Math::SinCosArrays {

void sse2(const double* x, double* s, double* c, std::size_t n) noexcept;
void avx2(const double* x, double* s, double* c, std::size_t n) noexcept;
void avx512(const double* x, double* s, double* c, std::size_t n) noexcept;
void neon(const double* x, double* s, double* c, std::size_t n) noexcept;

}  // namespace Math::SinCosArrays
