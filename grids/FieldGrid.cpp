/*
 * Evaluates one dipole or charge quantity at many points and stores the selected components, as
 * double or float, in the caller's span. Dipole grids go through fillGrid to the SIMD run kernels;
 * charge grids take the same walk through writeGrid, which calls the field's point operation for
 * each point. Position lists go through writePositions, which needs no run buffer. For charge
 * grids and position lists the quantity is chosen once per call, by handing the matching lambda to
 * the writer, so the point loops hold no switch.
 */
#include "grids/FieldGrid.h"

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

#include "grids/GridKernels.h"
#include "grids/GridWalk.h"

namespace Velora {

namespace {

// Lets writePositions treat a scalar result like a vector. The index is ignored, since a scalar
// has only component 0 to select.
double component(double v, std::size_t) noexcept { return v; }

template <std::size_t N>
double component(const Math::Vector<N, double>& v, std::size_t i) noexcept {
    return v[i];
}

// A result type that is not a Math::Vector counts as one component; Vec2 gives 2 and Vec3 gives 3.
// The match is on the plain value type, so a reference to a Vector would fall back to 1. The
// lambdas used here return by value.
template <typename R>
inline constexpr std::size_t dimensionOfResult = 1;
template <std::size_t N>
inline constexpr std::size_t dimensionOfResult<Math::Vector<N, double>> = N;

// f evaluated at every grid point, through the one walk. The run's points, mapped by `at` (to a
// position in space, say), are made into a small buffer first and then evaluated from it: a field
// evaluated at a position just computed ties each point to the next, while from the buffer the
// evaluations of neighbouring points overlap (more than twice as fast for the dipole's field).
template <typename T, typename At, typename F>
std::size_t writeGrid(const char* operation, const ComponentSelection& selection, GridPlane plane,
                      const PlaneGrid& grid, std::uint32_t rowBegin, std::uint32_t rowEnd, std::span<T> out, At at,
                      F f) {
    using Point = decltype(at(std::declval<const GridRun&>(), 0u));
    using Result = decltype(f(std::declval<const Point&>()));
    // The run buffer is sized by the result type, not by the selection: a Vec2 quantity fills both
    // components even when one is selected, and fillGrid then stores just the selected one.
    return fillGrid<dimensionOfResult<Result>>(operation, selection, plane, grid, rowBegin, rowEnd, out,
                                               [&](const GridRun& run, auto& values) {
                                                   // Only the first run.length entries are filled and
                                                   // read. A row of 150 columns arrives as runs of 64,
                                                   // 64 and 22 points.
                                                   std::array<Point, gridRunLength> points;
                                                   for (std::uint32_t m = 0; m < run.length; ++m) points[m] = at(run, m);
                                                   for (std::uint32_t m = 0; m < run.length; ++m) values.set(m, f(points[m]));
                                               });
}

// Calls f once for each position and writes the selected components side by side, in the order of
// the list.
template <typename T, typename F>
std::size_t writePositions(const char* operation, const ComponentSelection& selection, std::span<const Vec3> positions,
                           std::span<T> out, F f) {
    const std::size_t n = selection.count();
    // Room is counted in whole points, so positions.size() * n is never formed and cannot
    // overflow. With 3 components, a span of 10 entries has room for 3 points. The division needs
    // n to be at least 1. This must stay ahead of the loop, which stores without further checks.
    checkPositions(operation, positions.size(), out.size() / n);
    T* const base = out.data();
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const auto result = f(positions[k]);
        // Slot c of a point takes component selection[c]. With components 0 and 2 selected,
        // position 4 fills base[8] with x and base[9] with z.
        for (std::size_t c = 0; c < n; ++c) base[k * n + c] = static_cast<T>(component(result, selection[c]));
    }
    return positions.size();
}

// An enumeration over uint8_t can hold values that name no enumerator, such as 7 for
// DipoleQuantity, and those fall out of the switches to here. Being noreturn, it lets those
// functions end without a return value.
[[noreturn]] void unknownQuantity(const char* kind, unsigned value) {
    throw std::invalid_argument(std::string(kind) + ": no quantity " + std::to_string(value));
}

}  // namespace

// These counts must agree with the result types of the point operations and with the fixed 3 and 1
// in DipoleBatch::overGrid. A new quantity of another size needs its own branch there.
std::size_t dimensionOf(DipoleQuantity quantity) {
    switch (quantity) {
        case DipoleQuantity::electricField:
        case DipoleQuantity::magneticField:
        case DipoleQuantity::normalizedElectricField:
        case DipoleQuantity::normalizedMagneticField:
        case DipoleQuantity::electricFieldAmplitude:
        case DipoleQuantity::magneticFieldAmplitude:
            return 3;
        case DipoleQuantity::intensity:
            return 1;
    }
    unknownQuantity("DipoleQuantity", static_cast<unsigned>(quantity));
}

// The magnetic field is a signed scalar here, while ChargeSpaceQuantity's quantity of the same
// name has 3 components.
std::size_t dimensionOf(ChargePlaneQuantity quantity) {
    switch (quantity) {
        case ChargePlaneQuantity::electricField:
        case ChargePlaneQuantity::electricFieldDirection:
            return 2;
        case ChargePlaneQuantity::magneticField:
            return 1;
    }
    unknownQuantity("ChargePlaneQuantity", static_cast<unsigned>(quantity));
}

std::size_t dimensionOf(ChargeSpaceQuantity quantity) {
    switch (quantity) {
        case ChargeSpaceQuantity::magneticField:
        case ChargeSpaceQuantity::electricFieldDerivative:
            return 3;
    }
    unknownQuantity("ChargeSpaceQuantity", static_cast<unsigned>(quantity));
}

// ---- Dipole ----------------------------------------------------------------------------------------

DipoleBatch::DipoleBatch(const EMField& field, DipoleQuantity quantity, double t, Components components)
    : QuantityBatch("DipoleBatch", field, quantity, t, components) {}

namespace {

// Calls write with the point operation of `quantity` as a function of the position.
template <typename W>
std::size_t withDipoleQuantity(const EMField& field, DipoleQuantity quantity, double t, W write) {
    // Each case passes a lambda of its own type, so write is compiled separately for each
    // quantity. The lambdas refer to field and t by reference, so write must finish with them
    // before it returns and must not keep them.
    switch (quantity) {
        case DipoleQuantity::electricField:
            return write([&](const Vec3& p) { return field.electricField(p, t); });
        case DipoleQuantity::magneticField:
            return write([&](const Vec3& p) { return field.magneticField(p, t); });
        case DipoleQuantity::normalizedElectricField:
            return write([&](const Vec3& p) { return field.normalizedElectricField(p, t); });
        case DipoleQuantity::normalizedMagneticField:
            return write([&](const Vec3& p) { return field.normalizedMagneticField(p, t); });
        case DipoleQuantity::electricFieldAmplitude:
            return write([&](const Vec3& p) { return field.electricFieldAmplitude(p); });
        case DipoleQuantity::magneticFieldAmplitude:
            return write([&](const Vec3& p) { return field.magneticFieldAmplitude(p); });
        case DipoleQuantity::intensity:
            return write([&](const Vec3& p) { return field.getIntensity(p); });
    }
    unknownQuantity("DipoleQuantity", static_cast<unsigned>(quantity));
}

}  // namespace

// Destination offsets count from rowBegin, so a thread given part of the rows passes a span that
// starts at its own first row. With 100 columns, 3 components and rows from 10, the point at row
// 12, column 5 starts at entry ((12 - 10) * 100 + 5) * 3 = 615.
template <typename T>
std::size_t DipoleBatch::overGrid(GridPlane plane, const PlaneGrid& grid, std::uint32_t rowBegin,
                                  std::uint32_t rowEnd, std::span<T> out) const {
    constexpr const char* operation = "DipoleBatch::overGrid";
    // The intensity is a scalar and needs a one-component buffer and its own kernel. The vector
    // kernel body writes nothing for it, so the values stored would be whatever the buffer held.
    if (quantity == DipoleQuantity::intensity) {
        return fillGrid<1>(operation, selection, plane, grid, rowBegin, rowEnd, out,
                           [&](const GridRun& run, RunValues<1>& values) {
                               GridKernels::intensityRun(field, run, values);
                           });
    }
    // The constructor has refused a quantity outside the enumeration.
    return fillGrid<3>(operation, selection, plane, grid, rowBegin, rowEnd, out,
                       [&](const GridRun& run, RunValues<3>& values) {
                           // The kernel receives the selection so that it can leave out components
                           // nobody asked for. That is sound because fillGrid reads only the
                           // selected ones from values.
                           GridKernels::dipoleRun(field, quantity, t, selection, run, values);
                       });
}

template <typename T>
std::size_t DipoleBatch::atPositions(std::span<const Vec3> positions, std::span<T> out) const {
    // The parameter is auto because each quantity arrives as a different lambda type.
    return withDipoleQuantity(field, quantity, t, [&](auto at) {
        return writePositions("DipoleBatch::atPositions", selection, positions, out, at);
    });
}

// The template bodies are visible only in this source file, and the header declares these
// instantiations extern. Callers link against the ones made here; a further element type needs a
// line in both places.
template std::size_t DipoleBatch::overGrid<double>(GridPlane, const PlaneGrid&, std::uint32_t, std::uint32_t,
                                                   std::span<double>) const;
template std::size_t DipoleBatch::overGrid<float>(GridPlane, const PlaneGrid&, std::uint32_t, std::uint32_t,
                                                  std::span<float>) const;
template std::size_t DipoleBatch::atPositions<double>(std::span<const Vec3>, std::span<double>) const;
template std::size_t DipoleBatch::atPositions<float>(std::span<const Vec3>, std::span<float>) const;

// ---- Charge ----------------------------------------------------------------------------------------

ChargePlaneBatch::ChargePlaneBatch(const ChargeField& field, ChargePlaneQuantity quantity, double t,
                                   Components components)
    : QuantityBatch("ChargePlaneBatch", field, quantity, t, components) {}

template <typename T>
std::size_t ChargePlaneBatch::overGrid(GridPlane plane, const PlaneGrid& grid, std::uint32_t rowBegin,
                                       std::uint32_t rowEnd, std::span<T> out) const {
    constexpr const char* operation = "ChargePlaneBatch::overGrid";
    // Checked before the rows and the destination, so a grid of another plane is refused even when
    // its row range is empty.
    if (!plane.isXZ()) {
        throw std::invalid_argument(std::string(operation) + ": the charge's planar fields lie in the XZ plane");
    }
    // Points stay as the grid's own (u, v), which in the XZ plane is already the (x, z) the planar
    // operations take.
    const auto write = [&](auto at) {
        return writeGrid(
            operation, selection, plane, grid, rowBegin, rowEnd, out,
            [](const GridRun& run, std::uint32_t m) { return run.point(m); }, at);
    };
    switch (quantity) {
        case ChargePlaneQuantity::electricField:
            return write([&](const Vec2& p) { return field.electricField(t, p[0], p[1]); });
        case ChargePlaneQuantity::electricFieldDirection:
            return write([&](const Vec2& p) { return field.electricFieldDirection(t, p[0], p[1]); });
        case ChargePlaneQuantity::magneticField:
            return write([&](const Vec2& p) { return field.magneticField(t, p[0], p[1]); });
    }
    unknownQuantity("ChargePlaneQuantity", static_cast<unsigned>(quantity));
}

ChargeSpaceBatch::ChargeSpaceBatch(const ChargeField& field, ChargeSpaceQuantity quantity, double t,
                                   Components components)
    : QuantityBatch("ChargeSpaceBatch", field, quantity, t, components) {}

template <typename T>
std::size_t ChargeSpaceBatch::atPositions(std::span<const Vec3> positions, std::span<T> out) const {
    // Shared by the cases below, so that they differ only in the point operation they pass.
    const auto write = [&](auto at) {
        return writePositions("ChargeSpaceBatch::atPositions", selection, positions, out, at);
    };
    switch (quantity) {
        case ChargeSpaceQuantity::magneticField:
            // ChargeField takes the time first, unlike EMField. Passing a Vec3 selects the
            // overload in space rather than the planar (t, x, z) one.
            return write([&](const Vec3& p) { return field.magneticField(t, p); });
        case ChargeSpaceQuantity::electricFieldDerivative:
            return write([&](const Vec3& p) { return field.electricFieldDerivative(t, p); });
    }
    unknownQuantity("ChargeSpaceQuantity", static_cast<unsigned>(quantity));
}

template std::size_t ChargePlaneBatch::overGrid<double>(GridPlane, const PlaneGrid&, std::uint32_t, std::uint32_t,
                                                        std::span<double>) const;
template std::size_t ChargePlaneBatch::overGrid<float>(GridPlane, const PlaneGrid&, std::uint32_t, std::uint32_t,
                                                       std::span<float>) const;
template std::size_t ChargeSpaceBatch::atPositions<double>(std::span<const Vec3>, std::span<double>) const;
template std::size_t ChargeSpaceBatch::atPositions<float>(std::span<const Vec3>, std::span<float>) const;

}  // namespace Velora
