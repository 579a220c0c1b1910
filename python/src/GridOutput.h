#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "Arguments.h"
#include "grids/GridPlane.h"
#include "grids/PlaneGrid.h"

namespace VeloraPython {

namespace py = pybind11;

// Rows [begin, end) of a grid: the whole grid for None, else a (begin, end) pair, checked against
// the grid by the library's own rule.
struct GridRows {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
};

inline GridRows gridRows(const char* operation, const Velora::PlaneGrid& grid, py::handle rows) {
    GridRows r{0, grid.rows};
    if (!rows.is_none()) {
        const auto pair = py::reinterpret_borrow<py::object>(rows).cast<py::sequence>();
        if (pair.size() != 2) throw py::value_error(std::string(operation) + ": rows must be a (begin, end) pair");
        r = {toCount(pair[0], "rows[0]"), toCount(pair[1], "rows[1]")};
    }
    Velora::checkGridRows(operation, grid, r.begin, r.end, std::numeric_limits<std::size_t>::max());
    return r;
}

namespace detail {

inline bool isFloatDtype(const py::dtype& d, py::ssize_t size) {
    return d.kind() == 'f' && d.itemsize() == size && py::cast<bool>(d.attr("isnative"));
}

}  // namespace detail

// One grid call: resolves the rows, then writes into `out` (refused with nothing written unless it
// is a C-contiguous, writeable float32 or float64 array of shape (rows, columns[, components])) or
// into a new array of `dtype` (float64 when None); fill(data, entries, rows) runs with the GIL
// released and data a double* or float*, over `threads` bands of the rows.
// Runs fill over rows r in `threads` bands of rows, each on its own thread (the library's batches
// may fill disjoint rows of one destination at once); the first error is rethrown after all end.
template <typename T, typename Fill>
void fillBands(T* data, std::size_t columnsTimesComponents, GridRows r, unsigned threads, const Fill& fill) {
    const std::uint32_t rows = r.end - r.begin;
    const unsigned bands = std::max(1u, std::min<unsigned>(threads, rows));
    if (bands == 1) {
        fill(data, rows * columnsTimesComponents, r);
        return;
    }
    std::vector<std::thread> workers;
    std::vector<std::exception_ptr> errors(bands);
    for (unsigned b = 0; b < bands; ++b) {
        const GridRows band{r.begin + static_cast<std::uint32_t>(std::uint64_t{rows} * b / bands),
                            r.begin + static_cast<std::uint32_t>(std::uint64_t{rows} * (b + 1) / bands)};
        workers.emplace_back([&, band, b] {
            try {
                fill(data + (band.begin - r.begin) * columnsTimesComponents,
                     (band.end - band.begin) * columnsTimesComponents, band);
            } catch (...) {
                errors[b] = std::current_exception();
            }
        });
    }
    for (auto& w : workers) w.join();
    for (const auto& e : errors) {
        if (e) std::rethrow_exception(e);
    }
}

template <typename Fill>
py::array gridCall(const char* operation, const Velora::PlaneGrid& grid, py::handle rows, std::size_t components,
                   py::handle out, py::handle dtype, const Fill& fill, unsigned threads = 1) {
    const GridRows r = gridRows(operation, grid, rows);
    std::vector<py::ssize_t> shape{static_cast<py::ssize_t>(r.end - r.begin), static_cast<py::ssize_t>(grid.columns)};
    if (components != 1) shape.push_back(static_cast<py::ssize_t>(components));

    py::array target;
    if (out.is_none()) {
        const py::dtype d = dtype.is_none() ? py::dtype::of<double>() : py::dtype::from_args(py::reinterpret_borrow<py::object>(dtype));
        if (!detail::isFloatDtype(d, 8) && !detail::isFloatDtype(d, 4)) {
            throw py::value_error(std::string(operation) + ": dtype must be float64 or float32, not " +
                                  py::str(py::handle(d)).cast<std::string>());
        }
        target = py::array(d, shape);
    } else {
        if (!py::isinstance<py::array>(out)) {
            throw py::type_error(std::string(operation) + ": out must be a NumPy array");
        }
        target = py::reinterpret_borrow<py::array>(out);
        const std::string name = std::string(operation) + ": out";
        if (!detail::isFloatDtype(target.dtype(), 8) && !detail::isFloatDtype(target.dtype(), 4)) {
            throw py::value_error(name + " must be float64 or float32, not " + py::str(py::handle(target.dtype())).cast<std::string>());
        }
        if (!dtype.is_none() &&
            !py::cast<bool>(target.dtype().attr("__eq__")(py::dtype::from_args(py::reinterpret_borrow<py::object>(dtype))))) {
            throw py::value_error(name + " is " + py::str(py::handle(target.dtype())).cast<std::string>() +
                                  ", not the dtype asked for");
        }
        bool sameShape = target.ndim() == static_cast<py::ssize_t>(shape.size());
        for (std::size_t d = 0; sameShape && d < shape.size(); ++d) sameShape = target.shape(static_cast<py::ssize_t>(d)) == shape[d];
        if (!sameShape) {
            std::string wanted = "(";
            for (std::size_t d = 0; d < shape.size(); ++d) wanted += (d ? ", " : "") + std::to_string(shape[d]);
            throw py::value_error(name + " must have shape " + wanted + ")");
        }
        if (!(target.flags() & py::array::c_style)) throw py::value_error(name + " must be C-contiguous");
        if (!target.writeable()) throw py::value_error(name + " is read-only");
    }

    const bool single = target.itemsize() == 4;
    void* data = target.mutable_data();
    const std::size_t perRow = static_cast<std::size_t>(grid.columns) * components;
    {
        py::gil_scoped_release release;
        if (single) {
            fillBands(static_cast<float*>(data), perRow, r, threads, fill);
        } else {
            fillBands(static_cast<double*>(data), perRow, r, threads, fill);
        }
    }
    return target;
}

// The grid method of every model: one library batch (quantity, components and t fixed) over
// rows of a grid in a plane, into out= or a new array.
template <typename Batch>
py::array batchGrid(const char* operation, const Batch& batch, const Velora::GridPlane& plane,
                    const Velora::PlaneGrid& grid, py::handle rows, py::handle out, py::handle dtype,
                    py::handle threads) {
    const std::uint32_t n = toCount(threads, "threads");
    return gridCall(
        operation, grid, rows, batch.valuesPerPoint(), out, dtype,
        [&](auto* data, std::size_t entries, GridRows r) {
            using T = std::remove_pointer_t<decltype(data)>;
            batch.overGrid(plane, grid, r.begin, r.end, std::span<T>(data, entries));
        },
        n == 0 ? std::max(1u, std::thread::hardware_concurrency()) : n);
}

inline constexpr const char* gridDoc =
    "One quantity at time t over a grid of the XZ plane (plane=Plane.xz(), grid point (u, v) at (u, 0, v)) or "
    "an XY plane (Plane.xy(height)): shape (rows, columns, components), or (rows, columns) for one component. "
    "components selects some, e.g. \"xz\"; rows=(begin, end) computes part of the grid. Writes into out= when "
    "given (float32 or float64, C-contiguous, that shape; refused with nothing written otherwise), else into a "
    "new array of dtype (float64 by default). threads=N splits the rows between N threads (0: one per CPU); "
    "the values are the same however they are split.";

// Binds `grid` on cls: the library's Batch of (quantity, components, t) over a grid. modelOf maps
// the bound object to the model the batch reads.
template <typename Batch, typename Quantity, typename Cls, typename ModelOf>
void defGrid(Cls& cls, const char* operation, ModelOf modelOf) {
    using C = typename Cls::type;
    cls.def(
        "grid",
        [operation, modelOf](const C& self, Quantity quantity, double t, const Velora::PlaneGrid& grid,
                             const Velora::GridPlane& plane, py::object components, py::object rows, py::object out,
                             py::object dtype, py::object threads) {
            // Found by argument-dependent lookup where the model's grid header declares it.
            const Batch batch(modelOf(self), quantity, t, toComponents(components, dimensionOf(quantity)));
            return batchGrid(operation, batch, plane, grid, rows, out, dtype, threads);
        },
        py::arg("quantity"), py::arg("t"), py::arg("grid"), py::kw_only(), py::arg("plane") = Velora::GridPlane::xz(),
        py::arg("components") = py::none(), py::arg("rows") = py::none(), py::arg("out") = py::none(),
        py::arg("dtype") = py::none(), py::arg("threads") = 1, gridDoc);
}

}  // namespace VeloraPython
