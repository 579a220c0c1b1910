using System.Drawing;

namespace FieldViews;

/// <summary>A square of the picture that shows the model square [−extent, extent]² at a fixed
/// scale. With <paramref name="yUp"/> the second model axis points up, as in a plot; without it,
/// down, as in the drawing coordinates of the oblique charge view.</summary>
internal sealed class Panel(double left, double top, double size, double extent, bool yUp = true)
{
    /// <summary>How far from (x, y) a ray in the screen direction (dx, dy) runs before it leaves the
    /// frame, less a margin; in units of (dx, dy).</summary>
    public double Reach(double x, double y, double dx, double dy, double margin)
    {
        static double Along(double from, double d, double low, double high)
            => d > 0 ? (high - from) / d : d < 0 ? (low - from) / d : double.PositiveInfinity;
        var reach = Math.Min(Along(x, dx, left + margin, left + size - margin), Along(y, dy, top + margin, top + size - margin));
        return Math.Max(reach, 0);
    }

    /// <summary>Pixels per model unit.</summary>
    public double Scale => size / (2 * extent);

    public (double X, double Y) Map(double x, double y)
        => (left + size / 2 + x * Scale, top + size / 2 + (yUp ? -y : y) * Scale);

    public (double X, double Y) Map(PointF p) => Map(p.X, p.Y);

    /// <summary>The screen displacement of a model vector drawn at <paramref name="pixelsPerUnit"/>.</summary>
    public (double X, double Y) Offset(PointF v, double pixelsPerUnit)
        => (v.X * pixelsPerUnit, (yUp ? -v.Y : v.Y) * pixelsPerUnit);

    /// <summary>Draws an arrow for the model vector <paramref name="v"/> from the model point <paramref name="at"/>.</summary>
    public void Arrow(SvgWriter svg, PointF at, PointF v, double pixelsPerUnit, string color, double strokeWidth, string? series)
    {
        var (x, y) = Map(at);
        var (dx, dy) = Offset(v, pixelsPerUnit);
        svg.Arrow(x, y, x + dx, y + dy, color, strokeWidth, series);
    }

    public void Frame(SvgWriter svg) => svg.Rect(left, top, size, size, "none", "#bbb");

    /// <summary>Both axes through the origin, with ticks at a round step. The tick values and the
    /// axis names stand outside the frame, below it and to its left, where no data is drawn.</summary>
    public void Axes(SvgWriter svg, string horizontal, string vertical)
    {
        var step = RoundStep(extent);
        var (ox, oy) = Map(0, 0);
        svg.Arrow(left + 4, oy, left + size - 4, oy, Palette.Axis, 1.1);
        var (vx, vy0) = Map(0, yUp ? -extent : extent);
        var (_, vy1) = Map(0, yUp ? extent : -extent);
        svg.Arrow(vx, vy0 + (yUp ? -4 : 4), vx, vy1 + (yUp ? 4 : -4), Palette.Axis, 1.1);
        var bottom = top + size;
        svg.Text(left + size + 4, bottom + 4, horizontal, 14, "start", Palette.Axis, bold: true);
        svg.Text(left - 4, top - 4, vertical, 14, "end", Palette.Axis, bold: true);
        for (var k = -(int)Math.Floor(extent / step); k * step <= extent; k++)
        {
            var value = k * step;
            var (tx, _) = Map(value, 0);
            var (_, ty) = Map(0, value);
            if (Math.Abs(value) < extent * 0.96)
            {
                svg.Line(tx, oy - 3, tx, oy + 3, Palette.Axis);
                svg.Line(tx, bottom, tx, bottom + 4, Palette.Axis);
                svg.Text(tx, bottom + 15, Format.Value(value), 10, "middle", Palette.Tick);
                svg.Line(ox - 3, ty, ox + 3, ty, Palette.Axis);
                svg.Line(left - 4, ty, left, ty, Palette.Axis);
                svg.Text(left - 6, ty + 3.5, Format.Value(yUp ? value : -value), 10, "end", Palette.Tick);
            }
        }
    }

    /// <summary>The first baseline below the tick values, for a legend.</summary>
    public double Below => top + size + 40;

    /// <summary>1, 2 or 5 times a power of ten, giving two to five ticks on each half-axis.</summary>
    public static double RoundStep(double extent)
    {
        var raw = extent / 3;
        var power = Math.Pow(10, Math.Floor(Math.Log10(raw)));
        var mantissa = raw / power;
        return (mantissa < 1.5 ? 1 : mantissa < 3.5 ? 2 : 5) * power;
    }

    /// <summary>Pixels per unit that make the longest of <paramref name="vectors"/> as long as
    /// <paramref name="longestPixels"/>; 0 when none has a finite, non-zero length.</summary>
    public static double FitScale(IEnumerable<PointF> vectors, double longestPixels)
    {
        var longest = vectors.Select(Length).Where(double.IsFinite).DefaultIfEmpty(0).Max();
        return longest > 0 ? longestPixels / longest : 0;
    }

    public static double Length(PointF v) => Math.Sqrt((double)v.X * v.X + (double)v.Y * v.Y);
}
