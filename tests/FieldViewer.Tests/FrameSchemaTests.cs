using System.Text.Json;
using System.Text.Json.Nodes;

namespace FieldViewer.Tests;

/// <summary>
/// Real frames and messages hold to their one declaration (FrameSchema.json, which the server's
/// records and the page's types are generated from): every key and array they carry is declared,
/// every declared one that applies is there and no other, each with its declared type, and each
/// array a whole number of its items; a session is closed only with a declared code.
/// </summary>
public sealed class FrameSchemaTests(ServerFixture server) : IClassFixture<ServerFixture>
{
    private static readonly JsonNode Schema = JsonNode.Parse(File.ReadAllText(Path.Combine(AppContext.BaseDirectory, "FrameSchema.json")))!;

    public static TheoryData<string, string, string[]> Frames => new()
    {
        // what the frame is, its settings, the conditions that hold for it
        { "radiation terms, nothing probed", """{ "t": 3 }""", [] },
        { "radiation terms, probed", """{ "probeX": 3, "probeZ": -4, "surface": "intensity" }""", ["finite"] },
        { "complete field, probed", """{ "model": "complete", "probeX": 0.3, "probeZ": -0.4 }""", ["complete", "finite"] },
        { "probed at the dipole", """{ "probeX": 0, "probeZ": 0 }""", ["refused"] },
        { "complete field at the dipole, no loop", """{ "model": "complete", "probeX": 0, "probeZ": 0, "chargeOmega": 1.41421356 }""", ["complete", "refused"] },
        { "complete field, aliased", """{ "model": "complete", "omega": 1000, "c": 0.001 }""", ["complete"] },
    };

    [Theory]
    [MemberData(nameof(Frames))]
    public async Task FrameHoldsToTheSchema(string what, string settings, string[] conditions)
    {
        await using var client = await FrameClient.ConnectAsync(server.Socket);
        var reply = await client.AskAsync(JsonNode.Parse(settings)!);
        Assert.True(reply.Binary, $"{what}: {reply.Header.ToJsonString()}");
        var problems = new List<string>();
        CheckObject(reply.Header, Schema["root"]!.GetValue<string>(), "header", conditions, problems);

        var declared = Schema["arrays"]!.AsArray().ToDictionary(a => a!["name"]!.GetValue<string>(), a => a!);
        var carried = new HashSet<string>();
        foreach (var entry in reply.Header["arrays"]!.AsArray())
        {
            var name = entry!["name"]!.GetValue<string>();
            carried.Add(name);
            if (!declared.TryGetValue(name, out var array))
            {
                problems.Add($"array {name} is not declared");
                continue;
            }
            if (entry["type"]!.GetValue<string>() != array["type"]!.GetValue<string>())
            {
                problems.Add($"array {name} is {entry["type"]}, declared {array["type"]}");
            }
            if (entry["length"]!.GetValue<int>() % array["group"]!.GetValue<int>() != 0)
            {
                problems.Add($"array {name} has {entry["length"]} values, not whole items of {array["group"]}");
            }
        }
        foreach (var (name, array) in declared)
        {
            if (Applies(array, conditions) != carried.Contains(name))
            {
                problems.Add($"array {name} is {(carried.Contains(name) ? "carried although it does not apply" : "missing")}");
            }
        }
        Assert.True(problems.Count == 0, $"{what}:\n{string.Join('\n', problems)}");
    }

    public static TheoryData<string, string, string, long> Messages => new()
    {
        // what provokes the message, the request sent, the message's declared type, the request id it names
        { "a value out of range", """{ "frame": 7, "t": -1 }""", "refused", 7 },
        { "two refused values and an unknown key", """{ "frame": 8, "lineSteps": 0, "omega": "NaN", "colour": 1 }""", "refused", 8 },
        { "a refused combination", """{ "frame": 9, "probeX": 1 }""", "refused", 9 },
        { "a request that is not JSON", "not json", "refused", 0 },
        { "a request that is a JSON list", "[1, 2]", "refused", 0 },
    };

    [Theory]
    [MemberData(nameof(Messages))]
    public async Task MessageHoldsToTheSchema(string what, string request, string type, long frame)
    {
        await using var client = await FrameClient.ConnectAsync(server.Socket);
        await client.SendTextAsync(request);
        var reply = await client.ReceiveAsync();
        Assert.False(reply.Binary, what);
        AssertMessage(reply.Header, type, frame, what);
    }

    // A frame that fails although its settings were accepted has no request that provokes it on
    // purpose: its message is checked as the session writes it.
    [Fact]
    public void ErrorMessageHoldsToTheSchema()
    {
        var message = ViewerSession.Failed(12, "the line's list could not be made\nout of memory");
        AssertMessage(JsonNode.Parse(message.Span)!, "error", 12, "an error");
        Assert.Equal("the line's list could not be made out of memory", JsonNode.Parse(message.Span)!["reason"]!.GetValue<string>());
    }

    private static void AssertMessage(JsonNode message, string type, long frame, string what)
    {
        var problems = new List<string>();
        CheckMessage(message, problems);
        Assert.True(problems.Count == 0, $"{what}: {message.ToJsonString()}\n{string.Join('\n', problems)}");
        Assert.Equal(type, message["type"]!.GetValue<string>());
        Assert.Equal(frame, message["frame"]!.GetValue<long>());
    }

    public static TheoryData<string, string> Closes => new()
    {
        // the close's declared name, what provokes it
        { "tooBig", "a request longer than the limit" },
        { "notText", "a binary request" },
        { "full", "a session beyond the cap" },
        { "idle", "silence for the idle timeout" },
    };

    [Theory]
    [MemberData(nameof(Closes))]
    public async Task SessionIsClosedWithItsDeclaredCode(string name, string what)
    {
        var declared = Schema["closes"]!.AsArray().Single(c => c!["name"]!.GetValue<string>() == name)!["code"]!.GetValue<int>();
        await using var capped = ViewerApp.Create(new ServerOptions { Port = 0 }, new SessionLimits { MaxSessions = 1, IdleTimeout = TimeSpan.FromSeconds(2) });
        await capped.StartAsync();
        var uri = new Uri(capped.Url.Replace("http://", "ws://") + "ws");
        await using var first = await FrameClient.ConnectAsync(uri);
        await using var second = name == "full" ? await FrameClient.ConnectAsync(uri) : null;
        var closed = second ?? first;
        switch (name)
        {
            case "tooBig":
                await first.SendTextAsync("{\"t\": \"" + new string('1', 10_000) + "\"}");
                break;
            case "notText":
                await first.Socket.SendAsync("{}"u8.ToArray(), System.Net.WebSockets.WebSocketMessageType.Binary, true, CancellationToken.None);
                break;
        }
        await Assert.ThrowsAsync<System.Net.WebSockets.WebSocketException>(closed.ReceiveAsync);
        Assert.Equal(declared, (int)closed.Socket.CloseStatus!);
        var reason = closed.Socket.CloseStatusDescription ?? "";
        Assert.True(reason.Length > 0 && !reason.Contains('\n'), $"{what}: the reason '{reason}' is not one line");
    }

    // A message is an object of a declared kind, with every field of that kind, each of its type,
    // and no other key.
    private static void CheckMessage(JsonNode? node, List<string> problems)
    {
        if (node is not JsonObject value)
        {
            problems.Add("the message is not an object");
            return;
        }
        var type = value["type"]?.GetValueKind() == JsonValueKind.String ? value["type"]!.GetValue<string>() : null;
        var kind = Schema["messages"]!.AsObject().Select(m => m.Value!).FirstOrDefault(m => m["type"]!.GetValue<string>() == type);
        if (kind is null)
        {
            problems.Add($"type {value["type"]?.ToJsonString() ?? "(none)"} is not a declared message kind");
            return;
        }
        var fields = kind["fields"]!.AsArray().ToDictionary(f => f!["name"]!.GetValue<string>(), f => f!);
        foreach (var (key, _) in value)
        {
            if (key != "type" && !fields.ContainsKey(key))
            {
                problems.Add($"{type}.{key} is not declared");
            }
        }
        foreach (var (name, field) in fields)
        {
            if (!value.ContainsKey(name))
            {
                problems.Add($"{type}.{name} is missing");
            }
            else
            {
                CheckValue(value[name], field["type"]!.GetValue<string>(), field["values"]?.AsArray(), $"{type}.{name}", [], problems);
            }
        }
    }

    private static bool Applies(JsonNode declaration, string[] conditions) =>
        (declaration["when"]?.AsArray().Select(c => c!.GetValue<string>()) ?? []).All(conditions.Contains);

    private static void CheckObject(JsonNode? node, string type, string path, string[] conditions, List<string> problems)
    {
        if (node is not JsonObject value)
        {
            problems.Add($"{path} is not an object");
            return;
        }
        var fields = Schema["objects"]![type]!["fields"]!.AsArray().ToDictionary(f => f!["name"]!.GetValue<string>(), f => f!);
        foreach (var (key, _) in value)
        {
            if (!fields.ContainsKey(key))
            {
                problems.Add($"{path}.{key} is not declared in {type}");
            }
        }
        foreach (var (name, field) in fields)
        {
            var present = value.ContainsKey(name);
            if (Applies(field, conditions) != present)
            {
                problems.Add($"{path}.{name} is {(present ? "present although it does not apply" : "missing")}");
            }
            else if (present)
            {
                CheckValue(value[name], field["type"]!.GetValue<string>(), field["values"]?.AsArray(), $"{path}.{name}", conditions, problems);
            }
        }
    }

    private static void CheckValue(JsonNode? node, string type, JsonArray? values, string path, string[] conditions, List<string> problems)
    {
        if (type.EndsWith('?'))
        {
            if (node is not null)
            {
                CheckValue(node, type[..^1], values, path, conditions, problems);
            }
            return;
        }
        if (type.EndsWith("[]", StringComparison.Ordinal))
        {
            if (node is not JsonArray list)
            {
                problems.Add($"{path} is not a list");
                return;
            }
            for (var i = 0; i < list.Count; i++)
            {
                CheckValue(list[i], type[..^2], values, $"{path}[{i}]", conditions, problems);
            }
            return;
        }
        if (type.EndsWith("{}", StringComparison.Ordinal))
        {
            if (node is not JsonObject map)
            {
                problems.Add($"{path} is not an object of names");
                return;
            }
            foreach (var (key, item) in map)
            {
                CheckValue(item, type[..^2], values, $"{path}.{key}", conditions, problems);
            }
            return;
        }
        var kind = node?.GetValueKind();
        var right = type switch
        {
            "double" => kind == JsonValueKind.Number && double.IsFinite(node!.GetValue<double>()),
            "float" => kind == JsonValueKind.Number && float.IsFinite(node!.GetValue<float>()),
            "int" => kind == JsonValueKind.Number && int.TryParse(node!.ToJsonString(), out _),
            "long" => kind == JsonValueKind.Number && long.TryParse(node!.ToJsonString(), out _),
            "string" => kind == JsonValueKind.String
                && (values is null || values.Select(v => v!.GetValue<string>()).Contains(node!.GetValue<string>())),
            "vec2" => node is JsonArray { Count: 2 } pair && pair.All(x => x?.GetValueKind() == JsonValueKind.Number),
            _ => true,
        };
        if (!right)
        {
            problems.Add($"{path} = {node?.ToJsonString() ?? "null"} is not a {type}{(values is null ? "" : " of " + values.ToJsonString())}");
        }
        else if (Schema["objects"]![type] is not null)
        {
            CheckObject(node, type, path, conditions, problems);
        }
    }
}
