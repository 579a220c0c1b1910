using ManagedWrappers;

namespace FieldViewer;

/// <summary>The dipole's instantaneous field over a grid of the XZ plane, for the map behind the
/// XZ view: one batch call per frame, of the radiation terms or of the complete field.</summary>
internal static class FieldMapSampler
{
    /// <summary>Writes the radiation terms' magnetic field at time <paramref name="t"/> (its y
    /// component, the one perpendicular to the plane) at every point of <paramref name="grid"/>
    /// into <paramref name="destination"/>, row by row: point (i, j) = (x, z) at index j·Columns + i.</summary>
    public static void Fill(EMField dipole, double t, PlaneGrid grid, Span<float> destination) =>
        dipole.EvaluateGrid(DipoleQuantity.MagneticField, t, GridPlane.XZ, grid, VectorComponents.Y, Exactly(grid, destination));

    /// <summary>As the other form, with the complete field's magnetic field.</summary>
    public static void Fill(CompleteDipoleField dipole, double t, PlaneGrid grid, Span<float> destination) =>
        dipole.EvaluateGrid(CompleteDipoleQuantity.MagneticField, t, GridPlane.XZ, grid, VectorComponents.Y, Exactly(grid, destination));

    private static Span<float> Exactly(PlaneGrid grid, Span<float> destination) =>
        (ulong)destination.Length >= grid.PointCount
            ? destination[..(int)grid.PointCount]
            : throw new ArgumentException($"the map needs {grid.PointCount} values, the buffer holds {destination.Length}", nameof(destination));
}
