#include "lines/StreamFunctionBatch.h"

#include <algorithm>
#include <cmath>

#include "math/SinCos.h"

namespace Velora {

namespace {
// Points per array call: long enough runs for the widest SIMD target, short enough for the cache.
constexpr std::size_t run = 256;
}  // namespace

void StreamFunctionBatch::evaluate(std::span<const Vec2> points, std::span<double> values) {
    const WaveData& w = field.waveData();
    phases.resize(run);
    sines.resize(run);
    cosines.resize(run);
    for (std::size_t begin = 0; begin < points.size(); begin += run) {
        const std::size_t n = std::min(run, points.size() - begin);
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2 p = points[begin + i];
            phases[i] = field.phase(Vec3{p[0], 0.0, p[1]}, t);
        }
        Math::sincos(phases.data(), sines.data(), cosines.data(), n);
        for (std::size_t i = 0; i < n; ++i) {
            // The point form's Ψ = sin²θ·(p(t_r)/r + ṗ(t_r)/c), the same operations in its order.
            const double x = points[begin + i][0], y = 0.0, z = points[begin + i][1];
            const double r2 = (z * z + y * y) + x * x;
            const double r = std::sqrt(r2);
            const double moment = w.amplitudeDipoleMoment * cosines[i];
            const double momentRate = -(w.circularFrequency * w.amplitudeDipoleMoment) * sines[i];
            values[begin + i] = ((x * x) / r2) * (moment / r + momentRate / w.speed);
        }
    }
}

}  // namespace Velora
