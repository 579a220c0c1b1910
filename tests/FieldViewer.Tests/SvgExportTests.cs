using System.Globalization;
using System.Text.Json;

namespace FieldViewer.Tests;

/// <summary>The XZ view leaves the page as an SVG file: vectors for its lines, arrows and text, its
/// map one embedded image, and rendered back it is the PNG's picture.</summary>
public sealed class SvgExportTests(BrowserFixture fixture) : IClassFixture<BrowserFixture>
{
    // Renders the SVG (and copies of it with one part dropped or moved) and the PNG in a blank page,
    // and scores each against the PNG: the share of pixels whose channels all lie within a few
    // levels of the PNG's. The SVG is also parsed and its shape reported.
    private const string Compare =
        """
        async ([svg, png, dropped]) => {
          const doc = new DOMParser().parseFromString(svg, "image/svg+xml");
          const root = doc.documentElement;
          const shape = {
            errors: doc.getElementsByTagName("parsererror").length,
            root: root.localName,
            width: root.getAttribute("width"), height: root.getAttribute("height"), viewBox: root.getAttribute("viewBox"),
            images: [...doc.getElementsByTagName("image")].map((i) => `${i.getAttribute("width")} ${(i.getAttribute("href") || "").slice(0, 22)}`),
            texts: [...doc.getElementsByTagName("text")].map((t) => t.textContent),
          };
          const bytes = Uint8Array.from(atob(png), (ch) => ch.charCodeAt(0));
          const picture = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
          const w = picture.width, h = picture.height;
          const pixels = async (source) => {
            const c = document.createElement("canvas");
            c.width = w; c.height = h;
            const ctx = c.getContext("2d", { willReadFrequently: true });
            ctx.fillStyle = "#fff"; ctx.fillRect(0, 0, w, h);
            ctx.drawImage(source, 0, 0, w, h);
            return ctx.getImageData(0, 0, w, h).data;
          };
          const rendered = async (text) => {
            const img = new Image();
            img.src = URL.createObjectURL(new Blob([text], { type: "image/svg+xml" }));
            await img.decode();
            return pixels(img);
          };
          const want = await pixels(picture);
          // A pixel is far when no pixel of the other picture within one pixel of it is within 24
          // levels in every channel: an edge anti-aliased a fraction of a pixel apart is not far.
          const near = (x, y, from, to) => {
            const i = (y * w + x) * 4;
            for (let dy = -1; dy <= 1; dy++) for (let dx = -1; dx <= 1; dx++) {
              const X = x + dx, Y = y + dy;
              if (X < 0 || Y < 0 || X >= w || Y >= h) continue;
              const j = (Y * w + X) * 4;
              if (Math.abs(from[i] - to[j]) <= 24 && Math.abs(from[i + 1] - to[j + 1]) <= 24 && Math.abs(from[i + 2] - to[j + 2]) <= 24) return true;
            }
            return false;
          };
          // The share of far pixels in the whole picture, and in the plot (map, lines, arrows and
          // markers: little text, which the canvas and SVG anti-alias apart at density 2).
          const d = w / 640, plot = [64 * d, 56 * d, 504 * d, 496 * d];
          const score = async (text) => {
            const got = await rendered(text);
            let far = 0, farInPlot = 0;
            for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) {
              if (near(x, y, got, want) && near(x, y, want, got)) continue;
              far++;
              if (x >= plot[0] && x < plot[2] && y >= plot[1] && y < plot[3]) farInPlot++;
            }
            return { all: far / (w * h), plot: farInPlot / ((plot[2] - plot[0]) * (plot[3] - plot[1])) };
          };
          const without = (keep) => {
            const copy = new DOMParser().parseFromString(svg, "image/svg+xml");
            for (const e of [...copy.querySelectorAll("path, image")]) if (!keep(e)) e.remove();
            return new XMLSerializer().serializeToString(copy);
          };
          const variants = {
            whole: svg,
            [`without ${dropped}`]: without((e) => e.getAttribute("stroke") !== dropped && e.getAttribute("fill") !== dropped),
            "without the map": without((e) => e.localName !== "image"),
            "moved by 2 px": svg.replace(/(<svg[^>]*>)/, '$1<g transform="translate(2 0)">').replace("</svg>", "</g></svg>"),
          };
          const scores = {};
          for (const [name, text] of Object.entries(variants)) scores[name] = await score(text);
          return JSON.stringify({ shape, w, h, scores });
        }
        """;

    [Theory]
    [InlineData("?t=3", 1, "#d62728")]                  // defaults; the electric arrows dropped
    [InlineData("?t=3&model=complete", 1, "#1b1b1b")]   // complete model; its field lines dropped
    [InlineData("?t=3", 2, "#d62728")]                  // a screen of density 2
    public async Task SvgIsThePngsPictureInVectors(string query, float density, string dropped)
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture.Browser, fixture.Server.Url, query, density: density);
        await viewer.SettleAsync();
        var svgDownload = await viewer.Page.RunAndWaitForDownloadAsync(() => viewer.Page.ClickAsync("#export-svg"));
        Assert.Equal("velora-xz-t3.svg", svgDownload.SuggestedFilename);
        var svg = await File.ReadAllTextAsync(await svgDownload.PathAsync());
        var pngDownload = await viewer.Page.RunAndWaitForDownloadAsync(() => viewer.Page.ClickAsync("#export-png"));
        var png = Convert.ToBase64String(await File.ReadAllBytesAsync(await pngDownload.PathAsync()));
        var top = await viewer.Page.EvaluateAsync<double>("() => window.viewer.mapScale.top");

        var blank = await viewer.Page.Context.NewPageAsync();
        using var seen = JsonDocument.Parse(await blank.EvaluateAsync<string>(Compare, new object[] { svg, png, dropped }));
        var shape = seen.RootElement.GetProperty("shape");
        var size = (640 * density).ToString(CultureInfo.InvariantCulture);
        Assert.Equal(0, shape.GetProperty("errors").GetInt32());
        Assert.Equal("svg", shape.GetProperty("root").GetString());
        Assert.Equal(size, shape.GetProperty("width").GetString());
        Assert.Equal(size, shape.GetProperty("height").GetString());
        Assert.Equal($"0 0 {size} {size}", shape.GetProperty("viewBox").GetString());
        // The map first, at the plot's size, as a PNG data URL; then the colour bar's strip.
        var images = shape.GetProperty("images").EnumerateArray().Select(e => e.GetString()).ToList();
        Assert.Equal($"{(440 * density).ToString(CultureInfo.InvariantCulture)} data:image/png;base64,", images[0]);
        // The colour bar's numbers: 0 and ±its top, to its two figures.
        var numbers = shape.GetProperty("texts").EnumerateArray()
            .Select(e => double.TryParse(e.GetString(), NumberStyles.Float, CultureInfo.InvariantCulture, out var v) ? v : double.NaN)
            .Where(double.IsFinite).ToList();
        Assert.Contains(0.0, numbers);
        Assert.Contains(numbers, v => Math.Abs(v - top) <= 0.05 * top);
        Assert.Contains(numbers, v => Math.Abs(v + top) <= 0.05 * top);

        // Rendered back it is the PNG but for anti-aliasing; with a part dropped or moved it is not.
        var scores = seen.RootElement.GetProperty("scores").EnumerateObject()
            .ToDictionary(p => p.Name, p => (All: p.Value.GetProperty("all").GetDouble(), Plot: p.Value.GetProperty("plot").GetDouble()));
        var report = string.Join(", ", scores.Select(s => $"{s.Key}: {s.Value.All:P2} far, {s.Value.Plot:P2} in the plot"));
        static bool Matches((double All, double Plot) s) => s.All <= FarShare && s.Plot <= FarShareInPlot;
        Assert.True(Matches(scores["whole"]), $"the SVG is not the PNG's picture: {report}");
        foreach (var (name, score) in scores.Where(s => s.Key != "whole"))
        {
            Assert.False(Matches(score), $"the comparison does not see the SVG {name}: {report}");
        }
        Assert.Empty(viewer.Errors);
    }

    private const double FarShare = 0.01, FarShareInPlot = 0.002;
}
