#pragma once

#include <bit>
#include <cstdint>

namespace VeloraTest {

// The bit pattern of a double: comparing these checks the rounding and the sign of zero exactly.
inline std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

}  // namespace VeloraTest
