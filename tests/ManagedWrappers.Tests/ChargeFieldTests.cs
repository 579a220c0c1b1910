using System;
using System.Collections.Generic;
using System.Drawing;
using Xunit;

namespace ManagedWrappers.Tests;

public class ChargeFieldTests
{
    private static float NarrowedNative(ChargeField c, Func<IntPtr, (NativeStatusCode Status, double Value)> call)
    {
        (NativeStatusCode status, double value) = call(c.GetInstance());
        NativeStatus.Ensure(status);
        return (float)value;
    }

    private static PointF NarrowedNative(ChargeField c, Func<IntPtr, (NativeStatusCode Status, Vec2 Value)> call)
    {
        (NativeStatusCode status, Vec2 v) = call(c.GetInstance());
        NativeStatus.Ensure(status);
        return new PointF((float)v.X, (float)v.Y);
    }

    // Arguments that differ from each other, so that a swapped pair shows.
    private const double Tt = 0.9, Xx = 1.1, Zz = -0.4;

    private static readonly Dictionary<string, (Func<ChargeField, float> Managed, Func<IntPtr, (NativeStatusCode, double)> Native)> Scalars = new()
    {
        ["MagneticField"] = (c => c.MagneticField(Tt, Xx, Zz), h => (NativeMethods.velora_charge_field_magnetic_field(h, Tt, Xx, Zz, out double v), v)),
        ["MagneticFieldAmplitude"] = (c => c.MagneticFieldAmplitude(Tt, Xx, Zz), h => (NativeMethods.velora_charge_field_magnetic_field_amplitude(h, Tt, Xx, Zz, out double v), v)),
        ["ZCoordinate"] = (c => c.ZCoordinate(Tt), h => (NativeMethods.velora_charge_field_z_coordinate(h, Tt, out double v), v)),
        ["ZCoordinateNormalized"] = (c => c.ZCoordinateNormalized(Tt), h => (NativeMethods.velora_charge_field_z_coordinate_normalized(h, Tt, out double v), v)),
    };

    private static readonly Dictionary<string, (Func<ChargeField, PointF> Managed, Func<IntPtr, (NativeStatusCode, Vec2)> Native)> Vectors = new()
    {
        ["ElectricField"] = (c => c.ElectricField(Tt, Xx, Zz), h => (NativeMethods.velora_charge_field_electric_field(h, Tt, Xx, Zz, out Vec2 v), v)),
        ["ElectricFieldNormalized"] = (c => c.ElectricFieldNormalized(Tt, Xx, Zz), h => (NativeMethods.velora_charge_field_electric_field_direction(h, Tt, Xx, Zz, out Vec2 v), v)),
    };

    public static TheoryData<string> ScalarNames => new(Scalars.Keys);

    public static TheoryData<string> VectorNames => new(Vectors.Keys);

    [Theory]
    [MemberData(nameof(ScalarNames))]
    public void ScalarsAreTheNativeValuesNarrowed(string name)
    {
        using var c = new ChargeField(1.5, 0.7, 2.3);
        var (managed, native) = Scalars[name];

        FloatAssert.Same(NarrowedNative(c, native), managed(c));
    }

    [Theory]
    [MemberData(nameof(VectorNames))]
    public void VectorsAreTheNativeValuesNarrowed(string name)
    {
        using var c = new ChargeField(1.5, 0.7, 2.3);
        var (managed, native) = Vectors[name];

        PointF expected = NarrowedNative(c, native);
        PointF actual = managed(c);

        FloatAssert.Same(expected.X, actual.X);
        FloatAssert.Same(expected.Y, actual.Y);
    }

    [Fact]
    public void FieldsOfTheChargeAtTheOrigin()
    {
        using var c = new ChargeField(1, 1, 1);
        double t = Math.PI / 2;

        PointF e = c.ElectricField(t, 3, 4);
        PointF d = c.ElectricFieldNormalized(t, 3, 4);
        FloatAssert.Near(3.0 / 125, e.X);
        FloatAssert.Near(4.0 / 125, e.Y);
        FloatAssert.Near(0.6, d.X);
        FloatAssert.Near(0.8, d.Y);
        FloatAssert.Near(3.0 / 125, c.MagneticFieldAmplitude(t, 3, 4));
        FloatAssert.Near(3.0 / 125, c.MagneticField(t, 3, 4));
        FloatAssert.Near(-3.0 / 125, c.MagneticField(t, -3, 4));
        FloatAssert.Near(3.0 / 125, c.MagneticFieldAmplitude(t, -3, 4));
    }

    [Fact]
    public void ConstructorArgumentsKeepTheirOrder()
    {
        using var c = new ChargeField(2, 3, 5);

        Assert.Equal(3f, c.ZCoordinate(0));
        FloatAssert.Near(-1, c.ZCoordinateNormalized(Math.PI / 5));
        FloatAssert.Near(-3, c.ZCoordinate(Math.PI / 5), 1e-6);
    }

    [Theory]
    [InlineData(0.7, 1.0)]
    [InlineData(0.7, -1.0)]
    [InlineData(2.0, 0.25)]
    [InlineData(2.0, -3.0)]
    public void MagneticFieldNormalizedIsSignedSine(double t, double x)
    {
        const double omega = 1.3;
        using var c = new ChargeField(0.8, 0.5, omega);

        FloatAssert.Near(Math.Sign(x) * Math.Sin(omega * t), c.MagneticFieldNormalized(t, x, 2.5), 1e-6);
    }

    [Fact]
    public void MagneticFieldNormalizedOnTheAxisIsNaN()
    {
        using var c = new ChargeField(1, 1, 1);

        Assert.True(float.IsNaN(c.MagneticFieldNormalized(0.7, 0, 3)));
    }

    [Fact]
    public void MagneticFieldNormalizedDividesBeforeNarrowing()
    {
        // Field and amplitude both lie far beyond single precision: narrowed first they would be
        // two infinities and give NaN.
        using var c = new ChargeField(1e300, 1, 1);
        IntPtr h = c.GetInstance();
        NativeStatus.Ensure(NativeMethods.velora_charge_field_magnetic_field(h, 1, 1, 5, out double b));
        NativeStatus.Ensure(NativeMethods.velora_charge_field_magnetic_field_amplitude(h, 1, 1, 5, out double a));
        Assert.True(float.IsInfinity((float)b) && float.IsInfinity((float)a));

        float normalized = c.MagneticFieldNormalized(1, 1, 5);

        FloatAssert.Same((float)(b / a), normalized);
        FloatAssert.Near(Math.Sin(1), normalized);
    }
}
