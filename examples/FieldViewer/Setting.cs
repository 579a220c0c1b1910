using System.Text.Json;

namespace FieldViewer;

/// <summary>What a value of a setting may be: any number in its range, a whole number, an even
/// whole number, or one of a few names.</summary>
internal enum SettingKind
{
    Number,
    Whole,
    Even,
    Choice,
}

/// <summary>
/// One setting of the viewer as the page sees it: its name (the request's key and the URL's
/// parameter), label, unit, range, default and the reason given when a value is refused. The
/// server owns the list (<see cref="ViewSettings.Schema"/>) and serves it to the page, which
/// builds its defaults, ranges and titles from it, so that none is written twice.
/// </summary>
internal sealed record Setting(
    string Name, string Label, string Unit, SettingKind Kind, double Min, double Max, string Reason,
    Func<ViewSettings, string> Default, Func<ViewSettings, JsonElement, ViewSettings>? Apply, string[]? Choices = null)
{
    /// <summary>A setting the page keeps for itself (the server never receives it).</summary>
    public bool PageOnly => Apply is null;

    public void WriteTo(Utf8JsonWriter json, ViewSettings defaults)
    {
        json.WriteStartObject();
        json.WriteString("name", Name);
        json.WriteString("label", Label);
        json.WriteString("unit", Unit);
        json.WriteString("kind", Kind.ToString().ToLowerInvariant());
        if (Kind == SettingKind.Choice)
        {
            json.WriteStartArray("choices");
            foreach (var choice in Choices ?? [])
            {
                json.WriteStringValue(choice);
            }
            json.WriteEndArray();
        }
        else
        {
            json.WriteNumber("min", Min);
            json.WriteNumber("max", Max);
        }
        json.WriteString("default", Default(defaults));
        json.WriteString("reason", Reason);
        json.WriteBoolean("pageOnly", PageOnly);
        json.WriteEndObject();
    }
}
