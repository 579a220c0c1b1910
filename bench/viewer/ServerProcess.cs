using System.Diagnostics;
using System.Globalization;
using System.Text.RegularExpressions;

namespace FieldViewer.Bench;

/// <summary>
/// The viewer's server as a person starts it: its Release build in a process of its own, with its
/// own runtime settings, so that its resident memory is the server's alone and not the clients'.
/// The memory is read from the kernel's account of that process (/proc/PID).
/// </summary>
internal sealed partial class ServerProcess : IDisposable
{
    private readonly Process process_;

    private ServerProcess(Process process, Uri url)
    {
        process_ = process;
        Url = url;
    }

    public Uri Url { get; }

    public Uri Socket => new(Url.ToString().Replace("http://", "ws://") + "ws");

    /// <summary>Starts the server at <paramref name="dll"/> on a free loopback port and waits for
    /// the line that names its address.</summary>
    public static async Task<ServerProcess> StartAsync(string dll)
    {
        if (!File.Exists(dll))
        {
            throw new FileNotFoundException($"the viewer's build is missing: {dll}");
        }
        var start = new ProcessStartInfo("dotnet", [dll, "--port", "0"])
        {
            RedirectStandardOutput = true,
            RedirectStandardError = true,
        };
        var process = Process.Start(start) ?? throw new InvalidOperationException("the viewer did not start");
        process.ErrorDataReceived += (_, e) =>
        {
            if (e.Data is { Length: > 0 } line)
            {
                Console.Error.WriteLine($"viewer: {line}");
            }
        };
        process.BeginErrorReadLine();
        using var timeout = new CancellationTokenSource(TimeSpan.FromSeconds(60));
        while (await process.StandardOutput.ReadLineAsync(timeout.Token) is { } line)
        {
            if (AddressLine().Match(line) is { Success: true } m)
            {
                // Its later lines are not read; they are few, and the pipe holds them.
                return new ServerProcess(process, new Uri(m.Groups[1].Value));
            }
        }
        process.Kill();
        throw new InvalidOperationException($"the viewer stopped before it listened (exit code {process.ExitCode})");
    }

    /// <summary>Resident bytes now.</summary>
    public long Rss() => Kilobytes(File.ReadAllLines($"/proc/{process_.Id}/status"), "VmRSS:") * 1024;

    /// <summary>Where the resident memory is: anonymous against file-backed pages, the threads, and
    /// the largest groups of mappings by what backs them.</summary>
    public string Breakdown()
    {
        var rollup = File.ReadAllLines($"/proc/{process_.Id}/smaps_rollup");
        var threads = Kilobytes(File.ReadAllLines($"/proc/{process_.Id}/status"), "Threads:");
        var groups = new Dictionary<string, long>();
        var name = "";
        foreach (var line in File.ReadLines($"/proc/{process_.Id}/smaps"))
        {
            if (MappingLine().Match(line) is { Success: true } m)
            {
                name = Group(m.Groups[1].Value.Trim());
            }
            else if (line.StartsWith("Rss:", StringComparison.Ordinal))
            {
                groups[name] = groups.GetValueOrDefault(name) + Kilobytes([line], "Rss:");
            }
        }
        // In MB of 10⁶ bytes, as the report's figures.
        static string Mb(long kilobytes) => (kilobytes * 1024 / 1e6).ToString("0.0", CultureInfo.InvariantCulture);
        var rss = Kilobytes(rollup, "Rss:");
        var anonymous = Kilobytes(rollup, "Anonymous:");
        var top = groups.OrderByDescending(g => g.Value).Take(8).Select(g => $"{g.Key} {Mb(g.Value)}");
        return $"RSS {Mb(rss)} MB (anonymous {Mb(anonymous)}, file-backed {Mb(rss - anonymous)}), {threads} threads; largest (MB): {string.Join(", ", top)}";
    }

    /// <summary>Copies the kernel's whole map of the process to <paramref name="path"/>, to look
    /// into beyond <see cref="Breakdown"/>.</summary>
    public void SaveMaps(string path) => File.Copy($"/proc/{process_.Id}/smaps", path, overwrite: true);

    // Mappings grouped by what backs them: a file by its name, anonymous memory as one group
    // (the collector's regions, the C allocator's arenas and the threads' stacks alike).
    private static string Group(string path) => path switch
    {
        "" => "anonymous",
        _ when path.StartsWith('[') => path,
        _ => Path.GetFileName(path),
    };

    private static long Kilobytes(IEnumerable<string> lines, string key)
    {
        var line = lines.FirstOrDefault(l => l.StartsWith(key, StringComparison.Ordinal));
        return line is null ? 0 : long.Parse(line[key.Length..].Trim().Split(' ')[0], CultureInfo.InvariantCulture);
    }

    public void Dispose()
    {
        if (!process_.HasExited)
        {
            process_.Kill(entireProcessTree: true);
            process_.WaitForExit(10_000);
        }
        process_.Dispose();
    }

    [GeneratedRegex(@"Field viewer: (http://\S+)")]
    private static partial Regex AddressLine();

    [GeneratedRegex(@"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$")]
    private static partial Regex MappingLine();
}
