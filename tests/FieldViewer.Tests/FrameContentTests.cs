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

        Assert.Equal(Flat(api.XZPlaneGetAmplitudesOriginPoints()), reply.Arrays["xzOrigins"]);
        // The amplitudes cross at every stride-th point of each quarter, the quarter's last point
        // always among them when the stride divides it.
        var electric = api.XZPlaneGetElectricAmplitudes();
        var magnetic = api.XZPlaneGetMagneticAmplitudes(out var magneticMaximum);
        var perQuarter = (int)steps + 1;
        var stride = reply.Dipole["arrowStride"]!.GetValue<int>();
        Assert.Equal(Math.Max(1, (int)Math.Ceiling(perQuarter / (double)ViewSettings.ArrowsPerQuarter)), stride);
        var sampled = Enumerable.Range(0, magnetic.Length).Where(i => i % perQuarter % stride == 0).ToArray();
        Assert.Equal(sampled.Select(i => (float)i), reply.Arrays["xzSampleIndex"]);
        Assert.Equal(Flat(sampled.Select(i => electric[i]).ToArray()), reply.Arrays["xzElectric"]);
        Assert.Equal(sampled.Select(i => magnetic[i]), reply.Arrays["xzMagnetic"]);
        Assert.Equal(magneticMaximum, reply.Dipole["magneticMaximum"]!.GetValue<float>());
        var xyOrigins = api.XYPlaneGetAmplitudesOriginPoints();
        Assert.Equal(Flat(xyOrigins), reply.Arrays["xyOrigins"]);
        Assert.Equal(api.XYPlaneGetElectricAmplitudes(out var xyMaximum), reply.Arrays["xyElectricList"]);
        Assert.Equal(xyMaximum, reply.Dipole["xyElectricMaximum"]!.GetValue<float>());
        Assert.Equal(Flat(xyOrigins.Select(o => api.XYPlaneGetElectricAmplitude(o.X, o.Y, height)).ToArray()), reply.Arrays["xyElectric"]);
        Assert.Equal(Flat(api.XYPlaneGetMagneticAmplitudes()), reply.Arrays["xyMagnetic"]);
        Assert.Equal(Flat(api.PlotIntensity(ViewSettings.PatternPoints)), reply.Arrays["pattern"]);
        Assert.Equal(4 * (steps + 1), (uint)reply.Arrays["xzOrigins"].Length / 2);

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

        // The map: the magnetic field at t at the centres of a 16 × 16 grid over the half-width.
        var spacing = 2 * extent / 16;
        var map = new float[256];
        for (var j = 0; j < 16; j++)
        {
            for (var i = 0; i < 16; i++)
            {
                map[j * 16 + i] = api.XZPlaneGetMagneticField(t, -extent + spacing / 2 + i * spacing, 0, -extent + spacing / 2 + j * spacing);
            }
        }
        Assert.Equal(map, reply.Arrays["fieldMap"]);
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
        Assert.Equal(projected.GetProjectedElectricFieldDerivative(t), Read("derivative"));
        Assert.Equal(projected.GetPointingVector(t), Read("flux"));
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
