using System.Drawing;
using ManagedWrappers;

namespace FieldViews;

/// <summary>The single charge: on the left the oblique drawing of space with the charge's path, its
/// position and the vectors at the observation point; on the right the field in the XZ plane. One
/// picture per time step over one period of the motion.</summary>
internal static class ChargeViews
{
    private const double Width = 1240;
    private const double Height = 740;
    private const double PanelTop = 84;
    private const double PanelSize = 560;
    private const double LeftPanel = 40;
    private const double RightPanel = 640;

    /// <summary>What the library returned for one time: the charge's drawn position and height, the
    /// three drawn vectors at the observation point, and the planar field on the grid.</summary>
    private sealed record Frame(double Time, PointF ChargeAt, float Z, PointF Magnetic, PointF Derivative, PointF Flux, GridArrow[] Grid);

    private sealed record GridArrow(PointF At, PointF Direction, double Strength);

    /// <summary>The parts of the oblique drawing that do not change with time.</summary>
    /// <remarks>The observer's foot in the XY plane and the foot's projection on the x axis give the
    /// eye the point's place in space.</remarks>
    private sealed record Scene(PointF Center, PointF XAxis, PointF YAxis, PointF ZAxis, PointF PathTop, PointF PathBottom,
        PointF Observer, PointF ObserverFoot, PointF ObserverOnXAxis);

    public static PageSection Render(Options o)
    {
        using var field = new ChargeField(o.Charge, o.ChargeAmplitude, o.ChargeFrequency);
        using var projected = new ProjectedFieldsWrapper(o.Charge, o.ChargeAmplitude, o.ChargeFrequency, 0.0, 0.0);

        var period = 2 * Math.PI / o.ChargeFrequency;
        var times = Enumerable.Range(0, o.Frames).Select(k => o.Time + k * period / o.Frames).ToArray();

        // Points of space are drawn through the library's own projection: set as the observation
        // point, read back as its drawing position.
        PointF Draw(double x, double y, double z)
        {
            projected.SetObservationPoint(x, y, z);
            return projected.GetObservationPoint();
        }
        var chargeAt = times.Select(t => Draw(0, 0, field.ZCoordinate(t))).ToArray();
        var scene = new Scene(projected.CenterOffset(), projected.XAxisDirection(), projected.YAxisDirection(), projected.ZAxisDirection(),
            PathTop: Draw(0, 0, o.ChargeAmplitude), PathBottom: Draw(0, 0, -o.ChargeAmplitude),
            Observer: Draw(o.ObserverX, o.ObserverY, o.ObserverZ), ObserverFoot: Draw(o.ObserverX, o.ObserverY, 0),
            ObserverOnXAxis: Draw(o.ObserverX, 0, 0));

        projected.SetObservationPoint(o.ObserverX, o.ObserverY, o.ObserverZ);
        var frames = times.Select((t, k) => new Frame(t, chargeAt[k], field.ZCoordinate(t),
            projected.GetProjectedMagneticField(t), projected.GetProjectedElectricFieldDerivative(t), projected.GetPointingVector(t),
            Grid(field, t, o))).ToList();

        var pictures = frames.Select((f, k) => new Picture(
            k == 0 ? "charge.svg" : $"frames/charge-{k:000}.svg",
            DrawFrame(f, frames, scene, o),
            $"t = {Format.Value(f.Time)}")).ToList();
        return new PageSection("Single oscillating charge",
            $"Charge q = {Format.Value(o.Charge)} moving as A·cos(ωt) along z (A = {Format.Value(o.ChargeAmplitude)}, ω = {Format.Value(o.ChargeFrequency)}), over one period of its motion.",
            [new Figure(pictures)]);
    }

    /// <summary>The field at the cell centres of an n × n grid. With n even, the default, no centre
    /// lies on the z axis, where the charge itself passes.</summary>
    private static GridArrow[] Grid(ChargeField field, double t, Options o)
    {
        var n = o.GridCells;
        var cell = 2 * o.GridExtent / n;
        var arrows = new GridArrow[n * n];
        for (var i = 0; i < n; i++)
        {
            for (var j = 0; j < n; j++)
            {
                var x = -o.GridExtent + (i + 0.5) * cell;
                var z = -o.GridExtent + (j + 0.5) * cell;
                arrows[i * n + j] = new GridArrow(new PointF((float)x, (float)z), field.ElectricFieldNormalized(t, x, z),
                    Panel.Length(field.ElectricField(t, x, z)));
            }
        }
        return arrows;
    }

    private static string DrawFrame(Frame f, List<Frame> all, Scene scene, Options o)
    {
        var title = $"Oscillating charge at t = {Format.Value(f.Time)}";
        var svg = new SvgWriter(Width, Height, title);
        svg.Text(LeftPanel, 26, title, 16, bold: true);
        svg.Text(LeftPanel, 48,
            $"q = {Format.Value(o.Charge)}, A = {Format.Value(o.ChargeAmplitude)}, ω = {Format.Value(o.ChargeFrequency)} · charge at z = {Format.Value(f.Z)} · observation point ({Format.Value(o.ObserverX)}, {Format.Value(o.ObserverY)}, {Format.Value(o.ObserverZ)})",
            12, "start", Palette.Tick);
        DrawOblique(svg, f, all, scene, o);
        DrawPlanar(svg, f, all, o);
        return svg.ToSvg();
    }

    private static void DrawOblique(SvgWriter svg, Frame f, List<Frame> all, Scene scene, Options o)
    {
        var axisLength = 1.25 * new[] { o.ChargeAmplitude, Math.Abs(o.ObserverX), Math.Abs(o.ObserverY), Math.Abs(o.ObserverZ), 0.5 }.Max();
        var reach = new[] { scene.XAxis, scene.YAxis, scene.ZAxis }
            .SelectMany(d => new[] { Math.Abs(d.X), Math.Abs(d.Y) }).Max() * axisLength;
        var extent = 1.15 * Math.Max(reach, new[] { scene.Observer.X - scene.Center.X, scene.Observer.Y - scene.Center.Y }.Max(Math.Abs));
        // The projection draws x to the right, y up and z towards the viewer, down to the left.
        var panel = new Panel(LeftPanel, PanelTop, PanelSize, extent);
        panel.Frame(svg);
        svg.Text(LeftPanel, PanelTop - 8, "Oblique view of space", 13, bold: true);

        foreach (var (direction, name) in new[] { (scene.XAxis, "x"), (scene.YAxis, "y"), (scene.ZAxis, "z") })
        {
            var (x0, y0) = panel.Map(scene.Center);
            var (dx, dy) = panel.Offset(direction, panel.Scale * axisLength);
            svg.Line(x0, y0, x0 - 0.6 * dx, y0 - 0.6 * dy, Palette.Grid, 1, "4 4");
            svg.Arrow(x0, y0, x0 + dx, y0 + dy, Palette.Axis, 1.2);
            var (lx, ly) = panel.Offset(direction, panel.Scale * axisLength * 1.07);
            svg.Text(x0 + lx, y0 + ly + 5, name, 14, "middle", Palette.Axis, bold: true);
        }

        var (tx, ty) = panel.Map(scene.PathTop);
        var (bx, by) = panel.Map(scene.PathBottom);
        svg.Line(tx, ty, bx, by, Palette.Dipole, 4);
        svg.Text(tx - 14, ty + 18, $"charge path, z = ±{Format.Value(o.ChargeAmplitude)}", 11, "end", Palette.Tick);
        Charge(svg, panel.Map(f.ChargeAt), o.Charge);

        var (ox, oy) = panel.Map(scene.Observer);
        var (fx, fy) = panel.Map(scene.ObserverFoot);
        var (ax, ay) = panel.Map(scene.ObserverOnXAxis);
        svg.Polyline([(ox, oy), (fx, fy), (ax, ay)], Palette.Ring, 1);
        svg.Circle(fx, fy, 2, Palette.Ring, Palette.Ring);
        svg.Circle(ox, oy, 4, Palette.Axis, "white", 1.5);
        svg.Text(ox + 8, oy - 8, "P", 13, "start", Palette.Axis, bold: true);

        // Each kind of vector has its own unit, so each is scaled by its own longest value over the period.
        var longest = 0.3 * PanelSize;
        var vectors = new (Func<Frame, PointF> Pick, string Colour, string Series, string Name)[]
        {
            (x => x.Magnetic, Palette.Magnetic, "charge-magnetic", "magnetic field B"),
            (x => x.Derivative, Palette.Derivative, "charge-derivative", "field derivative ∂E/∂t"),
            (x => x.Flux, Palette.Flux, "charge-flux", "energy flux S"),
        };
        var legendY = PanelTop + PanelSize + 28;
        foreach (var (pick, colour, series, name) in vectors)
        {
            var pixelsPerUnit = Panel.FitScale(all.Select(pick), longest);
            var (dx, dy) = panel.Offset(pick(f), pixelsPerUnit);
            svg.Arrow(ox, oy, ox + dx, oy + dy, colour, 2.2, series);
            svg.Arrow(LeftPanel, legendY, LeftPanel + 30, legendY, colour, 2.2);
            svg.Text(LeftPanel + 38, legendY + 4, $"{name} (drawn length {Format.Magnitude(Panel.Length(pick(f)))})", 12);
            legendY += 20;
        }
        svg.Text(LeftPanel + 300, PanelTop + PanelSize + 32, "Each vector is scaled to its own", 11, "start", Palette.Tick);
        svg.Text(LeftPanel + 300, PanelTop + PanelSize + 46, "largest length over the period.", 11, "start", Palette.Tick);
    }

    private static void DrawPlanar(SvgWriter svg, Frame f, List<Frame> all, Options o)
    {
        var panel = new Panel(RightPanel, PanelTop, PanelSize, o.GridExtent * 1.06);
        panel.Frame(svg);
        panel.Axes(svg, "x", "z");
        svg.Text(RightPanel, PanelTop - 8, "Electric field in the XZ plane", 13, bold: true);

        // One colour scale for all frames, logarithmic because the field falls off as 1/r².
        var strengths = all.SelectMany(x => x.Grid).Select(g => g.Strength).Where(s => double.IsFinite(s) && s > 0).DefaultIfEmpty(1).ToArray();
        var (weakest, strongest) = (Math.Log(strengths.Min()), Math.Log(strengths.Max()));
        double Fraction(double s) => strongest > weakest && s > 0 ? (Math.Log(s) - weakest) / (strongest - weakest) : 1;

        var arrowPixels = 0.8 * panel.Scale * 2 * o.GridExtent / o.GridCells;
        foreach (var g in f.Grid)
        {
            var (cx, cy) = panel.Map(g.At);
            var (dx, dy) = panel.Offset(g.Direction, arrowPixels);
            svg.Arrow(cx - dx / 2, cy - dy / 2, cx + dx / 2, cy + dy / 2, Palette.Strength(Fraction(g.Strength)), 1.5, "charge-field-grid");
        }

        var (tx, ty) = panel.Map(0, o.ChargeAmplitude);
        var (bx, by) = panel.Map(0, -o.ChargeAmplitude);
        svg.Line(tx, ty, bx, by, Palette.Dipole, 4);
        Charge(svg, panel.Map(0, f.Z), o.Charge);

        var barY = PanelTop + PanelSize + 22;
        svg.ColourBar(RightPanel, barY, 260, 12, Palette.Strength);
        svg.Text(RightPanel, barY + 28, Format.Magnitude(Math.Exp(weakest)), 11, "start", Palette.Tick);
        svg.Text(RightPanel + 260, barY + 28, Format.Magnitude(Math.Exp(strongest)), 11, "end", Palette.Tick);
        svg.Text(RightPanel + 276, barY + 10, "|E|, logarithmic; arrows show the direction only", 12);
    }

    private static void Charge(SvgWriter svg, (double X, double Y) at, double charge)
    {
        svg.Circle(at.X, at.Y, 9, "#111", charge > 0 ? "#f2c94c" : "#7fb3d5", 1.5);
        svg.Text(at.X, at.Y + 4.5, charge > 0 ? "+" : "−", 14, "middle", "#111", bold: true);
    }
}
