#include "lines/StreamFunctionBatch.h"

#include <algorithm>

#include "math/SinCos.h"

namespace Velora {

namespace {
// Points per array call: long enough runs for the widest SIMD target, short enough for the cache.
constexpr std::size_t run = 256;
}  // namespace

void StreamFunctionBatch::evaluate(std::span<const Vec2> points, std::span<double> values) {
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
            values[begin + i] = field.streamFunctionFor(points[begin + i], Math::SinCos{sines[i], cosines[i]});
        }
    }
}

}  // namespace Velora
