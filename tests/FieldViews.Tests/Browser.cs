using System.Diagnostics;
using System.Net;
using System.Text.RegularExpressions;

namespace FieldViews.Tests;

/// <summary>Opens a page in headless Chromium, kept off the network, and reads back the report that
/// the page's own script writes into its &lt;html&gt; element once everything has loaded.</summary>
internal static partial class Browser
{
    public const string Executable = "/usr/bin/chromium";

    public sealed record PageReport(string State, int Images, string BrokenImages, string Errors);

    public static PageReport Open(string page)
    {
        var a = Attributes(page);
        return new PageReport(a.GetValueOrDefault("data-page-state", ""), int.TryParse(a.GetValueOrDefault("data-images"), out var n) ? n : -1,
            a.GetValueOrDefault("data-broken-images", ""), a.GetValueOrDefault("data-errors", ""));
    }

    /// <summary>The attributes of the &lt;html&gt; element once the page has loaded and its scripts have run.</summary>
    public static Dictionary<string, string> Attributes(string page)
    {
        Assert.True(File.Exists(Executable), $"{Executable} is missing; install Debian's chromium package (make demo-test does).");
        var profile = Path.Combine(Path.GetTempPath(), "fieldviews-chromium-" + Guid.NewGuid().ToString("N"));
        Directory.CreateDirectory(profile);
        try
        {
            var start = new ProcessStartInfo(Executable)
            {
                RedirectStandardOutput = true,
                RedirectStandardError = true,
                UseShellExecute = false,
            };
            string[] flags =
            [
                "--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", $"--user-data-dir={profile}",
            ];
            foreach (var flag in flags)
            {
                start.ArgumentList.Add(flag);
            }
            if (Environment.UserName == "root")
            {
                // Chromium's sandbox refuses to start as root.
                start.ArgumentList.Add("--no-sandbox");
            }
            start.ArgumentList.Add("--dump-dom");
            start.ArgumentList.Add(new Uri(Path.GetFullPath(page)).AbsoluteUri);

            using var process = Process.Start(start) ?? throw new InvalidOperationException("chromium did not start");
            var dom = process.StandardOutput.ReadToEndAsync();
            var log = process.StandardError.ReadToEndAsync();
            if (!process.WaitForExit(TimeSpan.FromMinutes(2)))
            {
                process.Kill(entireProcessTree: true);
                throw new TimeoutException("chromium did not finish");
            }
            var root = HtmlTag().Match(dom.Result);
            Assert.True(root.Success, $"chromium printed no page (exit code {process.ExitCode}): {log.Result}");
            return AttributePair().Matches(root.Value).ToDictionary(m => m.Groups[1].Value, m => WebUtility.HtmlDecode(m.Groups[2].Value));
        }
        finally
        {
            Directory.Delete(profile, recursive: true);
        }
    }

    [GeneratedRegex("<html[^>]*>")]
    private static partial Regex HtmlTag();

    [GeneratedRegex("([\\w-]+)=\"([^\"]*)\"")]
    private static partial Regex AttributePair();
}
