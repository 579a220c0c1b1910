#pragma once

#include <cmath>
#include <limits>

namespace Math {

// √(a² + b²) from IEEE operations alone, the same bits on every platform (the C library's hypot
// rounds differently on each). Where a² + b² would overflow or lose its digits to underflow, both
// are first scaled by a power of two towards 1 and the root scaled back, all exactly: in between
// it is sqrt(a·a + b·b) itself.
inline double hypot(double a, double b) noexcept {
    a = std::abs(a);
    b = std::abs(b);
    if (std::isinf(a) || std::isinf(b)) return std::numeric_limits<double>::infinity();
    const double m = a > b ? a : b;
    if (std::isnan(m) || std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    if (m == 0.0 || (m > 0x1p-500 && m < 0x1p500)) return std::sqrt(a * a + b * b);
    const int scale = std::ilogb(m);
    const double as = std::ldexp(a, -scale), bs = std::ldexp(b, -scale);
    return std::ldexp(std::sqrt(as * as + bs * bs), scale);
}

}  // namespace Math
