/*
 * Exposes the field of a charge oscillating on the z axis to Python as the class ChargeField, a
 * thin wrapper that holds the C++ field beside the three numbers it was built from. The point
 * queries are registered through defQuery with their argument names and the trailing shape of
 * their result. Each callback finds one set of arguments as doubles in v, in the order of those
 * names, and writes its result to o. defGrid adds the grid output, which reads the wrapped field
 * directly.
 */
#include <pybind11/numpy.h>

#include "Arguments.h"
#include "Bindings.h"
#include "GridOutput.h"
#include "Queries.h"
#include "Repr.h"
#include "grids/FieldGrid.h"
#include "model/ChargeField.h"

namespace VeloraPython {

namespace {

using Velora::ChargeField;
using Velora::Vec3;

// The parameters a ChargeField keeps to itself, kept beside it for repr and pickling.
struct Charge {
    // Python sees these as read-only attributes, so they cannot drift from field, which the
    // constructor builds from the same three values.
    double charge, movementAmplitude, circularFrequency;
    ChargeField field;
    Charge(double q, double a, double w) : charge(q), movementAmplitude(a), circularFrequency(w), field(q, a, w) {}
};

}  // namespace

void bindChargeField(py::module_& m) {
    py::class_<Charge> cls(m, "ChargeField",
                           "One point charge q moving on the z axis as A*cos(w*t). planar_* queries take points "
                           "(x, z) of a plane through the axis; the others positions (x, y, z). All broadcast.");
    cls.def(py::init<double, double, double>(), py::arg("charge"), py::arg("movement_amplitude"),
            py::arg("circular_frequency"))
        .def_readonly("charge", &Charge::charge)
        .def_readonly("movement_amplitude", &Charge::movementAmplitude)
        .def_readonly("circular_frequency", &Charge::circularFrequency)
        .def("__repr__",
             [](const Charge& c) {
                 return "ChargeField(charge=" + num(c.charge) + ", movement_amplitude=" + num(c.movementAmplitude) +
                        ", circular_frequency=" + num(c.circularFrequency) + ")";
             })
        .def(py::pickle([](const Charge& c) { return py::make_tuple(c.charge, c.movementAmplitude, c.circularFrequency); },
                        [](const py::tuple& s) {
                            // The state holds the constructor's arguments in order, and unpickling
                            // builds the field anew from them. All three are doubles, so a
                            // reordered tuple would swap parameters without an error.
                            return Charge(s[0].cast<double>(), s[1].cast<double>(), s[2].cast<double>());
                        }));

    defQuery<1>(cls, "z_coordinate", {"t"}, {},
                [](const Charge& c, const double* v, double* o) { put(o, c.field.zCoordinate(v[0])); }, "z_c(t).");
    defQuery<1>(cls, "z_coordinate_normalized", {"t"}, {},
                [](const Charge& c, const double* v, double* o) { put(o, c.field.zCoordinateNormalized(v[0])); },
                "z_c(t) / A.");
    // The argument order changes here: Python passes x, z, t, while the field takes the time
    // first. For x = 1, z = 2, t = 3, v is {1, 2, 3} and the call is electricField(3, 1, 2).
    defQuery<3>(cls, "planar_electric_field", {"x", "z", "t"}, {2},
                [](const Charge& c, const double* v, double* o) { put(o, c.field.electricField(v[2], v[0], v[1])); },
                "E (x, z) at the planar point, shape (..., 2).");
    defQuery<3>(cls, "planar_electric_field_direction", {"x", "z", "t"}, {2},
                [](const Charge& c, const double* v, double* o) {
                    put(o, c.field.electricFieldDirection(v[2], v[0], v[1]));
                },
                "The direction of E (x, z) at the planar point, shape (..., 2).");
    defQuery<3>(cls, "planar_magnetic_field_amplitude", {"x", "z", "t"}, {},
                [](const Charge& c, const double* v, double* o) {
                    put(o, c.field.magneticFieldAmplitude(v[2], v[0], v[1]));
                },
                "The magnetic amplitude at the planar point.");
    // Separate x and z select the planar overload, whose result is a single value, hence the empty
    // trailing shape. The Vec3 overload of the same method serves magnetic_field below.
    defQuery<3>(cls, "planar_magnetic_field", {"x", "z", "t"}, {},
                [](const Charge& c, const double* v, double* o) { put(o, c.field.magneticField(v[2], v[0], v[1])); },
                "The signed magnetic field at the planar point.");
    defQuery<4>(cls, "electric_field_derivative", {"x", "y", "z", "t"}, {3},
                [](const Charge& c, const double* v, double* o) {
                    // With three coordinates in front, the time moves to v[3]; it is still the
                    // first argument of the call.
                    put(o, c.field.electricFieldDerivative(v[3], Vec3{v[0], v[1], v[2]}));
                },
                "dE/dt at (x, y, z), shape (..., 3).");
    defQuery<4>(cls, "magnetic_field", {"x", "y", "z", "t"}, {3},
                [](const Charge& c, const double* v, double* o) {
                    put(o, c.field.magneticField(v[3], Vec3{v[0], v[1], v[2]}));
                },
                "B at (x, y, z), shape (..., 3).");

    // The written return type matters: without it the lambda would deduce ChargeField by value and
    // return a copy instead of the field inside the wrapper.
    defGrid<Velora::ChargePlaneBatch, Velora::ChargePlaneQuantity>(cls, "ChargeField.grid",
                                          [](const Charge& c) -> const ChargeField& { return c.field; });
}

}  // namespace VeloraPython
