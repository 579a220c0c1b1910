using System.Xml.Linq;
using ManagedWrappers;

namespace FieldViews.Tests;

/// <summary>What the arrows of the pictures say: their lengths and directions against the room they
/// have and the values the library returns.</summary>
[Collection(RunsCollection.Name)]
public sealed class DrawingTests(Runs runs) : IDisposable
{
    private readonly string folder = ProgramRun.NewFolder();

    public void Dispose() => Directory.Delete(folder, recursive: true);

    private string RunInto(string name, params string[] args)
    {
        var output = Path.Combine(folder, name);
        var run = ProgramRun.InProcess(["--out", output, .. args]);
        Assert.True(run.ExitCode == Program.Done, run.Stderr);
        return output;
    }

    /// <summary>Heights where the section rings are wide apart, where the inner ring is a few pixels
    /// across, where the two rings nearly meet, and below the dipole.</summary>
    [Theory]
    [InlineData("2")]
    [InlineData("0.3")]
    [InlineData("3.1")]
    [InlineData("-1")]
    public void RingArrowsStayWithinTheirRing(string height)
    {
        var output = RunInto("rings", "--height", height, "--frames", "3");
        var files = Directory.GetFiles(output, "dipole-xy-*.svg", SearchOption.AllDirectories);
        Assert.Equal(4, files.Length);
        foreach (var file in files)
        {
            var svg = XDocument.Load(file);
            var arrows = Svg.Arrows(svg, "xy-electric").Concat(Svg.Arrows(svg, "xy-magnetic")).ToList();
            if (arrows.Count == 0)
            {
                continue;
            }
            // Every ring is evenly spaced around the centre, so the tails' mean is the centre.
            var (cx, cy) = (arrows.Average(a => a.X1), arrows.Average(a => a.Y1));
            double Radius((double X1, double Y1, double, double) a) => Math.Sqrt((a.X1 - cx) * (a.X1 - cx) + (a.Y1 - cy) * (a.Y1 - cy));
            var rings = arrows.Select(Radius).Select(r => Math.Round(r)).Distinct().Order().ToList();
            var gaps = rings.Zip(rings.Skip(1), (a, b) => b - a).Where(g => g > 1).ToList();
            foreach (var a in arrows)
            {
                var length = Svg.Length(a);
                Assert.True(length <= Radius(a) + 0.01, $"{file}: an arrow of {length:0.##} px on a ring of {Radius(a):0.##} px reaches past the centre");
                Assert.All(gaps, g => Assert.True(length <= g / 2 + 0.01, $"{file}: an arrow of {length:0.##} px meets the other ring, {g:0.##} px away"));
            }
        }
    }

    /// <summary>Each arrow of the charge's planar field points along the signed field the library
    /// returns at its grid point: away from a positive charge, towards a negative one.</summary>
    [Theory]
    [InlineData("1")]
    [InlineData("-1")]
    [InlineData("-2.5")]
    public void PlanarFieldArrowsFollowTheSignedField(string charge)
    {
        var o = new Options { Charge = double.Parse(charge, System.Globalization.CultureInfo.InvariantCulture), Frames = 2, GridCells = 6, GridExtent = 2 };
        var output = RunInto("charge", "--charge", charge, "--frames", "2", "--grid", "6", "--grid-extent", "2");
        using var field = new ChargeField(o.Charge, o.ChargeAmplitude, o.ChargeFrequency);
        foreach (var (file, k) in new[] { ("charge.svg", 0), ("frames/charge-001.svg", 1) })
        {
            var t = o.Time + k * (2 * Math.PI / o.ChargeFrequency) / o.Frames;
            var arrows = Svg.Arrows(XDocument.Load(Path.Combine(output, file)), "charge-field-grid");
            Assert.Equal(o.GridCells * o.GridCells, arrows.Count);
            var cell = 2 * o.GridExtent / o.GridCells;
            for (var i = 0; i < o.GridCells; i++)
            {
                for (var j = 0; j < o.GridCells; j++)
                {
                    var e = field.ElectricField(t, -o.GridExtent + (i + 0.5) * cell, -o.GridExtent + (j + 0.5) * cell);
                    var a = arrows[i * o.GridCells + j];
                    // The picture's y runs down, the model's z up.
                    var cosine = ((a.X2 - a.X1) * e.X - (a.Y2 - a.Y1) * e.Y) / (Svg.Length(a) * Math.Sqrt(e.X * e.X + e.Y * e.Y));
                    Assert.True(cosine > 0.999, $"{file}, grid point {i},{j}: drawn at {Math.Acos(Math.Min(cosine, 1)) * 180 / Math.PI:0.#}° from the field");
                }
            }
        }
    }

    [Fact]
    public void VectorsAtTheObservationPointAreLongEnoughToRead()
    {
        var run = runs["defaults"];
        foreach (var file in Directory.GetFiles(run.Folder, "charge*.svg", SearchOption.AllDirectories))
        {
            var svg = XDocument.Load(file);
            foreach (var series in new[] { "charge-magnetic", "charge-derivative", "charge-flux" })
            {
                var arrow = Assert.Single(Svg.Arrows(svg, series));
                var length = Svg.Length(arrow);
                Assert.True(length == 0 || length >= 16, $"{file}, {series}: {length:0.##} px long");
            }
        }
    }

    [Fact]
    public void XyPhaseRingGrowsWithTime()
    {
        var run = runs["defaults"];
        var radii = Enumerable.Range(0, run.Options.Frames).Select(k =>
        {
            var svg = XDocument.Load(Path.Combine(run.Folder, k == 0 ? "dipole-xy-phase.svg" : $"frames/dipole-xy-phase-{k:000}.svg"));
            var tails = Svg.Arrows(svg, "xy-electric");
            var (cx, cy) = (tails.Average(a => a.X1), tails.Average(a => a.Y1));
            return tails.Average(a => Math.Sqrt((a.X1 - cx) * (a.X1 - cx) + (a.Y1 - cy) * (a.Y1 - cy)));
        }).ToList();
        Assert.All(radii.Zip(radii.Skip(1)), pair => Assert.True(pair.Second > pair.First, $"{pair.First:0.##} px, then {pair.Second:0.##} px"));
    }
}
