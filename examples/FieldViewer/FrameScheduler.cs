using System.Diagnostics;

namespace FieldViewer;

/// <summary>
/// Shares the machine's cores among the sessions' frames: at most <see cref="Slots"/> frames are
/// computed at once, and when a slot frees it goes to the waiting session whose frames have lately
/// cost the least, those of equal cost in the order they asked (round robin, as each session asks
/// for one frame at a time). A light session then waits for at most one frame of the others,
/// however many heavy sessions play beside it; heavy sessions share what is left in turn, and are
/// not starved, since each light session asks for one frame at a time, at its display's pace.
/// </summary>
internal sealed class FrameScheduler(int slots)
{
    private readonly object lock_ = new();
    private readonly PriorityQueue<TaskCompletionSource, (double Cost, long Order)> waiting_ = new();
    private int free_ = slots;
    private long order_;

    public int Slots { get; } = slots;

    /// <summary>Room for the frames of half the cores, at least two at once.</summary>
    public static FrameScheduler ForThisMachine() => new(Math.Max(2, Environment.ProcessorCount / 2));

    /// <summary>One session's account: the running mean of its frames' compute time, in ms.</summary>
    public sealed class Share
    {
        internal double Cost;
    }

    /// <summary>Runs <paramref name="work"/> once a slot is granted to <paramref name="share"/>,
    /// and enters the time it took in the share's account.</summary>
    public async Task<T> RunAsync<T>(Share share, Func<T> work, CancellationToken cancel)
    {
        await AcquireAsync(share, cancel);
        var clock = Stopwatch.StartNew();
        try
        {
            return work();
        }
        finally
        {
            Release(share, clock.Elapsed.TotalMilliseconds);
        }
    }

    private async Task AcquireAsync(Share share, CancellationToken cancel)
    {
        TaskCompletionSource granted;
        lock (lock_)
        {
            if (free_ > 0 && waiting_.Count == 0)
            {
                free_--;
                return;
            }
            granted = new TaskCompletionSource(TaskCreationOptions.RunContinuationsAsynchronously);
            waiting_.Enqueue(granted, (share.Cost, order_++));
        }
        // Cancelled while waiting, the waiter holds no slot: a release passes it over. Granted
        // first, the cancellation comes too late, and the work runs and releases as usual.
        using (cancel.Register(() => granted.TrySetCanceled(cancel)))
        {
            await granted.Task;
        }
    }

    private void Release(Share share, double cost)
    {
        lock (lock_)
        {
            share.Cost = share.Cost == 0 ? cost : 0.7 * share.Cost + 0.3 * cost;
            while (waiting_.TryDequeue(out var next, out _))
            {
                if (next.TrySetResult())
                {
                    return;
                }
            }
            free_++;
        }
    }
}
