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
/// Every returned array is new; the list getters also have overloads that write into the caller's
/// span. Native failures arrive as exceptions: before <see cref="SetWaveData"/> the point queries
/// (except <see cref="GetIntensityForDirection"/>), <see cref="GetCurrentDipoleMoment"/>, both
/// surface calculations and <see cref="CalculateFieldAmplitudes"/> throw
/// <see cref="InvalidOperationException"/>, as does <see cref="CalculateFieldAmplitudes"/> before a
/// surface; the list getters then give empty lists, the radii 0, and <see cref="PlotIntensity"/> its
/// full curve. A count whose results neither a .NET array nor the machine can hold throws
/// <see cref="OutOfMemoryException"/> (or <see cref="ArgumentOutOfRangeException"/>).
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
    /// <exception cref="OutOfMemoryException">
    /// A list would be longer than a .NET array can be: refused before any native work, the lists
    /// of the last frame kept. Or the frame needs more memory than the machine has.
    /// </exception>
    public void CalculateFieldAmplitudes(uint xzPlanePoints, uint xyPlanePoints)
    {
        IntPtr api = GetInstance();
        // The XZ lists have 4·(n + 1) entries; the XY lists one ring of xyPlanePoints entries per
        // section point, two for the equal-intensity surface.
        NativeList.EnsureArrayCanHold(4 * ((ulong)xzPlanePoints + 1), nameof(CalculateFieldAmplitudes),
                                      $"each XZ list of {xzPlanePoints} line steps");
        NativeList.EnsureArrayCanHold(2 * (ulong)xyPlanePoints, nameof(CalculateFieldAmplitudes),
                                      $"each XY list of two rings of {xyPlanePoints} copies");
        Ensure(velora_api_calculate_field_amplitudes(api, xzPlanePoints, xyPlanePoints));
    }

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
        return ManagedWrappersMarshal.NarrowWithMaximum(NativeList.View<double>(data, length), out maximum);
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
        return ManagedWrappersMarshal.SecondComponentsWithMaximum(NativeList.View<Vec2>(data, length), out maximum);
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

    // ---- The same lists written into the caller's buffers ----
    // For a frame loop that reuses its buffers: each overload writes the list into the start of
    // the destination and returns its length, allocating nothing. A destination shorter than the
    // list throws ArgumentException and nothing is written.

    /// <summary>As <see cref="XZPlaneGetElectricAmplitudes()"/>, into <paramref name="destination"/>; returns the count.</summary>
    /// <exception cref="ArgumentException">The destination is shorter than the list.</exception>
    public int XZPlaneGetElectricAmplitudes(Span<PointF> destination)
    {
        Ensure(velora_api_xz_plane_electric_amplitudes(GetInstance(), out IntPtr data, out nuint length));
        return ManagedWrappersMarshal.CopyPoints(NativeList.View<Vec2>(data, length), destination);
    }

    /// <summary>As <see cref="XZPlaneGetMagneticAmplitudes(out float)"/>, into <paramref name="destination"/>; returns the count.</summary>
    /// <param name="destination">Receives the narrowed amplitudes.</param>
    /// <param name="maximum">The largest element, or 0 when no element is positive.</param>
    /// <exception cref="ArgumentException">The destination is shorter than the list.</exception>
    public int XZPlaneGetMagneticAmplitudes(Span<float> destination, out float maximum)
    {
        Ensure(velora_api_xz_plane_magnetic_amplitudes(GetInstance(), out IntPtr data, out nuint length));
        return ManagedWrappersMarshal.NarrowWithMaximum(NativeList.View<double>(data, length), destination, out maximum);
    }

    /// <summary>As <see cref="XZPlaneGetAmplitudesOriginPoints()"/>, into <paramref name="destination"/>; returns the count.</summary>
    /// <exception cref="ArgumentException">The destination is shorter than the list.</exception>
    public int XZPlaneGetAmplitudesOriginPoints(Span<PointF> destination)
    {
        Ensure(velora_api_xz_plane_amplitudes_origin_points(GetInstance(), out IntPtr data, out nuint length));
        return ManagedWrappersMarshal.CopyPoints(NativeList.View<Vec2>(data, length), destination);
    }

    /// <summary>As <see cref="XYPlaneGetElectricAmplitudes(out float)"/>, into <paramref name="destination"/>; returns the count.</summary>
    /// <param name="destination">Receives the narrowed y components.</param>
    /// <param name="maximum">The largest element, or 0 when no element is positive.</param>
    /// <exception cref="ArgumentException">The destination is shorter than the list.</exception>
    public int XYPlaneGetElectricAmplitudes(Span<float> destination, out float maximum)
    {
        Ensure(velora_api_xy_plane_electric_amplitudes(GetInstance(), out IntPtr data, out nuint length));
        return ManagedWrappersMarshal.SecondComponentsWithMaximum(NativeList.View<Vec2>(data, length), destination, out maximum);
    }

    /// <summary>As <see cref="XYPlaneGetMagneticAmplitudes()"/>, into <paramref name="destination"/>; returns the count.</summary>
    /// <exception cref="ArgumentException">The destination is shorter than the list.</exception>
    public int XYPlaneGetMagneticAmplitudes(Span<PointF> destination)
    {
        Ensure(velora_api_xy_plane_magnetic_amplitudes(GetInstance(), out IntPtr data, out nuint length));
        return ManagedWrappersMarshal.CopyPoints(NativeList.View<Vec2>(data, length), destination);
    }

    /// <summary>As <see cref="XYPlaneGetAmplitudesOriginPoints()"/>, into <paramref name="destination"/>; returns the count.</summary>
    /// <exception cref="ArgumentException">The destination is shorter than the list.</exception>
    public int XYPlaneGetAmplitudesOriginPoints(Span<PointF> destination)
    {
        Ensure(velora_api_xy_plane_amplitudes_origin_points(GetInstance(), out IntPtr data, out nuint length));
        return ManagedWrappersMarshal.CopyPoints(NativeList.View<Vec2>(data, length), destination);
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
    /// <exception cref="OutOfMemoryException">
    /// More points than a .NET array can hold, refused before any native work; or more memory
    /// than the machine has.
    /// </exception>
    public PointF[] PlotIntensity(uint points)
    {
        IntPtr api = GetInstance();
        NativeList.EnsureArrayCanHold(points, nameof(PlotIntensity), $"the curve of {points} points");
        Ensure(velora_api_plot_intensity(api, points, out IntPtr list));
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
}
