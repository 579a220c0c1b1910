using System.Globalization;
using System.Xml.Linq;

namespace FieldViews.Tests;

/// <summary>Reading back what an SVG file drew.</summary>
public static class Svg
{
    public static readonly XNamespace Ns = "http://www.w3.org/2000/svg";

    /// <summary>For each data-series, the number of drawn elements; a polyline counts its points.</summary>
    public static Dictionary<string, int> SeriesCounts(XDocument svg)
    {
        var counts = new Dictionary<string, int>();
        foreach (var element in svg.Descendants().Where(e => e.Attribute("data-series") is not null))
        {
            var series = element.Attribute("data-series")!.Value;
            var n = element.Name.LocalName == "polyline" ? Points(element).Count : 1;
            counts[series] = counts.GetValueOrDefault(series) + n;
        }
        return counts;
    }

    /// <summary>The arrows of one series, from tail to tip; an arrow drawn as a dot has its tip at its tail.</summary>
    public static List<(double X1, double Y1, double X2, double Y2)> Arrows(XDocument svg, string series)
        => svg.Descendants().Where(e => e.Attribute("data-series")?.Value == series).Select(e =>
        {
            if (e.Name.LocalName == "circle")
            {
                var (x, y) = (Number(e.Attribute("cx")!.Value), Number(e.Attribute("cy")!.Value));
                return (x, y, x, y);
            }
            // "M tail L head-base M tip L … Z"
            var n = System.Text.RegularExpressions.Regex.Matches(e.Attribute("d")!.Value, @"-?\d+(?:\.\d+)?").Select(m => Number(m.Value)).ToArray();
            return (n[0], n[1], n[4], n[5]);
        }).ToList();

    public static double Length((double X1, double Y1, double X2, double Y2) a) => Math.Sqrt((a.X2 - a.X1) * (a.X2 - a.X1) + (a.Y2 - a.Y1) * (a.Y2 - a.Y1));

    public static List<(double X, double Y)> Points(XElement polyline)
        => polyline.Attribute("points")!.Value.Split(' ', StringSplitOptions.RemoveEmptyEntries)
            .Select(pair => pair.Split(','))
            .Select(xy => xy.Length == 2 ? (Number(xy[0]), Number(xy[1])) : throw new FormatException($"not an x,y pair: {string.Join(",", xy)}"))
            .ToList();

    /// <summary>Parses an SVG number the way a browser does: '.' for decimals, no grouping.</summary>
    public static double Number(string text)
        => double.TryParse(text, NumberStyles.AllowLeadingSign | NumberStyles.AllowDecimalPoint, CultureInfo.InvariantCulture, out var v) && double.IsFinite(v)
            ? v
            : throw new FormatException($"'{text}' is not an SVG number");
}
