namespace ManagedWrappers;

/// <summary>
/// The plane a grid lies in: grid point (u, v) is the position (u, 0, v) of the XZ plane,
/// or (u, v, height) of an XY plane.
/// </summary>
public readonly record struct GridPlane
{
    // The values of velora_grid_plane.
    private const int XZKind = 0;
    private const int XYKind = 1;

    private GridPlane(int kind, double height)
    {
        Kind = kind;
        Height = height;
    }

    /// <summary>The XZ plane, which holds the dipole's axis.</summary>
    public static GridPlane XZ => new(XZKind, 0.0);

    /// <summary>The XY plane at <paramref name="height"/>.</summary>
    public static GridPlane XY(double height) => new(XYKind, height);

    /// <summary>Whether this is the XZ plane.</summary>
    public bool IsXZ => Kind == XZKind;

    /// <summary>The height of an XY plane; 0 for the XZ plane.</summary>
    public double Height { get; }

    internal int Kind { get; }
}
