using System.Text.Json;

namespace FieldViewer.Tests;

/// <summary>What a person must be able to read: arrows and markers that stand out from the map
/// under them whatever its colour, no arrow where the field is (nearly) zero, and a probe that
/// Reset clears for good.</summary>
public sealed class LegibilityTests(BrowserFixture fixture) : IClassFixture<BrowserFixture>
{
    // The contrast a drawn figure needs against what lies next to it (the non-text contrast of
    // WCAG 2.1, 1.4.11). An arrow of the map's own red, or a white edge on its middle shades,
    // stays below it.
    private const double MinContrast = 3;

    // How well each drawn XZ arrow and marker stands out from the map beneath: along profiles
    // across the figure (across an arrow every 2 px along it; across a marker's rim at 12 angles),
    // the largest luminance contrast ratio between the view as drawn and the map alone at the same
    // pixel; the figure's value is the median over its profiles. The surface line runs under the
    // arrows, so the median, not the largest, so that a stretch of its dark edge does not count.
    private const string Contrasts =
        """
        async () => {
          const read = async (id) => {
            const c = await window.viewer.copyOf(id);
            return { w: c.width, d: c.getContext("2d", { willReadFrequently: true }).getImageData(0, 0, c.width, c.height).data };
          };
          const view = await read("view-xz"), map = await read("view-xz-map");
          const k = view.w / 640;
          const lin = (v) => { v /= 255; return v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); };
          const lum = (d, i) => 0.2126 * lin(d[i]) + 0.7152 * lin(d[i + 1]) + 0.0722 * lin(d[i + 2]);
          const at = (x, y) => 4 * (Math.round(y * k) * view.w + Math.round(x * k));
          const ratio = (x, y) => {
            const i = at(x, y), a = lum(view.d, i), b = lum(map.d, i);
            return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
          };
          const median = (list) => { list.sort((p, q) => p - q); return list[Math.floor(list.length / 2)]; };
          const mapAt = (x, y) => { const i = at(x, y); return [map.d[i], map.d[i + 1], map.d[i + 2]]; };
          const arrows = window.viewer.xzArrows.map((a) => {
            const across = [];
            for (let s = 3; s <= a.length - 3; s += 2) {
              let best = 1;
              for (let o = -5; o <= 5; o += 0.5) best = Math.max(best, ratio(a.x + a.ux * s - a.uy * o, a.y + a.uy * s + a.ux * o));
              across.push(best);
            }
            return { contrast: median(across), map: mapAt(a.x + a.ux * a.length / 2, a.y + a.uy * a.length / 2) };
          });
          const markers = window.viewer.xzMarkers.map((m) => {
            const across = [];
            for (let j = 0; j < 12; j++) {
              const c = Math.cos(j * Math.PI / 6), s = Math.sin(j * Math.PI / 6);
              let best = 1;
              for (let o = -2; o <= 2; o += 0.5) best = Math.max(best, ratio(m.x + c * (m.r + o), m.y + s * (m.r + o)));
              across.push(best);
            }
            return { contrast: median(across), map: mapAt(m.x + m.r + 3, m.y) };
          });
          return { arrows, markers };
        }
        """;

    [Theory]
    [InlineData("")]                     // the phase front: arrows along it, on both colours
    [InlineData("?t=5.5")]               // the front on the other colours of the map
    [InlineData("?surface=intensity")]   // the two circles, through the deepest colours
    public async Task ArrowsAndMarkersStandOutFromTheMap(string query)
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture, query);
        await viewer.SettleAsync();
        var measured = await viewer.Page.EvaluateAsync<JsonElement>(Contrasts);
        foreach (var kind in new[] { "arrows", "markers" })
        {
            var figures = measured.GetProperty(kind).EnumerateArray()
                .Select(a => (Contrast: a.GetProperty("contrast").GetDouble(), Map: string.Join(",", a.GetProperty("map").EnumerateArray().Select(c => c.GetInt32()))))
                .ToArray();
            Assert.NotEmpty(figures);
            // Some of them lie on the map's deep colours, where a colour close to the map's loses.
            Assert.Contains(figures, f => f.Map.Split(',').Select(int.Parse).Min() < 110);
            var worst = figures.MinBy(f => f.Contrast);
            Assert.True(worst.Contrast >= MinContrast, $"{kind}: contrast {worst.Contrast:F2} on rgb({worst.Map})");
        }
        Assert.Empty(viewer.Errors);
    }

    [Fact]
    public async Task NoArrowWhereTheFieldIsNearlyZero()
    {
        // On the z axis E vanishes (to rounding); just above the XY plane z = 0, E is along z and
        // its part in the plane is a ten-thousandth of the field.
        await using var viewer = await ViewerPage.OpenAsync(fixture, "?height=0.001");
        await viewer.SettleAsync();
        var xz = await viewer.Page.EvaluateAsync<JsonElement>(
            """
            () => {
              const f = window.viewer.lastFrame, e = f.arrays.xzElectric, ref = f.header.dipole.reference;
              const size = (k) => Math.hypot(e[2 * k], e[2 * k + 1]) / ref;
              const all = Array.from({ length: e.length / 2 }, (_, k) => size(k));
              return { tiny: all.filter((s) => s <= 1e-3).length, drawn: window.viewer.xzArrows.map((a) => size(a.sample)) };
            }
            """);
        Assert.True(xz.GetProperty("tiny").GetInt32() >= 2, "no sample on the axis");
        var drawn = xz.GetProperty("drawn").EnumerateArray().Select(s => s.GetDouble()).ToArray();
        Assert.NotEmpty(drawn);
        Assert.All(drawn, s => Assert.True(s > 1e-3, $"an XZ arrow for a field of {s:G3} of the reference"));

        // The XY view's pixels inside its plot (laid out as the XZ view's): its magnetic arrows
        // are there, no electric one is.
        var colours = await viewer.Page.EvaluateAsync<int[]>(
            """
            async () => {
              const p = window.viewer.xzPlot;
              const c = await window.viewer.copyOf("view-xy");
              const k = c.width / 640;
              const d = c.getContext("2d", { willReadFrequently: true }).getImageData(Math.round(p.left * k), Math.round(p.top * k), Math.round(p.size * k), Math.round(p.size * k)).data;
              const near = (i, [r, g, b]) => Math.hypot(d[i] - r, d[i + 1] - g, d[i + 2] - b) < 40;
              let electric = 0, magnetic = 0;
              for (let i = 0; i < d.length; i += 4) {
                if (near(i, [214, 39, 40])) electric++;
                if (near(i, [31, 119, 180])) magnetic++;
              }
              return [electric, magnetic];
            }
            """);
        Assert.True(colours[1] > 50, $"{colours[1]} pixels of magnetic arrows");
        Assert.Equal(0, colours[0]);
        Assert.Empty(viewer.Errors);
    }

    // The page's answers held back while window.holding is set, and let through in order by
    // window.release(); every text the probe's table shows is written down in window.probeTexts.
    private static Task HoldAnswers(Microsoft.Playwright.IBrowserContext context) => context.AddInitScriptAsync(
        """
        (() => {
          window.holding = false;
          window.held = [];
          window.probeTexts = [];
          document.addEventListener("DOMContentLoaded", () => {
            const table = document.getElementById("probe");
            new MutationObserver(() => window.probeTexts.push(table.textContent)).observe(table, { childList: true, subtree: true, characterData: true });
          });
          const handler = Object.getOwnPropertyDescriptor(WebSocket.prototype, "onmessage");
          Object.defineProperty(WebSocket.prototype, "onmessage", {
            get() { return handler.get.call(this); },
            set(receive) {
              window.release = () => { window.holding = false; for (const event of window.held.splice(0)) receive.call(this, event); };
              handler.set.call(this, (event) => { if (window.holding) window.held.push(event); else receive.call(this, event); });
            },
          });
        })();
        """);

    [Fact]
    public async Task ResetClearsTheProbeEvenWithAnAnswerOnItsWay()
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture.Browser, fixture.Server.Url, "?omega=2", prepare: HoldAnswers);
        await viewer.SettleAsync();
        await viewer.ProbeAsync();

        // A new probe point asked for, its answer (with the old settings' values) held back; then
        // the pointer leaves the view and Reset is pressed while that answer is on its way.
        await viewer.Page.EvaluateAsync("() => { window.holding = true; }");
        await viewer.Page.HoverAsync("#view-xz", new() { Position = new() { X = 300, Y = 220 } });
        await viewer.Page.WaitForFunctionAsync("() => window.held.length > 0");
        await viewer.Page.Mouse.MoveAsync(2, 2);
        var before = await viewer.Page.EvaluateAsync<int>("() => { document.getElementById('reset').click(); return window.probeTexts.length; }");
        await viewer.Page.EvaluateAsync("() => window.release()");
        await viewer.SettleAsync();

        var shown = await viewer.Page.EvaluateAsync<string[]>($"() => window.probeTexts.slice({before})");
        Assert.All(shown, text => Assert.DoesNotContain("travel time", text, StringComparison.Ordinal));
        Assert.Contains("Move the pointer", await viewer.Page.Locator("#probe").TextContentAsync() ?? "", StringComparison.Ordinal);
        Assert.Equal("1", await viewer.Page.InputValueAsync("#omega"));
        Assert.Empty(viewer.Errors);
    }
}
