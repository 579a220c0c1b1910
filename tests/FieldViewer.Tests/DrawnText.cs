namespace FieldViewer.Tests;

/// <summary>A text a view wrote on its canvas, at (<paramref name="X"/>, <paramref name="Y"/>) in CSS pixels.</summary>
internal sealed record DrawnText(string Text, double X, double Y);
