using Microsoft.Playwright;

namespace FieldViewer.Tests;

/// <summary>The page in a real headless chromium: it loads clean, draws what the controls ask for,
/// plays, shows refusals beside their controls, keeps its state in the URL and asks nothing of the
/// network beyond the loopback server.</summary>
public sealed class BrowserTests(BrowserFixture fixture) : IClassFixture<BrowserFixture>
{
    private static readonly string[] Views = ["figure-xz", "probe-panel", "figure-xy", "figure-pattern", "figure-charge"];

    [Fact]
    public async Task PageLoadsCleanAndAsksOnlyTheLoopbackServer()
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture);
        await viewer.ProbeAsync();
        await viewer.Page.ScreenshotAsync(new() { Path = Path.Combine(BrowserFixture.ScreenshotFolder, "viewer-page.png"), FullPage = true });
        foreach (var view in Views)
        {
            await viewer.Page.Locator("#" + view).ScreenshotAsync(new() { Path = Path.Combine(BrowserFixture.ScreenshotFolder, view + ".png") });
        }

        await viewer.Page.ClickAsync("input[name=surface][value=intensity]");
        await viewer.SettleAsync();
        foreach (var view in new[] { "figure-xz", "figure-xy" })
        {
            await viewer.Page.Locator("#" + view).ScreenshotAsync(new() { Path = Path.Combine(BrowserFixture.ScreenshotFolder, view + "-intensity.png") });
        }

        Assert.Empty(viewer.Errors);
        Assert.NotEmpty(viewer.Requests);
        Assert.All(viewer.Requests, url => Assert.Equal("127.0.0.1", new Uri(url).Host));
        Assert.Contains(viewer.Requests, url => url.StartsWith("ws://127.0.0.1:", StringComparison.Ordinal));
    }

    [Theory]
    [InlineData("", "")]
    [InlineData("&model=complete&dipoleLines=32&chargeLines=64", "-complete")]
    public async Task HeavySettingsPlayWithoutErrors(string more, string name)
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture, "?lineSteps=24999&mapSize=256&rings=2048&gridCells=64&surface=intensity" + more);
        var frame = await viewer.SettleAsync();
        await viewer.Page.ClickAsync("#play");
        await viewer.WaitForFrameAsync(frame + 10);
        await viewer.Page.ClickAsync("#play");
        await viewer.SettleAsync();
        await viewer.Page.Locator("#figure-xz").ScreenshotAsync(new() { Path = Path.Combine(BrowserFixture.ScreenshotFolder, $"figure-xz-heavy{name}.png") });
        Assert.Empty(viewer.Errors);
    }

    [Theory]
    [InlineData("omega", "2")]
    [InlineData("c", "0.5")]
    [InlineData("height", "-3")]
    [InlineData("intensity", "0.05")]
    [InlineData("lineSteps", "5")]
    [InlineData("rings", "8")]
    [InlineData("q", "-1")]
    [InlineData("amplitude", "2")]
    [InlineData("chargeOmega", "3")]
    [InlineData("obsZ", "-2")]
    [InlineData("gridCells", "8")]
    [InlineData("extent", "4")]
    [InlineData("t", "3.5")]
    public async Task MovingAControlChangesWhatIsDrawn(string control, string value)
    {
        // The intensity only shows on the equal-intensity surface.
        await using var viewer = await ViewerPage.OpenAsync(fixture, control == "intensity" ? "?surface=intensity" : "");
        var frame = await viewer.SettleAsync();
        var hash = await viewer.CanvasHashAsync();

        await viewer.SetAsync(control, value);
        await viewer.WaitForFrameAsync(frame);
        await viewer.SettleAsync();
        Assert.NotEqual(hash, await viewer.CanvasHashAsync());
        Assert.Contains($"{control}={value}", viewer.Page.Url);
        Assert.Empty(viewer.Errors);
    }

    // Pixels of the field lines' near-black in the XZ view's plot, and a hash of the frame's line points.
    private const string LineInk =
        """
        const d = ctx.getImageData(p.left * k + 2, p.top * k + 2, p.size * k - 4, p.size * k - 4).data;
        let dark = 0;
        for (let i = 0; i < d.length; i += 4) if (d[i] < 60 && d[i + 1] < 60 && d[i + 2] < 60) dark++;
        const pts = window.viewer.lastFrame.arrays.dipoleLines;
        let h = 0;
        if (pts) for (let i = 0; i < pts.length; i++) h = (Math.imul(h, 31) + Math.round(pts[i] * 1e4)) | 0;
        return [dark, h];
        """;

    [Fact]
    public async Task CompleteFieldDrawsFieldLinesThatMoveWithPlay()
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture);
        var frame = await viewer.SettleAsync();
        var radiation = await viewer.CanvasHashAsync();
        var radiationInk = await viewer.OnXzPixelsAsync<int[]>(LineInk);

        await viewer.Page.SelectOptionAsync("#model", "complete");
        frame = await viewer.WaitForFrameAsync(frame);
        await viewer.SettleAsync();
        Assert.NotEqual(radiation, await viewer.CanvasHashAsync());
        Assert.Contains("model=complete", viewer.Page.Url);
        var counts = await viewer.Page.EvaluateAsync<int[]>(
            "() => { const f = window.viewer.lastFrame; return [f.header.dipole.lineCount, f.arrays.dipoleLinesStarts.length, f.header.charge.lineCount, f.arrays.chargeLinesStarts.length]; }");
        Assert.True(counts[0] > 0 && counts[1] == counts[0] + 1 && counts[2] > 0 && counts[3] == counts[2] + 1, string.Join(", ", counts));
        // The lines are drawn: the plot holds far more of their ink than the radiation terms' view.
        var ink = await viewer.OnXzPixelsAsync<int[]>(LineInk);
        Assert.True(ink[0] > radiationInk[0] + 1000, $"{ink[0]} dark pixels against {radiationInk[0]}");
        await viewer.Page.HoverAsync("#view-xz", new() { Position = new() { X = 360, Y = 250 } });
        await viewer.Page.WaitForFunctionAsync("() => document.querySelector('#probe').textContent.includes('stream function')");
        await viewer.SettleAsync();
        Assert.Contains("complete field", await viewer.Page.Locator("#probe-panel").TextContentAsync() ?? "", StringComparison.Ordinal);
        foreach (var view in new[] { "figure-xz", "figure-charge", "probe-panel" })
        {
            await viewer.Page.Locator("#" + view).ScreenshotAsync(new() { Path = Path.Combine(BrowserFixture.ScreenshotFolder, view + "-complete.png") });
        }

        // Play moves the lines.
        frame = await viewer.SettleAsync();
        await viewer.Page.ClickAsync("#play");
        await viewer.WaitForFrameAsync(frame + 10);
        await viewer.Page.ClickAsync("#play");
        await viewer.SettleAsync();
        var moved = await viewer.OnXzPixelsAsync<int[]>(LineInk);
        Assert.NotEqual(ink[1], moved[1]);
        Assert.Empty(viewer.Errors);
        Assert.All(viewer.Requests, url => Assert.Equal("127.0.0.1", new Uri(url).Host));
    }

    // One setting's control as the page shows it: the box it sits in, its kind of control, label,
    // unit, range, step, the keyboard it asks for, its options (value=label), the value shown, its
    // help and how many places its refusal's reason has.
    private sealed record ShownSetting(string Name, string Box, string Control, string Label, string Unit, double? Min, double? Max,
                                       string Step, string InputMode, string Options, string Value, string Help, int Reasons);

    private const string ShownSettings =
        """
        (names) => JSON.stringify(names.map((name) => {
          const els = [...document.querySelectorAll(`#controls [name="${name}"]`)];
          const first = els[0];
          const label = first.closest("label");
          const own = (l) => [...l.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE).map((n) => n.textContent).join("").trim();
          const radios = first.type === "radio";
          const options = radios ? els.map((r) => [r.value, own(r.closest("label"))])
            : first.tagName === "SELECT" ? [...first.options].map((o) => [o.value, o.textContent]) : [];
          return {
            name,
            box: first.closest("fieldset").querySelector("legend").textContent,
            control: radios ? "radios" : first.tagName === "SELECT" ? "select" : first.type,
            label: radios ? "" : own(label),
            unit: label.querySelector(".unit")?.textContent ?? "",
            min: first.dataset.min === undefined ? null : Number(first.dataset.min),
            max: first.dataset.max === undefined ? null : Number(first.dataset.max),
            step: first.dataset.step ?? "",
            inputMode: first.inputMode,
            options: options.map(([v, l]) => `${v}=${l}`).join(", "),
            value: radios ? els.find((r) => r.checked)?.value ?? "" : first.value,
            help: label.title,
            reasons: document.querySelectorAll(`.reason[data-for="${name}"]`).length,
          };
        }))
        """;

    [Fact]
    public async Task EveryControlIsASettingOfTheServersSchema()
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture);
        await viewer.SettleAsync();
        var controls = await viewer.Page.EvaluateAsync<string[]>(
            "() => [...new Set([...document.querySelectorAll('#controls [name]')].map((e) => e.name))].sort()");
        var schema = ViewSettings.Schema.Select(s => s.Name).Order(StringComparer.Ordinal).ToArray();
        Assert.Equal(schema, controls.Order(StringComparer.Ordinal).ToArray());

        // Each control is what the server's schema says, in the box and order it says, showing the default.
        var defaults = new ViewSettings();
        var expected = ViewSettings.Groups.SelectMany(group => group.Settings.Select(s => new ShownSetting(
            s.Name, group.Legend, s.Control switch { SettingControl.Radios => "radios", SettingControl.Select => "select", _ => "text" },
            s.Control == SettingControl.Radios ? "" : s.Label, s.Unit,
            s.Kind == SettingKind.Choice ? null : s.Min, s.Kind == SettingKind.Choice ? null : s.Max,
            s.Kind == SettingKind.Choice ? "" : s.Step?.ToString(System.Globalization.CultureInfo.InvariantCulture) ?? "any",
            s.Kind == SettingKind.Choice ? "" : s.Kind == SettingKind.Number ? "decimal" : "numeric",
            string.Join(", ", s.Options.Select(o => $"{o.Value}={o.Label}")), s.Default(defaults), s.Help, 1))).ToArray();
        var json = await viewer.Page.EvaluateAsync<string>(ShownSettings, expected.Select(s => s.Name).ToArray());
        var shown = System.Text.Json.JsonSerializer.Deserialize<ShownSetting[]>(json, new System.Text.Json.JsonSerializerOptions(System.Text.Json.JsonSerializerDefaults.Web))!;
        Assert.Equal(expected.Length, shown.Length);
        foreach (var (want, got) in expected.Zip(shown))
        {
            Assert.Equal(want, got);
        }
        var order = await viewer.Page.EvaluateAsync<string[]>(
            "() => [...new Set([...document.querySelectorAll('#controls [name]')].map((e) => e.name))]");
        Assert.Equal(expected.Select(s => s.Name), order);

        // A number's field names its label, range and unit on hover; a check across settings has its
        // reason at the end of its box.
        foreach (var setting in ViewSettings.Schema.Where(s => s.Kind != SettingKind.Choice))
        {
            var title = await viewer.Page.GetAttributeAsync("#" + setting.Name, "title") ?? "";
            Assert.StartsWith($"{setting.Label}: ", title, StringComparison.Ordinal);
            Assert.Contains(setting.Unit, title, StringComparison.Ordinal);
        }
        foreach (var group in ViewSettings.Groups)
        {
            foreach (var check in group.Checks)
            {
                Assert.Equal(group.Legend, await viewer.Page.EvaluateAsync<string>(
                    $"() => document.querySelector('.reason[data-for=\"{check}\"]').closest('fieldset').querySelector('legend').textContent"));
            }
        }
        Assert.Empty(viewer.Errors);
    }

    [Fact]
    public async Task NoSettingIsWrittenInThePage()
    {
        using var http = new HttpClient();
        var html = await http.GetStringAsync(fixture.Server.Url);
        Assert.Contains("id=\"setting-groups\"", html, StringComparison.Ordinal);
        foreach (var setting in ViewSettings.Schema)
        {
            foreach (var attribute in new[] { "id", "name", "data-for" })
            {
                Assert.DoesNotContain($"{attribute}=\"{setting.Name}\"", html, StringComparison.Ordinal);
            }
            foreach (var option in setting.Options)
            {
                Assert.DoesNotContain($">{option.Label}<", html.Replace("> ", ">", StringComparison.Ordinal), StringComparison.Ordinal);
            }
        }
        foreach (var group in ViewSettings.Groups)
        {
            Assert.DoesNotContain($">{group.Legend}<", html, StringComparison.Ordinal);
            Assert.All(group.Checks, check => Assert.DoesNotContain($"data-for=\"{check}\"", html, StringComparison.Ordinal));
        }
        // The only field the page writes itself is t's slider, which Play and the loop's labels share.
        foreach (var tag in new[] { "<select", "<option", "type=\"text\"", "type=\"radio\"" })
        {
            Assert.DoesNotContain(tag, html, StringComparison.Ordinal);
        }
    }

    [Fact]
    public async Task PlayAdvancesTimeAndPauseStopsIt()
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture);
        var frame = await viewer.SettleAsync();
        var hash = await viewer.CanvasHashAsync();
        await viewer.Page.ClickAsync("#play");
        await viewer.WaitForFrameAsync(frame + 20);
        await viewer.Page.ClickAsync("#play");
        var t = double.Parse(await viewer.Page.InputValueAsync("#t"), System.Globalization.CultureInfo.InvariantCulture);
        Assert.True(t > 0, $"t is {t} after playing");
        await viewer.SettleAsync();
        Assert.NotEqual(hash, await viewer.CanvasHashAsync());

        // Paused: no further frames come, and t stays.
        var paused = await viewer.SettleAsync();
        await Task.Delay(500);
        Assert.Equal(paused, await viewer.FrameAsync());
        Assert.Equal(t.ToString(System.Globalization.CultureInfo.InvariantCulture), await viewer.Page.InputValueAsync("#t"));
        Assert.Contains("t=", viewer.Page.Url);
        Assert.Empty(viewer.Errors);
    }

    [Theory]
    [InlineData("omega", "1e308", "ω must be from 0.001 to 1000", "2")]
    [InlineData("t", "1e308", "t must be from 0 to 1000000", "4")]
    [InlineData("intensity", "1e-320", "I must be from 1e-12 to 1e12", "0.02")]
    [InlineData("lineSteps", "abc", "is not a number", "12")]
    [InlineData("mapSize", "9", "even whole number", "64")]
    [InlineData("speed", "1e-300", "from 0.001 to 1000000", "2")]
    [InlineData("chargeLines", "65", "from 1 to 64", "8")]
    public async Task RefusedValueShowsItsReasonAndKeepsTheFrame(string control, string value, string reason, string good)
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture);
        var frame = await viewer.SettleAsync();
        var hash = await viewer.CanvasHashAsync();

        await viewer.SetAsync(control, value);
        var shown = viewer.Page.Locator($".reason[data-for=\"{control}\"]");
        await Assertions.Expect(shown).ToContainTextAsync(reason);
        await viewer.SettleAsync();
        Assert.Equal(frame, await viewer.FrameAsync());
        Assert.Equal(hash, await viewer.CanvasHashAsync());

        // A good value clears the reason and draws again.
        await viewer.SetAsync(control, good);
        await Assertions.Expect(shown).ToBeEmptyAsync();
        if (control != "speed")
        {
            await viewer.WaitForFrameAsync(frame);
        }
        Assert.Empty(viewer.Errors);
    }

    [Fact]
    public async Task LinkReproducesTheViewAndBackReturns()
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture, "?omega=2&surface=intensity&intensity=0.03&obsX=3");
        await viewer.SettleAsync();
        Assert.Equal("2", await viewer.Page.InputValueAsync("#omega"));
        Assert.True(await viewer.Page.IsCheckedAsync("input[name=surface][value=intensity]"));
        var linked = await viewer.CanvasHashAsync();

        var frame = await viewer.FrameAsync();
        await viewer.SetAsync("omega", "3");
        await viewer.WaitForFrameAsync(frame);
        await viewer.SettleAsync();
        Assert.NotEqual(linked, await viewer.CanvasHashAsync());

        frame = await viewer.FrameAsync();
        await viewer.Page.GoBackAsync();
        await viewer.WaitForFrameAsync(frame);
        await viewer.SettleAsync();
        Assert.Equal("2", await viewer.Page.InputValueAsync("#omega"));
        Assert.Equal(linked, await viewer.CanvasHashAsync());

        await using var again = await ViewerPage.OpenAsync(fixture, "?omega=2&surface=intensity&intensity=0.03&obsX=3");
        await again.SettleAsync();
        Assert.Equal(linked, await again.CanvasHashAsync());
    }

    [Fact]
    public async Task PageLeftIdleSaysSoAndReconnectsOnTheNextChange()
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture);
        var frame = await viewer.SettleAsync();
        // The test server ends a silent session after six seconds; the page names the reason.
        await Assertions.Expect(viewer.Page.Locator("#status")).ToContainTextAsync("idle", new() { Timeout = 15_000 });
        Assert.Equal("idle", await viewer.Page.EvaluateAsync<string>("() => document.body.dataset.connection"));
        // Moving the pointer over the page brings it back by itself.
        await viewer.Page.Mouse.MoveAsync(20, 20);
        await viewer.Page.Mouse.MoveAsync(30, 30);
        await Assertions.Expect(viewer.Page.Locator("#status")).ToHaveTextAsync("connected");
        await viewer.SettleAsync();
        frame = await viewer.FrameAsync();
        await Assertions.Expect(viewer.Page.Locator("#status")).ToContainTextAsync("idle", new() { Timeout = 15_000 });
        await viewer.SetAsync("omega", "2");
        await viewer.WaitForFrameAsync(frame);
        await Assertions.Expect(viewer.Page.Locator("#status")).ToHaveTextAsync("connected");
        Assert.Empty(viewer.Errors);
    }

    [Fact]
    public async Task ResetReturnsToTheDefaults()
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture);
        await viewer.SettleAsync();
        var defaults = await viewer.CanvasHashAsync();
        await viewer.SetAsync("omega", "2");
        await viewer.SetAsync("q", "-3");
        await viewer.SettleAsync();
        var frame = await viewer.FrameAsync();
        await viewer.Page.ClickAsync("#reset");
        await viewer.WaitForFrameAsync(frame);
        await viewer.SettleAsync();
        Assert.Equal("1", await viewer.Page.InputValueAsync("#omega"));
        Assert.Equal(defaults, await viewer.CanvasHashAsync());
    }

    [Fact]
    public async Task DraggingTheObservationPointMovesIt()
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture);
        await viewer.SettleAsync();
        var at = await viewer.Page.EvaluateAsync<double[]>(
            "() => { const p = window.viewer.obliquePlot, o = window.viewer.obliqueCharge.observer; return [p.px(o[0]), p.py(o[1])]; }");
        var canvas = viewer.Page.Locator("#view-charge-oblique");
        await canvas.ScrollIntoViewIfNeededAsync();
        var box = (await canvas.BoundingBoxAsync())!;
        // The views are laid out in 640 units across, whatever their size on the page.
        var k = box.Width / 640;
        await viewer.Page.Mouse.MoveAsync((float)(box.X + k * at[0]), (float)(box.Y + k * at[1]));
        await viewer.Page.Mouse.DownAsync();
        await viewer.Page.Mouse.MoveAsync((float)(box.X + k * at[0] + 40), (float)(box.Y + k * at[1] + 30), new() { Steps = 5 });
        await viewer.Page.Mouse.UpAsync();
        await viewer.SettleAsync();
        Assert.NotEqual("3", await viewer.Page.InputValueAsync("#obsX"));
        Assert.NotEqual("-1", await viewer.Page.InputValueAsync("#obsZ"));
        Assert.Equal("1", await viewer.Page.InputValueAsync("#obsY"));
        Assert.Contains("obsX=", viewer.Page.Url);
        Assert.Empty(viewer.Errors);
    }
}
