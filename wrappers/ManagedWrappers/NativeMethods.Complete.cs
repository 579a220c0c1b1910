using System;
using System.Runtime.InteropServices;

namespace ManagedWrappers;

// The complete fields of velora_capi.h: the dipole beyond the radiation zone, the charge's retarded
// field, their grid forms and field lines.
internal static unsafe partial class NativeMethods
{
    // ---- Complete dipole ----

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_complete_dipole_field_create(double circularFrequency, double speed, double amplitudeDipoleMoment, out IntPtr dipole);

    [LibraryImport(Library)]
    internal static partial void velora_complete_dipole_field_destroy(IntPtr dipole);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_complete_dipole_field_electric_field(IntPtr dipole, double t, double x, double y, double z, out Vec3 result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_complete_dipole_field_magnetic_field(IntPtr dipole, double t, double x, double y, double z, out Vec3 result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_complete_dipole_field_electric_field_terms(IntPtr dipole, double t, double x, double y, double z, out Vec3 quasiStatic, out Vec3 induction, out Vec3 radiation);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_complete_dipole_field_magnetic_field_terms(IntPtr dipole, double t, double x, double y, double z, out Vec3 quasiStatic, out Vec3 induction, out Vec3 radiation);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_complete_dipole_field_stream_function(IntPtr dipole, double t, double x, double z, out double result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_complete_dipole_field_grid(IntPtr field, int quantity, uint components, double t, int plane, double height, PlaneGrid* grid, uint rowBegin, uint rowEnd, double* output, nuint capacity, nuint* pointsWritten);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_complete_dipole_field_grid_f32(IntPtr field, int quantity, uint components, double t, int plane, double height, PlaneGrid* grid, uint rowBegin, uint rowEnd, float* output, nuint capacity, nuint* pointsWritten);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_complete_dipole_field_values_per_point(int quantity, uint components, nuint* count);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_complete_dipole_field_field_lines(IntPtr dipole, double t, PlaneGrid* grid, double levelStep, uint levelCount, double sourceRadius, IntPtr lines);

    // ---- Retarded charge ----

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_retarded_charge_field_create(double charge, double movementAmplitude, double circularFrequency, double speed, out IntPtr field);

    [LibraryImport(Library)]
    internal static partial void velora_retarded_charge_field_destroy(IntPtr field);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_retarded_charge_field_z_coordinate(IntPtr field, double t, out double result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_retarded_charge_field_retarded_time(IntPtr field, double t, double x, double y, double z, out double result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_retarded_charge_field_electric_field(IntPtr field, double t, double x, double y, double z, out Vec3 result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_retarded_charge_field_magnetic_field(IntPtr field, double t, double x, double y, double z, out Vec3 result);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_retarded_charge_field_grid(IntPtr field, int quantity, uint components, double t, int plane, double height, PlaneGrid* grid, uint rowBegin, uint rowEnd, double* output, nuint capacity, nuint* pointsWritten);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_retarded_charge_field_grid_f32(IntPtr field, int quantity, uint components, double t, int plane, double height, PlaneGrid* grid, uint rowBegin, uint rowEnd, float* output, nuint capacity, nuint* pointsWritten);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_retarded_charge_field_values_per_point(int quantity, uint components, nuint* count);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_retarded_charge_field_field_lines(IntPtr field, double t, double xMin, double zMin, double xMax, double zMax, uint seedCount, double seedRadius, double tolerance, uint maxStepsPerLine, IntPtr lines);

    // ---- Field lines ----

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_field_lines_create(out IntPtr lines);

    [LibraryImport(Library)]
    internal static partial void velora_field_lines_destroy(IntPtr lines);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_field_lines_points(IntPtr lines, out IntPtr data, out nuint length);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_field_lines_starts(IntPtr lines, out IntPtr data, out nuint length);
}
