namespace FieldViews;

/// <summary>One SVG file: its path inside the output folder ('/'-separated), its text, and a short
/// caption that the page shows under it. A frame of an animated view also has its time and the
/// length of its view's period.</summary>
internal sealed record Picture(string Path, string Svg, string Caption, double? Time = null, double? Period = null);

/// <summary>One place on the page for a picture. A figure of more than one picture is a series of
/// frames over one period, stepped through by the page's time slider.</summary>
internal sealed record Figure(IReadOnlyList<Picture> Frames)
{
    public Figure(Picture single) : this([single])
    {
    }
}

/// <summary>One heading of the page with its figures side by side.</summary>
internal sealed record PageSection(string Title, string Description, IReadOnlyList<Figure> Figures);
