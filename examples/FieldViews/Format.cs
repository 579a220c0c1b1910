using System.Globalization;

namespace FieldViews;

/// <summary>Numbers as people read them in labels, the same on every machine.</summary>
internal static class Format
{
    public static string Value(double v) => v.ToString("0.###", CultureInfo.InvariantCulture);

    /// <summary>Four significant digits; for the tiny and huge values of field strengths.</summary>
    public static string Magnitude(double v) => v.ToString("G4", CultureInfo.InvariantCulture);
}
