#include "math/SinCos.h"

#include <cmath>

// Placeholder bodies: the library's own correctly rounded forms replace these.
namespace Math {

double sin(double x) noexcept { return std::sin(x); }
double cos(double x) noexcept { return std::cos(x); }
SinCos sincos(double x) noexcept { return {std::sin(x), std::cos(x)}; }

void sincos(const double* x, double* s, double* c, std::size_t n) noexcept {
    for (std::size_t i = 0; i < n; ++i) {
        if (s) s[i] = std::sin(x[i]);
        if (c) c[i] = std::cos(x[i]);
    }
}

}  // namespace Math
