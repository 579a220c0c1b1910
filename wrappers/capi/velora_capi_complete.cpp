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
using Velora::CompleteDipoleField;
using Velora::FieldTerms;
using Velora::RetardedChargeField;
using Velora::Vec2;
using Velora::Vec3;

namespace {

Velora::PlaneGrid toGrid(const velora_plane_grid& g) noexcept {
    return {Vec2{g.origin_x, g.origin_y}, Vec2{g.spacing_x, g.spacing_y}, g.columns, g.rows};
}

// One body for the eight grid entry points: checks the pointers, views the caller's buffer of
// `capacity` elements as the model's destination, and lets the model's grid form check the rows
// and the room before it writes.
template <typename Handle, typename Element, typename Fill>
velora_status fillGrid(const char* operation, const Handle* handle, const velora_plane_grid* grid, Element* out,
                       size_t capacity, Fill&& fill) noexcept {
    if (handle == nullptr) return nullArgument(operation, "the handle");
    if (grid == nullptr) return nullArgument(operation, "the grid");
    if (out == nullptr) return nullArgument(operation, "the destination");
    VELORA_CAPI_BEGIN
    fill(handle->impl, toGrid(*grid), std::span<Element>(out, capacity));
    VELORA_CAPI_END
}

template <typename Quantity>
Velora::Components planarComponents(Quantity q) noexcept {
    return q == Quantity::electricField ? Velora::Components::xz() : Velora::Components::y();
}

// The electric forms store (E_x, E_z) pairs, the magnetic forms B_y.
template <typename Batch, typename Quantity, typename Handle, typename T>
velora_status planarGrid(const char* operation, const Handle* handle, Quantity quantity, double t,
                         const velora_plane_grid* grid, uint32_t rowBegin, uint32_t rowEnd, T* out,
                         size_t capacity) noexcept {
    return fillGrid(operation, handle, grid, out, capacity, [&](const auto& model, const Velora::PlaneGrid& g, std::span<T> buffer) {
        Batch(model, quantity, t, planarComponents(quantity)).overGrid(Velora::GridPlane::xz(), g, rowBegin, rowEnd, buffer);
    });
}

template <typename Handle, typename T>
velora_status electricGrid(const char* operation, const Handle* handle, double t, const velora_plane_grid* grid,
                           uint32_t rowBegin, uint32_t rowEnd, T* out, size_t capacity) noexcept {
    if constexpr (std::is_same_v<Handle, velora_complete_dipole>) {
        return planarGrid<Velora::CompleteDipoleBatch>(operation, handle, Velora::CompleteDipoleQuantity::electricField, t, grid, rowBegin, rowEnd, out, capacity);
    } else {
        return planarGrid<Velora::RetardedChargeBatch>(operation, handle, Velora::RetardedChargeQuantity::electricField, t, grid, rowBegin, rowEnd, out, capacity);
    }
}

template <typename Handle, typename T>
velora_status magneticGrid(const char* operation, const Handle* handle, double t, const velora_plane_grid* grid,
                           uint32_t rowBegin, uint32_t rowEnd, T* out, size_t capacity) noexcept {
    if constexpr (std::is_same_v<Handle, velora_complete_dipole>) {
        return planarGrid<Velora::CompleteDipoleBatch>(operation, handle, Velora::CompleteDipoleQuantity::magneticField, t, grid, rowBegin, rowEnd, out, capacity);
    } else {
        return planarGrid<Velora::RetardedChargeBatch>(operation, handle, Velora::RetardedChargeQuantity::magneticField, t, grid, rowBegin, rowEnd, out, capacity);
    }
}

// The three terms into three out-parameters.
template <typename Terms>
velora_status terms(const char* operation, const velora_complete_dipole* dipole, velora_vec3* quasiStatic,
                    velora_vec3* induction, velora_vec3* radiation, Terms&& compute) noexcept {
    if (dipole == nullptr) return nullArgument(operation, "the handle");
    if (quasiStatic == nullptr) return nullArgument(operation, "the quasi-static out-parameter");
    if (induction == nullptr) return nullArgument(operation, "the induction out-parameter");
    if (radiation == nullptr) return nullArgument(operation, "the radiation out-parameter");
    const FieldTerms result = compute(dipole->impl);
    *quasiStatic = toC(result.quasiStatic);
    *induction = toC(result.induction);
    *radiation = toC(result.radiation);
    return VELORA_OK;
}

// Refills the caller's list: both handles are checked before the lines are made.
template <typename Handle, typename Make>
velora_status fieldLines(const char* operation, const Handle* handle, velora_field_lines* lines, Make&& make) noexcept {
    if (handle == nullptr) return nullArgument(operation, "the handle");
    return command(operation, lines, [&](Velora::FieldLines& out) { make(handle->impl, out); });
}

}  // namespace

// ---- Complete dipole ---------------------------------------------------------------------------------

velora_status velora_complete_dipole_create(double circular_frequency, double speed, double amplitude_dipole_moment,
                                            velora_complete_dipole** out) {
    return create(__func__, out, [=] {
        return CompleteDipoleField(Velora::WaveData{speed, circular_frequency, amplitude_dipole_moment});
    });
}

void velora_complete_dipole_destroy(velora_complete_dipole* dipole) { destroy(dipole); }

velora_status velora_complete_dipole_electric_field(const velora_complete_dipole* dipole, double t, double x, double y,
                                                    double z, velora_vec3* out) {
    return query(__func__, dipole, out, [=](const CompleteDipoleField& d) { return d.electricField(Vec3{x, y, z}, t); });
}

velora_status velora_complete_dipole_magnetic_field(const velora_complete_dipole* dipole, double t, double x, double y,
                                                    double z, velora_vec3* out) {
    return query(__func__, dipole, out, [=](const CompleteDipoleField& d) { return d.magneticField(Vec3{x, y, z}, t); });
}

velora_status velora_complete_dipole_electric_field_terms(const velora_complete_dipole* dipole, double t, double x,
                                                          double y, double z, velora_vec3* near_term,
                                                          velora_vec3* induction_term, velora_vec3* radiation_term) {
    return terms(__func__, dipole, near_term, induction_term, radiation_term,
                 [=](const CompleteDipoleField& d) { return d.electricFieldTerms(Vec3{x, y, z}, t); });
}

velora_status velora_complete_dipole_magnetic_field_terms(const velora_complete_dipole* dipole, double t, double x,
                                                          double y, double z, velora_vec3* near_term,
                                                          velora_vec3* induction_term, velora_vec3* radiation_term) {
    return terms(__func__, dipole, near_term, induction_term, radiation_term,
                 [=](const CompleteDipoleField& d) { return d.magneticFieldTerms(Vec3{x, y, z}, t); });
}

velora_status velora_complete_dipole_stream_function(const velora_complete_dipole* dipole, double t, double x,
                                                     double z, double* out) {
    return query(__func__, dipole, out, [=](const CompleteDipoleField& d) { return d.streamFunction(Vec2{x, z}, t); });
}

velora_status velora_complete_dipole_electric_field_grid(const velora_complete_dipole* dipole, double t,
                                                         const velora_plane_grid* grid, uint32_t row_begin,
                                                         uint32_t row_end, double* out, size_t capacity) {
    return electricGrid(__func__, dipole, t, grid, row_begin, row_end, out, capacity);
}

velora_status velora_complete_dipole_electric_field_grid_f32(const velora_complete_dipole* dipole, double t,
                                                             const velora_plane_grid* grid, uint32_t row_begin,
                                                             uint32_t row_end, float* out, size_t capacity) {
    return electricGrid(__func__, dipole, t, grid, row_begin, row_end, out, capacity);
}

velora_status velora_complete_dipole_magnetic_field_grid(const velora_complete_dipole* dipole, double t,
                                                         const velora_plane_grid* grid, uint32_t row_begin,
                                                         uint32_t row_end, double* out, size_t capacity) {
    return magneticGrid(__func__, dipole, t, grid, row_begin, row_end, out, capacity);
}

velora_status velora_complete_dipole_magnetic_field_grid_f32(const velora_complete_dipole* dipole, double t,
                                                             const velora_plane_grid* grid, uint32_t row_begin,
                                                             uint32_t row_end, float* out, size_t capacity) {
    return magneticGrid(__func__, dipole, t, grid, row_begin, row_end, out, capacity);
}

velora_status velora_complete_dipole_field_lines(const velora_complete_dipole* dipole, double t,
                                                 const velora_plane_grid* grid, double level_step,
                                                 uint32_t level_count, double source_radius,
                                                 velora_field_lines* lines) {
    if (grid == nullptr) return nullArgument(__func__, "the grid");
    const Velora::PlaneGrid view = toGrid(*grid);
    return fieldLines(__func__, dipole, lines, [&](const CompleteDipoleField& d, Velora::FieldLines& out) {
        Velora::contourDipoleFieldLines(d, t, view, Velora::DipoleFieldLineOptions{level_step, level_count, source_radius},
                                        out);
    });
}

// ---- Retarded charge ---------------------------------------------------------------------------------

velora_status velora_retarded_charge_create(double charge, double movement_amplitude, double circular_frequency,
                                            double speed, velora_retarded_charge** out) {
    // The model's constructor checks the parameters; its exception becomes the status.
    return create(__func__, out,
                  [=] { return RetardedChargeField(charge, movement_amplitude, circular_frequency, speed); });
}

void velora_retarded_charge_destroy(velora_retarded_charge* charge) { destroy(charge); }

velora_status velora_retarded_charge_z_coordinate(const velora_retarded_charge* charge, double t, double* out) {
    return query(__func__, charge, out, [=](const RetardedChargeField& c) { return c.zCoordinate(t); });
}

velora_status velora_retarded_charge_retarded_time(const velora_retarded_charge* charge, double t, double x, double y,
                                                   double z, double* out) {
    return query(__func__, charge, out, [=](const RetardedChargeField& c) { return c.retardedTime(t, Vec3{x, y, z}); });
}

velora_status velora_retarded_charge_electric_field(const velora_retarded_charge* charge, double t, double x, double y,
                                                    double z, velora_vec3* out) {
    return query(__func__, charge, out, [=](const RetardedChargeField& c) { return c.electricField(t, Vec3{x, y, z}); });
}

velora_status velora_retarded_charge_magnetic_field(const velora_retarded_charge* charge, double t, double x, double y,
                                                    double z, velora_vec3* out) {
    return query(__func__, charge, out, [=](const RetardedChargeField& c) { return c.magneticField(t, Vec3{x, y, z}); });
}

velora_status velora_retarded_charge_electric_field_grid(const velora_retarded_charge* charge, double t,
                                                         const velora_plane_grid* grid, uint32_t row_begin,
                                                         uint32_t row_end, double* out, size_t capacity) {
    return electricGrid(__func__, charge, t, grid, row_begin, row_end, out, capacity);
}

velora_status velora_retarded_charge_electric_field_grid_f32(const velora_retarded_charge* charge, double t,
                                                             const velora_plane_grid* grid, uint32_t row_begin,
                                                             uint32_t row_end, float* out, size_t capacity) {
    return electricGrid(__func__, charge, t, grid, row_begin, row_end, out, capacity);
}

velora_status velora_retarded_charge_magnetic_field_grid(const velora_retarded_charge* charge, double t,
                                                         const velora_plane_grid* grid, uint32_t row_begin,
                                                         uint32_t row_end, double* out, size_t capacity) {
    return magneticGrid(__func__, charge, t, grid, row_begin, row_end, out, capacity);
}

velora_status velora_retarded_charge_magnetic_field_grid_f32(const velora_retarded_charge* charge, double t,
                                                             const velora_plane_grid* grid, uint32_t row_begin,
                                                             uint32_t row_end, float* out, size_t capacity) {
    return magneticGrid(__func__, charge, t, grid, row_begin, row_end, out, capacity);
}

velora_status velora_retarded_charge_field_lines(const velora_retarded_charge* charge, double t, double x_min,
                                                 double z_min, double x_max, double z_max, uint32_t seed_count,
                                                 double seed_radius, double tolerance, uint32_t max_steps_per_line,
                                                 velora_field_lines* lines) {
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
    return create(__func__, out, [] { return Velora::FieldLines(); });
}

void velora_field_lines_destroy(velora_field_lines* lines) { destroy(lines); }

velora_status velora_field_lines_points(const velora_field_lines* lines, const velora_vec2** data, size_t* length) {
    return list(__func__, lines, data, length, [](const Velora::FieldLines& l) -> const auto& { return l.points(); });
}

velora_status velora_field_lines_starts(const velora_field_lines* lines, const size_t** data, size_t* length) {
    return list(__func__, lines, data, length, [](const Velora::FieldLines& l) -> const auto& { return l.lineStarts(); });
}
