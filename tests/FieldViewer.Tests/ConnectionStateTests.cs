using System.Diagnostics;
using System.Net;
using System.Net.Sockets;
using Microsoft.Playwright;

namespace FieldViewer.Tests;

/// <summary>The page names each state of its connection and retries on its own; a second server
/// on a port in use says so in one line.</summary>
public sealed class ConnectionStateTests(BrowserFixture fixture) : IClassFixture<BrowserFixture>
{
    [Fact]
    public async Task FullServerIsNamedAndRetriedUntilASessionFrees()
    {
        await using var app = ViewerApp.Create(new ServerOptions { Port = 0 }, new SessionLimits { MaxSessions = 1 });
        await app.StartAsync();
        var url = new Uri(app.Url);
        var holder = await FrameClient.ConnectAsync(new Uri(app.Url.Replace("http://", "ws://") + "ws"));
        await using var viewer = await ViewerPage.OpenAsync(fixture.Browser, url, waitForFrame: false);
        await Assertions.Expect(viewer.Page.Locator("#status")).ToContainTextAsync("server full", new() { Timeout = 15_000 });
        Assert.Equal("full", await viewer.Page.EvaluateAsync<string>("() => document.body.dataset.connection"));

        // The page retries by itself: once the other session ends, it draws.
        await holder.DisposeAsync();
        await viewer.WaitForFrameAsync(0);
        await Assertions.Expect(viewer.Page.Locator("#status")).ToHaveTextAsync("connected");
    }

    [Fact]
    public async Task LostServerIsNamedAndRetried()
    {
        var port = FreePort();
        var app = ViewerApp.Create(new ServerOptions { Port = port });
        await app.StartAsync();
        await using var viewer = await ViewerPage.OpenAsync(fixture.Browser, new Uri(app.Url));
        var frame = await viewer.SettleAsync();
        await app.DisposeAsync();
        await Assertions.Expect(viewer.Page.Locator("#status")).ToContainTextAsync("connection lost: retrying", new() { Timeout = 15_000 });

        await using var again = ViewerApp.Create(new ServerOptions { Port = port });
        await again.StartAsync();
        await viewer.WaitForFrameAsync(frame);
        await Assertions.Expect(viewer.Page.Locator("#status")).ToHaveTextAsync("connected", new() { Timeout = 30_000 });
    }

    [Fact]
    public async Task PortInUseIsOneLineAndExitCodeTwo()
    {
        using var taken = new TcpListener(IPAddress.Loopback, 0);
        taken.Start();
        var port = ((IPEndPoint)taken.LocalEndpoint).Port;
        var start = new ProcessStartInfo("dotnet", [typeof(ViewerApp).Assembly.Location, "--port", port.ToString(System.Globalization.CultureInfo.InvariantCulture)])
        {
            RedirectStandardError = true,
            RedirectStandardOutput = true,
        };
        using var process = Process.Start(start)!;
        var errors = process.StandardError.ReadToEndAsync();
        var output = process.StandardOutput.ReadToEndAsync();
        Assert.True(process.WaitForExit(60_000), "the viewer did not stop");
        var lines = (await errors).Split('\n', StringSplitOptions.RemoveEmptyEntries);
        Assert.Equal(2, process.ExitCode);
        Assert.Single(lines);
        Assert.Contains($"127.0.0.1:{port} is in use", lines[0], StringComparison.Ordinal);
        Assert.Equal("", (await output).Trim());
    }

    private static int FreePort()
    {
        using var probe = new TcpListener(IPAddress.Loopback, 0);
        probe.Start();
        return ((IPEndPoint)probe.LocalEndpoint).Port;
    }
}
