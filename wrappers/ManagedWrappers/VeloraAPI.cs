using System;
using System.Drawing;
using static ManagedWrappers.NativeMethods;
using static ManagedWrappers.NativeStatus;

namespace ManagedWrappers;

/// <summary>
/// The computation facade of the dipole view: wave set-up, surfaces, amplitude maps with their
/// maxima, surface radii, point queries and the intensity polar plot.
/// </summary>
/// <remarks>
/// Each operation calls its native operation on the caller's thread with the arguments in the
/// order given. Operations named XZPlane… return a 3-D vector v as (v.x, v.z) and the magnetic
/// quantity, perpendicular to that plane, as v.y; operations named XYPlane… return (v.x, v.y).
/// Every returned array is new. Native failures arrive as exceptions: a query that needs wave data
/// before <see cref="SetWaveData"/> throws <see cref="InvalidOperationException"/>, an impossible
/// count <see cref="OutOfMemoryException"/> or <see cref="ArgumentOutOfRangeException"/>.
/// </remarks>
public class VeloraAPI : ManagedWrapperBase<Velora.VeloraAPI>
{
    // The front-end works with a unit dipole moment.
    private const double DipoleMomentAmplitude = 1.0;

    /// <summary>Creates a new native facade, owned until <see cref="ManagedWrapperBase{T}.Dispose()"/>.</summary>
    public VeloraAPI()
        : base(Create())
    {
    }

    private static IntPtr Create()
    {
        Ensure(velora_api_create(out IntPtr api));
        return api;
    }

    // ---- Set-up and computing calls ----

    /// <summary>Sets the wave parameters, with dipole-moment amplitude 1.0.</summary>
    public void SetWaveData(double circularFrequency, double speed) =>
        Ensure(velora_api_set_wave_data(GetInstance(), circularFrequency, speed, DipoleMomentAmplitude));

    /// <summary>Sets the height of the XY plane; <paramref name="step"/> has no effect.</summary>
    public void SetUpXYPlane(double height, double step) =>
        Ensure(velora_api_set_up_xy_plane(GetInstance(), height, step));

    /// <summary>Makes the surface of constant phase at time <paramref name="t"/> current.</summary>
    public void CalculatePhaseSurface(double t) =>
        Ensure(velora_api_calculate_phase_surface(GetInstance(), t));

    /// <summary>Makes the surface of equal <paramref name="intensity"/> current.</summary>
    public void CalculateEqualIntensitySurface(double intensity) =>
        Ensure(velora_api_calculate_equal_intensity_surface(GetInstance(), intensity));

    /// <summary>Fills the six amplitude and origin-point lists for the current surface.</summary>
    public void CalculateFieldAmplitudes(uint xzPlanePoints, uint xyPlanePoints) =>
        Ensure(velora_api_calculate_field_amplitudes(GetInstance(), xzPlanePoints, xyPlanePoints));

    // ---- Surface radii ----

    /// <summary>Radius of the phase surface in the XZ plane.</summary>
    public float XZPlanePhaseSurfaceRadius()
    {
        Ensure(velora_api_xz_plane_phase_surface_radius(GetInstance(), out double r));
        return (float)r;
    }

    /// <summary>Radius of the circle in which the phase surface cuts the XY plane.</summary>
    public float XYPlanePhaseSurfaceRadius()
    {
        Ensure(velora_api_xy_plane_phase_surface_radius(GetInstance(), out double r));
        return (float)r;
    }

    /// <summary>Radius of each circle of the equal-intensity line in the XZ plane.</summary>
    public float XZPlaneEqualIntensitySurfaceRadius()
    {
        Ensure(velora_api_xz_plane_equal_intensity_surface_radius(GetInstance(), out double r));
        return (float)r;
    }

    /// <summary>Inner radius of the ring in which the equal-intensity surface cuts the XY plane.</summary>
    public float XYPlaneEqualIntensitySurfaceInnerRadius()
    {
        Ensure(velora_api_xy_plane_equal_intensity_surface_inner_radius(GetInstance(), out double r));
        return (float)r;
    }

    /// <summary>Outer radius of the ring in which the equal-intensity surface cuts the XY plane.</summary>
    public float XYPlaneEqualIntensitySurfaceOuterRadius()
    {
        Ensure(velora_api_xy_plane_equal_intensity_surface_outer_radius(GetInstance(), out double r));
        return (float)r;
    }

    // ---- Result lists of the last CalculateFieldAmplitudes ----

    /// <summary>The electric amplitudes (x, z) along the surface line.</summary>
    public PointF[] XZPlaneGetElectricAmplitudes()
    {
        Ensure(velora_api_xz_plane_electric_amplitudes(GetInstance(), out IntPtr data, out nuint length));
        return ManagedWrappersMarshal.GetArrayFromVeloraPointVector(NativeList.View<Vec2>(data, length));
    }

    /// <summary>The magnetic amplitudes (their y component) along the surface line.</summary>
    /// <param name="maximum">The largest element, or 0 when no element is positive.</param>
    public float[] XZPlaneGetMagneticAmplitudes(out float maximum)
    {
        Ensure(velora_api_xz_plane_magnetic_amplitudes(GetInstance(), out IntPtr data, out nuint length));
        return NarrowWithMaximum(NativeList.View<double>(data, length), out maximum);
    }

    /// <summary>The points of the XZ plane to which the XZ amplitudes belong.</summary>
    public PointF[] XZPlaneGetAmplitudesOriginPoints()
    {
        Ensure(velora_api_xz_plane_amplitudes_origin_points(GetInstance(), out IntPtr data, out nuint length));
        return ManagedWrappersMarshal.GetArrayFromVeloraPointVector(NativeList.View<Vec2>(data, length));
    }

    /// <summary>The y components of the electric amplitudes around the XY-plane section.</summary>
    /// <param name="maximum">The largest element, or 0 when no element is positive.</param>
    public float[] XYPlaneGetElectricAmplitudes(out float maximum)
    {
        Ensure(velora_api_xy_plane_electric_amplitudes(GetInstance(), out IntPtr data, out nuint length));
        return SecondComponentsWithMaximum(NativeList.View<Vec2>(data, length), out maximum);
    }

    /// <summary>The magnetic amplitudes (x, y) around the XY-plane section.</summary>
    public PointF[] XYPlaneGetMagneticAmplitudes()
    {
        Ensure(velora_api_xy_plane_magnetic_amplitudes(GetInstance(), out IntPtr data, out nuint length));
        return ManagedWrappersMarshal.GetArrayFromVeloraPointVector(NativeList.View<Vec2>(data, length));
    }

    /// <summary>The points of the XY plane to which the XY amplitudes belong.</summary>
    public PointF[] XYPlaneGetAmplitudesOriginPoints()
    {
        Ensure(velora_api_xy_plane_amplitudes_origin_points(GetInstance(), out IntPtr data, out nuint length));
        return ManagedWrappersMarshal.GetArrayFromVeloraPointVector(NativeList.View<Vec2>(data, length));
    }

    // ---- Point queries ----

    /// <summary>The electric field amplitude at (x, y, z), as (x, z).</summary>
    public PointF XZPlaneGetElectricAmplitude(double x, double y, double z)
    {
        Ensure(velora_api_get_electric_amplitude(GetInstance(), x, y, z, out Vec3 v));
        return new PointF((float)v.X, (float)v.Z);
    }

    /// <summary>The y component of the magnetic field amplitude at (x, y, z).</summary>
    public float XZPlaneGetMagneticAmplitude(double x, double y, double z)
    {
        Ensure(velora_api_get_magnetic_amplitude(GetInstance(), x, y, z, out Vec3 v));
        return (float)v.Y;
    }

    /// <summary>The electric field amplitude at (x, y, z), as (x, y).</summary>
    public PointF XYPlaneGetElectricAmplitude(double x, double y, double z)
    {
        Ensure(velora_api_get_electric_amplitude(GetInstance(), x, y, z, out Vec3 v));
        return new PointF((float)v.X, (float)v.Y);
    }

    /// <summary>The magnetic field amplitude at (x, y, z), as (x, y).</summary>
    public PointF XYPlaneGetMagneticAmplitude(double x, double y, double z)
    {
        Ensure(velora_api_get_magnetic_amplitude(GetInstance(), x, y, z, out Vec3 v));
        return new PointF((float)v.X, (float)v.Y);
    }

    /// <summary>The electric field at time t and (x, y, z), as (x, z).</summary>
    public PointF XZPlaneGetElectricField(double t, double x, double y, double z)
    {
        Ensure(velora_api_get_electric_field(GetInstance(), t, x, y, z, out Vec3 v));
        return new PointF((float)v.X, (float)v.Z);
    }

    /// <summary>The normalised electric field at time t and (x, y, z), as (x, z).</summary>
    public PointF XZPlaneGetNormalizedElectricField(double t, double x, double y, double z)
    {
        Ensure(velora_api_get_normalized_electric_field(GetInstance(), t, x, y, z, out Vec3 v));
        return new PointF((float)v.X, (float)v.Z);
    }

    /// <summary>The y component of the magnetic field at time t and (x, y, z).</summary>
    public float XZPlaneGetMagneticField(double t, double x, double y, double z)
    {
        Ensure(velora_api_get_magnetic_field(GetInstance(), t, x, y, z, out Vec3 v));
        return (float)v.Y;
    }

    /// <summary>The y component of the normalised magnetic field at time t and (x, y, z).</summary>
    public float XZPlaneGetNormalizedMagneticField(double t, double x, double y, double z)
    {
        Ensure(velora_api_get_normalized_magnetic_field(GetInstance(), t, x, y, z, out Vec3 v));
        return (float)v.Y;
    }

    /// <summary>The dipole moment at time <paramref name="t"/>, unrounded.</summary>
    public double GetCurrentDipoleMoment(double t)
    {
        Ensure(velora_api_get_current_dipole_moment(GetInstance(), t, out double p));
        return p;
    }

    /// <summary>The travel time of the wave to the XZ point (x, z), unrounded.</summary>
    public double GetTime(double x, double z)
    {
        Ensure(velora_api_get_time(GetInstance(), x, z, out double time));
        return time;
    }

    /// <summary>The intensity at (x, y, z).</summary>
    public float GetIntensity(double x, double y, double z)
    {
        Ensure(velora_api_get_intensity(GetInstance(), x, y, z, out double intensity));
        return (float)intensity;
    }

    /// <summary>The directional intensity factor for a polar angle, unrounded.</summary>
    public double GetIntensityForDirection(double polarAngle)
    {
        Ensure(velora_api_get_intensity_for_direction(GetInstance(), polarAngle, out double factor));
        return factor;
    }

    // ---- Polar plot ----

    /// <summary>The radiation pattern as a closed polar curve of <paramref name="points"/> points.</summary>
    public PointF[] PlotIntensity(uint points)
    {
        Ensure(velora_api_plot_intensity(GetInstance(), points, out IntPtr list));
        try
        {
            Ensure(velora_point_list_data(list, out IntPtr data, out nuint length));
            return ManagedWrappersMarshal.GetArrayFromVeloraPointVector(NativeList.View<Vec2>(data, length));
        }
        finally
        {
            velora_point_list_destroy(list);
        }
    }

    // ---- The maximum rule of the two scalar lists ----
    // m starts at 0 and grows only by an ordered greater-than between narrowed values, so a
    // negative element never counts and a NaN never wins.

    internal static float[] NarrowWithMaximum(ReadOnlySpan<double> values, out float maximum)
    {
        // Every element is written, so the runtime need not zero the array first.
        var result = GC.AllocateUninitializedArray<float>(values.Length);
        maximum = Narrowing.NarrowWithMaximum(values, result);
        return result;
    }

    internal static float[] SecondComponentsWithMaximum(ReadOnlySpan<Vec2> points, out float maximum)
    {
        var result = GC.AllocateUninitializedArray<float>(points.Length);
        maximum = Narrowing.SecondComponentsWithMaximum(points, result);
        return result;
    }
}
