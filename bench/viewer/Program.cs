using System.Globalization;
using System.Text;
using System.Text.Json;
using FieldViewer;
using FieldViewer.Bench;
using Microsoft.Playwright;

// Frames per second while the page plays, in Debian's headless chromium against the viewer
// running in this process, and each frame's time split into the server's computation, the
// transfer (the round trip less the computation) and the page's drawing.
if (args is ["compute", .. var rest])
{
    return FieldViewer.Bench.ComputeTimes.Run(rest);
}
var seconds = args.Length > 0 ? double.Parse(args[0], CultureInfo.InvariantCulture) : 10;
var output = args.Length > 1 ? args[1] : null;
// VIEWER_BENCH_ONLY=memory skips the browser's scenarios and measures the server's memory alone.
var memoryOnly = Environment.GetEnvironmentVariable("VIEWER_BENCH_ONLY") == "memory";

var scenarios = new (string Name, string Query)[]
{
    ("defaults", ""),
    ("heavy: 10⁵ line points, 256×256 map", "?lineSteps=24999&mapSize=256"),
    ("complete field, defaults", "?model=complete"),
    ("complete field, heavy", "?model=complete&lineSteps=24999&mapSize=256&dipoleLines=32&chargeLines=64"),
};

// The page's scenarios run against a server in this process; the memory run starts its own.
await using var viewer = ViewerApp.Create(new ServerOptions { Port = 0 });
await viewer.StartAsync();
using var playwright = memoryOnly ? null : await Playwright.CreateAsync();
await using var browser = playwright is null ? null : await playwright.Chromium.LaunchAsync(new BrowserTypeLaunchOptions
{
    ExecutablePath = "/usr/bin/chromium",
    Headless = true,
    Args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});

var crowd = int.TryParse(Environment.GetEnvironmentVariable("VIEWER_BENCH_CROWD"), out var n) ? n : 50;
var report = new StringBuilder();
report.AppendLine(CultureInfo.InvariantCulture, $"Field viewer during Play, {seconds:0} s per setting, headless chromium {browser?.Version}");
report.AppendLine("| Settings | fps | frame interval p50 / p95 | compute p50 / p95 | transfer p50 / p95 | drawing p50 / p95 | sum p50 / p95 |");
report.AppendLine("|---|---|---|---|---|---|---|");
var memory = "";
var scenarioIndex = 0;
// VIEWER_BENCH_ROWS=1,3: only those settings (numbered from 1 as in the table) and no memory run,
// for a quick look while changing the page.
var only = Environment.GetEnvironmentVariable("VIEWER_BENCH_ROWS") is { Length: > 0 } list
    ? list.Split(',').Select(x => int.Parse(x, CultureInfo.InvariantCulture)).ToHashSet() : null;
foreach (var (name, query, heavySessions) in memoryOnly ? [] : scenarios.Select(x => (x.Name, x.Query, 0)).Append(($"defaults beside {crowd} heavy sessions", "", crowd)))
{
    // Sessions that ask for heavy frames back to back, as fast as the server answers.
    scenarioIndex++;
    if (only is not null && !only.Contains(scenarioIndex))
    {
        continue;
    }
    using var stopCrowd = new CancellationTokenSource();
    var crowdTasks = Enumerable.Range(0, heavySessions).Select(k => HeavySessionAsync(new Uri(viewer.Url.Replace("http://", "ws://") + "ws"), k, stopCrowd.Token)).ToArray();
    if (heavySessions > 0)
    {
        await Task.Delay(3000);
    }
    var page = await browser!.NewPageAsync(new BrowserNewPageOptions { ViewportSize = new ViewportSize { Width = 1400, Height = 1000 } });
    page.PageError += (_, error) => Console.Error.WriteLine($"the page failed: {error}");
    await page.GotoAsync(viewer.Url + query);
    await page.WaitForFunctionAsync("() => Number(document.body.dataset.frame) > 0 && window.viewer.idle()");
    // A short warm-up, so that the server's and the page's code is compiled before it is timed.
    await page.ClickAsync("#play");
    await Task.Delay(2000);
    var start = await page.EvaluateAsync<double>("() => { window.viewer.stats = []; return performance.now(); }");
    var before = await page.EvaluateAsync<int>("() => window.viewer.frames");
    // VIEWER_BENCH_TRACE=folder: Chromium's trace of each setting's timed run, for chrome://tracing
    // or Perfetto, to see where a frame's time goes on the page's main thread.
    var tracing = Environment.GetEnvironmentVariable("VIEWER_BENCH_TRACE") is { Length: > 0 } traceFolder
        ? Path.Combine(traceFolder, $"trace-{scenarioIndex}.json") : null;
    var trace = tracing is null ? null : await TraceAsync(page);
    await Task.Delay(TimeSpan.FromSeconds(seconds));
    if (trace is not null)
    {
        Directory.CreateDirectory(Path.GetDirectoryName(Path.GetFullPath(tracing!))!);
        await File.WriteAllTextAsync(tracing!, await trace());
    }
    var end = await page.EvaluateAsync<double>("() => performance.now()");
    var after = await page.EvaluateAsync<int>("() => window.viewer.frames");
    await page.ClickAsync("#play");
    var stats = JsonSerializer.Deserialize<Stat[]>(await page.EvaluateAsync<string>("() => JSON.stringify(window.viewer.stats)"),
        new JsonSerializerOptions { PropertyNameCaseInsensitive = true })!;
    await page.CloseAsync();

    var fps = (after - before) / ((end - start) / 1000);
    var intervals = stats.Zip(stats.Skip(1), (a, b) => b.At - a.At).ToArray();
    string Pair(IEnumerable<double> values)
    {
        var sorted = values.Order().ToArray();
        return sorted.Length == 0 ? "–" : string.Create(CultureInfo.InvariantCulture, $"{Quantile(sorted, 0.5):0.00} / {Quantile(sorted, 0.95):0.00} ms");
    }
    await stopCrowd.CancelAsync();
    await Task.WhenAll(crowdTasks);
    report.AppendLine(CultureInfo.InvariantCulture,
        $"| {name} | {fps:0.0} | {Pair(intervals)} | {Pair(stats.Select(s => s.Compute))} | {Pair(stats.Select(s => s.Transfer))} | {Pair(stats.Select(s => s.Draw))} | {Pair(stats.Select(s => s.Compute + s.Transfer + s.Draw))} |");
}
// The server's memory, in a server process of its own: as many heavy sessions as it admits, for a
// while, then none. "Idle" is measured twice: before any session, and after one heavy session has
// ended, which has compiled the frame's code and loaded what a session loads.
if (only is null)
{
    var limit = new SessionLimits().MaxSessions;
    // VIEWER_BENCH_SERVER=path/FieldViewer.dll measures another build of the server.
    var serverDll = Environment.GetEnvironmentVariable("VIEWER_BENCH_SERVER") is { Length: > 0 } other
        ? other : "examples/FieldViewer/bin/Release/net10.0/FieldViewer.dll";
    using var server = await ServerProcess.StartAsync(Path.GetFullPath(serverDll));
    // VIEWER_BENCH_MAPS=folder: the server's whole smaps at each of the four points measured.
    var mapsFolder = Environment.GetEnvironmentVariable("VIEWER_BENCH_MAPS");
    void Maps(string stage)
    {
        if (mapsFolder is { Length: > 0 })
        {
            Directory.CreateDirectory(mapsFolder);
            server.SaveMaps(Path.Combine(mapsFolder, $"smaps-{stage}.txt"));
        }
    }
    var socketUri = server.Socket;
    await Task.Delay(TimeSpan.FromSeconds(10));
    var idleBytes = server.Rss();
    Console.Error.WriteLine($"idle: {server.Breakdown()}");
    Maps("idle");
    using (var stopWarm = new CancellationTokenSource(TimeSpan.FromSeconds(3)))
    {
        await HeavySessionAsync(socketUri, 0, stopWarm.Token);
    }
    await Task.Delay(TimeSpan.FromSeconds(10));
    var warmBytes = server.Rss();
    Console.Error.WriteLine($"warm idle: {server.Breakdown()}");
    Maps("warm");
    using var stopCrowd = new CancellationTokenSource();
    var crowdTasks = Enumerable.Range(0, limit).Select(k => HeavySessionAsync(socketUri, k, stopCrowd.Token)).ToArray();
    var peak = 0L;
    using (new Timer(_ => Interlocked.Exchange(ref peak, Math.Max(Interlocked.Read(ref peak), server.Rss())), null, 0, 250))
    {
        await Task.Delay(TimeSpan.FromSeconds(seconds));
        Console.Error.WriteLine($"busy: {server.Breakdown()}");
    Maps("busy");
        await stopCrowd.CancelAsync();
        await Task.WhenAll(crowdTasks);
    }
    var settleSeconds = double.TryParse(Environment.GetEnvironmentVariable("VIEWER_BENCH_SETTLE"), CultureInfo.InvariantCulture, out var v) ? v : 60;
    await Task.Delay(TimeSpan.FromSeconds(settleSeconds));
    var afterBytes = server.Rss();
    Console.Error.WriteLine($"after: {server.Breakdown()}");
    Maps("after");
    memory = string.Create(CultureInfo.InvariantCulture,
        $"Server process RSS: {idleBytes / 1e6:0} MB idle, {warmBytes / 1e6:0} MB idle after one heavy session, {peak / 1e6:0} MB at most with {limit} heavy sessions for {seconds:0} s, "
        + $"{afterBytes / 1e6:0} MB {settleSeconds:0} s after they ended ({afterBytes / (double)idleBytes:0.00}× the idle, {afterBytes / (double)warmBytes:0.00}× the warm idle).");
}
report.AppendLine(memory);
Console.Write(report);
if (output is not null)
{
    File.WriteAllText(output, report.ToString());
}
return 0;

static async Task HeavySessionAsync(Uri uri, int k, CancellationToken stop)
{
    using var socket = new System.Net.WebSockets.ClientWebSocket();
    // The clients share the server's process: small buffers, so that their own memory hardly counts.
    var buffer = new byte[1 << 16];
    try
    {
        await socket.ConnectAsync(uri, stop);
        for (var frame = 1L; !stop.IsCancellationRequested; frame++)
        {
            var request = string.Create(CultureInfo.InvariantCulture,
                $"{{\"frame\":{frame},\"lineSteps\":24999,\"mapSize\":256,\"rings\":2048,\"gridCells\":64,\"surface\":\"intensity\",\"t\":{0.01 * (frame + k)}}}");
            await socket.SendAsync(Encoding.UTF8.GetBytes(request), System.Net.WebSockets.WebSocketMessageType.Text, true, stop);
            System.Net.WebSockets.ValueWebSocketReceiveResult received;
            do
            {
                received = await socket.ReceiveAsync(buffer.AsMemory(), stop);
            }
            while (!received.EndOfMessage);
        }
    }
    catch (OperationCanceledException)
    {
    }
}

// Starts Chromium's tracing of the page over the DevTools protocol; the function returned ends it
// and gives the trace as JSON.
static async Task<Func<Task<string>>> TraceAsync(IPage page)
{
    var cdp = await page.Context.NewCDPSessionAsync(page);
    var events = new List<JsonElement>();
    var complete = new TaskCompletionSource(TaskCreationOptions.RunContinuationsAsynchronously);
    cdp.Event("Tracing.dataCollected").OnEvent += (_, e) =>
    {
        if (e is { } data)
        {
            lock (events)
            {
                events.AddRange(data.GetProperty("value").EnumerateArray().Select(x => x.Clone()));
            }
        }
    };
    cdp.Event("Tracing.tracingComplete").OnEvent += (_, _) => complete.TrySetResult();
    await cdp.SendAsync("Tracing.start", new Dictionary<string, object>
    {
        ["transferMode"] = "ReportEvents",
        ["traceConfig"] = new Dictionary<string, object>
        {
            ["includedCategories"] = new[] { "disabled-by-default-skia", "devtools.timeline", "blink.user_timing", "v8.execute", "disabled-by-default-devtools.timeline", "cc", "viz", "toplevel", "blink" },
        },
    });
    return async () =>
    {
        await cdp.SendAsync("Tracing.end");
        await complete.Task;
        lock (events)
        {
            return JsonSerializer.Serialize(new { traceEvents = events });
        }
    };
}

static double Quantile(double[] sorted, double q) => sorted[Math.Min(sorted.Length - 1, (int)Math.Floor(q * (sorted.Length - 1) + 0.5))];

internal sealed record Stat(double Compute, double Transfer, double Draw, double At);
