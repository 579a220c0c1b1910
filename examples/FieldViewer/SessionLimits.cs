namespace FieldViewer;

/// <summary>What one server allows its sessions: how many at once, how long one may stay silent,
/// how large a request may be and how long a frame may wait for a reader.</summary>
internal sealed record SessionLimits
{
    public int MaxSessions { get; init; } = 100;
    public TimeSpan IdleTimeout { get; init; } = TimeSpan.FromMinutes(3);
    public int MaxMessageBytes { get; init; } = 4096;
    public TimeSpan SendTimeout { get; init; } = TimeSpan.FromSeconds(30);
}
