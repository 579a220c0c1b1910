namespace FieldViewer;

/// <summary>One array a frame may carry: its name in the header, its element type (float or int,
/// sent as f32 or i32) and how many values make one of its items, such as 2 for (x, z) points.</summary>
internal sealed record FrameArray<T>(string Name, int Group)
    where T : unmanaged
{
    /// <summary>The element type as the header names it.</summary>
    public string Type { get; } = typeof(T) == typeof(int) ? "i32" : typeof(T) == typeof(float) ? "f32"
        : throw new NotSupportedException("a frame array holds 32-bit floats or 32-bit integers");
}
