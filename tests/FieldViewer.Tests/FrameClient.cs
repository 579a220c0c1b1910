using System.Buffers.Binary;
using System.Net.WebSockets;
using System.Text;
using System.Text.Json;
using System.Text.Json.Nodes;

namespace FieldViewer.Tests;

/// <summary>One session as a page holds it: requests out as JSON text, frames back as binary.</summary>
internal sealed class FrameClient : IAsyncDisposable
{
    private readonly ClientWebSocket socket_ = new();
    private long frame_;

    public sealed record Reply(JsonNode Header, Dictionary<string, float[]> Arrays, bool Binary)
    {
        /// <summary>The arrays of 32-bit integers, such as the starts of field lines.</summary>
        public Dictionary<string, int[]> Ints { get; init; } = [];

        public JsonNode Dipole => Header["dipole"]!;
        public JsonNode Charge => Header["charge"]!;
        public IReadOnlyDictionary<string, string> Errors =>
            Header["errors"]?.AsObject().ToDictionary(p => p.Key, p => p.Value!.GetValue<string>()) ?? [];
    }

    public WebSocket Socket => socket_;

    public static async Task<FrameClient> ConnectAsync(Uri uri)
    {
        var client = new FrameClient();
        await client.socket_.ConnectAsync(uri, CancellationToken.None);
        return client;
    }

    public async Task<Reply> AskAsync(object settings)
    {
        var node = JsonSerializer.SerializeToNode(settings)!.AsObject();
        node["frame"] ??= ++frame_;
        await SendTextAsync(node.ToJsonString());
        return await ReceiveAsync();
    }

    public Task SendTextAsync(string text) =>
        socket_.SendAsync(Encoding.UTF8.GetBytes(text), WebSocketMessageType.Text, true, CancellationToken.None);

    public async Task<Reply> ReceiveAsync()
    {
        using var timeout = new CancellationTokenSource(TimeSpan.FromSeconds(30));
        using var message = new MemoryStream();
        var buffer = new byte[1 << 16];
        ValueWebSocketReceiveResult result;
        do
        {
            result = await socket_.ReceiveAsync(buffer.AsMemory(), timeout.Token);
            if (result.MessageType == WebSocketMessageType.Close)
            {
                throw new WebSocketException($"the server closed the session: {socket_.CloseStatus} {socket_.CloseStatusDescription}");
            }
            message.Write(buffer, 0, result.Count);
        }
        while (!result.EndOfMessage);
        var bytes = message.ToArray();
        return result.MessageType == WebSocketMessageType.Text
            ? new Reply(JsonNode.Parse(bytes)!, [], false)
            : Decode(bytes);
    }

    /// <summary>The frame layout: a 32-bit length, the JSON header, padding to four bytes, then the
    /// arrays the header lists, as 32-bit floats or, typed "i32", integers.</summary>
    public static Reply Decode(byte[] bytes)
    {
        var headerLength = BinaryPrimitives.ReadInt32LittleEndian(bytes);
        var header = JsonNode.Parse(bytes.AsSpan(4, headerLength))!;
        var offset = 4 + headerLength;
        offset += (4 - offset % 4) % 4;
        var arrays = new Dictionary<string, float[]>();
        var ints = new Dictionary<string, int[]>();
        foreach (var entry in header["arrays"]!.AsArray())
        {
            var length = entry!["length"]!.GetValue<int>();
            var name = entry["name"]!.GetValue<string>();
            if (entry["type"]!.GetValue<string>() == "i32")
            {
                var values = new int[length];
                Buffer.BlockCopy(bytes, offset, values, 0, 4 * length);
                ints[name] = values;
            }
            else
            {
                Assert.Equal("f32", entry["type"]!.GetValue<string>());
                var values = new float[length];
                Buffer.BlockCopy(bytes, offset, values, 0, 4 * length);
                arrays[name] = values;
            }
            offset += 4 * length;
        }
        Assert.Equal(bytes.Length, offset);
        return new Reply(header, arrays, true) { Ints = ints };
    }

    public async ValueTask DisposeAsync()
    {
        if (socket_.State == WebSocketState.Open)
        {
            using var timeout = new CancellationTokenSource(TimeSpan.FromSeconds(5));
            try
            {
                await socket_.CloseAsync(WebSocketCloseStatus.NormalClosure, "", timeout.Token);
            }
            catch (Exception e) when (e is WebSocketException or OperationCanceledException)
            {
            }
        }
        socket_.Dispose();
    }
}
