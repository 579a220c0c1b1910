namespace FieldViewer;

/// <summary>
/// Cuts a polyline down to what a plot of the square |x|, |z| ≤ half-width can show: segments
/// that miss the square (with a margin) are dropped, which splits the line into pieces, and within
/// a piece a point closer than the tolerance (a fraction of a pixel) to the last kept one is
/// skipped, the piece's last point always kept. Every kept point is one of the line's own, in its
/// order, so a frame never carries more vertices than the plot has pixels to show them, however
/// long the line is or wherever it lies.
/// </summary>
internal sealed class PolylineCuller(double halfWidth, double tolerance)
{
    private readonly double limit_ = 1.02 * halfWidth;
    private readonly double tolerance_ = tolerance;

    /// <summary>A culler for a square plot of <paramref name="pixels"/> pixels across.</summary>
    public static PolylineCuller ForPlot(double halfWidth, int pixels) => new(halfWidth, 0.5 * 2 * halfWidth / pixels);

    /// <summary>Appends the visible pieces of the line (x0, z0, x1, z1, …) to
    /// <paramref name="points"/>, and each piece's start (an index into the points, counted in
    /// points) to <paramref name="starts"/>.</summary>
    public void Cull(ReadOnlySpan<float> line, List<float> points, List<int> starts)
    {
        var n = line.Length / 2;
        var open = false;
        double lastX = 0, lastZ = 0;
        // Whether the segments before and after point i cross the square: each segment tested once.
        var before = false;
        for (var i = 0; i < n; i++)
        {
            var after = i + 1 < n && Crosses(line, i, i + 1);
            var seen = before || after || (n == 1 && Inside(line, 0));
            before = after;
            if (!seen)
            {
                open = false;
                continue;
            }
            double x = line[2 * i], z = line[2 * i + 1];
            var endOfPiece = !after;
            if (!open)
            {
                starts.Add(points.Count / 2);
                open = true;
            }
            else if (!endOfPiece && Math.Abs(x - lastX) + Math.Abs(z - lastZ) < tolerance_)
            {
                continue;
            }
            points.Add((float)x);
            points.Add((float)z);
            (lastX, lastZ) = (x, z);
        }
    }

    private bool Inside(ReadOnlySpan<float> line, int i) =>
        Math.Abs(line[2 * i]) <= limit_ && Math.Abs(line[2 * i + 1]) <= limit_;

    // Whether the segment's bounding box meets the square: conservative, and never misses a
    // segment that crosses the square with both ends outside it.
    private bool Crosses(ReadOnlySpan<float> line, int a, int b)
    {
        double ax = line[2 * a], az = line[2 * a + 1], bx = line[2 * b], bz = line[2 * b + 1];
        if (!(double.IsFinite(ax) && double.IsFinite(az) && double.IsFinite(bx) && double.IsFinite(bz)))
        {
            return false;
        }
        return Math.Min(ax, bx) <= limit_ && Math.Max(ax, bx) >= -limit_ && Math.Min(az, bz) <= limit_ && Math.Max(az, bz) >= -limit_;
    }
}
