using System;
using System.Drawing;
using static ManagedWrappers.NativeMethods;
using static ManagedWrappers.NativeStatus;

namespace ManagedWrappers;

/// <summary>
/// The complete field of the dipole p(t) = p0·cos(ωt) along z at the origin (its 1/r³, 1/r² and
/// 1/r terms at the retarded time t − r/c), in the XZ plane: points are (x, z), the electric field
/// is (E_x, E_z) and the magnetic field its y component, in the units of <see cref="VeloraAPI"/>,
/// whose fields are this field's 1/r terms. At the dipole itself the field is NaN.
/// </summary>
/// <remarks>
/// The grid forms are those of every grid type (<see cref="EMField"/>): a quantity in a
/// <see cref="GridPlane"/>, the components a <see cref="VectorComponents"/> mask selects side by side
/// per point, row by row (point (i, j) of rows [rowBegin, rowEnd) at (j − rowBegin)·Columns + i),
/// so one buffer serves frame after frame; a drawing of the XZ plane takes
/// <see cref="VectorComponents.XZ"/> of E and <see cref="VectorComponents.Y"/> of B. A span too
/// short for the rows throws <see cref="ArgumentOutOfRangeException"/> and rows outside the grid
/// <see cref="ArgumentException"/>, with nothing written. The native model is immutable: threads
/// may fill disjoint rows of one span from one wrapper at once, as long as none disposes it meanwhile.
/// </remarks>
public unsafe class CompleteDipoleField : GridFieldWrapper<Velora.CompleteDipoleField, CompleteDipoleQuantity>
{
    /// <summary>Creates the native model, owned until <see cref="ManagedWrapperBase{T}.Dispose()"/>.</summary>
    public CompleteDipoleField(double circularFrequency, double speed, double amplitudeDipoleMoment = 1.0)
        : base(Create(circularFrequency, speed, amplitudeDipoleMoment), Calls)
    {
    }

    private static IntPtr Create(double circularFrequency, double speed, double amplitudeDipoleMoment)
    {
        Ensure(velora_complete_dipole_field_create(circularFrequency, speed, amplitudeDipoleMoment, out IntPtr dipole));
        return dipole;
    }

    /// <summary>The electric field (E_x, E_z) at the XZ point (x, z) and time t.</summary>
    public PointF ElectricField(double t, double x, double z)
    {
        Ensure(velora_complete_dipole_field_electric_field(GetInstance(), t, x, 0.0, z, out Vec3 e));
        return new PointF((float)e.X, (float)e.Z);
    }

    /// <summary>The magnetic field's y component at the XZ point (x, z) and time t.</summary>
    public float MagneticField(double t, double x, double z)
    {
        Ensure(velora_complete_dipole_field_magnetic_field(GetInstance(), t, x, 0.0, z, out Vec3 b));
        return (float)b.Y;
    }

    /// <summary>The stream function at (x, z) and time t: its level lines are the electric field lines.</summary>
    public double StreamFunction(double t, double x, double z)
    {
        Ensure(velora_complete_dipole_field_stream_function(GetInstance(), t, x, z, out double psi));
        return psi;
    }

    private static readonly NativeGrid Calls = new(&velora_complete_dipole_field_grid, &velora_complete_dipole_field_grid_f32,
                                                   &velora_complete_dipole_field_values_per_point);

    /// <summary>The values a grid of <paramref name="quantity"/> holds for each point: one per selected component.</summary>
    /// <exception cref="ArgumentException">The mask selects a component beyond x, y, z.</exception>
    public static int ValuesPerPoint(CompleteDipoleQuantity quantity, VectorComponents components = VectorComponents.All) =>
        Calls.ValuesPerPoint((int)quantity, components);

    /// <summary>
    /// Refills <paramref name="lines"/> with the electric field lines at time t inside the grid's
    /// rectangle: the level lines ±k·levelStep (k = 1 … levelCount ≤ 1024) of the stream function,
    /// contoured on the grid (at most 2¹⁹ nodes, and cells · 2 · levelCount at most 2²¹), kept out of
    /// a disk of sourceRadius (at least one cell diagonal) about the dipole. Far away the stream
    /// function stays within ω·p0/c, so levelStep = ω·p0/(c·n) draws n lines in each loop that
    /// leaves the dipole. Every point of accepted lines is finite.
    /// </summary>
    /// <exception cref="ArgumentException">An argument outside those ranges, a wave whose stream function
    /// would overflow (|p0|/r + ω·|p0|/c beyond the excluded disk above double.MaxValue / 16), or lines
    /// that would not be finite; the lines are left as they were (and so on any other failure).</exception>
    public void CalculateFieldLines(double t, in PlaneGrid grid, double levelStep, uint levelCount, double sourceRadius, FieldLines lines)
    {
        // A disposed wrapper reports that first, whatever else is wrong with the call.
        IntPtr self = GetInstance();
        ArgumentNullException.ThrowIfNull(lines);
        PlaneGrid view = grid;
        Ensure(velora_complete_dipole_field_field_lines(self, t, &view, levelStep, levelCount, sourceRadius, lines.GetInstance()));
    }
}
