#include <cstddef>
#include <cstdint>
#include <span>

#include "math/Vector.h"
#include "model/ChargeFieldLines.h"
#include "model/CompleteDipoleField.h"
#include "model/CompleteFieldGrid.h"
#include "model/DipoleFieldLines.h"
#include "model/FieldLines.h"
#include "model/PlaneGrid.h"
#include "model/RetardedChargeField.h"
#include "wrappers/capi/capi_entry.h"
#include "wrappers/capi/velora_capi.h"

struct velora_complete_dipole {
    Velora::CompleteDipoleField impl;
};
struct velora_retarded_charge {
    Velora::RetardedChargeField impl;
};
struct velora_field_lines {
    Velora::FieldLines impl;
};

// The grids' destinations are handed over as arrays of vectors of the caller's element type.
static_assert(sizeof(Math::Vector<2, double>) == 2 * sizeof(double) && alignof(Math::Vector<2, double>) == alignof(double));
static_assert(sizeof(Math::Vector<2, float>) == 2 * sizeof(float) && alignof(Math::Vector<2, float>) == alignof(float));

using namespace velora_capi;

namespace {

Velora::PlaneGrid toGrid(const velora_plane_grid& g) noexcept {
    return {Velora::Vec2{g.origin_x, g.origin_y}, Velora::Vec2{g.spacing_x, g.spacing_y}, g.columns, g.rows};
}

// One body for the eight grid entry points: checks the pointers, views the caller's buffer of
// `capacity` elements as the model's destination, and lets the model's grid form check the rows
// and the room before it writes.
template <typename Model, typename Element, typename Fill>
velora_status fillGrid(const Model* model, const velora_plane_grid* grid, Element* out, size_t capacity,
                       const Fill& fill) noexcept {
    if (model == nullptr) return nullArgument("null handle");
    if (grid == nullptr) return nullArgument("null grid");
    if (out == nullptr) return nullArgument("null destination");
    VELORA_CAPI_BEGIN
    fill(model->impl, toGrid(*grid), std::span<Element>(out, capacity));
    VELORA_CAPI_END
}

// The electric forms store (E_x, E_z) pairs: capacity / 2 of them fit.
template <typename Model, typename T>
velora_status electricGrid(const Model* model, double t, const velora_plane_grid* grid, uint32_t rowBegin,
                           uint32_t rowEnd, T* out, size_t capacity) noexcept {
    return fillGrid(model, grid, out, capacity, [&](const auto& impl, const Velora::PlaneGrid& g, std::span<T> buffer) {
        const std::span<Math::Vector<2, T>> pairs(reinterpret_cast<Math::Vector<2, T>*>(buffer.data()), buffer.size() / 2);
        Velora::fillElectricField(impl, t, g, rowBegin, rowEnd, pairs);
    });
}

template <typename Model, typename T>
velora_status magneticGrid(const Model* model, double t, const velora_plane_grid* grid, uint32_t rowBegin,
                           uint32_t rowEnd, T* out, size_t capacity) noexcept {
    return fillGrid(model, grid, out, capacity, [&](const auto& impl, const Velora::PlaneGrid& g, std::span<T> buffer) {
        Velora::fillMagneticField(impl, t, g, rowBegin, rowEnd, buffer);
    });
}

velora_status writeTerms(const Velora::FieldTerms& terms, velora_vec3* quasiStatic, velora_vec3* induction,
                         velora_vec3* radiation) noexcept {
    *quasiStatic = toC(terms.quasiStatic);
    *induction = toC(terms.induction);
    *radiation = toC(terms.radiation);
    return VELORA_OK;
}

}  // namespace


// ---- Complete dipole ---------------------------------------------------------------------------------

velora_status velora_complete_dipole_create(double circular_frequency, double speed, double amplitude_dipole_moment,
                                            velora_complete_dipole** out) {
    return create(out, Velora::CompleteDipoleField(Velora::WaveData{speed, circular_frequency, amplitude_dipole_moment}));
}

void velora_complete_dipole_destroy(velora_complete_dipole* dipole) { destroy(dipole); }

velora_status velora_complete_dipole_electric_field(const velora_complete_dipole* dipole, double t, double x, double y,
                                                    double z, velora_vec3* out) {
    VELORA_CAPI_REQUIRE(dipole, out)
    *out = toC(dipole->impl.electricField(Velora::Vec3{x, y, z}, t));
    return VELORA_OK;
}

velora_status velora_complete_dipole_magnetic_field(const velora_complete_dipole* dipole, double t, double x, double y,
                                                    double z, velora_vec3* out) {
    VELORA_CAPI_REQUIRE(dipole, out)
    *out = toC(dipole->impl.magneticField(Velora::Vec3{x, y, z}, t));
    return VELORA_OK;
}

velora_status velora_complete_dipole_electric_field_terms(const velora_complete_dipole* dipole, double t, double x,
                                                          double y, double z, velora_vec3* near_term,
                                                          velora_vec3* induction_term, velora_vec3* radiation_term) {
    if (dipole == nullptr) return nullArgument("null handle");
    if (near_term == nullptr || induction_term == nullptr || radiation_term == nullptr)
        return nullArgument("null out-parameter");
    return writeTerms(dipole->impl.electricFieldTerms(Velora::Vec3{x, y, z}, t), near_term, induction_term,
                      radiation_term);
}

velora_status velora_complete_dipole_magnetic_field_terms(const velora_complete_dipole* dipole, double t, double x,
                                                          double y, double z, velora_vec3* near_term,
                                                          velora_vec3* induction_term, velora_vec3* radiation_term) {
    if (dipole == nullptr) return nullArgument("null handle");
    if (near_term == nullptr || induction_term == nullptr || radiation_term == nullptr)
        return nullArgument("null out-parameter");
    return writeTerms(dipole->impl.magneticFieldTerms(Velora::Vec3{x, y, z}, t), near_term, induction_term,
                      radiation_term);
}

velora_status velora_complete_dipole_stream_function(const velora_complete_dipole* dipole, double t, double x,
                                                     double z, double* out) {
    VELORA_CAPI_REQUIRE(dipole, out)
    *out = dipole->impl.streamFunction(Velora::Vec2{x, z}, t);
    return VELORA_OK;
}

velora_status velora_complete_dipole_electric_field_grid(const velora_complete_dipole* dipole, double t,
                                                         const velora_plane_grid* grid, uint32_t row_begin,
                                                         uint32_t row_end, double* out, size_t capacity) {
    return electricGrid(dipole, t, grid, row_begin, row_end, out, capacity);
}

velora_status velora_complete_dipole_electric_field_grid_f32(const velora_complete_dipole* dipole, double t,
                                                             const velora_plane_grid* grid, uint32_t row_begin,
                                                             uint32_t row_end, float* out, size_t capacity) {
    return electricGrid(dipole, t, grid, row_begin, row_end, out, capacity);
}

velora_status velora_complete_dipole_magnetic_field_grid(const velora_complete_dipole* dipole, double t,
                                                         const velora_plane_grid* grid, uint32_t row_begin,
                                                         uint32_t row_end, double* out, size_t capacity) {
    return magneticGrid(dipole, t, grid, row_begin, row_end, out, capacity);
}

velora_status velora_complete_dipole_magnetic_field_grid_f32(const velora_complete_dipole* dipole, double t,
                                                             const velora_plane_grid* grid, uint32_t row_begin,
                                                             uint32_t row_end, float* out, size_t capacity) {
    return magneticGrid(dipole, t, grid, row_begin, row_end, out, capacity);
}

velora_status velora_complete_dipole_field_lines(const velora_complete_dipole* dipole, double t,
                                                 const velora_plane_grid* grid, double level_step,
                                                 uint32_t level_count, double source_radius,
                                                 velora_field_lines* lines) {
    if (dipole == nullptr || lines == nullptr) return nullArgument("null handle");
    if (grid == nullptr) return nullArgument("null grid");
    VELORA_CAPI_BEGIN
    Velora::contourDipoleFieldLines(dipole->impl, t, toGrid(*grid),
                                    Velora::DipoleFieldLineOptions{level_step, level_count, source_radius}, lines->impl);
    VELORA_CAPI_END
}

// ---- Retarded charge ---------------------------------------------------------------------------------

velora_status velora_retarded_charge_create(double charge, double movement_amplitude, double circular_frequency,
                                            double speed, velora_retarded_charge** out) {
    if (out == nullptr) return nullArgument("null out-parameter");
    VELORA_CAPI_BEGIN
    // The parameters are checked by the model's constructor, before the handle is made.
    const Velora::RetardedChargeField field(charge, movement_amplitude, circular_frequency, speed);
    return create(out, field);
    VELORA_CAPI_END
}

void velora_retarded_charge_destroy(velora_retarded_charge* charge) { destroy(charge); }

velora_status velora_retarded_charge_z_coordinate(const velora_retarded_charge* charge, double t, double* out) {
    VELORA_CAPI_REQUIRE(charge, out)
    *out = charge->impl.zCoordinate(t);
    return VELORA_OK;
}

velora_status velora_retarded_charge_retarded_time(const velora_retarded_charge* charge, double t, double x, double y,
                                                   double z, double* out) {
    VELORA_CAPI_REQUIRE(charge, out)
    *out = charge->impl.retardedTime(t, Velora::Vec3{x, y, z});
    return VELORA_OK;
}

velora_status velora_retarded_charge_electric_field(const velora_retarded_charge* charge, double t, double x, double y,
                                                    double z, velora_vec3* out) {
    VELORA_CAPI_REQUIRE(charge, out)
    *out = toC(charge->impl.electricField(t, Velora::Vec3{x, y, z}));
    return VELORA_OK;
}

velora_status velora_retarded_charge_magnetic_field(const velora_retarded_charge* charge, double t, double x, double y,
                                                    double z, velora_vec3* out) {
    VELORA_CAPI_REQUIRE(charge, out)
    *out = toC(charge->impl.magneticField(t, Velora::Vec3{x, y, z}));
    return VELORA_OK;
}

velora_status velora_retarded_charge_electric_field_grid(const velora_retarded_charge* charge, double t,
                                                         const velora_plane_grid* grid, uint32_t row_begin,
                                                         uint32_t row_end, double* out, size_t capacity) {
    return electricGrid(charge, t, grid, row_begin, row_end, out, capacity);
}

velora_status velora_retarded_charge_electric_field_grid_f32(const velora_retarded_charge* charge, double t,
                                                             const velora_plane_grid* grid, uint32_t row_begin,
                                                             uint32_t row_end, float* out, size_t capacity) {
    return electricGrid(charge, t, grid, row_begin, row_end, out, capacity);
}

velora_status velora_retarded_charge_magnetic_field_grid(const velora_retarded_charge* charge, double t,
                                                         const velora_plane_grid* grid, uint32_t row_begin,
                                                         uint32_t row_end, double* out, size_t capacity) {
    return magneticGrid(charge, t, grid, row_begin, row_end, out, capacity);
}

velora_status velora_retarded_charge_magnetic_field_grid_f32(const velora_retarded_charge* charge, double t,
                                                             const velora_plane_grid* grid, uint32_t row_begin,
                                                             uint32_t row_end, float* out, size_t capacity) {
    return magneticGrid(charge, t, grid, row_begin, row_end, out, capacity);
}

velora_status velora_retarded_charge_field_lines(const velora_retarded_charge* charge, double t, double x_min,
                                                 double z_min, double x_max, double z_max, uint32_t seed_count,
                                                 double seed_radius, double tolerance, uint32_t max_steps_per_line,
                                                 velora_field_lines* lines) {
    if (charge == nullptr || lines == nullptr) return nullArgument("null handle");
    VELORA_CAPI_BEGIN
    Velora::ChargeFieldLineOptions options;
    options.xMin = x_min;
    options.zMin = z_min;
    options.xMax = x_max;
    options.zMax = z_max;
    options.seedCount = seed_count;
    options.seedRadius = seed_radius;
    options.tolerance = tolerance;
    options.maxStepsPerLine = max_steps_per_line;
    Velora::traceChargeFieldLines(charge->impl, t, options, lines->impl);
    VELORA_CAPI_END
}

// ---- Field lines ---------------------------------------------------------------------------------------

velora_status velora_field_lines_create(velora_field_lines** out) { return create(out); }

void velora_field_lines_destroy(velora_field_lines* lines) { destroy(lines); }

velora_status velora_field_lines_points(const velora_field_lines* lines, const velora_vec2** data, size_t* length) {
    if (lines == nullptr) return nullArgument("null handle");
    if (data == nullptr || length == nullptr) return nullArgument("null out-parameter");
    const auto& points = lines->impl.points();
    *data = reinterpret_cast<const velora_vec2*>(points.data());
    *length = points.size();
    return VELORA_OK;
}

velora_status velora_field_lines_starts(const velora_field_lines* lines, const size_t** data, size_t* length) {
    if (lines == nullptr) return nullArgument("null handle");
    if (data == nullptr || length == nullptr) return nullArgument("null out-parameter");
    const auto& starts = lines->impl.lineStarts();
    *data = starts.data();
    *length = starts.size();
    return VELORA_OK;
}
