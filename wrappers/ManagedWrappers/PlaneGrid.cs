using System.Runtime.InteropServices;

namespace ManagedWrappers;

/// <summary>
/// A regular grid of a plane: point (i, j) is (OriginX + i·SpacingX, OriginY + j·SpacingY) for
/// i &lt; <see cref="Columns"/> and j &lt; <see cref="Rows"/>. Results over a grid are stored row by
/// row, point (i, j) at index j·Columns + i. Laid out as the C interface's velora_plane_grid.
/// </summary>
[StructLayout(LayoutKind.Sequential)]
public readonly record struct PlaneGrid(double OriginX, double OriginY, double SpacingX, double SpacingY, uint Columns, uint Rows)
{
    /// <summary>The number of grid points, Columns·Rows, formed without overflow.</summary>
    public ulong PointCount => (ulong)Columns * Rows;
}
