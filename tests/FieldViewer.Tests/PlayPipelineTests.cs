using System.Text;
using System.Text.Json;

namespace FieldViewer.Tests;

/// <summary>During Play the page asks for the next frame while its workers draw the last, and
/// never more than two: one request in flight, a second only while answers come too late for the
/// next display frame, answered in the order asked, so nothing piles up on the server; reasons
/// follow the newest answer; views out of sight are drawn as they play.</summary>
public sealed class PlayPipelineTests(BrowserFixture fixture) : IClassFixture<BrowserFixture>
{
    // The socket's messages in the order they passed: +id for a request, −id for its answer.
    private static void Watch(Microsoft.Playwright.IWebSocket socket, List<long> traffic)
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
            var id = AnswerId(received.Binary, received.Text);
            lock (traffic)
            {
                traffic.Add(-id);
            }
        };
    }

    // Checks the traffic: ids rising, each answer the oldest request waiting, at most two waiting;
    // returns the most that waited at once.
    private static int MostInFlight(List<long> traffic)
    {
        long[] seen;
        lock (traffic)
        {
            seen = [.. traffic];
        }
        var waiting = new Queue<long>();
        var asked = 0L;
        var most = 0;
        foreach (var id in seen)
        {
            if (id > 0)
            {
                Assert.True(id > asked, $"request {id} after {asked}");
                asked = id;
                waiting.Enqueue(id);
                most = Math.Max(most, waiting.Count);
                Assert.True(waiting.Count <= 2, $"request {id} sent while {string.Join(", ", waiting.SkipLast(1))} are unanswered");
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
        return most;
    }

    // Every answer of the server reaches the page a fixed time after it came, in order, as over a
    // slow link; the page's socket writes down its traffic in window.traffic as the page sees it.
    private static Func<Microsoft.Playwright.IBrowserContext, Task> SlowAnswers(int milliseconds) => context =>
        context.AddInitScriptAsync(
            """
            (() => {
              const delay = DELAY;
              window.traffic = [];
              const send = WebSocket.prototype.send;
              WebSocket.prototype.send = function (data) {
                window.traffic.push(JSON.parse(data).frame);
                return send.call(this, data);
              };
              const handler = Object.getOwnPropertyDescriptor(WebSocket.prototype, "onmessage");
              Object.defineProperty(WebSocket.prototype, "onmessage", {
                get() { return handler.get.call(this); },
                set(receive) {
                  let last = 0;
                  handler.set.call(this, (event) => {
                    const due = Math.max(performance.now() + delay, last);
                    last = due;
                    setTimeout(() => {
                      const text = typeof event.data === "string" ? event.data
                        : new TextDecoder().decode(new Uint8Array(event.data, 4, new DataView(event.data).getUint32(0, true)));
                      const id = JSON.parse(text).frame;
                      window.traffic.push(id ? -id : 0);
                      receive.call(this, event);
                    }, due - performance.now());
                  });
                },
              });
            })();
            """.Replace("DELAY", milliseconds.ToString(System.Globalization.CultureInfo.InvariantCulture), StringComparison.Ordinal));

    // The request a frame's header or a refusal's text answers; 0 for a server error, which
    // names none.
    private static long AnswerId(byte[]? binary, string? text)
    {
        var json = binary is { Length: > 4 } bytes && BitConverter.ToInt32(bytes, 0) is var length && length <= bytes.Length - 4
            ? Encoding.UTF8.GetString(bytes, 4, length)
            : text ?? "{}";
        using var answer = JsonDocument.Parse(json);
        return answer.RootElement.TryGetProperty("frame", out var id) ? id.GetInt64() : 0;
    }

    [Theory]
    [InlineData("")]
    [InlineData("?model=complete")]
    public async Task PlayKeepsAtMostTwoRequestsInFlight(string query)
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture, query);
        await viewer.SettleAsync();
        var traffic = new List<long>();
        viewer.Page.WebSocket += (_, socket) => Watch(socket, traffic);
        await viewer.Page.ReloadAsync();
        await viewer.WaitForFrameAsync(0);
        await viewer.SettleAsync();
        var before = await viewer.FrameAsync();
        await viewer.Page.ClickAsync("#play");
        await viewer.WaitForFrameAsync(before + 30);
        await viewer.Page.ClickAsync("#play");
        await viewer.SettleAsync();
        MostInFlight(traffic);
        Assert.Empty(viewer.Errors);
    }

    [Fact]
    public async Task LateAnswersBringASecondRequestAndReasonsFollowTheNewest()
    {
        // Answers 40 ms late, more than two display frames: one request at a time gives a frame
        // every 40 ms; with a second in flight, two.
        await using var viewer = await ViewerPage.OpenAsync(fixture.Browser, fixture.Server.Url, prepare: SlowAnswers(40));
        await viewer.SettleAsync();
        var before = await viewer.FrameAsync();
        await viewer.Page.ClickAsync("#play");
        await viewer.WaitForFrameAsync(before + 30);

        // A refused value while two are in flight: its reason stays, as answers to the requests
        // before it come in, and goes once a good value is answered.
        var reason = viewer.Page.Locator(".reason[data-for=\"lineSteps\"]");
        await viewer.Page.FillAsync("#lineSteps", "25000");
        await Microsoft.Playwright.Assertions.Expect(reason).ToContainTextAsync("from 1 to 24999");
        await Task.Delay(300);
        Assert.Contains("from 1 to 24999", await reason.TextContentAsync() ?? "");
        Assert.Equal("yes", await viewer.Page.EvaluateAsync<string>("() => document.body.dataset.stale"));
        await viewer.Page.FillAsync("#lineSteps", "64");
        await Microsoft.Playwright.Assertions.Expect(reason).ToBeEmptyAsync();
        var playing = await viewer.FrameAsync();
        await viewer.WaitForFrameAsync(playing + 10);
        await viewer.Page.ClickAsync("#play");
        await viewer.SettleAsync();
        Assert.Equal("", await reason.TextContentAsync());
        Assert.Equal("no", await viewer.Page.EvaluateAsync<string>("() => document.body.dataset.stale"));
        Assert.Equal(2, MostInFlight([.. await viewer.Page.EvaluateAsync<long[]>("() => window.traffic")]));
        Assert.Empty(viewer.Errors);
    }

    [Fact]
    public async Task ViewsOutOfSightAreDrawnAsTheyPlay()
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture.Browser, fixture.Server.Url, height: 700);
        await viewer.SettleAsync();
        var box = await viewer.Page.Locator("#view-charge-oblique").BoundingBoxAsync();
        Assert.True(box!.Y > 700, $"the charge's view at y = {box.Y} is in sight");
        const string Shown = "() => [window.viewer.obliqueCharge.z, window.viewer.lastFrame.header.charge.z]";
        const string Pixels = "async () => (await window.viewer.copyOf('view-charge-oblique')).toDataURL()";
        var before = await viewer.Page.EvaluateAsync<double[]>(Shown);
        var picture = await viewer.Page.EvaluateAsync<string>(Pixels);
        var frame = await viewer.FrameAsync();
        await viewer.Page.ClickAsync("#play");
        await viewer.WaitForFrameAsync(frame + 20);
        // While it plays, the view out of sight is drawn with the frames the others show.
        var playing = await viewer.Page.EvaluateAsync<double[]>(Shown);
        Assert.NotEqual(before[1], playing[1]);
        Assert.Equal(playing[1], playing[0]);
        Assert.NotEqual(picture, await viewer.Page.EvaluateAsync<string>(Pixels));
        await viewer.Page.ClickAsync("#play");
        await viewer.SettleAsync();
        var shown = await viewer.Page.EvaluateAsync<double[]>(Shown);
        Assert.Equal(shown[1], shown[0]);
        Assert.Empty(viewer.Errors);
    }
}
