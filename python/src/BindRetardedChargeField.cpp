/*
 * Binds the exact field of the moving charge as a value type with broadcasting queries. The four
 * constructor arguments are its whole visible state: they are read-only properties, the repr and
 * the pickle are built from them, and no setter is bound. The queries therefore pass no lock,
 * unlike those of classes whose state Python can change. Each query lists its Python arguments in
 * one order and rearranges them for the native call.
 */
#include <pybind11/numpy.h>

#include "Bindings.h"
#include "Arguments.h"
#include "GridOutput.h"
#include "Queries.h"
#include "Repr.h"
#include "grids/CompleteFieldGrid.h"
#include "complete/RetardedChargeField.h"

namespace VeloraPython {

namespace {

using Velora::RetardedChargeField;
using Velora::Vec3;

}  // namespace

void bindRetardedChargeField(py::module_& m) {
    py::class_<RetardedChargeField> cls(m, "RetardedChargeField",
                                        "The exact (Lienard-Wiechert) field of the charge q moving as A*cos(w*t) on "
                                        "the z axis, its field travelling at speed c (|A*w| < c). Queries broadcast.");
    cls.def(py::init<double, double, double, double>(), py::arg("charge"), py::arg("movement_amplitude"),
            py::arg("circular_frequency"), py::arg("speed"))
        .def_property_readonly("charge", &RetardedChargeField::charge)
        .def_property_readonly("movement_amplitude", &RetardedChargeField::movementAmplitude)
        .def_property_readonly("circular_frequency", &RetardedChargeField::circularFrequency)
        .def_property_readonly("speed", &RetardedChargeField::speed)
        .def("__repr__",
             [](const RetardedChargeField& f) {
                 return "RetardedChargeField(charge=" + num(f.charge()) + ", movement_amplitude=" +
                        num(f.movementAmplitude()) + ", circular_frequency=" + num(f.circularFrequency()) +
                        ", speed=" + num(f.speed()) + ")";
             })
        .def(py::pickle(
            [](const RetardedChargeField& f) {
                // The tuple follows the constructor's argument order, and unpickling runs that
                // constructor again, so a restored field is set up just like a new one.
                return py::make_tuple(f.charge(), f.movementAmplitude(), f.circularFrequency(), f.speed());
            },
            [](const py::tuple& s) {
                return RetardedChargeField(s[0].cast<double>(), s[1].cast<double>(), s[2].cast<double>(),
                                           s[3].cast<double>());
            }));

    // An empty trailing shape means one double per point: a Python float gives a float, and t of
    // shape (4,) gives (4,).
    defQuery<1>(cls, "z_coordinate", {"t"}, {},
                [](const RetardedChargeField& f, const double* v, double* o) { put(o, f.zCoordinate(v[0])); },
                "z_c(t), the charge's position.");
    defQuery<4>(cls, "retarded_time", {"x", "y", "z", "t"}, {},
                [](const RetardedChargeField& f, const double* v, double* o) {
                    // Python passes t last, the native call takes it first. For (1, 0, 2, 0.5),
                    // v[3] = 0.5 is the time and {1, 0, 2} the point.
                    put(o, f.retardedTime(v[3], Vec3{v[0], v[1], v[2]}));
                },
                "The time the field reaching (x, y, z) at t left the charge.");
    defQuery<4>(cls, "electric_field", {"x", "y", "z", "t"}, {3},
                [](const RetardedChargeField& f, const double* v, double* o) {
                    put(o, f.electricField(v[3], Vec3{v[0], v[1], v[2]}));
                },
                "E at (x, y, z), shape (..., 3).");
    defQuery<4>(cls, "magnetic_field", {"x", "y", "z", "t"}, {3},
                [](const RetardedChargeField& f, const double* v, double* o) {
                    put(o, f.magneticField(v[3], Vec3{v[0], v[1], v[2]}));
                },
                "B = n x E at (x, y, z), shape (..., 3).");
    // Here t is the third input, so v[2] goes first. The planar overload returns two components,
    // matching {2}: x of shape (3, 1) and z of shape (4,) with a scalar t give (3, 4, 2).
    defQuery<3>(cls, "planar_electric_field", {"x", "z", "t"}, {2},
                [](const RetardedChargeField& f, const double* v, double* o) { put(o, f.electricField(v[2], v[0], v[1])); },
                "(x, z) of E at the planar point (x, z), shape (..., 2).");
    // The planar overload gives a single number, so the trailing shape is empty and the same
    // inputs give (3, 4).
    defQuery<3>(cls, "planar_magnetic_field", {"x", "z", "t"}, {},
                [](const RetardedChargeField& f, const double* v, double* o) { put(o, f.magneticField(v[2], v[0], v[1])); },
                "y of B at the planar point (x, z).");

    // The explicit reference return type matters: without it the lambda would return a copy of the
    // field.
    defGrid<Velora::RetardedChargeBatch, Velora::RetardedChargeQuantity>(cls, "RetardedChargeField.grid",
                                          [](const RetardedChargeField& f) -> const RetardedChargeField& { return f; });
}

}  // namespace VeloraPython
