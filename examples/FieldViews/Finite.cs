using System.Drawing;

namespace FieldViews;

/// <summary>Checks that what the library returned can be drawn: every number finite. The first
/// value that is not raises <see cref="NotDrawableException"/> with <c>what</c> in its reason.</summary>
internal static class Finite
{
    public static void Require(double value, string what)
    {
        if (!double.IsFinite(value))
        {
            throw new NotDrawableException($"{what} is not finite");
        }
    }

    public static void Require(IEnumerable<PointF> points, string what)
    {
        foreach (var p in points)
        {
            if (!float.IsFinite(p.X) || !float.IsFinite(p.Y))
            {
                throw new NotDrawableException($"{what} are not all finite");
            }
        }
    }

    public static void Require(IEnumerable<float> values, string what)
    {
        if (values.Any(v => !float.IsFinite(v)))
        {
            throw new NotDrawableException($"{what} are not all finite");
        }
    }
}
