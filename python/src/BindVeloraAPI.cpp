/*
 * Binds the dipole facade, a stateful object, so that several Python threads can use one instance.
 * Calls that change it go through compute, which drops the GIL and takes the lock exclusively;
 * point queries, list and radius accessors, the repr and plot_intensity share the lock. Set-up
 * calls store state in the facade, and the accessors later copy results out of it. The free
 * function polar_plot stands apart: it has no facade and runs its callback with the GIL held.
 */
#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <array>
#include <memory>
#include <optional>
#include <mutex>
#include <shared_mutex>
#include <type_traits>

#include "Arguments.h"
#include "Bindings.h"
#include "Lists.h"
#include "Queries.h"
#include "Repr.h"
#include "facade/PolarPlot.h"
#include "facade/VeloraAPI.h"

namespace VeloraPython {

namespace {

using Velora::Vec2;

// The facade with the lock Python threads need: its set-up and computing calls run without the GIL,
// so two threads could otherwise change one facade at once. Queries share the lock.
struct Facade {
    // Reach this member only under reading() or writing(); nothing in the type enforces that.
    Velora::VeloraAPI api;
    // Mutable because const accessors must be able to lock it too.
    mutable std::shared_mutex mutex;
    // The last wave set-up, for repr: the facade itself does not give it back.
    std::optional<std::array<double, 3>> wave;

    // The caller must keep the returned object in a named variable: the lock ends with it, and a
    // discarded result unlocks at once.
    std::shared_lock<std::shared_mutex> reading() const { return std::shared_lock(mutex); }
    std::unique_lock<std::shared_mutex> writing() const { return std::unique_lock(mutex); }
};

// A computing call without the GIL, alone on the facade.
template <typename F>
auto compute(Facade& f, F&& call) {
    // The order of these two lines matters. Waiting for the lock without the GIL lets other Python
    // threads go on, and as locals are destroyed in reverse, the lock is released before the GIL
    // is taken back. The callable must not touch Python objects.
    py::gil_scoped_release release;
    const auto lock = f.writing();
    return call(f.api);
}

// A list accessor: the list copied under the shared lock, into out= when given.
template <typename Get>
auto list(Get get, const char* name) {
    // The closure outlives this call, so it captures the member pointer and the name by value.
    // Only the name's pointer is copied, so pass a string literal.
    return [get, name](const Facade& f, py::handle out) -> py::array {
        const auto lock = f.reading();
        // A reference into the facade, not a copy: the lock has to stay held until the values are
        // in the array, or a computing call on another thread could change the list meanwhile.
        const auto& values = (f.api.*get)();
        if (out.is_none()) return toArray(values);
        using Value = typename std::decay_t<decltype(values)>::value_type;
        // The second argument is the number of doubles in one element: an element of three doubles
        // gives 24 / 8 = 3.
        return listInto(values, sizeof(Value) / sizeof(double), out, name);
    };
}

template <typename Get>
auto radius(Get get) {
    // Wraps a getter without arguments in the shared lock. The result is returned by value, so
    // nothing refers into the facade once the lock is gone.
    return [get](const Facade& f) {
        const auto lock = f.reading();
        return (f.api.*get)();
    };
}

// Given to every point query below, so an array query holds the shared lock for its whole loop and
// sees one wave set-up throughout.
const auto readLock = [](const Facade& f) { return f.reading(); };

}  // namespace

void bindVeloraAPI(py::module_& m) {
    py::class_<Facade> cls(m, "VeloraAPI",
                           "The dipole view's facade: wave set-up, point queries, the current surface and its six "
                           "amplitude and origin-point lists (as arrays). Point queries broadcast like ufuncs and "
                           "keep the native argument order (t first).");
    cls.def(py::init<>())
        .def("__repr__",
             [](const Facade& f) {
                 const auto lock = f.reading();
                 // wave stays empty until set_wave_data has succeeded once.
                 if (!f.wave) return std::string("VeloraAPI(wave data not set)");
                 return "VeloraAPI(circular_frequency=" + num((*f.wave)[0]) + ", speed=" + num((*f.wave)[1]) +
                        ", amplitude_dipole_moment=" + num((*f.wave)[2]) + ")";
             })
        .def(
            "set_wave_data",
            [](Facade& f, double circularFrequency, double speed, double amplitudeDipoleMoment) {
                compute(f, [&](Velora::VeloraAPI& a) {
                    a.setWaveData(circularFrequency, speed, amplitudeDipoleMoment);
                    // Recorded after the native call and under the same lock. If setWaveData
                    // throws, this line is skipped and the repr keeps the previous values.
                    f.wave = {circularFrequency, speed, amplitudeDipoleMoment};
                });
            },
            py::arg("circular_frequency"), py::arg("speed"), py::arg("amplitude_dipole_moment") = 1.0)
        .def(
            "set_up_xy_plane",
            [](Facade& f, double height, double step) {
                compute(f, [&](Velora::VeloraAPI& a) { a.setUpXYPlane(height, step); });
            },
            py::arg("height"), py::arg("step"))
        .def(
            "calculate_phase_surface",
            [](Facade& f, double t) { compute(f, [&](Velora::VeloraAPI& a) { a.calculatePhaseSurface(t); }); },
            py::arg("t"))
        .def(
            "calculate_equal_intensity_surface",
            [](Facade& f, double intensity) {
                compute(f, [&](Velora::VeloraAPI& a) { a.calculateEqualIntensitySurface(intensity); });
            },
            py::arg("intensity"))
        .def(
            "calculate_field_amplitudes",
            [](Facade& f, py::handle xzPlanePoints, py::handle xyPlanePoints) {
                // Both counts are converted before compute, because toCount reads Python objects
                // and needs the GIL. A failed conversion also leaves the facade untouched.
                const auto xz = toCount(xzPlanePoints, "xz_plane_points");
                const auto xy = toCount(xyPlanePoints, "xy_plane_points");
                compute(f, [&](Velora::VeloraAPI& a) { a.calculateFieldAmplitudes(xz, xy); });
            },
            py::arg("xz_plane_points"), py::arg("xy_plane_points"))
        .def(
            "plot_intensity",
            [](const Facade& f, py::handle points) {
                const auto n = toCount(points, "points");
                // Declared outside the block so that the points outlive the lock; the array is
                // then built with the GIL held and the facade already free for others.
                std::vector<Vec2> plot;
                {
                    py::gil_scoped_release release;
                    // A shared lock is enough because the call only reads the facade and returns
                    // its points by value, so plots and queries can run together.
                    const auto lock = f.reading();
                    plot = f.api.plotIntensity(n);
                }
                return toArray(plot);
            },
            py::arg("points"), "The radiation pattern sin^2(theta) as (points, 2) polar points.")
        .def("xz_plane_get_electric_amplitudes", list(&Velora::VeloraAPI::xzPlaneGetElectricAmplitudes, "xz_plane_get_electric_amplitudes"),
             py::arg("out") = py::none())
        .def("xz_plane_get_magnetic_amplitudes", list(&Velora::VeloraAPI::xzPlaneGetMagneticAmplitudes, "xz_plane_get_magnetic_amplitudes"),
             py::arg("out") = py::none())
        .def("xy_plane_get_electric_amplitudes", list(&Velora::VeloraAPI::xyPlaneGetElectricAmplitudes, "xy_plane_get_electric_amplitudes"),
             py::arg("out") = py::none())
        .def("xy_plane_get_magnetic_amplitudes", list(&Velora::VeloraAPI::xyPlaneGetMagneticAmplitudes, "xy_plane_get_magnetic_amplitudes"),
             py::arg("out") = py::none())
        .def("xz_plane_get_amplitudes_origin_points", list(&Velora::VeloraAPI::xzPlaneGetAmplitudesOriginPoints, "xz_plane_get_amplitudes_origin_points"),
             py::arg("out") = py::none())
        .def("xy_plane_get_amplitudes_origin_points", list(&Velora::VeloraAPI::xyPlaneGetAmplitudesOriginPoints, "xy_plane_get_amplitudes_origin_points"),
             py::arg("out") = py::none())
        .def("xz_plane_phase_surface_radius", radius(&Velora::VeloraAPI::xzPlanePhaseSurfaceRadius))
        .def("xy_plane_phase_surface_radius", radius(&Velora::VeloraAPI::xyPlanePhaseSurfaceRadius))
        .def("xz_plane_equal_intensity_surface_radius", radius(&Velora::VeloraAPI::xzPlaneEqualIntensitySurfaceRadius))
        .def("xy_plane_equal_intensity_surface_inner_radius",
             radius(&Velora::VeloraAPI::xyPlaneEqualIntensitySurfaceInnerRadius))
        .def("xy_plane_equal_intensity_surface_outer_radius",
             radius(&Velora::VeloraAPI::xyPlaneEqualIntensitySurfaceOuterRadius));

    // The template argument is the number of inputs and has to match the names listed; v holds
    // them in that order. The braces after the names give the shape of one point's result, empty
    // for a single number.
    defQuery<1>(cls, "get_current_dipole_moment", {"t"}, {},
                [](const Facade& f, const double* v, double* o) { put(o, f.api.getCurrentDipoleMoment(v[0])); },
                "p0*cos(w*t).", readLock);
    // Takes no t: the time is the result, and only the two plane coordinates are inputs.
    defQuery<2>(cls, "get_time", {"x", "z"}, {},
                [](const Facade& f, const double* v, double* o) { put(o, f.api.getTime(v[0], v[1])); },
                "Travel time to the XZ point (x, z).", readLock);
    defQuery<3>(cls, "get_electric_amplitude", {"x", "y", "z"}, {3},
                [](const Facade& f, const double* v, double* o) { put(o, f.api.getElectricAmplitude(v[0], v[1], v[2])); },
                "Electric amplitude vector, shape (..., 3).", readLock);
    defQuery<3>(cls, "get_magnetic_amplitude", {"x", "y", "z"}, {3},
                [](const Facade& f, const double* v, double* o) { put(o, f.api.getMagneticAmplitude(v[0], v[1], v[2])); },
                "Magnetic amplitude vector, shape (..., 3).", readLock);
    // Here t comes first in Python as in the native call, so v is passed on in order;
    // RetardedChargeField's queries take t last. With t of shape (10, 1), x of shape (50,) and
    // scalar y and z, the result has shape (10, 50, 3).
    defQuery<4>(cls, "get_electric_field", {"t", "x", "y", "z"}, {3},
                [](const Facade& f, const double* v, double* o) { put(o, f.api.getElectricField(v[0], v[1], v[2], v[3])); },
                "E at time t, shape (..., 3).", readLock);
    defQuery<4>(cls, "get_magnetic_field", {"t", "x", "y", "z"}, {3},
                [](const Facade& f, const double* v, double* o) { put(o, f.api.getMagneticField(v[0], v[1], v[2], v[3])); },
                "B at time t, shape (..., 3).", readLock);
    defQuery<4>(cls, "get_normalized_electric_field", {"t", "x", "y", "z"}, {3},
                [](const Facade& f, const double* v, double* o) {
                    put(o, f.api.getNormalizedElectricField(v[0], v[1], v[2], v[3]));
                },
                "Normalised E at time t, shape (..., 3).", readLock);
    defQuery<4>(cls, "get_normalized_magnetic_field", {"t", "x", "y", "z"}, {3},
                [](const Facade& f, const double* v, double* o) {
                    put(o, f.api.getNormalizedMagneticField(v[0], v[1], v[2], v[3]));
                },
                "Normalised B at time t, shape (..., 3).", readLock);
    // One number per point, so x, y and z of shape (100,) give (100,) with no component axis.
    defQuery<3>(cls, "get_intensity", {"x", "y", "z"}, {},
                [](const Facade& f, const double* v, double* o) { put(o, f.api.getIntensity(v[0], v[1], v[2])); },
                "The intensity at (x, y, z).", readLock);
    defQuery<1>(cls, "get_intensity_for_direction", {"polar_angle"}, {},
                [](const Facade& f, const double* v, double* o) { put(o, f.api.getIntensityForDirection(v[0])); },
                "sin^2(theta).", readLock);

    m.def(
        "polar_plot",
        [](Velora::AngleFunction func, double minAngle, double maxAngle, py::handle points) {
            // The GIL is kept during the whole evaluation because func wraps a Python callable
            // that is called for the angles. An exception raised in it reaches the caller as a
            // Python exception.
            return toArray(Velora::PolarPlot(std::move(func), minAngle, maxAngle, toCount(points, "points")));
        },
        py::arg("func"), py::arg("min_angle"), py::arg("max_angle"), py::arg("points"),
        "func(theta)*(cos theta, sin theta) at `points` angles over [min_angle, max_angle]: (points, 2). func is "
        "called with the GIL held.");
}

}  // namespace VeloraPython
