using ManagedWrappers;

namespace FieldViews.Tests;

/// <summary>What the library returns for a set of options, driven the way a front-end drives it,
/// independently of the program: for each SVG file, how many elements each drawn series must have.
/// A polyline counts its points.</summary>
internal static class LibraryCounts
{
    public static Dictionary<string, Dictionary<string, int>> For(Options o)
    {
        var files = new Dictionary<string, Dictionary<string, int>>();
        using (var api = new VeloraAPI())
        {
            api.SetWaveData(o.WaveFrequency, o.WaveSpeed);
            api.SetUpXYPlane(o.PlaneHeight, 0.0);
            for (var k = 0; k < o.Frames; k++)
            {
                api.CalculatePhaseSurface(o.Time + k * (2 * Math.PI / o.WaveFrequency) / o.Frames);
                api.CalculateFieldAmplitudes(o.LineSteps, o.RingPoints);
                files[k == 0 ? "dipole-xz-phase.svg" : $"frames/dipole-xz-phase-{k:000}.svg"] = Xz(api, circles: 1);
                files[k == 0 ? "dipole-xy-phase.svg" : $"frames/dipole-xy-phase-{k:000}.svg"] = Xy(api);
            }
            api.CalculateEqualIntensitySurface(o.Intensity);
            api.CalculateFieldAmplitudes(o.LineSteps, o.RingPoints);
            files["dipole-xz-intensity.svg"] = Xz(api, circles: 2);
            files["dipole-xy-intensity.svg"] = Xy(api);
            files["dipole-pattern.svg"] = new() { ["polar"] = api.PlotIntensity(o.PolarPoints).Length };
        }
        for (var k = 0; k < o.Frames; k++)
        {
            files[k == 0 ? "charge.svg" : $"frames/charge-{k:000}.svg"] = new()
            {
                ["charge-magnetic"] = 1,
                ["charge-derivative"] = 1,
                ["charge-flux"] = 1,
                ["charge-field-grid"] = o.GridCells * o.GridCells,
            };
        }
        return files;
    }

    /// <param name="circles">The surface line is drawn as circles: one for the phase surface, two
    /// for the equal-intensity surface.</param>
    private static Dictionary<string, int> Xz(VeloraAPI api, int circles) => new()
    {
        ["xz-electric"] = api.XZPlaneGetElectricAmplitudes().Length,
        ["xz-magnetic"] = api.XZPlaneGetMagneticAmplitudes(out _).Length,
        ["xz-line"] = circles,
    };

    private static Dictionary<string, int> Xy(VeloraAPI api) => new()
    {
        ["xy-electric"] = api.XYPlaneGetElectricAmplitudes(out _).Length,
        ["xy-magnetic"] = api.XYPlaneGetMagneticAmplitudes().Length,
    };
}
