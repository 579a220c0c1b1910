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
/// <see cref="EMField"/>. Every call returns the number of points written; a destination
/// that is too short throws an <see cref="ArgumentException"/> before anything is written; a call
/// allocates nothing on the managed heap. The native model is immutable, so these calls may run
/// on one <see cref="ChargeField"/> from several threads at once; disposal must not overlap them.
/// </remarks>
public static class ChargeFieldGrid
{
    // velora_charge_quantity numbers the quantities in space after the planar ones.
    private const int FirstSpaceQuantity = 3;

    private static readonly unsafe NativeGrid Calls = new(&velora_charge_field_grid, &velora_charge_field_grid_f32,
                                                          &velora_charge_values_per_point);

    /// <summary>The values a grid of <paramref name="quantity"/> holds for each point: 2 or 1.</summary>
    public static int ValuesPerPoint(ChargePlaneQuantity quantity) => Calls.ValuesPerPoint((int)quantity, 0);

    /// <summary>The values a batch of <paramref name="quantity"/> writes for each position.</summary>
    /// <exception cref="ArgumentException">The mask selects a component the quantity lacks.</exception>
    public static int ValuesPerPoint(ChargeSpaceQuantity quantity, VectorComponents components = VectorComponents.All) =>
        Calls.ValuesPerPoint(SpaceCode(quantity), components);

    /// <summary>
    /// <paramref name="quantity"/> at time <paramref name="t"/> over the whole grid of the XZ plane,
    /// as double or as float (rounded to nearest) by the destination's element type.
    /// </summary>
    /// <exception cref="ArgumentException">The destination is too short, or holds neither doubles nor floats.</exception>
    public static int EvaluateGrid<T>(this ChargeField field, ChargePlaneQuantity quantity, double t,
                                      in PlaneGrid grid, Span<T> destination)
        where T : unmanaged =>
        EvaluateGrid(field, quantity, t, grid, 0, grid.Rows, destination);

    /// <summary>
    /// <paramref name="quantity"/> over rows [<paramref name="rowBegin"/>, <paramref name="rowEnd"/>),
    /// written from the start of <paramref name="destination"/>.
    /// </summary>
    /// <exception cref="ArgumentException">The rows lie outside the grid, or the destination is too short.</exception>
    public static int EvaluateGrid<T>(this ChargeField field, ChargePlaneQuantity quantity, double t,
                                      in PlaneGrid grid, uint rowBegin, uint rowEnd, Span<T> destination)
        where T : unmanaged =>
        GridDestination.Fill(Calls, field.GetInstance(), (int)quantity, t, GridPlane.XZ, grid, rowBegin, rowEnd,
                             VectorComponents.All, destination);

    /// <summary>
    /// As <see cref="EvaluateGrid{T}(ChargeField, ChargePlaneQuantity, double, in PlaneGrid, Span{T})"/>,
    /// with blocks of rows handed out to at most <paramref name="maxDegreeOfParallelism"/> threads
    /// of the pool (default: <see cref="Environment.ProcessorCount"/>); the same result as from one thread.
    /// </summary>
    public static int EvaluateGridParallel<T>(this ChargeField field, ChargePlaneQuantity quantity, double t,
                                              in PlaneGrid grid, Span<T> destination,
                                              int? maxDegreeOfParallelism = null)
        where T : unmanaged =>
        GridDestination.FillParallel(Calls, field.GetInstance(), (int)quantity, t, GridPlane.XZ, grid,
                                     VectorComponents.All, destination, maxDegreeOfParallelism);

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
