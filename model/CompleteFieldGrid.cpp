/*
 * Evaluates the electric or magnetic field of a dipole or a moving charge over a range of grid
 * rows. Each fill function wraps its field's point formula in a lambda and hands it to
 * fillGridRows with the grid, the row range and the output span, then returns that call's result.
 * The fields are computed in double whatever T is, and are converted only as a value is handed
 * over for storage. The templates are defined here and instantiated at the end for double and
 * float.
 */
#include "model/CompleteFieldGrid.h"

namespace Velora {

namespace {

// For float each component is rounded once, after the whole formula; for double the value passes
// through unchanged.
template <typename T>
Math::Vector<2, T> narrow(Vec2 v) noexcept {
    return {static_cast<T>(v[0]), static_cast<T>(v[1])};
}

}  // namespace

template <typename T>
std::size_t fillElectricField(const CompleteDipoleField& field, double t, const PlaneGrid& grid, std::uint32_t rowBegin,
                              std::uint32_t rowEnd, std::span<Math::Vector<2, T>> out) {
    // The lambda holds field and t by reference, so it must not be kept beyond this call.
    return fillGridRows("fillElectricField", grid, rowBegin, rowEnd, out,
                        [&](Vec2 p) { return narrow<T>(field.planarElectricField(p, t)); });
}

template <typename T>
std::size_t fillMagneticField(const CompleteDipoleField& field, double t, const PlaneGrid& grid, std::uint32_t rowBegin,
                              std::uint32_t rowEnd, std::span<T> out) {
    // One scalar per point is enough: in the XZ plane B has only a y component.
    return fillGridRows("fillMagneticField", grid, rowBegin, rowEnd, out,
                        [&](Vec2 p) { return static_cast<T>(field.planarMagneticField(p, t)); });
}

template <typename T>
std::size_t fillElectricField(const RetardedChargeField& field, double t, const PlaneGrid& grid, std::uint32_t rowBegin,
                              std::uint32_t rowEnd, std::span<Math::Vector<2, T>> out) {
    // This field takes the time first and then separate coordinates; p[1] is z, not y.
    return fillGridRows("fillElectricField", grid, rowBegin, rowEnd, out,
                        [&](Vec2 p) { return narrow<T>(field.electricField(t, p[0], p[1])); });
}

template <typename T>
std::size_t fillMagneticField(const RetardedChargeField& field, double t, const PlaneGrid& grid, std::uint32_t rowBegin,
                              std::uint32_t rowEnd, std::span<T> out) {
    return fillGridRows("fillMagneticField", grid, rowBegin, rowEnd, out,
                        [&](Vec2 p) { return static_cast<T>(field.magneticField(t, p[0], p[1])); });
}

// Other source files see no template body and can link only to the instances listed here, so a
// further component type needs its own line below. Each use produces four functions, one per
// overload.
#define VELORA_COMPLETE_GRID(T)                                                                                   \
    template std::size_t fillElectricField<T>(const CompleteDipoleField&, double, const PlaneGrid&, std::uint32_t, \
                                              std::uint32_t, std::span<Math::Vector<2, T>>);                      \
    template std::size_t fillMagneticField<T>(const CompleteDipoleField&, double, const PlaneGrid&, std::uint32_t, \
                                              std::uint32_t, std::span<T>);                                       \
    template std::size_t fillElectricField<T>(const RetardedChargeField&, double, const PlaneGrid&, std::uint32_t, \
                                              std::uint32_t, std::span<Math::Vector<2, T>>);                      \
    template std::size_t fillMagneticField<T>(const RetardedChargeField&, double, const PlaneGrid&, std::uint32_t, \
                                              std::uint32_t, std::span<T>);
VELORA_COMPLETE_GRID(double)
VELORA_COMPLETE_GRID(float)
#undef VELORA_COMPLETE_GRID

}  // namespace Velora
