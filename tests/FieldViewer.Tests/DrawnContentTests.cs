using System.Globalization;
using System.Text.Json;
using System.Text.RegularExpressions;

namespace FieldViewer.Tests;

/// <summary>What the views draw and write, read from their pixels and from the texts on their
/// canvases: what a frame carries is only half of it, the page must also show it.</summary>
public sealed partial class DrawnContentTests(BrowserFixture fixture) : IClassFixture<BrowserFixture>
{
    private const string Xz = "view-xz";
    private const string Map = "view-xz-map";
    private const string Oblique = "view-charge-oblique";
    private const string Plane = "view-charge-plane";
    private const double BelowTicks = 520;      // a plot ends 496 px down, its ticks' numbers 14 px below

    [GeneratedRegex(@"^-?\d+(\.\d+)?(e[-+]?\d+)?$")]
    private static partial Regex NumberText();

    private static async Task<ViewerPage> OpenSettledAsync(BrowserFixture fixture, string query, float density = 1)
    {
        var viewer = await ViewerPage.OpenAsync(fixture.Browser, fixture.Server.Url, query, density: density);
        await viewer.SettleAsync();
        return viewer;
    }

    private static string AllTexts(Dictionary<string, DrawnText[]> texts, string canvas) =>
        string.Join("\n", texts[canvas].Select(t => t.Text));

    // The arrowheads along the complete model's lines, each pointing the way the frame says E
    // goes: wide behind its middle, narrow ahead of it. At t = 0 and half a period later the
    // field, and so every head, is turned round.
    [Theory]
    [InlineData("?model=complete&t=0")]
    [InlineData("?model=complete&t=3.14159265")]
    [InlineData("?model=complete&t=4&dipoleLines=3")]
    public async Task CompleteLinesCarryDirectionMarksThatPointAlongE(string query)
    {
        await using var viewer = await OpenSettledAsync(fixture, query, density: 2);
        var counts = await viewer.OnCanvasPixelsAsync<int[]>(Xz,
            """
              const marks = window.viewer.lastFrame.arrays.dipoleLineMarks;
              const d = window.viewer.lastFrame.header.dipole;
              const clearOf = Math.max(6, 2.5 * d.sourceRadius * p.scale) + 10;
              const ink = (x, y) => ctx.getImageData(Math.round(x * k), Math.round(y * k), 1, 1).data[3] > 100;
              let seen = 0, behind = 0, ahead = 0;
              for (let i = 0; i + 3 < marks.length; i += 4) {
                const x = p.px(marks[i]), y = p.py(marks[i + 1]);
                const ux = marks[i + 2], uy = -marks[i + 3];
                if (!p.inside(x - 10, y - 10) || !p.inside(x + 10, y + 10)) continue;
                if (Math.hypot(x - p.px(0), y - p.py(0)) < clearOf) continue;
                seen++;
                const side = (along, across) => ink(x + ux * along - uy * across, y + uy * along + ux * across) &&
                                                ink(x + ux * along + uy * across, y + uy * along - ux * across);
                if (side(-3.5, 1.8)) behind++;
                if (side(3.5, 1.8)) ahead++;
              }
              return [seen, behind, ahead];
            """);
        var (seen, behind, ahead) = (counts[0], counts[1], counts[2]);
        Assert.True(seen >= 6, $"only {seen} marks in view");
        Assert.True(behind >= 0.8 * seen, $"{behind} of {seen} marks have a head's width behind their middle");
        Assert.True(ahead <= 0.25 * seen, $"{ahead} of {seen} marks are wide ahead of their middle (drawn backwards)");
        Assert.Empty(viewer.Errors);
    }

    // The complete model draws its lines without the radiation terms' red arrows and navy ⊗/⊙
    // markers, which the radiation model draws at the same settings; round the dipole it leaves
    // a clear disk (the lines would end there on the square of the source region, in ink).
    [Theory]
    [InlineData("", false)]
    [InlineData("?t=6", false)]
    [InlineData("?model=complete", true)]
    [InlineData("?model=complete&t=1", true)]
    [InlineData("?model=complete&t=0&dipoleLines=20", true)]
    public async Task CompleteModelDrawsNoRadiationArrowsOrMarksAndNoInkAtTheDipole(string query, bool complete)
    {
        await using var viewer = await OpenSettledAsync(fixture, query);
        var counts = await viewer.OnCanvasPixelsAsync<int[]>(Xz,
            """
              const d = window.viewer.lastFrame.header.dipole;
              const px = Math.round(p.size * k);
              const data = ctx.getImageData(Math.round(p.left * k), Math.round(p.top * k), px, px).data;
              const ox = (p.px(0) - p.left) * k, oy = (p.py(0) - p.top) * k;
              const disk = (Math.max(6, 2.5 * (d.sourceRadius ?? 0) * p.scale) - 1.5) * k;
              let red = 0, navy = 0, dark = 0;
              for (let j = 0; j < px; j++) for (let i = 0; i < px; i++) {
                const o = 4 * (j * px + i), r = data[o], g = data[o + 1], b = data[o + 2], a = data[o + 3];
                if (a < 128) continue;
                if (r > 180 && g < 90 && b < 90) red++;
                if (b > r + 40 && b > 60 && r < 80) navy++;
                // Inside the disk, clear of the dipole's dot and its moment's arrow along z.
                const dx = i - ox, dy = j - oy, rr = Math.hypot(dx, dy);
                if (rr < disk && rr > 5 * k && Math.abs(dx) > 5 * k && Math.max(r, g, b) < 160) dark++;
              }
              return [red, navy, dark];
            """);
        var (red, navy, dark) = (counts[0], counts[1], counts[2]);
        if (complete)
        {
            Assert.Equal(0, red);
            Assert.Equal(0, navy);
            Assert.Equal(0, dark);
            Assert.Equal(0, await viewer.Page.EvaluateAsync<int>("() => window.viewer.xzArrows.length + window.viewer.xzMarkers.length"));
        }
        else
        {
            Assert.True(red > 200 && navy > 50, $"the radiation model's arrows and markers: {red} red and {navy} navy pixels");
        }
        Assert.Empty(viewer.Errors);
    }

    // Each colour bar carries numbers: the map's five from −top through 0 to top (symmetric, as
    // its scale is), the charge's three from the least |E| to the largest.
    [Theory]
    [InlineData("")]
    [InlineData("?model=complete")]
    [InlineData("?model=complete&omega=0.001&c=1000")]
    [InlineData("?t=0&extent=1000")]
    public async Task ColourBarsCarryTheirNumbers(string query)
    {
        await using var viewer = await OpenSettledAsync(fixture, query);
        var texts = await viewer.TextsAsync();

        var map = BarNumbers(texts[Map]);
        Assert.Equal(5, map.Length);
        Assert.Equal(0, map[2]);
        Assert.Equal(-map[0], map[4]);
        Assert.True(map[0] < map[1] && map[1] < 0 && 0 < map[3] && map[3] < map[4], $"map bar: {string.Join(", ", map)}");
        var top = await viewer.Page.EvaluateAsync<double>("() => window.viewer.mapScale.top");
        Assert.Equal(top, map[4], top * 0.06);

        var charge = BarNumbers(texts[Plane]);
        Assert.Equal(3, charge.Length);
        Assert.True(0 < charge[0] && charge[0] < charge[1] && charge[1] < charge[2], $"charge bar: {string.Join(", ", charge)}");
        Assert.Empty(viewer.Errors);
    }

    // The numbers written in one row below the plot and its ticks, left to right: a bar's labels.
    private static double[] BarNumbers(DrawnText[] texts)
    {
        var numbers = texts.Where(t => t.Y > BelowTicks && NumberText().IsMatch(t.Text)).ToArray();
        var row = numbers.GroupBy(t => Math.Round(t.Y)).MaxBy(g => g.Count());
        return row is null ? [] : row.OrderBy(t => t.X).Select(t => double.Parse(t.Text, CultureInfo.InvariantCulture)).ToArray();
    }

    public static TheoryData<string, string, string[], string[]> Writings => new()
    {
        // settings, canvas, what it writes, what it does not
        { "", Oblique, ["q·∂E/∂t, the field's rate of change", "q·∂E/∂t × B, energy flux (goes with q²)", "Physical vectors (with q)"], ["q = 0"] },
        { "?q=-2", Oblique, ["q·∂E/∂t, the field's rate of change", "q·∂E/∂t × B, energy flux (goes with q²)"], ["q = 0"] },
        { "?q=0", Oblique, ["q = 0: no field, so no vectors at P."], ["∂E/∂t"] },
        { "?q=0", Plane, ["q = 0: the field is zero everywhere."], ["|E|, logarithmic"] },
        { "", Plane, ["|E|, logarithmic", "instantaneous"], ["exact retarded"] },
        { "?model=complete", Plane, ["exact retarded", "its electric field lines"], [] },
        { "", Xz, ["front r = c·t", "= 4", "electric amplitude", "⊗ into the page"], ["circles of"] },
        { "?t=6.5", Xz, ["front r = c·t", "= 6.5"], [] },
        { "?surface=intensity", Xz, ["circles of"], ["front r = c·t"] },
        { "?model=complete", Xz, ["marks point along E", "left out here"], ["⊗ into the page"] },
        { "", Map, ["radiation terms' By", "symmetric log"], [] },
        { "?model=complete", Map, ["complete By", "symmetric log"], [] },
    };

    [Theory]
    [MemberData(nameof(Writings))]
    public async Task ViewsWriteWhatTheyDraw(string query, string canvas, string[] written, string[] absent)
    {
        await using var viewer = await OpenSettledAsync(fixture, query);
        var text = AllTexts(await viewer.TextsAsync(), canvas);
        Assert.All(written, s => Assert.Contains(s, text, StringComparison.Ordinal));
        Assert.All(absent, s => Assert.DoesNotContain(s, text, StringComparison.Ordinal));
    }

    // No view writes a number it could not compute, at the edges of the settings: q = 0 once
    // printed "|E| from Infinity to 0".
    [Theory]
    [InlineData("?q=0")]
    [InlineData("?q=0&model=complete")]
    [InlineData("?q=0&amplitude=0")]
    [InlineData("?amplitude=0")]
    [InlineData("?amplitude=0&model=complete")]
    [InlineData("?obsX=0.01&obsY=0&obsZ=0")]
    [InlineData("?obsX=0&obsY=0&obsZ=1.01&t=0")]
    [InlineData("?t=0")]
    [InlineData("?t=1000000")]
    [InlineData("?omega=0.001&c=1000")]
    [InlineData("?omega=1000&c=0.001")]
    [InlineData("?extent=0.001")]
    [InlineData("?extent=1000000&model=complete")]
    [InlineData("?surface=intensity&intensity=1e-12")]
    [InlineData("?surface=intensity&intensity=1e12")]
    [InlineData("?height=1000000&rings=0&mapSize=8&gridCells=2")]
    [InlineData("?t=1000000&model=complete")]
    [InlineData("?surface=intensity&intensity=1e-12&model=complete")]
    [InlineData("?chargeOmega=0.001&amplitude=1000&obsX=10000&obsY=-10000&obsZ=10000")]
    [InlineData("?q=1000&chargeOmega=1000&amplitude=0.00099&chargeC=1&model=complete")]
    public async Task NoViewWritesInfinityOrNaN(string query)
    {
        await using var viewer = await OpenSettledAsync(fixture, query);
        var texts = await viewer.TextsAsync();
        Assert.All(new[] { Map, Xz, "view-xy", "view-pattern", Oblique, Plane }, canvas => Assert.NotEmpty(texts[canvas]));
        foreach (var (canvas, list) in texts)
        {
            foreach (var t in list)
            {
                Assert.False(t.Text.Contains("Infinity", StringComparison.Ordinal) || t.Text.Contains("NaN", StringComparison.Ordinal)
                             || t.Text.Contains("undefined", StringComparison.Ordinal), $"{canvas} writes \"{t.Text}\"");
            }
        }
        Assert.Empty(viewer.Errors);
    }

    // The radiation model's map shows its far fronts: scaled by a symmetric logarithm, the crests
    // near the plot's edge, where the field has fallen as 1/r, stand out from the colour of zero,
    // with both signs.
    [Theory]
    [InlineData("?t=20")]
    [InlineData("?t=20&omega=2")]
    [InlineData("?t=200&extent=80&omega=0.5")]
    public async Task FarFrontsShowOnTheMap(string query)
    {
        await using var viewer = await OpenSettledAsync(fixture, query);
        var far = await viewer.OnCanvasPixelsAsync<int[]>(Map,
            """
              // Along the ray 60° from the axis, from 0.7 to 0.97 of the half-width.
              let red = 0, blue = 0;
              for (let s = 0.7; s <= 0.97; s += 0.002) {
                const r = s * p.extent, x = r * Math.sin(Math.PI / 3), z = r * Math.cos(Math.PI / 3);
                const d = ctx.getImageData(Math.round(p.px(x) * k), Math.round(p.py(z) * k), 1, 1).data;
                red = Math.max(red, 255 - d[1]);    // red deepens by lowering green and blue
                if (d[0] < d[2]) blue = Math.max(blue, 255 - d[0]);
              }
              return [red, blue];
            """);
        // A quarter of the colours' depth: the crest of a linear scale there is about a sixth.
        Assert.True(far[0] >= 64 && far[1] >= 64, $"far crests {far[0]} (positive), {far[1]} (negative) from white");
        Assert.Empty(viewer.Errors);
    }

    // At two or three steps a quarter the phase surface is the library's polyline, straight
    // between its points: ink at each chord's middle, none on the circle beside it.
    [Theory]
    [InlineData(2, 4)]
    [InlineData(2, 6)]
    [InlineData(3, 6)]
    public async Task LineOfFewStepsIsStraightBetweenTheLibrarysPoints(int steps, double t)
    {
        await using var viewer = await OpenSettledAsync(fixture, $"?lineSteps={steps}&t={t.ToString(CultureInfo.InvariantCulture)}", density: 2);
        var found = await viewer.OnCanvasPixelsAsync<JsonElement>(Xz,
            """
              const a = window.viewer.lastFrame.arrays, line = a.xzLine, starts = a.xzLineStarts;
              const height = window.viewer.lastFrame.header.dipole.height;
              const dark = (x, y) => {
                const d = ctx.getImageData(Math.round(x * k) - 1, Math.round(y * k) - 1, 3, 3).data;
                for (let i = 0; i < d.length; i += 4) {
                  const [r, g, b, al] = [d[i], d[i + 1], d[i + 2], d[i + 3]];
                  if (al > 100 && Math.max(r, g, b) < 120 && Math.max(r, g, b) - Math.min(r, g, b) < 30) return true;
                }
                return false;
              };
              let chords = 0, inked = 0, arcs = 0, arcInked = 0;
              for (let s = 0; s + 1 < starts.length; s++) {
                for (let i = starts[s]; i + 1 < starts[s + 1]; i++) {
                  const [x0, z0, x1, z1] = [line[2 * i], line[2 * i + 1], line[2 * i + 2], line[2 * i + 3]];
                  const mx = (x0 + x1) / 2, mz = (z0 + z1) / 2;
                  if (Math.abs(p.py(mz) - p.py(height)) < 6) continue;
                  chords++;
                  if (dark(p.px(mx), p.py(mz))) inked++;
                  const r = (Math.hypot(x0, z0) + Math.hypot(x1, z1)) / 2, m = Math.hypot(mx, mz);
                  const ax = mx / m * r, az = mz / m * r;
                  if (Math.abs(p.py(az) - p.py(height)) < 6 || (r - m) * p.scale < 4) continue;
                  arcs++;
                  if (dark(p.px(ax), p.py(az))) arcInked++;
                }
              }
              return { chords, inked, arcs, arcInked, points: line.length / 2 };
            """);
        var chords = found.GetProperty("chords").GetInt32();
        Assert.True(chords >= 4 * steps - 2, $"{chords} chords of {found.GetProperty("points").GetInt32()} points");
        Assert.Equal(chords, found.GetProperty("inked").GetInt32());
        Assert.True(found.GetProperty("arcs").GetInt32() >= 4, $"{found.GetProperty("arcs")} arcs checked");
        Assert.Equal(0, found.GetProperty("arcInked").GetInt32());
        Assert.Empty(viewer.Errors);
    }

    // ← steps back by one frame of Play; from t = 0 it goes back round the loop, as Play would.
    [Theory]
    [InlineData("", false)]
    [InlineData("?t=0", true)]
    public async Task LeftKeyStepsBack(string query, bool fromStart)
    {
        await using var viewer = await OpenSettledAsync(fixture, query);
        var before = double.Parse(await viewer.Page.InputValueAsync("#t"), CultureInfo.InvariantCulture);
        var span = await viewer.Page.EvaluateAsync<double>("() => window.viewer.lastFrame.header.dipole.loop.span");
        await viewer.Page.Locator("body").ClickAsync(new() { Position = new() { X = 5, Y = 5 } });
        await viewer.Page.Keyboard.PressAsync("ArrowLeft");
        await viewer.SettleAsync();
        var after = double.Parse(await viewer.Page.InputValueAsync("#t"), CultureInfo.InvariantCulture);
        var target = fromStart ? span : before;
        Assert.True(after < target && after > target - 0.1, $"t = {after} after a step back from {before} (loop {span})");
        Assert.Equal(after, await viewer.Page.EvaluateAsync<double>("() => window.viewer.lastFrame.header.dipole.t"), 6);
        Assert.Equal("no", await viewer.Page.EvaluateAsync<string>("() => document.body.dataset.playing"));
    }
}
