using System.Globalization;

namespace FieldViews;

/// <summary>One colour per quantity, the same in every picture, chosen to stay apart on white and
/// for the common colour-vision deficiencies.</summary>
internal static class Palette
{
    public const string Electric = "#d62728";
    public const string Magnetic = "#1f77b4";
    public const string Derivative = "#e08a00";
    public const string Flux = "#2ca02c";
    public const string Surface = "#444444";
    public const string Plane = "#8c564b";
    public const string Pattern = "#7b3fa0";
    public const string Dipole = "#111111";
    public const string Axis = "#333333";
    public const string Tick = "#555555";
    public const string Grid = "#d5d5d5";
    public const string Ring = "#999999";

    private static readonly (double At, int R, int G, int B)[] StrengthStops =
    [
        (0.00, 0x9e, 0xc5, 0xe8),
        (0.30, 0x2e, 0x86, 0xc1),
        (0.55, 0x6c, 0x34, 0x83),
        (0.80, 0xc0, 0x39, 0x2b),
        (1.00, 0x6e, 0x1a, 0x12),
    ];

    /// <summary>A colour for a strength between 0 (weakest) and 1 (strongest), light blue to dark red.</summary>
    public static string Strength(double fraction)
    {
        var f = Math.Clamp(double.IsFinite(fraction) ? fraction : 0, 0, 1);
        var i = 1;
        while (i < StrengthStops.Length - 1 && StrengthStops[i].At < f)
        {
            i++;
        }
        var (a, b) = (StrengthStops[i - 1], StrengthStops[i]);
        var t = (f - a.At) / (b.At - a.At);
        int Mix(int x, int y) => (int)Math.Round(x + (y - x) * t);
        return string.Create(CultureInfo.InvariantCulture, $"#{Mix(a.R, b.R):x2}{Mix(a.G, b.G):x2}{Mix(a.B, b.B):x2}");
    }
}
