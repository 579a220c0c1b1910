namespace FieldViewer.Tests;

/// <summary>The turns of the sessions' frames: a light session is served at about the next free slot
/// however many heavy sessions play beside it, heavy sessions share the slots evenly, a new
/// session is costed soundly, and a session that leaves or a wait that is cancelled holds nothing.
/// The scenarios run on a fake clock with fake costs, so they are exact and repeatable.</summary>
public sealed class FrameSchedulerTests
{
    /// <summary>A session of the simulation: each frame costs <paramref name="Cost"/> ms; it asks
    /// again as soon as a frame is done, or every <paramref name="Period"/> ms if that is later
    /// (a page at its display's pace); it is open from <paramref name="JoinAt"/> to <paramref name="LeaveAt"/>.</summary>
    public sealed record Session(double Cost, double Period = 0, double JoinAt = 0, double LeaveAt = double.PositiveInfinity, double FirstCost = double.NaN);

    /// <summary>What each session got: its longest wait for a slot after its first frame, and when, its first wait, its frames and their work.</summary>
    public sealed record Outcome(double[] MaxWait, double[] MaxWaitAt, double[] FirstWait, int[] Frames, double[] Work)
    {
        public override string ToString() => $"longest waits {string.Join(", ", MaxWait.Select((w, k) => $"{w} at {MaxWaitAt[k]}"))}; work {string.Join(", ", Work)}";
    }

    /// <summary>Runs the sessions on <paramref name="slots"/> slots for <paramref name="until"/> ms
    /// of fake time, the scheduler's order deciding every grant.</summary>
    private static Outcome Simulate(int slots, double quantum, Session[] sessions, double until)
    {
        var turns = new DeficitRoundRobin<string>(quantum);
        var members = new DeficitRoundRobin<string>.Member?[sessions.Length];
        var askedAt = new double[sessions.Length];
        var lastCost = new double[sessions.Length];
        var outcome = new Outcome(new double[sessions.Length], new double[sessions.Length], Enumerable.Repeat(double.NaN, sessions.Length).ToArray(), new int[sessions.Length], new double[sessions.Length]);
        // Events by time, then by the order they were made, so ties resolve the same way each run.
        var events = new PriorityQueue<(int Session, string Kind, DeficitRoundRobin<string>.Turn Turn), (double, long)>();
        var order = 0L;
        void At(double time, int k, string kind, DeficitRoundRobin<string>.Turn turn = default) => events.Enqueue((k, kind, turn), (time, order++));
        for (var k = 0; k < sessions.Length; k++)
        {
            At(sessions[k].JoinAt, k, "join");
            if (double.IsFinite(sessions[k].LeaveAt))
            {
                At(sessions[k].LeaveAt, k, "leave");
            }
        }
        var free = slots;
        while (events.TryDequeue(out var e, out var key) && key.Item1 < until)
        {
            var now = key.Item1;
            var (k, kind, turn) = e;
            switch (kind)
            {
                case "join":
                    members[k] = turns.Join();
                    At(now, k, "ask");
                    break;
                case "leave":
                    turns.Leave(members[k]!);
                    members[k] = null;
                    break;
                case "ask" when members[k] is { } member:
                    askedAt[k] = now;
                    turns.Wait(member, $"{k}");
                    break;
                case "done":
                    turns.Done(turn, lastCost[k]);
                    free++;
                    if (members[k] is not null)
                    {
                        At(Math.Max(now, askedAt[k] + sessions[k].Period), k, "ask");
                    }
                    break;
            }
            while (free > 0 && turns.TryNext(out var next))
            {
                var j = int.Parse(next.Item);
                var wait = now - askedAt[j];
                if (outcome.Frames[j] == 0)
                {
                    outcome.FirstWait[j] = wait;
                }
                else if (wait > outcome.MaxWait[j])
                {
                    outcome.MaxWait[j] = wait;
                    outcome.MaxWaitAt[j] = now;
                }
                outcome.Frames[j]++;
                free--;
                var cost = outcome.Frames[j] == 1 && double.IsFinite(sessions[j].FirstCost) ? sessions[j].FirstCost : sessions[j].Cost;
                outcome.Work[j] += cost;
                lastCost[j] = cost;
                At(now + cost, j, "done", next);
            }
        }
        return outcome;
    }

    private static Session[] Crowd(int count, double cost) => Enumerable.Repeat(new Session(cost), count).ToArray();

    public static TheoryData<string, int, Session[], Action<Outcome>> Scenarios => new()
    {
        {
            // 50 heavy sessions of 30 ms frames asking back to back on 7 slots, beside one page at
            // the defaults that opens a second later: after its first frame, the page waits for one slot to free (a heavy frame's time at most), not
            // behind the ~50 heavy frames a cheapest-first queue of equals or plain turns would put ahead.
            "light beside 50 heavy is served at the next free slot",
            7, [new Session(0.5, Period: 16.7, JoinAt: 1_000), .. Crowd(50, 30)],
            o =>
            {
                Assert.True(o.Frames[0] > 500, $"the light session had {o.Frames[0]} frames");
                Assert.True(o.MaxWait[0] <= 30, o.ToString());
            }
        },
        {
            // The same crowd with frames of 30 to 79 ms, so their turns come in no lockstep.
            "light beside 50 heavy of mixed costs",
            7, [new Session(0.5, Period: 16.7, JoinAt: 1_000), .. Enumerable.Range(0, 50).Select(k => new Session(30 + k))],
            o => Assert.True(o.MaxWait[0] <= 79, o.ToString())
        },
        {
            // Frames of 10, 20 and 40 ms back to back on 3 slots: each session gets a sixth of the
            // work, not a sixth of the frames; within a few of the largest frames, since a session
            // between frames may keep up to one of them in credit.
            "heavy sessions share the work evenly",
            3, [new Session(10), new Session(20), new Session(40), new Session(10), new Session(20), new Session(40)],
            o =>
            {
                Assert.True(o.Work.Max() - o.Work.Min() <= 4 * 40, o.ToString());
                Assert.InRange(o.Work.Sum(), 3 * 20_000 - 3 * 40, 3 * 20_000 + 3 * 40);
            }
        },
        {
            // Equal sessions get the same frames, to two.
            "equal heavy sessions alternate",
            3, Crowd(10, 25),
            o => Assert.True(o.Frames.Max() - o.Frames.Min() <= 2, string.Join(", ", o.Frames))
        },
        {
            // A page whose frames cost 30 ms at the display's pace (sparse, yet over the quantum)
            // gets no more than the heavy sessions asking back to back beside it: it waits its turns.
            "a sparse heavy session does not cut ahead",
            1, [new Session(30, Period: 16.7), new Session(30), new Session(30)],
            o => Assert.True(o.Work.Max() - o.Work.Min() <= 2 * 30, string.Join(", ", o.Work))
        },
        {
            // A session joining a busy server waits for its first frame no longer than the heavy
            // sessions wait for theirs, its frame estimated at their mean; that frame takes 200 ms,
            // for which it then pays in turns, and the light session's frames are not delayed by it.
            "a new session waits like the others and pays for its first frame",
            2, [new Session(0.5, Period: 16.7), .. Crowd(4, 30), new Session(30, JoinAt: 5_000, FirstCost: 200)],
            o =>
            {
                Assert.True(o.FirstWait[5] <= o.MaxWait[1..5].Max(), o.ToString());
                Assert.True(o.MaxWait[0] <= 30, o.ToString());
                // From 5 s on, five heavy sessions share 2 slots less the light one's 3 %: 5,820 ms
                // each in 15 s; the new one's includes its first 200 ms frame.
                Assert.True(o.Work[5] is > 5_820 - 2 * 200 and < 5_820 + 200, string.Join(", ", o.Work));
            }
        },
        {
            // Sessions leave mid-run, one of them while its frame waits: the others go on and share
            // what they leave.
            "sessions that leave give their turns to the rest",
            2, [new Session(20, LeaveAt: 3_000), new Session(20, LeaveAt: 7_001), new Session(20), new Session(20)],
            o =>
            {
                Assert.InRange(o.Work[2] - o.Work[3], -20, 20);
                Assert.InRange(o.Work.Sum(), 2 * 20_000 - 4 * 20, 2 * 20_000 + 2 * 20);
            }
        },
    };

    [Theory]
    [MemberData(nameof(Scenarios))]
    public void SchedulesScenario(string name, int slots, Session[] sessions, Action<Outcome> check)
    {
        Assert.NotEmpty(name);
        check(Simulate(slots, FrameScheduler.DefaultQuantum, sessions, 20_000));
    }

    [Fact]
    public void LeftSessionHasNoPlaceAndNoCredit()
    {
        var turns = new DeficitRoundRobin<string>(1);
        var gone = turns.Join();
        var staying = turns.Join();
        turns.Wait(gone, "gone");
        Assert.Equal(["gone"], turns.Leave(gone));
        Assert.Equal(0, turns.Waiting);
        Assert.Throws<InvalidOperationException>(() => turns.Wait(gone, "again"));
        turns.Wait(staying, "staying");
        Assert.True(turns.TryNext(out var turn));
        Assert.Equal("staying", turn.Item);
        Assert.False(turns.TryNext(out _));
    }

    [Fact]
    public async Task LightSessionGoesBeforeQueuedHeavyOnes()
    {
        // A fake clock that each frame moves by its cost, so the scheduler measures exact costs.
        var now = 0.0;
        var scheduler = new FrameScheduler(1, clock: () => Volatile.Read(ref now));
        void Spend(double ms) => Interlocked.Exchange(ref now, now + ms);
        var heavy = Enumerable.Range(0, 5).Select(_ => scheduler.Join()).ToArray();
        var light = scheduler.Join();
        foreach (var share in heavy)
        {
            await scheduler.RunAsync(share, () => { Spend(30); return 0; }, CancellationToken.None);
        }
        await scheduler.RunAsync(light, () => { Spend(0.5); return 0; }, CancellationToken.None);

        var order = new List<string>();
        var started = new TaskCompletionSource();
        var gate = new TaskCompletionSource();
        var holding = Task.Run(() => scheduler.RunAsync(heavy[0], () => { started.SetResult(); gate.Task.Wait(); Spend(30); return 0; }, CancellationToken.None));
        await started.Task;
        // The slot is held: these wait, in the order they ask, the light one last.
        var queued = heavy.Skip(1).Select((share, k) => scheduler.RunAsync(share, () => { lock (order) { order.Add($"heavy {k}"); } Spend(30); return 0; }, CancellationToken.None)).ToList();
        queued.Add(scheduler.RunAsync(light, () => { lock (order) { order.Add("light"); } Spend(0.5); return 0; }, CancellationToken.None));
        gate.SetResult();
        await holding;
        await Task.WhenAll(queued);
        Assert.Equal("light", order[0]);
        Assert.Equal(5, order.Count);
    }

    /// <summary>A waiting frame given up, by its cancellation or by its session's leaving, holds no
    /// slot: the next frame runs once the slot's holder is done.</summary>
    [Theory]
    [InlineData(false)]
    [InlineData(true)]
    public async Task CancelledWaitHoldsNoSlot(bool byLeaving)
    {
        var scheduler = new FrameScheduler(1);
        var started = new TaskCompletionSource();
        var gate = new TaskCompletionSource();
        var holding = Task.Run(() => scheduler.RunAsync(scheduler.Join(), () => { started.SetResult(); gate.Task.Wait(); return 0; }, CancellationToken.None));
        await started.Task;
        using var cancel = new CancellationTokenSource();
        var waiting = scheduler.Join();
        var given = scheduler.RunAsync(waiting, () => 1, cancel.Token);
        if (byLeaving)
        {
            scheduler.Leave(waiting);
        }
        else
        {
            await cancel.CancelAsync();
        }
        await Assert.ThrowsAnyAsync<OperationCanceledException>(() => given);
        gate.SetResult();
        await holding;
        Assert.Equal(2, await scheduler.RunAsync(scheduler.Join(), () => 2, CancellationToken.None).WaitAsync(TimeSpan.FromSeconds(5)));
    }
}
