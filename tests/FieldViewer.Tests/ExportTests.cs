namespace FieldViewer.Tests;

/// <summary>The XZ view, drawn by its worker, leaves the page as a PNG file of its own pixels and
/// as a WebM film of it while it plays.</summary>
public sealed class ExportTests(BrowserFixture fixture) : IClassFixture<BrowserFixture>
{
    [Theory]
    [InlineData(1)]
    [InlineData(2)]
    public async Task PngIsTheViewsOwnPixels(float density)
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture.Browser, fixture.Server.Url, "?t=3", density: density);
        await viewer.SettleAsync();
        var download = await viewer.Page.RunAndWaitForDownloadAsync(() => viewer.Page.ClickAsync("#export-png"));
        Assert.Equal("velora-xz-t3.png", download.SuggestedFilename);
        var bytes = await File.ReadAllBytesAsync(await download.PathAsync());
        Assert.Equal(new byte[] { 0x89, 0x50, 0x4E, 0x47 }, bytes[..4]);
        // Its size, and how many of its pixels differ from the view's as its worker holds them.
        var seen = await viewer.Page.EvaluateAsync<int[]>(
            """
            async (base64) => {
              const bytes = Uint8Array.from(atob(base64), (ch) => ch.charCodeAt(0));
              const png = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
              const c = document.createElement("canvas");
              c.width = png.width; c.height = png.height;
              const ctx = c.getContext("2d", { willReadFrequently: true });
              ctx.drawImage(png, 0, 0);
              const got = ctx.getImageData(0, 0, c.width, c.height).data;
              const view = await window.viewer.copyOf("view-xz");
              if (view.width !== c.width || view.height !== c.height) return [c.width, c.height, -1];
              const want = view.getContext("2d", { willReadFrequently: true }).getImageData(0, 0, c.width, c.height).data;
              let differ = 0;
              for (let i = 0; i < got.length; i += 4) {
                if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2]) differ++;
              }
              return [c.width, c.height, differ];
            }
            """, Convert.ToBase64String(bytes));
        Assert.Equal(640 * density, seen[0]);
        Assert.Equal(640 * density, seen[1]);
        Assert.Equal(0, seen[2]);
        Assert.Empty(viewer.Errors);
    }

    // The mean colour of each of 16 × 16 blocks of a picture on a canvas: a film's picture is
    // compressed, so it is compared block by block, not pixel by pixel.
    private const string Blocks =
        """
          const blocks = (ctx, w, h) => {
            const d = ctx.getImageData(0, 0, w, h).data, out = new Array(16 * 16 * 3).fill(0);
            for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) {
              const b = (Math.floor(y * 16 / h) * 16 + Math.floor(x * 16 / w)) * 3, i = (y * w + x) * 4;
              out[b] += d[i]; out[b + 1] += d[i + 1]; out[b + 2] += d[i + 2];
            }
            return out.map((v) => v / (w * h / 256));
          };
        """;

    [Fact]
    public async Task RecordingIsAFilmOfTheView()
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture);
        var frame = await viewer.SettleAsync();
        var still = await viewer.Page.EvaluateAsync<double[]>("async () => {" + Blocks +
            "const c = await window.viewer.copyOf('view-xz'); return blocks(c.getContext('2d'), c.width, c.height); }");
        await viewer.Page.ClickAsync("#record");
        await viewer.Page.WaitForFunctionAsync("() => document.body.dataset.playing === 'yes'");
        await viewer.WaitForFrameAsync(frame + 40);
        var download = await viewer.Page.RunAndWaitForDownloadAsync(() => viewer.Page.ClickAsync("#record"));
        Assert.Equal("velora-xz.webm", download.SuggestedFilename);
        var bytes = await File.ReadAllBytesAsync(await download.PathAsync());
        Assert.Equal(new byte[] { 0x1A, 0x45, 0xDF, 0xA3 }, bytes[..4]);   // EBML: a WebM file
        // Played in a blank page (the viewer's own policy lets it load no media): the film's first
        // picture has the view's size and is the view as shown, its map under its lines.
        var blank = await viewer.Page.Context.NewPageAsync();
        var seen = await blank.EvaluateAsync<double[]>(
            "async (base64) => {" + Blocks +
            """
              const bytes = Uint8Array.from(atob(base64), (ch) => ch.charCodeAt(0));
              const video = document.createElement("video");
              video.muted = true;
              video.src = URL.createObjectURL(new Blob([bytes], { type: "video/webm" }));
              await new Promise((resolve, reject) => {
                video.onloadeddata = resolve;
                video.onerror = () => reject(new Error(`the film does not play: ${video.error && video.error.message}`));
              });
              // The first picture once it is shown.
              const shown = new Promise((resolve) => video.requestVideoFrameCallback(resolve));
              await video.play();
              await shown;
              video.pause();
              const c = document.createElement("canvas");
              c.width = video.videoWidth; c.height = video.videoHeight;
              const ctx = c.getContext("2d", { willReadFrequently: true });
              ctx.drawImage(video, 0, 0);
              return [c.width, c.height, ...blocks(ctx, c.width, c.height)];
            }
            """, Convert.ToBase64String(bytes));
        Assert.Equal(640, seen[0]);
        Assert.Equal(640, seen[1]);
        var difference = seen.Skip(2).Zip(still, (a, b) => Math.Abs(a - b)).Average();
        Assert.True(difference < 10, $"the film's first picture differs from the view by {difference} of 255 a block: {string.Join(",", seen.Skip(2).Take(48).Select(x => (int)x))} vs {string.Join(",", still.Take(48).Select(x => (int)x))}");
        Assert.Empty(viewer.Errors);
    }
}
