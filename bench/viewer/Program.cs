using System.Globalization;
using System.Text;
using System.Text.Json;
using FieldViewer;
using Microsoft.Playwright;

// Frames per second while the page plays, in Debian's headless chromium against the viewer
// running in this process, and each frame's time split into the server's computation, the
// transfer (the round trip less the computation) and the page's drawing.
var seconds = args.Length > 0 ? double.Parse(args[0], CultureInfo.InvariantCulture) : 10;
var output = args.Length > 1 ? args[1] : null;

var scenarios = new (string Name, string Query)[]
{
    ("defaults", ""),
    ("heavy: 10⁵ line points, 256×256 map", "?lineSteps=24999&mapSize=256"),
    ("complete field, defaults", "?model=complete"),
    ("complete field, heavy", "?model=complete&lineSteps=24999&mapSize=256&dipoleLines=32&chargeLines=64"),
};

await using var viewer = ViewerApp.Create(new ServerOptions { Port = 0 });
await viewer.StartAsync();
using var playwright = await Playwright.CreateAsync();
await using var browser = await playwright.Chromium.LaunchAsync(new BrowserTypeLaunchOptions
{
    ExecutablePath = "/usr/bin/chromium",
    Headless = true,
    Args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});

var report = new StringBuilder();
report.AppendLine(CultureInfo.InvariantCulture, $"Field viewer during Play, {seconds:0} s per setting, headless chromium {browser.Version}");
report.AppendLine("| Settings | fps | frame interval p50 / p95 | compute p50 / p95 | transfer p50 / p95 | drawing p50 / p95 | sum p50 / p95 |");
report.AppendLine("|---|---|---|---|---|---|---|");
foreach (var (name, query) in scenarios)
{
    var page = await browser.NewPageAsync(new BrowserNewPageOptions { ViewportSize = new ViewportSize { Width = 1400, Height = 1000 } });
    await page.GotoAsync(viewer.Url + query);
    await page.WaitForFunctionAsync("() => Number(document.body.dataset.frame) > 0 && window.viewer.idle()");
    // A short warm-up, so that the server's and the page's code is compiled before it is timed.
    await page.ClickAsync("#play");
    await Task.Delay(2000);
    var start = await page.EvaluateAsync<double>("() => { window.viewer.stats = []; return performance.now(); }");
    var before = await page.EvaluateAsync<int>("() => window.viewer.frames");
    await Task.Delay(TimeSpan.FromSeconds(seconds));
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
    report.AppendLine(CultureInfo.InvariantCulture,
        $"| {name} | {fps:0.0} | {Pair(intervals)} | {Pair(stats.Select(s => s.Compute))} | {Pair(stats.Select(s => s.Transfer))} | {Pair(stats.Select(s => s.Draw))} | {Pair(stats.Select(s => s.Compute + s.Transfer + s.Draw))} |");
}
Console.Write(report);
if (output is not null)
{
    File.WriteAllText(output, report.ToString());
}
return 0;

static double Quantile(double[] sorted, double q) => sorted[Math.Min(sorted.Length - 1, (int)Math.Floor(q * (sorted.Length - 1) + 0.5))];

internal sealed record Stat(double Compute, double Transfer, double Draw, double At);
