/*
 * Binds the projected view of the oscillating charge, whose observation point can change between
 * queries. The Projected wrapper holds the native object together with a reader-writer lock:
 * set_observation_point takes it exclusively, while the repr, the point's getter and the time
 * queries share it. Time queries therefore run side by side, and each call sees one observation
 * point from start to end. The axis directions, the centre and project_vector take no lock.
 */
#include <pybind11/numpy.h>

#include <mutex>
#include <shared_mutex>

#include "Bindings.h"
#include "Queries.h"
#include "Repr.h"
#include "model/ProjectedChargeFields.h"

namespace VeloraPython {

namespace {

using Velora::ProjectedChargeFields;
using Velora::Vec2;
using Velora::Vec3;

// Keeps the constructor arguments beside the native object because the repr prints them. The mutex
// makes the struct neither copyable nor movable, so it has to be built in place.
struct Projected {
    double charge, amplitude, frequency, centerOffsetX, centerOffsetY, zAngle;
    ProjectedChargeFields fields;
    Vec3 observationPoint;  // as set, for repr
    // The queries over arrays run without the GIL; the observation point changes under this lock.
    mutable std::shared_mutex mutex;
    Projected(double q, double a, double w, double cx, double cy, double angle)
        : charge(q), amplitude(a), frequency(w), centerOffsetX(cx), centerOffsetY(cy), zAngle(angle),
          fields(q, a, w, cx, cy, angle) {}
};

py::array_t<double> pair(Vec2 v) {
    py::array_t<double> a(2);
    put(a.mutable_data(), v);
    return a;
}

}  // namespace

void bindProjectedChargeFields(py::module_& m) {
    py::class_<Projected> cls(m, "ProjectedChargeFields",
                              "The oscillating charge drawn through an oblique projection: x along (1, 0), y along "
                              "(0, 1), z along (-cos z_angle, -sin z_angle), with an observation point.");
    cls.def(py::init<double, double, double, double, double, double>(), py::arg("charge"), py::arg("amplitude"),
            py::arg("frequency"), py::arg("center_offset_x"), py::arg("center_offset_y"), py::arg("z_angle"))
        .def("__repr__",
             [](const Projected& p) {
                 // Keeps the three coordinates from being read while another thread is halfway
                 // through replacing them.
                 const std::shared_lock lock(p.mutex);
                 const Vec3& o = p.observationPoint;
                 return "ProjectedChargeFields(charge=" + num(p.charge) + ", amplitude=" + num(p.amplitude) +
                        ", frequency=" + num(p.frequency) + ", center_offset_x=" + num(p.centerOffsetX) +
                        ", center_offset_y=" + num(p.centerOffsetY) + ", z_angle=" + num(p.zAngle) +
                        "; observation point (" + num(o[0]) + ", " + num(o[1]) + ", " + num(o[2]) + "))";
             })
        .def("center_offset", [](const Projected& p) { return pair(p.fields.centerOffset()); })
        .def("x_axis_direction", [](const Projected& p) { return pair(p.fields.xAxisDirection()); })
        .def("y_axis_direction", [](const Projected& p) { return pair(p.fields.yAxisDirection()); })
        .def("z_axis_direction", [](const Projected& p) { return pair(p.fields.zAxisDirection()); })
        .def(
            "set_observation_point",
            [](Projected& p, double x, double y, double z) {
                // The GIL is given up before waiting for the lock, so a long array query does not
                // stall the other Python threads. On return the lock goes first, and the GIL is
                // taken back without it.
                py::gil_scoped_release release;
                const std::unique_lock lock(p.mutex);
                // Both copies change under one lock, so the repr cannot show a point other than
                // the one the queries use.
                p.fields.setObservationPoint(x, y, z);
                p.observationPoint = Vec3{x, y, z};
            },
             py::arg("x"), py::arg("y"), py::arg("z"))
        .def("get_observation_point",
             [](const Projected& p) {
                 const std::shared_lock lock(p.mutex);
                 return pair(p.fields.getObservationPoint());
             },
             "The observation point's drawing position (the centre added).");

    // No lock is passed, so this loop may overlap set_observation_point; it relies on
    // projectVector not reading the observation point.
    defQuery<3>(cls, "project_vector", {"x", "y", "z"}, {2},
                [](const Projected& p, const double* v, double* o) { put(o, p.fields.projectVector(Vec3{v[0], v[1], v[2]})); },
                "The drawing of the vector (x, y, z), no centre added: shape (..., 2).");
    // Makes the shared lock that a query holds for its whole loop. The lock lasts as long as the
    // returned object.
    const auto reading = [](const Projected& p) { return std::shared_lock(p.mutex); };
    // Turns a member function of time into the evaluator defQuery expects: v[0] is t and put
    // writes the result. The getter must return two components to fit the trailing shape {2}; t of
    // shape (5,) gives (5, 2).
    const auto atTime = [](auto get) {
        return [get](const Projected& p, const double* v, double* o) { put(o, (p.fields.*get)(v[0])); };
    };
    defQuery<1>(cls, "get_projected_magnetic_field", {"t"}, {2}, atTime(&ProjectedChargeFields::getProjectedMagneticField),
                "The drawn magnetic field at the observation point, shape (..., 2).", reading);
    defQuery<1>(cls, "get_projected_electric_field_derivative", {"t"}, {2},
                atTime(&ProjectedChargeFields::getProjectedElectricFieldDerivative),
                "The drawn field derivative at the observation point, shape (..., 2).", reading);
    defQuery<1>(cls, "get_pointing_vector", {"t"}, {2}, atTime(&ProjectedChargeFields::getPointingVector),
                "The drawn energy-flux vector at the observation point, shape (..., 2).", reading);
}

}  // namespace VeloraPython
