using System.Collections.Concurrent;

namespace FieldViewer;

/// <summary>Objects kept between the sessions that use them, at most <paramref name="capacity"/>;
/// a session takes one when it starts and gives it back when it ends.</summary>
internal sealed class ObjectPool<T>(int capacity)
    where T : class
{
    private readonly ConcurrentBag<T> items_ = [];

    public T Rent(Func<T> make) => items_.TryTake(out var item) ? item : make();

    public void Return(T item)
    {
        // The count may pass the capacity by a few under a race; it bounds memory, not correctness.
        if (items_.Count < capacity)
        {
            items_.Add(item);
        }
    }

    public int Count => items_.Count;

    public void Clear() => items_.Clear();
}
