using System;
using static ManagedWrappers.NativeStatus;

namespace ManagedWrappers;

/// <summary>
/// The one fill path of every grid type: passes a caller's span to a model's grid call of the C
/// interface as pointer and capacity, and returns the number of points written. An empty span is
/// passed as NULL with capacity 0, which the interface takes as an empty destination.
/// </summary>
internal static unsafe class GridDestination
{
    /// <summary>
    /// <paramref name="quantity"/> of the model behind <paramref name="handle"/> over rows
    /// [<paramref name="rowBegin"/>, <paramref name="rowEnd"/>) into <paramref name="destination"/>
    /// from its start. T is float or double.
    /// </summary>
    internal static int Fill<T>(in NativeGrid calls, IntPtr handle, int quantity, double t, GridPlane plane,
                                in PlaneGrid grid, uint rowBegin, uint rowEnd, VectorComponents components,
                                Span<T> destination)
        where T : unmanaged
    {
        RequireElement<T>();
        fixed (T* output = destination)
        {
            return (int)Call(calls, handle, quantity, t, plane, grid, rowBegin, rowEnd, components, output,
                             (nuint)destination.Length);
        }
    }

    /// <summary>
    /// As <see cref="Fill"/> over every row, the rows handed out in blocks to at most
    /// <paramref name="maxDegreeOfParallelism"/> threads of the pool (<see cref="GridParallel"/>).
    /// </summary>
    internal static int FillParallel<T>(NativeGrid calls, IntPtr handle, int quantity, double t, GridPlane plane,
                                        in PlaneGrid grid, VectorComponents components, Span<T> destination,
                                        int? maxDegreeOfParallelism)
        where T : unmanaged
    {
        RequireElement<T>();
        var perPoint = (nuint)calls.ValuesPerPoint(quantity, components);
        PlaneGrid g = grid;
        return GridParallel.Run(grid, perPoint, destination, maxDegreeOfParallelism,
            (begin, end, output, capacity) =>
                Call(calls, handle, quantity, t, plane, g, begin, end, components, (T*)output, capacity));
    }

    private static void RequireElement<T>()
    {
        if (typeof(T) != typeof(double) && typeof(T) != typeof(float))
        {
            throw new ArgumentException($"A grid holds double or float values, not {typeof(T).Name}.", "destination");
        }
    }

    // T is float or double; the test on it is folded away in each instantiation.
    private static nuint Call<T>(in NativeGrid calls, IntPtr handle, int quantity, double t, GridPlane plane,
                                 PlaneGrid grid, uint rowBegin, uint rowEnd, VectorComponents components, T* output,
                                 nuint capacity)
        where T : unmanaged
    {
        nuint written;
        Ensure(typeof(T) == typeof(float)
            ? calls.Floats(handle, quantity, (uint)components, t, plane.Kind, plane.Height, &grid, rowBegin, rowEnd,
                           (float*)output, capacity, &written)
            : calls.Doubles(handle, quantity, (uint)components, t, plane.Kind, plane.Height, &grid, rowBegin, rowEnd,
                            (double*)output, capacity, &written));
        return written;
    }
}
