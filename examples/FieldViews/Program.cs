using ManagedWrappers;

namespace FieldViews;

/// <summary>Computes every view through the managed library, then writes the SVG files and the page.</summary>
internal static class Program
{
    public const int Done = 0;
    public const int BadOption = 2;
    public const int NotWritable = 3;
    public const int LibraryRefused = 4;

    /// <summary>Test hooks, read from the environment: the program kills itself on reaching
    /// replacement step N (<see cref="ReplaceStep"/>), and replaces its output without the one-step
    /// exchange, as where the system has none.</summary>
    public const string KillAtStepVariable = "FIELDVIEWS_TEST_KILL_AT_STEP";
    public const string NoExchangeVariable = "FIELDVIEWS_TEST_NO_EXCHANGE";

    public static int Main(string[] args) => Run(args, Console.Out, Console.Error, Compute, File.WriteAllText,
        KillAt(Environment.GetEnvironmentVariable(KillAtStepVariable)), Environment.GetEnvironmentVariable(NoExchangeVariable) == "1");

    public static int Run(IReadOnlyList<string> args, TextWriter stdout, TextWriter stderr)
        => Run(args, stdout, stderr, Compute, File.WriteAllText);

    /// <param name="compute">Makes the views; the tests put a refusing library in its place.</param>
    /// <param name="write">Writes one file; the tests put a failing disk in its place.</param>
    /// <param name="reached">Called at each step of the output's replacement.</param>
    /// <param name="noExchange">Replaces the output in two moves even where one exchange could.</param>
    public static int Run(IReadOnlyList<string> args, TextWriter stdout, TextWriter stderr,
        Func<Options, List<PageSection>> compute, Action<string, string> write,
        Action<ReplaceStep>? reached = null, bool noExchange = false)
    {
        if (!Options.TryParse(args, out var options, out var error))
        {
            stderr.WriteLine($"FieldViews: {error}");
            return BadOption;
        }
        if (options.ShowHelp)
        {
            stdout.Write(Options.HelpText);
            return Done;
        }

        // A folder that cannot take the output is reported before any work is done.
        var folder = options.OutputFolder;
        try
        {
            OutputFolder.Check(folder);
        }
        catch (OutputFolder.Failure e)
        {
            stderr.WriteLine($"FieldViews: {e.Message}");
            return NotWritable;
        }

        List<(string Path, string Text)> files;
        try
        {
            var sections = compute(options);
            files = sections.SelectMany(s => s.Figures).SelectMany(f => f.Frames).Select(p => (p.Path, Text: p.Svg))
                .Append(("index.html", PageWriter.Render(sections, options.Frames))).ToList();
        }
        catch (NotDrawableException e)
        {
            stderr.WriteLine($"FieldViews: these settings cannot be drawn: {e.Message}");
            return BadOption;
        }
        catch (Exception e) when (e is VeloraException or ArgumentException or InvalidOperationException or OutOfMemoryException)
        {
            // A value the library cannot work with arrives as one of its exceptions; the message says why.
            stderr.WriteLine($"FieldViews: the library refused these settings: {e.Message}");
            return LibraryRefused;
        }

        try
        {
            var warning = OutputFolder.Replace(folder, files, write, reached, noExchange);
            if (warning is not null)
            {
                stderr.WriteLine($"FieldViews: {warning}");
            }
        }
        catch (OutputFolder.Failure e)
        {
            stderr.WriteLine($"FieldViews: {e.Message}");
            return NotWritable;
        }
        var page = new Uri(Path.Combine(Path.GetFullPath(folder), "index.html")).AbsoluteUri;
        stdout.WriteLine($"wrote {files.Count - 1} pictures and the page {page}");
        return Done;
    }

    /// <summary>The kill hook: nothing unless <paramref name="step"/> names a step.</summary>
    private static Action<ReplaceStep>? KillAt(string? step)
    {
        if (!int.TryParse(step, out var n))
        {
            return null;
        }
        return reached =>
        {
            if ((int)reached == n)
            {
                Console.Out.Flush();
                System.Diagnostics.Process.GetCurrentProcess().Kill();
            }
        };
    }

    internal static List<PageSection> Compute(Options options)
    {
        var sections = new List<PageSection>();
        using (var api = new VeloraAPI())
        {
            sections.AddRange(DipoleViews.Render(api, options));
        }
        sections.Add(ChargeViews.Render(options));
        return sections;
    }
}
