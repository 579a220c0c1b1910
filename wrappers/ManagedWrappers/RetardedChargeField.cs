using System;
using System.Drawing;
using static ManagedWrappers.NativeMethods;
using static ManagedWrappers.NativeStatus;

namespace ManagedWrappers;

/// <summary>
/// The exact retarded field of a charge q moving as A·cos(ωt) along z, its field travelling at
/// speed c, in a plane through its axis: points are (x, z), the electric field is (E_x, E_z) and
/// the magnetic field its y component, in the units of <see cref="CompleteDipoleField"/>. At the
/// charge itself the field is NaN.
/// </summary>
/// <remarks>The grid forms work as those of <see cref="CompleteDipoleField"/>.</remarks>
public unsafe class RetardedChargeField : GridFieldWrapper<Velora.RetardedChargeField, RetardedChargeQuantity>
{
    /// <summary>Creates the native model, owned until <see cref="ManagedWrapperBase{T}.Dispose()"/>.</summary>
    /// <exception cref="ArgumentException">A parameter is not finite, c ≤ 0, or |A·ω| ≥ c.</exception>
    public RetardedChargeField(double charge, double movementAmplitude, double circularFrequency, double speed)
        : base(Create(charge, movementAmplitude, circularFrequency, speed), Calls)
    {
    }

    private static IntPtr Create(double charge, double movementAmplitude, double circularFrequency, double speed)
    {
        Ensure(velora_retarded_charge_field_create(charge, movementAmplitude, circularFrequency, speed, out IntPtr field));
        return field;
    }

    /// <summary>The height of the charge at time t.</summary>
    public float ZCoordinate(double t)
    {
        Ensure(velora_retarded_charge_field_z_coordinate(GetInstance(), t, out double z));
        return (float)z;
    }

    /// <summary>The time at which the field reaching (x, z) at time t left the charge.</summary>
    public double RetardedTime(double t, double x, double z)
    {
        Ensure(velora_retarded_charge_field_retarded_time(GetInstance(), t, x, 0.0, z, out double tr));
        return tr;
    }

    /// <summary>The electric field (E_x, E_z) at (x, z) and time t.</summary>
    public PointF ElectricField(double t, double x, double z)
    {
        Ensure(velora_retarded_charge_field_electric_field(GetInstance(), t, x, 0.0, z, out Vec3 e));
        return new PointF((float)e.X, (float)e.Z);
    }

    /// <summary>The magnetic field's y component at (x, z) and time t.</summary>
    public float MagneticField(double t, double x, double z)
    {
        Ensure(velora_retarded_charge_field_magnetic_field(GetInstance(), t, x, 0.0, z, out Vec3 b));
        return (float)b.Y;
    }

    private static readonly NativeGrid Calls = new(&velora_retarded_charge_field_grid, &velora_retarded_charge_field_grid_f32,
                                                   &velora_retarded_charge_field_values_per_point);

    /// <summary>The values a grid of <paramref name="quantity"/> holds for each point: one per selected component.</summary>
    /// <exception cref="ArgumentException">The mask selects a component beyond x, y, z.</exception>
    public static int ValuesPerPoint(RetardedChargeQuantity quantity, VectorComponents components = VectorComponents.All) =>
        Calls.ValuesPerPoint((int)quantity, components);

    /// <summary>
    /// Refills <paramref name="lines"/> with <paramref name="seedCount"/> (1 … 1024) electric field
    /// lines at time t, traced from a circle of <paramref name="seedRadius"/> about the charge to the
    /// edge of the view [xMin, xMax] × [zMin, zMax], each step's error below
    /// <paramref name="tolerance"/> times the view's diagonal (at least 1e-12), at most
    /// <paramref name="maxStepsPerLine"/> (at least 1) steps each, and seedCount · maxStepsPerLine
    /// at most 2¹⁶. Every point of accepted lines is finite.
    /// </summary>
    /// <exception cref="ArgumentException">An argument outside those ranges, or lines that would not be
    /// finite; the lines are left as they were (and so on any other failure).</exception>
    public void CalculateFieldLines(double t, double xMin, double zMin, double xMax, double zMax, uint seedCount,
                                    double seedRadius, FieldLines lines, double tolerance = 1e-6, uint maxStepsPerLine = 2000)
    {
        // A disposed wrapper reports that first, whatever else is wrong with the call.
        IntPtr self = GetInstance();
        ArgumentNullException.ThrowIfNull(lines);
        Ensure(velora_retarded_charge_field_field_lines(self, t, xMin, zMin, xMax, zMax, seedCount, seedRadius,
                                                  tolerance, maxStepsPerLine, lines.GetInstance()));
    }
}
