using System;
using System.Drawing;
using Xunit;

namespace ManagedWrappers.Tests;

public class ProjectedFieldsWrapperTests
{
    private const double Cx = 2.5, Cy = -1.25;
    private static readonly double Cos30 = Math.Cos(Math.PI / 6), Sin30 = Math.Sin(Math.PI / 6);

    private static void AssertPoint(double x, double y, PointF actual, double tolerance = 1e-6)
    {
        FloatAssert.Near(x, actual.X, tolerance);
        FloatAssert.Near(y, actual.Y, tolerance);
    }

    [Fact]
    public void NewWrapperDrawsTheAxesAtThirtyDegrees()
    {
        using var p = new ProjectedFieldsWrapper(1, 2, 3, Cx, Cy);

        Assert.Equal(new PointF(1, 0), p.XAxisDirection());
        Assert.Equal(new PointF(0, 1), p.YAxisDirection());
        AssertPoint(-Cos30, -Sin30, p.ZAxisDirection(), 1e-7);
        Assert.Equal(new PointF((float)Cx, (float)Cy), p.CenterOffset());
        Assert.Equal(p.CenterOffset(), p.GetObservationPoint());
    }

    [Theory]
    [InlineData(1, 0, 0, Cx + 1, Cy)]
    [InlineData(0, 1, 0, Cx, Cy + 1)]
    [InlineData(0, 0, 1, double.NaN, double.NaN)]
    [InlineData(0.5, -2, 3, double.NaN, double.NaN)]
    public void ObservationPointIsDrawnFromTheCentre(double x, double y, double z, double expectedX, double expectedY)
    {
        using var p = new ProjectedFieldsWrapper(1, 2, 3, Cx, Cy);
        if (double.IsNaN(expectedX))
        {
            expectedX = Cx + x - Cos30 * z;
            expectedY = Cy + y - Sin30 * z;
        }

        p.SetObservationPoint(x, y, z);

        AssertPoint(expectedX, expectedY, p.GetObservationPoint());
    }

    [Fact]
    public void FieldsAtAnObservationPointAreProjectedVectors()
    {
        // Charge, amplitude and frequency 1 at t = π/2: the charge sits at the origin.
        using var p = new ProjectedFieldsWrapper(1, 1, 1, Cx, Cy);
        p.SetObservationPoint(3, 0, 4);
        double t = Math.PI / 2;
        double[] b = [0, -3.0 / 125, 0];
        double[] d = [-36.0 / 3125, 0, -23.0 / 3125];
        double[] s = [b[2] * d[1] - b[1] * d[2], d[2] * b[0] - b[2] * d[0], b[1] * d[0] - d[1] * b[0]];

        AssertPoint(b[0] - Cos30 * b[2], b[1] - Sin30 * b[2], p.GetProjectedMagneticField(t), 1e-8);
        AssertPoint(d[0] - Cos30 * d[2], d[1] - Sin30 * d[2], p.GetProjectedElectricFieldDerivative(t), 1e-8);
        AssertPoint(s[0] - Cos30 * s[2], s[1] - Sin30 * s[2], p.GetPointingVector(t), 1e-9);
    }

    [Fact]
    public void CentreMovesOnlyTheObservationPoint()
    {
        using var near = new ProjectedFieldsWrapper(1, 1, 1, 0, 0);
        using var far = new ProjectedFieldsWrapper(1, 1, 1, 100, -50);
        near.SetObservationPoint(3, 1, 4);
        far.SetObservationPoint(3, 1, 4);

        Assert.Equal(near.GetProjectedMagneticField(0.6), far.GetProjectedMagneticField(0.6));
        Assert.Equal(near.GetProjectedElectricFieldDerivative(0.6), far.GetProjectedElectricFieldDerivative(0.6));
        Assert.Equal(near.GetPointingVector(0.6), far.GetPointingVector(0.6));
        Assert.NotEqual(near.GetObservationPoint(), far.GetObservationPoint());
    }
}
