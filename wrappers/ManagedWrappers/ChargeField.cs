using System;
using System.Drawing;
using static ManagedWrappers.NativeMethods;
using static ManagedWrappers.NativeStatus;

namespace ManagedWrappers;

/// <summary>
/// The field of one point charge oscillating as A·cos(ωt) along z, in a plane through its axis:
/// points are (x, z) with x the signed distance from the axis.
/// </summary>
public class ChargeField : ManagedWrapperBase<Velora.ChargeField>
{
    /// <summary>Creates the native charge model, owned until <see cref="ManagedWrapperBase{T}.Dispose()"/>.</summary>
    public ChargeField(double charge, double movementAmplitude, double circularFrequency)
        : base(Create(charge, movementAmplitude, circularFrequency))
    {
    }

    private static IntPtr Create(double charge, double movementAmplitude, double circularFrequency)
    {
        Ensure(velora_charge_field_create(charge, movementAmplitude, circularFrequency, out IntPtr field));
        return field;
    }

    /// <summary>The planar electric field (x, z) at time t.</summary>
    public PointF ElectricField(double t, double x, double z)
    {
        Ensure(velora_charge_field_electric_field(GetInstance(), t, x, z, out Vec2 v));
        return ManagedWrappersMarshal.GetPointFFromVeloraPoint(v);
    }

    /// <summary>The unit vector from the charge towards (x, z) at time t.</summary>
    public PointF ElectricFieldNormalized(double t, double x, double z)
    {
        Ensure(velora_charge_field_electric_field_direction(GetInstance(), t, x, z, out Vec2 v));
        return ManagedWrappersMarshal.GetPointFFromVeloraPoint(v);
    }

    /// <summary>The signed planar magnetic field at time t.</summary>
    public float MagneticField(double t, double x, double z)
    {
        Ensure(velora_charge_field_magnetic_field(GetInstance(), t, x, z, out double b));
        return (float)b;
    }

    /// <summary>The size of the planar magnetic field without its time factor.</summary>
    public float MagneticFieldAmplitude(double t, double x, double z)
    {
        Ensure(velora_charge_field_magnetic_field_amplitude(GetInstance(), t, x, z, out double a));
        return (float)a;
    }

    /// <summary>
    /// The magnetic field divided by its amplitude: sin(ωt) for x &gt; 0, −sin(ωt) otherwise, and
    /// NaN where the amplitude is zero.
    /// </summary>
    public float MagneticFieldNormalized(double t, double x, double z)
    {
        Ensure(velora_charge_field_magnetic_field(GetInstance(), t, x, z, out double b));
        Ensure(velora_charge_field_magnetic_field_amplitude(GetInstance(), t, x, z, out double a));
        // The quotient is formed in double and only then narrowed.
        return (float)(b / a);
    }

    /// <summary>The height of the charge at time t.</summary>
    public float ZCoordinate(double t)
    {
        Ensure(velora_charge_field_z_coordinate(GetInstance(), t, out double z));
        return (float)z;
    }

    /// <summary>The height of the charge at time t in units of the movement amplitude.</summary>
    public float ZCoordinateNormalized(double t)
    {
        Ensure(velora_charge_field_z_coordinate_normalized(GetInstance(), t, out double z));
        return (float)z;
    }
}
