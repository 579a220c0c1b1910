// The grid and position-array calls of the dipole's and the charge's models: the shared entry
// shapes of capi_entry.h in front of the model's batches, which do the walking, the component
// selection and the narrowing.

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

// Evaluates dipole and charge field quantities for C callers, on grids and at arrays of positions.
// A call passes its quantity number through a range-checked conversion to the model's enum, builds
// a batch for that quantity, time and component selection, and lets the batch fill the caller's
// buffer. The dipole handle defined here holds its model by value, so the two share one lifetime.
// The values-per-point calls answer from the quantity and the selection alone and need no handle.
struct velora_em_field {
    Velora::EMField impl;
};

using namespace velora_capi;

namespace {

// Every C value is the C++ one.
static_assert(VELORA_DIPOLE_ELECTRIC_FIELD == static_cast<int>(Velora::DipoleQuantity::electricField));
// The conversion further down receives only the caller's number and a count, with no table of
// names. A reordered enumerator on either side would therefore select another quantity without any
// message; these checks stop the build instead.
static_assert(VELORA_DIPOLE_MAGNETIC_FIELD == static_cast<int>(Velora::DipoleQuantity::magneticField));
static_assert(VELORA_DIPOLE_NORMALIZED_ELECTRIC_FIELD ==
              static_cast<int>(Velora::DipoleQuantity::normalizedElectricField));
static_assert(VELORA_DIPOLE_NORMALIZED_MAGNETIC_FIELD ==
              static_cast<int>(Velora::DipoleQuantity::normalizedMagneticField));
static_assert(VELORA_DIPOLE_ELECTRIC_AMPLITUDE == static_cast<int>(Velora::DipoleQuantity::electricFieldAmplitude));
static_assert(VELORA_DIPOLE_MAGNETIC_AMPLITUDE == static_cast<int>(Velora::DipoleQuantity::magneticFieldAmplitude));
static_assert(VELORA_DIPOLE_INTENSITY == static_cast<int>(Velora::DipoleQuantity::intensity));
// One past the last dipole quantity, used as the exclusive upper bound of the conversion. A
// quantity added after the intensity needs its own check above and must take the intensity's place
// here, or it stays out of range.
constexpr int dipoleQuantities = VELORA_DIPOLE_INTENSITY + 1;

// The charge's quantities are one C enumeration: the planar ones, then those in space from
// VELORA_CHARGE_MAGNETIC_FIELD_3D on; the model keeps the two apart, since they take different
// points.
static_assert(VELORA_CHARGE_ELECTRIC_FIELD == static_cast<int>(Velora::ChargePlaneQuantity::electricField));
static_assert(VELORA_CHARGE_ELECTRIC_FIELD_DIRECTION ==
              static_cast<int>(Velora::ChargePlaneQuantity::electricFieldDirection));
static_assert(VELORA_CHARGE_MAGNETIC_FIELD == static_cast<int>(Velora::ChargePlaneQuantity::magneticField));
// Serves both as the bound for planar quantities and as the offset at which the spatial ones begin
// in the C enumeration.
constexpr int chargePlaneQuantities = VELORA_CHARGE_MAGNETIC_FIELD + 1;
// Subtracting the planar count must land exactly on the model's spatial enumerator, because
// chargeSpaceQuantity does the same subtraction at run time.
static_assert(VELORA_CHARGE_MAGNETIC_FIELD_3D - chargePlaneQuantities ==
              static_cast<int>(Velora::ChargeSpaceQuantity::magneticField));
static_assert(VELORA_CHARGE_ELECTRIC_FIELD_DERIVATIVE - chargePlaneQuantities ==
              static_cast<int>(Velora::ChargeSpaceQuantity::electricFieldDerivative));
// The last spatial value is shifted by the offset and one is added to make a count, so this bound
// applies to shifted numbers, not to the C values themselves.
constexpr int chargeSpaceQuantities = VELORA_CHARGE_ELECTRIC_FIELD_DERIVATIVE + 1 - chargePlaneQuantities;

Velora::DipoleQuantity dipoleQuantity(const char* operation, velora_dipole_quantity quantity) {
    return toEnum<Velora::DipoleQuantity>(operation, "dipole quantity", quantity, dipoleQuantities);
}

// Only splits the number range in two and validates nothing: a negative number counts as planar
// and one beyond the last quantity as spatial. The conversion chosen afterwards has to do the
// range check.
bool isSpatial(velora_charge_quantity quantity) { return quantity >= chargePlaneQuantities; }

Velora::ChargePlaneQuantity chargePlaneQuantity(const char* operation, velora_charge_quantity quantity) {
    return toEnum<Velora::ChargePlaneQuantity>(operation, "planar charge quantity", quantity, chargePlaneQuantities);
}

// Accepts the C number and moves it down by the planar count before converting it.
Velora::ChargeSpaceQuantity chargeSpaceQuantity(const char* operation, velora_charge_quantity quantity) {
    // Planar values are turned away before the subtraction, so the message carries the number the
    // caller passed. VELORA_CHARGE_MAGNETIC_FIELD, for example, would otherwise be shifted to -1.
    if (!isSpatial(quantity)) unknownValue(operation, "charge quantity in space", quantity);
    return toEnum<Velora::ChargeSpaceQuantity>(operation, "charge quantity in space", quantity - chargePlaneQuantities,
                                               chargeSpaceQuantities);
}

// Shared body of the double and float entries, with T deduced from the output pointer. It is
// noexcept, so an exception that got out of it would end the program instead of reaching the C
// caller.
template <typename T>
velora_status dipolePositions(const char* operation, const velora_em_field* field, velora_dipole_quantity quantity,
                              velora_components components, double t, const velora_vec3* positions, size_t count,
                              T* out, size_t capacity, size_t* written) noexcept {
    // The qualified name is required, since the parameter called positions hides the function of
    // that name.
    return velora_capi::positions(operation, field, positions, count, out, capacity, written,
                                  [&](const Velora::EMField& model, std::span<const Velora::Vec3> points,
                                      std::span<T> destination) {
                                      // The batch is built inside the callback, so a bad quantity
                                      // or component selection is raised while the shared entry is
                                      // running, not before it.
                                      const Velora::DipoleBatch batch(model, dipoleQuantity(operation, quantity), t,
                                                                      Velora::Components{components});
                                      return batch.atPositions(points, destination);
                                  });
}

// Charge counterpart of dipolePositions. It works on points in space and so takes the spatial
// quantities only; a planar one is refused by chargeSpaceQuantity.
template <typename T>
velora_status chargePositions(const char* operation, const velora_charge_field* field, velora_charge_quantity quantity,
                              velora_components components, double t, const velora_vec3* positions, size_t count,
                              T* out, size_t capacity, size_t* written) noexcept {
    return velora_capi::positions(operation, field, positions, count, out, capacity, written,
                                  [&](const Velora::ChargeField& model, std::span<const Velora::Vec3> points,
                                      std::span<T> destination) {
                                      const Velora::ChargeSpaceBatch batch(model, chargeSpaceQuantity(operation, quantity),
                                                                           t, Velora::Components{components});
                                      return batch.atPositions(points, destination);
                                  });
}

}  // namespace

velora_status velora_em_field_create(double circular_frequency, double speed, double amplitude_dipole_moment,
                                     velora_em_field** out) {
    // The same argument order as velora_api_set_wave_data; WaveData keeps the speed first.
    return create(__func__, out, [=] {
        // All three members are initialised from doubles, so a swapped pair would still compile
        // and describe a different wave.
        return Velora::EMField(Velora::WaveData{speed, circular_frequency, amplitude_dipole_moment});
    });
}

// Ends the life of a handle obtained from velora_em_field_create; the caller must not use it
// afterwards.
void velora_em_field_destroy(velora_em_field* field) { destroy(field); }

velora_status velora_dipole_values_per_point(velora_dipole_quantity quantity, velora_components components,
                                             size_t* out) {
    // Tested first because the result is stored through this pointer further down.
    if (out == nullptr) return nullArgument(__func__, "the out-parameter");
    // Taken in the function's own scope, because __func__ names the innermost function and would
    // read differently inside a lambda.
    const char* operation = __func__;
    // No return statement follows the null check, so the status has to come from this macro pair.
    // The result is stored in the last step, which leaves *out untouched if the conversion or the
    // selection throws.
    VELORA_CAPI_BEGIN
    const Velora::DipoleQuantity q = dipoleQuantity(operation, quantity);
    *out = Velora::ComponentSelection(operation, Velora::Components{components}, Velora::dimensionOf(q)).count();
    VELORA_CAPI_END
}

velora_status velora_charge_values_per_point(velora_charge_quantity quantity, velora_components components,
                                             size_t* out) {
    if (out == nullptr) return nullArgument(__func__, "the out-parameter");
    const char* operation = __func__;
    // The two kinds have separate enums, so the dimension is looked up on the matching side.
    // Numbers outside both ranges still reach one of the two conversions: negative ones the
    // planar, too large ones the spatial.
    VELORA_CAPI_BEGIN
    const std::size_t dimension = isSpatial(quantity) ? Velora::dimensionOf(chargeSpaceQuantity(operation, quantity))
                                                      : Velora::dimensionOf(chargePlaneQuantity(operation, quantity));
    *out = Velora::ComponentSelection(operation, Velora::Components{components}, dimension).count();
    VELORA_CAPI_END
}

// The grid entries use the same batch type and quantity conversion as the dipole's position calls,
// so both accept the same quantities.
VELORA_CAPI_GRID_ENTRIES(velora_em_field, velora_em_field, velora_dipole_quantity, Velora::DipoleBatch, dipoleQuantity)

velora_status velora_em_field_positions(const velora_em_field* field, velora_dipole_quantity quantity,
                                        velora_components components, double t, const velora_vec3* positions,
                                        size_t count, double* out, size_t capacity, size_t* points_written) {
    // __func__ is passed from here so that errors name the exported function and not the shared
    // template.
    return dipolePositions(__func__, field, quantity, components, t, positions, count, out, capacity, points_written);
}

// Only the output is single precision; the time is still taken as a double.
velora_status velora_em_field_positions_f32(const velora_em_field* field, velora_dipole_quantity quantity,
                                            velora_components components, double t, const velora_vec3* positions,
                                            size_t count, float* out, size_t capacity, size_t* points_written) {
    return dipolePositions(__func__, field, quantity, components, t, positions, count, out, capacity, points_written);
}

// Unlike the dipole, the charge uses different batches for grids and positions. The grid entries
// take the planar quantities, the position calls below the spatial ones, so a quantity valid for
// one is refused by the other.
VELORA_CAPI_GRID_ENTRIES(velora_charge_field, velora_charge_field, velora_charge_quantity, Velora::ChargePlaneBatch,
                         chargePlaneQuantity)

velora_status velora_charge_field_positions(const velora_charge_field* field, velora_charge_quantity quantity,
                                            velora_components components, double t, const velora_vec3* positions,
                                            size_t count, double* out, size_t capacity, size_t* points_written) {
    return chargePositions(__func__, field, quantity, components, t, positions, count, out, capacity, points_written);
}

// The float buffer selects the other instantiation of chargePositions, so quantity checks and
// point handling match the double entry.
velora_status velora_charge_field_positions_f32(const velora_charge_field* field, velora_charge_quantity quantity,
                                                velora_components components, double t, const velora_vec3* positions,
                                                size_t count, float* out, size_t capacity, size_t* points_written) {
    return chargePositions(__func__, field, quantity, components, t, positions, count, out, capacity, points_written);
}
