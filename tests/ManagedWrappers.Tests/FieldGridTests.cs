using System;
using System.Drawing;
using Xunit;

namespace ManagedWrappers.Tests;

public class FieldGridTests
{
    private const double W = 2.0, C = 1.5, T = 1.75;

    // 9 × 7 points through the origin, with a column on the axis and the row z = 0.5 where the
    // charge below sits at t = 0.
    private static readonly PlaneGrid Grid = new(-1.0, -1.0, 0.25, 0.25, 9, 7);
    private static readonly int Points = (int)Grid.PointCount;

    private static double U(int k) => Grid.OriginX + (k % (int)Grid.Columns) * Grid.SpacingX;
    private static double V(int k) => Grid.OriginY + (k / (int)Grid.Columns) * Grid.SpacingY;

    // Equal bit patterns, or NaN for NaN: which NaN a formula yields depends on the order in which
    // the native compiler hands operands to the processor.
    private static void SameBits(double expected, double actual, string what) =>
        Assert.True((double.IsNaN(expected) && double.IsNaN(actual)) ||
                    BitConverter.DoubleToInt64Bits(expected) == BitConverter.DoubleToInt64Bits(actual),
                    $"{what}: expected {expected:R}, got {actual:R}");

    private static void SameBits(float expected, float actual, string what) =>
        Assert.True((float.IsNaN(expected) && float.IsNaN(actual)) ||
                    BitConverter.SingleToInt32Bits(expected) == BitConverter.SingleToInt32Bits(actual),
                    $"{what}: expected {expected:R}, got {actual:R}");

    public static TheoryData<DipoleQuantity> TimeDependent => new(
        DipoleQuantity.ElectricField, DipoleQuantity.MagneticField,
        DipoleQuantity.NormalizedElectricField, DipoleQuantity.NormalizedMagneticField);

    private static Func<VeloraAPI, int, PointF> XZPair(DipoleQuantity q) => q switch
    {
        DipoleQuantity.ElectricField => (api, k) => api.XZPlaneGetElectricField(T, U(k), 0, V(k)),
        DipoleQuantity.NormalizedElectricField => (api, k) => api.XZPlaneGetNormalizedElectricField(T, U(k), 0, V(k)),
        DipoleQuantity.MagneticField => (api, k) => new PointF(0, api.XZPlaneGetMagneticField(T, U(k), 0, V(k))),
        _ => (api, k) => new PointF(0, api.XZPlaneGetNormalizedMagneticField(T, U(k), 0, V(k))),
    };

    private static Native.Vec3Query NativeOf(DipoleQuantity q) => q switch
    {
        DipoleQuantity.ElectricField => NativeMethods.velora_api_get_electric_field,
        DipoleQuantity.MagneticField => NativeMethods.velora_api_get_magnetic_field,
        DipoleQuantity.NormalizedElectricField => NativeMethods.velora_api_get_normalized_electric_field,
        _ => NativeMethods.velora_api_get_normalized_magnetic_field,
    };

    [Theory]
    [MemberData(nameof(TimeDependent))]
    public void XZGridsEqualTheFacadeQueries(DipoleQuantity quantity)
    {
        using var api = new VeloraAPI();
        api.SetWaveData(W, C);
        using var grid = new EMField(W, C);
        bool electric = quantity is DipoleQuantity.ElectricField or DipoleQuantity.NormalizedElectricField;
        // The facade's XZ forms: (x, z) of the electric vectors, y of the magnetic ones.
        VectorComponents components = electric ? VectorComponents.XZ : VectorComponents.Y;
        int perPoint = electric ? 2 : 1;
        Assert.Equal(perPoint, EMField.ValuesPerPoint(quantity, components));

        var narrowed = new float[perPoint * Points];
        var full = new double[3 * Points];
        Assert.Equal(Points, grid.EvaluateGrid(quantity, T, GridPlane.XZ, Grid, components, narrowed));
        Assert.Equal(Points, grid.EvaluateGrid(quantity, T, GridPlane.XZ, Grid, VectorComponents.All, full));
        var facade = XZPair(quantity);
        for (int k = 0; k < Points; k++)
        {
            PointF expected = facade(api, k);
            if (electric)
            {
                SameBits(expected.X, narrowed[2 * k], $"x at {k}");
                SameBits(expected.Y, narrowed[2 * k + 1], $"z at {k}");
            }
            else
            {
                SameBits(expected.Y, narrowed[k], $"y at {k}");
            }
            Vec3 v = Native.Query(api, NativeOf(quantity), T, U(k), 0, V(k));
            SameBits(v.X, full[3 * k], $"x at {k}");
            SameBits(v.Y, full[3 * k + 1], $"y at {k}");
            SameBits(v.Z, full[3 * k + 2], $"z at {k}");
        }
    }

    [Fact]
    public void XYGridsAndPositionsEqualTheFacadeQueries()
    {
        using var api = new VeloraAPI();
        api.SetWaveData(W, C);
        using var grid = new EMField(W, C);
        const double height = -0.75;
        var amplitudes = new float[2 * Points];
        var intensity = new float[Points];
        grid.EvaluateGrid(DipoleQuantity.ElectricFieldAmplitude, 0, GridPlane.XY(height), Grid, VectorComponents.XY, amplitudes);
        grid.EvaluateGrid(DipoleQuantity.Intensity, 0, GridPlane.XY(height), Grid, VectorComponents.All, intensity);
        for (int k = 0; k < Points; k++)
        {
            PointF e = api.XYPlaneGetElectricAmplitude(U(k), V(k), height);
            SameBits(e.X, amplitudes[2 * k], $"x at {k}");
            SameBits(e.Y, amplitudes[2 * k + 1], $"y at {k}");
            SameBits(api.GetIntensity(U(k), V(k), height), intensity[k], $"intensity at {k}");
        }

        Position[] positions = { new(0, 0, 0), new(3, 0, 4), new(0, 0, 2), new(double.NaN, 1, 1), new(-1, 2, -3) };
        var magnetic = new double[3 * positions.Length];
        Assert.Equal(positions.Length, grid.EvaluatePositions(DipoleQuantity.MagneticFieldAmplitude, 0, positions,
                                                              VectorComponents.All, magnetic));
        for (int k = 0; k < positions.Length; k++)
        {
            Position p = positions[k];
            Vec3 b = Native.MagneticAmplitude(api, p.X, p.Y, p.Z);
            SameBits(b.X, magnetic[3 * k], $"x at {k}");
            SameBits(b.Y, magnetic[3 * k + 1], $"y at {k}");
        }
    }

    [Fact]
    public void ChargeGridsEqualItsPointOperations()
    {
        using var charge = new ChargeField(-1.25, 0.5, 1.5);
        var field = new float[2 * Points];
        var direction = new float[2 * Points];
        var magnetic = new float[Points];
        Assert.Equal(2, ChargeFieldGrid.ValuesPerPoint(ChargePlaneQuantity.ElectricField));
        Assert.Equal(Points, charge.EvaluateGrid(ChargePlaneQuantity.ElectricField, 0, Grid, field));
        Assert.Equal(Points, charge.EvaluateGrid(ChargePlaneQuantity.ElectricFieldDirection, 0, Grid, direction));
        Assert.Equal(Points, charge.EvaluateGrid(ChargePlaneQuantity.MagneticField, 0.4, Grid, magnetic));
        int nans = 0;
        for (int k = 0; k < Points; k++)
        {
            PointF e = charge.ElectricField(0, U(k), V(k));
            PointF d = charge.ElectricFieldNormalized(0, U(k), V(k));
            SameBits(e.X, field[2 * k], $"x at {k}");
            SameBits(e.Y, field[2 * k + 1], $"z at {k}");
            SameBits(d.X, direction[2 * k], $"x at {k}");
            SameBits(d.Y, direction[2 * k + 1], $"z at {k}");
            SameBits(charge.MagneticField(0.4, U(k), V(k)), magnetic[k], $"b at {k}");
            nans += float.IsNaN(e.X) ? 1 : 0;
        }
        Assert.Equal(1, nans);
    }

    // The float forms are the double forms rounded to nearest: beyond the float range to an
    // infinity, below it to a subnormal or zero of the same sign, NaN to NaN.
    [Fact]
    public void FloatFormsNarrowTheDoubleFormsToNearest()
    {
        using var grid = new EMField(W, C);
        using var charge = new ChargeField(1.0, 0.5, 1.5);
        Position[] positions =
        {
            new(1e-30, 0, 1e-30), new(-1e-30, 1e-30, 1e-30), new(1e30, 0, -1e30), new(1e20, 1e20, 1e-20),
            new(0, 0, 0), new(0.1, -0.2, 0.3), new(double.PositiveInfinity, 0, 1), new(-0.0, 0, 7),
        };
        foreach (DipoleQuantity quantity in Enum.GetValues<DipoleQuantity>())
        {
            int n = EMField.ValuesPerPoint(quantity);
            var wide = new double[n * positions.Length];
            var narrow = new float[wide.Length];
            grid.EvaluatePositions(quantity, T, positions, VectorComponents.All, wide);
            grid.EvaluatePositions(quantity, T, positions, VectorComponents.All, narrow);
            for (int i = 0; i < wide.Length; i++)
            {
                SameBits((float)wide[i], narrow[i], $"{quantity} value {i}");
            }
        }
        foreach (ChargeSpaceQuantity quantity in Enum.GetValues<ChargeSpaceQuantity>())
        {
            var wide = new double[2 * positions.Length];
            var narrow = new float[wide.Length];
            Assert.Equal(2, ChargeFieldGrid.ValuesPerPoint(quantity, VectorComponents.XZ));
            charge.EvaluatePositions(quantity, 0.7, positions, VectorComponents.XZ, wide);
            charge.EvaluatePositions(quantity, 0.7, positions, VectorComponents.XZ, narrow);
            for (int i = 0; i < wide.Length; i++)
            {
                SameBits((float)wide[i], narrow[i], $"{quantity} value {i}");
            }
        }
    }

    [Fact]
    public void RowRangesWriteTheirRowsFromTheStart()
    {
        using var grid = new EMField(W, C);
        using var charge = new ChargeField(1.0, 0.5, 1.5);
        var whole = new float[2 * Points];
        grid.EvaluateGrid(DipoleQuantity.ElectricField, T, GridPlane.XZ, Grid, VectorComponents.XZ, whole);
        var part = new float[2 * Points];
        Array.Fill(part, -9f);
        Assert.Equal(2 * 9, grid.EvaluateGrid(DipoleQuantity.ElectricField, T, GridPlane.XZ, Grid, 3, 5, VectorComponents.XZ, part));
        Assert.Equal(whole.AsSpan(2 * 27, 2 * 18).ToArray(), part.AsSpan(0, 2 * 18).ToArray());
        Assert.Equal(-9f, part[2 * 18]);

        var chargeWhole = new double[Points];
        var chargePart = new double[9];
        charge.EvaluateGrid(ChargePlaneQuantity.MagneticField, 0.3, Grid, chargeWhole);
        Assert.Equal(9, charge.EvaluateGrid(ChargePlaneQuantity.MagneticField, 0.3, Grid, 6, 7, chargePart));
        Assert.Equal(chargeWhole.AsSpan(54).ToArray(), chargePart);
        Assert.Equal(0, charge.EvaluateGrid(ChargePlaneQuantity.MagneticField, 0.3, Grid, 2, 2, Span<double>.Empty));
    }

    [Fact]
    public void RefusalsThrowBeforeWriting()
    {
        using var grid = new EMField(W, C);
        using var charge = new ChargeField(1.0, 0.5, 1.5);
        var buffer = new float[2 * Points];
        var wide = new double[2 * Points];
        Position[] positions = new Position[5];
        var refusals = new (string What, Action Call)[]
        {
            ("one value short", () => grid.EvaluateGrid(DipoleQuantity.ElectricField, T, GridPlane.XZ, Grid, VectorComponents.XZ, buffer.AsSpan(1))),
            ("double one short", () => grid.EvaluateGrid(DipoleQuantity.ElectricField, T, GridPlane.XZ, Grid, VectorComponents.XZ, wide.AsSpan(1))),
            ("three per point", () => grid.EvaluateGrid(DipoleQuantity.ElectricField, T, GridPlane.XZ, Grid, VectorComponents.All, buffer)),
            ("parallel one short", () => grid.EvaluateGridParallel(DipoleQuantity.ElectricField, T, GridPlane.XZ, Grid, VectorComponents.XZ, buffer.AsSpan(1), 4)),
            ("charge one short", () => charge.EvaluateGrid(ChargePlaneQuantity.ElectricField, 0, Grid, buffer.AsSpan(1))),
            ("charge parallel one short", () => charge.EvaluateGridParallel(ChargePlaneQuantity.ElectricField, 0, Grid, buffer.AsSpan(1), 4)),
            ("positions one short", () => charge.EvaluatePositions(ChargeSpaceQuantity.MagneticField, 0, positions, VectorComponents.All, buffer.AsSpan(0, 14))),
            ("dipole positions one short", () => grid.EvaluatePositions(DipoleQuantity.Intensity, 0, positions, VectorComponents.All, buffer.AsSpan(0, 4))),
            ("rows past the grid", () => grid.EvaluateGrid(DipoleQuantity.ElectricField, T, GridPlane.XZ, Grid, 0, 8, VectorComponents.XZ, buffer)),
            ("rows reversed", () => charge.EvaluateGrid(ChargePlaneQuantity.MagneticField, 0, Grid, 4, 3, buffer)),
            ("mask beyond a scalar", () => grid.EvaluateGrid(DipoleQuantity.Intensity, 0, GridPlane.XZ, Grid, VectorComponents.Z, buffer)),
            ("unknown quantity", () => grid.EvaluateGrid((DipoleQuantity)7, 0, GridPlane.XZ, Grid, VectorComponents.All, buffer)),
            ("huge grid", () => grid.EvaluateGridParallel(DipoleQuantity.Intensity, 0, GridPlane.XZ, new PlaneGrid(0, 0, 1, 1, uint.MaxValue, uint.MaxValue), VectorComponents.All, buffer)),
        };
        foreach (var (what, call) in refusals)
        {
            Array.Fill(buffer, -3f);
            Array.Fill(wide, -3.0);
            var e = Assert.ThrowsAny<ArgumentException>(call);
            Assert.False(string.IsNullOrEmpty(e.Message), what);
            Assert.All(buffer, v => Assert.Equal(-3f, v));
            Assert.All(wide, v => Assert.Equal(-3.0, v));
        }
        Assert.Throws<ArgumentOutOfRangeException>(() =>
            grid.EvaluateGridParallel(DipoleQuantity.Intensity, 0, GridPlane.XZ, Grid, VectorComponents.All, buffer, 0));
    }

    [Fact]
    public void CallsAllocateNothingOnTheManagedHeap()
    {
        using var grid = new EMField(W, C);
        using var charge = new ChargeField(1.0, 0.5, 1.5);
        var narrow = new float[3 * Points];
        var wide = new double[3 * Points];
        Position[] positions = { new(1, 2, 3), new(0, 0, 0), new(-1, 0.5, 2) };
        PlaneGrid g = Grid;
        void Round()
        {
            grid.EvaluateGrid(DipoleQuantity.ElectricField, T, GridPlane.XZ, g, VectorComponents.XZ, narrow);
            grid.EvaluateGrid(DipoleQuantity.MagneticField, T, GridPlane.XY(0.5), g, 1, 4, VectorComponents.All, wide);
            grid.EvaluatePositions(DipoleQuantity.Intensity, 0, positions, VectorComponents.All, narrow);
            grid.EvaluatePositions(DipoleQuantity.ElectricField, T, positions, VectorComponents.All, wide);
            charge.EvaluateGrid(ChargePlaneQuantity.ElectricField, T, g, narrow);
            charge.EvaluateGrid(ChargePlaneQuantity.MagneticField, T, g, 0, 3, wide);
            charge.EvaluatePositions(ChargeSpaceQuantity.ElectricFieldDerivative, T, positions, VectorComponents.All, narrow);
            charge.EvaluatePositions(ChargeSpaceQuantity.MagneticField, T, positions, VectorComponents.Y, wide);
        }
        Round();  // the stubs and their first calls are behind us
        long before = GC.GetAllocatedBytesForCurrentThread();
        for (int i = 0; i < 100; i++)
        {
            Round();
        }
        Assert.Equal(before, GC.GetAllocatedBytesForCurrentThread());
    }

    public static TheoryData<int?> Degrees => new(1, 2, 3, 8, 64, null);

    // Rows that no degree divides evenly, so that the blocks differ in size.
    private static readonly PlaneGrid Large = new(-3.0, -2.0, 0.0234375, 0.03125, 203, 131);

    [Theory]
    [MemberData(nameof(Degrees))]
    public void ParallelFillsEqualTheSingleThreadedFill(int? degree)
    {
        using var grid = new EMField(W, C);
        using var charge = new ChargeField(1.0, 0.5, 1.5);
        int points = (int)Large.PointCount;

        var single = new float[2 * points];
        var parallel = new float[2 * points];
        grid.EvaluateGrid(DipoleQuantity.ElectricField, T, GridPlane.XZ, Large, VectorComponents.XZ, single);
        Assert.Equal(points, grid.EvaluateGridParallel(DipoleQuantity.ElectricField, T, GridPlane.XZ, Large, VectorComponents.XZ, parallel, degree));
        Assert.Equal(single, parallel);

        var singleWide = new double[points];
        var parallelWide = new double[points + 1];
        parallelWide[points] = -1;
        grid.EvaluateGrid(DipoleQuantity.Intensity, 0, GridPlane.XY(1.0), Large, VectorComponents.All, singleWide);
        grid.EvaluateGridParallel(DipoleQuantity.Intensity, 0, GridPlane.XY(1.0), Large, VectorComponents.All, parallelWide, degree);
        Assert.Equal(singleWide, parallelWide.AsSpan(0, points).ToArray());
        Assert.Equal(-1, parallelWide[points]);

        var chargeSingle = new double[2 * points];
        var chargeParallel = new double[2 * points];
        charge.EvaluateGrid(ChargePlaneQuantity.ElectricFieldDirection, 0.2, Large, chargeSingle);
        Assert.Equal(points, charge.EvaluateGridParallel(ChargePlaneQuantity.ElectricFieldDirection, 0.2, Large, chargeParallel, degree));
        Assert.Equal(chargeSingle, chargeParallel);
    }

    [Fact]
    public void DisposedGridsThrow()
    {
        var grid = new EMField(W, C);
        grid.Dispose();
        grid.Dispose();
        var buffer = new float[2 * Points];
        Assert.Throws<ObjectDisposedException>(() => grid.EvaluateGrid(DipoleQuantity.ElectricField, T, GridPlane.XZ, Grid, VectorComponents.XZ, buffer));
        Assert.Throws<ObjectDisposedException>(() => grid.EvaluateGridParallel(DipoleQuantity.ElectricField, T, GridPlane.XZ, Grid, VectorComponents.XZ, buffer));
        var charge = new ChargeField(1, 1, 1);
        charge.Dispose();
        Assert.Throws<ObjectDisposedException>(() => charge.EvaluateGrid(ChargePlaneQuantity.ElectricField, 0, Grid, buffer));
    }
}

[Collection(LiveObjectsCollection.Name)]
public class EMFieldLifetimeTests
{
    [Fact]
    public void DisposalReleasesTheNativeModelOnce()
    {
        long before = NativeMethods.velora_live_object_count();
        var grid = new EMField(1, 1);
        Assert.Equal(before + 1, NativeMethods.velora_live_object_count());
        grid.Dispose();
        grid.Dispose();
        Assert.Equal(before, NativeMethods.velora_live_object_count());
    }
}
