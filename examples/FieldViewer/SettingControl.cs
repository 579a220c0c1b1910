namespace FieldViewer;

/// <summary>How the page shows a setting: a field to type in, a list to pick from, or a row of
/// radio buttons.</summary>
internal enum SettingControl
{
    Text,
    Select,
    Radios,
}
