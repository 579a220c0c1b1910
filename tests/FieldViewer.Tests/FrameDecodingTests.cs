using System.Text;
using System.Text.Json.Nodes;
using Microsoft.Playwright;

namespace FieldViewer.Tests;

/// <summary>The page reads a frame's arrays by the names and element types the frame's schema
/// declares, and a frame that departs from it is reported, not drawn.</summary>
public sealed class FrameDecodingTests(BrowserFixture fixture) : IClassFixture<BrowserFixture>
{
    private static readonly JsonNode Schema = JsonNode.Parse(File.ReadAllText(Path.Combine(AppContext.BaseDirectory, "FrameSchema.json")))!;

    [Theory]
    [InlineData("")]
    [InlineData("?model=complete")]
    public async Task ArraysAreTypedAsDeclared(string query)
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture, query);
        await viewer.SettleAsync();
        var declared = Schema["arrays"]!.AsArray().ToDictionary(a => a!["name"]!.GetValue<string>(), a => a!["type"]!.GetValue<string>());
        var wrong = await viewer.Page.EvaluateAsync<string[]>(
            """
            declared => Object.entries(window.viewer.lastFrame.arrays)
              .filter(([name, a]) => !(declared[name] === "i32" ? a instanceof Int32Array : declared[name] === "f32" && a instanceof Float32Array))
              .map(([name, a]) => `${name}: ${a.constructor.name}`)
            """, declared);
        Assert.Empty(wrong);
        Assert.Empty(viewer.Errors);
    }

    // Each change keeps the header's length, so that the arrays after it stay where they were.
    [Theory]
    [InlineData("\"name\":\"xzLineStarts\",\"type\":\"i32\"", "\"name\":\"xzLineStarts\",\"type\":\"f32\"", "is f32, declared i32")]
    [InlineData("\"name\":\"pattern\",", "\"name\":\"patterN\",", "does not declare: patterN")]
    [InlineData("\"name\":\"fieldMap\",", "\"name\":\"fieldMaq\",", "does not declare: fieldMaq")]
    public async Task FrameUnlikeTheSchemaIsReportedNotDrawn(string from, string to, string reason)
    {
        await using var viewer = await ViewerPage.OpenAsync(fixture.Browser, fixture.Server.Url, waitForFrame: false, prepare: context =>
            context.RouteWebSocketAsync("**/ws", page =>
            {
                var server = page.ConnectToServer();
                server.OnMessage(message =>
                {
                    if (message.Binary is { } bytes)
                    {
                        page.Send(Replace(bytes, Encoding.ASCII.GetBytes(from), Encoding.ASCII.GetBytes(to)));
                    }
                    else
                    {
                        page.Send(message.Text!);
                    }
                });
            }));
        await viewer.Page.WaitForFunctionAsync("() => Number(document.body.dataset.unreadable) > 0", null, new() { Timeout = 30_000 });
        Assert.Contains(reason, await viewer.Page.Locator("#message").TextContentAsync() ?? "");
        Assert.Equal(0, await viewer.FrameAsync());
    }

    private static byte[] Replace(byte[] bytes, byte[] from, byte[] to)
    {
        var at = bytes.AsSpan().IndexOf(from);
        Assert.True(at >= 0, $"the frame has no {Encoding.ASCII.GetString(from)}");
        var copy = (byte[])bytes.Clone();
        to.CopyTo(copy, at);
        return copy;
    }
}
