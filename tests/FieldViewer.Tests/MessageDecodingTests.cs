using Microsoft.Playwright;

namespace FieldViewer.Tests;

/// <summary>The page reads the server's text messages by the kinds the schema declares: one that
/// departs from it is reported on the page, not taken for a refusal or an error it is not.</summary>
public sealed class MessageDecodingTests(BrowserFixture fixture) : IClassFixture<BrowserFixture>
{
    public static TheoryData<string, string> Unreadable => new()
    {
        // the message the page gets in place of its first frame, words of the page's reason
        { """{"type":"refusal","frame":1,"errors":{"t":"too large"}}""", "kind the schema does not declare: \"refusal\"" },
        { """{"frame":1,"errors":{"t":"too large"}}""", "kind the schema does not declare: undefined" },
        { """{"type":"refused","frame":1,"errors":{"t":"too large"},"hint":"x"}""", "refused message carries an undeclared hint" },
        { """{"type":"refused","frame":1}""", "refused message lacks its errors" },
        { """{"type":"refused","frame":"1","errors":{"t":"too large"}}""", "refused message's frame is not a long" },
        { """{"type":"refused","frame":1,"errors":{"t":3}}""", "refused message's errors is not a string{}" },
        { """{"type":"error","frame":1,"reason":null}""", "error message's reason is not a string" },
        { """["refused"]""", "it is not a JSON object" },
        { "refused", "it is not JSON" },
    };

    [Theory]
    [MemberData(nameof(Unreadable))]
    public async Task MessageUnlikeTheSchemaIsReported(string message, string reason)
    {
        await using var viewer = await OpenAnsweredWith(message);
        await viewer.Page.WaitForFunctionAsync("() => Number(document.body.dataset.unreadable) > 0", null, new() { Timeout = 30_000 });
        var shown = await viewer.Page.Locator("#message").TextContentAsync() ?? "";
        Assert.Contains("cannot read the server's message", shown);
        Assert.Contains(reason, shown);
        Assert.NotEqual("yes", await viewer.Page.EvaluateAsync<string?>("() => document.body.dataset.stale"));
    }

    // The control: the same route, with messages as declared, shows them as what they are.
    [Theory]
    [InlineData("""{"type":"refused","frame":1,"errors":{"t":"too large, by far"}}""", ".reason[data-for=\"t\"]", "too large, by far")]
    [InlineData("""{"type":"error","frame":1,"reason":"the lines ran out of memory"}""", "#message", "could not compute this frame: the lines ran out of memory")]
    public async Task MessageAsDeclaredIsShown(string message, string where, string text)
    {
        await using var viewer = await OpenAnsweredWith(message);
        await Assertions.Expect(viewer.Page.Locator(where)).ToContainTextAsync(text, new() { Timeout = 30_000 });
        Assert.Equal("yes", await viewer.Page.EvaluateAsync<string>("() => document.body.dataset.stale"));
        Assert.Null(await viewer.Page.EvaluateAsync<string?>("() => document.body.dataset.unreadable ?? null"));
    }

    // The page's first request is answered with the message instead of its frame.
    private Task<ViewerPage> OpenAnsweredWith(string message) =>
        ViewerPage.OpenAsync(fixture.Browser, fixture.Server.Url, waitForFrame: false, prepare: context =>
            context.RouteWebSocketAsync("**/ws", page =>
            {
                var server = page.ConnectToServer();
                var first = true;
                server.OnMessage(answer =>
                {
                    if (first)
                    {
                        first = false;
                        page.Send(message);
                    }
                    else if (answer.Binary is { } bytes)
                    {
                        page.Send(bytes);
                    }
                    else
                    {
                        page.Send(answer.Text!);
                    }
                });
            }));
}
