namespace FieldViewer;

/// <summary>One value a choice may take, with the words its control shows for it.</summary>
internal sealed record SettingOption(string Value, string Label);
