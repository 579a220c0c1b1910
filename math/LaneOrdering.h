#pragma once

#include <limits>

#include "math/ScalarLane.h"
#include "math/ScalarLaneOps.h"

// std::max, std::clamp and std::isfinite over any lane type (plain double or a SIMD wrapper), by
// comparisons and selections with the standard functions' results for every input, NaN included:
// std::max(a, b) is (a < b) ? b : a, and std::clamp(v, lo, hi) is v < lo ? lo : (hi < v ? hi : v).
namespace Math::Lanes {

template <class L>
inline L maxOf(L a, L b) {
    return select(a < b, b, a);
}

template <class L>
inline L clampOf(L v, L lo, L hi) {
    return select(v < lo, lo, select(hi < v, hi, v));
}

// Neither infinite nor NaN.
template <class L>
inline auto isFiniteOf(L v) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    return absOf(v) < L(infinity);
}

}  // namespace Math::Lanes
