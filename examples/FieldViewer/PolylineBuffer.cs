using ManagedWrappers;

namespace FieldViewer;

/// <summary>
/// Field lines as a frame carries them: every point's (x, z) one after the other in one float
/// array, and an integer array of Count + 1 starts, line k being the points [starts[k],
/// starts[k + 1]). The buffers grow as needed and are reused from frame to frame.
/// </summary>
internal sealed class PolylineBuffer
{
    private float[] points_ = [];
    private int[] starts_ = [0];
    private int pointCount_;

    public int Count { get; private set; }

    /// <summary>Copies the lines of <paramref name="lines"/>.</summary>
    public void Read(FieldLines lines)
    {
        // The wrapper hands the lines out one array each; it has no view of its flat storage.
        var arrays = lines.ToArrays();
        var total = 0;
        foreach (var line in arrays)
        {
            total += line.Length;
        }
        if (points_.Length < 2 * total)
        {
            points_ = new float[2 * total];
        }
        if (starts_.Length < arrays.Length + 1)
        {
            starts_ = new int[arrays.Length + 1];
        }
        var at = 0;
        for (var k = 0; k < arrays.Length; k++)
        {
            starts_[k] = at;
            foreach (var p in arrays[k])
            {
                points_[2 * at] = p.X;
                points_[2 * at + 1] = p.Y;
                at++;
            }
        }
        starts_[arrays.Length] = at;
        Count = arrays.Length;
        pointCount_ = at;
    }

    /// <summary>Adds the points as <paramref name="name"/> and the starts as name + "Starts".</summary>
    public void AddTo(FrameWriter writer, string name)
    {
        writer.Add(name, points_, 2 * pointCount_);
        writer.Add(name + "Starts", starts_, Count + 1);
    }
}
