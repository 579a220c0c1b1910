using System.Globalization;

namespace FieldViews;

/// <summary>Numbers as people read them in labels, the same on every machine. A number that is not
/// finite has no place in a label.</summary>
internal static class Format
{
    /// <summary>Up to three decimals; very large and very small values with an exponent, so that a
    /// label stays short.</summary>
    public static string Value(double v)
    {
        var a = Math.Abs(Checked(v));
        return a >= 1e6 || (a > 0 && a < 1e-3)
            ? v.ToString("0.###e+0", CultureInfo.InvariantCulture)
            : v.ToString("0.###", CultureInfo.InvariantCulture);
    }

    /// <summary>Four significant digits; for the tiny and huge values of field strengths.</summary>
    public static string Magnitude(double v) => Checked(v).ToString("G4", CultureInfo.InvariantCulture);

    private static double Checked(double v)
        => double.IsFinite(v) ? v : throw new NotDrawableException("a number shown in a label is not finite");
}
