using System;
using static ManagedWrappers.NativeStatus;

namespace ManagedWrappers;

/// <summary>
/// Passes a caller's span to a grid form of the C interface as pointer and capacity; returns the
/// number of points written, as the batch calls of <see cref="DipoleFieldGrid"/> do.
/// </summary>
internal static unsafe class GridDestination
{
    internal static int Fill<T>(delegate*<IntPtr, double, PlaneGrid*, uint, uint, T*, nuint, NativeStatusCode> fill, IntPtr handle,
                                double t, PlaneGrid grid, uint rowBegin, uint rowEnd, Span<T> destination)
        where T : unmanaged
    {
        // The interface refuses a null buffer even for no rows, and an empty span may have none.
        T none = default;
        fixed (T* data = destination)
        {
            Ensure(fill(handle, t, &grid, rowBegin, rowEnd, destination.IsEmpty ? &none : data, (nuint)destination.Length));
        }
        // Accepted, so the rows lie in the grid and their points fit the span: no overflow.
        return (int)((ulong)(rowEnd - rowBegin) * grid.Columns);
    }
}
