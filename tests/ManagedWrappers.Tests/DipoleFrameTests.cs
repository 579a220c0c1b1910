using System;
using System.Drawing;
using Xunit;

namespace ManagedWrappers.Tests;

/// <summary>One whole frame of the dipole view, driven as the front-end drives it.</summary>
public class DipoleFrameTests
{
    private static void AssertPoints(double[][] expected, PointF[] actual, double tolerance = 1e-6)
    {
        Assert.Equal(expected.Length, actual.Length);
        for (int i = 0; i < expected.Length; i++)
        {
            FloatAssert.Near(expected[i][0], actual[i].X, tolerance);
            FloatAssert.Near(expected[i][1], actual[i].Y, tolerance);
        }
    }

    [Fact]
    public void PhaseSurfaceOfRadiusFiveCutAtHeightThree()
    {
        using var api = new VeloraAPI();
        WorkedFrame.Run(api);

        FloatAssert.Near(5, api.XZPlanePhaseSurfaceRadius());
        FloatAssert.Near(4, api.XYPlanePhaseSurfaceRadius());

        // The XY rings around the section point (4, 3).
        float[] xyElectric = api.XYPlaneGetElectricAmplitudes(out float xyMaximum);
        Assert.Equal(4, xyElectric.Length);
        double[] expectedElectricY = [0, -0.096, 0, 0.096];
        for (int i = 0; i < 4; i++)
        {
            FloatAssert.Near(expectedElectricY[i], xyElectric[i]);
        }
        FloatAssert.Near(0.096, xyMaximum);
        AssertPoints([[0, -0.16], [0.16, 0], [0, 0.16], [-0.16, 0]], api.XYPlaneGetMagneticAmplitudes());
        AssertPoints([[4, 0], [0, 4], [-4, 0], [0, -4]], api.XYPlaneGetAmplitudesOriginPoints(), 1e-5);

        // The XZ lists: the line quarter and its three mirror images, once around the circle.
        double h = 5 / Math.Sqrt(2);
        PointF[] origins = api.XZPlaneGetAmplitudesOriginPoints();
        AssertPoints(
            [[5, 0], [h, h], [0, 5], [0, 5], [-h, h], [-5, 0], [-5, 0], [-h, -h], [0, -5], [0, -5], [h, -h], [5, 0]],
            origins, 1e-5);

        // Entry j of each amplitude list is the amplitude at origin point j.
        PointF[] xzElectric = api.XZPlaneGetElectricAmplitudes();
        float[] xzMagnetic = api.XZPlaneGetMagneticAmplitudes(out float xzMaximum);
        Assert.Equal(12, xzElectric.Length);
        Assert.Equal(12, xzMagnetic.Length);
        float largest = 0;
        for (int j = 0; j < 12; j++)
        {
            PointF e = api.XZPlaneGetElectricAmplitude(origins[j].X, 0, origins[j].Y);
            float b = api.XZPlaneGetMagneticAmplitude(origins[j].X, 0, origins[j].Y);
            FloatAssert.Near(e.X, xzElectric[j].X, 1e-6);
            FloatAssert.Near(e.Y, xzElectric[j].Y, 1e-6);
            FloatAssert.Near(b, xzMagnetic[j], 1e-6);
            largest = Math.Max(largest, xzMagnetic[j]);
        }
        FloatAssert.Same(largest, xzMaximum);
        Assert.True(xzMaximum > 0);
    }

    [Fact]
    public void LineBelowThePlaneLeavesTheXYListsEmpty()
    {
        using var api = new VeloraAPI();
        api.SetWaveData(1, 1);
        api.SetUpXYPlane(6, 0.1);
        api.CalculatePhaseSurface(5);
        api.CalculateFieldAmplitudes(2, 4);

        Assert.Empty(api.XYPlaneGetElectricAmplitudes(out float maximum));
        Assert.Equal(0f, maximum);
        Assert.Empty(api.XYPlaneGetMagneticAmplitudes());
        Assert.Empty(api.XYPlaneGetAmplitudesOriginPoints());
        Assert.Equal(12, api.XZPlaneGetElectricAmplitudes().Length);
    }
}
