using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

// Every type crossing the interface is blittable, so the generated stubs only pin and pass.
[assembly: DisableRuntimeMarshalling]

namespace ManagedWrappers;

/// <summary>
/// The flat C interface of velora_capi.h. Handles are IntPtr; every function but the destroy
/// functions and the two diagnostics returns a status for <see cref="NativeStatus.Ensure"/>.
/// </summary>
internal static partial class NativeMethods
{
    // Resolved as libvelora_native.so / libvelora_native.dylib / velora_native.dll beside the
    // application, where the build puts it.
    private const string Library = "velora_native";

    [LibraryImport(Library)]
    internal static partial NativeVersion velora_version();

    [LibraryImport(Library)]
    internal static partial IntPtr velora_last_error_message();

    [LibraryImport(Library)]
    internal static partial long velora_live_object_count();

    // ---- Computation facade ----

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_create(out IntPtr api);

    [LibraryImport(Library)]
    internal static partial void velora_api_destroy(IntPtr api);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_set_wave_data(IntPtr api, double circularFrequency, double speed, double amplitudeDipoleMoment);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_set_up_xy_plane(IntPtr api, double height, double step);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_get_current_dipole_moment(IntPtr api, double t, out double result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_get_time(IntPtr api, double x, double z, out double result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_get_electric_amplitude(IntPtr api, double x, double y, double z, out Vec3 result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_get_magnetic_amplitude(IntPtr api, double x, double y, double z, out Vec3 result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_get_electric_field(IntPtr api, double t, double x, double y, double z, out Vec3 result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_get_magnetic_field(IntPtr api, double t, double x, double y, double z, out Vec3 result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_get_normalized_electric_field(IntPtr api, double t, double x, double y, double z, out Vec3 result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_get_normalized_magnetic_field(IntPtr api, double t, double x, double y, double z, out Vec3 result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_get_intensity(IntPtr api, double x, double y, double z, out double result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_get_intensity_for_direction(IntPtr api, double polarAngle, out double result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_calculate_phase_surface(IntPtr api, double t);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_calculate_equal_intensity_surface(IntPtr api, double intensity);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_calculate_field_amplitudes(IntPtr api, uint xzPlanePoints, uint xyPlanePoints);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_xz_plane_electric_amplitudes(IntPtr api, out IntPtr data, out nuint length);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_xz_plane_magnetic_amplitudes(IntPtr api, out IntPtr data, out nuint length);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_xz_plane_amplitudes_origin_points(IntPtr api, out IntPtr data, out nuint length);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_xy_plane_electric_amplitudes(IntPtr api, out IntPtr data, out nuint length);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_xy_plane_magnetic_amplitudes(IntPtr api, out IntPtr data, out nuint length);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_xy_plane_amplitudes_origin_points(IntPtr api, out IntPtr data, out nuint length);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_xz_plane_phase_surface_radius(IntPtr api, out double result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_xy_plane_phase_surface_radius(IntPtr api, out double result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_xz_plane_equal_intensity_surface_radius(IntPtr api, out double result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_xy_plane_equal_intensity_surface_inner_radius(IntPtr api, out double result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_xy_plane_equal_intensity_surface_outer_radius(IntPtr api, out double result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_api_plot_intensity(IntPtr api, uint points, out IntPtr list);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_point_list_data(IntPtr list, out IntPtr data, out nuint length);

    [LibraryImport(Library)]
    internal static partial void velora_point_list_destroy(IntPtr list);

    // ---- Oscillating charge ----

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_charge_field_create(double charge, double movementAmplitude, double circularFrequency, out IntPtr field);

    [LibraryImport(Library)]
    internal static partial void velora_charge_field_destroy(IntPtr field);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_charge_field_z_coordinate(IntPtr field, double t, out double result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_charge_field_z_coordinate_normalized(IntPtr field, double t, out double result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_charge_field_electric_field(IntPtr field, double t, double x, double z, out Vec2 result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_charge_field_electric_field_direction(IntPtr field, double t, double x, double z, out Vec2 result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_charge_field_magnetic_field_amplitude(IntPtr field, double t, double x, double z, out double result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_charge_field_magnetic_field(IntPtr field, double t, double x, double z, out double result);

    // ---- Projected charge fields ----

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_projected_fields_create(double charge, double amplitude, double frequency, double centerOffsetX, double centerOffsetY, double zAngle, out IntPtr fields);

    [LibraryImport(Library)]
    internal static partial void velora_projected_fields_destroy(IntPtr fields);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_projected_fields_center_offset(IntPtr fields, out Vec2 result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_projected_fields_x_axis_direction(IntPtr fields, out Vec2 result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_projected_fields_y_axis_direction(IntPtr fields, out Vec2 result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_projected_fields_z_axis_direction(IntPtr fields, out Vec2 result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_projected_fields_set_observation_point(IntPtr fields, double x, double y, double z);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_projected_fields_get_observation_point(IntPtr fields, out Vec2 result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_projected_fields_get_projected_magnetic_field(IntPtr fields, double t, out Vec2 result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_projected_fields_get_projected_electric_field_derivative(IntPtr fields, double t, out Vec2 result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_projected_fields_get_pointing_vector(IntPtr fields, double t, out Vec2 result);
}
