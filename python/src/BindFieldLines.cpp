/*
 * Exposes two native field-line routines as module functions that return NumPy arrays. Each
 * binding turns its Python arguments into an options struct, runs the routine with the GIL
 * released into a local FieldLines, and hands that to linesResult once the GIL is held again.
 * linesResult alone chooses between the list and the packed form, so both functions share the same
 * two layouts.
 */
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <array>
#include <cstring>

#include "Arguments.h"
#include "Bindings.h"
#include "Lists.h"
#include "lines/ChargeFieldLines.h"
#include "lines/DipoleFieldLines.h"
#include "lines/FieldLines.h"

namespace VeloraPython {

namespace {

// Field lines as a list of (n, 2) arrays, or packed as (points (N, 2), starts (lines + 1,)):
// line i is points[starts[i]:starts[i + 1]].
py::object linesResult(const Velora::FieldLines& lines, bool packed) {
    if (packed) {
        py::array_t<std::int64_t> starts(static_cast<py::ssize_t>(lines.lineStarts().size()));
        auto* s = starts.mutable_data();
        for (const std::size_t start : lines.lineStarts()) *s++ = static_cast<std::int64_t>(start);
        return py::make_tuple(toArray(lines.points()), starts);
    }
    py::list result;
    for (std::size_t i = 0; i < lines.lineCount(); ++i) {
        const auto line = lines.line(i);
        py::array_t<double> a({static_cast<py::ssize_t>(line.size()), py::ssize_t{2}});
        // Copies the points as raw bytes, which needs Vec2 to be exactly two adjacent doubles, the
        // row layout of the (n, 2) array. A line of 3 points fills 6 doubles.
        std::memcpy(a.mutable_data(), line.data(), line.size() * sizeof(Velora::Vec2));
        result.append(a);
    }
    return result;
}

}  // namespace

void bindFieldLines(py::module_& m) {
    m.def(
        "contour_dipole_field_lines",
        [](const Velora::CompleteDipoleField& field, double t, const Velora::PlaneGrid& grid, double levelStep,
           py::handle levelCount, double sourceRadius, bool packed) {
            Velora::DipoleFieldLineOptions options;
            options.levelStep = levelStep;
            // Reads a Python object, so it has to come before the GIL is released.
            options.levelCount = toCount(levelCount, "level_count");
            options.sourceRadius = sourceRadius;
            Velora::FieldLines lines;
            {
                // Only native objects are touched in this block. lines is declared outside it so
                // that it outlives the block, whose end takes the GIL back before linesResult
                // creates Python objects.
                py::gil_scoped_release release;
                Velora::contourDipoleFieldLines(field, t, grid, options, lines);
            }
            return linesResult(lines, packed);
        },
        py::arg("field"), py::arg("t"), py::arg("grid"), py::kw_only(), py::arg("level_step"), py::arg("level_count"),
        py::arg("source_radius") = 0.0, py::arg("packed") = false,
        "The complete dipole's electric field lines at time t in the XZ plane over the grid's rectangle: the level "
        "lines psi = +-k*level_step (k = 1 ... level_count) of its stream function. A list of (n, 2) arrays (x, z), "
        "or with packed=True (points, starts).");
    m.def(
        "trace_charge_field_lines",
        [](const Velora::RetardedChargeField& field, double t, std::array<double, 4> view, py::handle seedCount,
           double seedRadius, double tolerance, py::handle maxStepsPerLine, bool packed) {
            Velora::ChargeFieldLineOptions options;
            // The order is both minima, then both maxima: (-2, -1, 3, 4) means x from -2 to 3 and
            // z from -1 to 4. A sequence of another length fails the conversion to std::array.
            options.xMin = view[0];
            options.zMin = view[1];
            options.xMax = view[2];
            options.zMax = view[3];
            options.seedCount = toCount(seedCount, "seed_count");
            options.seedRadius = seedRadius;
            options.tolerance = tolerance;
            options.maxStepsPerLine = toCount(maxStepsPerLine, "max_steps_per_line");
            Velora::FieldLines lines;
            {
                py::gil_scoped_release release;
                Velora::traceChargeFieldLines(field, t, options, lines);
            }
            return linesResult(lines, packed);
        },
        py::arg("field"), py::arg("t"), py::arg("view"), py::kw_only(), py::arg("seed_count"), py::arg("seed_radius"),
        py::arg("tolerance") = 1e-6, py::arg("max_steps_per_line") = 2000, py::arg("packed") = false,
        "The moving charge's electric field lines at time t inside view = (x_min, z_min, x_max, z_max), traced from "
        "seed_count points on a circle of seed_radius about the charge. A list of (n, 2) arrays, or with "
        "packed=True (points, starts).");
}

}  // namespace VeloraPython
