using Microsoft.Playwright;

namespace FieldViewer.Tests;

/// <summary>The viewer server and Debian's headless chromium, driven through the DevTools protocol.</summary>
public sealed class BrowserFixture : IAsyncLifetime
{
    public const string Chromium = "/usr/bin/chromium";

    private readonly ServerFixture server_ = new();
    private IPlaywright? playwright_;
    private IBrowser? browser_;

    public ServerFixture Server => server_;

    public IBrowser Browser => browser_ ?? throw new InvalidOperationException("the browser has not started");

    /// <summary>Where this run's screenshots go: build/viewer-screenshots under the repository.</summary>
    public static string ScreenshotFolder
    {
        get
        {
            var dir = new DirectoryInfo(AppContext.BaseDirectory);
            while (dir is not null && !File.Exists(Path.Combine(dir.FullName, "CMakePresets.json")))
            {
                dir = dir.Parent;
            }
            var folder = Path.Combine(dir?.FullName ?? Path.GetTempPath(), "build", "viewer-screenshots");
            Directory.CreateDirectory(folder);
            return folder;
        }
    }

    public static async Task<IBrowser> LaunchAsync(IPlaywright playwright)
    {
        Assert.True(File.Exists(Chromium), $"{Chromium} is missing; install Debian's chromium package (make viewer-test does).");
        return await playwright.Chromium.LaunchAsync(new BrowserTypeLaunchOptions
        {
            ExecutablePath = Chromium,
            Headless = true,
            // Playwright gives each launch a fresh profile, and adds --no-sandbox itself.
            Args =
            [
                "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync",
            ],
        });
    }

    public async Task InitializeAsync()
    {
        await server_.InitializeAsync();
        playwright_ = await Playwright.CreateAsync();
        browser_ = await LaunchAsync(playwright_);
    }

    public async Task DisposeAsync()
    {
        if (browser_ is not null)
        {
            await browser_.DisposeAsync();
        }
        playwright_?.Dispose();
        await server_.DisposeAsync();
    }
}
