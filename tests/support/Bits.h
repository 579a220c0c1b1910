#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace VeloraTest {

// The bit pattern of a double: comparing these checks the rounding and the sign of zero exactly.
inline std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// Bit for bit (the same rounding and the same sign of zero), except that a NaN only needs to meet
// a NaN: which NaN an operation yields is not fixed (the compiler may move a negation across a
// product, or hand the operands over in another order, and processors differ in their default NaN).
inline bool sameBits(double a, double b) { return (std::isnan(a) && std::isnan(b)) || bits(a) == bits(b); }
inline bool sameBits(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

}  // namespace VeloraTest
