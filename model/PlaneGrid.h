#pragma once

#include <cstddef>
#include <cstdint>

#include "math/Vector.h"

namespace Velora {

// A regular grid of points in a plane: `columns` points along the plane's first axis and `rows`
// along its second. Point (i, j) is (origin[0] + i·spacing[0], origin[1] + j·spacing[1]), each
// coordinate formed from the index, never by repeated addition, so every point is exact to one
// rounding wherever a row starts. Results over a grid are stored row by row: point (i, j) at
// index j·columns + i. A batch over rows [rowBegin, rowEnd) writes (rowEnd − rowBegin)·columns
// entries, so callers can split one grid's rows between their own threads.
struct PlaneGrid {
    Vec2 origin;
    Vec2 spacing;
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;

    // Never overflows: both factors are 32-bit and the product is formed in 64 bits.
    std::uint64_t pointCount() const noexcept { return static_cast<std::uint64_t>(columns) * rows; }

    Vec2 point(std::uint32_t i, std::uint32_t j) const noexcept {
        return {origin[0] + static_cast<double>(i) * spacing[0], origin[1] + static_cast<double>(j) * spacing[1]};
    }
};

}  // namespace Velora
