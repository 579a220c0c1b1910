using System;
using static ManagedWrappers.NativeMethods;
using static ManagedWrappers.NativeStatus;

namespace ManagedWrappers;

/// <summary>
/// The dipole's field (the C++ class EMField, the C handle velora_em_field) over whole grids and
/// position lists, written into the caller's spans: the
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
/// <see cref="GridFieldWrapper{TNative, TQuantity}.EvaluateGridParallel{T}"/>
/// does that over the thread pool. Disposal must not overlap any call.</para>
/// </remarks>
public unsafe class EMField : GridFieldWrapper<Velora.EMField, DipoleQuantity>
{
    /// <summary>
    /// Creates the native dipole model, owned until <see cref="ManagedWrapperBase{T}.Dispose()"/>,
    /// with the arguments of <see cref="VeloraAPI.SetWaveData"/>.
    /// </summary>
    public EMField(double circularFrequency, double speed, double amplitudeDipoleMoment = 1.0)
        : base(Create(circularFrequency, speed, amplitudeDipoleMoment), Calls)
    {
    }

    private static IntPtr Create(double circularFrequency, double speed, double amplitudeDipoleMoment)
    {
        Ensure(velora_em_field_create(circularFrequency, speed, amplitudeDipoleMoment, out IntPtr field));
        return field;
    }

    private static readonly NativeGrid Calls = new(&velora_em_field_grid, &velora_em_field_grid_f32,
                                                   &velora_dipole_values_per_point);

    /// <summary>The values a batch of <paramref name="quantity"/> writes for each point.</summary>
    /// <exception cref="ArgumentException">The mask selects a component the quantity lacks.</exception>
    public static int ValuesPerPoint(DipoleQuantity quantity, VectorComponents components = VectorComponents.All) =>
        Calls.ValuesPerPoint((int)quantity, components);

    /// <summary><paramref name="quantity"/> at each position, narrowed to float.</summary>
    public int EvaluatePositions(DipoleQuantity quantity, double t, ReadOnlySpan<Position> positions,
                                 VectorComponents components, Span<float> destination) =>
        Positions(quantity, t, positions, components, destination);

    /// <summary><paramref name="quantity"/> at each position.</summary>
    public int EvaluatePositions(DipoleQuantity quantity, double t, ReadOnlySpan<Position> positions,
                                 VectorComponents components, Span<double> destination) =>
        Positions(quantity, t, positions, components, destination);

    private int Positions<T>(DipoleQuantity quantity, double t, ReadOnlySpan<Position> positions,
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
