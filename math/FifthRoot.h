#pragma once

#include <cmath>
#include <limits>

namespace Math {

// x^(1/5) from IEEE operations alone, so the same bits on every platform (unlike the C library's
// pow): x = m·2^(5q + r) with m in [0.5, 1) and r in [0, 4], both found exactly, then Newton's
// iteration for y⁵ = m·2^r from a start within 2.5 % of the root, and the root scaled by 2^q.
// Each step squares the relative error (times 2), so five steps end at the rounding of the
// last one: within a few units in the last place, not necessarily the nearest double.
// 0, +∞ and NaN give themselves; a negative x gives NaN, as pow(x, 0.2) does.
inline double fifthRoot(double x) noexcept {
    if (x < 0.0) return std::numeric_limits<double>::quiet_NaN();
    if (!(x > 0.0) || !std::isfinite(x)) return x;
    int e = 0;
    const double m = std::frexp(x, &e);
    int q = e / 5, r = e % 5;
    if (r < 0) {
        r += 5;
        --q;
    }
    // 2^(r/5) for r = 0 … 4, to double precision; only the start depends on them.
    constexpr double rootsOfTwo[5] = {1.0, 1.148698354997035, 1.3195079107728942, 1.515716566510398,
                                      1.7411011265922482};
    const double a = std::ldexp(m, r);
    double y = (0.7 + 0.3 * m) * rootsOfTwo[r];
    for (int step = 0; step < 5; ++step) {
        const double y2 = y * y, y4 = y2 * y2;
        y -= (y4 * y - a) / (5.0 * y4);
    }
    return std::ldexp(y, q);
}

}  // namespace Math
