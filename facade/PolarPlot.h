#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "math/Vector.h"

namespace Velora {

// A real function of an angle in radians; it may be empty.
using AngleFunction = std::function<double(double)>;

// Samples func over [minAng, maxAng] into `points` polar points func(θ)·(cos θ, sin θ). The
// direction is advanced by one repeated rotation, the angle passed to func formed afresh from i.
std::vector<Vec2> PolarPlot(AngleFunction func, double minAng, double maxAng, std::uint32_t points);

}  // namespace Velora
