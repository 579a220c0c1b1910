using System.Drawing;
using ManagedWrappers;

namespace FieldViewer.Tests;

/// <summary>A frame carries exactly what the wrappers return for its settings.</summary>
public sealed class FrameContentTests(ServerFixture server) : IClassFixture<ServerFixture>
{
    private static float[] Flat(PointF[] points) => points.SelectMany(p => new[] { p.X, p.Y }).ToArray();

    public static TheoryData<string, double, double, double, double, double, uint, uint> Dipoles => new()
    {
        // surface, ω, c, t or I, height, half-width, line steps, ring points
        { "phase", 1, 1, 5, 3, 10, 2, 4 },
        { "phase", 2.5, 0.7, 3.3, -1.5, 6, 64, 24 },
        { "phase", 1, 1, 1, 4, 10, 16, 8 },          // the front has not reached the plane: no ring
        { "intensity", 1, 1, 0.01, 2, 10, 64, 24 },
        { "intensity", 3, 2, 0.2, 0.1, 2, 300, 7 },
    };

    [Theory]
    [MemberData(nameof(Dipoles))]
    public async Task DipoleListsAreTheWrappersOwn(string surface, double omega, double c, double parameter, double height, double extent, uint steps, uint rings)
    {
        var phase = surface == "phase";
        await using var client = await FrameClient.ConnectAsync(server.Socket);
        var reply = await client.AskAsync(new Dictionary<string, object>
        {
            ["surface"] = surface, ["omega"] = omega, ["c"] = c, [phase ? "t" : "intensity"] = parameter, ["t"] = phase ? parameter : 1.25,
            ["height"] = height, ["extent"] = extent, ["lineSteps"] = steps, ["rings"] = rings, ["mapSize"] = 16,
        });
        Assert.True(reply.Binary, reply.Header.ToJsonString());

        using var api = new VeloraAPI();
        api.SetWaveData(omega, c);
        api.SetUpXYPlane(height, 0);
        var t = phase ? parameter : 1.25;
        if (phase)
        {
            api.CalculatePhaseSurface(t);
        }
        else
        {
            api.CalculateEqualIntensitySurface(parameter);
        }
        api.CalculateFieldAmplitudes(steps, rings);

        // The line: the wrapper's own points in its order, thinned where they lie closer than a
        // fraction of a pixel; here the whole line is in view, so its ends are kept.
        var origins = api.XZPlaneGetAmplitudesOriginPoints();
        var line = reply.Arrays["xzLine"];
        AssertThinnedFrom(Flat(origins), line);
        if (origins.All(o => Math.Abs(o.X) <= extent && Math.Abs(o.Y) <= extent))
        {
            Assert.Equal(Flat(origins)[..2], line[..2]);
            Assert.Equal(Flat(origins)[^2..], line[^2..]);
        }
        // The amplitudes cross at every stride-th point of each quarter, each drawn point once.
        var electric = api.XZPlaneGetElectricAmplitudes();
        var magnetic = api.XZPlaneGetMagneticAmplitudes(out _);
        var perQuarter = (int)steps + 1;
        var stride = Math.Max(1, (int)Math.Ceiling(perQuarter / (double)ViewSettings.ArrowsPerQuarter));
        var sampled = Enumerable.Range(0, magnetic.Length).Where(i => i % perQuarter % stride == 0).ToArray();
        var points = reply.Arrays["xzSamplePoints"];
        var samples = Enumerable.Range(0, points.Length / 2)
            .Select(k => (points[2 * k], points[2 * k + 1], reply.Arrays["xzElectric"][2 * k], reply.Arrays["xzElectric"][2 * k + 1], reply.Arrays["xzMagnetic"][k]))
            .ToArray();
        var expected = sampled.Select(i => (origins[i].X, origins[i].Y, electric[i].X, electric[i].Y, magnetic[i])).ToHashSet();
        Assert.All(samples, sample => Assert.Contains(sample, expected));
        Assert.Equal(samples.Length, samples.Distinct().Count());
        const double same = 1e-6;
        Assert.All(sampled, i => Assert.Contains(samples, p => Math.Abs(p.Item1 - origins[i].X) <= same * extent && Math.Abs(p.Item2 - origins[i].Y) <= same * extent));
        var xyOrigins = api.XYPlaneGetAmplitudesOriginPoints();
        Assert.Equal(Flat(xyOrigins), reply.Arrays["xyOrigins"]);
        Assert.Equal(Flat(xyOrigins.Select(o => api.XYPlaneGetElectricAmplitude(o.X, o.Y, height)).ToArray()), reply.Arrays["xyElectric"]);
        Assert.Equal(Flat(api.XYPlaneGetMagneticAmplitudes()), reply.Arrays["xyMagnetic"]);
        Assert.Equal(Flat(api.PlotIntensity(ViewSettings.PatternPoints)), reply.Arrays["pattern"]);

        var radius = phase ? api.XZPlanePhaseSurfaceRadius() : api.XZPlaneEqualIntensitySurfaceRadius();
        Assert.Equal(radius, reply.Dipole["radius"]!.GetValue<float>());
        float[] ringRadii = phase
            ? [api.XYPlanePhaseSurfaceRadius()]
            : [api.XYPlaneEqualIntensitySurfaceInnerRadius(), api.XYPlaneEqualIntensitySurfaceOuterRadius()];
        Assert.Equal(ringRadii, reply.Dipole["ringRadii"]!.AsArray().Select(r => r!.GetValue<float>()));
        Assert.Equal(api.GetCurrentDipoleMoment(t), reply.Dipole["moment"]!.GetValue<double>());
        var at = phase ? (X: extent / 4, Z: 0.0) : (X: (double)radius, Z: (double)radius);
        var reference = api.XZPlaneGetElectricAmplitude(at.X, 0, at.Z);
        Assert.Equal(Math.Sqrt((double)reference.X * reference.X + (double)reference.Y * reference.Y), reply.Dipole["reference"]!.GetValue<double>());

        // The map: the magnetic field at t at the centres of a 16 × 16 grid over the half-width,
        // from one batch call.
        using var dipole = new EMField(omega, c);
        var map = new float[256];
        dipole.EvaluateGrid(DipoleQuantity.MagneticField, t, GridPlane.XZ, MapGrid(extent, 16), VectorComponents.Y, map);
        Assert.Equal(map, reply.Arrays["fieldMap"]);
        Assert.Equal("radiation", reply.Header["model"]!.GetValue<string>());
        Assert.False(reply.Arrays.ContainsKey("dipoleLines"));
    }

    /// <summary>That <paramref name="thinned"/>'s points are points of <paramref name="line"/>, in its order.</summary>
    internal static void AssertThinnedFrom(float[] line, float[] thinned)
    {
        Assert.True(thinned.Length <= line.Length);
        var at = 0;
        for (var k = 0; k < thinned.Length; k += 2)
        {
            while (at < line.Length && (line[at] != thinned[k] || line[at + 1] != thinned[k + 1]))
            {
                at += 2;
            }
            Assert.True(at < line.Length, $"point {k / 2} of the thinned line is not on the line after the one before it");
            at += 2;
        }
    }

    private static PlaneGrid MapGrid(double extent, uint n)
    {
        var spacing = 2 * extent / n;
        return new PlaneGrid(-extent + spacing / 2, -extent + spacing / 2, spacing, spacing, n, n);
    }

    [Theory]
    [InlineData(1.0, 1.0, 4.0, 8.0, 128u)]
    [InlineData(2.5, 0.7, 3.3, 6.0, 32u)]
    public async Task MapOfTheBatchCallIsThePointQueriesNarrowed(double omega, double c, double t, double extent, uint n)
    {
        await using var client = await FrameClient.ConnectAsync(server.Socket);
        var reply = await client.AskAsync(new Dictionary<string, object> { ["omega"] = omega, ["c"] = c, ["t"] = t, ["extent"] = extent, ["mapSize"] = n });
        using var api = new VeloraAPI();
        api.SetWaveData(omega, c);
        var grid = MapGrid(extent, n);
        var map = reply.Arrays["fieldMap"];
        Assert.Equal((int)(n * n), map.Length);
        for (var j = 0u; j < n; j++)
        {
            for (var i = 0u; i < n; i++)
            {
                var expected = api.XZPlaneGetMagneticField(t, grid.OriginX + i * grid.SpacingX, 0, grid.OriginY + j * grid.SpacingY);
                Assert.Equal(BitConverter.SingleToInt32Bits(expected), BitConverter.SingleToInt32Bits(map[j * n + i]));
            }
        }
    }

    public static IEnumerable<object[]> CompleteSettings =>
    [
        // ω, c, t, half-width, map size, lines per loop; q, A, ω, c of the charge, its grid, its lines
        [1.0, 1.0, 4.0, 8.0, 64u, 6u, 1.0, 1.0, 1.0, 4.0, 16u, 16u],
        [2.5, 0.7, 3.3, 3.0, 32u, 3u, -2.0, 0.5, 3.0, 2.0, 8u, 5u],
        [0.001, 1.0, 0.0, 8.0, 16u, 32u, 1.0, 0.0, 1.0, 1.0, 2u, 1u],   // a nearly static dipole; a charge at rest
    ];

    [Theory]
    [MemberData(nameof(CompleteSettings))]
    public async Task CompleteFramesAreTheWrappersOwn(double omega, double c, double t, double extent, uint mapSize, uint perLoop,
                                                      double q, double a, double w, double cc, uint cells, uint seeds)
    {
        await using var client = await FrameClient.ConnectAsync(server.Socket);
        var reply = await client.AskAsync(new Dictionary<string, object>
        {
            ["model"] = "complete", ["omega"] = omega, ["c"] = c, ["t"] = t, ["extent"] = extent, ["mapSize"] = mapSize, ["dipoleLines"] = perLoop,
            ["q"] = q, ["amplitude"] = a, ["chargeOmega"] = w, ["chargeC"] = cc, ["gridCells"] = cells, ["chargeLines"] = seeds,
        });
        Assert.True(reply.Binary, reply.Header.ToJsonString());
        Assert.Equal("complete", reply.Header["model"]!.GetValue<string>());

        using var dipole = new CompleteDipoleField(omega, c);
        var map = new float[mapSize * mapSize];
        dipole.EvaluateGrid(CompleteDipoleQuantity.MagneticField, t, GridPlane.XZ, MapGrid(extent, mapSize), VectorComponents.Y, map);
        Assert.Equal(map, reply.Arrays["fieldMap"]);

        // The field lines: the visible square contoured on 121 × 121 nodes, n lines to a loop far
        // out, and levels that reach the disk of a 32nd of the half-width about the dipole.
        using var lines = new FieldLines();
        var step = 2 * extent / 120;
        var sourceRadius = extent / 32;
        var levelStep = Math.Max(omega / (c * perLoop), 1 / (sourceRadius * 48));
        dipole.CalculateFieldLines(t, new PlaneGrid(-extent, -extent, step, step, 121, 121), levelStep, 48, sourceRadius, lines);
        AssertLines(lines, reply, "dipoleLines");
        Assert.Equal(levelStep, reply.Dipole["levelStep"]!.GetValue<double>());
        Assert.Equal(lines.Count, reply.Dipole["lineCount"]!.GetValue<int>());
        // Marks along the lines point the way the complete field's E does there.
        var marks = reply.Arrays["dipoleLineMarks"];
        Assert.NotEmpty(marks);
        for (var k = 0; k < marks.Length; k += 4)
        {
            var e = dipole.ElectricField(t, marks[k], marks[k + 1]);
            Assert.True(e.X * marks[k + 2] + e.Y * marks[k + 3] > 0, $"mark {k / 4} points against E");
            Assert.Equal(1, Math.Sqrt(marks[k + 2] * marks[k + 2] + marks[k + 3] * marks[k + 3]), 4);
        }
        Assert.True(lines.Count > 0);

        // The charge's exact field at its cell centres and its lines over the drawn square.
        using var charge = new RetardedChargeField(q, a, w, cc);
        var gridExtent = 1.6 * Math.Max(a, 1);
        var cell = 2 * gridExtent / cells;
        var centres = new PlaneGrid(-gridExtent + cell / 2, -gridExtent + cell / 2, cell, cell, cells, cells);
        var field = new float[2 * cells * cells];
        charge.EvaluateGrid(RetardedChargeQuantity.ElectricField, t, GridPlane.XZ, centres, VectorComponents.XZ, field);
        Assert.Equal(field, reply.Arrays["chargeGrid"]);
        var points = reply.Arrays["chargeGridPoints"];
        for (var k = 0; k < cells * cells; k++)
        {
            Assert.Equal((float)(centres.OriginX + k % cells * centres.SpacingX), points[2 * k]);
            Assert.Equal((float)(centres.OriginY + k / cells * centres.SpacingY), points[2 * k + 1]);
        }
        var half = 1.05 * gridExtent;
        charge.CalculateFieldLines(t, -half, -half, half, half, seeds, 0.04 * gridExtent, lines, 1e-5, 1000);
        AssertLines(lines, reply, "chargeLines");
        Assert.Equal(seeds, (uint)lines.Count);
        Assert.Equal(charge.ZCoordinate(t), reply.Charge["z"]!.GetValue<float>());
    }

    // The frame's lines are the wrapper's, each thinned to the plot's pixels (all lie in view).
    private static void AssertLines(FieldLines lines, FrameClient.Reply reply, string name)
    {
        var arrays = lines.ToArrays();
        var points = reply.Arrays[name];
        var starts = reply.Ints[name + "Starts"];
        Assert.Equal(arrays.Length + 1, starts.Length);
        for (var k = 0; k < arrays.Length; k++)
        {
            var piece = points[(2 * starts[k])..(2 * starts[k + 1])];
            AssertThinnedFrom(Flat(arrays[k]), piece);
            Assert.Equal(Flat(arrays[k])[^2..], piece[^2..]);
        }
    }

    [Fact]
    public async Task CompleteProbeHoldsTheCompleteFieldsPointQueries()
    {
        await using var client = await FrameClient.ConnectAsync(server.Socket);
        var reply = await client.AskAsync(new Dictionary<string, object> { ["model"] = "complete", ["omega"] = 1.5, ["c"] = 0.8, ["t"] = 2.25, ["probeX"] = 0.3, ["probeZ"] = -0.4 });
        var probe = reply.Header["probe"]!;
        using var dipole = new CompleteDipoleField(1.5, 0.8);
        Assert.Equal("complete", probe["model"]!.GetValue<string>());
        Assert.Equal(dipole.ElectricField(2.25, 0.3, -0.4).X, probe["electric"]![0]!.GetValue<float>());
        Assert.Equal(dipole.ElectricField(2.25, 0.3, -0.4).Y, probe["electric"]![1]!.GetValue<float>());
        Assert.Equal(dipole.MagneticField(2.25, 0.3, -0.4), probe["magnetic"]!.GetValue<float>());
        Assert.Equal(dipole.StreamFunction(2.25, 0.3, -0.4), probe["streamFunction"]!.GetValue<double>());
        // Near the dipole the complete field is far from its radiation terms.
        using var api = new VeloraAPI();
        api.SetWaveData(1.5, 0.8);
        Assert.NotEqual(api.XZPlaneGetMagneticField(2.25, 0.3, 0, -0.4), probe["magnetic"]!.GetValue<float>());
    }

    [Theory]
    [InlineData(1.0, 1.0, 1.0, 2.0, 1.0, 1.5, 0.7, 16)]
    [InlineData(-1.0, 1.0, 1.0, 2.0, 1.0, 1.5, 0.7, 16)]      // the sign of q reaches the drawn field
    [InlineData(2.5, 0.3, 4.0, -1.0, 0.5, -2.0, 3.1, 6)]
    public async Task ChargeValuesAreTheWrappersOwn(double q, double a, double w, double x, double y, double z, double t, int cells)
    {
        await using var client = await FrameClient.ConnectAsync(server.Socket);
        var reply = await client.AskAsync(new Dictionary<string, object>
        {
            ["q"] = q, ["amplitude"] = a, ["chargeOmega"] = w, ["obsX"] = x, ["obsY"] = y, ["obsZ"] = z, ["t"] = t, ["gridCells"] = cells,
        });
        Assert.True(reply.Binary, reply.Header.ToJsonString());

        using var field = new ChargeField(q, a, w);
        using var projected = new ProjectedFieldsWrapper(q, a, w, 0, 0);
        projected.SetObservationPoint(x, y, z);
        var c = reply.Charge;
        PointF Read(string name) => new(c[name]![0]!.GetValue<float>(), c[name]![1]!.GetValue<float>());
        Assert.Equal(projected.GetProjectedMagneticField(t), Read("magnetic"));
        // The physical vectors: q·∂E/∂t and q·∂E/∂t × B, from the library's per-unit-charge ones.
        PointF Times(PointF p) => new((float)(p.X * q), (float)(p.Y * q));
        Assert.Equal(Times(projected.GetProjectedElectricFieldDerivative(t)), Read("derivative"));
        Assert.Equal(Times(projected.GetPointingVector(t)), Read("flux"));
        Assert.Equal(projected.GetObservationPoint(), Read("observer"));
        Assert.Equal(projected.ZAxisDirection(), Read("zAxis"));
        Assert.Equal(field.ZCoordinate(t), c["z"]!.GetValue<float>());

        var extent = 1.6 * Math.Max(a, 1);
        var cell = 2 * extent / cells;
        var points = reply.Arrays["chargeGridPoints"];
        var grid = reply.Arrays["chargeGrid"];
        Assert.Equal(2 * cells * cells, grid.Length);
        for (var k = 0; k < cells * cells; k++)
        {
            var (i, j) = (k % cells, k / cells);
            Assert.Equal((float)(-extent + (i + 0.5) * cell), points[2 * k]);
            Assert.Equal((float)(-extent + (j + 0.5) * cell), points[2 * k + 1]);
            var e = field.ElectricField(t, -extent + (i + 0.5) * cell, -extent + (j + 0.5) * cell);
            Assert.Equal(e.X, grid[2 * k]);
            Assert.Equal(e.Y, grid[2 * k + 1]);
        }
        // The planar field points away from a positive charge and towards a negative one.
        var outward = grid[0] * (points[0] - 0) + grid[1] * (points[1] - field.ZCoordinate(t));
        Assert.Equal(Math.Sign(q), Math.Sign(outward));
    }

    [Fact]
    public async Task ProbeHoldsThePointQueries()
    {
        await using var client = await FrameClient.ConnectAsync(server.Socket);
        var reply = await client.AskAsync(new Dictionary<string, object> { ["omega"] = 1.5, ["c"] = 0.8, ["t"] = 2.25, ["probeX"] = 3, ["probeZ"] = -4 });
        var probe = reply.Header["probe"]!;
        using var api = new VeloraAPI();
        api.SetWaveData(1.5, 0.8);
        Assert.Equal(api.XZPlaneGetElectricField(2.25, 3, 0, -4).X, probe["electric"]![0]!.GetValue<float>());
        Assert.Equal(api.XZPlaneGetElectricField(2.25, 3, 0, -4).Y, probe["electric"]![1]!.GetValue<float>());
        Assert.Equal(api.XZPlaneGetMagneticField(2.25, 3, 0, -4), probe["magnetic"]!.GetValue<float>());
        Assert.Equal(api.XZPlaneGetNormalizedElectricField(2.25, 3, 0, -4).Y, probe["electricNormalized"]![1]!.GetValue<float>());
        Assert.Equal(api.XZPlaneGetNormalizedMagneticField(2.25, 3, 0, -4), probe["magneticNormalized"]!.GetValue<float>());
        Assert.Equal(api.XZPlaneGetElectricAmplitude(3, 0, -4).X, probe["electricAmplitude"]![0]!.GetValue<float>());
        Assert.Equal(api.XZPlaneGetMagneticAmplitude(3, 0, -4), probe["magneticAmplitude"]!.GetValue<float>());
        Assert.Equal(api.GetIntensity(3, 0, -4), probe["intensity"]!.GetValue<float>());
        Assert.Equal(api.GetTime(3, -4), probe["travelTime"]!.GetValue<double>());

        // At the dipole itself the normalised fields are not numbers: the probe says so, the frame stays.
        var atDipole = await client.AskAsync(new Dictionary<string, object> { ["probeX"] = 0, ["probeZ"] = 0 });
        Assert.True(atDipole.Binary);
        Assert.Contains("not finite", atDipole.Header["probe"]!["refused"]!.GetValue<string>());
    }
}
