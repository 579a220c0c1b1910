#pragma once

#include <cstddef>

#include "complete/kernel/ChargeParameters.h"

// The charge's fields at many points once per SIMD target, each in its own translation unit built
// for that target (complete/kernel/RetardedChargeLanes.h); RetardedChargeField picks one through
// Math::activeSimdTarget(). positions holds x, y, z of n points, out receives E then B of each (six
// doubles), zNow is z_c(t), exactInverse is hasExactInverse(p.c) (complete/kernel/WaveSpeed.h).
// Each equals the point queries bit for bit.
namespace Velora::RetardedChargeKernels {

void scalar(const ChargeParameters& p, bool exactInverse, double t, double zNow, const double* positions,
            std::size_t n, double* out) noexcept;
void sse2(const ChargeParameters& p, bool exactInverse, double t, double zNow, const double* positions,
          std::size_t n, double* out) noexcept;
void avx2(const ChargeParameters& p, bool exactInverse, double t, double zNow, const double* positions,
          std::size_t n, double* out) noexcept;
void avx512(const ChargeParameters& p, bool exactInverse, double t, double zNow, const double* positions,
            std::size_t n, double* out) noexcept;
void neon(const ChargeParameters& p, bool exactInverse, double t, double zNow, const double* positions,
          std::size_t n, double* out) noexcept;

}  // namespace Velora::RetardedChargeKernels
