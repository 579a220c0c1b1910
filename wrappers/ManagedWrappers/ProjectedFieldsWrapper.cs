using System;
using System.Drawing;
using static ManagedWrappers.NativeMethods;
using static ManagedWrappers.NativeStatus;

namespace ManagedWrappers;

/// <summary>
/// The oscillating charge drawn through an oblique projection: x along (1, 0), y along (0, 1) and
/// z along (−cos 30°, −sin 30°), the spatial origin drawn at the centre offset. The fields are
/// evaluated at an observation point, which starts at the origin.
/// </summary>
public class ProjectedFieldsWrapper : ManagedWrapperBase<Velora.ProjectedChargeFields>
{
    // π/6: the drawing angle of the z axis is fixed for the front-end.
    private const double ZAxisAngle = 0.5235987755982988;

    /// <summary>Creates the native projected fields, owned until <see cref="ManagedWrapperBase{T}.Dispose()"/>.</summary>
    public ProjectedFieldsWrapper(double charge, double amplitude, double frequency, double centerOffsetX, double centerOffsetY)
        : base(Create(charge, amplitude, frequency, centerOffsetX, centerOffsetY))
    {
    }

    private static IntPtr Create(double charge, double amplitude, double frequency, double centerOffsetX, double centerOffsetY)
    {
        Ensure(velora_projected_fields_create(charge, amplitude, frequency, centerOffsetX, centerOffsetY, ZAxisAngle, out IntPtr fields));
        return fields;
    }

    /// <summary>The drawing position of the spatial origin.</summary>
    public PointF CenterOffset()
    {
        Ensure(velora_projected_fields_center_offset(GetInstance(), out Vec2 v));
        return ManagedWrappersMarshal.GetPointFFromVeloraPoint(v);
    }

    /// <summary>The drawing of the unit vector along x.</summary>
    public PointF XAxisDirection()
    {
        Ensure(velora_projected_fields_x_axis_direction(GetInstance(), out Vec2 v));
        return ManagedWrappersMarshal.GetPointFFromVeloraPoint(v);
    }

    /// <summary>The drawing of the unit vector along y.</summary>
    public PointF YAxisDirection()
    {
        Ensure(velora_projected_fields_y_axis_direction(GetInstance(), out Vec2 v));
        return ManagedWrappersMarshal.GetPointFFromVeloraPoint(v);
    }

    /// <summary>The drawing of the unit vector along z.</summary>
    public PointF ZAxisDirection()
    {
        Ensure(velora_projected_fields_z_axis_direction(GetInstance(), out Vec2 v));
        return ManagedWrappersMarshal.GetPointFFromVeloraPoint(v);
    }

    /// <summary>Moves the observation point to (x, y, z) in space.</summary>
    public void SetObservationPoint(double x, double y, double z) =>
        Ensure(velora_projected_fields_set_observation_point(GetInstance(), x, y, z));

    /// <summary>The drawing position of the observation point.</summary>
    public PointF GetObservationPoint()
    {
        Ensure(velora_projected_fields_get_observation_point(GetInstance(), out Vec2 v));
        return ManagedWrappersMarshal.GetPointFFromVeloraPoint(v);
    }

    /// <summary>The drawing of the magnetic field at the observation point at time t.</summary>
    public PointF GetProjectedMagneticField(double t)
    {
        Ensure(velora_projected_fields_get_projected_magnetic_field(GetInstance(), t, out Vec2 v));
        return ManagedWrappersMarshal.GetPointFFromVeloraPoint(v);
    }

    /// <summary>The drawing of the electric field's time derivative at the observation point.</summary>
    public PointF GetProjectedElectricFieldDerivative(double t)
    {
        Ensure(velora_projected_fields_get_projected_electric_field_derivative(GetInstance(), t, out Vec2 v));
        return ManagedWrappersMarshal.GetPointFFromVeloraPoint(v);
    }

    /// <summary>The drawing of the energy-flux vector at the observation point at time t.</summary>
    public PointF GetPointingVector(double t)
    {
        Ensure(velora_projected_fields_get_pointing_vector(GetInstance(), t, out Vec2 v));
        return ManagedWrappersMarshal.GetPointFFromVeloraPoint(v);
    }
}
