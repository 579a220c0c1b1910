using System.Globalization;
using System.Text.Json;

namespace FieldViewer;

/// <summary>Everything one frame is computed from. Every property starts at the page's default;
/// <see cref="TryParse"/> replaces those a request names, each checked against its range.</summary>
/// <remarks>
/// The ranges keep every value a frame carries finite in single precision: the amplitudes
/// ω²·sinθ/(c²·r) and the intensity line's radius ω²/(2·c²·√(2I)) stay between 1e-30 and 1e30 over
/// them, the map's cells never sit on the dipole, the charge's grid never on its path, and the
/// observation point keeps a distance from the path. The counts bound the work of one frame.
/// </remarks>
internal sealed record ViewSettings
{
    public const uint MaxLineSteps = 24_999;      // the whole line: 4·(steps + 1) ≤ 100 000 points
    public const uint MaxRingPoints = 2_048;
    public const uint MaxMapSize = 256;
    public const uint MaxGridCells = 64;
    public const uint PatternPoints = 721;
    public const int ArrowsPerQuarter = 8;        // amplitudes drawn along each quarter of the line
    public const double MinPathDistance = 0.01;
    public const double MaxTime = 1e6;
    // The complete models' field lines: fixed bounds on each frame's work.
    public const uint MaxDipoleLines = 32;        // lines per loop that leaves the dipole
    public const uint MaxChargeLines = 64;        // lines traced from the charge
    public const uint FieldLineGridNodes = 121;   // the dipole's contouring grid, per side
    public const uint FieldLineLevels = 48;       // levels of each sign contoured
    public const uint FieldLineSteps = 1_000;     // steps per traced line of the charge
    public const double FieldLineTolerance = 1e-5; // per step, relative to the view's diagonal

    public long Frame { get; init; }
    public string Model { get; init; } = "radiation";
    public double WaveFrequency { get; init; } = 1.0;
    public double WaveSpeed { get; init; } = 1.0;
    public double Time { get; init; } = 4.0;
    public bool PhaseSurface { get; init; } = true;
    public double Intensity { get; init; } = 0.01;
    public double PlaneHeight { get; init; } = 2.0;
    public double Extent { get; init; } = 8.0;
    public uint LineSteps { get; init; } = 64;
    public uint RingPoints { get; init; } = 24;
    public uint MapSize { get; init; } = 128;
    public double Charge { get; init; } = 1.0;
    public double ChargeAmplitude { get; init; } = 1.0;
    public double ChargeFrequency { get; init; } = 1.0;
    public double ObserverX { get; init; } = 3.0;
    public double ObserverY { get; init; } = 1.0;
    public double ObserverZ { get; init; } = -1.0;
    public uint GridCells { get; init; } = 16;
    public double ChargeWaveSpeed { get; init; } = 2.0;
    public uint DipoleLines { get; init; } = 6;
    public uint ChargeLines { get; init; } = 16;
    public double? ProbeX { get; init; }
    public double? ProbeZ { get; init; }

    private sealed class Refused(string reason) : Exception(reason);

    private static string Text(double x) => x.ToString("R", CultureInfo.InvariantCulture);

    private static Setting Real(string name, string label, string unit, double min, double max, string reason,
                                    Func<ViewSettings, double> read, Func<ViewSettings, double, ViewSettings> write) =>
        new(name, label, unit, SettingKind.Number, min, max, reason, s => Text(read(s)), (s, v) => write(s, Number(v, min, max, reason)));

    private static Setting Whole(string name, string label, uint min, uint max, string reason, bool even,
                                     Func<ViewSettings, uint> read, Func<ViewSettings, uint, ViewSettings> write) =>
        new(name, label, "", even ? SettingKind.Even : SettingKind.Whole, min, max, reason, s => Text(read(s)),
            (s, v) => write(s, even ? Even(v, min, max, reason) : Count(v, min, max, reason)));

    // A choice accepts exactly the values of its options, and its reason names them.
    private static Setting Choice(string name, string label, SettingControl control, SettingOption[] options,
                                  Func<ViewSettings, string> read, Func<ViewSettings, string, ViewSettings> write)
    {
        var reason = $"the {label} must be {string.Join(" or ", options.Select(o => $"'{o.Value}'"))}";
        return new(name, label, "", SettingKind.Choice, 0, 0, reason, read, (s, v) =>
            v.ValueKind == JsonValueKind.String && options.Any(o => o.Value == v.GetString())
                ? write(s, v.GetString()!)
                : throw new Refused(reason))
        {
            Control = control,
            Options = options,
        };
    }

    /// <summary>The check across the observation point's coordinates: the name its refusal carries.</summary>
    public const string ObserverCheck = "obs";

    /// <summary>Every setting of the page in its boxes, in the order of their controls: the one
    /// source of their names, labels, units, ranges, defaults (this record's own) and controls.</summary>
    public static IReadOnlyList<SettingGroup> Groups { get; } =
    [
        new("time", "Time", [],
        [
            Real("t", "t", "time", 0, MaxTime, "t must be from 0 to 1000000", s => s.Time, (s, x) => s with { Time = x })
                with { Help = "absolute time, in the unit of time of ω and c" },
            new("speed", "speed", "time per second", SettingKind.Number, 1e-3, 1e6,
                "the speed must be from 0.001 to 1000000 time units per second", _ => "1", null) { Help = "how fast Play advances t" },
        ]),
        new("dipole", "Dipole wave", [],
        [
            Real("omega", "ω", "radians per time", 1e-3, 1e3, "ω must be from 0.001 to 1000", s => s.WaveFrequency, (s, x) => s with { WaveFrequency = x }),
            Real("c", "c", "length per time", 1e-3, 1e3, "c must be from 0.001 to 1000", s => s.WaveSpeed, (s, x) => s with { WaveSpeed = x }),
            Choice("model", "model", SettingControl.Select, [new("radiation", "radiation terms"), new("complete", "complete field")],
                s => s.Model, (s, v) => s with { Model = v }) with { Help = "the 1/r terms alone, or the whole field with its field lines" },
            Whole("dipoleLines", "lines per loop", 1, MaxDipoleLines, $"field lines per loop must be a whole number from 1 to {MaxDipoleLines}", false,
                s => s.DipoleLines, (s, n) => s with { DipoleLines = n }) with { Help = "complete field: field lines in each loop that leaves the dipole" },
        ]),
        new("surface", "Surface", [],
        [
            Choice("surface", "surface", SettingControl.Radios, [new("phase", "phase at t"), new("intensity", "equal intensity")],
                s => s.PhaseSurface ? "phase" : "intensity", (s, v) => s with { PhaseSurface = v == "phase" })
                with { Help = "the front r = c·t, or the curves where the intensity is I" },
            Real("intensity", "I", "intensity", 1e-12, 1e12, "I must be from 1e-12 to 1e12", s => s.Intensity, (s, x) => s with { Intensity = x })
                with { Help = "the intensity of the equal-intensity surface" },
            Real("height", "XY height", "length", -1e6, 1e6, "the height must be from −1000000 to 1000000", s => s.PlaneHeight, (s, x) => s with { PlaneHeight = x })
                with { Help = "the height z of the XY plane's view" },
            Real("extent", "half-width", "length", 1e-3, 1e6, "the half-width must be from 0.001 to 1000000", s => s.Extent, (s, x) => s with { Extent = x })
                with { Help = "half the width of the square each plane's view shows" },
            Whole("lineSteps", "line steps", 1, MaxLineSteps, $"line steps must be a whole number from 1 to {MaxLineSteps}", false,
                s => s.LineSteps, (s, n) => s with { LineSteps = n }) with { Help = "steps of each quarter of the surface line" },
            Whole("rings", "ring points", 0, MaxRingPoints, $"ring points must be a whole number from 0 to {MaxRingPoints}", false,
                s => s.RingPoints, (s, n) => s with { RingPoints = n }) with { Help = "points of each ring in the XY plane" },
            Whole("mapSize", "map size", 8, MaxMapSize, $"the map size must be an even whole number from 8 to {MaxMapSize}", true,
                s => s.MapSize, (s, n) => s with { MapSize = n }) with { Help = "cells per side of the XZ view's map" },
        ]),
        new("charge", "Charge", [ObserverCheck],
        [
            Real("q", "q", "charge", -1e3, 1e3, "q must be from −1000 to 1000", s => s.Charge, (s, x) => s with { Charge = x }),
            Real("amplitude", "A", "length", 0, 1e3, "A must be from 0 to 1000", s => s.ChargeAmplitude, (s, x) => s with { ChargeAmplitude = x })
                with { Help = "the amplitude of the charge's oscillation along z" },
            Real("chargeOmega", "ω", "radians per time", 1e-3, 1e3, "the charge's ω must be from 0.001 to 1000", s => s.ChargeFrequency, (s, x) => s with { ChargeFrequency = x }),
            Whole("gridCells", "grid", 2, MaxGridCells, $"the grid must be an even whole number from 2 to {MaxGridCells}", true,
                s => s.GridCells, (s, n) => s with { GridCells = n }) with { Help = "cells per side of the charge's plane view" },
            Real("chargeC", "c", "length per time", 1e-3, 1e3, "the charge's c must be from 0.001 to 1000", s => s.ChargeWaveSpeed, (s, x) => s with { ChargeWaveSpeed = x })
                with { Help = "complete field: the speed of the charge's waves" },
            Whole("chargeLines", "lines", 1, MaxChargeLines, $"the charge's field lines must be a whole number from 1 to {MaxChargeLines}", false,
                s => s.ChargeLines, (s, n) => s with { ChargeLines = n }) with { Help = "complete field: lines traced from the charge" },
            Real("obsX", "P x", "length", -1e4, 1e4, "x must be from −10000 to 10000", s => s.ObserverX, (s, x) => s with { ObserverX = x })
                with { Help = "the observation point P" },
            Real("obsY", "P y", "length", -1e4, 1e4, "y must be from −10000 to 10000", s => s.ObserverY, (s, x) => s with { ObserverY = x })
                with { Help = "the observation point P" },
            Real("obsZ", "P z", "length", -1e4, 1e4, "z must be from −10000 to 10000", s => s.ObserverZ, (s, x) => s with { ObserverZ = x })
                with { Help = "the observation point P" },
        ]),
    ];

    /// <summary>Every setting, in the order of their controls.</summary>
    public static IReadOnlyList<Setting> Schema { get; } = [.. Groups.SelectMany(group => group.Settings)];

    /// <summary>The schema as the page reads it, with the defaults.</summary>
    public static byte[] SchemaJson()
    {
        var defaults = new ViewSettings();
        using var buffer = new MemoryStream();
        using (var json = new Utf8JsonWriter(buffer))
        {
            json.WriteStartObject();
            json.WriteStartArray("groups");
            foreach (var group in Groups)
            {
                group.WriteTo(json, defaults);
            }
            json.WriteEndArray();
            json.WriteEndObject();
        }
        return buffer.ToArray();
    }

    // What a request may carry: the schema's settings the server computes from, the request id and the probe.
    private static readonly Dictionary<string, Func<ViewSettings, JsonElement, ViewSettings>> Setters =
        Schema.Where(setting => setting.Apply is not null).ToDictionary(setting => setting.Name, setting => setting.Apply!)
            .Concat(new Dictionary<string, Func<ViewSettings, JsonElement, ViewSettings>>
            {
                ["frame"] = (s, v) => s with { Frame = (long)Number(v, 0, 9_007_199_254_740_991, "a frame number from 0 to 2⁵³ − 1", whole: true) },
                ["probeX"] = (s, v) => s with { ProbeX = Optional(v, "the probe's x must be from −1e7 to 1e7") },
                ["probeZ"] = (s, v) => s with { ProbeZ = Optional(v, "the probe's z must be from −1e7 to 1e7") },
            })
            .ToDictionary();

    /// <summary>The names a request may carry, which are also the page's URL parameters.</summary>
    public static IReadOnlyCollection<string> Keys => Setters.Keys;

    /// <summary>Reads a request: a JSON object of settings, each a number or a string. On failure
    /// <paramref name="errors"/> names each refused setting with a one-line reason.</summary>
    public static bool TryParse(ReadOnlySpan<byte> json, out ViewSettings settings, out Dictionary<string, string> errors)
    {
        settings = new ViewSettings();
        errors = [];
        JsonDocument document;
        try
        {
            document = JsonDocument.Parse(json.ToArray(), new JsonDocumentOptions { MaxDepth = 4 });
        }
        catch (JsonException)
        {
            errors["request"] = "the request is not a JSON object";
            return false;
        }
        using (document)
        {
            if (document.RootElement.ValueKind != JsonValueKind.Object)
            {
                errors["request"] = "the request is not a JSON object";
                return false;
            }
            foreach (var property in document.RootElement.EnumerateObject())
            {
                if (!Setters.TryGetValue(property.Name, out var apply))
                {
                    errors[Truncate(property.Name)] = "not a setting of this viewer";
                    continue;
                }
                try
                {
                    settings = apply(settings, property.Value);
                }
                catch (Refused e)
                {
                    errors[property.Name] = e.Message;
                }
            }
        }
        if (errors.Count == 0 && settings.ObserverOnPath())
        {
            errors[ObserverCheck] = $"the observation point must stay {MinPathDistance} or more away from the charge's path (x = y = 0, |z| ≤ A)";
        }
        if (errors.Count == 0 && settings.Complete && settings.ChargeOutrunsItsField())
        {
            errors["chargeC"] = "the exact field needs A·ω below the charge's c: the charge would outrun its own field";
        }
        if (errors.Count == 0 && settings.ProbeX.HasValue != settings.ProbeZ.HasValue)
        {
            errors["probe"] = "the probe needs both x and z";
        }
        return errors.Count == 0;
    }

    /// <summary>Whether the complete models are drawn rather than the radiation terms.</summary>
    public bool Complete => Model == "complete";

    public bool ChargeOutrunsItsField() => ChargeAmplitude * ChargeFrequency >= ChargeWaveSpeed;

    public bool ObserverOnPath()
    {
        var fromAxis = Math.Sqrt(ObserverX * ObserverX + ObserverY * ObserverY);
        var beyondEnds = Math.Max(Math.Abs(ObserverZ) - ChargeAmplitude, 0);
        return Math.Sqrt(fromAxis * fromAxis + beyondEnds * beyondEnds) < MinPathDistance;
    }

    private static double Number(JsonElement value, double min, double max, string reason, bool whole = false)
    {
        double x;
        if (value.ValueKind == JsonValueKind.Number)
        {
            if (!value.TryGetDouble(out x))
            {
                throw new Refused(reason);
            }
        }
        else if (value.ValueKind == JsonValueKind.String)
        {
            var text = value.GetString() ?? "";
            if (!double.TryParse(text, NumberStyles.Float, CultureInfo.InvariantCulture, out x))
            {
                throw new Refused($"{reason}; '{Truncate(text)}' is not a number");
            }
        }
        else
        {
            throw new Refused(reason);
        }
        if (!double.IsFinite(x))
        {
            throw new Refused($"{reason}; {Format(x)} is not a finite number");
        }
        if (x < min || x > max || (whole && Math.Floor(x) != x))
        {
            throw new Refused($"{reason}, not {Format(x)}");
        }
        return x;
    }

    private static uint Count(JsonElement value, uint min, uint max, string reason) =>
        (uint)Number(value, min, max, reason, whole: true);

    private static uint Even(JsonElement value, uint min, uint max, string reason)
    {
        var n = Count(value, min, max, reason);
        return n % 2 == 0 ? n : throw new Refused($"{reason}, not {n}");
    }

    private static double? Optional(JsonElement value, string reason) =>
        value.ValueKind == JsonValueKind.Null ? null : Number(value, -1e7, 1e7, reason);

    private static string Format(double x) => x.ToString("G6", CultureInfo.InvariantCulture);

    private static string Truncate(string text) => text.Length <= 40 ? text : text[..40] + "…";
}
