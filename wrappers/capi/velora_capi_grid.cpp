// The grid and position-array calls of the C interface: thin checks in front of the model's
// batches, which do the walking, the component selection and the narrowing.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "math/Vector.h"
#include "model/ChargeField.h"
#include "model/EMField.h"
#include "grids/FieldGrid.h"
#include "grids/PlaneGrid.h"
#include "model/WaveData.h"
#include "wrappers/capi/capi_charge_field.h"
#include "wrappers/capi/capi_entry.h"
#include "wrappers/capi/velora_capi.h"

struct velora_em_field {
    Velora::EMField impl;
};

using namespace velora_capi;

namespace {

[[noreturn]] void invalid(const char* operation, const std::string& what) {
    throw std::invalid_argument(std::string(operation) + ": " + what);
}

Velora::DipoleQuantity dipoleQuantity(const char* operation, velora_dipole_quantity quantity) {
    if (quantity < VELORA_DIPOLE_ELECTRIC_FIELD || quantity > VELORA_DIPOLE_INTENSITY) {
        invalid(operation, "no dipole quantity " + std::to_string(quantity));
    }
    return static_cast<Velora::DipoleQuantity>(quantity);
}

// The charge's quantities are one C enumeration; the model keeps the planar ones and the ones in
// space apart, since they take different points.
bool isPlanar(velora_charge_quantity quantity) {
    return quantity >= VELORA_CHARGE_ELECTRIC_FIELD && quantity <= VELORA_CHARGE_MAGNETIC_FIELD;
}
bool isSpatial(velora_charge_quantity quantity) {
    return quantity == VELORA_CHARGE_MAGNETIC_FIELD_3D || quantity == VELORA_CHARGE_ELECTRIC_FIELD_DERIVATIVE;
}

Velora::ChargePlaneQuantity chargePlaneQuantity(const char* operation, velora_charge_quantity quantity) {
    if (!isPlanar(quantity)) invalid(operation, "no planar charge quantity " + std::to_string(quantity));
    return static_cast<Velora::ChargePlaneQuantity>(quantity);
}

Velora::ChargeSpaceQuantity chargeSpaceQuantity(const char* operation, velora_charge_quantity quantity) {
    if (!isSpatial(quantity)) invalid(operation, "no charge quantity in space " + std::to_string(quantity));
    return static_cast<Velora::ChargeSpaceQuantity>(quantity - VELORA_CHARGE_MAGNETIC_FIELD_3D);
}

Velora::GridPlane gridPlane(const char* operation, velora_grid_plane plane, double height) {
    if (plane == VELORA_PLANE_XZ) return Velora::GridPlane::xz();
    if (plane == VELORA_PLANE_XY) return Velora::GridPlane::xy(height);
    invalid(operation, "no grid plane " + std::to_string(plane));
}

Velora::PlaneGrid planeGrid(const velora_plane_grid& g) {
    return {Velora::Vec2{g.origin_x, g.origin_y}, Velora::Vec2{g.spacing_x, g.spacing_y}, g.columns, g.rows};
}

std::span<const Velora::Vec3> positionSpan(const velora_vec3* positions, std::size_t count) {
    return {reinterpret_cast<const Velora::Vec3*>(positions), count};
}

// The checks every call shares, before anything is evaluated: a status other than VELORA_OK
// ends the call.
velora_status checkArguments(const char* operation, const void* handle, const void* points, std::size_t pointCount,
                             const void* out, std::size_t capacity, const size_t* written) noexcept {
    if (handle == nullptr) return nullArgument(operation, "the handle");
    if (points == nullptr && pointCount != 0) return nullArgument(operation, "the grid or position array");
    if (out == nullptr && capacity != 0) return nullArgument(operation, "the destination of nonzero capacity");
    if (written == nullptr) return nullArgument(operation, "the points_written out-parameter");
    return VELORA_OK;
}

template <typename T>
velora_status dipoleGrid(const char* operation, const velora_em_field* field, velora_dipole_quantity quantity,
                         velora_components components, double t, velora_grid_plane plane, double height,
                         const velora_plane_grid* grid, uint32_t rowBegin, uint32_t rowEnd, T* out, size_t capacity,
                         size_t* written) noexcept {
    // A grid is never optional, whatever its size.
    if (const velora_status s = checkArguments(operation, field, grid, 1, out, capacity, written); s != VELORA_OK)
        return s;
    VELORA_CAPI_BEGIN
    const Velora::DipoleBatch batch(field->impl, dipoleQuantity(operation, quantity), t,
                                    Velora::Components{components});
    *written = batch.overGrid(gridPlane(operation, plane, height), planeGrid(*grid), rowBegin, rowEnd,
                              std::span<T>(out, capacity));
    VELORA_CAPI_END
}

template <typename T>
velora_status dipolePositions(const char* operation, const velora_em_field* field, velora_dipole_quantity quantity,
                              velora_components components, double t, const velora_vec3* positions, size_t count,
                              T* out, size_t capacity, size_t* written) noexcept {
    if (const velora_status s = checkArguments(operation, field, positions, count, out, capacity, written);
        s != VELORA_OK) {
        return s;
    }
    VELORA_CAPI_BEGIN
    const Velora::DipoleBatch batch(field->impl, dipoleQuantity(operation, quantity), t,
                                    Velora::Components{components});
    *written = batch.atPositions(positionSpan(positions, count), std::span<T>(out, capacity));
    VELORA_CAPI_END
}

template <typename T>
velora_status chargeGrid(const char* operation, const velora_charge_field* field, velora_charge_quantity quantity,
                         velora_components components, double t, const velora_plane_grid* grid, uint32_t rowBegin,
                         uint32_t rowEnd, T* out, size_t capacity, size_t* written) noexcept {
    if (const velora_status s = checkArguments(operation, field, grid, 1, out, capacity, written); s != VELORA_OK)
        return s;
    VELORA_CAPI_BEGIN
    const Velora::ChargePlaneBatch batch(field->impl, chargePlaneQuantity(operation, quantity), t,
                                         Velora::Components{components});
    *written = batch.overGrid(Velora::GridPlane::xz(), planeGrid(*grid), rowBegin, rowEnd, std::span<T>(out, capacity));
    VELORA_CAPI_END
}

template <typename T>
velora_status chargePositions(const char* operation, const velora_charge_field* field, velora_charge_quantity quantity,
                              velora_components components, double t, const velora_vec3* positions, size_t count,
                              T* out, size_t capacity, size_t* written) noexcept {
    if (const velora_status s = checkArguments(operation, field, positions, count, out, capacity, written);
        s != VELORA_OK) {
        return s;
    }
    VELORA_CAPI_BEGIN
    const Velora::ChargeSpaceBatch batch(field->impl, chargeSpaceQuantity(operation, quantity), t,
                                         Velora::Components{components});
    *written = batch.atPositions(positionSpan(positions, count), std::span<T>(out, capacity));
    VELORA_CAPI_END
}

}  // namespace

velora_status velora_em_field_create(double circular_frequency, double speed, double amplitude_dipole_moment,
                                     velora_em_field** out) {
    // The same argument order as velora_api_set_wave_data; WaveData keeps the speed first.
    return create(__func__, out, [=] {
        return Velora::EMField(Velora::WaveData{speed, circular_frequency, amplitude_dipole_moment});
    });
}

void velora_em_field_destroy(velora_em_field* field) { destroy(field); }

velora_status velora_dipole_values_per_point(velora_dipole_quantity quantity, velora_components components,
                                             size_t* out) {
    if (out == nullptr) return nullArgument(__func__, "the out-parameter");
    const char* operation = __func__;
    VELORA_CAPI_BEGIN
    const Velora::DipoleQuantity q = dipoleQuantity(operation, quantity);
    *out = Velora::ComponentSelection(operation, Velora::Components{components}, Velora::dimensionOf(q)).count();
    VELORA_CAPI_END
}

velora_status velora_charge_values_per_point(velora_charge_quantity quantity, velora_components components,
                                             size_t* out) {
    if (out == nullptr) return nullArgument(__func__, "the out-parameter");
    const char* operation = __func__;
    VELORA_CAPI_BEGIN
    const std::size_t dimension = isSpatial(quantity) ? Velora::dimensionOf(chargeSpaceQuantity(operation, quantity))
                                                      : Velora::dimensionOf(chargePlaneQuantity(operation, quantity));
    *out = Velora::ComponentSelection(operation, Velora::Components{components}, dimension).count();
    VELORA_CAPI_END
}

velora_status velora_em_field_grid(const velora_em_field* field, velora_dipole_quantity quantity,
                                   velora_components components, double t, velora_grid_plane plane, double height,
                                   const velora_plane_grid* grid, uint32_t row_begin, uint32_t row_end, double* out,
                                   size_t capacity, size_t* points_written) {
    return dipoleGrid(__func__, field, quantity, components, t, plane, height, grid, row_begin, row_end, out, capacity,
                      points_written);
}

velora_status velora_em_field_grid_f32(const velora_em_field* field, velora_dipole_quantity quantity,
                                       velora_components components, double t, velora_grid_plane plane, double height,
                                       const velora_plane_grid* grid, uint32_t row_begin, uint32_t row_end, float* out,
                                       size_t capacity, size_t* points_written) {
    return dipoleGrid(__func__, field, quantity, components, t, plane, height, grid, row_begin, row_end, out, capacity,
                      points_written);
}

velora_status velora_em_field_positions(const velora_em_field* field, velora_dipole_quantity quantity,
                                        velora_components components, double t, const velora_vec3* positions,
                                        size_t count, double* out, size_t capacity, size_t* points_written) {
    return dipolePositions(__func__, field, quantity, components, t, positions, count, out, capacity, points_written);
}

velora_status velora_em_field_positions_f32(const velora_em_field* field, velora_dipole_quantity quantity,
                                            velora_components components, double t, const velora_vec3* positions,
                                            size_t count, float* out, size_t capacity, size_t* points_written) {
    return dipolePositions(__func__, field, quantity, components, t, positions, count, out, capacity, points_written);
}

velora_status velora_charge_field_grid(const velora_charge_field* field, velora_charge_quantity quantity,
                                       velora_components components, double t, const velora_plane_grid* grid,
                                       uint32_t row_begin, uint32_t row_end, double* out, size_t capacity,
                                       size_t* points_written) {
    return chargeGrid(__func__, field, quantity, components, t, grid, row_begin, row_end, out, capacity,
                      points_written);
}

velora_status velora_charge_field_grid_f32(const velora_charge_field* field, velora_charge_quantity quantity,
                                           velora_components components, double t, const velora_plane_grid* grid,
                                           uint32_t row_begin, uint32_t row_end, float* out, size_t capacity,
                                           size_t* points_written) {
    return chargeGrid(__func__, field, quantity, components, t, grid, row_begin, row_end, out, capacity,
                      points_written);
}

velora_status velora_charge_field_positions(const velora_charge_field* field, velora_charge_quantity quantity,
                                            velora_components components, double t, const velora_vec3* positions,
                                            size_t count, double* out, size_t capacity, size_t* points_written) {
    return chargePositions(__func__, field, quantity, components, t, positions, count, out, capacity, points_written);
}

velora_status velora_charge_field_positions_f32(const velora_charge_field* field, velora_charge_quantity quantity,
                                                velora_components components, double t, const velora_vec3* positions,
                                                size_t count, float* out, size_t capacity, size_t* points_written) {
    return chargePositions(__func__, field, quantity, components, t, positions, count, out, capacity, points_written);
}
