namespace FieldViewer.Tests;

/// <summary>The scheduler gives a freed slot to the session whose frames cost the least, so a light
/// session is never stuck behind a queue of heavy ones, and a cancelled wait holds no slot.</summary>
public sealed class FrameSchedulerTests
{
    [Fact]
    public async Task LightSessionGoesBeforeQueuedHeavyOnes()
    {
        var scheduler = new FrameScheduler(1);
        var heavy = Enumerable.Range(0, 5).Select(_ => new FrameScheduler.Share()).ToArray();
        var light = new FrameScheduler.Share();
        // Each heavy session has had one frame of 30 ms, the light one a frame of well under 1 ms.
        foreach (var share in heavy)
        {
            await scheduler.RunAsync(share, () => { Thread.Sleep(30); return 0; }, CancellationToken.None);
        }
        await scheduler.RunAsync(light, () => 0, CancellationToken.None);

        var order = new List<string>();
        var gate = new TaskCompletionSource();
        var holding = Task.Run(() => scheduler.RunAsync(heavy[0], () => { gate.Task.Wait(); return 0; }, CancellationToken.None));
        await Task.Delay(50);
        var queued = heavy.Skip(1).Select((share, k) => scheduler.RunAsync(share, () => { lock (order) { order.Add($"heavy {k}"); } return 0; }, CancellationToken.None)).ToList();
        await Task.Delay(50);
        queued.Add(scheduler.RunAsync(light, () => { lock (order) { order.Add("light"); } return 0; }, CancellationToken.None));
        await Task.Delay(50);
        gate.SetResult();
        await holding;
        await Task.WhenAll(queued);
        Assert.Equal("light", order[0]);
        Assert.Equal(5, order.Count);
    }

    [Fact]
    public async Task CancelledWaitHoldsNoSlot()
    {
        var scheduler = new FrameScheduler(1);
        var gate = new TaskCompletionSource();
        var holding = Task.Run(() => scheduler.RunAsync(new FrameScheduler.Share(), () => { gate.Task.Wait(); return 0; }, CancellationToken.None));
        await Task.Delay(50);
        using var cancel = new CancellationTokenSource();
        var given = scheduler.RunAsync(new FrameScheduler.Share(), () => 1, cancel.Token);
        await cancel.CancelAsync();
        await Assert.ThrowsAnyAsync<OperationCanceledException>(() => given);
        gate.SetResult();
        await holding;
        Assert.Equal(2, await scheduler.RunAsync(new FrameScheduler.Share(), () => 2, CancellationToken.None).WaitAsync(TimeSpan.FromSeconds(5)));
    }
}
