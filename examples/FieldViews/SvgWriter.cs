using System.Globalization;
using System.Security;
using System.Text;

namespace FieldViews;

/// <summary>Builds one self-contained SVG document in pixel coordinates (y down). Every drawn
/// element that stands for a value the library returned carries <c>data-series</c>, so that the
/// pictures can be checked against the library's arrays; decoration carries none. A number that is
/// not finite has no place in a picture: writing one raises <see cref="NotDrawableException"/>, so
/// that such settings are refused before any file is written.</summary>
internal sealed class SvgWriter(double width, double height, string title)
{
    private readonly StringBuilder body = new();

    /// <summary>Grows when the legend needs more room than planned.</summary>
    public double Height { get; set; } = height;

    public void Rect(double x, double y, double w, double h, string fill, string stroke = "none")
        => Append($"<rect x=\"{N(x)}\" y=\"{N(y)}\" width=\"{N(w)}\" height=\"{N(h)}\" fill=\"{fill}\" stroke=\"{stroke}\"/>");

    public void Line(double x1, double y1, double x2, double y2, string stroke, double strokeWidth = 1, string? dash = null)
        => Append($"<line x1=\"{N(x1)}\" y1=\"{N(y1)}\" x2=\"{N(x2)}\" y2=\"{N(y2)}\" stroke=\"{stroke}\" stroke-width=\"{N(strokeWidth)}\"{Dash(dash)}/>");

    public void Circle(double cx, double cy, double r, string stroke, string fill = "none", double strokeWidth = 1, string? dash = null, string? series = null)
        => Append($"<circle{Series(series)} cx=\"{N(cx)}\" cy=\"{N(cy)}\" r=\"{N(r)}\" stroke=\"{stroke}\" fill=\"{fill}\" stroke-width=\"{N(strokeWidth)}\"{Dash(dash)}/>");

    public void Polyline(IEnumerable<(double X, double Y)> points, string stroke, double strokeWidth, string? series = null)
    {
        var list = string.Join(" ", points.Select(p => $"{N(p.X)},{N(p.Y)}"));
        Append($"<polyline{Series(series)} points=\"{list}\" fill=\"none\" stroke=\"{stroke}\" stroke-width=\"{N(strokeWidth)}\" stroke-linejoin=\"round\"/>");
    }

    /// <param name="halo">A white outline behind the letters, for a label drawn over grid lines.</param>
    public void Text(double x, double y, string text, double size = 13, string anchor = "start", string fill = "#222", bool bold = false, bool halo = false)
        => Append($"<text x=\"{N(x)}\" y=\"{N(y)}\" font-size=\"{N(size)}\" text-anchor=\"{anchor}\" fill=\"{fill}\"{(bold ? " font-weight=\"bold\"" : "")}" +
                  $"{(halo ? " stroke=\"white\" stroke-width=\"3\" paint-order=\"stroke\"" : "")}>{SecurityElement.Escape(text)}</text>");

    /// <summary>An arrow from (x1, y1) to (x2, y2): a shaft and a filled head in one path. An arrow
    /// shorter than a pixel has no direction worth showing and is drawn as a dot. A
    /// <paramref name="clamped"/> arrow, drawn at another length than its scale gives, has an open head.</summary>
    public void Arrow(double x1, double y1, double x2, double y2, string color, double strokeWidth = 1.6, string? series = null, bool clamped = false)
    {
        var dx = x2 - x1;
        var dy = y2 - y1;
        var length = Math.Sqrt(dx * dx + dy * dy);
        if (length < 1)
        {
            Circle(x1, y1, strokeWidth, color, color, 0, series: series);
            return;
        }
        var head = Math.Min(4 + 3 * strokeWidth, 0.45 * length);
        var ux = dx / length;
        var uy = dy / length;
        var bx = x2 - ux * head;
        var by = y2 - uy * head;
        var half = head * 0.45;
        Append($"<path{Series(series)} d=\"M{N(x1)} {N(y1)}L{N(bx)} {N(by)}M{N(x2)} {N(y2)}L{N(bx - uy * half)} {N(by + ux * half)}L{N(bx + uy * half)} {N(by - ux * half)}Z\" " +
               $"stroke=\"{color}\" fill=\"{(clamped ? "none" : color)}\" stroke-width=\"{N(strokeWidth)}\" stroke-linejoin=\"round\"{(clamped ? " data-clamped=\"true\"" : "")}/>");
    }

    /// <summary>A vector perpendicular to the drawing: ⊗ when it points into the page, ⊙ out of
    /// it, a plain ring when it is zero.</summary>
    public void OutOfPlaneMarker(double cx, double cy, double r, bool intoPage, bool zero, string color, string? series = null)
    {
        var sign = zero ? "zero" : intoPage ? "in" : "out";
        var inner = zero ? ""
            : intoPage
                ? $"<path d=\"M{N(cx - r * 0.6)} {N(cy - r * 0.6)}L{N(cx + r * 0.6)} {N(cy + r * 0.6)}M{N(cx - r * 0.6)} {N(cy + r * 0.6)}L{N(cx + r * 0.6)} {N(cy - r * 0.6)}\" stroke=\"{color}\" stroke-width=\"1.2\"/>"
                : $"<circle cx=\"{N(cx)}\" cy=\"{N(cy)}\" r=\"{N(Math.Max(1, r * 0.25))}\" fill=\"{color}\"/>";
        Append($"<g{Series(series)} data-sign=\"{sign}\"><circle cx=\"{N(cx)}\" cy=\"{N(cy)}\" r=\"{N(r)}\" fill=\"white\" stroke=\"{color}\" stroke-width=\"1.2\"/>{inner}</g>");
    }

    /// <summary>A horizontal colour bar from the first to the last colour, in <paramref name="steps"/> swatches.</summary>
    public void ColourBar(double x, double y, double w, double h, Func<double, string> colour, int steps = 24)
    {
        for (var i = 0; i < steps; i++)
        {
            Rect(x + w * i / steps, y, w / steps + 0.5, h, colour((i + 0.5) / steps));
        }
        Rect(x, y, w, h, "none", "#666");
    }

    public string ToSvg() =>
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" +
        $"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{N(width)}\" height=\"{N(Height)}\" viewBox=\"0 0 {N(width)} {N(Height)}\" " +
        "font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\">\n" +
        $"<title>{SecurityElement.Escape(title)}</title>\n" +
        $"<rect width=\"{N(width)}\" height=\"{N(Height)}\" fill=\"white\"/>\n" +
        body +
        "</svg>\n";

    private void Append(string element) => body.Append(element).Append('\n');

    private static string Series(string? series) => series is null ? "" : $" data-series=\"{series}\"";

    private static string Dash(string? dash) => dash is null ? "" : $" stroke-dasharray=\"{dash}\"";

    /// <summary>Pixel coordinates with two decimals, always with a '.' whatever the machine's culture.</summary>
    private string N(double v) => double.IsFinite(v)
        ? Math.Round(v, 2).ToString("0.##", CultureInfo.InvariantCulture)
        : throw new NotDrawableException($"a position in the picture '{title}' is not finite");
}
