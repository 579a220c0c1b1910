using System.Runtime.InteropServices;

namespace FieldViewer;

/// <summary>Hands the memory of ended sessions back to the system: the frames' and the sockets'
/// pooled buffers,
/// the collector's (compacted and decommitted) and, on Linux, the C allocator's free pages, where the native library's frames
/// lived; glibc keeps those otherwise, and the server's size would stay at its busiest.</summary>
internal static class MemoryReturn
{
    public static void Now()
    {
        // The pools' buffers first, so that the collection below takes them.
        FrameWriter.TrimPool();
        PolylineBuffer.TrimPool();
        BufferPool<float>.Clear();
        BufferPool<System.Drawing.PointF>.Clear();
        SocketBufferPool.TrimAll();
        GC.Collect(GC.MaxGeneration, GCCollectionMode.Aggressive, blocking: true, compacting: true);
        if (OperatingSystem.IsLinux())
        {
            try
            {
                _ = malloc_trim(0);
            }
            catch (Exception e) when (e is DllNotFoundException or EntryPointNotFoundException)
            {
                // Not glibc (musl, say): its allocator returns memory by itself or not at all.
            }
        }
    }

    [DllImport("libc", EntryPoint = "malloc_trim")]
    private static extern int malloc_trim(nuint pad);
}
