using System.Text;
using System.Text.Json;

namespace FieldViewer.Tests;

/// <summary>During Play the page asks for the next frame while it draws the last, and never more:
/// one request in flight, answered in the order asked, so nothing piles up on the server; views
/// out of sight wait while it plays and show the last frame once it stops.</summary>
public sealed class PlayPipelineTests(BrowserFixture fixture) : IClassFixture<BrowserFixture>
{
    [Theory]
    [InlineData("")]
    [InlineData("?model=complete")]
    public async Task PlayKeepsOneRequestInFlight(string query)
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture, query);
        await viewer.SettleAsync();
        // The socket's messages in the order they passed: +id for a request, −id for its answer.
        var traffic = new List<long>();
        void Watch(Microsoft.Playwright.IWebSocket socket)
        {
            socket.FrameSent += (_, sent) =>
            {
                using var request = JsonDocument.Parse(sent.Text ?? "{}");
                lock (traffic)
                {
                    traffic.Add(request.RootElement.GetProperty("frame").GetInt64());
                }
            };
            socket.FrameReceived += (_, received) =>
            {
                // A frame's header, or a refusal's text: either answers its request.
                var text = received.Binary is { Length: > 4 } bytes
                    ? Encoding.UTF8.GetString(bytes, 4, BitConverter.ToInt32(bytes, 0))
                    : received.Text ?? "{}";
                using var answer = JsonDocument.Parse(text);
                lock (traffic)
                {
                    // A server error names no request: 0, the answer to whichever is waiting.
                    traffic.Add(answer.RootElement.TryGetProperty("frame", out var id) ? -id.GetInt64() : 0);
                }
            };
        }
        viewer.Page.WebSocket += (_, socket) => Watch(socket);
        await viewer.Page.ReloadAsync();
        await viewer.WaitForFrameAsync(0);
        await viewer.SettleAsync();
        var before = await viewer.FrameAsync();
        await viewer.Page.ClickAsync("#play");
        await viewer.WaitForFrameAsync(before + 30);
        await viewer.Page.ClickAsync("#play");
        await viewer.SettleAsync();

        long[] seen;
        lock (traffic)
        {
            seen = [.. traffic];
        }
        var waiting = new Queue<long>();
        var asked = 0L;
        foreach (var id in seen)
        {
            if (id > 0)
            {
                Assert.True(id > asked, $"request {id} after {asked}");
                asked = id;
                waiting.Enqueue(id);
                Assert.True(waiting.Count <= 1, $"request {id} sent while {waiting.Peek()} is unanswered");
            }
            else
            {
                Assert.NotEmpty(waiting);
                var answered = waiting.Dequeue();
                Assert.True(id == 0 || answered == -id, $"answer {-id} while {answered} waits");
            }
        }
        Assert.Empty(waiting);
        Assert.True(seen.Count(id => id < 0) >= 30);
        Assert.Empty(viewer.Errors);
    }

    [Fact]
    public async Task ViewsOutOfSightShowTheLastFrameOncePlayStops()
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture.Browser, fixture.Server.Url, height: 700);
        await viewer.SettleAsync();
        var box = await viewer.Page.Locator("#view-charge-oblique").BoundingBoxAsync();
        Assert.True(box!.Y > 700, $"the charge's view at y = {box.Y} is in sight");
        var before = await viewer.Page.EvaluateAsync<double>("() => window.viewer.obliqueCharge.z");
        var frame = await viewer.FrameAsync();
        await viewer.Page.ClickAsync("#play");
        await viewer.WaitForFrameAsync(frame + 20);
        await viewer.Page.ClickAsync("#play");
        await viewer.SettleAsync();
        var shown = await viewer.Page.EvaluateAsync<double[]>(
            "() => [window.viewer.obliqueCharge.z, window.viewer.lastFrame.header.charge.z]");
        Assert.NotEqual(before, shown[1]);
        Assert.Equal(shown[1], shown[0]);
        Assert.Empty(viewer.Errors);
    }
}
