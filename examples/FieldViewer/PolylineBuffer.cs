using System.Drawing;
using System.Runtime.InteropServices;
using ManagedWrappers;

namespace FieldViewer;

/// <summary>
/// Polylines as a frame carries them: every point's (x, z) one after the other in one float
/// array, and an integer array of Count + 1 starts, line k being the points [starts[k],
/// starts[k + 1]). Each line goes in through a <see cref="PolylineCuller"/>, so only what the
/// plot can show crosses. The buffers grow as needed and are reused from frame to frame.
/// </summary>
internal sealed class PolylineBuffer
{
    private readonly List<float> points_ = [];
    private readonly List<int> starts_ = [];
    private float[] pointArray_ = [];
    private int[] startArray_ = [];

    /// <summary>The held points, (x, z) after one another.</summary>
    public IReadOnlyList<float> Points => points_;

    /// <summary>Where each held piece starts, counted in points.</summary>
    public IReadOnlyList<int> Starts => starts_;

    /// <summary>Pieces held, after culling.</summary>
    public int Count => starts_.Count;

    /// <summary>Points held, after culling.</summary>
    public int PointCount => points_.Count / 2;

    /// <summary>Lines given before culling.</summary>
    public int LinesGiven { get; private set; }

    public void Clear()
    {
        points_.Clear();
        starts_.Clear();
        LinesGiven = 0;
    }

    /// <summary>Replaces the held lines by the visible parts of <paramref name="lines"/>.</summary>
    public void Read(FieldLines lines, PolylineCuller culler)
    {
        Clear();
        // The wrapper hands the lines out one array each; it has no view of its flat storage.
        foreach (var line in lines.ToArrays())
        {
            Add(line, culler);
        }
    }

    /// <summary>Adds the visible parts of one line.</summary>
    public void Add(ReadOnlySpan<PointF> line, PolylineCuller culler)
    {
        LinesGiven++;
        culler.Cull(MemoryMarshal.Cast<PointF, float>(line), points_, starts_);
    }

    /// <summary>Adds the points as <paramref name="name"/> and the starts as name + "Starts".</summary>
    public void AddTo(FrameWriter writer, string name)
    {
        if (pointArray_.Length < points_.Count)
        {
            pointArray_ = new float[points_.Count];
        }
        if (startArray_.Length < starts_.Count + 1)
        {
            startArray_ = new int[starts_.Count + 1];
        }
        points_.CopyTo(pointArray_);
        starts_.CopyTo(startArray_);
        startArray_[starts_.Count] = PointCount;
        writer.Add(name, pointArray_, points_.Count);
        writer.Add(name + "Starts", startArray_, starts_.Count + 1);
    }
}
