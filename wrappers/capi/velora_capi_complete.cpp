/*
 * Implements the C entry points for an oscillating dipole, a moving charge that radiates with
 * retardation, and the field lines of both. Handles are structs that each hold one C++ object by
 * value; an entry point packs its plain C arguments into C++ types and passes a small lambda to a
 * shared helper, which reports the outcome as a status. A caller creates a model, queries it at
 * points or over grids, and destroys it. Field lines need a second handle, created separately,
 * which either model fills and from which the points and line starts are then read.
 */
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "math/Vector.h"
#include "lines/ChargeFieldLines.h"
#include "complete/CompleteDipoleField.h"
#include "grids/CompleteFieldGrid.h"
#include "lines/DipoleFieldLines.h"
#include "lines/FieldLines.h"
#include "grids/PlaneGrid.h"
#include "complete/RetardedChargeField.h"
#include "wrappers/capi/capi_entry.h"
#include "wrappers/capi/velora_capi.h"

// The model sits inside the handle by value, so it lives exactly as long as the handle does. The
// templates below reach it as handle->impl, so the member must keep this name in the handle
// structs.
struct velora_complete_dipole_field {
    Velora::CompleteDipoleField impl;
};
struct velora_retarded_charge_field {
    Velora::RetardedChargeField impl;
};
// Tied to neither model: the same handle can be filled by the dipole's lines and later by the
// charge's.
struct velora_field_lines {
    Velora::FieldLines impl;
};

using namespace velora_capi;
using Velora::CompleteDipoleField;
using Velora::FieldTerms;
using Velora::RetardedChargeField;
using Velora::Vec2;
using Velora::Vec3;

namespace {

// Every C value is the C++ one.
static_assert(VELORA_COMPLETE_DIPOLE_ELECTRIC_FIELD ==
              static_cast<int>(Velora::CompleteDipoleQuantity::electricField));
static_assert(VELORA_COMPLETE_DIPOLE_MAGNETIC_FIELD ==
              static_cast<int>(Velora::CompleteDipoleQuantity::magneticField));
static_assert(VELORA_RETARDED_CHARGE_ELECTRIC_FIELD ==
              static_cast<int>(Velora::RetardedChargeQuantity::electricField));
static_assert(VELORA_RETARDED_CHARGE_MAGNETIC_FIELD ==
              static_cast<int>(Velora::RetardedChargeQuantity::magneticField));
// One past the last enumerator, which is the number of quantities as long as the values run from
// zero without gaps. A quantity added after the magnetic field needs its own assertion above and
// has to take its place here, or the conversion below will work with the old count.
constexpr int completeDipoleQuantities = VELORA_COMPLETE_DIPOLE_MAGNETIC_FIELD + 1;
constexpr int retardedChargeQuantities = VELORA_RETARDED_CHARGE_MAGNETIC_FIELD + 1;

// Turns the C value into the C++ enum, with the quantity count as the bound. The operation name
// and the description are passed along so that an error can say which call and which argument it
// concerns. The grid entries and the values-per-point entry both go through here, so they accept
// the same values.
Velora::CompleteDipoleQuantity dipoleQuantity(const char* operation, velora_complete_dipole_quantity quantity) {
    return toEnum<Velora::CompleteDipoleQuantity>(operation, "complete dipole quantity", quantity,
                                                  completeDipoleQuantities);
}

Velora::RetardedChargeQuantity chargeQuantity(const char* operation, velora_retarded_charge_quantity quantity) {
    return toEnum<Velora::RetardedChargeQuantity>(operation, "retarded charge quantity", quantity,
                                                  retardedChargeQuantities);
}

// Both models' quantities are vectors in space.
template <typename Quantity>
velora_status valuesPerPoint(const char* operation, Quantity quantity, velora_components components,
                             size_t* out) noexcept {
    // Tested before the guarded block, because the block writes through this pointer.
    if (out == nullptr) return nullArgument(operation, "the out-parameter");
    VELORA_CAPI_BEGIN
    *out = Velora::ComponentSelection(operation, Velora::Components{components}, Velora::dimensionOf(quantity())).count();
    VELORA_CAPI_END
}

// The three terms into three out-parameters.
template <typename Terms>
velora_status terms(const char* operation, const velora_complete_dipole_field* dipole, velora_vec3* quasiStatic,
                    velora_vec3* induction, velora_vec3* radiation, Terms&& compute) noexcept {
    // All four pointers are tested before anything is computed, so a null among them leaves the
    // other outputs untouched. With several nulls, the first in this order is the one reported.
    if (dipole == nullptr) return nullArgument(operation, "the handle");
    if (quasiStatic == nullptr) return nullArgument(operation, "the quasi-static out-parameter");
    if (induction == nullptr) return nullArgument(operation, "the induction out-parameter");
    if (radiation == nullptr) return nullArgument(operation, "the radiation out-parameter");
    // There is no guarded block in this function, and it is noexcept, so a compute that throws
    // would end the program; only pass callables that do not throw. The result is held in a local
    // and then copied out, so if two outputs are the same variable, the later term is the one that
    // stays.
    const FieldTerms result = compute(dipole->impl);
    *quasiStatic = toC(result.quasiStatic);
    *induction = toC(result.induction);
    *radiation = toC(result.radiation);
    return VELORA_OK;
}

// Refills the caller's list: both handles are checked before the lines are made.
template <typename Handle, typename Make>
velora_status fieldLines(const char* operation, const Handle* handle, velora_field_lines* lines, Make&& make) noexcept {
    // Checked first because the lambda below dereferences it. If both handles are null, this one
    // is reported.
    if (handle == nullptr) return nullArgument(operation, "the handle");
    // The make callable writes straight into the object inside the caller's handle, so no second
    // list is built and copied.
    return command(operation, lines, [&](Velora::FieldLines& out) { make(handle->impl, out); });
}

}  // namespace

// ---- Complete dipole ---------------------------------------------------------------------------------

velora_status velora_complete_dipole_field_create(double circular_frequency, double speed, double amplitude_dipole_moment,
                                            velora_complete_dipole_field** out) {
    return create(__func__, out, [=] {
        // The order changes here: the C function takes the circular frequency before the speed,
        // while WaveData is filled speed first. All three are doubles, so the compiler would not
        // notice a swap.
        return CompleteDipoleField(Velora::WaveData{speed, circular_frequency, amplitude_dipole_moment});
    });
}

void velora_complete_dipole_field_destroy(velora_complete_dipole_field* dipole) { destroy(dipole); }

velora_status velora_complete_dipole_field_electric_field(const velora_complete_dipole_field* dipole, double t, double x, double y,
                                                    double z, velora_vec3* out) {
    // The C signature puts the time before the position, but the dipole model takes the position
    // first. The retarded charge model further down takes the time first, so these calls cannot be
    // copied from one model to the other unchanged.
    return query(__func__, dipole, out, [=](const CompleteDipoleField& d) { return d.electricField(Vec3{x, y, z}, t); });
}

velora_status velora_complete_dipole_field_magnetic_field(const velora_complete_dipole_field* dipole, double t, double x, double y,
                                                    double z, velora_vec3* out) {
    return query(__func__, dipole, out, [=](const CompleteDipoleField& d) { return d.magneticField(Vec3{x, y, z}, t); });
}

velora_status velora_complete_dipole_field_electric_field_terms(const velora_complete_dipole_field* dipole, double t, double x,
                                                          double y, double z, velora_vec3* near_term,
                                                          velora_vec3* induction_term, velora_vec3* radiation_term) {
    // What the C signature calls the near term is the quasi-static term of the result. The three
    // pointers share one type, so their order here is all that keeps the terms apart.
    return terms(__func__, dipole, near_term, induction_term, radiation_term,
                 [=](const CompleteDipoleField& d) { return d.electricFieldTerms(Vec3{x, y, z}, t); });
}

velora_status velora_complete_dipole_field_magnetic_field_terms(const velora_complete_dipole_field* dipole, double t, double x,
                                                          double y, double z, velora_vec3* near_term,
                                                          velora_vec3* induction_term, velora_vec3* radiation_term) {
    return terms(__func__, dipole, near_term, induction_term, radiation_term,
                 [=](const CompleteDipoleField& d) { return d.magneticFieldTerms(Vec3{x, y, z}, t); });
}

velora_status velora_complete_dipole_field_stream_function(const velora_complete_dipole_field* dipole, double t, double x,
                                                     double z, double* out) {
    // The point is given by x and z alone, so the second component of this Vec2 is z, not y.
    return query(__func__, dipole, out, [=](const CompleteDipoleField& d) { return d.streamFunction(Vec2{x, z}, t); });
}

// The grid entry points for the dipole come from this macro, so searching this file for their
// names will not find them. It receives dipoleQuantity by name, so a change to that function's
// signature must still suit the calls the macro makes.
VELORA_CAPI_GRID_ENTRIES(velora_complete_dipole_field, velora_complete_dipole_field, velora_complete_dipole_quantity, Velora::CompleteDipoleBatch, dipoleQuantity)

velora_status velora_complete_dipole_field_values_per_point(velora_complete_dipole_quantity quantity,
    velora_components components, size_t* out) {
    // Stored before the lambda is written, because inside a lambda __func__ names the lambda's own
    // call operator and errors would no longer carry the C function's name.
    const char* operation = __func__;
    return valuesPerPoint(operation, [&] { return dipoleQuantity(operation, quantity); }, components, out);
}

velora_status velora_complete_dipole_field_field_lines(const velora_complete_dipole_field* dipole, double t,
                                                 const velora_plane_grid* grid, double level_step,
                                                 uint32_t level_count, double source_radius,
                                                 velora_field_lines* lines) {
    // Tested here because the next line dereferences the grid before fieldLines looks at the
    // handles. A null grid is therefore reported ahead of a null dipole.
    if (grid == nullptr) return nullArgument(__func__, "the grid");
    const Velora::PlaneGrid view = toPlaneGrid(*grid);
    // Capturing by reference is enough, since the view and the arguments are locals of this call
    // and the lambda is used only to fill the lines during it.
    return fieldLines(__func__, dipole, lines, [&](const CompleteDipoleField& d, Velora::FieldLines& out) {
        Velora::contourDipoleFieldLines(d, t, view, Velora::DipoleFieldLineOptions{level_step, level_count, source_radius},
                                        out);
    });
}

// ---- Retarded charge ---------------------------------------------------------------------------------

velora_status velora_retarded_charge_field_create(double charge, double movement_amplitude, double circular_frequency,
                                            double speed, velora_retarded_charge_field** out) {
    // The model's constructor checks the parameters; its exception becomes the status.
    return create(__func__, out,
                  [=] { return RetardedChargeField(charge, movement_amplitude, circular_frequency, speed); });
}

void velora_retarded_charge_field_destroy(velora_retarded_charge_field* charge) { destroy(charge); }

velora_status velora_retarded_charge_field_z_coordinate(const velora_retarded_charge_field* charge, double t, double* out) {
    return query(__func__, charge, out, [=](const RetardedChargeField& c) { return c.zCoordinate(t); });
}

velora_status velora_retarded_charge_field_retarded_time(const velora_retarded_charge_field* charge, double t, double x, double y,
                                                   double z, double* out) {
    return query(__func__, charge, out, [=](const RetardedChargeField& c) { return c.retardedTime(t, Vec3{x, y, z}); });
}

velora_status velora_retarded_charge_field_electric_field(const velora_retarded_charge_field* charge, double t, double x, double y,
                                                    double z, velora_vec3* out) {
    return query(__func__, charge, out, [=](const RetardedChargeField& c) { return c.electricField(t, Vec3{x, y, z}); });
}

velora_status velora_retarded_charge_field_magnetic_field(const velora_retarded_charge_field* charge, double t, double x, double y,
                                                    double z, velora_vec3* out) {
    return query(__func__, charge, out, [=](const RetardedChargeField& c) { return c.magneticField(t, Vec3{x, y, z}); });
}

// Same macro as for the dipole, with the charge's batch type and its own quantity conversion.
VELORA_CAPI_GRID_ENTRIES(velora_retarded_charge_field, velora_retarded_charge_field, velora_retarded_charge_quantity, Velora::RetardedChargeBatch, chargeQuantity)

velora_status velora_retarded_charge_field_values_per_point(velora_retarded_charge_quantity quantity,
    velora_components components, size_t* out) {
    const char* operation = __func__;
    return valuesPerPoint(operation, [&] { return chargeQuantity(operation, quantity); }, components, out);
}

velora_status velora_retarded_charge_field_field_lines(const velora_retarded_charge_field* charge, double t, double x_min,
                                                 double z_min, double x_max, double z_max, uint32_t seed_count,
                                                 double seed_radius, double tolerance, uint32_t max_steps_per_line,
                                                 velora_field_lines* lines) {
    // The fields are set by name, so the result does not depend on their order in the struct. That
    // matters with this many neighbouring doubles: the C signature lists both minima before both
    // maxima.
    Velora::ChargeFieldLineOptions options;
    options.xMin = x_min;
    options.zMin = z_min;
    options.xMax = x_max;
    options.zMax = z_max;
    options.seedCount = seed_count;
    options.seedRadius = seed_radius;
    options.tolerance = tolerance;
    options.maxStepsPerLine = max_steps_per_line;
    return fieldLines(__func__, charge, lines, [&](const RetardedChargeField& c, Velora::FieldLines& out) {
        Velora::traceChargeFieldLines(c, t, options, out);
    });
}

// ---- Field lines ---------------------------------------------------------------------------------------

velora_status velora_field_lines_create(velora_field_lines** out) {
    // The list starts out default-constructed; the field line functions of the two models fill it.
    return create(__func__, out, [] { return Velora::FieldLines(); });
}

void velora_field_lines_destroy(velora_field_lines* lines) { destroy(lines); }

velora_status velora_field_lines_points(const velora_field_lines* lines, const velora_vec2** data, size_t* length) {
    // The explicit reference return type matters: without it the lambda would return a copy, and
    // the pointer handed to the caller would refer to a temporary. The caller gets a view of data
    // the handle owns, so it must not free it, and should fetch it again after the handle is
    // refilled.
    return list(__func__, lines, data, length, [](const Velora::FieldLines& l) -> const auto& { return l.points(); });
}

velora_status velora_field_lines_starts(const velora_field_lines* lines, const size_t** data, size_t* length) {
    // Read together with the points: the starts mark where each line begins in that array, so both
    // should be fetched after the same fill.
    return list(__func__, lines, data, length, [](const Velora::FieldLines& l) -> const auto& { return l.lineStarts(); });
}
