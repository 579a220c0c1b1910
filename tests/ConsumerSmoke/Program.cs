using System;
using System.Drawing;
using ManagedWrappers;

// Drives one dipole frame and the single-charge view through the public API only, prints what a
// front-end would draw and checks it against values worked out by hand. Exit code 1 on a mismatch.
int failures = 0;

void Check(string what, double expected, double actual, double tolerance = 1e-6)
{
    bool ok = Math.Abs(expected - actual) <= tolerance;
    Console.WriteLine($"{(ok ? "ok  " : "FAIL")} {what}: {actual:R} (expected {expected:R})");
    if (!ok)
    {
        failures++;
    }
}

using (var api = new VeloraAPI())
{
    api.SetWaveData(1, 1);
    api.SetUpXYPlane(3, 0.1);
    api.CalculatePhaseSurface(5);
    api.CalculateFieldAmplitudes(2, 4);

    Check("phase radius in XZ", 5, api.XZPlanePhaseSurfaceRadius());
    Check("phase radius in XY", 4, api.XYPlanePhaseSurfaceRadius());
    Check("XZ origin points", 12, api.XZPlaneGetAmplitudesOriginPoints().Length, 0);
    float[] electric = api.XYPlaneGetElectricAmplitudes(out float maximum);
    Check("XY electric amplitudes", 4, electric.Length, 0);
    Check("XY electric maximum", 0.096, maximum);
    PointF[] magnetic = api.XYPlaneGetMagneticAmplitudes();
    Check("first XY magnetic amplitude, y", -0.16, magnetic[0].Y);
    PointF[] origins = api.XYPlaneGetAmplitudesOriginPoints();
    Check("second XY origin point, y", 4, origins[1].Y, 1e-5);
    PointF[] plot = api.PlotIntensity(5);
    Check("polar plot points", 5, plot.Length, 0);
    Check("polar plot, third point x", -1, plot[2].X);

    try
    {
        using var fresh = new VeloraAPI();
        fresh.GetTime(3, 4);
        Console.WriteLine("FAIL a query before SetWaveData did not throw");
        failures++;
    }
    catch (InvalidOperationException e)
    {
        Console.WriteLine($"ok   a query before SetWaveData throws: {e.Message}");
    }
}

using (var charge = new ChargeField(1, 1, 1))
{
    PointF e = charge.ElectricField(Math.PI / 2, 3, 4);
    Check("charge electric field x", 3.0 / 125, e.X);
    Check("charge normalised magnetic field", Math.Sin(0.7), charge.MagneticFieldNormalized(0.7, 2, 1));
}

using (var projected = new ProjectedFieldsWrapper(1, 1, 1, 10, 20))
{
    projected.SetObservationPoint(0, 0, 1);
    PointF p = projected.GetObservationPoint();
    Check("observation point x", 10 - Math.Cos(Math.PI / 6), p.X, 1e-5);
    Check("observation point y", 20 - Math.Sin(Math.PI / 6), p.Y, 1e-5);
}

SurfaceChecks.Run(Check);

Console.WriteLine(failures == 0 ? "consumer smoke: all checks passed" : $"consumer smoke: {failures} checks failed");
return failures == 0 ? 0 : 1;
