#pragma once

#include <cstdint>

namespace Math::PiBits {

// 2/π = Σ twoOverPi[j]·2^(-32(j+1)): enough bits to reduce every double (exponents up to 2^1023 need
// the first 31 words; the rest is the precision kept below the binary point).
constexpr int twoOverPiWords = 56;
extern const std::uint32_t twoOverPi[twoOverPiWords];

// π/4 = Σ piOverFour[j]·2^(-32(j+1)).
constexpr int piOverFourWords = 12;
extern const std::uint32_t piOverFour[piOverFourWords];

}  // namespace Math::PiBits
