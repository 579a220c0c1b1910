using System.Globalization;
using System.Text.Json;
using Microsoft.Playwright;

namespace FieldViewer.Tests;

/// <summary>What a person sees reads right: long and far lines cost only what shows, refusals
/// keep their reasons, the charge's vectors are the physical ones, Play runs on smoothly across
/// its loop, arrows and markers are legible, aliasing is named, the layout fits common windows.</summary>
public sealed class PictureTests(BrowserFixture fixture) : IClassFixture<BrowserFixture>
{
    private static double Hypot(double x, double y) => Math.Sqrt(x * x + y * y);

    private static double Number(string text) => double.Parse(text, CultureInfo.InvariantCulture);

    [Theory]
    [InlineData("?t=800000")]                       // the front 10⁵ half-widths out
    [InlineData("?lineSteps=24999&t=4")]            // 10⁵ points, all in view
    [InlineData("?surface=intensity&intensity=1e-12&lineSteps=24999")]
    public async Task LineCarriesOnlyWhatThePlotShows(string query)
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture, query);
        await viewer.SettleAsync();
        var counts = await viewer.Page.EvaluateAsync<int[]>(
            "() => { const a = window.viewer.lastFrame.arrays; return [a.xzLine.length / 2, a.xzLineStarts.length - 1]; }");
        // A few thousand vertices at most for a plot of 1024 device pixels, however long the line.
        Assert.InRange(counts[0], 0, 6 * ViewerSession.PlotPixels);
        Assert.Empty(viewer.Errors);
    }

    [Fact]
    public async Task LineOfOneAndTwoStepsIsTheLibrarysOwnPolyline()
    {
        // At one step a quarter the line is the square through (±4, 0) and (0, ±4): straight
        // between its points, so the chord's midpoint (2, 2) carries its ink.
        await using var viewer = await ViewerPage.OpenAsync(fixture, "?lineSteps=1&t=4");
        await viewer.SettleAsync();
        var ink = await viewer.OnXzPixelsAsync<int[]>(
            """
              const at = (x, z) => { const d = ctx.getImageData(Math.round(p.px(x) * k) - 1, Math.round(p.py(z) * k) - 1, 3, 3).data;
                let m = 765; for (let i = 0; i < d.length; i += 4) m = Math.min(m, d[i] + d[i + 1] + d[i + 2]); return m; };
              return [at(2, 2), at(-2, -2), at(2.83, 2.83)];
            """);
        Assert.True(ink[0] < 250 && ink[1] < 250, $"no line ink on the chords: {string.Join(", ", ink)}");
        Assert.True(ink[2] > 250, $"line ink on the circle outside the chord: {ink[2]}");
        // The line's eight points, less those where quarters meet, which coincide.
        var frame = await viewer.Page.EvaluateAsync<float[]>("() => Array.from(window.viewer.lastFrame.arrays.xzLine)");
        Assert.InRange(frame.Length / 2, 5, 8);
    }

    [Fact]
    public async Task TypedRefusedValueKeepsItsReasonEveryTime()
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture);
        var reason = viewer.Page.Locator(".reason[data-for=\"lineSteps\"]");
        for (var attempt = 0; attempt < 12; attempt++)
        {
            await viewer.Page.FillAsync("#lineSteps", "");
            await viewer.Page.Locator("#lineSteps").PressSequentiallyAsync("25000");
            await viewer.SettleAsync();
            await Task.Delay(50);
            Assert.Contains("from 1 to 24999", await reason.TextContentAsync() ?? "");
            Assert.Equal("yes", await viewer.Page.EvaluateAsync<string>("() => document.body.dataset.stale"));
            await viewer.Page.FillAsync("#lineSteps", "64");
            await viewer.Page.DispatchEventAsync("#lineSteps", "input");
            await viewer.SettleAsync();
            Assert.Equal("", await reason.TextContentAsync());
        }
        Assert.Empty(viewer.Errors);
    }

    [Fact]
    public async Task ChargeVectorsAreThePhysicalOnes()
    {
        async Task<double[]> VectorsAsync(string q)
        {
            await using var viewer = await ViewerPage.OpenAsync(fixture, "?q=" + q);
            await viewer.SettleAsync();
            return await viewer.Page.EvaluateAsync<double[]>(
                "() => { const c = window.viewer.lastFrame.header.charge; return [...c.magnetic, ...c.derivative, ...c.flux, c.derivativeMax, c.fluxMax]; }");
        }
        var plus = await VectorsAsync("1");
        var minus = await VectorsAsync("-1");
        var none = await VectorsAsync("0");
        for (var k = 0; k < 4; k++)
        {
            Assert.Equal(-plus[k], minus[k], 6);   // B and q·∂E/∂t go with q
        }
        Assert.Equal(plus[4], minus[4], 6);         // the flux with q²
        Assert.Equal(plus[5], minus[5], 6);
        Assert.All(none, v => Assert.Equal(0, v));
        Assert.True(plus[6] > 0 && plus[7] > 0);
    }

    [Theory]
    [InlineData("", 2, 2)]                          // span 12.57: the front leaves the corner at 11.3
    [InlineData("&chargeOmega=1.5", 2, 3)]
    public async Task PlayRunsOnSmoothlyAcrossItsLoop(string more, int dipolePeriods, int chargePeriods)
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture, "?t=12" + more);
        await viewer.SettleAsync();
        var loop = await viewer.Page.EvaluateAsync<JsonElement>("() => window.viewer.lastFrame.header.dipole.loop");
        Assert.Equal(dipolePeriods, loop.GetProperty("dipolePeriods").GetDouble());
        Assert.Equal(chargePeriods, loop.GetProperty("chargePeriods").GetDouble());
        var span = loop.GetProperty("span").GetDouble();
        Assert.Contains($"{dipolePeriods} dipole periods", await viewer.Page.Locator("#loop-label").TextContentAsync() ?? "");
        Assert.Equal(Number((span).ToString("G4", CultureInfo.InvariantCulture)), Number(await viewer.Page.Locator("#loop-end").TextContentAsync() ?? ""));

        var start = await viewer.Page.EvaluateAsync<int>("() => window.viewer.stats.length");
        await viewer.Page.ClickAsync("#play");
        await viewer.Page.WaitForFunctionAsync(
            $"() => window.viewer.stats.slice({start}).some((s, i, a) => i > 0 && s.t < a[i - 1].t)", null, new() { Timeout = 30_000 });
        await viewer.Page.ClickAsync("#play");
        var jumps = await viewer.Page.EvaluateAsync<double[]>(
            $$"""
            () => {
              const s = window.viewer.stats.slice({{start}});
              let p = 0, z = 0, wrapped = 0;
              for (let i = 1; i < s.length; i++) {
                p = Math.max(p, Math.abs(s[i].moment - s[i - 1].moment));
                z = Math.max(z, Math.abs(s[i].chargeZ - s[i - 1].chargeZ));
                if (s[i].t < s[i - 1].t) wrapped++;
              }
              return [p, z, wrapped];
            }
            """);
        // A frame advances t by at most a quarter of a time unit: p(t) and z = A·cos(ωt) move
        // by at most ω/4 and A·ω/4, across the wrap as anywhere else.
        Assert.True(jumps[2] >= 1);
        Assert.True(jumps[0] <= 0.26, $"p(t) jumps by {jumps[0]}");
        Assert.True(jumps[1] <= 0.26 * (more.Length > 0 ? 1.5 : 1), $"the charge jumps by {jumps[1]}");
        Assert.Empty(viewer.Errors);
    }

    [Fact]
    public async Task PlayWithoutACommonPeriodRunsOnWithoutAWrap()
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture, "?chargeOmega=1.41421356");
        await viewer.SettleAsync();
        Assert.Equal(JsonValueKind.Null, (await viewer.Page.EvaluateAsync<JsonElement>("() => window.viewer.lastFrame.header.dipole.loop")).ValueKind);
        Assert.Contains("without a loop", await viewer.Page.Locator("#loop-label").TextContentAsync() ?? "");
    }

    [Fact]
    public async Task ArrowsAndMarkersAreLegible()
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture);
        await viewer.SettleAsync();
        var shape = await viewer.Page.EvaluateAsync<JsonElement>(
            """
            () => ({
              arrows: window.viewer.arrowsDrawn,
              xz: window.viewer.xzArrows,
              markers: window.viewer.xzMarkers,
              axisX: window.viewer.xzPlot.px(0),
            })
            """);
        var lengths = shape.GetProperty("arrows").EnumerateArray().Select(a => a.GetDouble()).ToArray();
        Assert.NotEmpty(lengths);
        Assert.All(lengths, l => Assert.True(l >= 12 - 1e-9, $"an arrow of {l} px"));
        var markers = shape.GetProperty("markers").EnumerateArray()
            .Select(m => (X: m.GetProperty("x").GetDouble(), Y: m.GetProperty("y").GetDouble(), R: m.GetProperty("r").GetDouble())).ToArray();
        Assert.NotEmpty(markers);
        // Each drawn point once, none on the axis where B = 0, and each arrow starts outside its marker.
        for (var i = 0; i < markers.Length; i++)
        {
            for (var j = i + 1; j < markers.Length; j++)
            {
                Assert.True(Hypot(markers[i].X - markers[j].X, markers[i].Y - markers[j].Y) > 1, $"markers {i} and {j} coincide");
            }
        }
        var axis = shape.GetProperty("axisX").GetDouble();
        Assert.All(markers, m => Assert.True(Math.Abs(m.X - axis) > 1, "a marker on the axis"));
        foreach (var a in shape.GetProperty("xz").EnumerateArray())
        {
            var (x, y) = (a.GetProperty("x").GetDouble(), a.GetProperty("y").GetDouble());
            Assert.All(markers, m => Assert.True(Hypot(x - m.X, y - m.Y) >= m.R, "an arrow's tail under a marker"));
        }
    }

    [Theory]
    [InlineData("?omega=1000&c=0.001", "aliasing")]
    [InlineData("?extent=1000000", "aliasing")]
    [InlineData("?model=complete&omega=1000&c=0.001", "field lines not drawn")]
    public async Task AliasedSettingsAreNamedAndBounded(string query, string warning)
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture, query);
        await viewer.SettleAsync();
        await Assertions.Expect(viewer.Page.Locator("#warnings")).ToBeVisibleAsync();
        await Assertions.Expect(viewer.Page.Locator("#warnings")).ToContainTextAsync(warning);
        if (query.Contains("complete", StringComparison.Ordinal))
        {
            Assert.Equal(0, await viewer.Page.EvaluateAsync<int>("() => window.viewer.lastFrame.header.dipole.lineCount"));
        }

        await using var plain = await ViewerPage.OpenAsync(fixture);
        await plain.SettleAsync();
        await Assertions.Expect(plain.Page.Locator("#warnings")).ToBeHiddenAsync();
    }

    [Fact]
    public async Task CompleteMapIsScaledByItsOwnField()
    {
        // Slow and long waves: the near field dominates. Scaled by the radiation terms' amplitude
        // the map is one colour; scaled by its own field it shows its shades.
        await using var viewer = await ViewerPage.OpenAsync(fixture, "?model=complete&omega=0.001&c=1000");
        await viewer.SettleAsync();
        var colours = await viewer.OnXzPixelsAsync<int>(
            """
              const seen = new Set();
              for (let i = 0; i < 40; i++) for (let j = 0; j < 40; j++) {
                const d = ctx.getImageData(Math.round(p.left + (i + 0.5) * p.size / 40), Math.round(p.top + (j + 0.5) * p.size / 40), 1, 1).data;
                seen.add((d[0] >> 3) * 1024 + (d[1] >> 3) * 32 + (d[2] >> 3));
              }
              return seen.size;
            """);
        Assert.True(colours >= 40, $"{colours} shades on the map");
    }

    [Fact]
    public async Task ResetClearsTheProbe()
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture);
        await viewer.ProbeAsync();
        await viewer.Page.ClickAsync("#reset");
        await viewer.SettleAsync();
        Assert.Equal("Move the pointer over the XZ view.", (await viewer.Page.Locator("#probe").TextContentAsync())?.Trim());
    }

    [Fact]
    public async Task LabelsSayWhatIsDrawn()
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture);
        await viewer.SettleAsync();
        var text = await viewer.Page.Locator("body").TextContentAsync() ?? "";
        Assert.DoesNotContain("unit of 1/ω", text, StringComparison.Ordinal);
        Assert.Contains("absolute time", text, StringComparison.Ordinal);
        Assert.Contains("|B| = |E|", text, StringComparison.Ordinal);
        // The oblique view has z up, as the plane view beside it.
        var z = await viewer.Page.EvaluateAsync<double[]>("() => window.viewer.obliqueCharge.zAxis");
        Assert.Equal(0, z[0], 6);
        Assert.Equal(1, z[1], 6);
    }

    [Theory]
    [InlineData(1280, 800)]
    [InlineData(1024, 768)]
    public async Task MainViewAndProbeFitTheWindow(int width, int height)
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture.Browser, fixture.Server.Url, "", width, height);
        await viewer.SettleAsync();
        var xz = (await viewer.Page.Locator("#view-xz").BoundingBoxAsync())!;
        var probe = (await viewer.Page.Locator("#probe-panel").BoundingBoxAsync())!;
        Assert.True(xz.Y >= 0 && xz.Y + xz.Height <= height && xz.X + xz.Width <= width, $"XZ view at {xz.X}, {xz.Y}, {xz.Width} × {xz.Height}");
        Assert.True(probe.Y + 100 <= height && probe.X + 100 <= width, $"probe at {probe.X}, {probe.Y}");
        Assert.True(probe.X >= xz.X + xz.Width - 1, "the probe is not beside the view");
        await viewer.Page.ScreenshotAsync(new() { Path = Path.Combine(BrowserFixture.ScreenshotFolder, $"viewer-{width}x{height}.png") });

        // A refusal moves nothing; scrolled to the end, the controls are still in view.
        var controls = (await viewer.Page.Locator("#controls").BoundingBoxAsync())!;
        await viewer.SetAsync("omega", "1e308");
        await Assertions.Expect(viewer.Page.Locator(".reason[data-for=\"omega\"]")).Not.ToBeEmptyAsync();
        Assert.Equal(xz.Y, (await viewer.Page.Locator("#view-xz").BoundingBoxAsync())!.Y);
        Assert.Equal(controls.Y, (await viewer.Page.Locator("#controls").BoundingBoxAsync())!.Y);
        await viewer.Page.EvaluateAsync("() => window.scrollTo(0, document.body.scrollHeight)");
        var scrolled = (await viewer.Page.Locator("#play").BoundingBoxAsync())!;
        Assert.True(scrolled.Y >= 0 && scrolled.Y + scrolled.Height <= height, $"Play at {scrolled.Y} after scrolling");
    }

    [Fact]
    public async Task NarrowScreenHasNoSidewaysScroll()
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture.Browser, fixture.Server.Url, "", 390, 844, 3);
        await viewer.SettleAsync();
        Assert.InRange(await viewer.Page.EvaluateAsync<int>("() => document.documentElement.scrollWidth"), 0, 390);
        await viewer.Page.ScreenshotAsync(new() { Path = Path.Combine(BrowserFixture.ScreenshotFolder, "viewer-390.png") });
        // The canvases hold the screen's density: three device pixels to the CSS pixel.
        Assert.Equal(1920, await viewer.Page.EvaluateAsync<int>("() => document.getElementById('view-xz').width"));
        await viewer.Page.EvaluateAsync("() => window.scrollTo(0, document.body.scrollHeight)");
        var play = (await viewer.Page.Locator("#play").BoundingBoxAsync())!;
        Assert.True(play.Y >= 0 && play.Y + play.Height <= 844, $"Play at {play.Y} after scrolling");
        Assert.Empty(viewer.Errors);
    }

    [Fact]
    public async Task KeysPlayAndStep()
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture);
        await viewer.SettleAsync();
        await viewer.Page.Locator("body").ClickAsync(new() { Position = new() { X = 5, Y = 5 } });
        await viewer.Page.Keyboard.PressAsync("ArrowRight");
        await viewer.SettleAsync();
        var stepped = Number(await viewer.Page.InputValueAsync("#t"));
        Assert.True(stepped > 4 && stepped < 4.1, $"t = {stepped} after one step");
        await viewer.Page.ClickAsync("#step");
        await viewer.SettleAsync();
        Assert.True(Number(await viewer.Page.InputValueAsync("#t")) > stepped);
        await viewer.Page.Locator("body").ClickAsync(new() { Position = new() { X = 5, Y = 5 } });
        await viewer.Page.Keyboard.PressAsync(" ");
        Assert.Equal("yes", await viewer.Page.EvaluateAsync<string>("() => document.body.dataset.playing"));
        await viewer.Page.Keyboard.PressAsync(" ");
        Assert.Equal("no", await viewer.Page.EvaluateAsync<string>("() => document.body.dataset.playing"));
    }
}
