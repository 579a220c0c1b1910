using System.Text.Json;
using Microsoft.Playwright;

namespace FieldViewer.Tests;

/// <summary>One open viewer page, with every console error, page error and request it made.</summary>
internal sealed class ViewerPage : IAsyncDisposable
{
    private readonly IBrowserContext context_;

    private ViewerPage(IBrowserContext context, IPage page)
    {
        context_ = context;
        Page = page;
    }

    public IPage Page { get; }

    public List<string> Errors { get; } = [];

    public List<string> Requests { get; } = [];

    public static Task<ViewerPage> OpenAsync(BrowserFixture fixture, string query = "") => OpenAsync(fixture.Browser, fixture.Server.Url, query);

    /// <summary>Opens the page of the server at <paramref name="url"/> in a window of the given
    /// size and density; with <paramref name="waitForFrame"/> false it returns before any frame, and
    /// <paramref name="prepare"/> runs on the page's context before it loads (to route its socket, say).</summary>
    public static async Task<ViewerPage> OpenAsync(IBrowser browser, Uri url, string query = "", int width = 1400, int height = 1000,
                                                   float density = 1, bool waitForFrame = true, Func<IBrowserContext, Task>? prepare = null)
    {
        var context = await browser.NewContextAsync(new BrowserNewContextOptions
        {
            ViewportSize = new ViewportSize { Width = width, Height = height },
            DeviceScaleFactor = density,
        });
        var page = await context.NewPageAsync();
        var viewer = new ViewerPage(context, page);
        page.Console += (_, message) =>
        {
            if (message.Type is "error" or "warning")
            {
                viewer.Errors.Add($"console {message.Type}: {message.Text}");
            }
        };
        page.PageError += (_, error) => viewer.Errors.Add($"page error: {error}");
        page.WebSocket += (_, socket) => viewer.Requests.Add(socket.Url);
        // Every request passes through here; none beyond the loopback server is let out.
        await context.RouteAsync("**/*", async route =>
        {
            viewer.Requests.Add(route.Request.Url);
            if (new Uri(route.Request.Url).Host == "127.0.0.1")
            {
                await route.ContinueAsync();
            }
            else
            {
                await route.AbortAsync();
            }
        });
        if (prepare is not null)
        {
            await prepare(context);
        }
        await page.GotoAsync(url + query);
        if (waitForFrame)
        {
            await viewer.WaitForFrameAsync(0);
        }
        return viewer;
    }

    public async Task<int> FrameAsync() => int.Parse(await Page.EvaluateAsync<string>("() => document.body.dataset.frame"));

    /// <summary>Waits until more than <paramref name="after"/> frames are drawn, and returns the count.</summary>
    public async Task<int> WaitForFrameAsync(int after)
    {
        await Page.WaitForFunctionAsync($"() => Number(document.body.dataset.frame) > {after}", null, new() { Timeout = 30_000 });
        return await FrameAsync();
    }

    /// <summary>Waits until the page has drawn the answer to everything it asked.</summary>
    public async Task<int> SettleAsync()
    {
        await Page.WaitForFunctionAsync("() => window.viewer.idle()", null, new() { Timeout = 30_000 });
        return await FrameAsync();
    }

    /// <summary>FNV-1a over every canvas's pixels, read as PNG data URLs of copies that the views'
    /// workers hand back (a canvas drawn by a worker cannot be read on the page).</summary>
    public Task<long> CanvasHashAsync() => Page.EvaluateAsync<long>(
        """
        async () => {
          let h = 2166136261 >>> 0;
          for (const c of document.querySelectorAll("canvas")) {
            const d = (await window.viewer.copyOf(c.id)).toDataURL();
            for (let i = 0; i < d.length; i++) {
              h ^= d.charCodeAt(i);
              h = Math.imul(h, 16777619) >>> 0;
            }
          }
          return h;
        }
        """);

    /// <summary>Runs <paramref name="body"/> in the page over a copy of the XZ view's pixels, handed
    /// back by the view's worker, with <c>ctx</c> the copy's context, <c>p</c> the plot, and
    /// <c>k</c> device pixels to the layout's one; the body returns the answer.</summary>
    public Task<T> OnXzPixelsAsync<T>(string body) => Page.EvaluateAsync<T>(
        """
        async () => {
          const p = window.viewer.xzPlot;
          const copy = await window.viewer.copyOf("view-xz");
          const ctx = copy.getContext("2d", { willReadFrequently: true });
          const k = copy.width / 640;
        """ + body + "\n}");

    /// <summary>Runs <paramref name="body"/> in the page over a copy of a view's own canvas, without
    /// the layers under it (clear where it drew nothing), with <c>ctx</c>, <c>p</c> and <c>k</c> as in
    /// <see cref="OnXzPixelsAsync{T}"/>.</summary>
    public Task<T> OnCanvasPixelsAsync<T>(string canvas, string body) => Page.EvaluateAsync<T>(
        """
        async (canvas) => {
          const p = window.viewer.xzPlot;
          const copy = await window.viewer.copyOf(canvas, true);
          const ctx = copy.getContext("2d", { willReadFrequently: true });
          const k = copy.width / 640;
        """ + body + "\n}", canvas);

    /// <summary>The texts each view's canvas carries, by the canvas' id, where they stand in CSS pixels.</summary>
    public async Task<Dictionary<string, DrawnText[]>> TextsAsync()
    {
        using var texts = JsonDocument.Parse(await Page.EvaluateAsync<string>("() => JSON.stringify(window.viewer.textsDrawn)"));
        return texts.RootElement.EnumerateObject().ToDictionary(
            canvas => canvas.Name,
            canvas => canvas.Value.EnumerateArray()
                .Select(t => new DrawnText(t.GetProperty("text").GetString() ?? "", t.GetProperty("x").GetDouble(), t.GetProperty("y").GetDouble()))
                .ToArray());
    }

    /// <summary>Points at the XZ view and waits until the probe shows its values.</summary>
    public async Task ProbeAsync()
    {
        await Page.HoverAsync("#view-xz", new() { Position = new() { X = 420, Y = 180 } });
        await Page.WaitForFunctionAsync("() => document.querySelector('#probe').textContent.includes('travel time')");
        await SettleAsync();
    }

    /// <summary>Types into a control as a person does, and lets the page settle.</summary>
    public async Task SetAsync(string id, string value)
    {
        await Page.FillAsync("#" + id, value);
        await Page.DispatchEventAsync("#" + id, "change");
    }

    public async ValueTask DisposeAsync()
    {
        await context_.CloseAsync();
    }
}
