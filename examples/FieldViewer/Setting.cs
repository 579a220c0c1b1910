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
/// One setting of the viewer as the page sees it: its name (the request's key, the URL's parameter
/// and its control's id), the short label beside its control, unit, range, default, the words that
/// explain it, the control that shows it (with a choice's options and their labels) and the reason
/// given when a value is refused. The server owns the list (<see cref="ViewSettings.Groups"/>) and
/// serves it to the page, which builds its controls from it, so that none is written twice.
/// </summary>
internal sealed record Setting(
    string Name, string Label, string Unit, SettingKind Kind, double Min, double Max, string Reason,
    Func<ViewSettings, string> Default, Func<ViewSettings, JsonElement, ViewSettings>? Apply)
{
    /// <summary>A setting the page keeps for itself (the server never receives it).</summary>
    public bool PageOnly => Apply is null;

    /// <summary>A few words on what the setting does, beyond its label and unit.</summary>
    public string Help { get; init; } = "";

    public SettingControl Control { get; init; } = SettingControl.Text;

    /// <summary>A choice's values, in the order its control shows them.</summary>
    public IReadOnlyList<SettingOption> Options { get; init; } = [];

    /// <summary>The step between a number's values: any, one, or two for an even number.</summary>
    public double? Step => Kind switch
    {
        SettingKind.Whole => 1,
        SettingKind.Even => 2,
        _ => null,
    };

    public void WriteTo(Utf8JsonWriter json, ViewSettings defaults)
    {
        json.WriteStartObject();
        json.WriteString("name", Name);
        json.WriteString("label", Label);
        json.WriteString("unit", Unit);
        json.WriteString("kind", Kind.ToString().ToLowerInvariant());
        json.WriteString("control", Control.ToString().ToLowerInvariant());
        if (Kind == SettingKind.Choice)
        {
            json.WriteStartArray("options");
            foreach (var option in Options)
            {
                json.WriteStartObject();
                json.WriteString("value", option.Value);
                json.WriteString("label", option.Label);
                json.WriteEndObject();
            }
            json.WriteEndArray();
        }
        else
        {
            json.WriteNumber("min", Min);
            json.WriteNumber("max", Max);
            if (Step is { } step)
            {
                json.WriteNumber("step", step);
            }
            else
            {
                json.WriteString("step", "any");
            }
            json.WriteString("inputMode", Kind == SettingKind.Number ? "decimal" : "numeric");
        }
        json.WriteString("default", Default(defaults));
        json.WriteString("help", Help);
        json.WriteString("reason", Reason);
        json.WriteBoolean("pageOnly", PageOnly);
        json.WriteEndObject();
    }
}
