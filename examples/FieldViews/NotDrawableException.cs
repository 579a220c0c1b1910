namespace FieldViews;

/// <summary>The settings lead to a value that a picture cannot hold (not a finite number). The
/// message says which value, as part of one sentence for the user.</summary>
internal sealed class NotDrawableException(string reason) : Exception(reason);
