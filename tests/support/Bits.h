#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "math/Vector.h"

namespace VeloraTest {

// The bit pattern of a double: comparing these checks the rounding and the sign of zero exactly.
inline std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }
inline std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// Bit for bit (the same rounding and the same sign of zero), except that a NaN only needs to meet
// a NaN: which NaN an operation yields is not fixed (the compiler may move a negation across a
// product, or hand the operands over in another order, and processors differ in their default NaN).
inline bool sameBits(double a, double b) { return (std::isnan(a) && std::isnan(b)) || bits(a) == bits(b); }
inline bool sameBits(float a, float b) { return (std::isnan(a) && std::isnan(b)) || bits(a) == bits(b); }

// Vectors: every component by the rule above.
template <std::size_t N, typename T>
bool sameBits(const Math::Vector<N, T>& a, const Math::Vector<N, T>& b) {
    for (std::size_t i = 0; i < N; ++i) {
        if (!sameBits(a[i], b[i])) return false;
    }
    return true;
}

// The expectation of sameBits, naming `where` and, for a vector, the first component that differs,
// with both values to the last bit.
template <typename T>
void expectSameBits(T actual, T expected, const std::string& where = {}) {
    EXPECT_TRUE(sameBits(actual, expected)) << where << ": " << std::hexfloat << actual << " against " << expected;
}
template <std::size_t N, typename T>
void expectSameBits(const Math::Vector<N, T>& actual, const Math::Vector<N, T>& expected, const std::string& where = {}) {
    for (std::size_t i = 0; i < N; ++i) {
        if (!sameBits(actual[i], expected[i])) {
            ADD_FAILURE() << where << " [" << i << "]: " << std::hexfloat << actual[i] << " against " << expected[i];
            return;
        }
    }
}

// Two lists entry by entry, by sameBits; names the first entry that differs.
template <typename List>
void expectSameBitsEach(const List& actual, const List& expected, const std::string& where = {}) {
    ASSERT_EQ(actual.size(), expected.size()) << where;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (!sameBits(actual[i], expected[i])) {
            ADD_FAILURE() << where << " differs first at entry " << i;
            return;
        }
    }
}

}  // namespace VeloraTest
