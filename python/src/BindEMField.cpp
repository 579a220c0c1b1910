/*
 * Exposes the dipole's wave parameters and its radiation field to Python as WaveData and EMField.
 * Both types build their repr and pickle state from the same small helpers. Point queries go
 * through defQuery, whose callbacks read one set of arguments from v and write to o. The line
 * quarters and mirrored samplings instead make one C++ call that returns a whole vector: they
 * convert their Python arguments, release the GIL for the computation and take it back to build
 * the array.
 */
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "Arguments.h"
#include "Bindings.h"
#include "GridOutput.h"
#include "Lists.h"
#include "Queries.h"
#include "Repr.h"
#include "grids/FieldGrid.h"
#include "model/EMField.h"
#include "model/WaveData.h"

namespace VeloraPython {

namespace {

using Velora::EMField;
using Velora::Vec2;
using Velora::Vec3;
using Velora::WaveData;

// Shared by both classes: EMField puts this text inside its own parentheses, so a change here
// shows in both reprs.
std::string waveRepr(const WaveData& w) {
    return "WaveData(speed=" + num(w.speed) + ", circular_frequency=" + num(w.circularFrequency) +
           ", amplitude_dipole_moment=" + num(w.amplitudeDipoleMoment) + ")";
}

// The pickle state of a WaveData and also of an EMField, which stores these three numbers flat and
// not a nested WaveData object.
py::tuple waveState(const WaveData& w) { return py::make_tuple(w.speed, w.circularFrequency, w.amplitudeDipoleMoment); }
// Reads the tuple in the order waveState writes it. The two must change together, because three
// doubles in the wrong order would still convert without an error.
WaveData waveFromState(const py::tuple& s) {
    return WaveData{s[0].cast<double>(), s[1].cast<double>(), s[2].cast<double>()};
}

}  // namespace

void bindEMField(py::module_& m) {
    py::class_<WaveData>(m, "WaveData", "The dipole's wave parameters: speed c, circular frequency w, moment p0.")
        .def(py::init([](double speed, double circularFrequency, double amplitudeDipoleMoment) {
                 // Aggregate initialisation fills the members by position, so this order must
                 // follow their declaration in WaveData. The moment may be left out in Python and
                 // is then 1.0.
                 return WaveData{speed, circularFrequency, amplitudeDipoleMoment};
             }),
             py::arg("speed"), py::arg("circular_frequency"), py::arg("amplitude_dipole_moment") = 1.0)
        .def_readonly("speed", &WaveData::speed)
        .def_readonly("circular_frequency", &WaveData::circularFrequency)
        .def_readonly("amplitude_dipole_moment", &WaveData::amplitudeDipoleMoment)
        .def("__repr__", &waveRepr)
        .def("__eq__", [](const WaveData& a, const WaveData& b) {
            // Compares the doubles exactly, without a tolerance: 0.1 + 0.2 and 0.3 count as
            // different speeds, and a NaN parameter makes an object unequal even to itself.
            return a.speed == b.speed && a.circularFrequency == b.circularFrequency &&
                   a.amplitudeDipoleMoment == b.amplitudeDipoleMoment;
        })
        .def(py::pickle(&waveState, &waveFromState));

    py::class_<EMField> cls(m, "EMField",
                            "Radiation field of a dipole at the origin oscillating along z, p(t) = p0*cos(w*t). "
                            "Point queries broadcast their arguments like ufuncs; vectors gain a trailing axis.");
    // WaveData is registered above first, so that pybind11 can name its Python type in this
    // constructor's signature.
    cls.def(py::init<const WaveData&>(), py::arg("wave_data"))
        .def_property_readonly("wave_data", &EMField::waveData)
        .def("__repr__", [](const EMField& f) { return "EMField(" + waveRepr(f.waveData()) + ")"; })
        .def(py::pickle([](const EMField& f) { return waveState(f.waveData()); },
                        [](const py::tuple& s) { return EMField(waveFromState(s)); }));

    defQuery<4>(cls, "electric_field", {"x", "y", "z", "t"}, {3},
                [](const EMField& f, const double* v, double* o) { put(o, f.electricField(Vec3{v[0], v[1], v[2]}, v[3])); },
                "E(x, y, z, t), shape (..., 3).");
    defQuery<4>(cls, "magnetic_field", {"x", "y", "z", "t"}, {3},
                [](const EMField& f, const double* v, double* o) { put(o, f.magneticField(Vec3{v[0], v[1], v[2]}, v[3])); },
                "B(x, y, z, t), shape (..., 3).");
    defQuery<4>(cls, "normalized_electric_field", {"x", "y", "z", "t"}, {3},
                [](const EMField& f, const double* v, double* o) {
                    put(o, f.normalizedElectricField(Vec3{v[0], v[1], v[2]}, v[3]));
                },
                "E(x, y, z, t) normalised, shape (..., 3).");
    defQuery<4>(cls, "normalized_magnetic_field", {"x", "y", "z", "t"}, {3},
                [](const EMField& f, const double* v, double* o) {
                    put(o, f.normalizedMagneticField(Vec3{v[0], v[1], v[2]}, v[3]));
                },
                "B(x, y, z, t) normalised, shape (..., 3).");
    // An amplitude does not depend on time, so the amplitude and intensity queries take three
    // inputs and have no v[3] to read.
    defQuery<3>(cls, "electric_field_amplitude", {"x", "y", "z"}, {3},
                [](const EMField& f, const double* v, double* o) { put(o, f.electricFieldAmplitude(Vec3{v[0], v[1], v[2]})); },
                "The electric amplitude vector at (x, y, z), shape (..., 3).");
    defQuery<3>(cls, "magnetic_field_amplitude", {"x", "y", "z"}, {3},
                [](const EMField& f, const double* v, double* o) { put(o, f.magneticFieldAmplitude(Vec3{v[0], v[1], v[2]})); },
                "The magnetic amplitude vector at (x, y, z), shape (..., 3).");
    defQuery<3>(cls, "intensity", {"x", "y", "z"}, {},
                [](const EMField& f, const double* v, double* o) { put(o, f.getIntensity(Vec3{v[0], v[1], v[2]})); },
                "Half the squared amplitude magnitude at (x, y, z).");
    // The Vec2 is a point (x, z) of the XZ plane, so v[1] is z here, while in the spatial queries
    // above it is y.
    defQuery<2>(cls, "time_for_point", {"x", "z"}, {},
                [](const EMField& f, const double* v, double* o) { put(o, f.getTimeForPoint(Vec2{v[0], v[1]})); },
                "Travel time from the dipole to the XZ point (x, z).");
    defQuery<1>(cls, "distance_for_time", {"t"}, {},
                [](const EMField& f, const double* v, double* o) { put(o, f.getDistanceForTime(v[0])); },
                "The distance c*t a wave travels in t.");
    defQuery<1>(cls, "radius_for_intensity", {"intensity"}, {},
                [](const EMField& f, const double* v, double* o) { put(o, f.getRadiusForIntensity(v[0])); },
                "R of the equal-intensity line r = 2*R*sin(theta) for an intensity.");
    cls.def_static(
        "intensity_multiplier",
        [](py::object polarAngle) {
            // The factor needs no field instance, so this calls broadcastQuery directly and its
            // callback gets only v and o, without the object that defQuery passes first.
            return broadcastQuery<1>({polarAngle}, {}, [](const double* v, double* o) {
                put(o, EMField::getIntensityMultiplier(v[0]));
            });
        },
        py::arg("polar_angle"), "The directional factor sin^2(theta) of the intensity.");

    // The line quarters and the mirrored samplings: one native call each, without the GIL.
    const auto lineQuarter = [](auto generate) {
        // Turns a pointer to an EMField method into a Python callable, so both line quarters share
        // one body. The double is passed through untouched: it is the time for the phase line and
        // the intensity for the equal-intensity line.
        return [generate](const EMField& f, double parameter, py::handle points) {
            // Must come before the GIL is released, as it reads a Python object and may raise. A
            // count of -1 gives an OverflowError here instead of wrapping to 4294967295.
            const auto n = toCount(points, "points");
            std::vector<Vec2> line;
            {
                // Other Python threads can run during the computation, so nothing in this block
                // may touch a Python object. The block's end takes the GIL back, also when the
                // call throws, and line is declared outside so that it outlives the block.
                py::gil_scoped_release release;
                line = (f.*generate)(parameter, n);
            }
            // Creates a Python object and therefore has to stay behind the block, where the GIL is
            // held again.
            return toArray(line);
        };
    };
    const auto sampling = [](auto sample) {
        return [sample](const EMField& f, py::handle points, py::handle indexStep) {
            // The points are converted to C++ vectors while the GIL is held, so the sampling below
            // works without the Python argument.
            const auto line = toVectors<2>(points, "points");
            const auto step = toCount(indexStep, "index_step");
            // The result type differs between the methods: the amplitudes are three-component
            // vectors, the origin points two-component ones. decltype names it without making the
            // call, so values can be declared ahead of the block that fills it. This needs a
            // method that returns by value, since a reference could not be declared empty.
            decltype((f.*sample)(line, step)) values;
            {
                // Same rule as in lineQuarter: only C++ data may be used until the block ends.
                py::gil_scoped_release release;
                values = (f.*sample)(line, step);
            }
            return toArray(values);
        };
    };
    // The helpers take the method pointer as auto, so each method named here must have a single
    // overload; with several, the compiler could not deduce which one is meant.
    cls.def("phase_line_quarter", lineQuarter(&EMField::calculatePhaseLineQuarter), py::arg("t"), py::arg("points"),
            "The phase line quarter at time t: (points + 1, 2) points (x, z).")
        .def("intensity_line_quarter", lineQuarter(&EMField::calculateIntensityLineQuarter), py::arg("intensity"),
             py::arg("points"), "The equal-intensity line quarter: (points + 1, 2) points (x, z).")
        .def("generate_electric_amplitudes", sampling(&EMField::generateElectricAmplitudes), py::arg("points"),
             py::arg("index_step"),
             "Electric amplitudes at every index_step-th point, mirrored into four quadrants: (4n, 3).")
        .def("generate_magnetic_amplitudes", sampling(&EMField::generateMagneticAmplitudes), py::arg("points"),
             py::arg("index_step"),
             "Magnetic amplitudes at every index_step-th point, mirrored into four quadrants: (4n, 3).")
        .def("amplitudes_origin_points", sampling(&EMField::getAmplitudesOriginPoints), py::arg("points"),
             py::arg("index_step"), "The points the mirrored amplitudes start at: (4n, 2).");

    // EMField is bound directly, so the accessor returns its argument, and the explicit reference
    // type avoids a copy of the field.
    defGrid<Velora::DipoleBatch, Velora::DipoleQuantity>(cls, "EMField.grid",
                                          [](const EMField& f) -> const EMField& { return f; });
}

}  // namespace VeloraPython
