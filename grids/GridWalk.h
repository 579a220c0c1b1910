#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "grids/Components.h"
#include "grids/GridPlane.h"
#include "grids/PlaneGrid.h"
#include "math/ForceInline.h"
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
    VELORA_FORCE_INLINE Vec2 point(std::uint32_t m) const noexcept { return grid.point(firstColumn + m, row); }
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

// A kernel's results for one run, component by component: component[c][m] is component c of the
// run's m-th point. Contiguous runs of one component, so that a vectorised kernel stores whole
// vectors of them.
template <std::size_t Dimension>
struct RunValues {
    std::array<std::array<double, gridRunLength>, Dimension> component;

    void set(std::uint32_t m, const Math::Vector<Dimension, double>& v) noexcept {
        for (std::size_t c = 0; c < Dimension; ++c) component[c][m] = v[c];
    }
    void set(std::uint32_t m, double v) noexcept
        requires(Dimension == 1)
    {
        component[0][m] = v;
    }
};

namespace detail {

// The selected components of a run's values, side by side for each point; N known to the compiler,
// so that the interleaving loop vectorises.
template <std::size_t N, typename T, std::size_t Dimension>
void storeRun(const RunValues<Dimension>& values, const ComponentSelection& selection, std::uint32_t length,
              T* destination) noexcept {
    std::array<const double*, N> from;
    for (std::size_t c = 0; c < N; ++c) from[c] = values.component[selection[c]].data();
    for (std::uint32_t m = 0; m < length; ++m) {
        for (std::size_t c = 0; c < N; ++c) destination[m * N + c] = static_cast<T>(from[c][m]);
    }
}

}  // namespace detail

// The grid contract every model's grid call keeps: one quantity over rows [rowBegin, rowEnd) of a
// grid in `plane`, the selected components of each point side by side, row by row into out (point
// (i, j) at ((j − rowBegin)·columns + i)·selection.count()), each narrowed to T by the IEEE
// conversion (round to nearest). Rows outside the grid (std::invalid_argument) and a destination
// too short for them (std::length_error) are refused before anything is written.
// kernel(run, values) writes the model's result for every point of the run to values (a
// RunValues<Dimension>); this stores the selected components. Returns the number of points written.
template <std::size_t Dimension, typename T, typename Kernel>
std::size_t fillGrid(const char* operation, const ComponentSelection& selection, GridPlane plane,
                     const PlaneGrid& grid, std::uint32_t rowBegin, std::uint32_t rowEnd, std::span<T> out,
                     Kernel&& kernel) {
    const std::size_t n = selection.count();
    // Room counted in whole points, so that no product of counts can overflow.
    const std::size_t points = checkGridRows(operation, grid, rowBegin, rowEnd, out.size() / n);
    T* const base = out.data();
    RunValues<Dimension> values;
    walkGridRows(grid, plane, rowBegin, rowEnd, [&](const GridRun& run) {
        kernel(run, values);
        T* const destination = base + run.offset * n;
        if (n == 1) {
            detail::storeRun<1>(values, selection, run.length, destination);
        } else if (n == 2) {
            detail::storeRun<2>(values, selection, run.length, destination);
        } else {
            detail::storeRun<3>(values, selection, run.length, destination);
        }
    });
    return points;
}

}  // namespace Velora
