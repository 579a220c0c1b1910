#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "math/Vector.h"

namespace Velora {

// Samples every indexStep-th point of a line quarter with `sample` and fills the other three
// quarters by symmetry: entry n + k = mirror1(entry n − 1 − k), then entry 2n + k =
// mirror2(entry 2n − 1 − k). `out` is cleared and reserved once for all 4·n entries, so its
// capacity carries over between calls and nothing is evaluated twice. One routine serves every
// element type (full amplitude vectors, their planar projections, origin points) so the values
// are bit-identical whichever caller asks.
template <typename T, typename Sample, typename Mirror1, typename Mirror2>
void sampleAndMirror(const std::vector<Vec2>& points, std::uint32_t indexStep, std::vector<T>& out,
                     Sample sample, Mirror1 mirror1, Mirror2 mirror2) {
    if (indexStep == 0) {
        throw std::invalid_argument("indexStep must be at least 1: a step of 0 never advances the sampling");
    }
    const std::size_t count = points.size();
    const std::size_t n = count == 0 ? 0 : (count - 1) / indexStep + 1;
    out.clear();
    if (n > out.max_size() / 4) {
        throw std::length_error("amplitude list: 4 entries per sampled point exceed the list's maximum size");
    }
    out.reserve(4 * n);

    const Vec2* src = points.data();
    for (std::size_t pos = 0, k = 0; k < n; ++k, pos += indexStep) out.push_back(sample(src[pos]));
    for (std::size_t k = 0; k < n; ++k) out.push_back(mirror1(out[n - 1 - k]));
    for (std::size_t k = 0; k < 2 * n; ++k) out.push_back(mirror2(out[2 * n - 1 - k]));
}

}  // namespace Velora
