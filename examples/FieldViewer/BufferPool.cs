using System.Numerics;

namespace FieldViewer;

/// <summary>
/// Arrays shared by the sessions' frames: a session rents each of its large buffers here, grows it
/// by renting a larger one, and returns them when it ends, so sessions that come and go reuse the
/// same memory instead of each leaving its own to the collector's large-object heap. Lengths are
/// rounded up to a power of two; at most <see cref="PerSize"/> arrays of each size are kept, and
/// <see cref="Clear"/> drops them all when no session is open.
/// </summary>
/// <remarks>Unlike <c>ArrayPool&lt;T&gt;.Shared</c>, which keeps what it likes until memory runs
/// short, this pool holds nothing once it is cleared, and the server's size follows its sessions.</remarks>
internal static class BufferPool<T>
{
    public const int PerSize = 256;
    private const int Sizes = 31;
    private static readonly ObjectPool<T[]>[] Pools = Enumerable.Range(0, Sizes).Select(_ => new ObjectPool<T[]>(PerSize)).ToArray();

    /// <summary>An array of at least <paramref name="length"/> elements, not cleared.</summary>
    public static T[] Rent(int length)
    {
        ArgumentOutOfRangeException.ThrowIfNegative(length);
        var size = SizeOf(length);
        ArgumentOutOfRangeException.ThrowIfGreaterThanOrEqual(size, Sizes, nameof(length));
        return Pools[size].Rent(() => new T[1 << size]);
    }

    /// <summary>Gives back an array rented here; it is not used after this.</summary>
    public static void Return(T[] array)
    {
        if (array.Length == 0 || !BitOperations.IsPow2(array.Length))
        {
            return;
        }
        Pools[SizeOf(array.Length)].Return(array);
    }

    /// <summary>Keeps the array held in <paramref name="array"/> if it has <paramref name="length"/>
    /// elements, else rents a larger one in its place and returns the old one.</summary>
    public static void Grow(ref T[] array, int length)
    {
        if (array.Length < length)
        {
            Return(array);
            array = [];
            array = Rent(length);
        }
    }

    public static void Clear()
    {
        foreach (var pool in Pools)
        {
            pool.Clear();
        }
    }

    private static int SizeOf(int length) => length <= 1 ? 0 : BitOperations.Log2((uint)(length - 1)) + 1;
}
