namespace FieldViewer;

/// <summary>Counts the open sessions and holds them below the cap; a session is counted from the
/// accepted upgrade until its wrappers are disposed.</summary>
internal sealed class SessionRegistry(SessionLimits limits)
{
    private int open_;
    private long served_;

    public SessionLimits Limits { get; } = limits;

    /// <summary>The turns of the sessions' frames on the machine's cores.</summary>
    public FrameScheduler Scheduler { get; } = FrameScheduler.ForThisMachine();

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

    /// <summary>Ends a session's count. When the last one ends, the memory its frames used is
    /// handed back to the system rather than kept for sessions that may never come.</summary>
    public void Release()
    {
        if (Interlocked.Decrement(ref open_) == 0)
        {
            var served = Served;
            _ = Task.Run(async () =>
            {
                MemoryReturn.Now();
                // The web server's socket buffers go back to its pool's idle list first, and are let
                // go from there over the next seconds; each time, the collector can hand back more.
                for (var k = 0; k < SocketPoolReleases; k++)
                {
                    await Task.Delay(SocketPoolRelease);
                    if (Open != 0 || Served != served)
                    {
                        return;
                    }
                    MemoryReturn.Now();
                }
            });
        }
    }

    // Every 12 s for a minute after the last session ends: the socket pool lets go every 10 s.
    private const int SocketPoolReleases = 5;
    private static readonly TimeSpan SocketPoolRelease = TimeSpan.FromSeconds(12);
}
