// The library called directly, point by point, for the Python tests to compare the bindings with:
// no broadcasting, no chunking, no shared code with the extension. Each model is made from its
// parameters, each query reads one row (n, K) of inputs per point.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "complete/CompleteDipoleField.h"
#include "complete/RetardedChargeField.h"
#include "facade/VeloraAPI.h"
#include "grids/CompleteFieldGrid.h"
#include "grids/FieldGrid.h"
#include "lines/ChargeFieldLines.h"
#include "lines/DipoleFieldLines.h"
#include "model/ChargeField.h"
#include "model/EMField.h"
#include "model/ProjectedChargeFields.h"

namespace py = pybind11;
using namespace Velora;

namespace {

using Params = std::vector<double>;
using Row = const double*;
using Out = std::vector<double>&;

// Appends rather than assigns, so successive calls build one flat run of doubles. The overload for
// vectors keeps the same contract, which lets every table entry below call add without caring
// whether its query gives a scalar or a vector.
void add(Out o, double v) { o.push_back(v); }
// N is deduced from the argument. Components go out in index order, so a Vec2 of (3, 4) adds 3 and
// then 4, and a Vec3 adds three doubles.
template <std::size_t N>
void add(Out o, const Math::Vector<N, double>& v) {
    for (std::size_t i = 0; i < N; ++i) o.push_back(v[i]);
}

// Reads the first three parameters in order with no size check, so params must hold at least three
// entries for every model built from a wave.
WaveData wave(const Params& p) { return WaveData{p[0], p[1], p[2]}; }
// Takes the first three doubles of a row as a point. The entries that need both a point in space
// and a time therefore read the time from v[3], while the planar ones use v[0] and v[1] for the
// point and v[2] for the time.
Vec3 at(Row v) { return Vec3{v[0], v[1], v[2]}; }

// name -> one point's doubles from (parameters, inputs)
const std::map<std::string, std::function<void(const Params&, Row, Out)>>& queries() {
    // Built once, on the first call, and then shared by reference. Each entry constructs its model
    // anew from p for every row, so no state passes from one point to the next. The indices used
    // in an entry are its input contract: the row and the parameters must be at least that long.
    static const std::map<std::string, std::function<void(const Params&, Row, Out)>> table{
        {"EMField.electric_field", [](const Params& p, Row v, Out o) { add(o, EMField(wave(p)).electricField(at(v), v[3])); }},
        {"EMField.magnetic_field", [](const Params& p, Row v, Out o) { add(o, EMField(wave(p)).magneticField(at(v), v[3])); }},
        {"EMField.normalized_electric_field",
         [](const Params& p, Row v, Out o) { add(o, EMField(wave(p)).normalizedElectricField(at(v), v[3])); }},
        {"EMField.normalized_magnetic_field",
         [](const Params& p, Row v, Out o) { add(o, EMField(wave(p)).normalizedMagneticField(at(v), v[3])); }},
        {"EMField.electric_field_amplitude",
         [](const Params& p, Row v, Out o) { add(o, EMField(wave(p)).electricFieldAmplitude(at(v))); }},
        {"EMField.magnetic_field_amplitude",
         [](const Params& p, Row v, Out o) { add(o, EMField(wave(p)).magneticFieldAmplitude(at(v))); }},
        {"EMField.intensity", [](const Params& p, Row v, Out o) { add(o, EMField(wave(p)).getIntensity(at(v))); }},
        {"EMField.time_for_point",
         [](const Params& p, Row v, Out o) { add(o, EMField(wave(p)).getTimeForPoint(Vec2{v[0], v[1]})); }},
        {"EMField.distance_for_time", [](const Params& p, Row v, Out o) { add(o, EMField(wave(p)).getDistanceForTime(v[0])); }},
        {"EMField.radius_for_intensity",
         [](const Params& p, Row v, Out o) { add(o, EMField(wave(p)).getRadiusForIntensity(v[0])); }},
        {"EMField.intensity_multiplier", [](const Params&, Row v, Out o) { add(o, EMField::getIntensityMultiplier(v[0])); }},
        {"CompleteDipoleField.electric_field",
         [](const Params& p, Row v, Out o) { add(o, CompleteDipoleField(wave(p)).electricField(at(v), v[3])); }},
        {"CompleteDipoleField.magnetic_field",
         [](const Params& p, Row v, Out o) { add(o, CompleteDipoleField(wave(p)).magneticField(at(v), v[3])); }},
        {"CompleteDipoleField.planar_electric_field",
         [](const Params& p, Row v, Out o) { add(o, CompleteDipoleField(wave(p)).planarElectricField(Vec2{v[0], v[1]}, v[2])); }},
        {"CompleteDipoleField.planar_magnetic_field",
         [](const Params& p, Row v, Out o) { add(o, CompleteDipoleField(wave(p)).planarMagneticField(Vec2{v[0], v[1]}, v[2])); }},
        {"CompleteDipoleField.electric_field_terms",
         [](const Params& p, Row v, Out o) {
             // The terms are evaluated once and appended in the fixed order quasi-static,
             // induction, radiation. The caller has to split the flat result in that same order.
             const FieldTerms t = CompleteDipoleField(wave(p)).electricFieldTerms(at(v), v[3]);
             add(o, t.quasiStatic), add(o, t.induction), add(o, t.radiation);
         }},
        {"CompleteDipoleField.magnetic_field_terms",
         [](const Params& p, Row v, Out o) {
             // Same order as for the electric terms, so one way of splitting the result serves
             // both queries.
             const FieldTerms t = CompleteDipoleField(wave(p)).magneticFieldTerms(at(v), v[3]);
             add(o, t.quasiStatic), add(o, t.induction), add(o, t.radiation);
         }},
        {"CompleteDipoleField.radiation_electric_field",
         [](const Params& p, Row v, Out o) { add(o, CompleteDipoleField(wave(p)).radiationElectricField(at(v), v[3])); }},
        {"CompleteDipoleField.radiation_magnetic_field",
         [](const Params& p, Row v, Out o) { add(o, CompleteDipoleField(wave(p)).radiationMagneticField(at(v), v[3])); }},
        {"CompleteDipoleField.stream_function",
         [](const Params& p, Row v, Out o) { add(o, CompleteDipoleField(wave(p)).streamFunction(Vec2{v[0], v[1]}, v[2])); }},
        {"RetardedChargeField.z_coordinate",
         [](const Params& p, Row v, Out o) { add(o, RetardedChargeField(p[0], p[1], p[2], p[3]).zCoordinate(v[0])); }},
        {"RetardedChargeField.retarded_time",
         [](const Params& p, Row v, Out o) { add(o, RetardedChargeField(p[0], p[1], p[2], p[3]).retardedTime(v[3], at(v))); }},
        {"RetardedChargeField.electric_field",
         [](const Params& p, Row v, Out o) { add(o, RetardedChargeField(p[0], p[1], p[2], p[3]).electricField(v[3], at(v))); }},
        {"RetardedChargeField.magnetic_field",
         [](const Params& p, Row v, Out o) { add(o, RetardedChargeField(p[0], p[1], p[2], p[3]).magneticField(v[3], at(v))); }},
        {"RetardedChargeField.planar_electric_field",
         [](const Params& p, Row v, Out o) { add(o, RetardedChargeField(p[0], p[1], p[2], p[3]).electricField(v[2], v[0], v[1])); }},
        {"RetardedChargeField.planar_magnetic_field",
         [](const Params& p, Row v, Out o) { add(o, RetardedChargeField(p[0], p[1], p[2], p[3]).magneticField(v[2], v[0], v[1])); }},
        {"ChargeField.z_coordinate", [](const Params& p, Row v, Out o) { add(o, ChargeField(p[0], p[1], p[2]).zCoordinate(v[0])); }},
        {"ChargeField.z_coordinate_normalized",
         [](const Params& p, Row v, Out o) { add(o, ChargeField(p[0], p[1], p[2]).zCoordinateNormalized(v[0])); }},
        {"ChargeField.planar_electric_field",
         [](const Params& p, Row v, Out o) { add(o, ChargeField(p[0], p[1], p[2]).electricField(v[2], v[0], v[1])); }},
        {"ChargeField.planar_electric_field_direction",
         [](const Params& p, Row v, Out o) { add(o, ChargeField(p[0], p[1], p[2]).electricFieldDirection(v[2], v[0], v[1])); }},
        {"ChargeField.planar_magnetic_field_amplitude",
         [](const Params& p, Row v, Out o) { add(o, ChargeField(p[0], p[1], p[2]).magneticFieldAmplitude(v[2], v[0], v[1])); }},
        {"ChargeField.planar_magnetic_field",
         [](const Params& p, Row v, Out o) { add(o, ChargeField(p[0], p[1], p[2]).magneticField(v[2], v[0], v[1])); }},
        {"ChargeField.electric_field_derivative",
         [](const Params& p, Row v, Out o) { add(o, ChargeField(p[0], p[1], p[2]).electricFieldDerivative(v[3], at(v))); }},
        {"ChargeField.magnetic_field",
         [](const Params& p, Row v, Out o) { add(o, ChargeField(p[0], p[1], p[2]).magneticField(v[3], at(v))); }},
        // ProjectedChargeFields: parameters (q, A, w, cx, cy, angle, observation x, y, z).
        {"ProjectedChargeFields.project_vector",
         [](const Params& p, Row v, Out o) { add(o, ProjectedChargeFields(p[0], p[1], p[2], p[3], p[4], p[5]).projectVector(at(v))); }},
        {"ProjectedChargeFields.get_pointing_vector",
         [](const Params& p, Row v, Out o) {
             // Not const, because setObservationPoint changes the object. The point must be set
             // before the query, and p needs nine entries here, against six for project_vector.
             ProjectedChargeFields f(p[0], p[1], p[2], p[3], p[4], p[5]);
             f.setObservationPoint(p[6], p[7], p[8]);
             add(o, f.getPointingVector(v[0]));
         }},
        {"ProjectedChargeFields.get_projected_magnetic_field",
         [](const Params& p, Row v, Out o) {
             // A new object is built for each row, so the observation point has to be set again
             // each time. The row itself holds a single input, v[0].
             ProjectedChargeFields f(p[0], p[1], p[2], p[3], p[4], p[5]);
             f.setObservationPoint(p[6], p[7], p[8]);
             add(o, f.getProjectedMagneticField(v[0]));
         }},
        {"ProjectedChargeFields.get_projected_electric_field_derivative",
         [](const Params& p, Row v, Out o) {
             // Same steps as the two queries above: construct from p[0] to p[5], place the
             // observation point from p[6] to p[8], then evaluate at v[0].
             ProjectedChargeFields f(p[0], p[1], p[2], p[3], p[4], p[5]);
             f.setObservationPoint(p[6], p[7], p[8]);
             add(o, f.getProjectedElectricFieldDerivative(v[0]));
         }},
    };
    return table;
}

// Looks the query up once, then runs it over the rows of inputs. The c_style and forcecast flags
// make pybind11 hand over contiguous doubles, converting if necessary, and the plain pointer walk
// below depends on that.
std::vector<double> point(const std::string& name, const Params& params,
                          const py::array_t<double, py::array::c_style | py::array::forcecast>& inputs) {
    // An unknown name ends in std::invalid_argument, which pybind11 turns into a ValueError in
    // Python, so a misspelt query fails by name instead of giving an empty result.
    const auto found = queries().find(name);
    if (found == queries().end()) throw std::invalid_argument("no reference for " + name);
    std::vector<double> out;
    const double* v = inputs.data();
    // Inputs must be two-dimensional, and k must cover the highest index the chosen query reads.
    // With n = 2 and k = 4, the rows start at v and v + 4.
    const auto n = inputs.shape(0), k = inputs.shape(1);
    // Each call appends to the same list, so the results lie row after row. Zero rows give an
    // empty list.
    for (py::ssize_t i = 0; i < n; ++i) found->second(params, v + i * k, out);
    return out;
}

// Unpacks six numbers: origin x and y, spacing x and y, then columns and rows. The counts arrive
// as doubles and are truncated by the cast, so 4.9 becomes 4; they must be non-negative and fit 32
// bits.
PlaneGrid grid(const std::vector<double>& g) {
    PlaneGrid r;
    r.origin = Vec2{g[0], g[1]};
    r.spacing = Vec2{g[2], g[3]};
    r.columns = static_cast<std::uint32_t>(g[4]);
    r.rows = static_cast<std::uint32_t>(g[5]);
    return r;
}

// The grids as the library's own batches give them, whole, in doubles or floats.
template <typename T, typename Batch>
std::vector<T> overGrid(const Batch& b, GridPlane plane, const PlaneGrid& g) {
    // Sized for the whole grid before the batch writes into it: 12 points with 2 values each need
    // 24 entries.
    std::vector<T> out(g.pointCount() * b.valuesPerPoint());
    // Called without a row range, unlike the extension's grid methods, which pass begin and end
    // for each band.
    b.overGrid(plane, g, std::span<T>(out));
    return out;
}

// Picks the model by name, builds its batch and evaluates the whole grid as T. The integers
// quantity and components go straight into the library's enums and Components, so the caller must
// use the library's own numbering.
template <typename T>
std::vector<T> gridValues(const std::string& model, int quantity, const Params& p, double t, const std::vector<double>& g,
                          std::uint32_t components, const std::vector<double>& plane) {
    const PlaneGrid pg = grid(g);
    // An empty list selects the XZ plane. Otherwise the first element is the height of an XY plane
    // and further elements are ignored.
    const GridPlane pl = plane.empty() ? GridPlane::xz() : GridPlane::xy(plane[0]);
    const Components c(components);
    if (model == "EMField") {
        // The model is a named local so that it outlives the batch made from it, whether that
        // batch copies the model or refers to it. The other branches do the same.
        const EMField f(wave(p));
        return overGrid<T>(DipoleBatch(f, static_cast<DipoleQuantity>(quantity), t, c), pl, pg);
    }
    if (model == "ChargeField") {
        const ChargeField f(p[0], p[1], p[2]);
        return overGrid<T>(ChargePlaneBatch(f, static_cast<ChargePlaneQuantity>(quantity), t, c), pl, pg);
    }
    if (model == "CompleteDipoleField") {
        const CompleteDipoleField f(wave(p));
        return overGrid<T>(CompleteDipoleBatch(f, static_cast<CompleteDipoleQuantity>(quantity), t, c), pl, pg);
    }
    // Reached for every name not matched above, so this model is the fallback and p must hold four
    // parameters.
    const RetardedChargeField f(p[0], p[1], p[2], p[3]);
    return overGrid<T>(RetardedChargeBatch(f, static_cast<RetardedChargeQuantity>(quantity), t, c), pl, pg);
}

// Median seconds per call of the library's own grid batch into one reused buffer: what the
// Python grid's time per point is measured against.
template <typename Batch>
double timeBatch(const Batch& b, GridPlane plane, const PlaneGrid& g, int repeats) {
    // Allocated once outside the timed loop, so the measurements contain no allocation.
    std::vector<double> out(g.pointCount() * b.valuesPerPoint());
    // An untimed first run touches the buffer's memory and warms the caches, which keeps the
    // start-up cost out of the samples.
    b.overGrid(plane, g, std::span<double>(out));
    std::vector<double> seconds;
    for (int r = 0; r < repeats; ++r) {
        // steady_clock never runs backwards, so a change of the system clock cannot spoil a
        // sample.
        const auto start = std::chrono::steady_clock::now();
        b.overGrid(plane, g, std::span<double>(out));
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // A partial sort is enough to put the median in its place. With 5 repeats that is index 2;
    // with 4 it is also index 2, the upper of the two middle samples. At least one repeat is
    // required, since an empty list has no element to read.
    std::nth_element(seconds.begin(), seconds.begin() + repeats / 2, seconds.end());
    return seconds[static_cast<std::size_t>(repeats / 2)];
}

// Times grids of doubles in the XZ plane only. Names other than the two tested below are timed as
// a RetardedChargeField, which reads four parameters.
double timeGrid(const std::string& model, int quantity, const Params& p, double t, const std::vector<double>& g,
                std::uint32_t components, int repeats) {
    const PlaneGrid pg = grid(g);
    const Components c(components);
    // From here on only C++ values are used, so the lock can be released. It is taken back when
    // this object is destroyed on return, before pybind11 converts the result.
    py::gil_scoped_release release;
    if (model == "EMField") {
        const EMField f(wave(p));
        return timeBatch(DipoleBatch(f, static_cast<DipoleQuantity>(quantity), t, c), GridPlane::xz(), pg, repeats);
    }
    if (model == "CompleteDipoleField") {
        const CompleteDipoleField f(wave(p));
        return timeBatch(CompleteDipoleBatch(f, static_cast<CompleteDipoleQuantity>(quantity), t, c), GridPlane::xz(), pg,
                         repeats);
    }
    const RetardedChargeField f(p[0], p[1], p[2], p[3]);
    return timeBatch(RetardedChargeBatch(f, static_cast<RetardedChargeQuantity>(quantity), t, c), GridPlane::xz(), pg,
                     repeats);
}

// Flattens the points so that point i sits at entries 2i and 2i + 1. The line starts are not
// included; the callers return them beside this list.
std::vector<double> linesPoints(const FieldLines& lines) {
    std::vector<double> out;
    for (const Vec2& v : lines.points()) add(out, v);
    return out;
}

}  // namespace

// The name given here must match the built extension's file name, or Python cannot find the
// module's init function on import.
PYBIND11_MODULE(_velora_reference, m) {
    m.def("point", &point, "Each row of inputs through the named query, its doubles one after another.");
    // The same function at two precisions. Both return a Python list, and widening a float to a
    // Python float is exact, so grid_float shows the library's single-precision values unchanged.
    m.def("grid", &gridValues<double>);
    m.def("grid_float", &gridValues<float>);
    m.def("time_grid", &timeGrid);
    m.def("dipole_lines", [](const Params& p, double t, const std::vector<double>& g, double step, std::uint32_t count,
                             double radius) {
        // An output argument: the contouring call fills it, and only then are its points and line
        // starts read.
        FieldLines lines;
        contourDipoleFieldLines(CompleteDipoleField(wave(p)), t, grid(g), DipoleFieldLineOptions{step, count, radius}, lines);
        return py::make_tuple(linesPoints(lines), lines.lineStarts());
    });
    m.def("charge_lines", [](const Params& p, double t, const std::vector<double>& view, std::uint32_t seeds, double radius) {
        // Options that are not assigned below keep the library's defaults.
        ChargeFieldLineOptions o;
        // The view is given as both minima, then both maxima: xMin, zMin, xMax, zMax.
        o.xMin = view[0], o.zMin = view[1], o.xMax = view[2], o.zMax = view[3];
        o.seedCount = seeds;
        o.seedRadius = radius;
        FieldLines lines;
        traceChargeFieldLines(RetardedChargeField(p[0], p[1], p[2], p[3]), t, o, lines);
        return py::make_tuple(linesPoints(lines), lines.lineStarts());
    });
    // One frame of the facade: every list and radius, flattened.
    m.def("facade_frame", [](double w, double c, double height, double step, bool phase, double parameter,
                             std::uint32_t xz, std::uint32_t xy) {
        // The object holds the state of the frame, so the steps run in order: wave data, XY plane,
        // one surface, then amplitudes. The getters below read what those calls left behind.
        VeloraAPI api;
        api.setWaveData(w, c, 1.0);
        api.setUpXYPlane(height, step);
        // Only one of the two surfaces is calculated per frame, yet the radii of both are reported
        // further down.
        if (phase) api.calculatePhaseSurface(parameter);
        else api.calculateEqualIntensitySurface(parameter);
        api.calculateFieldAmplitudes(xz, xy);
        std::map<std::string, std::vector<double>> r;
        // Handles lists of Vec2 only. The magnetic amplitudes of the XZ plane already are plain
        // doubles and are stored without it.
        const auto flat = [](const std::vector<Vec2>& l) {
            std::vector<double> o;
            for (const Vec2& v : l) add(o, v);
            return o;
        };
        r["xz_plane_get_electric_amplitudes"] = flat(api.xzPlaneGetElectricAmplitudes());
        r["xz_plane_get_magnetic_amplitudes"] = api.xzPlaneGetMagneticAmplitudes();
        r["xy_plane_get_electric_amplitudes"] = flat(api.xyPlaneGetElectricAmplitudes());
        r["xy_plane_get_magnetic_amplitudes"] = flat(api.xyPlaneGetMagneticAmplitudes());
        r["xz_plane_get_amplitudes_origin_points"] = flat(api.xzPlaneGetAmplitudesOriginPoints());
        r["xy_plane_get_amplitudes_origin_points"] = flat(api.xyPlaneGetAmplitudesOriginPoints());
        r["plot_intensity"] = flat(api.plotIntensity(90));
        // The position identifies each radius: XZ phase, XY phase, XZ equal intensity, then the
        // inner and outer radius of XY equal intensity.
        r["radii"] = {api.xzPlanePhaseSurfaceRadius(), api.xyPlanePhaseSurfaceRadius(),
                      api.xzPlaneEqualIntensitySurfaceRadius(), api.xyPlaneEqualIntensitySurfaceInnerRadius(),
                      api.xyPlaneEqualIntensitySurfaceOuterRadius()};
        return r;
    });
    m.def("em_line", [](const Params& p, bool phase, double parameter, std::uint32_t points, std::uint32_t step) {
        const EMField f(wave(p));
        // The flag chooses which kind of line the parameter describes. The same line and step then
        // feed all three generators, so their results belong together.
        const auto line = phase ? f.calculatePhaseLineQuarter(parameter, points) : f.calculateIntensityLineQuarter(parameter, points);
        std::map<std::string, std::vector<double>> r;
        // operator[] creates a key at the first append, so an empty list leaves its key out of the
        // returned dict instead of mapping it to an empty list.
        for (const Vec2& v : line) add(r["line"], v);
        for (const Vec3& v : f.generateElectricAmplitudes(line, step)) add(r["electric"], v);
        for (const Vec3& v : f.generateMagneticAmplitudes(line, step)) add(r["magnetic"], v);
        for (const Vec2& v : f.getAmplitudesOriginPoints(line, step)) add(r["origins"], v);
        return r;
    });
    // The benchmark's bare crossing: a call of the scalar queries' shape with nothing behind it.
    m.def("empty", [](py::object, py::object, py::object, py::object) { return 0.0; });
}
