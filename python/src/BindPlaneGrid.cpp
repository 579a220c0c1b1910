/*
 * Registers the types Python uses to describe a grid: its points, the plane it lies in, and the
 * quantity it holds. Construction and unpickling of a PlaneGrid both go through makeGrid, so the
 * counts get the same conversion either way. Plane objects come from two factory functions, which
 * unpickling uses as well. The enums carry no behaviour here; they only name the native choices.
 */
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <array>

#include "Arguments.h"
#include "Bindings.h"
#include "Repr.h"
#include "grids/CompleteFieldGrid.h"
#include "grids/FieldGrid.h"
#include "grids/GridPlane.h"
#include "grids/PlaneGrid.h"

namespace VeloraPython {

namespace {

// Takes the counts as raw handles so that toCount, given the argument's name, does the conversion
// instead of pybind11's own integer caster. The two std::array parameters accept sequences of
// exactly two numbers.
Velora::PlaneGrid makeGrid(std::array<double, 2> origin, std::array<double, 2> spacing, py::handle columns,
                           py::handle rows) {
    Velora::PlaneGrid g;
    g.origin = Velora::Vec2{origin[0], origin[1]};
    g.spacing = Velora::Vec2{spacing[0], spacing[1]};
    g.columns = toCount(columns, "columns");
    g.rows = toCount(rows, "rows");
    return g;
}

// Written in the form of the constructor call, with the same keyword names; keep the two in step
// when an argument is renamed.
std::string gridRepr(const Velora::PlaneGrid& g) {
    return "PlaneGrid(origin=(" + num(g.origin[0]) + ", " + num(g.origin[1]) + "), spacing=(" + num(g.spacing[0]) +
           ", " + num(g.spacing[1]) + "), columns=" + std::to_string(g.columns) + ", rows=" + std::to_string(g.rows) +
           ")";
}

}  // namespace

void bindPlaneGrid(py::module_& m) {
    py::class_<Velora::PlaneGrid>(m, "PlaneGrid",
                                  "A regular grid of a plane: point (i, j) is (origin[0] + i*spacing[0], "
                                  "origin[1] + j*spacing[1]); results are stored row by row, shape (rows, columns, ...).")
        .def(py::init(&makeGrid), py::arg("origin"), py::arg("spacing"), py::arg("columns"), py::arg("rows"))
        .def_property_readonly("origin", [](const Velora::PlaneGrid& g) { return py::make_tuple(g.origin[0], g.origin[1]); })
        .def_property_readonly("spacing", [](const Velora::PlaneGrid& g) { return py::make_tuple(g.spacing[0], g.spacing[1]); })
        .def_readonly("columns", &Velora::PlaneGrid::columns)
        .def_readonly("rows", &Velora::PlaneGrid::rows)
        .def_property_readonly("point_count", &Velora::PlaneGrid::pointCount)
        .def(
            "coordinates",
            [](const Velora::PlaneGrid& g) {
                // Two one-dimensional arrays are enough because u depends only on the column and v
                // only on the row. With origin[0] = 1, spacing[0] = 0.5 and 3 columns, u is {1,
                // 1.5, 2}.
                py::array_t<double> u(g.columns), v(g.rows);
                auto* pu = u.mutable_data();
                auto* pv = v.mutable_data();
                // Asks point() for each value instead of repeating its formula, so the numbers
                // match the library's own to the last bit. Row 0 stands for every row here, as
                // column 0 does for every column below.
                for (std::uint32_t i = 0; i < g.columns; ++i) pu[i] = g.point(i, 0)[0];
                for (std::uint32_t j = 0; j < g.rows; ++j) pv[j] = g.point(0, j)[1];
                return py::make_tuple(u, v);
            },
            "The grid's coordinates as the library forms them: (u of every column, v of every row).")
        .def("__repr__", &gridRepr)
        .def("__eq__",
             [](const Velora::PlaneGrid& a, const Velora::PlaneGrid& b) {
                 // Compares exactly, without a tolerance: spacings of 0.3 and 0.1 + 0.2 make
                 // different grids, and a grid holding a NaN is not equal even to itself. As
                 // __eq__ is defined without __hash__, pybind11 makes the type unhashable, so a
                 // grid cannot be a dict key.
                 return a.origin[0] == b.origin[0] && a.origin[1] == b.origin[1] && a.spacing[0] == b.spacing[0] &&
                        a.spacing[1] == b.spacing[1] && a.columns == b.columns && a.rows == b.rows;
             })
        .def(py::pickle(
            [](const Velora::PlaneGrid& g) {
                // The order is a contract with the function below, which reads entries 0 to 3 as
                // doubles and 4 and 5 as counts. Changing it breaks pickles already stored.
                return py::make_tuple(g.origin[0], g.origin[1], g.spacing[0], g.spacing[1], g.columns, g.rows);
            },
            [](const py::tuple& s) {
                return makeGrid({s[0].cast<double>(), s[1].cast<double>()}, {s[2].cast<double>(), s[3].cast<double>()},
                                s[4], s[5]);
            }));

    // No constructor is bound, so a Plane is made through xz() or xy(height).
    py::class_<Velora::GridPlane>(m, "Plane",
                                  "The plane a dipole grid lies in: Plane.xz() (grid point (u, v) at (u, 0, v)) "
                                        "or Plane.xy(height) (at (u, v, height)).")
        .def_static("xz", &Velora::GridPlane::xz)
        .def_static("xy", &Velora::GridPlane::xy, py::arg("height"))
        .def_property_readonly("is_xz", &Velora::GridPlane::isXZ)
        .def_property_readonly("height", &Velora::GridPlane::height)
        .def("__repr__",
             [](const Velora::GridPlane& p) {
                 return p.isXZ() ? std::string("Plane.xz()") : "Plane.xy(height=" + num(p.height()) + ")";
             })
        .def(py::pickle([](const Velora::GridPlane& p) { return py::make_tuple(p.isXZ(), p.height()); },
                        [](const py::tuple& s) {
                            // The flag decides alone; the stored height is ignored for an XZ
                            // plane.
                            return s[0].cast<bool>() ? Velora::GridPlane::xz()
                                                     : Velora::GridPlane::xy(s[1].cast<double>());
                        }));

    // export_values() is not called on these enums, so members are reached through their type.
    // That matters because electric_field and magnetic_field occur in all four and would collide
    // at module level.
    py::enum_<Velora::DipoleQuantity>(m, "DipoleQuantity", "The EMField quantity a dipole grid holds.")
        .value("electric_field", Velora::DipoleQuantity::electricField)
        .value("magnetic_field", Velora::DipoleQuantity::magneticField)
        .value("normalized_electric_field", Velora::DipoleQuantity::normalizedElectricField)
        .value("normalized_magnetic_field", Velora::DipoleQuantity::normalizedMagneticField)
        .value("electric_field_amplitude", Velora::DipoleQuantity::electricFieldAmplitude)
        .value("magnetic_field_amplitude", Velora::DipoleQuantity::magneticFieldAmplitude)
        .value("intensity", Velora::DipoleQuantity::intensity);
    py::enum_<Velora::ChargePlaneQuantity>(m, "ChargePlaneQuantity", "The planar ChargeField quantity a charge grid holds.")
        .value("electric_field", Velora::ChargePlaneQuantity::electricField)
        .value("electric_field_direction", Velora::ChargePlaneQuantity::electricFieldDirection)
        .value("magnetic_field", Velora::ChargePlaneQuantity::magneticField);
    py::enum_<Velora::CompleteDipoleQuantity>(m, "CompleteDipoleQuantity",
                                              "The CompleteDipoleField total a grid holds.")
        .value("electric_field", Velora::CompleteDipoleQuantity::electricField)
        .value("magnetic_field", Velora::CompleteDipoleQuantity::magneticField);
    py::enum_<Velora::RetardedChargeQuantity>(m, "RetardedChargeQuantity", "The RetardedChargeField field a grid holds.")
        .value("electric_field", Velora::RetardedChargeQuantity::electricField)
        .value("magnetic_field", Velora::RetardedChargeQuantity::magneticField);
}

}  // namespace VeloraPython
