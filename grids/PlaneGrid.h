#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "math/ForceInline.h"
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

    VELORA_FORCE_INLINE Vec2 point(std::uint32_t i, std::uint32_t j) const noexcept {
        return {origin[0] + static_cast<double>(i) * spacing[0], origin[1] + static_cast<double>(j) * spacing[1]};
    }
};

// The points a batch over rows [rowBegin, rowEnd) writes, after checking the rows against the
// grid and the room in a destination of `capacity` points. Throws std::invalid_argument for a
// row range outside the grid and std::length_error when the destination is too short, before
// anything is written; `operation` names the caller in the message.
inline std::size_t checkGridRows(const char* operation, const PlaneGrid& grid, std::uint32_t rowBegin,
                                 std::uint32_t rowEnd, std::size_t capacity) {
    if (rowBegin > rowEnd || rowEnd > grid.rows) {
        throw std::invalid_argument(std::string(operation) + ": rows [" + std::to_string(rowBegin) + ", " +
                                    std::to_string(rowEnd) + ") lie outside a grid of " +
                                    std::to_string(grid.rows) + " rows");
    }
    const std::uint64_t needed = static_cast<std::uint64_t>(rowEnd - rowBegin) * grid.columns;
    if (needed > capacity) {
        throw std::length_error(std::string(operation) + ": " + std::to_string(needed) +
                                " grid points do not fit a destination of " + std::to_string(capacity));
    }
    return static_cast<std::size_t>(needed);
}

// Throws std::length_error, naming `operation`, when `count` positions do not fit a destination of
// `capacity` entries.
inline void checkPositions(const char* operation, std::size_t count, std::size_t capacity) {
    if (count > capacity) {
        throw std::length_error(std::string(operation) + ": " + std::to_string(count) +
                                " positions do not fit a destination of " + std::to_string(capacity));
    }
}

}  // namespace Velora
