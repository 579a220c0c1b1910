using ManagedWrappers;

namespace FieldViewer;

/// <summary>The viewer's every use of the library's grid calls, one batch call per grid and frame:
/// the dipole's map behind the XZ view (radiation terms or complete field) and the charge's field
/// at the centres of its cells (instantaneous or retarded).</summary>
internal static class FieldMapSampler
{
    /// <summary>Writes the radiation terms' magnetic field at time <paramref name="t"/> (its y
    /// component, the one perpendicular to the plane) at every point of <paramref name="grid"/>
    /// into <paramref name="destination"/>, row by row: point (i, j) = (x, z) at index j·Columns + i.</summary>
    public static void Fill(EMField dipole, double t, PlaneGrid grid, Span<float> destination) =>
        dipole.EvaluateGridParallel(DipoleQuantity.MagneticField, t, GridPlane.XZ, grid, VectorComponents.Y, Exactly(grid, 1, destination), Threads(grid));

    /// <summary>As the other form, with the complete field's magnetic field.</summary>
    public static void Fill(CompleteDipoleField dipole, double t, PlaneGrid grid, Span<float> destination) =>
        dipole.EvaluateGridParallel(CompleteDipoleQuantity.MagneticField, t, GridPlane.XZ, grid, VectorComponents.Y, Exactly(grid, 1, destination), Threads(grid));

    /// <summary>The charge's instantaneous planar electric field (x, z) at every grid point.</summary>
    public static void Fill(ChargeField charge, double t, PlaneGrid grid, Span<float> destination) =>
        charge.EvaluateGrid(ChargePlaneQuantity.ElectricField, t, grid, Exactly(grid, 2, destination));

    /// <summary>The charge's exact retarded electric field (x, z) at every grid point.</summary>
    public static void Fill(RetardedChargeField charge, double t, PlaneGrid grid, Span<float> destination) =>
        charge.EvaluateGrid(RetardedChargeQuantity.ElectricField, t, GridPlane.XZ, grid, VectorComponents.XZ, Exactly(grid, 2, destination));

    // A map of 256² points takes about 4 ms on one core, a frame's whole budget: from this size on
    // its rows are shared by two threads of the pool (the same values as from one), never more, so
    // that one frame holds at most two cores for it.
    internal const ulong SharedFrom = 1 << 15;

    private static int Threads(PlaneGrid grid) => grid.PointCount >= SharedFrom ? 2 : 1;

    private static Span<float> Exactly(PlaneGrid grid, int perPoint, Span<float> destination) =>
        (ulong)destination.Length >= (ulong)perPoint * grid.PointCount
            ? destination[..(int)((ulong)perPoint * grid.PointCount)]
            : throw new ArgumentException($"the grid needs {(ulong)perPoint * grid.PointCount} values, the buffer holds {destination.Length}", nameof(destination));
}
