using System.Drawing;
using System.Runtime.InteropServices;
using ManagedWrappers;

namespace FieldViewer;

/// <summary>
/// Polylines as a frame carries them: every point's (x, z) one after the other in one float
/// array, and an integer array of Count + 1 starts, line k being the points [starts[k],
/// starts[k + 1]). Each line goes in through a <see cref="PolylineCuller"/>, so only what the
/// plot can show crosses. The buffers grow as needed and are reused from frame to frame, and from
/// session to session through a shared pool (<see cref="Rent"/>, <see cref="Return"/>).
/// </summary>
internal sealed class PolylineBuffer
{
    // A session holds three.
    private static readonly ObjectPool<PolylineBuffer> Pool = new(3 * 256);

    private readonly List<float> points_ = [];
    private readonly List<int> starts_ = [];

    private PolylineBuffer()
    {
    }

    /// <summary>An empty buffer from the shared pool, or a new one.</summary>
    public static PolylineBuffer Rent()
    {
        var buffer = Pool.Rent(() => new PolylineBuffer());
        buffer.Clear();
        return buffer;
    }

    /// <summary>Gives the buffer back; it is not used after this.</summary>
    public void Return() => Pool.Return(this);

    /// <summary>Drops the pooled buffers, for the collector to take.</summary>
    public static void TrimPool() => Pool.Clear();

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

    /// <summary>Adds the points as <paramref name="points"/> and the starts, closed by the point
    /// count, as <paramref name="starts"/>.</summary>
    public void AddTo(FrameWriter writer, FrameArray<float> points, FrameArray<int> starts)
    {
        writer.Add(points, points_);
        starts_.Add(PointCount);
        writer.Add(starts, CollectionsMarshal.AsSpan(starts_));
        starts_.RemoveAt(starts_.Count - 1);
    }
}
