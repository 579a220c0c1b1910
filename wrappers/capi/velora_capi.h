/*
 * Flat C interface of the Velora library, for callers that cannot use C++ directly (the .NET
 * wrappers among them).
 *
 * - Native objects are reached through opaque handles made by a *_create function and released
 *   by the matching *_destroy function. Destroying NULL does nothing.
 * - Every other function returns a status (VELORA_OK or one of the error codes below) and writes
 *   its results through out-parameters, which are left untouched when the call fails (but for the
 *   grid calls' points_written, which then reads 0; see "Fields on grids"). Ignoring a
 *   status draws a compiler warning where the compiler can give one.
 * - No C++ exception ever leaves a function: each one is caught and turned into a status; its
 *   message stays readable through velora_last_error_message().
 * - Every function that takes a handle or an out-parameter returns VELORA_ERROR_INVALID_ARGUMENT
 *   when one is NULL; the comment of each function names the other statuses it can return.
 * - Pointers passed in are only borrowed for the call. Which pointers handed out the caller owns,
 *   and for how long the others stay valid, is said at each function.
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

/* Marks a function whose status must not be ignored. */
#if defined(__cplusplus) && __cplusplus >= 201703L
#  define VELORA_CAPI_NODISCARD [[nodiscard]]
#elif defined(__GNUC__) || defined(__clang__)
#  define VELORA_CAPI_NODISCARD __attribute__((warn_unused_result))
#else
#  define VELORA_CAPI_NODISCARD
#endif

/* The library's version, and the version of this interface: VELORA_ABI_VERSION is raised whenever
 * a function's signature, an enumeration value or a struct's layout changes. A caller compares
 * the header it was compiled with against velora_version() of the library it loaded. */
#define VELORA_VERSION_MAJOR 0
#define VELORA_VERSION_MINOR 1
#define VELORA_VERSION_PATCH 0
#define VELORA_ABI_VERSION 2

#ifdef __cplusplus
extern "C" {
#endif

/* Status of a call. The values are part of the ABI and never change. */
typedef int32_t velora_status;
enum {
    VELORA_OK = 0,
    VELORA_ERROR_OUT_OF_MEMORY = 1,     /* allocation failed, or more memory needed than the machine has */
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

/* ---- Diagnostics -------------------------------------------------------------------------------- */

/* The loaded library's version: its VELORA_VERSION_* and VELORA_ABI_VERSION, and the version as
 * text ("0.1.0"), owned by the library for the life of the process. Never fails. */
typedef struct velora_version_info {
    uint32_t major;
    uint32_t minor;
    uint32_t patch;
    uint32_t abi;
    const char* text;
} velora_version_info;
VELORA_CAPI_EXPORT velora_version_info velora_version(void);

/* The message of the calling thread's last failing call, naming the operation and what failed; ""
 * when none has failed. The library owns the text. It stays valid until the same thread's next
 * failing call replaces it; the thread's end does not free it, so another thread may read it after
 * the failing one has ended. Each thread that ever failed keeps one such text until the process
 * ends. Never fails. */
VELORA_CAPI_EXPORT const char* velora_last_error_message(void);

/* The number of objects made by the *_create functions and by velora_api_plot_intensity that have
 * not been destroyed yet, over all threads. Diagnostic only; never fails. */
VELORA_CAPI_EXPORT int64_t velora_live_object_count(void);

/* ---- Computation facade --------------------------------------------------------------------- */

/* Makes a facade with no wave data, no current surface, all radii 0 and all lists empty, into *out;
 * the caller owns it until velora_api_destroy. OUT_OF_MEMORY; *out untouched on failure. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_create(velora_api** out);
/* Releases a facade and every list it handed out; NULL does nothing. */
VELORA_CAPI_EXPORT void velora_api_destroy(velora_api* api);

/* Replaces the wave parameters and the dipole model built from them; radii, surface and lists keep
 * what earlier calls made. OUT_OF_MEMORY. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_set_wave_data(
    velora_api* api, double circular_frequency, double speed, double amplitude_dipole_moment);
/* Stores the height of the XY plane, read by the later surface and amplitude calls; step has no
 * effect. Works in every state. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_set_up_xy_plane(velora_api* api, double height,
                                                                                double step);
/* The dipole moment cos(omega*t)*p0 at time t into *out. USAGE before velora_api_set_wave_data. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_get_current_dipole_moment(const velora_api* api,
                                                                                          double t, double* out);

/* The point queries below write one value of the dipole field at (x, y, z), or the XZ point (x, z),
 * into *out. Each returns USAGE before velora_api_set_wave_data. */

/* The travel time of the wave from the origin to (x, z). */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_get_time(const velora_api* api, double x, double z,
                                                                         double* out);
/* The electric field amplitude vector; the zero vector at the origin. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_get_electric_amplitude(const velora_api* api,
                                                                                       double x, double y, double z,
                                                                                       velora_vec3* out);
/* The magnetic field amplitude vector; the zero vector at the origin. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_get_magnetic_amplitude(const velora_api* api,
                                                                                       double x, double y, double z,
                                                                                       velora_vec3* out);
/* The electric field at time t. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_get_electric_field(const velora_api* api, double t,
                                                                                   double x, double y, double z,
                                                                                   velora_vec3* out);
/* The magnetic field at time t. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_get_magnetic_field(const velora_api* api, double t,
                                                                                   double x, double y, double z,
                                                                                   velora_vec3* out);
/* The electric field at time t divided by its amplitude's length (NaN components at the origin). */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_get_normalized_electric_field(
    const velora_api* api, double t, double x, double y, double z, velora_vec3* out);
/* The magnetic field at time t divided by its amplitude's length (NaN components at the origin). */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_get_normalized_magnetic_field(
    const velora_api* api, double t, double x, double y, double z, velora_vec3* out);
/* The intensity, half the squared amplitude magnitude. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_get_intensity(const velora_api* api, double x,
                                                                              double y, double z, double* out);
/* The directional factor sin^2(polar_angle) into *out. Needs no wave data: works in every state. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_get_intensity_for_direction(const velora_api* api,
                                                                                            double polar_angle,
                                                                                            double* out);

/* Makes the surface of constant phase at time t current: sets the two phase radii and the XY-plane
 * section; the lists are not touched. USAGE before velora_api_set_wave_data, OUT_OF_MEMORY. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_calculate_phase_surface(velora_api* api, double t);
/* Makes the surface of the given intensity current: sets the three intensity radii and the section;
 * the lists are not touched. USAGE before velora_api_set_wave_data, OUT_OF_MEMORY. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_calculate_equal_intensity_surface(velora_api* api,
                                                                                                  double intensity);
/* Refills the six lists for the current surface: 4*(xz_plane_points+1) XZ entries, xy_plane_points
 * copies per section point or none. USAGE before the wave data or a surface are set; OUT_OF_MEMORY
 * or LENGTH for counts the machine or a list cannot hold. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_calculate_field_amplitudes(velora_api* api,
                                                                                           uint32_t xz_plane_points,
                                                                                           uint32_t xy_plane_points);

/* The result lists of the last velora_api_calculate_field_amplitudes, as a read-only pointer into
 * the facade's list and its length (empty before the first one). The facade keeps the list; the
 * pointer lasts until the next velora_api_calculate_field_amplitudes on the facade or its
 * destruction. Never fail but for NULL arguments. */

/* The electric amplitudes (x, z) along the surface line. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_xz_plane_electric_amplitudes(
    const velora_api* api, const velora_vec2** data, size_t* length);
/* The magnetic amplitudes (their y component) along the surface line. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_xz_plane_magnetic_amplitudes(
    const velora_api* api, const double** data, size_t* length);
/* The XZ points to which the XZ amplitudes belong, index for index. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_xz_plane_amplitudes_origin_points(
    const velora_api* api, const velora_vec2** data, size_t* length);
/* The electric amplitudes (x, y) around the XY-plane rings. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_xy_plane_electric_amplitudes(
    const velora_api* api, const velora_vec2** data, size_t* length);
/* The magnetic amplitudes (x, y) around the XY-plane rings. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_xy_plane_magnetic_amplitudes(
    const velora_api* api, const velora_vec2** data, size_t* length);
/* The XY points to which the XY amplitudes belong, index for index. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_xy_plane_amplitudes_origin_points(
    const velora_api* api, const velora_vec2** data, size_t* length);

/* The radii of the last surface calculation of each kind into *out; 0 before the first one. Never
 * fail but for NULL arguments. */

/* The phase surface's radius in the XZ plane. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_xz_plane_phase_surface_radius(
    const velora_api* api, double* out);
/* The radius of the phase surface's circle in the XY plane. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_xy_plane_phase_surface_radius(
    const velora_api* api, double* out);
/* The radius of each circle of the equal-intensity line in the XZ plane. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_xz_plane_equal_intensity_surface_radius(
    const velora_api* api, double* out);
/* The inner radius of the equal-intensity ring in the XY plane. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_xy_plane_equal_intensity_surface_inner_radius(
    const velora_api* api, double* out);
/* The outer radius of the equal-intensity ring in the XY plane. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_xy_plane_equal_intensity_surface_outer_radius(
    const velora_api* api, double* out);

/* The radiation pattern as a closed polar curve of `points` points, into *out as a new list that
 * the caller owns until velora_point_list_destroy. Works in every state. OUT_OF_MEMORY or LENGTH
 * for a count the machine or a list cannot hold; *out untouched on failure. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_api_plot_intensity(const velora_api* api,
                                                                               uint32_t points,
                                                                               velora_point_list** out);

/* The points of a list as a read-only pointer and length; the pointer lasts as long as the list.
 * Never fails but for NULL arguments. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_point_list_data(const velora_point_list* list,
                                                                            const velora_vec2** data,
                                                                            size_t* length);
/* Releases a list made by velora_api_plot_intensity; NULL does nothing. */
VELORA_CAPI_EXPORT void velora_point_list_destroy(velora_point_list* list);

/* ---- Oscillating charge ----------------------------------------------------------------------- */

/* Makes the field of a charge moving as movement_amplitude*cos(circular_frequency*t) along z, into
 * *out; the caller owns it until velora_charge_field_destroy. OUT_OF_MEMORY. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_charge_field_create(double charge,
                                                                                double movement_amplitude,
                                                                                double circular_frequency,
                                                                                velora_charge_field** out);
/* Releases a charge field; NULL does nothing. */
VELORA_CAPI_EXPORT void velora_charge_field_destroy(velora_charge_field* field);

/* The queries below write one value at time t, at the point (x, z) of a plane through the axis
 * where they take one, into *out. They never fail but for NULL arguments. */

/* The height of the charge. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_charge_field_z_coordinate(
    const velora_charge_field* field, double t, double* out);
/* The height of the charge in units of the movement amplitude. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_charge_field_z_coordinate_normalized(
    const velora_charge_field* field, double t, double* out);
/* The planar electric field (x, z). */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_charge_field_electric_field(
    const velora_charge_field* field, double t, double x, double z, velora_vec2* out);
/* The unit vector from the charge towards (x, z). */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_charge_field_electric_field_direction(
    const velora_charge_field* field, double t, double x, double z, velora_vec2* out);
/* The size of the planar magnetic field without its time factor. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_charge_field_magnetic_field_amplitude(
    const velora_charge_field* field, double t, double x, double z, double* out);
/* The signed planar magnetic field. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_charge_field_magnetic_field(
    const velora_charge_field* field, double t, double x, double z, double* out);

/* ---- Projected charge fields ------------------------------------------------------------------ */

/* Makes the charge field drawn through an oblique projection (z drawn at z_angle, the origin at
 * the centre offset), observed at the origin, into *out; the caller owns it until
 * velora_projected_fields_destroy. OUT_OF_MEMORY. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_projected_fields_create(
    double charge, double amplitude, double frequency, double center_offset_x, double center_offset_y,
    double z_angle, velora_projected_fields** out);
/* Releases projected fields; NULL does nothing. */
VELORA_CAPI_EXPORT void velora_projected_fields_destroy(velora_projected_fields* fields);

/* The queries below write one drawn 2-D vector into *out. They never fail but for NULL arguments. */

/* The drawing position of the spatial origin. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_projected_fields_center_offset(
    const velora_projected_fields* fields, velora_vec2* out);
/* The drawing of the unit vector along x. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_projected_fields_x_axis_direction(
    const velora_projected_fields* fields, velora_vec2* out);
/* The drawing of the unit vector along y. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_projected_fields_y_axis_direction(
    const velora_projected_fields* fields, velora_vec2* out);
/* The drawing of the unit vector along z. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_projected_fields_z_axis_direction(
    const velora_projected_fields* fields, velora_vec2* out);
/* Moves the observation point to (x, y, z) in space. Never fails but for a NULL handle. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_projected_fields_set_observation_point(
    velora_projected_fields* fields, double x, double y, double z);
/* The drawing position of the observation point. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_projected_fields_get_observation_point(
    const velora_projected_fields* fields, velora_vec2* out);
/* The drawn magnetic field at the observation point at time t. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_projected_fields_get_projected_magnetic_field(
    const velora_projected_fields* fields, double t, velora_vec2* out);
/* The drawn time derivative of the electric field at the observation point at time t. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_projected_fields_get_projected_electric_field_derivative(
    const velora_projected_fields* fields, double t, velora_vec2* out);
/* The drawn energy-flux vector at the observation point at time t. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_projected_fields_get_pointing_vector(
    const velora_projected_fields* fields, double t, velora_vec2* out);

/* ---- Fields on grids ---------------------------------------------------------------------------
 * Every model's grid call has one shape:
 *
 *   velora_<model>_grid[_f32](handle, quantity, components, t, plane, height, grid,
 *                             row_begin, row_end, out, capacity, &points_written)
 *
 * One quantity of the model at time t over the rows [row_begin, row_end) of a velora_plane_grid
 * lying in `plane` (height: that of an XY plane, ignored for the XZ plane), written into the
 * caller's buffer `out` (double, or float narrowed to nearest in the _f32 forms) whose `capacity`
 * is counted in elements of that buffer. Per point the selected components (velora_components)
 * lie side by side; points follow row by row from out[0]. Each value is the point query's own
 * result at that point. The position-array calls take `count` positions instead of a grid.
 *
 * One set of argument rules for all of them:
 * - NULL for the handle, the grid or points_written is VELORA_ERROR_INVALID_ARGUMENT.
 * - `out` may be NULL exactly when `capacity` is 0 (and a position array exactly when `count` is
 *   0): an empty destination. It then holds no point, so a call with points to write fails with
 *   VELORA_ERROR_LENGTH, as with any buffer too short for them; a call with none (an empty row
 *   range, a grid without columns, no positions) succeeds and writes 0 points.
 * - VELORA_ERROR_LENGTH for a capacity too small; VELORA_ERROR_INVALID_ARGUMENT for a row range
 *   outside the grid, an unknown quantity or plane, a plane the quantity does not lie in, or a mask
 *   beyond the result.
 * - *points_written is 0 after every failure, and nothing is written to `out`.
 * The caller owns every buffer; the library keeps no pointer after the call. These calls only read
 * the model: several threads may run them on one handle at once, e.g. on disjoint row ranges. */

/* The plane of a grid: grid point (u, v) is the position (u, 0, v), or (u, v, height). */
typedef int32_t velora_grid_plane;
enum { VELORA_PLANE_XZ = 0, VELORA_PLANE_XY = 1 };

/* Component mask: bit i selects component i of the result (x, y, z in space; x, z of a planar
 * vector), written in index order; 0 selects them all. */
typedef uint32_t velora_components;
enum {
    VELORA_COMPONENTS_ALL = 0,
    VELORA_COMPONENT_0 = 1,
    VELORA_COMPONENT_1 = 2,
    VELORA_COMPONENT_2 = 4
};

typedef struct velora_em_field velora_em_field;

/* The dipole quantities: each the point query of the same name (a vector in space, 3 components),
 * and the intensity (a scalar). */
typedef int32_t velora_dipole_quantity;
enum {
    VELORA_DIPOLE_ELECTRIC_FIELD = 0,
    VELORA_DIPOLE_MAGNETIC_FIELD = 1,
    VELORA_DIPOLE_NORMALIZED_ELECTRIC_FIELD = 2,
    VELORA_DIPOLE_NORMALIZED_MAGNETIC_FIELD = 3,
    VELORA_DIPOLE_ELECTRIC_AMPLITUDE = 4,
    VELORA_DIPOLE_MAGNETIC_AMPLITUDE = 5,
    VELORA_DIPOLE_INTENSITY = 6
};

/* The charge quantities: over a grid of the charge's plane at points (x, z), the planar electric
 * field and its direction (x, z) and the signed planar magnetic field (a scalar); over positions,
 * the magnetic field and the field derivative in space (x, y, z). */
typedef int32_t velora_charge_quantity;
enum {
    VELORA_CHARGE_ELECTRIC_FIELD = 0,
    VELORA_CHARGE_ELECTRIC_FIELD_DIRECTION = 1,
    VELORA_CHARGE_MAGNETIC_FIELD = 2,
    VELORA_CHARGE_MAGNETIC_FIELD_3D = 3,
    VELORA_CHARGE_ELECTRIC_FIELD_DERIVATIVE = 4
};

/* A new dipole model for the grid calls, with the wave parameters in the order of
 * velora_api_set_wave_data, into *out; the caller owns it and releases it with
 * velora_em_field_destroy. VELORA_ERROR_OUT_OF_MEMORY when it cannot be allocated. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_em_field_create(double circular_frequency, double speed,
                                                                              double amplitude_dipole_moment,
                                                                              velora_em_field** out);
/* Releases a dipole model; NULL does nothing. */
VELORA_CAPI_EXPORT void velora_em_field_destroy(velora_em_field* field);

/* The values per point that `quantity` with the mask `components` writes, into *out;
 * VELORA_ERROR_INVALID_ARGUMENT for an unknown quantity or a mask beyond its result. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_dipole_values_per_point(velora_dipole_quantity quantity,
                                                                                      velora_components components,
                                                                                      size_t* out);
/* As velora_dipole_values_per_point, for a charge quantity. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_charge_values_per_point(velora_charge_quantity quantity,
                                                                                      velora_components components,
                                                                                      size_t* out);

/* A dipole quantity at time t over rows [row_begin, row_end) of a grid of the XZ plane, or of the XY
 * plane at `height`, into the caller's doubles. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_em_field_grid(
    const velora_em_field* field, velora_dipole_quantity quantity, velora_components components, double t,
    velora_grid_plane plane, double height, const velora_plane_grid* grid, uint32_t row_begin, uint32_t row_end,
    double* out, size_t capacity, size_t* points_written);
/* As velora_em_field_grid, each value narrowed to the nearest float. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_em_field_grid_f32(
    const velora_em_field* field, velora_dipole_quantity quantity, velora_components components, double t,
    velora_grid_plane plane, double height, const velora_plane_grid* grid, uint32_t row_begin, uint32_t row_end,
    float* out, size_t capacity, size_t* points_written);

/* A dipole quantity at time t at `count` positions (borrowed), into the caller's doubles. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_em_field_positions(
    const velora_em_field* field, velora_dipole_quantity quantity, velora_components components, double t,
    const velora_vec3* positions, size_t count, double* out, size_t capacity, size_t* points_written);
/* As velora_em_field_positions, each value narrowed to the nearest float. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_em_field_positions_f32(
    const velora_em_field* field, velora_dipole_quantity quantity, velora_components components, double t,
    const velora_vec3* positions, size_t count, float* out, size_t capacity, size_t* points_written);

/* A planar charge quantity (the first three) at time t over rows [row_begin, row_end) of a grid of
 * the charge's plane, the XZ plane, (u, v) = (x, z), into the caller's doubles. The planar fields
 * lie in a plane through the charge's axis: VELORA_PLANE_XY is VELORA_ERROR_INVALID_ARGUMENT. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_charge_field_grid(
    const velora_charge_field* field, velora_charge_quantity quantity, velora_components components, double t,
    velora_grid_plane plane, double height, const velora_plane_grid* grid, uint32_t row_begin, uint32_t row_end,
    double* out, size_t capacity, size_t* points_written);
/* As velora_charge_field_grid, each value narrowed to the nearest float. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_charge_field_grid_f32(
    const velora_charge_field* field, velora_charge_quantity quantity, velora_components components, double t,
    velora_grid_plane plane, double height, const velora_plane_grid* grid, uint32_t row_begin, uint32_t row_end,
    float* out, size_t capacity, size_t* points_written);

/* A charge quantity in space (the last two) at time t at `count` positions (borrowed), into the
 * caller's doubles. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_charge_field_positions(
    const velora_charge_field* field, velora_charge_quantity quantity, velora_components components, double t,
    const velora_vec3* positions, size_t count, double* out, size_t capacity, size_t* points_written);
/* As velora_charge_field_positions, each value narrowed to the nearest float. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_charge_field_positions_f32(
    const velora_charge_field* field, velora_charge_quantity quantity, velora_components components, double t,
    const velora_vec3* positions, size_t count, float* out, size_t capacity, size_t* points_written);
/* ---- Complete fields: the dipole beyond the radiation zone, the charge's retarded field ------
 *
 * Units as above (Coulomb factor 1, B in the units in which E and B of a plane wave have the same
 * size). The grid forms are those of "Fields on grids"; in the XZ plane E has only the components
 * x and z (VELORA_COMPONENT_0 | VELORA_COMPONENT_2) and B only y (VELORA_COMPONENT_1). */

/* The quantities of the complete dipole's grids: its total E and B, each a vector in space. */
typedef int32_t velora_complete_dipole_quantity;
enum { VELORA_COMPLETE_DIPOLE_ELECTRIC_FIELD = 0, VELORA_COMPLETE_DIPOLE_MAGNETIC_FIELD = 1 };

/* The quantities of the retarded charge's grids: its E and B, each a vector in space. */
typedef int32_t velora_retarded_charge_quantity;
enum { VELORA_RETARDED_CHARGE_ELECTRIC_FIELD = 0, VELORA_RETARDED_CHARGE_MAGNETIC_FIELD = 1 };

typedef struct velora_complete_dipole_field velora_complete_dipole_field;
typedef struct velora_retarded_charge_field velora_retarded_charge_field;
typedef struct velora_field_lines velora_field_lines;

/* Makes the complete field (quasi-static, induction and radiation terms) of p(t) = p0*cos(w*t)
 * along z into *out; the caller owns it until velora_complete_dipole_field_destroy. OUT_OF_MEMORY. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_complete_dipole_field_create(
    double circular_frequency, double speed, double amplitude_dipole_moment, velora_complete_dipole_field** out);
/* Releases a complete dipole; NULL does nothing. */
VELORA_CAPI_EXPORT void velora_complete_dipole_field_destroy(velora_complete_dipole_field* dipole);

/* E and B at (x, y, z) and time t; not-a-number at the dipole itself. Never fail but for NULL. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_complete_dipole_field_electric_field(
    const velora_complete_dipole_field* dipole, double t, double x, double y, double z, velora_vec3* out);
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_complete_dipole_field_magnetic_field(
    const velora_complete_dipole_field* dipole, double t, double x, double y, double z, velora_vec3* out);
/* The 1/r^3, 1/r^2 and 1/r terms of E, or of B (whose 1/r^3 term is zero); the 1/r terms are
 * velora_api_get_electric_field / _magnetic_field of the same wave, bit for bit. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_complete_dipole_field_electric_field_terms(
    const velora_complete_dipole_field* dipole, double t, double x, double y, double z, velora_vec3* near_term,
    velora_vec3* induction_term, velora_vec3* radiation_term);
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_complete_dipole_field_magnetic_field_terms(
    const velora_complete_dipole_field* dipole, double t, double x, double y, double z, velora_vec3* near_term,
    velora_vec3* induction_term, velora_vec3* radiation_term);
/* The stream function at the XZ point (x, z): its level lines are the electric field lines. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_complete_dipole_field_stream_function(
    const velora_complete_dipole_field* dipole, double t, double x, double z, double* out);

/* The grid forms of "Fields on grids". */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_complete_dipole_field_grid(
    const velora_complete_dipole_field* dipole, velora_complete_dipole_quantity quantity, velora_components components, double t,
    velora_grid_plane plane, double height, const velora_plane_grid* grid, uint32_t row_begin, uint32_t row_end,
    double* out, size_t capacity, size_t* points_written);
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_complete_dipole_field_grid_f32(
    const velora_complete_dipole_field* dipole, velora_complete_dipole_quantity quantity, velora_components components, double t,
    velora_grid_plane plane, double height, const velora_plane_grid* grid, uint32_t row_begin, uint32_t row_end,
    float* out, size_t capacity, size_t* points_written);
/* The values per point of `quantity` with the mask `components`, into *out; INVALID_ARGUMENT for
 * an unknown quantity or a mask beyond its three components. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_complete_dipole_field_values_per_point(
    velora_complete_dipole_quantity quantity, velora_components components, size_t* out);

/* Refills `lines` with the electric field lines at time t inside the grid's rectangle: the level
 * lines +-k*level_step, k = 1..level_count, contoured on the grid, kept out of a disk of
 * source_radius (at least one cell diagonal) about the dipole.
 * Bounds on the work: level_count at most 1024, the grid at most 2^19 nodes, and
 * (columns - 1) * (rows - 1) * 2 * level_count at most 2^21 (the slowest accepted call takes about
 * 0.3 s on one core); the first 2^14 edge crossings are solved to full precision, later ones
 * interpolated linearly. Refused with INVALID_ARGUMENT as well where |p0|/r + w*|p0|/c beyond the
 * excluded disk (r = max(source_radius, one cell diagonal)) exceeds DBL_MAX/16, or where a point
 * would not be finite: every point of accepted lines is finite.
 * INVALID_ARGUMENT or OUT_OF_MEMORY leave the lines, and pointers into them, as they were. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_complete_dipole_field_field_lines(
    const velora_complete_dipole_field* dipole, double t, const velora_plane_grid* grid, double level_step, uint32_t
    level_count, double source_radius, velora_field_lines* lines);

/* The exact retarded field of charge q moving as A*cos(w*t) along z, waves at speed c; refused
 * with VELORA_ERROR_INVALID_ARGUMENT unless every parameter is finite, c > 0 and |A*w| < c; the
 * caller owns it until velora_retarded_charge_field_destroy. OUT_OF_MEMORY. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_retarded_charge_field_create(
    double charge, double movement_amplitude, double circular_frequency, double speed,
    velora_retarded_charge_field** out);
/* Releases a retarded charge; NULL does nothing. */
VELORA_CAPI_EXPORT void velora_retarded_charge_field_destroy(velora_retarded_charge_field* charge);

/* The charge's height at time t, and the retarded time of the field reaching (x, y, z) at t.
 * Never fail but for NULL. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_retarded_charge_field_z_coordinate(
    const velora_retarded_charge_field* charge, double t, double* out);
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_retarded_charge_field_retarded_time(
    const velora_retarded_charge_field* charge, double t, double x, double y, double z, double* out);
/* E and B at (x, y, z) and time t; not-a-number at the charge itself. Never fail but for NULL. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_retarded_charge_field_electric_field(
    const velora_retarded_charge_field* charge, double t, double x, double y, double z, velora_vec3* out);
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_retarded_charge_field_magnetic_field(
    const velora_retarded_charge_field* charge, double t, double x, double y, double z, velora_vec3* out);

/* The grid forms of "Fields on grids". */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_retarded_charge_field_grid(
    const velora_retarded_charge_field* charge, velora_retarded_charge_quantity quantity, velora_components components, double t,
    velora_grid_plane plane, double height, const velora_plane_grid* grid, uint32_t row_begin, uint32_t row_end,
    double* out, size_t capacity, size_t* points_written);
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_retarded_charge_field_grid_f32(
    const velora_retarded_charge_field* charge, velora_retarded_charge_quantity quantity, velora_components components, double t,
    velora_grid_plane plane, double height, const velora_plane_grid* grid, uint32_t row_begin, uint32_t row_end,
    float* out, size_t capacity, size_t* points_written);
/* The values per point of `quantity` with the mask `components`, into *out; INVALID_ARGUMENT for
 * an unknown quantity or a mask beyond its three components. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_retarded_charge_field_values_per_point(
    velora_retarded_charge_quantity quantity, velora_components components, size_t* out);

/* Refills `lines` with seed_count electric field lines at time t, traced from a circle of
 * seed_radius about the charge to the edge of the view [x_min, x_max] x [z_min, z_max], each step's
 * error below tolerance (relative to the view's diagonal, at least 1e-12), at most
 * max_steps_per_line attempted steps each.
 * Bounds on the work: seed_count 1..1024, max_steps_per_line at least 1, and
 * seed_count * max_steps_per_line at most 2^16 (the slowest accepted call takes about 0.25 s on
 * one core). Refused with INVALID_ARGUMENT as well where a point would not be finite: every point
 * of accepted lines is finite.
 * INVALID_ARGUMENT or OUT_OF_MEMORY leave the lines, and pointers into them, as they were. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_retarded_charge_field_field_lines(
    const velora_retarded_charge_field* charge, double t, double x_min, double z_min, double x_max, double z_max,
    uint32_t seed_count, double seed_radius, double tolerance, uint32_t max_steps_per_line,
    velora_field_lines* lines);

/* Makes an empty set of polylines of the XZ plane into *out, refilled by the two *_field_lines
 * functions; the caller owns it until velora_field_lines_destroy. OUT_OF_MEMORY. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_field_lines_create(
    velora_field_lines** out);
/* Releases a set of field lines; NULL does nothing. */
VELORA_CAPI_EXPORT void velora_field_lines_destroy(velora_field_lines* lines);
/* All points of all lines back to back, as (x, z); valid until the next refill or destruction. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_field_lines_points(
    const velora_field_lines* lines, const velora_vec2** data, size_t* length);
/* line_count + 1 offsets into the points: line i is points [starts[i], starts[i + 1]); a closed
 * line repeats its first point at its end. */
VELORA_CAPI_NODISCARD VELORA_CAPI_EXPORT velora_status velora_field_lines_starts(
    const velora_field_lines* lines, const size_t** data, size_t* length);

#ifdef __cplusplus
}
#endif

#endif /* VELORA_CAPI_H */
