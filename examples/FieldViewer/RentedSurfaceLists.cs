using System.Buffers;
using System.Drawing;

namespace FieldViewer;

/// <summary>
/// The surface line's three lists for one frame (its points, and the electric and magnetic
/// amplitudes at them), in arrays rented from the shared pool and given back when disposed: no
/// session holds a 10⁵-point line between its frames, so the memory follows the frames being
/// computed rather than the sessions open, and no frame allocates them anew.
/// </summary>
internal readonly struct RentedSurfaceLists : IDisposable
{
    public RentedSurfaceLists(int count)
    {
        Origins = ArrayPool<PointF>.Shared.Rent(count);
        Electric = ArrayPool<PointF>.Shared.Rent(count);
        Magnetic = ArrayPool<float>.Shared.Rent(count);
    }

    public PointF[] Origins { get; }

    public PointF[] Electric { get; }

    public float[] Magnetic { get; }

    public void Dispose()
    {
        ArrayPool<PointF>.Shared.Return(Origins);
        ArrayPool<PointF>.Shared.Return(Electric);
        ArrayPool<float>.Shared.Return(Magnetic);
    }
}
