/*
 * Runs fixed calculations on the dipole, charge, grid and field-line code and flattens each result
 * into a list of doubles that can be compared bit by bit. makeCases pairs a name with a lambda;
 * the lambda computes from shared constants, and the add overloads append its numbers to one list
 * in call order. The lists carry no labels, so the order of the add calls is part of the recorded
 * result. Cases on the facade share one object that is set up on first use, and those that read a
 * surface calculate it first. goldenCases builds the table once and then hands out the same one.
 */
#include "GoldenCases.h"

#include <bit>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <span>
#include <utility>

#include "facade/PolarPlot.h"
#include "facade/VeloraAPI.h"
#include "math/Vector.h"
#include "math/ZRotation.h"
#include "model/ChargeField.h"
#include "lines/ChargeFieldLines.h"
#include "complete/CompleteDipoleField.h"
#include "grids/CompleteFieldGrid.h"
#include "lines/DipoleFieldLines.h"
#include "model/EMField.h"
#include "grids/FieldGrid.h"
#include "lines/FieldLines.h"
#include "grids/PlaneGrid.h"
#include "model/ProjectedChargeFields.h"
#include "complete/RetardedChargeField.h"

namespace VeloraGolden {

// Reinterprets the double's 64 bits without rounding, so 0.0 and -0.0 give different numbers
// although they compare equal.
std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

namespace {

using Velora::Vec2;
using Velora::Vec3;
using Values = std::vector<double>;

// Inputs chosen so that no result is exact by accident: odd fractions, all octants' signs.
const Velora::WaveData kWave{0.7, 1.3, 1.9};  // speed, circular frequency, dipole moment
// The second coordinate is dropped by the planar queries: (-1.7, 2.3, 0.9) is then asked at (-1.7,
// 0.9).
const Vec3 kPoints[] = {{3.1, 0.0, 4.3}, {-1.7, 2.3, 0.9}, {0.4, -0.6, -2.2}, {5.5, 1.25, -0.35}};
// At the circular frequency 1.3 the last time is a phase of 53.69 rad, more than eight full turns,
// so large arguments to the periodic functions are covered as well as zero.
const double kTimes[] = {0.0, 0.37, 2.9, 41.3};

// The overloads for single values must stay above the list template: its inner call on a double
// finds only functions declared before the template.
void add(Values& out, double v) { out.push_back(v); }
void add(Values& out, const Vec2& v) { out.insert(out.end(), {v[0], v[1]}); }
void add(Values& out, const Vec3& v) { out.insert(out.end(), {v[0], v[1], v[2]}); }
// Appends the elements in order without their number. A list that changes length therefore shifts
// everything recorded after it in the same case.
template <typename T>
void add(Values& out, const std::vector<T>& list) {
    for (const auto& v : list) add(out, v);
}

// Calls f once per point in the order of kPoints. Its result may be of whatever type an add
// overload takes: a double gives 4 values in all, a Vec3 gives 12.
template <typename F>
Values overPoints(F&& f) {
    Values out;
    for (const Vec3& p : kPoints) add(out, f(p));
    return out;
}

// Time is the outer loop, so all four points at one time stand together: 16 calls, and 48 values
// when f returns a Vec3. When f returns Values, its entries are appended as one block per call.
template <typename F>
Values overTimesAndPoints(F&& f) {
    Values out;
    for (double t : kTimes)
        for (const Vec3& p : kPoints) add(out, f(t, p));
    return out;
}

// One object serves all facade cases, so whatever a case calculates stays in it for the next one.
// A case that reads stored results has to calculate them itself first, or it would depend on the
// order in which cases run.
Velora::VeloraAPI& facade() {
    static Velora::VeloraAPI api;
    // The initializer of a local static runs once, so both setters are called on the first use and
    // skipped on later ones.
    static const bool ready = [] {
        // The order differs from WaveData: the setter takes the circular frequency before the
        // speed. Swapping them would still compile, since both are doubles.
        api.setWaveData(kWave.circularFrequency, kWave.speed, kWave.amplitudeDipoleMoment);
        api.setUpXYPlane(1.9, 0.1);
        return true;
    }();
    (void)ready;
    return api;
}

// The six amplitude maps and the radii of one surface, as the facade leaves them.
Values surface(bool phase, double parameter) {
    // The list starts with two radii for a phase surface but three for an equal-intensity surface,
    // followed in both cases by three xz maps and then three xy maps.
    auto& api = facade();
    if (phase) {
        api.calculatePhaseSurface(parameter);
    } else {
        api.calculateEqualIntensitySurface(parameter);
    }
    // This call is given no surface, so it must come after the calculation above; the map getters
    // below read what it leaves in the facade.
    api.calculateFieldAmplitudes(9, 7);
    Values out;
    add(out, phase ? api.xzPlanePhaseSurfaceRadius() : api.xzPlaneEqualIntensitySurfaceRadius());
    if (phase) {
        add(out, api.xyPlanePhaseSurfaceRadius());
    } else {
        add(out, api.xyPlaneEqualIntensitySurfaceInnerRadius());
        add(out, api.xyPlaneEqualIntensitySurfaceOuterRadius());
    }
    add(out, api.xzPlaneGetElectricAmplitudes());
    add(out, api.xzPlaneGetMagneticAmplitudes());
    add(out, api.xzPlaneGetAmplitudesOriginPoints());
    add(out, api.xyPlaneGetElectricAmplitudes());
    add(out, api.xyPlaneGetMagneticAmplitudes());
    add(out, api.xyPlaneGetAmplitudesOriginPoints());
    return out;
}

// Makes the same surface calculation as surface() but stops before the amplitudes, so a difference
// in the radii can be told from one that arises only in the maps.
Values radiiOnly(bool phase, double parameter) {
    auto& api = facade();
    if (phase) {
        api.calculatePhaseSurface(parameter);
        return {api.xzPlanePhaseSurfaceRadius(), api.xyPlanePhaseSurfaceRadius()};
    }
    api.calculateEqualIntensitySurface(parameter);
    return {api.xzPlaneEqualIntensitySurfaceRadius(), api.xyPlaneEqualIntensitySurfaceInnerRadius(),
            api.xyPlaneEqualIntensitySurfaceOuterRadius()};
}

// Points given directly, so that the amplitude formulas are checked apart from the line's rotation.
std::vector<Vec2> planePoints() { return {{3.1, 4.3}, {1.7, 0.9}, {0.4, 2.2}, {5.5, 0.35}, {2.0, 0.0}}; }

// The projected and the retarded charge below start with the same three numbers, so these cases
// describe one motion; change them together.
const Velora::ChargeField kCharge{1.6, 0.45, 2.1};

// The observation point is set before the object is handed out because the projected field getters
// take only a time.
Velora::ProjectedChargeFields projected(double zAngle) {
    Velora::ProjectedChargeFields p{1.6, 0.45, 2.1, 10.25, -3.5, zAngle};
    p.setObservationPoint(2.3, -1.1, 3.7);
    return p;
}

// A grid over every quadrant of its plane, through no special point.
Velora::PlaneGrid grid() { return {{-2.3, -1.7}, {0.9, 0.55}, 5, 4}; }

// A batch over the whole grid, its values in order; the float form widened back, exactly.
template <typename Batch, typename Plane>
void batch(Values& out, const Batch& b, Plane plane, const Velora::PlaneGrid& g) {
    // The batch writes into a buffer the caller owns, so the size must be right beforehand: 20
    // points with two values each need 40 doubles.
    std::vector<double> values(g.pointCount() * b.valuesPerPoint());
    b.overGrid(plane, g, std::span<double>(values));
    add(out, values);
}
template <typename Batch, typename Plane>
void batchFloat(Values& out, const Batch& b, Plane plane, const Velora::PlaneGrid& g) {
    std::vector<float> values(g.pointCount() * b.valuesPerPoint());
    b.overGrid(plane, g, std::span<float>(values));
    // Different finite floats widen to different doubles, so a change in the last bit of a float
    // result still shows.
    for (float v : values) add(out, static_cast<double>(v));
}
template <typename Batch>
void atPositions(Values& out, const Batch& b) {
    // One block of values for each of the four entries of kPoints, in the batch's own layout.
    std::vector<double> values(std::size(kPoints) * b.valuesPerPoint());
    b.atPositions(std::span<const Vec3>(kPoints), std::span<double>(values));
    add(out, values);
}

// Built from kWave, which must stay defined earlier in this file so that it is initialized first.
const Velora::CompleteDipoleField kComplete{kWave};
// While the charge stays slower than the wave, each place and time has exactly one retarded time.
// The product 0.45 * 2.1 must therefore stay below the last argument if these numbers are changed.
const Velora::RetardedChargeField kRetarded{1.6, 0.45, 2.1, 1.3};  // peak speed 0.945 < 1.3

// The counts of lines and points, and each line's length and first point: where the lines start
// and how far each runs.
Values tracedOutline(const Velora::FieldLines& lines) {
    // The counts come first, then three values per line: 5 lines give 2 + 15 = 17 values.
    Values out{static_cast<double>(lines.lineCount()), static_cast<double>(lines.points().size())};
    for (std::size_t i = 0; i < lines.lineCount(); ++i) {
        const auto line = lines.line(i);
        add(out, static_cast<double>(line.size()));
        // An empty line has no front(), so Vec2{} takes its place and each line keeps its three
        // values.
        add(out, line.empty() ? Vec2{} : line.front());
    }
    return out;
}

// The line and point counts and 16 points spread evenly over all lines.
Values sampled(const Velora::FieldLines& lines) {
    // Works on the points of all lines in one sequence, so a sample may fall in any line and long
    // lines receive more of them.
    const auto& points = lines.points();
    Values out{static_cast<double>(lines.lineCount()), static_cast<double>(points.size())};
    for (std::size_t i = 0; i < 16; ++i) {
        // Integer division maps 0 to the first point and 15 to the last: with 100 points, i = 1
        // gives 99 / 15 = 6 and i = 15 gives 99. With fewer than 16 points some repeat, so the
        // result always has 34 values. The empty check is needed because size() - 1 would wrap
        // around on an unsigned zero.
        add(out, points.empty() ? Vec2{} : points[i * (points.size() - 1) / 15]);
    }
    return out;
}

// The order of the entries is the order of the golden file, so moving an entry changes the file
// even when no number does.
std::vector<GoldenCase> makeCases() {
    // Local to this function, so the lambdas capture it by value; a reference would dangle once
    // the table is returned. The constants at namespace scope need no capture.
    const Velora::EMField field{kWave};
    return {
        // Vectors: componentwise arithmetic, lengths and the cross product.
        {"vector.arithmetic",
         [] {
             const Vec3 a{1.1, -2.3, 0.7}, b{-0.45, 3.9, 2.6};
             Values out;
             add(out, a + b);
             add(out, a - b);
             add(out, -a);
             add(out, a * 1.7);
             add(out, b / 3.0);
             // Recorded apart from length so that the sum can be checked without the square root:
             // 1.21 + 5.29 + 0.49 = 6.99, up to rounding.
             add(out, Math::squaredLength(a));
             add(out, Math::length(b));
             // Operand order matters, since swapping a and b flips all signs. The first component
             // is -2.3 * 2.6 - 0.7 * 3.9 = -8.71.
             add(out, Math::cross(a, b));
             add(out, Math::length(Vec2{0.3, -7.1}));
             return out;
         }},
        {"zrotation.apply",
         [] {
             Values out;
             for (double angle : {0.1, std::numbers::pi / 6, 1.0, 2.5, -4.0, 100.0}) {
                 // Starts afresh for each angle, so rounding from one angle does not reach the
                 // next.
                 Vec2 v{1.25, -0.5};
                 const Velora::ZRotation r{angle};
                 // Each result is fed back in, so rounding errors build up over three turns. For
                 // pi / 6 the third result has turned by a quarter circle in total.
                 for (int i = 0; i < 3; ++i) add(out, v = r.apply(v));
             }
             return out;
         }},

        // Facade point queries after SetWaveData.
        {"api.getTime", [] { return overPoints([](const Vec3& p) { return facade().getTime(p[0], p[2]); }); }},
        {"api.getElectricAmplitude",
         [] { return overPoints([](const Vec3& p) { return facade().getElectricAmplitude(p[0], p[1], p[2]); }); }},
        {"api.getMagneticAmplitude",
         [] { return overPoints([](const Vec3& p) { return facade().getMagneticAmplitude(p[0], p[1], p[2]); }); }},
        {"api.getIntensity",
         [] { return overPoints([](const Vec3& p) { return facade().getIntensity(p[0], p[1], p[2]); }); }},
        {"api.getIntensityForDirection",
         [] {
             Values out;
             for (double a : {0.0, 0.3, 1.2, 2.0, 3.0, -0.8}) add(out, facade().getIntensityForDirection(a));
             return out;
         }},
        {"api.getCurrentDipoleMoment",
         [] {
             Values out;
             for (double t : kTimes) add(out, facade().getCurrentDipoleMoment(t));
             return out;
         }},
        {"api.getElectricField",
         [] {
             return overTimesAndPoints(
                 [](double t, const Vec3& p) { return facade().getElectricField(t, p[0], p[1], p[2]); });
         }},
        {"api.getMagneticField",
         [] {
             return overTimesAndPoints(
                 [](double t, const Vec3& p) { return facade().getMagneticField(t, p[0], p[1], p[2]); });
         }},
        {"api.getNormalizedElectricField",
         [] {
             return overTimesAndPoints(
                 [](double t, const Vec3& p) { return facade().getNormalizedElectricField(t, p[0], p[1], p[2]); });
         }},
        {"api.getNormalizedMagneticField",
         [] {
             return overTimesAndPoints(
                 [](double t, const Vec3& p) { return facade().getNormalizedMagneticField(t, p[0], p[1], p[2]); });
         }},

        // Surfaces: the radii alone are arithmetic; the maps follow the rotated line and rings.
        {"api.phaseSurface.radii", [] { return radiiOnly(true, 3.7); }},
        {"api.equalIntensitySurface.radii", [] { return radiiOnly(false, 0.021); }},
        {"api.phaseSurface.maps", [] { return surface(true, 3.7); }},
        {"api.equalIntensitySurface.maps", [] { return surface(false, 0.021); }},
        {"api.plotIntensity",
         [] {
             Values out;
             add(out, facade().plotIntensity(37));
             return out;
         }},

        // The model directly.
        {"emfield.lineQuarters",
         [field] {
             Values out;
             add(out, field.calculatePhaseLineQuarter(2.4, 11));
             add(out, field.calculateIntensityLineQuarter(0.05, 11));
             return out;
         }},
        {"emfield.amplitudesAtGivenPoints",
         [field] {
             Values out;
             add(out, field.generateElectricAmplitudes(planePoints(), 1));
             add(out, field.generateMagneticAmplitudes(planePoints(), 2));
             add(out, field.getAmplitudesOriginPoints(planePoints(), 1));
             return out;
         }},
        {"emfield.getRadiusForIntensity",
         [field] {
             Values out;
             // The intensities span almost four powers of ten, from weak to strong.
             for (double i : {0.001, 0.021, 0.5, 7.0}) add(out, field.getRadiusForIntensity(i));
             return out;
         }},
        {"polarPlot.function",
         [] {
             Values out;
             // The function gives 1.16 at -0.4 and 8.29 at 2.7. It is even, so an angle and its
             // negative cannot be told apart by its value.
             add(out, Velora::PolarPlot([](double a) { return 1.0 + a * a; }, -0.4, 2.7, 23));
             return out;
         }},

        // The oscillating charge.
        {"chargeField.zCoordinate",
         [] {
             Values out;
             // The position and its normalized form are stored as a pair for each time, which
             // makes eight values.
             for (double t : kTimes) out.insert(out.end(), {kCharge.zCoordinate(t), kCharge.zCoordinateNormalized(t)});
             return out;
         }},
        {"chargeField.planar",
         [] {
             return overTimesAndPoints([](double t, const Vec3& p) {
                 Values out;
                 // The planar overloads take x and z as separate numbers; the spatial case below
                 // passes the whole point, y included.
                 add(out, kCharge.electricField(t, p[0], p[2]));
                 add(out, kCharge.electricFieldDirection(t, p[0], p[2]));
                 add(out, kCharge.magneticFieldAmplitude(t, p[0], p[2]));
                 add(out, kCharge.magneticField(t, p[0], p[2]));
                 return out;
             });
         }},
        {"chargeField.spatial",
         [] {
             return overTimesAndPoints([](double t, const Vec3& p) {
                 Values out;
                 add(out, kCharge.electricFieldDerivative(t, p));
                 add(out, kCharge.magneticField(t, p));
                 return out;
             });
         }},
        {"projectedChargeFields",
         [] {
             // One view serves all four times, so the offset and the axes are recorded once, ahead
             // of the values that depend on time.
             const auto view = projected(std::numbers::pi / 6);
             Values out;
             add(out, view.centerOffset());
             add(out, view.xAxisDirection());
             add(out, view.yAxisDirection());
             add(out, view.zAxisDirection());
             add(out, view.projectVector(Vec3{1.5, -2.5, 0.75}));
             add(out, view.getObservationPoint());
             for (double t : kTimes) {
                 add(out, view.getProjectedMagneticField(t));
                 add(out, view.getProjectedElectricFieldDerivative(t));
                 add(out, view.getPointingVector(t));
             }
             return out;
         }},

        // Batches over grids and positions: the point queries' values, and their float narrowing.
        {"fieldGrid.dipoleFields",
         [field] {
             Values out;
             const Velora::PlaneGrid g = grid();
             // The four calls vary the quantity, time, plane, number type and form of input
             // together, so each covers a different path without listing all combinations.
             batch(out, Velora::DipoleBatch(field, Velora::DipoleQuantity::electricField, 2.9),
                   Velora::GridPlane::xz(), g);
             batch(out, Velora::DipoleBatch(field, Velora::DipoleQuantity::magneticField, 0.37, Velora::Components::xy()),
                   Velora::GridPlane::xy(1.9), g);
             batchFloat(out, Velora::DipoleBatch(field, Velora::DipoleQuantity::normalizedElectricField, 41.3),
                        Velora::GridPlane::xz(), g);
             atPositions(out, Velora::DipoleBatch(field, Velora::DipoleQuantity::normalizedMagneticField, 2.9));
             return out;
         }},
        {"fieldGrid.dipoleAmplitudes",
         [field] {
             Values out;
             const Velora::PlaneGrid g = grid();
             // The constructor wants a time, but the facade's own amplitude and intensity queries
             // take none; 0.0 fills the place in all three calls.
             batch(out, Velora::DipoleBatch(field, Velora::DipoleQuantity::electricFieldAmplitude, 0.0),
                   Velora::GridPlane::xz(), g);
             batch(out, Velora::DipoleBatch(field, Velora::DipoleQuantity::intensity, 0.0),
                   Velora::GridPlane::xy(1.9), g);
             atPositions(out, Velora::DipoleBatch(field, Velora::DipoleQuantity::magneticFieldAmplitude, 0.0));
             return out;
         }},
        {"fieldGrid.charge",
         [] {
             Values out;
             const Velora::PlaneGrid g = grid();
             // Follows the same steps as batch(), with all electric values ahead of all magnetic
             // ones.
             for (auto q : {Velora::ChargePlaneQuantity::electricField, Velora::ChargePlaneQuantity::magneticField}) {
                 const Velora::ChargePlaneBatch b(kCharge, q, 2.9);
                 std::vector<double> values(g.pointCount() * b.valuesPerPoint());
                 b.overGrid(Velora::GridPlane::xz(), g, std::span<double>(values));
                 add(out, values);
             }
             for (auto q : {Velora::ChargeSpaceQuantity::magneticField,
                            Velora::ChargeSpaceQuantity::electricFieldDerivative}) {
                 atPositions(out, Velora::ChargeSpaceBatch(kCharge, q, 0.37));
             }
             return out;
         }},

        // The complete dipole: its totals, its term split and its stream function.
        {"completeDipole.fields",
         [] {
             return overTimesAndPoints([](double t, const Vec3& p) {
                 Values out;
                 // The complete dipole takes the point before the time, while both charge classes
                 // take the time first.
                 add(out, kComplete.electricField(p, t));
                 add(out, kComplete.magneticField(p, t));
                 return out;
             });
         }},
        {"completeDipole.grid",
         [] {
             Values out;
             const Velora::PlaneGrid g = grid();
             // Keeps the two components that lie in the plane; the magnetic call below keeps the
             // one across it, and in float.
             batch(out, Velora::CompleteDipoleBatch(kComplete, Velora::CompleteDipoleQuantity::electricField, 2.9,
                                                    Velora::Components::xz()),
                   Velora::GridPlane::xz(), g);
             batchFloat(out, Velora::CompleteDipoleBatch(kComplete, Velora::CompleteDipoleQuantity::magneticField, 2.9,
                                                         Velora::Components::y()),
                        Velora::GridPlane::xz(), g);
             return out;
         }},
        {"completeDipole.terms",
         [] {
             return overTimesAndPoints([](double t, const Vec3& p) {
                 Values out;
                 // The terms are stored separately, not summed, so a shift from one term to
                 // another shows even where the totals stay the same.
                 for (const Velora::FieldTerms& f : {kComplete.electricFieldTerms(p, t), kComplete.magneticFieldTerms(p, t)}) {
                     add(out, f.quasiStatic);
                     add(out, f.induction);
                     add(out, f.radiation);
                 }
                 return out;
             });
         }},
        {"completeDipole.streamFunction",
         [] {
             return overTimesAndPoints([](double t, const Vec3& p) { return kComplete.streamFunction(Vec2{p[0], p[2]}, t); });
         }},

        // The exact field of the moving charge, through its retarded time.
        {"retardedCharge.fields",
         [] {
             return overTimesAndPoints([](double t, const Vec3& p) {
                 Values out;
                 // Does not depend on the point, so the same value appears four times for each
                 // time.
                 add(out, kRetarded.zCoordinate(t));
                 add(out, kRetarded.retardedTime(t, p));
                 add(out, kRetarded.electricField(t, p));
                 add(out, kRetarded.magneticField(t, p));
                 // These overloads take x and z alone, so they agree with the two calls above only
                 // where y is zero, as at the first point.
                 add(out, kRetarded.electricField(t, p[0], p[2]));
                 add(out, kRetarded.magneticField(t, p[0], p[2]));
                 return out;
             });
         }},
        {"retardedCharge.grid",
         [] {
             Values out;
             const Velora::PlaneGrid g = grid();
             batch(out, Velora::RetardedChargeBatch(kRetarded, Velora::RetardedChargeQuantity::electricField, 0.37,
                                                    Velora::Components::xz()),
                   Velora::GridPlane::xz(), g);
             batch(out, Velora::RetardedChargeBatch(kRetarded, Velora::RetardedChargeQuantity::magneticField, 0.37,
                                                    Velora::Components::y()),
                   Velora::GridPlane::xz(), g);
             return out;
         }},

        // Field lines: the dipole's contours sampled, the charge's traced lines outlined and sampled
        // (the points between go through the tracer's step-size control).
        {"fieldLines.dipole",
         [] {
             Velora::FieldLines lines;
             // Read as start, step and count, the grid runs from -4.1 to 3.9 and from -3.9 to 3.9.
             // Near the middle its coordinates step from -0.1 to 0.1, so no sample lands on the
             // dipole at the origin.
             Velora::contourDipoleFieldLines(kComplete, 0.37, Velora::PlaneGrid{{-4.1, -3.9}, {0.2, 0.2}, 41, 40},
                                             Velora::DipoleFieldLineOptions{0.35, 6, 0.45}, lines);
             return sampled(lines);
         }},
        {"fieldLines.charge",
         [] {
             Velora::ChargeFieldLineOptions o;
             // The box is 6.4 wide and 5.6 high and is not centred on the origin, so lines on
             // opposite sides have different distances to its edges.
             o.xMin = -3.1, o.zMin = -2.9, o.xMax = 3.3, o.zMax = 2.7;
             o.seedCount = 6, o.seedRadius = 0.2, o.tolerance = 1e-6, o.maxStepsPerLine = 400;
             Velora::FieldLines lines;
             Velora::traceChargeFieldLines(kRetarded, 2.9, o, lines);
             // The outline and the samples each begin with the line and point counts, so both
             // counts appear twice in this case.
             Values out = tracedOutline(lines);
             add(out, sampled(lines));
             return out;
         }},
    };
}

}  // namespace

const std::vector<GoldenCase>& goldenCases() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. The calculations themselves run only when a case's run is called.
    static const std::vector<GoldenCase> cases = makeCases();
    return cases;
}

}  // namespace VeloraGolden
