/*
 * Flat C interface of the Velora library, for callers that cannot use C++ directly (the .NET
 * wrappers among them).
 *
 * - Native objects are reached through opaque handles made by a *_create function and released
 *   by the matching *_destroy function. Destroying NULL does nothing.
 * - Every other function returns a status (VELORA_OK or one of the error codes below) and writes
 *   its results through out-parameters, which are left untouched when the call fails.
 * - No C++ exception ever leaves a function: each one is caught and turned into a status; its
 *   message stays readable through velora_last_error_message() on the calling thread.
 * - A NULL handle or a NULL out-parameter is reported as VELORA_ERROR_INVALID_ARGUMENT.
 * - List accessors hand out a read-only pointer into the facade's own list and its length. The
 *   pointer stays valid until the next computing call on the same facade or its destruction.
 *   An empty list may come with a NULL pointer; its length is then 0.
 * - Threads: a handle is used by one thread at a time; distinct handles are independent.
 */
#ifndef VELORA_CAPI_H
#define VELORA_CAPI_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#  if defined(VELORA_CAPI_BUILDING)
#    define VELORA_CAPI_EXPORT __declspec(dllexport)
#  else
#    define VELORA_CAPI_EXPORT __declspec(dllimport)
#  endif
#elif defined(__GNUC__) || defined(__clang__)
#  define VELORA_CAPI_EXPORT __attribute__((visibility("default")))
#else
#  define VELORA_CAPI_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Status of a call. The values are part of the ABI and never change. */
typedef int32_t velora_status;
enum {
    VELORA_OK = 0,
    VELORA_ERROR_OUT_OF_MEMORY = 1,     /* allocation failed (std::bad_alloc) */
    VELORA_ERROR_LENGTH = 2,            /* a count no list can hold (std::length_error) */
    VELORA_ERROR_INVALID_ARGUMENT = 3,  /* std::invalid_argument, a NULL handle or out-parameter */
    VELORA_ERROR_USAGE = 4,             /* a call out of order, e.g. before the wave data are set */
    VELORA_ERROR_BAD_FUNCTION_CALL = 5, /* an empty callable was invoked */
    VELORA_ERROR_OTHER = 6              /* any other failure */
};

typedef struct velora_vec2 {
    double x;
    double y;
} velora_vec2;

typedef struct velora_vec3 {
    double x;
    double y;
    double z;
} velora_vec3;

/* A regular grid of a plane: point (i, j) is (origin_x + i*spacing_x, origin_y + j*spacing_y) for
 * i < columns, j < rows; results over it are stored row by row, point (i, j) at j*columns + i. */
typedef struct velora_plane_grid {
    double origin_x;
    double origin_y;
    double spacing_x;
    double spacing_y;
    uint32_t columns;
    uint32_t rows;
} velora_plane_grid;

typedef struct velora_api velora_api;
typedef struct velora_charge_field velora_charge_field;
typedef struct velora_projected_fields velora_projected_fields;
typedef struct velora_point_list velora_point_list;

/* Message of the last failing call on this thread; "" when none has failed. The text stays valid
 * until the next failing call on the same thread. */
VELORA_CAPI_EXPORT const char* velora_last_error_message(void);

/* Number of objects made by the *_create functions (and by velora_api_plot_intensity) that have not
 * been destroyed yet, over all threads. Diagnostic only. */
VELORA_CAPI_EXPORT int64_t velora_live_object_count(void);

/* ---- Computation facade --------------------------------------------------------------------- */

VELORA_CAPI_EXPORT velora_status velora_api_create(velora_api** out);
VELORA_CAPI_EXPORT void velora_api_destroy(velora_api* api);

VELORA_CAPI_EXPORT velora_status velora_api_set_wave_data(velora_api* api, double circular_frequency,
                                                          double speed, double amplitude_dipole_moment);
VELORA_CAPI_EXPORT velora_status velora_api_set_up_xy_plane(velora_api* api, double height, double step);
VELORA_CAPI_EXPORT velora_status velora_api_get_current_dipole_moment(const velora_api* api, double t,
                                                                      double* out);

VELORA_CAPI_EXPORT velora_status velora_api_get_time(const velora_api* api, double x, double z, double* out);
VELORA_CAPI_EXPORT velora_status velora_api_get_electric_amplitude(const velora_api* api, double x, double y,
                                                                   double z, velora_vec3* out);
VELORA_CAPI_EXPORT velora_status velora_api_get_magnetic_amplitude(const velora_api* api, double x, double y,
                                                                   double z, velora_vec3* out);
VELORA_CAPI_EXPORT velora_status velora_api_get_electric_field(const velora_api* api, double t, double x,
                                                               double y, double z, velora_vec3* out);
VELORA_CAPI_EXPORT velora_status velora_api_get_magnetic_field(const velora_api* api, double t, double x,
                                                               double y, double z, velora_vec3* out);
VELORA_CAPI_EXPORT velora_status velora_api_get_normalized_electric_field(const velora_api* api, double t,
                                                                          double x, double y, double z,
                                                                          velora_vec3* out);
VELORA_CAPI_EXPORT velora_status velora_api_get_normalized_magnetic_field(const velora_api* api, double t,
                                                                          double x, double y, double z,
                                                                          velora_vec3* out);
VELORA_CAPI_EXPORT velora_status velora_api_get_intensity(const velora_api* api, double x, double y, double z,
                                                          double* out);
VELORA_CAPI_EXPORT velora_status velora_api_get_intensity_for_direction(const velora_api* api,
                                                                        double polar_angle, double* out);

VELORA_CAPI_EXPORT velora_status velora_api_calculate_phase_surface(velora_api* api, double t);
VELORA_CAPI_EXPORT velora_status velora_api_calculate_equal_intensity_surface(velora_api* api,
                                                                              double intensity);
VELORA_CAPI_EXPORT velora_status velora_api_calculate_field_amplitudes(velora_api* api,
                                                                       uint32_t xz_plane_points,
                                                                       uint32_t xy_plane_points);

/* The result lists of the last velora_api_calculate_field_amplitudes, as pointer and length. */
VELORA_CAPI_EXPORT velora_status velora_api_xz_plane_electric_amplitudes(const velora_api* api,
                                                                         const velora_vec2** data,
                                                                         size_t* length);
VELORA_CAPI_EXPORT velora_status velora_api_xz_plane_magnetic_amplitudes(const velora_api* api,
                                                                         const double** data,
                                                                         size_t* length);
VELORA_CAPI_EXPORT velora_status velora_api_xz_plane_amplitudes_origin_points(const velora_api* api,
                                                                              const velora_vec2** data,
                                                                              size_t* length);
VELORA_CAPI_EXPORT velora_status velora_api_xy_plane_electric_amplitudes(const velora_api* api,
                                                                         const velora_vec2** data,
                                                                         size_t* length);
VELORA_CAPI_EXPORT velora_status velora_api_xy_plane_magnetic_amplitudes(const velora_api* api,
                                                                         const velora_vec2** data,
                                                                         size_t* length);
VELORA_CAPI_EXPORT velora_status velora_api_xy_plane_amplitudes_origin_points(const velora_api* api,
                                                                              const velora_vec2** data,
                                                                              size_t* length);

VELORA_CAPI_EXPORT velora_status velora_api_xz_plane_phase_surface_radius(const velora_api* api, double* out);
VELORA_CAPI_EXPORT velora_status velora_api_xy_plane_phase_surface_radius(const velora_api* api, double* out);
VELORA_CAPI_EXPORT velora_status velora_api_xz_plane_equal_intensity_surface_radius(const velora_api* api,
                                                                                    double* out);
VELORA_CAPI_EXPORT velora_status velora_api_xy_plane_equal_intensity_surface_inner_radius(const velora_api* api,
                                                                                          double* out);
VELORA_CAPI_EXPORT velora_status velora_api_xy_plane_equal_intensity_surface_outer_radius(const velora_api* api,
                                                                                          double* out);

/* The radiation pattern as a new list owned by the caller, to be released with
 * velora_point_list_destroy. */
VELORA_CAPI_EXPORT velora_status velora_api_plot_intensity(const velora_api* api, uint32_t points,
                                                           velora_point_list** out);

VELORA_CAPI_EXPORT velora_status velora_point_list_data(const velora_point_list* list,
                                                        const velora_vec2** data, size_t* length);
VELORA_CAPI_EXPORT void velora_point_list_destroy(velora_point_list* list);

/* ---- Oscillating charge ----------------------------------------------------------------------- */

VELORA_CAPI_EXPORT velora_status velora_charge_field_create(double charge, double movement_amplitude,
                                                            double circular_frequency,
                                                            velora_charge_field** out);
VELORA_CAPI_EXPORT void velora_charge_field_destroy(velora_charge_field* field);

VELORA_CAPI_EXPORT velora_status velora_charge_field_z_coordinate(const velora_charge_field* field, double t,
                                                                  double* out);
VELORA_CAPI_EXPORT velora_status velora_charge_field_z_coordinate_normalized(const velora_charge_field* field,
                                                                             double t, double* out);
VELORA_CAPI_EXPORT velora_status velora_charge_field_electric_field(const velora_charge_field* field, double t,
                                                                    double x, double z, velora_vec2* out);
VELORA_CAPI_EXPORT velora_status velora_charge_field_electric_field_direction(const velora_charge_field* field,
                                                                              double t, double x, double z,
                                                                              velora_vec2* out);
VELORA_CAPI_EXPORT velora_status velora_charge_field_magnetic_field_amplitude(const velora_charge_field* field,
                                                                              double t, double x, double z,
                                                                              double* out);
VELORA_CAPI_EXPORT velora_status velora_charge_field_magnetic_field(const velora_charge_field* field, double t,
                                                                    double x, double z, double* out);

/* ---- Projected charge fields ------------------------------------------------------------------ */

VELORA_CAPI_EXPORT velora_status velora_projected_fields_create(double charge, double amplitude,
                                                                double frequency, double center_offset_x,
                                                                double center_offset_y, double z_angle,
                                                                velora_projected_fields** out);
VELORA_CAPI_EXPORT void velora_projected_fields_destroy(velora_projected_fields* fields);

VELORA_CAPI_EXPORT velora_status velora_projected_fields_center_offset(const velora_projected_fields* fields,
                                                                       velora_vec2* out);
VELORA_CAPI_EXPORT velora_status velora_projected_fields_x_axis_direction(const velora_projected_fields* fields,
                                                                          velora_vec2* out);
VELORA_CAPI_EXPORT velora_status velora_projected_fields_y_axis_direction(const velora_projected_fields* fields,
                                                                          velora_vec2* out);
VELORA_CAPI_EXPORT velora_status velora_projected_fields_z_axis_direction(const velora_projected_fields* fields,
                                                                          velora_vec2* out);
VELORA_CAPI_EXPORT velora_status velora_projected_fields_set_observation_point(velora_projected_fields* fields,
                                                                               double x, double y, double z);
VELORA_CAPI_EXPORT velora_status velora_projected_fields_get_observation_point(
    const velora_projected_fields* fields, velora_vec2* out);
VELORA_CAPI_EXPORT velora_status velora_projected_fields_get_projected_magnetic_field(
    const velora_projected_fields* fields, double t, velora_vec2* out);
VELORA_CAPI_EXPORT velora_status velora_projected_fields_get_projected_electric_field_derivative(
    const velora_projected_fields* fields, double t, velora_vec2* out);
VELORA_CAPI_EXPORT velora_status velora_projected_fields_get_pointing_vector(
    const velora_projected_fields* fields, double t, velora_vec2* out);

/* ---- Complete fields: the dipole beyond the radiation zone, the charge's retarded field ------
 *
 * Units as above (Coulomb factor 1, B in the units in which E and B of a plane wave have the same
 * size). Grid forms fill rows [row_begin, row_end) of a velora_plane_grid of the XZ plane (grid x
 * is x, grid y is z) row by row into a caller's buffer whose capacity is counted in its elements
 * (doubles or floats): the electric forms write E_x, E_z interleaved, two elements per point, the
 * magnetic forms B_y, one per point. A buffer too small for the rows gives VELORA_ERROR_LENGTH and
 * rows outside the grid VELORA_ERROR_INVALID_ARGUMENT, with nothing written; the _f32 forms round
 * each double to nearest. Threads may fill disjoint rows of one buffer from one handle at once. */

typedef struct velora_complete_dipole velora_complete_dipole;
typedef struct velora_retarded_charge velora_retarded_charge;
typedef struct velora_field_lines velora_field_lines;

/* The complete field (near, induction and radiation terms) of p(t) = p0*cos(w*t) along z. */
VELORA_CAPI_EXPORT velora_status velora_complete_dipole_create(double circular_frequency, double speed,
                                                               double amplitude_dipole_moment,
                                                               velora_complete_dipole** out);
VELORA_CAPI_EXPORT void velora_complete_dipole_destroy(velora_complete_dipole* dipole);

/* E and B at (x, y, z) and time t; not-a-number at the dipole itself. */
VELORA_CAPI_EXPORT velora_status velora_complete_dipole_electric_field(const velora_complete_dipole* dipole,
                                                                       double t, double x, double y, double z,
                                                                       velora_vec3* out);
VELORA_CAPI_EXPORT velora_status velora_complete_dipole_magnetic_field(const velora_complete_dipole* dipole,
                                                                       double t, double x, double y, double z,
                                                                       velora_vec3* out);
/* The 1/r^3, 1/r^2 and 1/r terms of E, or of B (whose 1/r^3 term is zero); the 1/r terms are
 * velora_api_get_electric_field / _magnetic_field of the same wave, bit for bit. */
VELORA_CAPI_EXPORT velora_status velora_complete_dipole_electric_field_terms(
    const velora_complete_dipole* dipole, double t, double x, double y, double z, velora_vec3* near_term,
    velora_vec3* induction_term, velora_vec3* radiation_term);
VELORA_CAPI_EXPORT velora_status velora_complete_dipole_magnetic_field_terms(
    const velora_complete_dipole* dipole, double t, double x, double y, double z, velora_vec3* near_term,
    velora_vec3* induction_term, velora_vec3* radiation_term);
/* The stream function at the XZ point (x, z): its level lines are the electric field lines. */
VELORA_CAPI_EXPORT velora_status velora_complete_dipole_stream_function(const velora_complete_dipole* dipole,
                                                                        double t, double x, double z,
                                                                        double* out);

/* Grid forms, as described at the top of this section. */
VELORA_CAPI_EXPORT velora_status velora_complete_dipole_electric_field_grid(
    const velora_complete_dipole* dipole, double t, const velora_plane_grid* grid, uint32_t row_begin,
    uint32_t row_end, double* out, size_t capacity);
VELORA_CAPI_EXPORT velora_status velora_complete_dipole_electric_field_grid_f32(
    const velora_complete_dipole* dipole, double t, const velora_plane_grid* grid, uint32_t row_begin,
    uint32_t row_end, float* out, size_t capacity);
VELORA_CAPI_EXPORT velora_status velora_complete_dipole_magnetic_field_grid(
    const velora_complete_dipole* dipole, double t, const velora_plane_grid* grid, uint32_t row_begin,
    uint32_t row_end, double* out, size_t capacity);
VELORA_CAPI_EXPORT velora_status velora_complete_dipole_magnetic_field_grid_f32(
    const velora_complete_dipole* dipole, double t, const velora_plane_grid* grid, uint32_t row_begin,
    uint32_t row_end, float* out, size_t capacity);

/* Refills `lines` with the electric field lines at time t inside the grid's rectangle: the level
 * lines +-k*level_step, k = 1..level_count (at most 1024), contoured on the grid (at most 2^20
 * nodes), kept out of a disk of source_radius (at least one cell diagonal) about the dipole. */
VELORA_CAPI_EXPORT velora_status velora_complete_dipole_field_lines(const velora_complete_dipole* dipole,
                                                                    double t, const velora_plane_grid* grid,
                                                                    double level_step, uint32_t level_count,
                                                                    double source_radius,
                                                                    velora_field_lines* lines);

/* The exact retarded field of charge q moving as A*cos(w*t) along z, waves at speed c; refused
 * with VELORA_ERROR_INVALID_ARGUMENT unless every parameter is finite, c > 0 and |A*w| < c. */
VELORA_CAPI_EXPORT velora_status velora_retarded_charge_create(double charge, double movement_amplitude,
                                                               double circular_frequency, double speed,
                                                               velora_retarded_charge** out);
VELORA_CAPI_EXPORT void velora_retarded_charge_destroy(velora_retarded_charge* charge);

/* The charge's height at time t, and the retarded time of the field reaching (x, y, z) at t. */
VELORA_CAPI_EXPORT velora_status velora_retarded_charge_z_coordinate(const velora_retarded_charge* charge,
                                                                     double t, double* out);
VELORA_CAPI_EXPORT velora_status velora_retarded_charge_retarded_time(const velora_retarded_charge* charge,
                                                                      double t, double x, double y, double z,
                                                                      double* out);
/* E and B at (x, y, z) and time t; not-a-number at the charge itself. */
VELORA_CAPI_EXPORT velora_status velora_retarded_charge_electric_field(const velora_retarded_charge* charge,
                                                                       double t, double x, double y, double z,
                                                                       velora_vec3* out);
VELORA_CAPI_EXPORT velora_status velora_retarded_charge_magnetic_field(const velora_retarded_charge* charge,
                                                                       double t, double x, double y, double z,
                                                                       velora_vec3* out);

/* Grid forms, as described at the top of this section. */
VELORA_CAPI_EXPORT velora_status velora_retarded_charge_electric_field_grid(
    const velora_retarded_charge* charge, double t, const velora_plane_grid* grid, uint32_t row_begin,
    uint32_t row_end, double* out, size_t capacity);
VELORA_CAPI_EXPORT velora_status velora_retarded_charge_electric_field_grid_f32(
    const velora_retarded_charge* charge, double t, const velora_plane_grid* grid, uint32_t row_begin,
    uint32_t row_end, float* out, size_t capacity);
VELORA_CAPI_EXPORT velora_status velora_retarded_charge_magnetic_field_grid(
    const velora_retarded_charge* charge, double t, const velora_plane_grid* grid, uint32_t row_begin,
    uint32_t row_end, double* out, size_t capacity);
VELORA_CAPI_EXPORT velora_status velora_retarded_charge_magnetic_field_grid_f32(
    const velora_retarded_charge* charge, double t, const velora_plane_grid* grid, uint32_t row_begin,
    uint32_t row_end, float* out, size_t capacity);

/* Refills `lines` with seed_count (1..1024) electric field lines at time t, traced from a circle of
 * seed_radius about the charge to the edge of the view [x_min, x_max] x [z_min, z_max], each step's
 * error below tolerance (relative to the view's diagonal, at least 1e-12), at most
 * max_steps_per_line steps each (1..100000, and seed_count*max_steps_per_line at most 2^22). */
VELORA_CAPI_EXPORT velora_status velora_retarded_charge_field_lines(
    const velora_retarded_charge* charge, double t, double x_min, double z_min, double x_max, double z_max,
    uint32_t seed_count, double seed_radius, double tolerance, uint32_t max_steps_per_line,
    velora_field_lines* lines);

/* A set of polylines of the XZ plane, refilled by the two *_field_lines functions; made empty. */
VELORA_CAPI_EXPORT velora_status velora_field_lines_create(velora_field_lines** out);
VELORA_CAPI_EXPORT void velora_field_lines_destroy(velora_field_lines* lines);
/* All points of all lines back to back, as (x, z); valid until the next refill or destruction. */
VELORA_CAPI_EXPORT velora_status velora_field_lines_points(const velora_field_lines* lines,
                                                           const velora_vec2** data, size_t* length);
/* line_count + 1 offsets into the points: line i is points [starts[i], starts[i + 1]); a closed
 * line repeats its first point at its end. */
VELORA_CAPI_EXPORT velora_status velora_field_lines_starts(const velora_field_lines* lines,
                                                           const size_t** data, size_t* length);

#ifdef __cplusplus
}
#endif

#endif /* VELORA_CAPI_H */
