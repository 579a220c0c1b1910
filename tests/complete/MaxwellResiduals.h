#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "math/Vector.h"

namespace VeloraTest {

// Maxwell's equations in the library's units (Coulomb factor 1, E and B of a plane wave the same
// size) away from every source: div E = 0, div B = 0, curl E + (1/c)·∂B/∂t = 0 and
// curl B − (1/c)·∂E/∂t = 0. Each residual is divided by the size of the terms it balances, so it
// measures the relative error of the central differences: O(h²) plus rounding over h.
struct MaxwellResiduals {
    double divergenceE;
    double divergenceB;
    double faraday;
    double ampere;

    double largest() const { return std::max({divergenceE, divergenceB, faraday, ampere}); }
};

// `fields(pos, t)` returns a struct with Vec3 members `electric` and `magnetic`. h is the space step
// and dt the time step of the central differences.
template <typename Fields>
MaxwellResiduals maxwellResiduals(const Fields& fields, Velora::Vec3 pos, double t, double c, double h, double dt) {
    using Velora::Vec3;
    // d[i][k]: ∂F_k/∂x_i for E (0) and B (1).
    double dE[3][3], dB[3][3];
    for (std::size_t i = 0; i < 3; ++i) {
        Vec3 step{};
        step[i] = h;
        const auto plus = fields(pos + step, t), minus = fields(pos - step, t);
        for (std::size_t k = 0; k < 3; ++k) {
            dE[i][k] = (plus.electric[k] - minus.electric[k]) / (2.0 * h);
            dB[i][k] = (plus.magnetic[k] - minus.magnetic[k]) / (2.0 * h);
        }
    }
    const auto later = fields(pos, t + dt), earlier = fields(pos, t - dt);
    const Vec3 eRate = (later.electric - earlier.electric) / (2.0 * dt);
    const Vec3 bRate = (later.magnetic - earlier.magnetic) / (2.0 * dt);
    const Vec3 curlE{dE[1][2] - dE[2][1], dE[2][0] - dE[0][2], dE[0][1] - dE[1][0]};
    const Vec3 curlB{dB[1][2] - dB[2][1], dB[2][0] - dB[0][2], dB[0][1] - dB[1][0]};
    const auto sumOfSizes = [](const double (&d)[3][3]) {
        double s = 0.0;
        for (std::size_t i = 0; i < 3; ++i) s += std::abs(d[i][i]);
        return s;
    };
    const auto curlSize = [](const double (&d)[3][3]) {
        double s = 0.0;
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t k = 0; k < 3; ++k)
                if (i != k) s += std::abs(d[i][k]);
        return s;
    };
    return {std::abs(dE[0][0] + dE[1][1] + dE[2][2]) / std::max(sumOfSizes(dE), curlSize(dE)),
            std::abs(dB[0][0] + dB[1][1] + dB[2][2]) / std::max(sumOfSizes(dB), curlSize(dB)),
            length(curlE + bRate / c) / (curlSize(dE) + length(bRate) / c),
            length(curlB - eRate / c) / (curlSize(dB) + length(eRate) / c)};
}

}  // namespace VeloraTest
