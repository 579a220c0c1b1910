#include "grids/FieldGrid.h"

#include <stdexcept>
#include <string>

namespace Velora {

namespace {

double component(double v, std::size_t) noexcept { return v; }

template <std::size_t N>
double component(const Math::Vector<N, double>& v, std::size_t i) noexcept {
    return v[i];
}

// The selected components of one result, side by side from `out`.
template <typename T, typename R>
void store(const R& result, const ComponentSelection& selection, T* out) noexcept {
    for (std::size_t c = 0; c < selection.count(); ++c) out[c] = static_cast<T>(component(result, selection[c]));
}

// f evaluated at at(point) for every grid point.
template <typename T, typename At, typename F>
std::size_t writeGrid(const char* operation, const ComponentSelection& selection, const PlaneGrid& grid,
                      std::uint32_t rowBegin, std::uint32_t rowEnd, std::span<T> out, At at, F f) {
    const std::size_t n = selection.count();
    // Room counted in whole points, so that no product of counts can overflow.
    const std::size_t points = checkGridRows(operation, grid, rowBegin, rowEnd, out.size() / n);
    T* const base = out.data();
    forEachGridPoint(grid, rowBegin, rowEnd, at,
                     [&](std::size_t k, const auto& p) { store(f(p), selection, base + k * n); });
    return points;
}

template <typename T, typename F>
std::size_t writePositions(const char* operation, const ComponentSelection& selection, std::span<const Vec3> positions,
                           std::span<T> out, F f) {
    const std::size_t n = selection.count();
    checkPositions(operation, positions.size(), out.size() / n);
    T* const base = out.data();
    for (std::size_t k = 0; k < positions.size(); ++k) store(f(positions[k]), selection, base + k * n);
    return positions.size();
}

[[noreturn]] void unknownQuantity(const char* kind, unsigned value) {
    throw std::invalid_argument(std::string(kind) + ": no quantity " + std::to_string(value));
}

}  // namespace

ComponentSelection::ComponentSelection(const char* operation, Components components, std::size_t dimension) {
    const std::uint32_t all = (1u << dimension) - 1u;
    const std::uint32_t mask = components.mask() == 0 ? all : components.mask();
    if ((mask & ~all) != 0) {
        throw std::invalid_argument(std::string(operation) + ": component mask " + std::to_string(components.mask()) +
                                    " selects components beyond the " + std::to_string(dimension) + " of the result");
    }
    for (std::size_t i = 0; i < dimension; ++i) {
        if ((mask >> i) & 1u) index_[count_++] = static_cast<std::uint8_t>(i);
    }
}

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
    : field(field), quantity(quantity), t(t), selection("DipoleBatch", components, dimensionOf(quantity)) {}

namespace {

// Calls write with the point operation of `quantity` as a function of the position.
template <typename W>
std::size_t withDipoleQuantity(const EMField& field, DipoleQuantity quantity, double t, W write) {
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

template <typename T>
std::size_t DipoleBatch::overGrid(DipoleGridPlane plane, const PlaneGrid& grid, std::uint32_t rowBegin,
                                  std::uint32_t rowEnd, std::span<T> out) const {
    return withDipoleQuantity(field, quantity, t, [&](auto at) {
        return writeGrid(
            "DipoleBatch::overGrid", selection, grid, rowBegin, rowEnd, out,
            [&](const Vec2& p) { return plane.position(p); }, at);
    });
}

template <typename T>
std::size_t DipoleBatch::atPositions(std::span<const Vec3> positions, std::span<T> out) const {
    return withDipoleQuantity(field, quantity, t, [&](auto at) {
        return writePositions("DipoleBatch::atPositions", selection, positions, out, at);
    });
}

template std::size_t DipoleBatch::overGrid<double>(DipoleGridPlane, const PlaneGrid&, std::uint32_t, std::uint32_t,
                                                   std::span<double>) const;
template std::size_t DipoleBatch::overGrid<float>(DipoleGridPlane, const PlaneGrid&, std::uint32_t, std::uint32_t,
                                                  std::span<float>) const;
template std::size_t DipoleBatch::atPositions<double>(std::span<const Vec3>, std::span<double>) const;
template std::size_t DipoleBatch::atPositions<float>(std::span<const Vec3>, std::span<float>) const;

// ---- Charge ----------------------------------------------------------------------------------------

ChargePlaneBatch::ChargePlaneBatch(const ChargeField& field, ChargePlaneQuantity quantity, double t,
                                   Components components)
    : field(field), quantity(quantity), t(t), selection("ChargePlaneBatch", components, dimensionOf(quantity)) {}

template <typename T>
std::size_t ChargePlaneBatch::overGrid(const PlaneGrid& grid, std::uint32_t rowBegin, std::uint32_t rowEnd,
                                       std::span<T> out) const {
    const auto write = [&](auto at) {
        return writeGrid(
            "ChargePlaneBatch::overGrid", selection, grid, rowBegin, rowEnd, out, [](const Vec2& p) { return p; },
            at);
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
    : field(field), quantity(quantity), t(t), selection("ChargeSpaceBatch", components, dimensionOf(quantity)) {}

template <typename T>
std::size_t ChargeSpaceBatch::atPositions(std::span<const Vec3> positions, std::span<T> out) const {
    const auto write = [&](auto at) {
        return writePositions("ChargeSpaceBatch::atPositions", selection, positions, out, at);
    };
    switch (quantity) {
        case ChargeSpaceQuantity::magneticField:
            return write([&](const Vec3& p) { return field.magneticField(t, p); });
        case ChargeSpaceQuantity::electricFieldDerivative:
            return write([&](const Vec3& p) { return field.electricFieldDerivative(t, p); });
    }
    unknownQuantity("ChargeSpaceQuantity", static_cast<unsigned>(quantity));
}

template std::size_t ChargePlaneBatch::overGrid<double>(const PlaneGrid&, std::uint32_t, std::uint32_t,
                                                        std::span<double>) const;
template std::size_t ChargePlaneBatch::overGrid<float>(const PlaneGrid&, std::uint32_t, std::uint32_t,
                                                       std::span<float>) const;
template std::size_t ChargeSpaceBatch::atPositions<double>(std::span<const Vec3>, std::span<double>) const;
template std::size_t ChargeSpaceBatch::atPositions<float>(std::span<const Vec3>, std::span<float>) const;

}  // namespace Velora
