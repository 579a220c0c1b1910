using System.Diagnostics;

namespace FieldViewer;

/// <summary>
/// Shares the machine's cores among the sessions' frames: at most <see cref="Slots"/> frames are
/// computed at once, and a freed slot goes to the frame that <see cref="DeficitRoundRobin{T}"/>
/// picks, each session getting a quantum of compute a turn. A light session, whose frame fits in
/// its quantum, is served at the next free slot however many heavy sessions play beside it, and
/// heavy sessions share what is left evenly, each paying for the time its frames really took.
/// A frame is never split: a slot is held until the frame is done.
/// </summary>
internal sealed class FrameScheduler
{
    private readonly object lock_ = new();
    private readonly DeficitRoundRobin<TaskCompletionSource<double>> turns_;
    private readonly Func<double> clock_;
    private int free_;

    /// <param name="slots">How many frames run at once.</param>
    /// <param name="quantum">A session's credit a turn, in ms of compute.</param>
    /// <param name="clock">The time in ms by which frames are costed; the process's own by default.</param>
    public FrameScheduler(int slots, double quantum = DefaultQuantum, Func<double>? clock = null)
    {
        ArgumentOutOfRangeException.ThrowIfLessThan(slots, 1);
        Slots = slots;
        free_ = slots;
        turns_ = new(quantum);
        clock_ = clock ?? (() => Stopwatch.GetElapsedTime(0).TotalMilliseconds);
    }

    /// <summary>A turn's credit: a default frame takes about 0.5 ms, a few ms on a loaded machine,
    /// so it fits in one; heavy frames of tens of ms take several turns.</summary>
    public const double DefaultQuantum = 3;

    public int Slots { get; }

    /// <summary>Room for the frames of half the cores, at least two at once.</summary>
    public static FrameScheduler ForThisMachine() => new(Math.Max(2, Environment.ProcessorCount / 2));

    /// <summary>One session's place in the turns, from <see cref="Join"/> until <see cref="Leave"/>.</summary>
    public sealed class Share
    {
        internal Share(DeficitRoundRobin<TaskCompletionSource<double>>.Member member) => Member = member;

        internal DeficitRoundRobin<TaskCompletionSource<double>>.Member Member { get; }
    }

    public Share Join()
    {
        lock (lock_)
        {
            return new Share(turns_.Join());
        }
    }

    /// <summary>The session gives up its place and credit; a frame of it still waiting is cancelled.</summary>
    public void Leave(Share share)
    {
        List<TaskCompletionSource<double>> left;
        lock (lock_)
        {
            left = turns_.Leave(share.Member);
        }
        foreach (var waiter in left)
        {
            waiter.TrySetCanceled();
        }
    }

    /// <summary>Runs <paramref name="work"/> once a slot is granted to <paramref name="share"/>,
    /// and charges the time it took to the share.</summary>
    public async Task<T> RunAsync<T>(Share share, Func<T> work, CancellationToken cancel)
    {
        var turn = await AcquireAsync(share, cancel);
        var start = clock_();
        try
        {
            return work();
        }
        finally
        {
            Release(turn, clock_() - start);
        }
    }

    private async Task<DeficitRoundRobin<TaskCompletionSource<double>>.Turn> AcquireAsync(Share share, CancellationToken cancel)
    {
        cancel.ThrowIfCancellationRequested();
        var granted = new TaskCompletionSource<double>(TaskCreationOptions.RunContinuationsAsynchronously);
        lock (lock_)
        {
            turns_.Wait(share.Member, granted);
            GrantFreeSlots();
        }
        if (!granted.Task.IsCompleted)
        {
            // Cancelled while waiting, the frame is taken out of the turns and holds no slot.
            // Granted first, the cancellation comes too late, and the work runs and releases as usual.
            using (cancel.Register(() => Withdraw(share, granted, cancel)))
            {
                await granted.Task;
            }
        }
        return new(share.Member, granted, await granted.Task);
    }

    private void Withdraw(Share share, TaskCompletionSource<double> waiter, CancellationToken cancel)
    {
        lock (lock_)
        {
            if (!turns_.Withdraw(share.Member, waiter))
            {
                return;
            }
        }
        waiter.TrySetCanceled(cancel);
    }

    private void Release(DeficitRoundRobin<TaskCompletionSource<double>>.Turn turn, double cost)
    {
        lock (lock_)
        {
            turns_.Done(turn, cost);
            free_++;
            GrantFreeSlots();
        }
    }

    // Frames wait only while every slot is taken, so each change that frees a slot or adds a
    // waiter hands out what it can at once.
    private void GrantFreeSlots()
    {
        while (free_ > 0 && turns_.TryNext(out var turn))
        {
            free_--;
            turn.Item.TrySetResult(turn.Charged);
        }
    }
}
