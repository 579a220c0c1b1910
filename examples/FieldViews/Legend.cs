namespace FieldViews;

/// <summary>The key below a picture: one entry per row, each a sample of what is drawn followed by
/// its text, so that no two texts can run into each other. The picture grows to hold every row.</summary>
internal sealed class Legend(SvgWriter svg, double left, double top)
{
    /// <summary>Room for the sample at the start of a row; a scale arrow is at most this long.</summary>
    public const double SampleWidth = 56;

    private double baseline = top;

    /// <summary>One row; <paramref name="sample"/> draws in the band left of the text, centred on
    /// the y it is given. A row without one is a note on the row above.</summary>
    public void Row(string text, Action<double, double>? sample = null, string fill = "#222")
    {
        sample?.Invoke(left, baseline - 4);
        svg.Text(left + SampleWidth + 10, baseline, text, 12, "start", fill);
        baseline += 20;
        svg.Height = Math.Max(svg.Height, baseline);
    }

    /// <summary>A row whose arrow is the scale: its length is a round value at
    /// <paramref name="pixelsPerUnit"/>, and the text says which.</summary>
    public void ScaleRow(double pixelsPerUnit, string colour, string name)
    {
        if (pixelsPerUnit <= 0)
        {
            Row($"{name} (all zero)", fill: colour);
            return;
        }
        var value = ScaleValue(pixelsPerUnit);
        Row($"{name}; this arrow is {Format.Magnitude(value)}", (x, y) => svg.Arrow(x, y, x + value * pixelsPerUnit, y, colour));
    }

    /// <summary>A round value (1, 2 or 5 times a power of ten) whose arrow at
    /// <paramref name="pixelsPerUnit"/> fits the sample band, for a row that states the scale.</summary>
    public static double ScaleValue(double pixelsPerUnit)
    {
        var raw = SampleWidth / pixelsPerUnit;
        var power = Math.Pow(10, Math.Floor(Math.Log10(raw)));
        var mantissa = raw / power;
        var value = (mantissa >= 5 ? 5 : mantissa >= 2 ? 2 : 1) * power;
        if (!double.IsFinite(value) || value <= 0)
        {
            throw new NotDrawableException("the scale of an arrow legend is not finite");
        }
        return value;
    }
}
