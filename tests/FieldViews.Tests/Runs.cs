using System.Globalization;

namespace FieldViews.Tests;

/// <summary>The two runs that the output tests inspect: the defaults, started as a user starts the
/// program (no arguments, output into out/ of the working folder), and one set of options, run
/// through the entry point under a culture that writes decimal commas.</summary>
public sealed class Runs : IDisposable
{
    /// <summary>Every option different from its default; negative values in both spellings.</summary>
    internal static readonly Options Chosen = new()
    {
        WaveFrequency = 1.5,
        WaveSpeed = 2,
        Time = 3,
        Intensity = 0.01,
        PlaneHeight = -1.5,
        LineSteps = 5,
        RingPoints = 7,
        PolarPoints = 37,
        Frames = 3,
        Charge = -2,
        ChargeAmplitude = 0.5,
        ChargeFrequency = 3,
        ObserverX = -1,
        ObserverY = 2,
        ObserverZ = 0.5,
        GridCells = 6,
        GridExtent = 2,
    };

    /// <summary>The command line that stands for <see cref="Chosen"/>.</summary>
    public static string[] ChosenArgs(string output) =>
    [
        "--out", output, "--frequency", "1.5", "--speed", "2", "--time", "3", "--intensity", "0.01",
        "--height", "-1.5", "--line-steps", "5", "--ring-points", "7", "--polar-points", "37", "--frames", "3",
        "--charge=-2", "--charge-amplitude", "0.5", "--charge-frequency", "3", "--observer=-1,2,0.5",
        "--grid", "6", "--grid-extent", "2",
    ];

    private readonly Dictionary<string, Run> runs = new();
    private readonly List<string> cleanup = [];

    public Runs()
    {
        var defaults = ProgramRun.AsProcess();
        cleanup.Add(defaults.WorkingFolder);
        runs["defaults"] = new Run(defaults, new Options(), Path.Combine(defaults.WorkingFolder, "out"));

        var folder = ProgramRun.NewFolder();
        cleanup.Add(folder);
        var output = Path.Combine(folder, "views");
        var culture = CultureInfo.CurrentCulture;
        try
        {
            CultureInfo.CurrentCulture = CultureInfo.GetCultureInfo("de-DE");
            runs["options"] = new Run(ProgramRun.InProcess(ChosenArgs(output)), Chosen with { OutputFolder = output }, output);
        }
        finally
        {
            CultureInfo.CurrentCulture = culture;
        }
    }

    internal Run this[string name] => runs[name];

    public void Dispose()
    {
        foreach (var folder in cleanup)
        {
            Directory.Delete(folder, recursive: true);
        }
    }
}

/// <summary>A finished run, the options it stood for and the folder it wrote.</summary>
internal sealed record Run(RunResult Result, Options Options, string Folder);

[CollectionDefinition(Name)]
public sealed class RunsCollection : ICollectionFixture<Runs>
{
    public const string Name = "program runs";
}
