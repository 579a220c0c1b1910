using System;
using static ManagedWrappers.NativeMethods;
using static ManagedWrappers.NativeStatus;

namespace ManagedWrappers;

/// <summary>
/// The charge's field over whole grids of its plane and over position lists, written into the
/// caller's spans, as extensions of <see cref="ChargeField"/>: the values of its point operations
/// (bit for bit in the double forms, rounded to nearest in the float forms), one native call per
/// batch.
/// </summary>
/// <remarks>
/// Grid point (u, v) is the point (x, z) of the charge's plane. Per point the components lie side
/// by side, (x, z) for the planar vectors and (x, y, z) in space as chosen by a
/// <see cref="VectorComponents"/> mask; the points follow row by row, as in
/// <see cref="DipoleFieldGrid"/>. Every call returns the number of points written; a destination
/// that is too short throws an <see cref="ArgumentException"/> before anything is written; a call
/// allocates nothing on the managed heap. The native model is immutable, so these calls may run
/// on one <see cref="ChargeField"/> from several threads at once; disposal must not overlap them.
/// </remarks>
public static class ChargeFieldGrid
{
    // velora_charge_quantity numbers the quantities in space after the planar ones.
    private const int FirstSpaceQuantity = 3;

    /// <summary>The values a grid of <paramref name="quantity"/> holds for each point: 2 or 1.</summary>
    public static int ValuesPerPoint(ChargePlaneQuantity quantity)
    {
        Ensure(velora_charge_values_per_point((int)quantity, 0, out nuint count));
        return (int)count;
    }

    /// <summary>The values a batch of <paramref name="quantity"/> writes for each position.</summary>
    /// <exception cref="ArgumentException">The mask selects a component the quantity lacks.</exception>
    public static int ValuesPerPoint(ChargeSpaceQuantity quantity, VectorComponents components = VectorComponents.All)
    {
        Ensure(velora_charge_values_per_point(SpaceCode(quantity), (uint)components, out nuint count));
        return (int)count;
    }

    /// <summary><paramref name="quantity"/> at time <paramref name="t"/> over the whole grid, narrowed to float.</summary>
    public static int EvaluateGrid(this ChargeField field, ChargePlaneQuantity quantity, double t, in PlaneGrid grid,
                                   Span<float> destination) =>
        Grid(field, quantity, t, grid, 0, grid.Rows, destination);

    /// <summary><paramref name="quantity"/> at time <paramref name="t"/> over the whole grid.</summary>
    public static int EvaluateGrid(this ChargeField field, ChargePlaneQuantity quantity, double t, in PlaneGrid grid,
                                   Span<double> destination) =>
        Grid(field, quantity, t, grid, 0, grid.Rows, destination);

    /// <summary>
    /// <paramref name="quantity"/> over rows [<paramref name="rowBegin"/>, <paramref name="rowEnd"/>),
    /// written from the start of <paramref name="destination"/>, narrowed to float.
    /// </summary>
    /// <exception cref="ArgumentException">The rows lie outside the grid, or the destination is too short.</exception>
    public static int EvaluateGrid(this ChargeField field, ChargePlaneQuantity quantity, double t, in PlaneGrid grid,
                                   uint rowBegin, uint rowEnd, Span<float> destination) =>
        Grid(field, quantity, t, grid, rowBegin, rowEnd, destination);

    /// <summary>
    /// <paramref name="quantity"/> over rows [<paramref name="rowBegin"/>, <paramref name="rowEnd"/>),
    /// written from the start of <paramref name="destination"/>.
    /// </summary>
    /// <exception cref="ArgumentException">The rows lie outside the grid, or the destination is too short.</exception>
    public static int EvaluateGrid(this ChargeField field, ChargePlaneQuantity quantity, double t, in PlaneGrid grid,
                                   uint rowBegin, uint rowEnd, Span<double> destination) =>
        Grid(field, quantity, t, grid, rowBegin, rowEnd, destination);

    /// <summary>
    /// As <see cref="EvaluateGrid(ChargeField, ChargePlaneQuantity, double, in PlaneGrid, Span{float})"/>,
    /// with the rows split over the thread pool, at most <paramref name="maxDegreeOfParallelism"/>
    /// threads at once (default: <see cref="Environment.ProcessorCount"/>); the same result as from
    /// one thread.
    /// </summary>
    public static int EvaluateGridParallel(this ChargeField field, ChargePlaneQuantity quantity, double t,
                                           in PlaneGrid grid, Span<float> destination,
                                           int? maxDegreeOfParallelism = null) =>
        GridParallel(field, quantity, t, grid, destination, maxDegreeOfParallelism);

    /// <summary>
    /// As <see cref="EvaluateGrid(ChargeField, ChargePlaneQuantity, double, in PlaneGrid, Span{double})"/>,
    /// with the rows split over the thread pool as in the float form.
    /// </summary>
    public static int EvaluateGridParallel(this ChargeField field, ChargePlaneQuantity quantity, double t,
                                           in PlaneGrid grid, Span<double> destination,
                                           int? maxDegreeOfParallelism = null) =>
        GridParallel(field, quantity, t, grid, destination, maxDegreeOfParallelism);

    /// <summary><paramref name="quantity"/> at each position, narrowed to float.</summary>
    public static int EvaluatePositions(this ChargeField field, ChargeSpaceQuantity quantity, double t,
                                        ReadOnlySpan<Position> positions, VectorComponents components,
                                        Span<float> destination) =>
        Positions(field, quantity, t, positions, components, destination);

    /// <summary><paramref name="quantity"/> at each position.</summary>
    public static int EvaluatePositions(this ChargeField field, ChargeSpaceQuantity quantity, double t,
                                        ReadOnlySpan<Position> positions, VectorComponents components,
                                        Span<double> destination) =>
        Positions(field, quantity, t, positions, components, destination);

    private static int SpaceCode(ChargeSpaceQuantity quantity) => FirstSpaceQuantity + (int)quantity;

    private static unsafe int Grid<T>(ChargeField field, ChargePlaneQuantity quantity, double t, in PlaneGrid grid,
                                      uint rowBegin, uint rowEnd, Span<T> destination)
        where T : unmanaged
    {
        IntPtr handle = field.GetInstance();
        fixed (T* output = destination)
        {
            return (int)CallGrid(handle, quantity, t, grid, rowBegin, rowEnd, output, (nuint)destination.Length);
        }
    }

    private static int GridParallel<T>(ChargeField field, ChargePlaneQuantity quantity, double t, in PlaneGrid grid,
                                       Span<T> destination, int? maxDegreeOfParallelism)
        where T : unmanaged
    {
        IntPtr handle = field.GetInstance();
        var perPoint = (nuint)ValuesPerPoint(quantity);
        PlaneGrid g = grid;
        return GridFill.Parallel(grid, perPoint, destination, maxDegreeOfParallelism,
            (begin, end, output, capacity) =>
            {
                unsafe
                {
                    return CallGrid(handle, quantity, t, g, begin, end, (T*)output, capacity);
                }
            });
    }

    // T is float or double; the test on it is folded away in each instantiation.
    private static unsafe nuint CallGrid<T>(IntPtr handle, ChargePlaneQuantity quantity, double t, in PlaneGrid grid,
                                            uint rowBegin, uint rowEnd, T* output, nuint capacity)
        where T : unmanaged
    {
        nuint written;
        Ensure(typeof(T) == typeof(float)
            ? velora_charge_field_grid_f32(handle, (int)quantity, 0, t, grid, rowBegin, rowEnd, (float*)output,
                                             capacity, out written)
            : velora_charge_field_grid(handle, (int)quantity, 0, t, grid, rowBegin, rowEnd, (double*)output,
                                       capacity, out written));
        return written;
    }

    private static unsafe int Positions<T>(ChargeField field, ChargeSpaceQuantity quantity, double t,
                                           ReadOnlySpan<Position> positions, VectorComponents components,
                                           Span<T> destination)
        where T : unmanaged
    {
        IntPtr handle = field.GetInstance();
        nuint written;
        fixed (Position* points = positions)
        fixed (T* output = destination)
        {
            Ensure(typeof(T) == typeof(float)
                ? velora_charge_field_positions_f32(handle, SpaceCode(quantity), (uint)components, t, points,
                                                      (nuint)positions.Length, (float*)output,
                                                      (nuint)destination.Length, out written)
                : velora_charge_field_positions(handle, SpaceCode(quantity), (uint)components, t, points,
                                                (nuint)positions.Length, (double*)output,
                                                (nuint)destination.Length, out written));
        }
        return (int)written;
    }
}
