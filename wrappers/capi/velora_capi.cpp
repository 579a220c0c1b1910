/*
 * Implements C entry points by forwarding each call to a method of a C++ object held inside an
 * opaque handle. The work is passed as a callable to a shared helper: create and produce make new
 * handles, command changes an object, query writes one result through an out-parameter, and list
 * exposes stored elements as a pointer and length. Calls on one handle share that object's state,
 * so wave data, the current surface or the observation point set by one call decide what later
 * calls return. For amplitudes the order is wave data, then a surface calculation, then the
 * amplitude calculation, then the list getters.
 */
#include "wrappers/capi/velora_capi.h"

#include <functional>
#include <vector>

#include "facade/VeloraAPI.h"
#include "math/Vector.h"
#include "model/ChargeField.h"
#include "model/ProjectedChargeFields.h"
#include "wrappers/capi/capi_charge_field.h"
#include "wrappers/capi/capi_entry.h"

// The opaque handles are the native objects themselves, wrapped so that the C names stay distinct
// from the C++ ones.
struct velora_api {
    // Held by value, so the native object lives exactly as long as its handle, and pointers into
    // its lists end with it.
    Velora::VeloraAPI impl;
};
// C callers see only the forward declaration, so members can change here without altering the C
// interface.
struct velora_projected_fields {
    Velora::ProjectedChargeFields impl;
};
struct velora_point_list {
    // Callers read these elements as velora_vec2, so Velora::Vec2 has to keep the same layout: two
    // doubles, x before y.
    std::vector<Velora::Vec2> impl;
};

using namespace velora_capi;
using Velora::ChargeField;
using Velora::ProjectedChargeFields;
using Velora::VeloraAPI;

// The definitions take their C linkage from the declarations in the header.

#define VELORA_TEXT(x) #x
// The extra macro level is needed because # does not expand its operand. Passing through this
// macro first turns VELORA_VERSION_MAJOR into 0, and the adjacent literals "0" "." "1" "." "0"
// then join into "0.1.0". Applying VELORA_TEXT directly to the version macro would yield its name
// instead of its number.
#define VELORA_VERSION_TEXT(major, minor, patch) VELORA_TEXT(major) "." VELORA_TEXT(minor) "." VELORA_TEXT(patch)

velora_version_info velora_version(void) {
    // The initialisers follow the member order of velora_version_info, and the compiler would not
    // notice two numbers swapped. They are fixed when the library is built, which is what lets a
    // caller compare them with the macros in its own header. The text is a string literal, so the
    // pointer never expires.
    return {VELORA_VERSION_MAJOR, VELORA_VERSION_MINOR, VELORA_VERSION_PATCH, VELORA_ABI_VERSION,
            VELORA_VERSION_TEXT(VELORA_VERSION_MAJOR, VELORA_VERSION_MINOR, VELORA_VERSION_PATCH)};
}

// Returns the text directly instead of a status, since a failure reported here would need a
// message of its own.
const char* velora_last_error_message(void) { return lastErrorMessage(); }

// A facade and one plotted curve count as two objects; destroying the facade leaves one, because
// the curve has its own handle.
int64_t velora_live_object_count(void) { return liveObjectCount(); }

// ---- Computation facade --------------------------------------------------------------------------

velora_status velora_api_create(velora_api** out) {
    // The object is built inside the lambda, not as an argument, so that a throwing constructor
    // throws within create and not before it is entered, where the exception would leave through
    // the C boundary. __func__ has to be taken out here: inside the lambda it would name the call
    // operator rather than velora_api_create.
    return create(__func__, out, [] { return VeloraAPI(); });
}

// Pointers obtained from the list getters die here, while a curve from velora_api_plot_intensity
// stays valid until its own destroy call.
void velora_api_destroy(velora_api* api) { destroy(api); }

velora_status velora_api_set_wave_data(velora_api* api, double circular_frequency, double speed,
                                       double amplitude_dipole_moment) {
    // The capture copies only the three numbers. The object reaches the lambda as a parameter, so
    // nothing here dereferences api and a NULL handle can be refused first. All three values are
    // doubles, so a swapped pair would compile unnoticed.
    return command(__func__, api,
                   [=](VeloraAPI& a) { a.setWaveData(circular_frequency, speed, amplitude_dipole_moment); });
}

velora_status velora_api_set_up_xy_plane(velora_api* api, double height, double step) {
    // Surfaces and amplitudes computed earlier are not redone for the new height; repeat those
    // calculations to bring them up to date.
    return command(__func__, api, [=](VeloraAPI& a) { a.setUpXYPlane(height, step); });
}

velora_status velora_api_get_current_dipole_moment(const velora_api* api, double t, double* out) {
    // The const reference makes the compiler reject a method that would modify the facade. If the
    // method throws std::logic_error because the wave data are missing, the classification yields
    // VELORA_ERROR_USAGE.
    return query(__func__, api, out, [=](const VeloraAPI& a) { return a.getCurrentDipoleMoment(t); });
}

velora_status velora_api_get_time(const velora_api* api, double x, double z, double* out) {
    return query(__func__, api, out, [=](const VeloraAPI& a) { return a.getTime(x, z); });
}

velora_status velora_api_get_electric_amplitude(const velora_api* api, double x, double y, double z,
                                                velora_vec3* out) {
    // The native vector returned here is delivered as a velora_vec3, so the two types must stay
    // convertible in the way query expects.
    return query(__func__, api, out, [=](const VeloraAPI& a) { return a.getElectricAmplitude(x, y, z); });
}

velora_status velora_api_get_magnetic_amplitude(const velora_api* api, double x, double y, double z,
                                                velora_vec3* out) {
    return query(__func__, api, out, [=](const VeloraAPI& a) { return a.getMagneticAmplitude(x, y, z); });
}

velora_status velora_api_get_electric_field(const velora_api* api, double t, double x, double y, double z,
                                            velora_vec3* out) {
    return query(__func__, api, out, [=](const VeloraAPI& a) { return a.getElectricField(t, x, y, z); });
}

velora_status velora_api_get_magnetic_field(const velora_api* api, double t, double x, double y, double z,
                                            velora_vec3* out) {
    return query(__func__, api, out, [=](const VeloraAPI& a) { return a.getMagneticField(t, x, y, z); });
}

velora_status velora_api_get_normalized_electric_field(const velora_api* api, double t, double x, double y,
                                                       double z, velora_vec3* out) {
    return query(__func__, api, out, [=](const VeloraAPI& a) { return a.getNormalizedElectricField(t, x, y, z); });
}

velora_status velora_api_get_normalized_magnetic_field(const velora_api* api, double t, double x, double y,
                                                       double z, velora_vec3* out) {
    return query(__func__, api, out, [=](const VeloraAPI& a) { return a.getNormalizedMagneticField(t, x, y, z); });
}

velora_status velora_api_get_intensity(const velora_api* api, double x, double y, double z, double* out) {
    return query(__func__, api, out, [=](const VeloraAPI& a) { return a.getIntensity(x, y, z); });
}

velora_status velora_api_get_intensity_for_direction(const velora_api* api, double polar_angle, double* out) {
    // The handle is still required, although the result depends on the angle alone.
    return query(__func__, api, out, [=](const VeloraAPI& a) { return a.getIntensityForDirection(polar_angle); });
}

velora_status velora_api_calculate_phase_surface(velora_api* api, double t) {
    // A command and not a query, because the result is kept in the facade: read it afterwards
    // through the two phase radius getters.
    return command(__func__, api, [=](VeloraAPI& a) { a.calculatePhaseSurface(t); });
}

velora_status velora_api_calculate_equal_intensity_surface(velora_api* api, double intensity) {
    // Replaces the current surface, so a later amplitude calculation follows this one and no
    // longer an earlier phase surface.
    return command(__func__, api, [=](VeloraAPI& a) { a.calculateEqualIntensitySurface(intensity); });
}

velora_status velora_api_calculate_field_amplitudes(velora_api* api, uint32_t xz_plane_points,
                                                    uint32_t xy_plane_points) {
    // Uses whichever surface was calculated last. With xz_plane_points = 10 the XZ lists get 4 *
    // (10 + 1) = 44 entries each. Refilling ends the validity of pointers the list getters
    // returned before, so callers must fetch them again.
    return command(__func__, api, [=](VeloraAPI& a) { a.calculateFieldAmplitudes(xz_plane_points, xy_plane_points); });
}

velora_status velora_api_xz_plane_electric_amplitudes(const velora_api* api, const velora_vec2** data,
                                                      size_t* length) {
    // The getter must return a reference to the stored list. If it returned a copy, the pointer
    // handed out would dangle as soon as this call ended.
    return list(__func__, api, data, length, &VeloraAPI::xzPlaneGetElectricAmplitudes);
}

velora_status velora_api_xz_plane_magnetic_amplitudes(const velora_api* api, const double** data,
                                                      size_t* length) {
    // Plain doubles and not vectors, since only the y component is delivered in this plane; entry
    // i belongs to origin point i.
    return list(__func__, api, data, length, &VeloraAPI::xzPlaneGetMagneticAmplitudes);
}

velora_status velora_api_xz_plane_amplitudes_origin_points(const velora_api* api, const velora_vec2** data,
                                                           size_t* length) {
    return list(__func__, api, data, length, &VeloraAPI::xzPlaneGetAmplitudesOriginPoints);
}

velora_status velora_api_xy_plane_electric_amplitudes(const velora_api* api, const velora_vec2** data,
                                                      size_t* length) {
    return list(__func__, api, data, length, &VeloraAPI::xyPlaneGetElectricAmplitudes);
}

velora_status velora_api_xy_plane_magnetic_amplitudes(const velora_api* api, const velora_vec2** data,
                                                      size_t* length) {
    return list(__func__, api, data, length, &VeloraAPI::xyPlaneGetMagneticAmplitudes);
}

velora_status velora_api_xy_plane_amplitudes_origin_points(const velora_api* api, const velora_vec2** data,
                                                           size_t* length) {
    return list(__func__, api, data, length, &VeloraAPI::xyPlaneGetAmplitudesOriginPoints);
}

velora_status velora_api_xz_plane_phase_surface_radius(const velora_api* api, double* out) {
    // A method without arguments needs no lambda, so its address is passed as the callable. Adding
    // an overload of that name would make the address ambiguous.
    return query(__func__, api, out, &VeloraAPI::xzPlanePhaseSurfaceRadius);
}

velora_status velora_api_xy_plane_phase_surface_radius(const velora_api* api, double* out) {
    return query(__func__, api, out, &VeloraAPI::xyPlanePhaseSurfaceRadius);
}

velora_status velora_api_xz_plane_equal_intensity_surface_radius(const velora_api* api, double* out) {
    return query(__func__, api, out, &VeloraAPI::xzPlaneEqualIntensitySurfaceRadius);
}

velora_status velora_api_xy_plane_equal_intensity_surface_inner_radius(const velora_api* api, double* out) {
    return query(__func__, api, out, &VeloraAPI::xyPlaneEqualIntensitySurfaceInnerRadius);
}

velora_status velora_api_xy_plane_equal_intensity_surface_outer_radius(const velora_api* api, double* out) {
    return query(__func__, api, out, &VeloraAPI::xyPlaneEqualIntensitySurfaceOuterRadius);
}

// Takes a const facade because the curve goes into a new handle and not into the facade's lists; a
// later calculation therefore does not disturb it.
velora_status velora_api_plot_intensity(const velora_api* api, uint32_t points, velora_point_list** out) {
    // The list is moved into its handle, so the curve is computed once and never copied.
    return produce(__func__, api, out, [=](const VeloraAPI& a) { return a.plotIntensity(points); });
}

velora_status velora_point_list_data(const velora_point_list* list, const velora_vec2** data, size_t* length) {
    // The qualification is needed because the parameter named list hides the helper of the same
    // name. The wrapped object is itself the vector, so std::identity stands where other calls
    // pass a getter; it returns the same reference, and no copy is made.
    return velora_capi::list(__func__, list, data, length, std::identity{});
}

void velora_point_list_destroy(velora_point_list* list) { destroy(list); }

// ---- Oscillating charge ----------------------------------------------------------------------------

velora_status velora_charge_field_create(double charge, double movement_amplitude, double circular_frequency,
                                         velora_charge_field** out) {
    // The lambda copies the three numbers and leaves out alone; the pointer is handled by create
    // only.
    return create(__func__, out, [=] { return ChargeField(charge, movement_amplitude, circular_frequency); });
}

void velora_charge_field_destroy(velora_charge_field* field) { destroy(field); }

velora_status velora_charge_field_z_coordinate(const velora_charge_field* field, double t, double* out) {
    return query(__func__, field, out, [=](const ChargeField& f) { return f.zCoordinate(t); });
}

velora_status velora_charge_field_z_coordinate_normalized(const velora_charge_field* field, double t,
                                                          double* out) {
    // Takes the same time as the plain height query, so both describe one instant when called with
    // equal t.
    return query(__func__, field, out, [=](const ChargeField& f) { return f.zCoordinateNormalized(t); });
}

velora_status velora_charge_field_electric_field(const velora_charge_field* field, double t, double x, double z,
                                                 velora_vec2* out) {
    // The point is given as (x, z), so the y member of the velora_vec2 result carries the z
    // component.
    return query(__func__, field, out, [=](const ChargeField& f) { return f.electricField(t, x, z); });
}

velora_status velora_charge_field_electric_field_direction(const velora_charge_field* field, double t, double x,
                                                           double z, velora_vec2* out) {
    return query(__func__, field, out, [=](const ChargeField& f) { return f.electricFieldDirection(t, x, z); });
}

velora_status velora_charge_field_magnetic_field_amplitude(const velora_charge_field* field, double t, double x,
                                                           double z, double* out) {
    return query(__func__, field, out, [=](const ChargeField& f) { return f.magneticFieldAmplitude(t, x, z); });
}

velora_status velora_charge_field_magnetic_field(const velora_charge_field* field, double t, double x, double z,
                                                 double* out) {
    // A single number is enough, as the field of this planar model is perpendicular to the plane
    // and only its sign and size vary.
    return query(__func__, field, out, [=](const ChargeField& f) { return f.magneticField(t, x, z); });
}

// ---- Projected charge fields -----------------------------------------------------------------------

velora_status velora_projected_fields_create(double charge, double amplitude, double frequency,
                                             double center_offset_x, double center_offset_y, double z_angle,
                                             velora_projected_fields** out) {
    return create(__func__, out, [=] {
        // Six doubles in a row give no type check, so their order must match the constructor
        // exactly. The observation point is not among them and starts at the origin.
        return ProjectedChargeFields(charge, amplitude, frequency, center_offset_x, center_offset_y, z_angle);
    });
}

void velora_projected_fields_destroy(velora_projected_fields* fields) { destroy(fields); }

velora_status velora_projected_fields_center_offset(const velora_projected_fields* fields, velora_vec2* out) {
    // Fixed by the constructor arguments; moving the observation point does not change it.
    return query(__func__, fields, out, &ProjectedChargeFields::centerOffset);
}

velora_status velora_projected_fields_x_axis_direction(const velora_projected_fields* fields, velora_vec2* out) {
    return query(__func__, fields, out, &ProjectedChargeFields::xAxisDirection);
}

velora_status velora_projected_fields_y_axis_direction(const velora_projected_fields* fields, velora_vec2* out) {
    return query(__func__, fields, out, &ProjectedChargeFields::yAxisDirection);
}

velora_status velora_projected_fields_z_axis_direction(const velora_projected_fields* fields, velora_vec2* out) {
    return query(__func__, fields, out, &ProjectedChargeFields::zAxisDirection);
}

velora_status velora_projected_fields_set_observation_point(velora_projected_fields* fields, double x, double y,
                                                            double z) {
    // Stores the point in the object, where the projected field queries below pick it up. Set it
    // before asking for values at a new place, and do not share the handle between threads that
    // need different points.
    return command(__func__, fields, [=](ProjectedChargeFields& p) { p.setObservationPoint(x, y, z); });
}

velora_status velora_projected_fields_get_observation_point(const velora_projected_fields* fields,
                                                            velora_vec2* out) {
    // Gives the drawn two-dimensional position, so the three coordinates that were set cannot be
    // read back from it.
    return query(__func__, fields, out, &ProjectedChargeFields::getObservationPoint);
}

velora_status velora_projected_fields_get_projected_magnetic_field(const velora_projected_fields* fields,
                                                                   double t, velora_vec2* out) {
    // Only the time is passed, because the place comes from the stored observation point.
    return query(__func__, fields, out, [=](const ProjectedChargeFields& p) { return p.getProjectedMagneticField(t); });
}

velora_status velora_projected_fields_get_projected_electric_field_derivative(
    const velora_projected_fields* fields, double t, velora_vec2* out) {
    return query(__func__, fields, out,
                 [=](const ProjectedChargeFields& p) { return p.getProjectedElectricFieldDerivative(t); });
}

velora_status velora_projected_fields_get_pointing_vector(const velora_projected_fields* fields, double t,
                                                          velora_vec2* out) {
    // Call it with the same t and an unmoved observation point as the magnetic field query to draw
    // vectors that belong together.
    return query(__func__, fields, out, [=](const ProjectedChargeFields& p) { return p.getPointingVector(t); });
}
