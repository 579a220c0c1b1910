#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace Velora {

struct SinCos {
    double sin;
    double cos;
};

// Below this size a phase is reduced by π/2 in three parts (Cody–Waite) and its sine and cosine
// are taken from the fdlibm kernels: at most about one unit in the last place of the phase off the
// exact values, and never a branch, so that a loop of them vectorises. For |x| < 2^20·π/2 the
// reduction is exact; above, its error stays below the rounding of the phase itself. The sign of a
// zero sine is not kept.
inline constexpr double fastPhaseRange = 0x1p50;

// Sine and cosine of |x| < fastPhaseRange by the branch-free path (NaN for a NaN x).
inline SinCos reducedSinCos(double x) noexcept {
    constexpr double twoOverPi = 6.36619772367581382433e-01;
    constexpr double shifter = 0x1.8p52;  // adding it rounds to an integer held in the low bits
    constexpr double pio2_1 = 1.57079632673412561417e+00;  // π/2 in three parts of 33, 33, 53 bits
    constexpr double pio2_2 = 6.07710050630396597660e-11;
    constexpr double pio2_3 = 2.02226624871116645580e-21;
    const double shifted = x * twoOverPi + shifter;
    const double n = shifted - shifter;
    const auto quadrant = std::bit_cast<std::uint64_t>(shifted);
    const double y = ((x - n * pio2_1) - n * pio2_2) - n * pio2_3;
    const double z = y * y;
    const double sinY = y + (y * z) * (-1.66666666666666324348e-01 +
                                       z * (8.33333333332248946124e-03 +
                                            z * (-1.98412698298579493134e-04 +
                                                 z * (2.75573137070700676789e-06 +
                                                      z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)))));
    const double half = 0.5 * z, w = 1.0 - half;
    const double cosY = w + (((1.0 - w) - half) +
                             (z * z) * (4.16666666666666019037e-02 +
                                        z * (-1.38888888888741095749e-03 +
                                             z * (2.48015872894767294178e-05 +
                                                  z * (-2.75573143513906633035e-07 +
                                                       z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11))))));
    // Quadrant q: (sin, cos) of x = (sinY, cosY), (cosY, −sinY), (−sinY, −cosY), (−cosY, sinY).
    const bool odd = (quadrant & 1) != 0;
    const double s = odd ? cosY : sinY, c = odd ? sinY : cosY;
    return {(quadrant & 2) != 0 ? -s : s, ((quadrant + 1) & 2) != 0 ? -c : c};
}

// Sine and cosine of any phase: the branch-free path below fastPhaseRange, the standard library's
// above (where the phase is known to no better than a quarter turn anyway) and for ±∞.
inline SinCos phaseSinCos(double x) noexcept {
    if (std::abs(x) < fastPhaseRange) return reducedSinCos(x);
    return {std::sin(x), std::cos(x)};
}

}  // namespace Velora
