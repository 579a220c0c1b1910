namespace FieldViewer.Tests;

/// <summary>Settings anywhere in their accepted ranges, the edges above all, give frames whose
/// every value is finite, in either model: the server computes them rather than refusing them.</summary>
public sealed class RangeEdgeTests(ServerFixture server) : IClassFixture<ServerFixture>
{
    private static readonly (string Key, double[] Values)[] Edges =
    [
        ("omega", [1e-3, 1, 1e3]),
        ("c", [1e-3, 1, 1e3]),
        ("t", [0, 1e-9, 3.7, 1e6]),
        ("intensity", [1e-12, 0.01, 1e12]),
        ("height", [-1e6, -2, 0, 2, 1e6]),
        ("extent", [1e-3, 8, 1e6]),
        ("q", [-1e3, 0, 1, 1e3]),
        ("amplitude", [0, 1, 1e3]),
        ("chargeOmega", [1e-3, 1, 1e3]),
        ("obsX", [-1e4, 0.01, 3, 1e4]),
        ("obsZ", [-1e4, 0, 1e4]),
        ("probeX", [-1e7, 1e-3, 3, 1e7]),
        ("probeZ", [-1e7, 0, 1e7]),
    ];

    [Theory]
    [InlineData("radiation", 400)]
    [InlineData("complete", 200)]
    public async Task EveryCombinationAtTheEdgesGivesAFrame(string model, int frames)
    {
        var random = new Random(16);
        await using var client = await FrameClient.ConnectAsync(server.Socket);
        for (var n = 0; n < frames; n++)
        {
            var settings = Edges.ToDictionary(e => e.Key, e => (object)e.Values[random.Next(e.Values.Length)]);
            settings["model"] = model;
            settings["chargeC"] = new[] { 1e-3, 1, 1e3 }[random.Next(3)];
            settings["dipoleLines"] = random.Next(2) == 0 ? 1 : (int)ViewSettings.MaxDipoleLines;
            settings["chargeLines"] = random.Next(2) == 0 ? 1 : (int)ViewSettings.MaxChargeLines;
            if (model == "complete" && (double)settings["amplitude"] * (double)settings["chargeOmega"] >= (double)settings["chargeC"])
            {
                continue;
            }
            settings["surface"] = random.Next(2) == 0 ? "phase" : "intensity";
            settings["obsY"] = 0.0;
            settings["lineSteps"] = random.Next(2) == 0 ? 1 : 500;
            settings["mapSize"] = 16;
            var reply = await client.AskAsync(settings);
            var described = string.Join(", ", settings.Select(p => $"{p.Key}={p.Value}"));
            Assert.True(reply.Binary, $"{described}: {reply.Header.ToJsonString()}");
            Assert.All(reply.Arrays, a => Assert.All(a.Value, v => Assert.True(float.IsFinite(v), $"{a.Key} in {described}")));
        }
    }
}
