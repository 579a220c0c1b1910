namespace FieldViewer;

/// <summary>Counts the open sessions and holds them below the cap; a session is counted from the
/// accepted upgrade until its wrappers are disposed.</summary>
internal sealed class SessionRegistry(SessionLimits limits)
{
    private int open_;
    private long served_;

    public SessionLimits Limits { get; } = limits;

    /// <summary>Sessions open now.</summary>
    public int Open => Volatile.Read(ref open_);

    /// <summary>Sessions opened since the server started.</summary>
    public long Served => Interlocked.Read(ref served_);

    public bool TryReserve()
    {
        while (true)
        {
            var now = Volatile.Read(ref open_);
            if (now >= Limits.MaxSessions)
            {
                return false;
            }
            if (Interlocked.CompareExchange(ref open_, now + 1, now) == now)
            {
                Interlocked.Increment(ref served_);
                return true;
            }
        }
    }

    public void Release() => Interlocked.Decrement(ref open_);
}
