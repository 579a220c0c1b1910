using ManagedWrappers;

namespace FieldViews;

/// <summary>Computes every view through the managed library, then writes the SVG files and the page.</summary>
internal static class Program
{
    public const int Done = 0;
    public const int BadOption = 2;
    public const int NotWritable = 3;
    public const int LibraryRefused = 4;

    public static int Main(string[] args) => Run(args, Console.Out, Console.Error);

    public static int Run(IReadOnlyList<string> args, TextWriter stdout, TextWriter stderr)
        => Run(args, stdout, stderr, Compute);

    /// <param name="compute">Makes the views; the tests put a refusing library in its place.</param>
    public static int Run(IReadOnlyList<string> args, TextWriter stdout, TextWriter stderr, Func<Options, List<PageSection>> compute)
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

        // The folder comes first, so that a bad one is reported before any work is done.
        var folder = options.OutputFolder;
        try
        {
            Directory.CreateDirectory(Path.Combine(folder, "frames"));
        }
        catch (Exception e) when (e is IOException or UnauthorizedAccessException or NotSupportedException or ArgumentException)
        {
            stderr.WriteLine($"FieldViews: cannot create the output folder '{folder}': {e.Message}");
            return NotWritable;
        }

        List<PageSection> sections;
        try
        {
            sections = compute(options);
        }
        catch (Exception e) when (e is VeloraException or ArgumentException or InvalidOperationException or OutOfMemoryException)
        {
            // A value the library cannot work with arrives as one of its exceptions; the message says why.
            stderr.WriteLine($"FieldViews: the library refused these settings: {e.Message}");
            return LibraryRefused;
        }

        var files = sections.SelectMany(s => s.Figures).SelectMany(f => f.Frames).Select(p => (p.Path, Text: p.Svg))
            .Append(("index.html", PageWriter.Render(sections, options.Frames)));
        string? current = null;
        try
        {
            foreach (var (path, text) in files)
            {
                current = Path.Combine(folder, path);
                File.WriteAllText(current, text);
                stdout.WriteLine($"wrote {current}");
            }
        }
        catch (Exception e) when (e is IOException or UnauthorizedAccessException)
        {
            stderr.WriteLine($"FieldViews: cannot write '{current}': {e.Message}");
            return NotWritable;
        }
        return Done;
    }

    private static List<PageSection> Compute(Options options)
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
