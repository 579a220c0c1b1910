using System;
using System.Drawing;
using ManagedWrappers;

// Drives the dipole facade and both charge wrappers through the package alone and checks results
// worked out by hand, so the packaged native library for this machine is the one that answers.
// Exit code 1 on a mismatch.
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
    Check("intensity at (3, 0, 4)", 0.0072, api.GetIntensity(3, 0, 4));
    PointF[] plot = api.PlotIntensity(5);
    Check("polar plot, third point x", -1, plot[2].X);
}

using (var charge = new ChargeField(1, 1, 1))
{
    PointF e = charge.ElectricField(Math.PI / 2, 3, 4);
    Check("charge electric field x", 3.0 / 125, e.X);
}

using (var projected = new ProjectedFieldsWrapper(1, 1, 1, 10, 20))
{
    projected.SetObservationPoint(0, 0, 1);
    Check("observation point x", 10 - Math.Cos(Math.PI / 6), projected.GetObservationPoint().X, 1e-5);
}

Console.WriteLine(failures == 0 ? "package consumer: all checks passed" : $"package consumer: {failures} checks failed");
return failures == 0 ? 0 : 1;
