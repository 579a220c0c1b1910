using System.Net.WebSockets;
using System.Text;

namespace FieldViewer.Tests;

/// <summary>Every refused value comes back as a one-line reason under its own name, and the session
/// goes on serving the good settings after it.</summary>
public sealed class RefusedValueTests(ServerFixture server) : IClassFixture<ServerFixture>
{
    public static TheoryData<string, string, string> Refused => new()
    {
        // setting, JSON value, words of the reason
        { "omega", "1e308", "0.001 to 1000" },
        { "omega", "\"NaN\"", "not a finite number" },
        { "omega", "0", "0.001 to 1000" },
        { "c", "1e-300", "0.001 to 1000" },
        { "c", "\"Infinity\"", "not a finite number" },
        { "t", "1e308", "0 to 1000000" },
        { "t", "-1", "0 to 1000000" },
        { "t", "\"abc\"", "is not a number" },
        { "t", "true", "0 to 1000000" },
        { "intensity", "1e-320", "1e-12 to 1e12" },
        { "intensity", "0", "1e-12 to 1e12" },
        { "height", "1e7", "−1000000 to 1000000" },
        { "extent", "0", "0.001 to 1000000" },
        { "lineSteps", "0", "1 to 24999" },
        { "lineSteps", "25000", "1 to 24999" },
        { "lineSteps", "12.5", "whole number" },
        { "lineSteps", "4294967297", "1 to 24999" },
        { "rings", "-1", "0 to 2048" },
        { "rings", "100000", "0 to 2048" },
        { "mapSize", "257", "8 to 256" },
        { "mapSize", "15", "even" },
        { "gridCells", "7", "even" },
        { "gridCells", "1000", "2 to 64" },
        { "q", "1e300", "−1000 to 1000" },
        { "amplitude", "-1", "0 to 1000" },
        { "chargeOmega", "1e-300", "0.001 to 1000" },
        { "obsX", "1e99", "−10000 to 10000" },
        { "surface", "\"sphere\"", "'phase' or 'intensity'" },
        { "model", "\"retarded\"", "'radiation' or 'complete'" },
        { "model", "2", "'radiation' or 'complete'" },
        { "chargeC", "0", "0.001 to 1000" },
        { "chargeC", "\"NaN\"", "not a finite number" },
        { "dipoleLines", "0", "1 to 32" },
        { "dipoleLines", "33", "1 to 32" },
        { "dipoleLines", "2.5", "whole number" },
        { "chargeLines", "65", "1 to 64" },
        { "chargeLines", "\"-Infinity\"", "not a finite number" },
        { "probeX", "1e300", "−1e7 to 1e7" },
        { "frame", "-3", "frame number" },
        { "colour", "1", "not a setting" },
    };

    [Theory]
    [MemberData(nameof(Refused))]
    public async Task RefusedValueGetsItsReasonAndTheSessionGoesOn(string key, string value, string reason)
    {
        await using var client = await FrameClient.ConnectAsync(server.Socket);
        var good = await client.AskAsync(new { t = 1.5 });
        Assert.True(good.Binary);

        await client.SendTextAsync($"{{\"frame\": 7, \"{key}\": {value}}}");
        var refused = await client.ReceiveAsync();
        Assert.False(refused.Binary);
        Assert.Equal("refused", refused.Header["type"]!.GetValue<string>());
        var errors = refused.Errors;
        Assert.Equal([key], errors.Keys);
        Assert.Contains(reason, errors[key]);
        Assert.DoesNotContain('\n', errors[key]);

        var again = await client.AskAsync(new { t = 1.5 });
        Assert.True(again.Binary);
        Assert.Equal(good.Arrays["xzLine"], again.Arrays["xzLine"]);
    }

    [Theory]
    [InlineData("{\"model\": \"complete\", \"amplitude\": 4, \"chargeOmega\": 1, \"chargeC\": 4}", "chargeC")]   // A·ω = c
    [InlineData("{\"model\": \"complete\", \"amplitude\": 1000, \"chargeOmega\": 1000}", "chargeC")]
    [InlineData("{\"model\": \"complete\", \"chargeC\": 0.001}", "chargeC")]
    [InlineData("{\"obsX\": 0, \"obsY\": 0, \"obsZ\": 0.5}", "obs")]         // on the charge's path
    [InlineData("{\"obsX\": 0.001, \"obsY\": 0, \"obsZ\": 1.0}", "obs")]
    [InlineData("{\"probeX\": 1}", "probe")]
    [InlineData("[1, 2]", "request")]
    [InlineData("not json", "request")]
    public async Task RefusedCombinations(string request, string key)
    {
        await using var client = await FrameClient.ConnectAsync(server.Socket);
        await client.SendTextAsync(request);
        var reply = await client.ReceiveAsync();
        Assert.False(reply.Binary);
        Assert.Equal([key], reply.Errors.Keys);
    }

    [Fact]
    public async Task ChargeFasterThanItsWavesIsRefusedOnlyForTheExactField()
    {
        await using var client = await FrameClient.ConnectAsync(server.Socket);
        var refused = await client.AskAsync(new { model = "complete", amplitude = 2, chargeOmega = 3, chargeC = 5 });
        Assert.Contains("A·ω below the charge's c", refused.Errors["chargeC"]);
        Assert.True((await client.AskAsync(new { model = "radiation", amplitude = 2, chargeOmega = 3, chargeC = 5 })).Binary);
        Assert.True((await client.AskAsync(new { model = "complete", amplitude = 2, chargeOmega = 3, chargeC = 6.01 })).Binary);
    }

    [Fact]
    public async Task ObservationPointJustOffThePathIsAccepted()
    {
        await using var client = await FrameClient.ConnectAsync(server.Socket);
        var reply = await client.AskAsync(new { obsX = 0, obsY = 0, obsZ = 1.02, t = 0.0 });
        Assert.True(reply.Binary, reply.Header.ToJsonString());
    }

    [Fact]
    public async Task OversizedOrBinaryRequestClosesTheSession()
    {
        long before = server.SettledLiveCount(NativeObjects.Live);
        await using (var big = await FrameClient.ConnectAsync(server.Socket))
        {
            await big.SendTextAsync("{\"t\": \"" + new string('1', 10_000) + "\"}");
            await Assert.ThrowsAsync<WebSocketException>(big.ReceiveAsync);
            Assert.Equal(WebSocketCloseStatus.MessageTooBig, big.Socket.CloseStatus);
        }
        await using (var binary = await FrameClient.ConnectAsync(server.Socket))
        {
            await binary.Socket.SendAsync(Encoding.UTF8.GetBytes("{}"), WebSocketMessageType.Binary, true, CancellationToken.None);
            await Assert.ThrowsAsync<WebSocketException>(binary.ReceiveAsync);
            Assert.Equal(WebSocketCloseStatus.InvalidMessageType, binary.Socket.CloseStatus);
        }
        Assert.Equal(before, server.SettledLiveCount(before));
    }

    public static TheoryData<string[], string> BadCommandLines => new()
    {
        { ["--port", "99999"], "--port must be a whole number from 0 to 65535" },
        { ["--port", "-1"], "--port must be a whole number" },
        { ["--port", "80x"], "--port must be a whole number" },
        { ["--port"], "--port needs a value" },
        { ["--listen", "localhost:80"], "--listen must be an IP address" },
        { ["--listen", ""], "--listen must be an IP address" },
        { ["--verbose"], "unknown option '--verbose'" },
    };

    [Theory]
    [MemberData(nameof(BadCommandLines))]
    public void BadCommandLineGivesOneLine(string[] args, string message)
    {
        Assert.False(ServerOptions.TryParse(args, out _, out var error));
        Assert.StartsWith(message, error);
        Assert.DoesNotContain('\n', error);
    }

    [Fact]
    public void CommandLineDefaultsToLoopback()
    {
        Assert.True(ServerOptions.TryParse([], out var defaults, out _));
        Assert.Equal(System.Net.IPAddress.Loopback, defaults.Address);
        Assert.Equal(5080, defaults.Port);
        Assert.True(ServerOptions.TryParse(["--port=6001", "--listen", "0.0.0.0"], out var chosen, out _));
        Assert.Equal(6001, chosen.Port);
        Assert.Equal(System.Net.IPAddress.Any, chosen.Address);
    }
}
