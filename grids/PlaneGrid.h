#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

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

// The entries a batch over rows [rowBegin, rowEnd) writes, after checking the rows against the
// grid and the room in a destination of `capacity` entries. Throws std::invalid_argument for a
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

// Writes f(point) for every point of rows [rowBegin, rowEnd), row by row, into out. The plain walk
// of a grid, one point after the other: a loop the compiler can vectorise when f inlines.
template <typename T, typename F>
std::size_t fillGridRows(const char* operation, const PlaneGrid& grid, std::uint32_t rowBegin, std::uint32_t rowEnd,
                         std::span<T> out, F&& f) {
    const std::size_t count = checkGridRows(operation, grid, rowBegin, rowEnd, out.size());
    // A grid without columns has no points, however many rows it names: no walk down them.
    if (count == 0) return 0;
    std::size_t k = 0;
    for (std::uint32_t j = rowBegin; j < rowEnd; ++j) {
        for (std::uint32_t i = 0; i < grid.columns; ++i) out[k++] = f(grid.point(i, j));
    }
    return count;
}

// Calls visit(k, at(point)) for every point of rows [rowBegin, rowEnd), in the order and with the
// points of fillGridRows, k counting from 0; the rows must have been checked (checkGridRows). For
// point operations that are calls rather than inlined loops: the points, mapped by `at` (to a
// position in space, say), are made a run at a time into a small buffer and then visited from it.
// A field evaluated at a position just computed ties each point to the next, while from the buffer
// the evaluations of neighbouring points overlap (more than twice as fast for the dipole's field).
template <typename At, typename V>
void forEachGridPoint(const PlaneGrid& grid, std::uint32_t rowBegin, std::uint32_t rowEnd, At&& at, V&& visit) {
    if (grid.columns == 0) return;  // no points, however many rows
    constexpr std::uint32_t runLength = 64;
    std::array<decltype(at(Vec2{})), runLength> run;
    std::size_t k = 0;
    for (std::uint32_t j = rowBegin; j < rowEnd; ++j) {
        for (std::uint32_t i = 0; i < grid.columns; i += runLength) {
            const std::uint32_t n = grid.columns - i < runLength ? grid.columns - i : runLength;
            for (std::uint32_t m = 0; m < n; ++m) run[m] = at(grid.point(i + m, j));
            for (std::uint32_t m = 0; m < n; ++m) visit(k++, run[m]);
        }
    }
}

// Throws std::length_error, naming `operation`, when `count` positions do not fit a destination of
// `capacity` entries.
inline void checkPositions(const char* operation, std::size_t count, std::size_t capacity) {
    if (count > capacity) {
        throw std::length_error(std::string(operation) + ": " + std::to_string(count) +
                                " positions do not fit a destination of " + std::to_string(capacity));
    }
}

// Writes f(position) for every position into out; std::length_error before anything is written
// when out is shorter than positions.
template <typename T, typename P, typename F>
std::size_t fillPositions(const char* operation, std::span<const P> positions, std::span<T> out, F&& f) {
    checkPositions(operation, positions.size(), out.size());
    for (std::size_t k = 0; k < positions.size(); ++k) out[k] = f(positions[k]);
    return positions.size();
}

}  // namespace Velora
