#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "grids/Components.h"
#include "grids/GridPlane.h"
#include "grids/PlaneGrid.h"
#include "math/Vector.h"

namespace Velora {

// The longest run of points the walk hands a kernel at once: long enough for a vectorised or
// interleaved kernel to fill its lanes, short enough for its buffers to stay on the stack.
inline constexpr std::uint32_t gridRunLength = 64;

// Consecutive points of one grid row, x varying: columns [firstColumn, firstColumn + length) of
// row `row`, whose results go to points [offset, offset + length) of the destination. Holds its
// own copy of the grid and the plane, which no store into a destination can touch, so a kernel's
// loop over the run may be counted and vectorised.
struct GridRun {
    PlaneGrid grid;
    GridPlane plane;
    std::uint32_t row;
    std::uint32_t firstColumn;
    std::uint32_t length;
    std::size_t offset;

    // The run's m-th grid point (u, v), and the position in space it stands for.
    Vec2 point(std::uint32_t m) const noexcept { return grid.point(firstColumn + m, row); }
    Vec3 position(std::uint32_t m) const noexcept { return plane.position(point(m)); }
};

// The one walk over rows [rowBegin, rowEnd) of a grid, which the caller has checked
// (checkGridRows): kernel(run) for each run, row by row and left to right, so the runs' offsets
// count the points from 0 in the order they are stored.
template <typename Kernel>
void walkGridRows(const PlaneGrid& grid, GridPlane plane, std::uint32_t rowBegin, std::uint32_t rowEnd,
                  Kernel&& kernel) {
    if (grid.columns == 0) return;  // no points, however many rows
    std::size_t offset = 0;
    for (std::uint32_t j = rowBegin; j < rowEnd; ++j) {
        for (std::uint32_t i = 0; i < grid.columns; i += gridRunLength) {
            const std::uint32_t n = grid.columns - i < gridRunLength ? grid.columns - i : gridRunLength;
            kernel(GridRun{grid, plane, j, i, n, offset});
            offset += n;
        }
    }
}

namespace detail {

inline double component(double v, std::size_t) noexcept { return v; }

template <std::size_t N>
double component(const Math::Vector<N, double>& v, std::size_t i) noexcept {
    return v[i];
}

}  // namespace detail

// The selected components of one result, side by side from `out`, each narrowed to T by the
// IEEE conversion (round to nearest).
template <typename T, typename R>
void storeComponents(const R& result, const ComponentSelection& selection, T* out) noexcept {
    for (std::size_t c = 0; c < selection.count(); ++c) {
        out[c] = static_cast<T>(detail::component(result, selection[c]));
    }
}

// The grid contract every model's grid call keeps: one quantity over rows [rowBegin, rowEnd) of a
// grid in `plane`, the selected components of each point side by side, row by row into out (point
// (i, j) at ((j − rowBegin)·columns + i)·selection.count()). Rows outside the grid
// (std::invalid_argument) and a destination too short for them (std::length_error) are refused
// before anything is written. kernel(run, results) writes the model's result R for each point of
// the run to results[0, run.length); this stores them. Returns the number of points written.
template <typename R, typename T, typename Kernel>
std::size_t fillGrid(const char* operation, const ComponentSelection& selection, GridPlane plane,
                     const PlaneGrid& grid, std::uint32_t rowBegin, std::uint32_t rowEnd, std::span<T> out,
                     Kernel&& kernel) {
    const std::size_t n = selection.count();
    // Room counted in whole points, so that no product of counts can overflow.
    const std::size_t points = checkGridRows(operation, grid, rowBegin, rowEnd, out.size() / n);
    T* const base = out.data();
    std::array<R, gridRunLength> results;
    walkGridRows(grid, plane, rowBegin, rowEnd, [&](const GridRun& run) {
        kernel(run, results.data());
        T* const destination = base + run.offset * n;
        for (std::uint32_t m = 0; m < run.length; ++m) storeComponents(results[m], selection, destination + m * n);
    });
    return points;
}

}  // namespace Velora
