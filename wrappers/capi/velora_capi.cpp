#include "wrappers/capi/velora_capi.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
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
    Velora::VeloraAPI impl;
};
struct velora_projected_fields {
    Velora::ProjectedChargeFields impl;
};
struct velora_point_list {
    std::vector<Velora::Vec2> points;
};

// List accessors hand out the facade's own storage, so the C structs must match the vectors byte
// for byte.
static_assert(sizeof(velora_vec2) == sizeof(Velora::Vec2) && alignof(velora_vec2) == alignof(Velora::Vec2));
static_assert(offsetof(velora_vec2, y) == sizeof(double));
static_assert(sizeof(velora_vec3) == sizeof(Velora::Vec3) && offsetof(velora_vec3, z) == 2 * sizeof(double));

using namespace velora_capi;

// The definitions take their C linkage from the declarations in the header.

const char* velora_last_error_message(void) { return velora_capi::lastErrorMessage(); }

int64_t velora_live_object_count(void) { return velora_capi::liveObjectCount(); }

// ---- Computation facade --------------------------------------------------------------------------

velora_status velora_api_create(velora_api** out) { return create(out); }

void velora_api_destroy(velora_api* api) { destroy(api); }

velora_status velora_api_set_wave_data(velora_api* api, double circular_frequency, double speed,
                                       double amplitude_dipole_moment) {
    if (api == nullptr) return nullArgument("null handle");
    VELORA_CAPI_BEGIN
    api->impl.setWaveData(circular_frequency, speed, amplitude_dipole_moment);
    VELORA_CAPI_END
}

velora_status velora_api_set_up_xy_plane(velora_api* api, double height, double step) {
    if (api == nullptr) return nullArgument("null handle");
    VELORA_CAPI_BEGIN
    api->impl.setUpXYPlane(height, step);
    VELORA_CAPI_END
}

velora_status velora_api_get_current_dipole_moment(const velora_api* api, double t, double* out) {
    VELORA_CAPI_REQUIRE(api, out)
    VELORA_CAPI_BEGIN
    *out = api->impl.getCurrentDipoleMoment(t);
    VELORA_CAPI_END
}

velora_status velora_api_get_time(const velora_api* api, double x, double z, double* out) {
    VELORA_CAPI_REQUIRE(api, out)
    VELORA_CAPI_BEGIN
    *out = api->impl.getTime(x, z);
    VELORA_CAPI_END
}

velora_status velora_api_get_electric_amplitude(const velora_api* api, double x, double y, double z,
                                                velora_vec3* out) {
    VELORA_CAPI_REQUIRE(api, out)
    VELORA_CAPI_BEGIN
    *out = toC(api->impl.getElectricAmplitude(x, y, z));
    VELORA_CAPI_END
}

velora_status velora_api_get_magnetic_amplitude(const velora_api* api, double x, double y, double z,
                                                velora_vec3* out) {
    VELORA_CAPI_REQUIRE(api, out)
    VELORA_CAPI_BEGIN
    *out = toC(api->impl.getMagneticAmplitude(x, y, z));
    VELORA_CAPI_END
}

velora_status velora_api_get_electric_field(const velora_api* api, double t, double x, double y, double z,
                                            velora_vec3* out) {
    VELORA_CAPI_REQUIRE(api, out)
    VELORA_CAPI_BEGIN
    *out = toC(api->impl.getElectricField(t, x, y, z));
    VELORA_CAPI_END
}

velora_status velora_api_get_magnetic_field(const velora_api* api, double t, double x, double y, double z,
                                            velora_vec3* out) {
    VELORA_CAPI_REQUIRE(api, out)
    VELORA_CAPI_BEGIN
    *out = toC(api->impl.getMagneticField(t, x, y, z));
    VELORA_CAPI_END
}

velora_status velora_api_get_normalized_electric_field(const velora_api* api, double t, double x, double y,
                                                       double z, velora_vec3* out) {
    VELORA_CAPI_REQUIRE(api, out)
    VELORA_CAPI_BEGIN
    *out = toC(api->impl.getNormalizedElectricField(t, x, y, z));
    VELORA_CAPI_END
}

velora_status velora_api_get_normalized_magnetic_field(const velora_api* api, double t, double x, double y,
                                                       double z, velora_vec3* out) {
    VELORA_CAPI_REQUIRE(api, out)
    VELORA_CAPI_BEGIN
    *out = toC(api->impl.getNormalizedMagneticField(t, x, y, z));
    VELORA_CAPI_END
}

velora_status velora_api_get_intensity(const velora_api* api, double x, double y, double z, double* out) {
    VELORA_CAPI_REQUIRE(api, out)
    VELORA_CAPI_BEGIN
    *out = api->impl.getIntensity(x, y, z);
    VELORA_CAPI_END
}

velora_status velora_api_get_intensity_for_direction(const velora_api* api, double polar_angle, double* out) {
    VELORA_CAPI_REQUIRE(api, out)
    VELORA_CAPI_BEGIN
    *out = api->impl.getIntensityForDirection(polar_angle);
    VELORA_CAPI_END
}

velora_status velora_api_calculate_phase_surface(velora_api* api, double t) {
    if (api == nullptr) return nullArgument("null handle");
    VELORA_CAPI_BEGIN
    api->impl.calculatePhaseSurface(t);
    VELORA_CAPI_END
}

velora_status velora_api_calculate_equal_intensity_surface(velora_api* api, double intensity) {
    if (api == nullptr) return nullArgument("null handle");
    VELORA_CAPI_BEGIN
    api->impl.calculateEqualIntensitySurface(intensity);
    VELORA_CAPI_END
}

velora_status velora_api_calculate_field_amplitudes(velora_api* api, uint32_t xz_plane_points,
                                                    uint32_t xy_plane_points) {
    if (api == nullptr) return nullArgument("null handle");
    VELORA_CAPI_BEGIN
    api->impl.calculateFieldAmplitudes(xz_plane_points, xy_plane_points);
    VELORA_CAPI_END
}

namespace {

velora_status exposePoints(const std::vector<Velora::Vec2>& list, const velora_vec2** data,
                           size_t* length) noexcept {
    *data = reinterpret_cast<const velora_vec2*>(list.data());
    *length = list.size();
    return VELORA_OK;
}

template <const std::vector<Velora::Vec2>& (Velora::VeloraAPI::*Accessor)() const noexcept>
velora_status pointList(const velora_api* api, const velora_vec2** data, size_t* length) noexcept {
    if (api == nullptr) return nullArgument("null handle");
    if (data == nullptr || length == nullptr) return nullArgument("null out-parameter");
    return exposePoints((api->impl.*Accessor)(), data, length);
}

template <double (Velora::VeloraAPI::*Accessor)() const noexcept>
velora_status radius(const velora_api* api, double* out) noexcept {
    VELORA_CAPI_REQUIRE(api, out)
    *out = (api->impl.*Accessor)();
    return VELORA_OK;
}

}  // namespace

velora_status velora_api_xz_plane_electric_amplitudes(const velora_api* api, const velora_vec2** data,
                                                      size_t* length) {
    return pointList<&Velora::VeloraAPI::xzPlaneGetElectricAmplitudes>(api, data, length);
}

velora_status velora_api_xz_plane_magnetic_amplitudes(const velora_api* api, const double** data,
                                                      size_t* length) {
    if (api == nullptr) return nullArgument("null handle");
    if (data == nullptr || length == nullptr) return nullArgument("null out-parameter");
    const std::vector<double>& list = api->impl.xzPlaneGetMagneticAmplitudes();
    *data = list.data();
    *length = list.size();
    return VELORA_OK;
}

velora_status velora_api_xz_plane_amplitudes_origin_points(const velora_api* api, const velora_vec2** data,
                                                           size_t* length) {
    return pointList<&Velora::VeloraAPI::xzPlaneGetAmplitudesOriginPoints>(api, data, length);
}

velora_status velora_api_xy_plane_electric_amplitudes(const velora_api* api, const velora_vec2** data,
                                                      size_t* length) {
    return pointList<&Velora::VeloraAPI::xyPlaneGetElectricAmplitudes>(api, data, length);
}

velora_status velora_api_xy_plane_magnetic_amplitudes(const velora_api* api, const velora_vec2** data,
                                                      size_t* length) {
    return pointList<&Velora::VeloraAPI::xyPlaneGetMagneticAmplitudes>(api, data, length);
}

velora_status velora_api_xy_plane_amplitudes_origin_points(const velora_api* api, const velora_vec2** data,
                                                           size_t* length) {
    return pointList<&Velora::VeloraAPI::xyPlaneGetAmplitudesOriginPoints>(api, data, length);
}

velora_status velora_api_xz_plane_phase_surface_radius(const velora_api* api, double* out) {
    return radius<&Velora::VeloraAPI::xzPlanePhaseSurfaceRadius>(api, out);
}

velora_status velora_api_xy_plane_phase_surface_radius(const velora_api* api, double* out) {
    return radius<&Velora::VeloraAPI::xyPlanePhaseSurfaceRadius>(api, out);
}

velora_status velora_api_xz_plane_equal_intensity_surface_radius(const velora_api* api, double* out) {
    return radius<&Velora::VeloraAPI::xzPlaneEqualIntensitySurfaceRadius>(api, out);
}

velora_status velora_api_xy_plane_equal_intensity_surface_inner_radius(const velora_api* api, double* out) {
    return radius<&Velora::VeloraAPI::xyPlaneEqualIntensitySurfaceInnerRadius>(api, out);
}

velora_status velora_api_xy_plane_equal_intensity_surface_outer_radius(const velora_api* api, double* out) {
    return radius<&Velora::VeloraAPI::xyPlaneEqualIntensitySurfaceOuterRadius>(api, out);
}

velora_status velora_api_plot_intensity(const velora_api* api, uint32_t points, velora_point_list** out) {
    VELORA_CAPI_REQUIRE(api, out)
    VELORA_CAPI_BEGIN
    // The list is moved into its handle, so the curve is computed once and never copied.
    *out = new velora_point_list{api->impl.plotIntensity(points)};
    velora_capi::countCreated();
    VELORA_CAPI_END
}

velora_status velora_point_list_data(const velora_point_list* list, const velora_vec2** data,
                                     size_t* length) {
    if (list == nullptr) return nullArgument("null handle");
    if (data == nullptr || length == nullptr) return nullArgument("null out-parameter");
    return exposePoints(list->points, data, length);
}

void velora_point_list_destroy(velora_point_list* list) { destroy(list); }

// ---- Oscillating charge ----------------------------------------------------------------------------

velora_status velora_charge_field_create(double charge, double movement_amplitude, double circular_frequency,
                                         velora_charge_field** out) {
    return create(out, Velora::ChargeField(charge, movement_amplitude, circular_frequency));
}

void velora_charge_field_destroy(velora_charge_field* field) { destroy(field); }

velora_status velora_charge_field_z_coordinate(const velora_charge_field* field, double t, double* out) {
    VELORA_CAPI_REQUIRE(field, out)
    VELORA_CAPI_BEGIN
    *out = field->impl.zCoordinate(t);
    VELORA_CAPI_END
}

velora_status velora_charge_field_z_coordinate_normalized(const velora_charge_field* field, double t,
                                                          double* out) {
    VELORA_CAPI_REQUIRE(field, out)
    VELORA_CAPI_BEGIN
    *out = field->impl.zCoordinateNormalized(t);
    VELORA_CAPI_END
}

velora_status velora_charge_field_electric_field(const velora_charge_field* field, double t, double x, double z,
                                                 velora_vec2* out) {
    VELORA_CAPI_REQUIRE(field, out)
    VELORA_CAPI_BEGIN
    *out = toC(field->impl.electricField(t, x, z));
    VELORA_CAPI_END
}

velora_status velora_charge_field_electric_field_direction(const velora_charge_field* field, double t, double x,
                                                           double z, velora_vec2* out) {
    VELORA_CAPI_REQUIRE(field, out)
    VELORA_CAPI_BEGIN
    *out = toC(field->impl.electricFieldDirection(t, x, z));
    VELORA_CAPI_END
}

velora_status velora_charge_field_magnetic_field_amplitude(const velora_charge_field* field, double t, double x,
                                                           double z, double* out) {
    VELORA_CAPI_REQUIRE(field, out)
    VELORA_CAPI_BEGIN
    *out = field->impl.magneticFieldAmplitude(t, x, z);
    VELORA_CAPI_END
}

velora_status velora_charge_field_magnetic_field(const velora_charge_field* field, double t, double x, double z,
                                                 double* out) {
    VELORA_CAPI_REQUIRE(field, out)
    VELORA_CAPI_BEGIN
    *out = field->impl.magneticField(t, x, z);
    VELORA_CAPI_END
}

// ---- Projected charge fields -----------------------------------------------------------------------

velora_status velora_projected_fields_create(double charge, double amplitude, double frequency,
                                             double center_offset_x, double center_offset_y, double z_angle,
                                             velora_projected_fields** out) {
    return create(out, Velora::ProjectedChargeFields(charge, amplitude, frequency, center_offset_x,
                                                     center_offset_y, z_angle));
}

void velora_projected_fields_destroy(velora_projected_fields* fields) { destroy(fields); }

velora_status velora_projected_fields_center_offset(const velora_projected_fields* fields, velora_vec2* out) {
    VELORA_CAPI_REQUIRE(fields, out)
    VELORA_CAPI_BEGIN
    *out = toC(fields->impl.centerOffset());
    VELORA_CAPI_END
}

velora_status velora_projected_fields_x_axis_direction(const velora_projected_fields* fields, velora_vec2* out) {
    VELORA_CAPI_REQUIRE(fields, out)
    VELORA_CAPI_BEGIN
    *out = toC(fields->impl.xAxisDirection());
    VELORA_CAPI_END
}

velora_status velora_projected_fields_y_axis_direction(const velora_projected_fields* fields, velora_vec2* out) {
    VELORA_CAPI_REQUIRE(fields, out)
    VELORA_CAPI_BEGIN
    *out = toC(fields->impl.yAxisDirection());
    VELORA_CAPI_END
}

velora_status velora_projected_fields_z_axis_direction(const velora_projected_fields* fields, velora_vec2* out) {
    VELORA_CAPI_REQUIRE(fields, out)
    VELORA_CAPI_BEGIN
    *out = toC(fields->impl.zAxisDirection());
    VELORA_CAPI_END
}

velora_status velora_projected_fields_set_observation_point(velora_projected_fields* fields, double x, double y,
                                                            double z) {
    if (fields == nullptr) return nullArgument("null handle");
    VELORA_CAPI_BEGIN
    fields->impl.setObservationPoint(x, y, z);
    VELORA_CAPI_END
}

velora_status velora_projected_fields_get_observation_point(const velora_projected_fields* fields,
                                                            velora_vec2* out) {
    VELORA_CAPI_REQUIRE(fields, out)
    VELORA_CAPI_BEGIN
    *out = toC(fields->impl.getObservationPoint());
    VELORA_CAPI_END
}

velora_status velora_projected_fields_get_projected_magnetic_field(const velora_projected_fields* fields,
                                                                   double t, velora_vec2* out) {
    VELORA_CAPI_REQUIRE(fields, out)
    VELORA_CAPI_BEGIN
    *out = toC(fields->impl.getProjectedMagneticField(t));
    VELORA_CAPI_END
}

velora_status velora_projected_fields_get_projected_electric_field_derivative(
    const velora_projected_fields* fields, double t, velora_vec2* out) {
    VELORA_CAPI_REQUIRE(fields, out)
    VELORA_CAPI_BEGIN
    *out = toC(fields->impl.getProjectedElectricFieldDerivative(t));
    VELORA_CAPI_END
}

velora_status velora_projected_fields_get_pointing_vector(const velora_projected_fields* fields, double t,
                                                          velora_vec2* out) {
    VELORA_CAPI_REQUIRE(fields, out)
    VELORA_CAPI_BEGIN
    *out = toC(fields->impl.getPointingVector(t));
    VELORA_CAPI_END
}

