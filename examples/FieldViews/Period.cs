namespace FieldViews;

/// <summary>The times of one animated view: frame k of n is at the start time plus k/n of the
/// view's own period 2π/ω. Views of different ω share the page's slider through this fraction.</summary>
internal sealed record Period(double Start, double Length, int Frames)
{
    public static Period Of(double circularFrequency, double start, int frames, string what)
    {
        var period = new Period(start, 2 * Math.PI / circularFrequency, frames);
        Finite.Require(period.Length, $"the {what} period 2π/ω");
        Finite.Require(start + period.Length, $"the end of the {what} period");
        return period;
    }

    public double Time(int k) => Start + k * Length / Frames;

    /// <summary>Frame k's time, and where it stands in the period, for its caption.</summary>
    public string Caption(int k)
        => $"t = {Format.Value(Time(k))} (t₀ + {k}/{Frames} T, period T = {Format.Value(Length)})";
}
