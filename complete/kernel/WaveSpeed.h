#pragma once

#include <bit>
#include <cstdint>

#include "math/ForceInline.h"

namespace Velora {

// x / c, the division every formula of the charge writes, either as that division or, where c is a
// power of two, as the product x·(1/c): then 1/c is exact and both are the one rounding of the same
// real number x·2^-k, so every x gives the same double (NaN, zeros, subnormals and overflow alike),
// at a fraction of a division's cost. The point queries divide; the batch multiplies where it may.
template <class L, bool byInverse>
struct WaveSpeed {
    double c;
    double inverse;

    VELORA_FORCE_INLINE L over(L x) const noexcept {
        if constexpr (byInverse) {
            return x * L(inverse);
        } else {
            return x / L(c);
        }
    }
};

// Whether 1/c is exact: c a power of two and a normal number (the reciprocal of a subnormal one
// overflows).
inline bool hasExactInverse(double c) noexcept {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(c);
    const std::uint64_t exponent = (bits >> 52) & 0x7ffu;
    return (bits & 0x000fffffffffffffu) == 0 && exponent != 0 && exponent != 0x7ffu;
}

}  // namespace Velora
