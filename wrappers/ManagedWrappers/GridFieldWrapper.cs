using System;
using System.Runtime.CompilerServices;

namespace ManagedWrappers;

/// <summary>
/// A native model whose grid calls have the one shape every grid type shares: a quantity at time t
/// in a <see cref="GridPlane"/>, over rows of a <see cref="PlaneGrid"/>, with the components a
/// <see cref="VectorComponents"/> mask selects side by side per point, into a caller's span of
/// doubles or floats (rounded to nearest).
/// </summary>
/// <remarks>
/// The points follow row by row: point (i, j) of rows [rowBegin, rowEnd) at
/// ((j − rowBegin)·Columns + i)·(values per point). Every call returns the number of points
/// written; rows outside the grid or a destination too short throw an
/// <see cref="ArgumentException"/> before anything is written, and a call allocates nothing on the
/// managed heap. The native model is immutable, so calls may run on several threads at once;
/// disposal must not overlap any call.
/// </remarks>
/// <typeparam name="TNative">The native class.</typeparam>
/// <typeparam name="TQuantity">The model's quantities, numbered as in the C interface.</typeparam>
public abstract class GridFieldWrapper<TNative, TQuantity> : ManagedWrapperBase<TNative>
    where TNative : unmanaged, Velora.INativeClass
    where TQuantity : struct, Enum
{
    private readonly NativeGrid calls_;

    private protected GridFieldWrapper(IntPtr instance, NativeGrid calls)
        : base(instance)
    {
        calls_ = calls;
    }

    /// <summary><paramref name="quantity"/> at time <paramref name="t"/> over the whole grid.</summary>
    /// <exception cref="ArgumentException">The destination is too short, or holds neither doubles nor floats.</exception>
    public int EvaluateGrid<T>(TQuantity quantity, double t, GridPlane plane, in PlaneGrid grid,
                               VectorComponents components, Span<T> destination)
        where T : unmanaged =>
        EvaluateGrid(quantity, t, plane, grid, 0, grid.Rows, components, destination);

    /// <summary>
    /// <paramref name="quantity"/> over rows [<paramref name="rowBegin"/>, <paramref name="rowEnd"/>),
    /// written from the start of <paramref name="destination"/>.
    /// </summary>
    /// <exception cref="ArgumentException">The rows lie outside the grid, or the destination is too short.</exception>
    public int EvaluateGrid<T>(TQuantity quantity, double t, GridPlane plane, in PlaneGrid grid, uint rowBegin,
                               uint rowEnd, VectorComponents components, Span<T> destination)
        where T : unmanaged =>
        GridDestination.Fill(calls_, GetInstance(), Code(quantity), t, plane, grid, rowBegin, rowEnd, components,
                             destination);

    /// <summary>
    /// As <see cref="EvaluateGrid{T}(TQuantity, double, GridPlane, in PlaneGrid, VectorComponents, Span{T})"/>,
    /// with blocks of rows handed out to at most <paramref name="maxDegreeOfParallelism"/> threads
    /// of the pool (default: <see cref="Environment.ProcessorCount"/>), each taking the next block
    /// as it finishes one. The result is the same as from one thread. Unlike the single calls it
    /// allocates a little for the pool's work items.
    /// </summary>
    public int EvaluateGridParallel<T>(TQuantity quantity, double t, GridPlane plane, in PlaneGrid grid,
                                       VectorComponents components, Span<T> destination,
                                       int? maxDegreeOfParallelism = null)
        where T : unmanaged =>
        GridDestination.FillParallel(calls_, GetInstance(), Code(quantity), t, plane, grid, components, destination,
                                     maxDegreeOfParallelism);

    // The quantities are int enumerations: their value is the C one, read without boxing.
    private protected static int Code(TQuantity quantity) => Unsafe.As<TQuantity, int>(ref quantity);
}
