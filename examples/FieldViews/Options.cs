using System.Globalization;

namespace FieldViews;

/// <summary>The settings of one run. Every property starts at the default that a run without
/// arguments uses; <see cref="TryParse"/> replaces those named on the command line.</summary>
internal sealed record Options
{
    public string OutputFolder { get; init; } = "out";
    public double WaveFrequency { get; init; } = 2.0;
    public double WaveSpeed { get; init; } = 1.0;
    public double Time { get; init; } = 6.0;
    public double Intensity { get; init; } = 0.2;
    public double PlaneHeight { get; init; } = 2.0;
    public uint LineSteps { get; init; } = 8;
    public uint RingPoints { get; init; } = 16;
    public uint PolarPoints { get; init; } = 181;
    public int Frames { get; init; } = 24;
    public double Charge { get; init; } = 1.0;
    public double ChargeAmplitude { get; init; } = 1.0;
    public double ChargeFrequency { get; init; } = 1.0;
    public double ObserverX { get; init; } = 2.0;
    public double ObserverY { get; init; } = 1.0;
    public double ObserverZ { get; init; } = 1.5;
    public int GridCells { get; init; } = 14;
    public double GridExtent { get; init; } = 3.0;
    public bool ShowHelp { get; init; }

    /// <summary>Reads the command line. On failure <paramref name="error"/> holds one sentence for
    /// the user and <paramref name="options"/> the defaults.</summary>
    public static bool TryParse(IReadOnlyList<string> args, out Options options, out string error)
    {
        options = new Options();
        error = "";
        try
        {
            for (var i = 0; i < args.Count; i++)
            {
                var arg = args[i];
                if (arg is "-h" or "--help")
                {
                    options = options with { ShowHelp = true };
                    continue;
                }
                var (name, inlineValue) = SplitInlineValue(arg);
                var def = OptionDefs.FirstOrDefault(s => s.Name == name)
                    ?? throw new UsageException($"unknown option '{arg}' (see --help)");
                string value;
                if (inlineValue is not null)
                {
                    value = inlineValue;
                }
                else if (i + 1 < args.Count)
                {
                    // The next word is the value even when it starts with '-', so that a negative
                    // height or a mistyped negative count reaches its own check.
                    value = args[++i];
                }
                else
                {
                    throw new UsageException($"{name} needs a value (see --help)");
                }
                options = def.Apply(options, value);
            }
            return true;
        }
        catch (UsageException e)
        {
            options = new Options();
            error = e.Message;
            return false;
        }
    }

    public static string HelpText
    {
        get
        {
            var defaults = new Options();
            var lines = new List<string>
            {
                "Usage: FieldViews [options]",
                "",
                "Draws the field of an oscillating dipole and of an oscillating point charge into SVG",
                "files and one index.html page (open it from disk; it needs no network). The output",
                "folder is replaced as a whole once every file is written; it prints the page's link.",
                "",
                "Options (each as '--name value' or '--name=value'):",
            };
            foreach (var def in OptionDefs)
            {
                var head = $"  {def.Name} {def.ValueName}";
                lines.Add($"{head,-30}{def.Help} [default: {def.Default(defaults)}]");
            }
            lines.Add($"{"  -h, --help",-30}show this text");
            lines.Add("");
            lines.Add("Exit codes: 0 done, 2 bad option or settings that cannot be drawn (a value not finite),");
            lines.Add("3 output folder not writable or not replaceable, 4 the library refused the settings.");
            return string.Join(Environment.NewLine, lines) + Environment.NewLine;
        }
    }

    private static (string Name, string? Value) SplitInlineValue(string arg)
    {
        var eq = arg.IndexOf('=');
        return arg.StartsWith("--", StringComparison.Ordinal) && eq > 0 ? (arg[..eq], arg[(eq + 1)..]) : (arg, null);
    }

    private sealed record OptionDef(string Name, string ValueName, string Help, Func<Options, string> Default, Func<Options, string, Options> Apply);

    private static readonly OptionDef[] OptionDefs =
    [
        new("--out", "DIR", "output folder, replaced as a whole", o => o.OutputFolder,
            (o, v) => o with { OutputFolder = v.Length > 0 ? v : throw new UsageException("--out needs a folder name") }),
        NumberOption("--frequency", "W", "circular frequency of the dipole", Rule.Positive, o => o.WaveFrequency, (o, v) => o with { WaveFrequency = v }),
        NumberOption("--speed", "C", "propagation speed of the wave", Rule.Positive, o => o.WaveSpeed, (o, v) => o with { WaveSpeed = v }),
        NumberOption("--time", "T", "start time of each view's period", Rule.NotNegative, o => o.Time, (o, v) => o with { Time = v }),
        NumberOption("--intensity", "I", "intensity of the equal-intensity surface", Rule.Positive, o => o.Intensity, (o, v) => o with { Intensity = v }),
        NumberOption("--height", "H", "height z of the XY plane", Rule.Any, o => o.PlaneHeight, (o, v) => o with { PlaneHeight = v }),
        CountOption("--line-steps", "steps along a quarter of the surface line", 0, 2000, o => (int)o.LineSteps, (o, n) => o with { LineSteps = (uint)n }),
        CountOption("--ring-points", "arrows around each ring in the XY plane", 0, 2000, o => (int)o.RingPoints, (o, n) => o with { RingPoints = (uint)n }),
        CountOption("--polar-points", "samples of the radiation pattern", 0, 100000, o => (int)o.PolarPoints, (o, n) => o with { PolarPoints = (uint)n }),
        CountOption("--frames", "frames over each view's period, for the page's slider", 1, 240, o => o.Frames, (o, n) => o with { Frames = n }),
        NumberOption("--charge", "Q", "the single charge, of either sign", Rule.NotZero, o => o.Charge, (o, v) => o with { Charge = v }),
        NumberOption("--charge-amplitude", "A", "amplitude of the charge's motion along z", Rule.NotNegative, o => o.ChargeAmplitude, (o, v) => o with { ChargeAmplitude = v }),
        NumberOption("--charge-frequency", "W", "circular frequency of the charge's motion", Rule.Positive, o => o.ChargeFrequency, (o, v) => o with { ChargeFrequency = v }),
        new("--observer", "X,Y,Z", "observation point of the charge view", o => $"{Show(o.ObserverX)},{Show(o.ObserverY)},{Show(o.ObserverZ)}", Observer),
        CountOption("--grid", "arrows per side of the charge's planar field", 1, 80, o => o.GridCells, (o, n) => o with { GridCells = n }),
        NumberOption("--grid-extent", "L", "half width of the planar field's square", Rule.Positive, o => o.GridExtent, (o, v) => o with { GridExtent = v }),
    ];

    private static OptionDef NumberOption(string name, string valueName, string help, Rule rule, Func<Options, double> get, Func<Options, double, Options> set)
        => new(name, valueName, help, o => Show(get(o)), (o, text) => set(o, Number(name, text, rule)));

    /// <summary>A count with the bounds past which it stops making sense (or files of a sensible size).</summary>
    private static OptionDef CountOption(string name, string help, int min, int max, Func<Options, int> get, Func<Options, int, Options> set)
        => new(name, "N", $"{help}, {min} to {max}", o => Show(get(o)), (o, text) => set(o, Count(name, text, min, max)));

    private enum Rule { Any, Positive, NotNegative, NotZero }

    private static double Number(string name, string text, Rule rule)
    {
        var parsed = double.TryParse(text, NumberStyles.Float, CultureInfo.InvariantCulture, out var v) && double.IsFinite(v);
        var (fits, wanted) = rule switch
        {
            Rule.Positive => (v > 0, "a number greater than 0"),
            Rule.NotNegative => (v >= 0, "a number of 0 or more"),
            Rule.NotZero => (v != 0, "a number other than 0"),
            _ => (true, "a number"),
        };
        if (!parsed || !fits)
        {
            throw new UsageException($"{name} expects {wanted}, got '{text}'");
        }
        return v;
    }

    private static int Count(string name, string text, int min, int max)
    {
        if (!int.TryParse(text, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out var n) || n < min || n > max)
        {
            throw new UsageException($"{name} expects a whole number from {min} to {max}, got '{text}'");
        }
        return n;
    }

    private static Options Observer(Options o, string text)
    {
        var parts = text.Split(',');
        var values = new double[parts.Length];
        for (var i = 0; i < parts.Length; i++)
        {
            if (!double.TryParse(parts[i], NumberStyles.Float, CultureInfo.InvariantCulture, out values[i]) || !double.IsFinite(values[i]))
            {
                values = [];
                break;
            }
        }
        if (values.Length != 3)
        {
            throw new UsageException($"--observer expects three numbers x,y,z, got '{text}'");
        }
        return o with { ObserverX = values[0], ObserverY = values[1], ObserverZ = values[2] };
    }

    private static string Show(double v) => v.ToString("G", CultureInfo.InvariantCulture);

    private sealed class UsageException(string message) : Exception(message);
}
