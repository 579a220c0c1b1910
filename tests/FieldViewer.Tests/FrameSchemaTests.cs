using System.Text.Json;
using System.Text.Json.Nodes;

namespace FieldViewer.Tests;

/// <summary>
/// Real frames hold to the frame's one declaration (FrameSchema.json, which the server's records
/// and the page's types are generated from): every key and array they carry is declared, every
/// declared one that applies is there and no other, each with its declared type, and each array a
/// whole number of its items.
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
