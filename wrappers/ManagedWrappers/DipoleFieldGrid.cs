using System;
using static ManagedWrappers.NativeMethods;
using static ManagedWrappers.NativeStatus;

namespace ManagedWrappers;

/// <summary>
/// The dipole's field over whole grids and position lists, written into the caller's spans: the
/// values of the point queries of <see cref="VeloraAPI"/> (bit for bit in the double forms,
/// rounded to nearest in the float forms), one native call per batch instead of one per point.
/// </summary>
/// <remarks>
/// <para>For each point the components chosen by a <see cref="VectorComponents"/> mask lie side by
/// side (for instance x, z with <see cref="VectorComponents.XZ"/>), and the points follow row by
/// row: point (i, j) of a grid at (j·Columns + i)·<see cref="ValuesPerPoint"/>, counting from the
/// first row asked for. Every call returns the number of points written. A destination that is
/// too short throws an <see cref="ArgumentException"/> before anything is written; a call
/// allocates nothing on the managed heap.</para>
/// <para>The native model is immutable, so calls on one instance may run on several threads at
/// once, for example on disjoint row ranges of one destination;
/// <see cref="EvaluateGridParallel(DipoleQuantity, double, GridPlane, in PlaneGrid, VectorComponents, Span{float}, int?)"/>
/// does that over the thread pool. Disposal must not overlap any call.</para>
/// </remarks>
public class DipoleFieldGrid : ManagedWrapperBase<Velora.EMField>
{
    /// <summary>
    /// Creates the native dipole model, owned until <see cref="ManagedWrapperBase{T}.Dispose()"/>,
    /// with the arguments of <see cref="VeloraAPI.SetWaveData"/>.
    /// </summary>
    public DipoleFieldGrid(double circularFrequency, double speed, double amplitudeDipoleMoment = 1.0)
        : base(Create(circularFrequency, speed, amplitudeDipoleMoment))
    {
    }

    private static IntPtr Create(double circularFrequency, double speed, double amplitudeDipoleMoment)
    {
        Ensure(velora_em_field_create(circularFrequency, speed, amplitudeDipoleMoment, out IntPtr field));
        return field;
    }

    /// <summary>The values a batch of <paramref name="quantity"/> writes for each point.</summary>
    /// <exception cref="ArgumentException">The mask selects a component the quantity lacks.</exception>
    public static int ValuesPerPoint(DipoleQuantity quantity, VectorComponents components = VectorComponents.All)
    {
        Ensure(velora_dipole_values_per_point((int)quantity, (uint)components, out nuint count));
        return (int)count;
    }

    /// <summary><paramref name="quantity"/> at time <paramref name="t"/> over the whole grid, narrowed to float.</summary>
    public int EvaluateGrid(DipoleQuantity quantity, double t, GridPlane plane, in PlaneGrid grid,
                            VectorComponents components, Span<float> destination) =>
        Grid(quantity, t, plane, grid, 0, grid.Rows, components, destination);

    /// <summary><paramref name="quantity"/> at time <paramref name="t"/> over the whole grid.</summary>
    public int EvaluateGrid(DipoleQuantity quantity, double t, GridPlane plane, in PlaneGrid grid,
                            VectorComponents components, Span<double> destination) =>
        Grid(quantity, t, plane, grid, 0, grid.Rows, components, destination);

    /// <summary>
    /// <paramref name="quantity"/> over rows [<paramref name="rowBegin"/>, <paramref name="rowEnd"/>),
    /// written from the start of <paramref name="destination"/>, narrowed to float.
    /// </summary>
    /// <exception cref="ArgumentException">The rows lie outside the grid, or the destination is too short.</exception>
    public int EvaluateGrid(DipoleQuantity quantity, double t, GridPlane plane, in PlaneGrid grid, uint rowBegin,
                            uint rowEnd, VectorComponents components, Span<float> destination) =>
        Grid(quantity, t, plane, grid, rowBegin, rowEnd, components, destination);

    /// <summary>
    /// <paramref name="quantity"/> over rows [<paramref name="rowBegin"/>, <paramref name="rowEnd"/>),
    /// written from the start of <paramref name="destination"/>.
    /// </summary>
    /// <exception cref="ArgumentException">The rows lie outside the grid, or the destination is too short.</exception>
    public int EvaluateGrid(DipoleQuantity quantity, double t, GridPlane plane, in PlaneGrid grid, uint rowBegin,
                            uint rowEnd, VectorComponents components, Span<double> destination) =>
        Grid(quantity, t, plane, grid, rowBegin, rowEnd, components, destination);

    /// <summary><paramref name="quantity"/> at each position, narrowed to float.</summary>
    public int EvaluatePositions(DipoleQuantity quantity, double t, ReadOnlySpan<Position> positions,
                                 VectorComponents components, Span<float> destination) =>
        Positions(quantity, t, positions, components, destination);

    /// <summary><paramref name="quantity"/> at each position.</summary>
    public int EvaluatePositions(DipoleQuantity quantity, double t, ReadOnlySpan<Position> positions,
                                 VectorComponents components, Span<double> destination) =>
        Positions(quantity, t, positions, components, destination);

    /// <summary>
    /// As <see cref="EvaluateGrid(DipoleQuantity, double, GridPlane, in PlaneGrid, VectorComponents, Span{float})"/>,
    /// with the rows split over the thread pool, at most <paramref name="maxDegreeOfParallelism"/>
    /// threads at once (default: <see cref="Environment.ProcessorCount"/>). The result is the same
    /// as from one thread. Unlike the single calls it allocates a little for the pool's work items.
    /// </summary>
    public int EvaluateGridParallel(DipoleQuantity quantity, double t, GridPlane plane, in PlaneGrid grid,
                                    VectorComponents components, Span<float> destination,
                                    int? maxDegreeOfParallelism = null) =>
        GridParallel(quantity, t, plane, grid, components, destination, maxDegreeOfParallelism);

    /// <summary>
    /// As <see cref="EvaluateGrid(DipoleQuantity, double, GridPlane, in PlaneGrid, VectorComponents, Span{double})"/>,
    /// with the rows split over the thread pool as in the float form.
    /// </summary>
    public int EvaluateGridParallel(DipoleQuantity quantity, double t, GridPlane plane, in PlaneGrid grid,
                                    VectorComponents components, Span<double> destination,
                                    int? maxDegreeOfParallelism = null) =>
        GridParallel(quantity, t, plane, grid, components, destination, maxDegreeOfParallelism);

    private unsafe int Grid<T>(DipoleQuantity quantity, double t, GridPlane plane, in PlaneGrid grid, uint rowBegin,
                               uint rowEnd, VectorComponents components, Span<T> destination)
        where T : unmanaged
    {
        IntPtr field = GetInstance();
        fixed (T* output = destination)
        {
            return (int)CallGrid(field, quantity, t, plane, grid, rowBegin, rowEnd, components, output,
                                 (nuint)destination.Length);
        }
    }

    private int GridParallel<T>(DipoleQuantity quantity, double t, GridPlane plane, in PlaneGrid grid,
                                VectorComponents components, Span<T> destination, int? maxDegreeOfParallelism)
        where T : unmanaged
    {
        IntPtr field = GetInstance();
        var perPoint = (nuint)ValuesPerPoint(quantity, components);
        PlaneGrid g = grid;
        return GridFill.Parallel(grid, perPoint, destination, maxDegreeOfParallelism,
            (begin, end, output, capacity) =>
            {
                unsafe
                {
                    return CallGrid(field, quantity, t, plane, g, begin, end, components, (T*)output, capacity);
                }
            });
    }

    // T is float or double; the test on it is folded away in each instantiation.
    private static unsafe nuint CallGrid<T>(IntPtr field, DipoleQuantity quantity, double t, GridPlane plane,
                                            in PlaneGrid grid, uint rowBegin, uint rowEnd, VectorComponents components,
                                            T* output, nuint capacity)
        where T : unmanaged
    {
        nuint written;
        Ensure(typeof(T) == typeof(float)
            ? velora_em_field_grid_f32(field, (int)quantity, (uint)components, t, plane.Kind, plane.Height, grid,
                                         rowBegin, rowEnd, (float*)output, capacity, out written)
            : velora_em_field_grid(field, (int)quantity, (uint)components, t, plane.Kind, plane.Height, grid,
                                   rowBegin, rowEnd, (double*)output, capacity, out written));
        return written;
    }

    private unsafe int Positions<T>(DipoleQuantity quantity, double t, ReadOnlySpan<Position> positions,
                                    VectorComponents components, Span<T> destination)
        where T : unmanaged
    {
        IntPtr field = GetInstance();
        nuint written;
        fixed (Position* points = positions)
        fixed (T* output = destination)
        {
            Ensure(typeof(T) == typeof(float)
                ? velora_em_field_positions_f32(field, (int)quantity, (uint)components, t, points,
                                                  (nuint)positions.Length, (float*)output, (nuint)destination.Length,
                                                  out written)
                : velora_em_field_positions(field, (int)quantity, (uint)components, t, points,
                                            (nuint)positions.Length, (double*)output, (nuint)destination.Length,
                                            out written));
        }
        return (int)written;
    }
}
