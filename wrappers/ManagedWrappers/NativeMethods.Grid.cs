using System;
using System.Runtime.InteropServices;

namespace ManagedWrappers;

// The grid and position-array calls of velora_capi.h. Destinations are raw pointers to pinned
// spans, with their capacity in elements; a NULL pointer is accepted with a capacity of 0. Every
// model's grid call has one signature, so that GridDestination can call any of them.
internal static unsafe partial class NativeMethods
{
    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_em_field_create(double circularFrequency, double speed, double amplitudeDipoleMoment, out IntPtr field);

    [LibraryImport(Library)]
    internal static partial void velora_em_field_destroy(IntPtr field);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_dipole_values_per_point(int quantity, uint components, nuint* count);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_charge_values_per_point(int quantity, uint components, nuint* count);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_em_field_grid(IntPtr field, int quantity, uint components, double t, int plane, double height, PlaneGrid* grid, uint rowBegin, uint rowEnd, double* output, nuint capacity, nuint* pointsWritten);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_em_field_grid_f32(IntPtr field, int quantity, uint components, double t, int plane, double height, PlaneGrid* grid, uint rowBegin, uint rowEnd, float* output, nuint capacity, nuint* pointsWritten);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_em_field_positions(IntPtr field, int quantity, uint components, double t, Position* positions, nuint count, double* output, nuint capacity, out nuint pointsWritten);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_em_field_positions_f32(IntPtr field, int quantity, uint components, double t, Position* positions, nuint count, float* output, nuint capacity, out nuint pointsWritten);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_charge_field_grid(IntPtr field, int quantity, uint components, double t, int plane, double height, PlaneGrid* grid, uint rowBegin, uint rowEnd, double* output, nuint capacity, nuint* pointsWritten);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_charge_field_grid_f32(IntPtr field, int quantity, uint components, double t, int plane, double height, PlaneGrid* grid, uint rowBegin, uint rowEnd, float* output, nuint capacity, nuint* pointsWritten);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_charge_field_positions(IntPtr field, int quantity, uint components, double t, Position* positions, nuint count, double* output, nuint capacity, out nuint pointsWritten);

    [LibraryImport(Library)]
    internal static partial NativeStatusCode velora_charge_field_positions_f32(IntPtr field, int quantity, uint components, double t, Position* positions, nuint count, float* output, nuint capacity, out nuint pointsWritten);
}
