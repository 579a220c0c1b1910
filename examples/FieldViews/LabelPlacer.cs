namespace FieldViews;

/// <summary>Finds a place for each label inside a panel where it covers no drawn data and no other
/// label: the first of its candidate places that is free. Text size is estimated from the number
/// of characters, generously, since the browser's font is not known here.</summary>
internal sealed class LabelPlacer
{
    private readonly record struct Box(double Left, double Top, double Right, double Bottom)
    {
        public bool Overlaps(Box o) => Left < o.Right && o.Left < Right && Top < o.Bottom && o.Top < Bottom;

        public bool Contains(double x, double y) => x >= Left && x <= Right && y >= Top && y <= Bottom;
    }

    private readonly List<(double X1, double Y1, double X2, double Y2)> segments = [];
    private readonly List<Box> boxes = [];

    /// <summary>A drawn line (a path) that labels keep off.</summary>
    public void AddSegment(double x1, double y1, double x2, double y2) => segments.Add((x1, y1, x2, y2));

    /// <summary>An arrow: its shaft and, around its tip, the head.</summary>
    public void AddArrow(double x1, double y1, double x2, double y2)
    {
        AddSegment(x1, y1, x2, y2);
        AddDisc(x2, y2, 7);
    }

    /// <summary>Places around (x, y), in eight directions at growing distances.</summary>
    public static (double X, double Y, string Anchor)[] Around(double x, double y)
        => [.. new[] { 10.0, 18, 30, 45 }.SelectMany(d => new (double, double, string)[]
        {
            (x + d, y - d + 4, "start"), (x - d, y - d + 4, "end"), (x + d, y + d + 8, "start"), (x - d, y + d + 8, "end"),
            (x, y - d, "middle"), (x, y + d + 12, "middle"), (x + d + 2, y + 5, "start"), (x - d - 2, y + 5, "end"),
        })];

    /// <summary>A drawn disc that labels keep off.</summary>
    public void AddDisc(double x, double y, double r) => boxes.Add(new Box(x - r, y - r, x + r, y + r));

    /// <summary>Draws <paramref name="text"/> at the first free candidate (or the first one, when
    /// none is free) and keeps it clear of later labels.</summary>
    public void Place(SvgWriter svg, string text, double size, string fill, bool bold, params (double X, double Y, string Anchor)[] candidates)
    {
        var chosen = candidates[0];
        var chosenBox = Estimate(chosen, text, size, bold);
        foreach (var c in candidates)
        {
            var box = Estimate(c, text, size, bold);
            if (!boxes.Any(box.Overlaps) && !segments.Any(s => Crosses(box, s)))
            {
                (chosen, chosenBox) = (c, box);
                break;
            }
        }
        boxes.Add(chosenBox);
        svg.Text(chosen.X, chosen.Y, text, size, chosen.Anchor, fill, bold, halo: true);
    }

    /// <summary>The text's box around its baseline point, with a margin of two pixels.</summary>
    private static Box Estimate((double X, double Y, string Anchor) at, string text, double size, bool bold)
    {
        var width = text.Length * size * (bold ? 0.72 : 0.66);
        var left = at.Anchor switch { "end" => at.X - width, "middle" => at.X - width / 2, _ => at.X };
        return new Box(left - 2, at.Y - size - 2, left + width + 2, at.Y + 0.3 * size + 2);
    }

    /// <summary>Whether the segment touches the box: an end inside it, or a crossing of one of its sides.</summary>
    private static bool Crosses(Box b, (double X1, double Y1, double X2, double Y2) s)
    {
        if (b.Contains(s.X1, s.Y1) || b.Contains(s.X2, s.Y2))
        {
            return true;
        }
        (double, double, double, double)[] sides =
        [
            (b.Left, b.Top, b.Right, b.Top), (b.Right, b.Top, b.Right, b.Bottom),
            (b.Right, b.Bottom, b.Left, b.Bottom), (b.Left, b.Bottom, b.Left, b.Top),
        ];
        return sides.Any(side => Intersect(s, side));
    }

    private static bool Intersect((double X1, double Y1, double X2, double Y2) a, (double X1, double Y1, double X2, double Y2) b)
    {
        static double Cross(double ox, double oy, double ax, double ay, double bx, double by) => (ax - ox) * (by - oy) - (ay - oy) * (bx - ox);
        var d1 = Cross(b.X1, b.Y1, b.X2, b.Y2, a.X1, a.Y1);
        var d2 = Cross(b.X1, b.Y1, b.X2, b.Y2, a.X2, a.Y2);
        var d3 = Cross(a.X1, a.Y1, a.X2, a.Y2, b.X1, b.Y1);
        var d4 = Cross(a.X1, a.Y1, a.X2, a.Y2, b.X2, b.Y2);
        return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
    }
}
