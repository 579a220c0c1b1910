using System.Text.Json;

namespace FieldViewer;

/// <summary>A box of the page's controls: its name, the legend it shows, its settings in the order
/// of their controls, and the checks across them whose reasons the page shows at its end (such as
/// a point too near the charge's path).</summary>
internal sealed record SettingGroup(string Name, string Legend, IReadOnlyList<string> Checks, IReadOnlyList<Setting> Settings)
{
    public void WriteTo(Utf8JsonWriter json, ViewSettings defaults)
    {
        json.WriteStartObject();
        json.WriteString("name", Name);
        json.WriteString("legend", Legend);
        json.WriteStartArray("checks");
        foreach (var check in Checks)
        {
            json.WriteStringValue(check);
        }
        json.WriteEndArray();
        json.WriteStartArray("settings");
        foreach (var setting in Settings)
        {
            setting.WriteTo(json, defaults);
        }
        json.WriteEndArray();
        json.WriteEndObject();
    }
}
