using System;
using System.Collections.Generic;
using System.Drawing;
using Xunit;

namespace ManagedWrappers.Tests;

public sealed class VeloraAPITests : IDisposable
{
    private readonly VeloraAPI api = new();

    public void Dispose() => api.Dispose();

    // A point and a time at which every component of the fields is non-zero and distinct, so that
    // taking the wrong component shows.
    private const double T = 0.4, X = 1.3, Y = 0.7, Z = 2.1;

    private static readonly Dictionary<string, (Func<VeloraAPI, PointF> Managed, Func<VeloraAPI, Vec3> Native, bool Xz)> VectorQueries = new()
    {
        ["XZPlaneGetElectricAmplitude"] = (a => a.XZPlaneGetElectricAmplitude(X, Y, Z), a => Native.ElectricAmplitude(a, X, Y, Z), true),
        ["XYPlaneGetElectricAmplitude"] = (a => a.XYPlaneGetElectricAmplitude(X, Y, Z), a => Native.ElectricAmplitude(a, X, Y, Z), false),
        ["XYPlaneGetMagneticAmplitude"] = (a => a.XYPlaneGetMagneticAmplitude(X, Y, Z), a => Native.MagneticAmplitude(a, X, Y, Z), false),
        ["XZPlaneGetElectricField"] = (a => a.XZPlaneGetElectricField(T, X, Y, Z), a => Native.Query(a, NativeMethods.velora_api_get_electric_field, T, X, Y, Z), true),
        ["XZPlaneGetNormalizedElectricField"] = (a => a.XZPlaneGetNormalizedElectricField(T, X, Y, Z), a => Native.Query(a, NativeMethods.velora_api_get_normalized_electric_field, T, X, Y, Z), true),
    };

    private static readonly Dictionary<string, (Func<VeloraAPI, float> Managed, Func<VeloraAPI, Vec3> Native)> MagneticScalarQueries = new()
    {
        ["XZPlaneGetMagneticAmplitude"] = (a => a.XZPlaneGetMagneticAmplitude(X, Y, Z), a => Native.MagneticAmplitude(a, X, Y, Z)),
        ["XZPlaneGetMagneticField"] = (a => a.XZPlaneGetMagneticField(T, X, Y, Z), a => Native.Query(a, NativeMethods.velora_api_get_magnetic_field, T, X, Y, Z)),
        ["XZPlaneGetNormalizedMagneticField"] = (a => a.XZPlaneGetNormalizedMagneticField(T, X, Y, Z), a => Native.Query(a, NativeMethods.velora_api_get_normalized_magnetic_field, T, X, Y, Z)),
    };

    public static TheoryData<string> VectorQueryNames => new(VectorQueries.Keys);

    public static TheoryData<string> MagneticScalarQueryNames => new(MagneticScalarQueries.Keys);

    [Theory]
    [MemberData(nameof(VectorQueryNames))]
    public void VectorQueriesFollowThePlaneRule(string name)
    {
        var (managed, native, xz) = VectorQueries[name];
        api.SetWaveData(1.7, 0.9);

        Vec3 v = native(api);
        PointF p = managed(api);

        FloatAssert.Same((float)v.X, p.X);
        FloatAssert.Same(xz ? (float)v.Z : (float)v.Y, p.Y);
        Assert.NotEqual((float)v.Y, (float)v.Z);
    }

    [Theory]
    [MemberData(nameof(MagneticScalarQueryNames))]
    public void MagneticScalarsAreTheYComponent(string name)
    {
        var (managed, native) = MagneticScalarQueries[name];
        api.SetWaveData(1.7, 0.9);

        Vec3 v = native(api);

        FloatAssert.Same((float)v.Y, managed(api));
        Assert.NotEqual((float)v.X, (float)v.Y);
    }

    [Fact]
    public void DoubleQueriesAreNotNarrowedAndIntensityIs()
    {
        api.SetWaveData(1.7, 0.9);

        NativeStatus.Ensure(NativeMethods.velora_api_get_current_dipole_moment(api.GetInstance(), T, out double moment));
        NativeStatus.Ensure(NativeMethods.velora_api_get_time(api.GetInstance(), X, Z, out double time));
        NativeStatus.Ensure(NativeMethods.velora_api_get_intensity_for_direction(api.GetInstance(), T, out double factor));
        NativeStatus.Ensure(NativeMethods.velora_api_get_intensity(api.GetInstance(), X, Y, Z, out double intensity));

        Assert.Equal(moment, api.GetCurrentDipoleMoment(T));
        Assert.Equal(time, api.GetTime(X, Z));
        Assert.Equal(factor, api.GetIntensityForDirection(T));
        FloatAssert.Same((float)intensity, api.GetIntensity(X, Y, Z));
        // The values need more than single precision, so narrowing them would show.
        Assert.NotEqual((double)(float)time, api.GetTime(X, Z));
    }

    [Fact]
    public void SetWaveDataPassesFrequencySpeedAndUnitMoment()
    {
        api.SetWaveData(1, 2);

        Assert.Equal(2.5, api.GetTime(3, 4), 12);
        Assert.Equal(1.0, api.GetCurrentDipoleMoment(0));
        Assert.Equal(-1.0, api.GetCurrentDipoleMoment(Math.PI));

        api.SetWaveData(2, 1);
        Assert.Equal(-1.0, api.GetCurrentDipoleMoment(Math.PI / 2), 12);
    }

    [Fact]
    public void PointQueriesAtAKnownPoint()
    {
        api.SetWaveData(1, 1);

        PointF xzElectric = api.XZPlaneGetElectricAmplitude(3, 0, 4);
        PointF xyElectric = api.XYPlaneGetElectricAmplitude(3, 0, 4);
        PointF xyMagnetic = api.XYPlaneGetMagneticAmplitude(3, 0, 4);

        FloatAssert.Near(-0.096, xzElectric.X);
        FloatAssert.Near(0.072, xzElectric.Y);
        FloatAssert.Near(-0.096, xyElectric.X);
        FloatAssert.Near(0, xyElectric.Y);
        FloatAssert.Near(-0.12, api.XZPlaneGetMagneticAmplitude(3, 0, 4));
        FloatAssert.Near(0, xyMagnetic.X);
        FloatAssert.Near(-0.12, xyMagnetic.Y);
        Assert.Equal(5.0, api.GetTime(3, 4), 12);
    }

    [Fact]
    public void NewFacadeHasZeroRadiiAndEmptyLists()
    {
        Assert.Equal(0f, api.XZPlanePhaseSurfaceRadius());
        Assert.Equal(0f, api.XYPlanePhaseSurfaceRadius());
        Assert.Equal(0f, api.XZPlaneEqualIntensitySurfaceRadius());
        Assert.Equal(0f, api.XYPlaneEqualIntensitySurfaceInnerRadius());
        Assert.Equal(0f, api.XYPlaneEqualIntensitySurfaceOuterRadius());

        Assert.Empty(api.XZPlaneGetElectricAmplitudes());
        Assert.Empty(api.XZPlaneGetAmplitudesOriginPoints());
        Assert.Empty(api.XYPlaneGetMagneticAmplitudes());
        Assert.Empty(api.XYPlaneGetAmplitudesOriginPoints());
        Assert.Empty(api.XZPlaneGetMagneticAmplitudes(out float xzMaximum));
        Assert.Empty(api.XYPlaneGetElectricAmplitudes(out float xyMaximum));
        Assert.Equal(0f, xzMaximum);
        Assert.Equal(0f, xyMaximum);
    }

    [Fact]
    public void RadiiAreTheNativeOnesNarrowed()
    {
        api.SetWaveData(1, 1);
        api.SetUpXYPlane(3, 0.25);

        api.CalculatePhaseSurface(5);
        FloatAssert.Near(5, api.XZPlanePhaseSurfaceRadius());
        FloatAssert.Near(4, api.XYPlanePhaseSurfaceRadius());

        api.CalculateEqualIntensitySurface(1e-4);
        IntPtr native = api.GetInstance();
        NativeStatus.Ensure(NativeMethods.velora_api_xz_plane_equal_intensity_surface_radius(native, out double r));
        NativeStatus.Ensure(NativeMethods.velora_api_xy_plane_equal_intensity_surface_inner_radius(native, out double inner));
        NativeStatus.Ensure(NativeMethods.velora_api_xy_plane_equal_intensity_surface_outer_radius(native, out double outer));
        Assert.True(inner < outer);
        FloatAssert.Same((float)r, api.XZPlaneEqualIntensitySurfaceRadius());
        FloatAssert.Same((float)inner, api.XYPlaneEqualIntensitySurfaceInnerRadius());
        FloatAssert.Same((float)outer, api.XYPlaneEqualIntensitySurfaceOuterRadius());
        // The phase radii keep their values.
        FloatAssert.Near(5, api.XZPlanePhaseSurfaceRadius());
    }

    [Fact]
    public void EveryGetterReturnsAFreshArray()
    {
        WorkedFrame.Run(api);

        var getters = new List<Func<Array>>
        {
            api.XZPlaneGetElectricAmplitudes,
            () => api.XZPlaneGetMagneticAmplitudes(out _),
            api.XZPlaneGetAmplitudesOriginPoints,
            () => api.XYPlaneGetElectricAmplitudes(out _),
            api.XYPlaneGetMagneticAmplitudes,
            api.XYPlaneGetAmplitudesOriginPoints,
            () => api.PlotIntensity(5),
        };
        foreach (Func<Array> get in getters)
        {
            Array first = get();
            Array second = get();
            Assert.NotSame(first, second);
            Assert.Equal(first, second);
            Array.Clear(first);
            Assert.NotEqual(first, get());
        }
    }

    [Fact]
    public void ArraysAlreadyReturnedSurviveTheNextComputation()
    {
        api.SetWaveData(1, 1);
        api.CalculatePhaseSurface(5);
        api.CalculateFieldAmplitudes(2, 0);
        PointF[] before = api.XZPlaneGetAmplitudesOriginPoints();
        PointF[] copy = (PointF[])before.Clone();

        api.CalculatePhaseSurface(7);
        api.CalculateFieldAmplitudes(5, 0);

        Assert.Equal(copy, before);
        Assert.Equal(24, api.XZPlaneGetAmplitudesOriginPoints().Length);
    }

    [Theory]
    [InlineData(0u)]
    [InlineData(2u)]
    [InlineData(9u)]
    [InlineData(1000u)]
    public void PlotIntensityIsTheNativeListNarrowed(uint points)
    {
        Vec2[] native = Native.PlotIntensity(api, points);

        PointF[] plot = api.PlotIntensity(points);

        Assert.Equal(native.Length, plot.Length);
        for (int i = 0; i < native.Length; i++)
        {
            FloatAssert.Same((float)native[i].X, plot[i].X);
            FloatAssert.Same((float)native[i].Y, plot[i].Y);
        }
    }

    [Fact]
    public void PlotIntensityOfFivePointsTracesBothLobes()
    {
        PointF[] plot = api.PlotIntensity(5);

        double[][] expected = [[1, 0], [0, 0], [-1, 0], [0, 0], [1, 0]];
        Assert.Equal(expected.Length, plot.Length);
        for (int i = 0; i < expected.Length; i++)
        {
            FloatAssert.Near(expected[i][0], plot[i].X, 1e-12 + 1e-7);
            FloatAssert.Near(expected[i][1], plot[i].Y, 1e-12 + 1e-7);
        }
    }
}
