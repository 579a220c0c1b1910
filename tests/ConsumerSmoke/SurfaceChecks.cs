using System;
using System.Drawing;
using ManagedWrappers;

/// <summary>The surfaces beyond the first API, through the public API only: a dipole quantity on a
/// grid beside the same points one by one, the complete dipole and the moving charge on grids
/// beside their point queries, and the field lines of both, with a refused refill that must leave
/// the lines as they were. Each check reports through <c>check(what, expected, actual, tolerance)</c>.</summary>
internal static class SurfaceChecks
{
    public static void Run(Action<string, double, double, double> check)
    {
        // The native library that was loaded (from the package's runtimes/ folder, or beside the
        // program) is the one this assembly was built with.
        Console.WriteLine($"managed {VeloraVersion.Managed}, native {VeloraVersion.NativeText} (interface {VeloraVersion.NativeAbi})");
        check("native major version", VeloraVersion.Managed.Major, VeloraVersion.Native.Major, 0);
        check("native minor version", VeloraVersion.Managed.Minor, VeloraVersion.Native.Minor, 0);
        check("native patch version", VeloraVersion.Managed.Build, VeloraVersion.Native.Build, 0);
        check("native interface version", VeloraVersion.Abi, VeloraVersion.NativeAbi, 0);

        var grid = new PlaneGrid(-2, -2, 0.5, 0.5, 9, 9);
        int n = (int)grid.PointCount;

        using (var dipole = new EMField(2 * Math.PI, 1))
        {
            var values = new double[3 * n];
            check("dipole grid points written", n, dipole.EvaluateGrid(DipoleQuantity.ElectricField, 0.3, GridPlane.XZ, grid, VectorComponents.All, values), 0);
            var one = new double[3];
            dipole.EvaluatePositions(DipoleQuantity.ElectricField, 0.3, [new Position(0.5, 0, 1.5)], VectorComponents.All, one);
            int k = 3 * (7 * 9 + 5);  // row 7 (z = 1.5), column 5 (x = 0.5)
            check("dipole grid E_z at (0.5, 1.5) against the point", one[2], values[k + 2], 1e-12 * Math.Abs(one[2]));
        }

        using (var complete = new CompleteDipoleField(2 * Math.PI, 1))
        {
            var e = new double[2 * n];
            check("complete dipole grid points written", n, complete.EvaluateGrid(CompleteDipoleQuantity.ElectricField, 0.3, GridPlane.XZ, grid, VectorComponents.XZ, e.AsSpan()), 0);
            PointF point = complete.ElectricField(0.3, 0.5, 1.5);
            int k = 2 * (7 * 9 + 5);
            check("complete dipole grid E_x against the point", point.X, e[k], 1e-6 * Math.Abs(point.X));

            using var lines = new FieldLines();
            var contour = new PlaneGrid(-2, -2, 4.0 / 80, 4.0 / 80, 81, 81);
            complete.CalculateFieldLines(0.3, contour, 1.0, 6, 0.1, lines);
            check("complete dipole has field lines", 1, lines.Count > 0 ? 1 : 0, 0);
            PointF[] first = lines.GetLine(0);
            double level = complete.StreamFunction(0.3, first[0].X, first[0].Y);
            check("a dipole line lies on a level of +-k", 0, Math.Abs(Math.Abs(level) - Math.Round(Math.Abs(level))), 1e-4);

            // A refused refill leaves the lines as they were.
            int before = lines.Count;
            try
            {
                using var overflowing = new CompleteDipoleField(1e308, 1, 10);
                overflowing.CalculateFieldLines(0, contour, 1.0, 6, 0, lines);
                check("an overflowing wave's lines are refused", 1, 0, 0);
            }
            catch (ArgumentException ex)
            {
                Console.WriteLine($"ok   an overflowing wave's lines are refused: {ex.Message}");
            }
            check("refused lines left as they were", before, lines.Count, 0);
        }

        using (var charge = new RetardedChargeField(1, 1, 0.5, 1))
        {
            var b = new double[n];
            check("charge grid points written", n, charge.EvaluateGrid(RetardedChargeQuantity.MagneticField, 1.1, GridPlane.XZ, grid, VectorComponents.Y, b.AsSpan()), 0);
            check("charge grid B_y against the point", charge.MagneticField(1.1, 0.5, 1.5), b[7 * 9 + 5], 1e-6 * Math.Abs(b[7 * 9 + 5]));

            using var lines = new FieldLines();
            charge.CalculateFieldLines(1.1, -3, -3, 3, 3, 12, 0.05, lines, 1e-6, 500);
            check("charge field lines", 12, lines.Count, 0);
            PointF start = lines.GetLine(0)[0];
            double z = charge.ZCoordinate(1.1);
            check("a charge line starts on the seed circle", 0.05, Math.Sqrt(start.X * start.X + (start.Y - z) * (start.Y - z)), 1e-6);
        }
    }
}
