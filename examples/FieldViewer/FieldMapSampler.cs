using ManagedWrappers;

namespace FieldViewer;

/// <summary>The dipole's instantaneous field over a grid of the XZ plane, for the map behind the
/// XZ view. The one place that samples the plane, so that a batch evaluation can replace the loop.</summary>
internal static class FieldMapSampler
{
    /// <summary>Writes the magnetic field at time <paramref name="t"/> (its y component, the one
    /// perpendicular to the plane) at every point of <paramref name="grid"/> into
    /// <paramref name="destination"/>, row by row: point (i, j) = (x, z) at index j·Columns + i.</summary>
    public static void Fill(VeloraAPI api, double t, PlaneGrid grid, Span<float> destination)
    {
        if ((ulong)destination.Length < grid.PointCount)
        {
            throw new ArgumentException($"the map needs {grid.PointCount} values, the buffer holds {destination.Length}", nameof(destination));
        }
        var index = 0;
        for (var j = 0u; j < grid.Rows; j++)
        {
            var z = grid.OriginY + j * grid.SpacingY;
            for (var i = 0u; i < grid.Columns; i++)
            {
                destination[index++] = api.XZPlaneGetMagneticField(t, grid.OriginX + i * grid.SpacingX, 0.0, z);
            }
        }
    }
}
