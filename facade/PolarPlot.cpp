#include "facade/PolarPlot.h"

#include <cmath>
#include <utility>

#include "math/ZRotation.h"
#include "math/SinCos.h"

namespace Velora {

std::vector<Vec2> PolarPlot(AngleFunction func, double minAng, double maxAng, std::uint32_t points) {
    // Our own copy, released on every way out of this function rather than at the caller's end of
    // statement.
    const AngleFunction f(std::move(func));
    std::vector<Vec2> plot;
    plot.reserve(points);

    if (points == 1) {
        // The step would divide by zero; the one sample sits at minAng.
        const double rho = f(minAng);
        plot.push_back(Vec2{Math::cos(minAng) * rho, Math::sin(minAng) * rho});
        return plot;
    }

    // points − 1 in 32-bit unsigned arithmetic, then converted; for points = 0 the loop never runs.
    const double step = (maxAng - minAng) / static_cast<double>(static_cast<std::uint32_t>(points - 1u));
    const ZRotation turn(step);
    Vec2 u{Math::cos(minAng), Math::sin(minAng)};
    for (std::uint32_t i = 0; i < points; ++i) {
        const double theta = minAng + static_cast<double>(i) * step;
        const double rho = f(theta);
        plot.push_back(Vec2{u[0] * rho, u[1] * rho});
        // The direction advances by rotation, never recomputed from theta.
        u = turn.apply(u);
    }
    return plot;
}

}  // namespace Velora
