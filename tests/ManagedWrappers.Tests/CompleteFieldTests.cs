using System;
using System.Drawing;
using Xunit;

namespace ManagedWrappers.Tests;

public class CompleteFieldTests
{
    // Arguments that differ from each other, so that a swapped pair shows.
    private const double Tt = 0.9, Xx = 1.1, Zz = -0.4;

    private static readonly PlaneGrid Grid = new(-2.0, -1.5, 0.25, 0.2, 17, 15);

    private static Vec3 NativeDipoleE(CompleteDipoleField d, double x, double z)
    {
        NativeStatus.Ensure(NativeMethods.velora_complete_dipole_field_electric_field(d.GetInstance(), Tt, x, 0, z, out Vec3 v));
        return v;
    }

    [Fact]
    public void PointQueriesAreTheNativeValuesNarrowed()
    {
        using var dipole = new CompleteDipoleField(3.0, 1.5, 0.8);
        using var charge = new RetardedChargeField(1.2, 1.0, 0.6, 1.0);
        Vec3 e = NativeDipoleE(dipole, Xx, Zz);
        PointF managed = dipole.ElectricField(Tt, Xx, Zz);
        FloatAssert.Same((float)e.X, managed.X);
        FloatAssert.Same((float)e.Z, managed.Y);
        NativeStatus.Ensure(NativeMethods.velora_complete_dipole_field_magnetic_field(dipole.GetInstance(), Tt, Xx, 0, Zz, out Vec3 b));
        FloatAssert.Same((float)b.Y, dipole.MagneticField(Tt, Xx, Zz));
        NativeStatus.Ensure(NativeMethods.velora_complete_dipole_field_stream_function(dipole.GetInstance(), Tt, Xx, Zz, out double psi));
        Assert.Equal(psi, dipole.StreamFunction(Tt, Xx, Zz));

        NativeStatus.Ensure(NativeMethods.velora_retarded_charge_field_electric_field(charge.GetInstance(), Tt, Xx, 0, Zz, out e));
        managed = charge.ElectricField(Tt, Xx, Zz);
        FloatAssert.Same((float)e.X, managed.X);
        FloatAssert.Same((float)e.Z, managed.Y);
        NativeStatus.Ensure(NativeMethods.velora_retarded_charge_field_magnetic_field(charge.GetInstance(), Tt, Xx, 0, Zz, out b));
        FloatAssert.Same((float)b.Y, charge.MagneticField(Tt, Xx, Zz));
        NativeStatus.Ensure(NativeMethods.velora_retarded_charge_field_retarded_time(charge.GetInstance(), Tt, Xx, 0, Zz, out double tr));
        Assert.Equal(tr, charge.RetardedTime(Tt, Xx, Zz));
        Assert.True(tr < Tt);
        NativeStatus.Ensure(NativeMethods.velora_retarded_charge_field_z_coordinate(charge.GetInstance(), Tt, out double zc));
        FloatAssert.Same((float)zc, charge.ZCoordinate(Tt));
    }

    [Fact]
    public void RadiationTermsOfTheCompleteDipoleAreTheFacadeFields()
    {
        using var dipole = new CompleteDipoleField(3.0, 1.5);
        using var api = new VeloraAPI();
        api.SetWaveData(3.0, 1.5);
        NativeStatus.Ensure(NativeMethods.velora_complete_dipole_field_electric_field_terms(
            dipole.GetInstance(), Tt, Xx, 0.3, Zz, out _, out _, out Vec3 radiation));
        Vec3 facade = Native.Query(api, NativeMethods.velora_api_get_electric_field, Tt, Xx, 0.3, Zz);
        Assert.Equal((facade.X, facade.Y, facade.Z), (radiation.X, radiation.Y, radiation.Z));
    }

    [Fact]
    public void FloatGridsAreTheDoubleGridsRoundedAndInterleaved()
    {
        using var dipole = new CompleteDipoleField(3.0, 1.5, 0.8);
        using var charge = new RetardedChargeField(1.2, 1.0, 0.6, 1.0);
        int points = (int)Grid.PointCount;
        var ed = new double[2 * points];
        var ef = new float[2 * points];
        var bd = new double[points];
        var bf = new float[points];
        foreach (bool ofDipole in new[] { true, false })
        {
            if (ofDipole)
            {
                // Each form returns the points it wrote, as the batches of every grid type do.
                Assert.Equal(points, dipole.EvaluateGrid(CompleteDipoleQuantity.ElectricField, Tt, GridPlane.XZ, Grid, 0, Grid.Rows, VectorComponents.XZ, ed));
                Assert.Equal(points, dipole.EvaluateGrid(CompleteDipoleQuantity.ElectricField, Tt, GridPlane.XZ, Grid, VectorComponents.XZ, ef));
                Assert.Equal(points, dipole.EvaluateGrid(CompleteDipoleQuantity.MagneticField, Tt, GridPlane.XZ, Grid, VectorComponents.Y, bd));
                Assert.Equal(points, dipole.EvaluateGrid(CompleteDipoleQuantity.MagneticField, Tt, GridPlane.XZ, Grid, VectorComponents.Y, bf));
            }
            else
            {
                Assert.Equal(points, charge.EvaluateGrid(RetardedChargeQuantity.ElectricField, Tt, GridPlane.XZ, Grid, VectorComponents.XZ, ed));
                Assert.Equal(points, charge.EvaluateGrid(RetardedChargeQuantity.ElectricField, Tt, GridPlane.XZ, Grid, VectorComponents.XZ, ef));
                Assert.Equal(points, charge.EvaluateGrid(RetardedChargeQuantity.MagneticField, Tt, GridPlane.XZ, Grid, 0, Grid.Rows, VectorComponents.Y, bd));
                Assert.Equal(points, charge.EvaluateGrid(RetardedChargeQuantity.MagneticField, Tt, GridPlane.XZ, Grid, VectorComponents.Y, bf));
            }
            for (int k = 0; k < points; k++)
            {
                FloatAssert.Same((float)ed[2 * k], ef[2 * k]);
                FloatAssert.Same((float)ed[2 * k + 1], ef[2 * k + 1]);
                FloatAssert.Same((float)bd[k], bf[k]);
            }
        }
        // Point (3, 5) of the grid, the first point of row 5 plus three.
        int index = 5 * 17 + 3;
        PointF e = charge.ElectricField(Tt, -2.0 + 3 * 0.25, -1.5 + 5 * 0.2);
        FloatAssert.Same(e.X, ef[2 * index]);
        FloatAssert.Same(e.Y, ef[2 * index + 1]);
    }

    [Fact]
    public void GridRowsAndDestinationsAreCheckedBeforeAnythingIsWritten()
    {
        using var dipole = new CompleteDipoleField(3.0, 1.5);
        var buffer = new float[2 * 17 * 3];
        Array.Fill(buffer, 7f);
        Assert.Equal(17 * 3, dipole.EvaluateGrid(CompleteDipoleQuantity.ElectricField, Tt, GridPlane.XZ, Grid, 4, 7, VectorComponents.XZ, buffer));
        Assert.DoesNotContain(7f, buffer);
        Array.Fill(buffer, 7f);
        Assert.Throws<ArgumentOutOfRangeException>(() => dipole.EvaluateGrid(CompleteDipoleQuantity.ElectricField, Tt, GridPlane.XZ, Grid, 4, 8, VectorComponents.XZ, buffer));
        Assert.Throws<ArgumentOutOfRangeException>(() => dipole.EvaluateGrid(CompleteDipoleQuantity.MagneticField, Tt, GridPlane.XZ, Grid, VectorComponents.Y, buffer.AsSpan(0, 17 * 15 - 1)));
        Assert.Throws<ArgumentException>(() => dipole.EvaluateGrid(CompleteDipoleQuantity.ElectricField, Tt, GridPlane.XZ, Grid, 10, 16, VectorComponents.XZ, buffer));
        Assert.All(buffer, v => Assert.Equal(7f, v));
        Assert.Equal(0, dipole.EvaluateGrid(CompleteDipoleQuantity.MagneticField, Tt, GridPlane.XZ, Grid, 3, 3, VectorComponents.Y, Span<float>.Empty));
    }

    // Any quantity, plane and mask, in one thread or several: the native point query in space.
    [Fact]
    public void GridsInEitherPlaneAreTheNativePointQueries()
    {
        using var dipole = new CompleteDipoleField(3.0, 1.5, 0.8);
        using var charge = new RetardedChargeField(1.2, 1.0, 0.6, 1.0);
        int points = (int)Grid.PointCount;
        foreach (GridPlane plane in new[] { GridPlane.XZ, GridPlane.XY(0.35) })
        {
            foreach (bool electric in new[] { true, false })
            {
                var d = new double[3 * points];
                var c = new double[2 * points];
                var parallel = new double[3 * points];
                var dq = electric ? CompleteDipoleQuantity.ElectricField : CompleteDipoleQuantity.MagneticField;
                var cq = electric ? RetardedChargeQuantity.ElectricField : RetardedChargeQuantity.MagneticField;
                Assert.Equal(3, CompleteDipoleField.ValuesPerPoint(dq));
                Assert.Equal(2, RetardedChargeField.ValuesPerPoint(cq, VectorComponents.XY));
                Assert.Equal(points, dipole.EvaluateGrid(dq, Tt, plane, Grid, VectorComponents.All, d.AsSpan()));
                Assert.Equal(points, charge.EvaluateGrid(cq, Tt, plane, Grid, VectorComponents.XY, c.AsSpan()));
                Assert.Equal(points, dipole.EvaluateGridParallel(dq, Tt, plane, Grid, VectorComponents.All, parallel.AsSpan(), 3));
                Assert.Equal(d, parallel);
                for (int k = 0; k < points; k++)
                {
                    double u = Grid.OriginX + k % 17 * Grid.SpacingX, v = Grid.OriginY + k / 17 * Grid.SpacingY;
                    (double x, double y, double z) = plane.IsXZ ? (u, 0.0, v) : (u, v, plane.Height);
                    Vec3 de, ce;
                    NativeStatus.Ensure(electric
                        ? NativeMethods.velora_complete_dipole_field_electric_field(dipole.GetInstance(), Tt, x, y, z, out de)
                        : NativeMethods.velora_complete_dipole_field_magnetic_field(dipole.GetInstance(), Tt, x, y, z, out de));
                    NativeStatus.Ensure(electric
                        ? NativeMethods.velora_retarded_charge_field_electric_field(charge.GetInstance(), Tt, x, y, z, out ce)
                        : NativeMethods.velora_retarded_charge_field_magnetic_field(charge.GetInstance(), Tt, x, y, z, out ce));
                    Assert.Equal((de.X, de.Y, de.Z), (d[3 * k], d[3 * k + 1], d[3 * k + 2]));
                    Assert.Equal((ce.X, ce.Y), (c[2 * k], c[2 * k + 1]));
                }
            }
        }
        // A grid holds doubles or floats; the mask stops at z.
        Assert.Throws<ArgumentException>(() => dipole.EvaluateGrid(CompleteDipoleQuantity.ElectricField, Tt, GridPlane.XZ, Grid, VectorComponents.All, new int[3 * points].AsSpan()));
        Assert.Throws<ArgumentException>(() => CompleteDipoleField.ValuesPerPoint(CompleteDipoleQuantity.ElectricField, (VectorComponents)8));
        Assert.Throws<ArgumentException>(() => charge.EvaluateGrid((RetardedChargeQuantity)2, Tt, GridPlane.XZ, Grid, VectorComponents.All, new double[3 * points].AsSpan()));
    }

    [Fact]
    public void ChargeAsFastAsItsWavesIsRefused()
    {
        var e = Assert.Throws<ArgumentException>(() => new RetardedChargeField(1.0, 2.0, 0.5, 1.0));
        Assert.Contains("below the wave speed", e.Message);
        Assert.Throws<ArgumentException>(() => new RetardedChargeField(1.0, 1.0, 0.5, 0.0));
    }

    [Fact]
    public void FieldLinesAreTheNativeListsNarrowed()
    {
        using var dipole = new CompleteDipoleField(2 * Math.PI, 1.0);
        using var charge = new RetardedChargeField(1.0, 1.0, 0.8, 1.0);
        using var lines = new FieldLines();
        Assert.Equal(0, lines.Count);
        Assert.Empty(lines.ToArrays());

        dipole.CalculateFieldLines(0.3, new PlaneGrid(-2, -2, 0.05, 0.05, 81, 81), Math.PI / 3, 12, 0.1, lines);
        PointF[][] dipoleLines = lines.ToArrays();
        Assert.Equal(lines.Count, dipoleLines.Length);
        Assert.True(dipoleLines.Length > 10);
        Assert.Contains(dipoleLines, l => l[0] == l[^1]);  // loops that have left the dipole

        charge.CalculateFieldLines(1.3, -4, -4, 4, 4, 16, 0.05, lines);
        Assert.Equal(16, lines.Count);
        NativeStatus.Ensure(NativeMethods.velora_field_lines_points(lines.GetInstance(), out IntPtr data, out nuint length));
        ReadOnlySpan<Vec2> native = NativeList.View<Vec2>(data, length);
        int k = 0;
        for (int i = 0; i < lines.Count; i++)
        {
            PointF[] line = lines.GetLine(i);
            Assert.True(line.Length >= 2);
            foreach (PointF p in line)
            {
                FloatAssert.Same((float)native[k].X, p.X);
                FloatAssert.Same((float)native[k].Y, p.Y);
                k++;
            }
        }
        Assert.Equal((int)length, k);
        Assert.Throws<ArgumentOutOfRangeException>(() => lines.GetLine(16));
        Assert.Throws<ArgumentOutOfRangeException>(() => lines.GetLine(-1));
    }

    [Fact]
    public void FieldLineArgumentsAreCheckedAndTheListKept()
    {
        using var dipole = new CompleteDipoleField(2 * Math.PI, 1.0);
        using var charge = new RetardedChargeField(1.0, 1.0, 0.8, 1.0);
        using var lines = new FieldLines();
        charge.CalculateFieldLines(1.3, -4, -4, 4, 4, 8, 0.05, lines);
        var e = Assert.Throws<ArgumentException>(() => dipole.CalculateFieldLines(0.3, new PlaneGrid(-2, -2, 0.05, 0.05, 1, 81), 1.0, 12, 0.1, lines));
        Assert.Contains("2 x 2", e.Message);
        Assert.Throws<ArgumentException>(() => charge.CalculateFieldLines(1.3, -4, -4, 4, 4, 0, 0.05, lines));
        Assert.Throws<ArgumentNullException>(() => charge.CalculateFieldLines(1.3, -4, -4, 4, 4, 8, 0.05, null!));
        // Past the bound on all steps, and a wave whose stream function would overflow.
        Assert.Throws<ArgumentException>(() => charge.CalculateFieldLines(1.3, -4, -4, 4, 4, 8, 0.05, lines, 1e-6, 8193));
        using var overflowing = new CompleteDipoleField(1e308, 1.0, 10.0);
        var overflow = Assert.Throws<ArgumentException>(() => overflowing.CalculateFieldLines(0, new PlaneGrid(-2, -2, 0.05, 0.05, 81, 81), 1.0, 8, 0, lines));
        Assert.Contains("would not be finite", overflow.Message);
        Assert.Equal(8, lines.Count);
        Assert.All(lines.ToArrays(), line => Assert.Equal(0.05, Math.Sqrt(line[0].X * line[0].X + (line[0].Y - charge.ZCoordinate(1.3)) * (line[0].Y - charge.ZCoordinate(1.3))), 1e-6));
    }

    [Fact]
    public void DisposedWrappersThrowObjectDisposed()
    {
        var dipole = new CompleteDipoleField(1.0, 1.0);
        var charge = new RetardedChargeField(1.0, 1.0, 0.5, 1.0);
        var lines = new FieldLines();
        dipole.Dispose();
        charge.Dispose();
        lines.Dispose();
        dipole.Dispose();
        using var live = new FieldLines();
        Assert.Throws<ObjectDisposedException>(() => dipole.ElectricField(0, 1, 1));
        Assert.Throws<ObjectDisposedException>(() => dipole.EvaluateGrid(CompleteDipoleQuantity.MagneticField, 0, GridPlane.XZ, Grid, VectorComponents.Y, new float[300]));
        Assert.Throws<ObjectDisposedException>(() => dipole.CalculateFieldLines(0, Grid, 1, 1, 0, live));
        Assert.Throws<ObjectDisposedException>(() => charge.RetardedTime(0, 1, 1));
        Assert.Throws<ObjectDisposedException>(() => charge.EvaluateGrid(RetardedChargeQuantity.ElectricField, 0, GridPlane.XZ, Grid, VectorComponents.XZ, new float[600]));
        Assert.Throws<ObjectDisposedException>(() => lines.GetLine(0));
        Assert.Throws<ObjectDisposedException>(() => lines.Count);
        Assert.Throws<ObjectDisposedException>(() => lines.ToArrays());
    }
}

[Collection(LiveObjectsCollection.Name)]
public class CompleteFieldLifetimeTests
{
    [Fact]
    public void EveryWrapperReleasesItsNativeObjectOnDispose()
    {
        long before = NativeMethods.velora_live_object_count();
        var dipole = new CompleteDipoleField(1.0, 1.0);
        var charge = new RetardedChargeField(1.0, 1.0, 0.5, 1.0);
        var lines = new FieldLines();
        Assert.Equal(before + 3, NativeMethods.velora_live_object_count());
        dipole.Dispose();
        charge.Dispose();
        lines.Dispose();
        Assert.Equal(before, NativeMethods.velora_live_object_count());
        Assert.ThrowsAny<ArgumentException>(() => new RetardedChargeField(1.0, 1.0, 1.0, 1.0));
        Assert.Equal(before, NativeMethods.velora_live_object_count());
    }
}
