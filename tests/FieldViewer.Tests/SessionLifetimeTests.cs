using System.Net.WebSockets;

namespace FieldViewer.Tests;

/// <summary>Each session owns its wrappers and gives them back when it ends, however it ends.</summary>
public sealed class SessionLifetimeTests(ServerFixture server) : IClassFixture<ServerFixture>
{
    [Fact]
    public async Task ClosingTheSocketDisposesTheSessionsWrappers()
    {
        var before = server.SettledLiveCount(NativeObjects.Live);
        await using (var client = await FrameClient.ConnectAsync(server.Socket))
        {
            Assert.True((await client.AskAsync(new { t = 2 })).Binary);
            // The facade, the dipole's grid model, the charge field and its projected view.
            Assert.Equal(before + 4, NativeObjects.Live);
            // New charge settings replace the charge's two wrappers rather than adding to them.
            Assert.True((await client.AskAsync(new { q = -2, amplitude = 0.5 })).Binary);
            Assert.Equal(before + 4, NativeObjects.Live);
            // A new wave replaces the grid model.
            Assert.True((await client.AskAsync(new { omega = 2 })).Binary);
            Assert.Equal(before + 4, NativeObjects.Live);
            // The complete field adds its dipole, the exact charge field and a list of field lines for
            // each (they are computed side by side), and new settings replace them.
            Assert.True((await client.AskAsync(new { model = "complete", t = 2 })).Binary);
            Assert.Equal(before + 8, NativeObjects.Live);
            Assert.True((await client.AskAsync(new { model = "complete", omega = 3, q = 2, chargeC = 3 })).Binary);
            Assert.Equal(before + 8, NativeObjects.Live);
        }
        Assert.Equal(before, server.SettledLiveCount(before));
    }

    [Fact]
    public async Task SilentSessionEndsAfterTheIdleTimeout()
    {
        var before = server.SettledLiveCount(NativeObjects.Live);
        await using var client = await FrameClient.ConnectAsync(server.Socket);
        Assert.True((await client.AskAsync(new { t = 2, model = "complete" })).Binary);
        // The complete field's four (its two models and their two lists of lines) beside the facade
        // and the charge's two; no radiation map was drawn.
        Assert.Equal(before + 7, NativeObjects.Live);
        // The fixture's idle timeout is six seconds.
        Assert.Equal(before, server.SettledLiveCount(before));
        await Assert.ThrowsAnyAsync<Exception>(client.ReceiveAsync);
        Assert.Equal(SessionCloses.Idle, client.Socket.CloseStatus);
    }

    [Fact]
    public async Task StoppingTheServerEndsItsSessions()
    {
        var before = server.SettledLiveCount(NativeObjects.Live);
        var app = ViewerApp.Create(new ServerOptions { Port = 0 });
        await app.StartAsync();
        var client = await FrameClient.ConnectAsync(new Uri(app.Url.Replace("http://", "ws://") + "ws"));
        Assert.True((await client.AskAsync(new { t = 2, model = "complete" })).Binary);
        await app.DisposeAsync();
        Assert.Equal(before, NativeObjects.WaitFor(before));
        await client.DisposeAsync();
    }

    [Fact]
    public async Task StaleRequestsAreDroppedNotQueued()
    {
        await using var client = await FrameClient.ConnectAsync(server.Socket);
        const int requests = 200;
        for (var k = 1; k <= requests; k++)
        {
            await client.SendTextAsync($"{{\"frame\": {k}, \"t\": {k * 0.01}, \"lineSteps\": 24999, \"mapSize\": 256}}");
        }
        var replies = 0;
        long last;
        do
        {
            var reply = await client.ReceiveAsync();
            Assert.True(reply.Binary);
            last = reply.Header["frame"]!.GetValue<long>();
            replies++;
        }
        while (last != requests);
        Assert.True(replies < requests / 2, $"{replies} of {requests} requests were computed");
    }

    [Fact]
    public async Task SessionsBeyondTheCapAreTurnedAway()
    {
        var limits = new SessionLimits { MaxSessions = 2 };
        await using var app = ViewerApp.Create(new ServerOptions { Port = 0 }, limits);
        await app.StartAsync();
        var uri = new Uri(app.Url.Replace("http://", "ws://") + "ws");
        await using var first = await FrameClient.ConnectAsync(uri);
        await using var second = await FrameClient.ConnectAsync(uri);
        // The third is told why, in a close a page can read, and may try again later.
        await using var third = await FrameClient.ConnectAsync(uri);
        var closed = await Assert.ThrowsAsync<WebSocketException>(third.ReceiveAsync);
        Assert.Equal(SessionCloses.Full, third.Socket.CloseStatus);
        Assert.Contains("full", closed.Message);
        Assert.Equal(2, app.Sessions.Open);
    }

    [Fact]
    public async Task SocketFromAnotherSiteIsRefused()
    {
        using var socket = new ClientWebSocket();
        socket.Options.SetRequestHeader("Origin", "http://example.com");
        var refused = await Assert.ThrowsAsync<WebSocketException>(() => socket.ConnectAsync(server.Socket, CancellationToken.None));
        Assert.Contains("403", refused.Message);
    }

    [Theory]
    [InlineData("/", "evil.example", 400)]
    [InlineData("/ws", "evil.example:80", 400)]
    [InlineData("/", "localhost", 200)]
    [InlineData("/viewer.js", "127.0.0.1", 200)]
    [InlineData("/other", "127.0.0.1", 404)]
    public async Task OnLoopbackOnlyTheMachinesOwnNamesAreServed(string path, string host, int status)
    {
        using var http = new HttpClient();
        using var request = new HttpRequestMessage(HttpMethod.Get, new Uri(server.Url, path));
        request.Headers.Host = host;
        using var response = await http.SendAsync(request);
        Assert.Equal(status, (int)response.StatusCode);
    }

    [Fact]
    public async Task FiftySessionsPlayingTogether()
    {
        var before = server.SettledLiveCount(NativeObjects.Live);

        async Task Round()
        {
            await Task.WhenAll(Enumerable.Range(0, 50).Select(async s =>
            {
                await using var client = await FrameClient.ConnectAsync(server.Socket);
                for (var k = 0; k < 300; k++)
                {
                    var reply = await client.AskAsync(new
                    {
                        t = 0.05 * k, omega = 1 + s % 5, surface = s % 2 == 0 ? "phase" : "intensity", q = s % 3 - 1.0, probeX = 1.0 + s, probeZ = 2.0,
                        model = s % 4 == 0 ? "complete" : "radiation",
                    });
                    Assert.True(reply.Binary, reply.Header.ToJsonString());
                    Assert.Equal(k + 1, reply.Header["frame"]!.GetValue<long>());
                }
            }));
            Assert.Equal(before, server.SettledLiveCount(before));
        }

        await Round();
        var afterFirst = GC.GetTotalMemory(forceFullCollection: true);
        await Round();
        var afterSecond = GC.GetTotalMemory(forceFullCollection: true);
        Assert.True(afterSecond - afterFirst < 16 << 20, $"the managed heap grew from {afterFirst} to {afterSecond} bytes over a second round");
    }
}
