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

    /// <summary>The signed electric field at one grid point and its size.</summary>
    private sealed record GridArrow(PointF At, PointF Field, double Strength);

    /// <summary>The parts of the oblique drawing that do not change with time.</summary>
    /// <remarks>The observer's foot in the XY plane and the foot's projection on the x axis give the
    /// eye the point's place in space.</remarks>
    private sealed record Scene(PointF Center, PointF XAxis, PointF YAxis, PointF ZAxis, PointF PathTop, PointF PathBottom,
        PointF Observer, PointF ObserverFoot, PointF ObserverOnXAxis);

    /// <summary>A vector at the observation point that is not zero is never drawn shorter than this
    /// many pixels, so that its direction can be read.</summary>
    private const double MinimumArrow = 18;

    public static PageSection Render(Options o)
    {
        using var field = new ChargeField(o.Charge, o.ChargeAmplitude, o.ChargeFrequency);
        using var projected = new ProjectedFieldsWrapper(o.Charge, o.ChargeAmplitude, o.ChargeFrequency, 0.0, 0.0);

        var period = Period.Of(o.ChargeFrequency, o.Time, o.Frames, "charge's");
        var times = Enumerable.Range(0, o.Frames).Select(period.Time).ToArray();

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
        Finite.Require(chargeAt, "the charge's drawn positions");
        Finite.Require([scene.PathTop, scene.PathBottom, scene.Observer, scene.ObserverFoot, scene.ObserverOnXAxis],
            "the drawn positions of the charge's path and of the observation point");

        projected.SetObservationPoint(o.ObserverX, o.ObserverY, o.ObserverZ);
        var frames = times.Select((t, k) => new Frame(t, chargeAt[k], field.ZCoordinate(t),
            projected.GetProjectedMagneticField(t), projected.GetProjectedElectricFieldDerivative(t), projected.GetPointingVector(t),
            Grid(field, t, o))).ToList();
        foreach (var f in frames)
        {
            var at = $"at t = {Format.Value(f.Time)}";
            Finite.Require([f.Magnetic, f.Derivative, f.Flux],
                $"the vectors at the observation point {at}");
            Finite.Require(f.Grid.Select(g => g.Field), $"the charge's field on the grid {at}");
            Finite.Require(f.Grid.Select(g => g.At), "the grid points of the planar field");
        }

        var pictures = frames.Select((f, k) => new Picture(
            k == 0 ? "charge.svg" : $"frames/charge-{k:000}.svg",
            DrawFrame(f, frames, scene, period, o),
            period.Caption(k), period.Time(k), period.Length)).ToList();
        return new PageSection("Single oscillating charge",
            $"Charge q = {Format.Value(o.Charge)} moving as A·cos(ωt) along z (A = {Format.Value(o.ChargeAmplitude)}, ω = {Format.Value(o.ChargeFrequency)}), over one period of its motion, T = 2π/ω = {Format.Value(period.Length)}.",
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
                var e = field.ElectricField(t, x, z);
                arrows[i * n + j] = new GridArrow(new PointF((float)x, (float)z), e, Panel.Length(e));
            }
        }
        return arrows;
    }

    private static string DrawFrame(Frame f, List<Frame> all, Scene scene, Period period, Options o)
    {
        var title = $"Oscillating charge at t = {Format.Value(f.Time)}";
        var svg = new SvgWriter(Width, Height, title);
        svg.Text(LeftPanel, 26, title, 16, bold: true);
        svg.Text(LeftPanel, 48,
            $"q = {Format.Value(o.Charge)}, A = {Format.Value(o.ChargeAmplitude)}, ω = {Format.Value(o.ChargeFrequency)}, period T = {Format.Value(period.Length)} · charge at z = {Format.Value(f.Z)} · observation point P = ({Format.Value(o.ObserverX)}, {Format.Value(o.ObserverY)}, {Format.Value(o.ObserverZ)})",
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
        var labels = new LabelPlacer();

        var (ox, oy) = panel.Map(scene.Observer);
        // Each kind of vector has its own unit, so each is scaled by its own longest value over the period.
        var longest = 0.3 * PanelSize;
        var vectors = new (Func<Frame, PointF> Pick, string Colour, string Series, string Name)[]
        {
            (x => x.Magnetic, Palette.Magnetic, "charge-magnetic", "magnetic field B"),
            (x => x.Derivative, Palette.Derivative, "charge-derivative", "field derivative ∂E/∂t"),
            (x => x.Flux, Palette.Flux, "charge-flux", "flux vector ∂E/∂t × B"),
        };
        var drawn = vectors.Select(v =>
        {
            // As long as the panel lets every frame's vector stay inside it.
            var pixelsPerUnit = all.Select(v.Pick).Aggregate(Panel.FitScale(all.Select(v.Pick), longest), (scale, vector) =>
            {
                var (sx, sy) = panel.Offset(vector, 1);
                return Math.Min(scale, panel.Reach(ox, oy, sx, sy, 6));
            });
            var value = v.Pick(f);
            var size = Panel.Length(value);
            var clamped = size > 0 && size * pixelsPerUnit < MinimumArrow;
            var (dx, dy) = panel.Offset(value, clamped ? MinimumArrow / size : pixelsPerUnit);
            labels.AddArrow(ox, oy, ox + dx, oy + dy);
            return (v, pixelsPerUnit, size, clamped, dx, dy);
        }).ToList();

        var (tx, ty) = panel.Map(scene.PathTop);
        var (bx, by) = panel.Map(scene.PathBottom);
        var (qx, qy) = panel.Map(f.ChargeAt);
        labels.AddSegment(tx, ty, bx, by);
        labels.AddDisc(qx, qy, 10);
        labels.AddDisc(ox, oy, 5);

        foreach (var (direction, name) in new[] { (scene.XAxis, "x"), (scene.YAxis, "y"), (scene.ZAxis, "z") })
        {
            var (x0, y0) = panel.Map(scene.Center);
            var (dx, dy) = panel.Offset(direction, panel.Scale * axisLength);
            svg.Line(x0, y0, x0 - 0.6 * dx, y0 - 0.6 * dy, Palette.Grid, 1, "4 4");
            svg.Arrow(x0, y0, x0 + dx, y0 + dy, Palette.Axis, 1.2);
            var (lx, ly) = panel.Offset(direction, panel.Scale * axisLength * 1.08);
            var (ex, ey) = (x0 + lx, y0 + ly + 5);
            labels.Place(svg, name, 14, Palette.Axis, true, (ex, ey, "middle"), (ex + 12, ey, "start"), (ex - 12, ey, "end"), (ex, ey - 14, "middle"), (ex, ey + 14, "middle"));
        }

        svg.Line(tx, ty, bx, by, Palette.Dipole, 4);
        var pathLabel = $"charge path, z = ±{Format.Value(o.ChargeAmplitude)}";
        labels.Place(svg, pathLabel, 11, Palette.Tick, false, (tx - 14, ty + 18, "end"), (tx + 14, ty + 18, "start"), (bx - 14, by - 8, "end"), (bx + 14, by - 8, "start"));
        Charge(svg, (qx, qy), o.Charge);

        var (fx, fy) = panel.Map(scene.ObserverFoot);
        var (ax, ay) = panel.Map(scene.ObserverOnXAxis);
        svg.Polyline([(ox, oy), (fx, fy), (ax, ay)], Palette.Ring, 1);
        labels.AddSegment(ox, oy, fx, fy);
        labels.AddSegment(fx, fy, ax, ay);
        svg.Circle(fx, fy, 2, Palette.Ring, Palette.Ring);
        svg.Circle(ox, oy, 4, Palette.Axis, "white", 1.5);
        labels.Place(svg, "P", 13, Palette.Axis, true, LabelPlacer.Around(ox, oy));

        foreach (var (v, _, _, clamped, dx, dy) in drawn)
        {
            svg.Arrow(ox, oy, ox + dx, oy + dy, v.Colour, 2.2, v.Series, clamped);
        }

        var legend = new Legend(svg, LeftPanel, PanelTop + PanelSize + 28);
        foreach (var (v, pixelsPerUnit, size, _, _, _) in drawn)
        {
            legend.ScaleRow(pixelsPerUnit, v.Colour, $"{v.Name} at P, its drawing measures {Format.Magnitude(size)}");
        }
        if (drawn.Any(d => d.clamped))
        {
            legend.Row($"open head: too short to read at its scale, drawn {Format.Value(MinimumArrow)} px long", (x, y) => svg.Arrow(x, y, x + 34, y, Palette.Flux, 2.2, clamped: true));
        }
        legend.Row("Each vector has its own scale, fitted to its largest size over the period.", fill: Palette.Tick);
    }

    private static void DrawPlanar(SvgWriter svg, Frame f, List<Frame> all, Options o)
    {
        var panel = new Panel(RightPanel, PanelTop, PanelSize, o.GridExtent * 1.06);
        panel.Frame(svg);
        panel.Axes(svg, "x", "z");
        svg.Text(RightPanel, PanelTop - 8, "Electric field E in the XZ plane", 13, bold: true);

        // One colour scale for all frames, logarithmic because the field falls off as 1/r².
        var strengths = all.SelectMany(x => x.Grid).Select(g => g.Strength).Where(s => s > 0).DefaultIfEmpty(1).ToArray();
        var (weakest, strongest) = (Math.Log(strengths.Min()), Math.Log(strengths.Max()));
        double Fraction(double s) => strongest > weakest && s > 0 ? (Math.Log(s) - weakest) / (strongest - weakest) : 1;

        // Every arrow has one length: the colour tells the strength, the direction is the field's own.
        var arrowPixels = 0.8 * panel.Scale * 2 * o.GridExtent / o.GridCells;
        foreach (var g in f.Grid)
        {
            var (cx, cy) = panel.Map(g.At);
            var (dx, dy) = g.Strength > 0 ? panel.Offset(g.Field, arrowPixels / g.Strength) : (0, 0);
            svg.Arrow(cx - dx / 2, cy - dy / 2, cx + dx / 2, cy + dy / 2, Palette.Strength(Fraction(g.Strength)), 1.5, "charge-field-grid");
        }

        var (tx, ty) = panel.Map(0, o.ChargeAmplitude);
        var (bx, by) = panel.Map(0, -o.ChargeAmplitude);
        svg.Line(tx, ty, bx, by, Palette.Dipole, 4);
        Charge(svg, panel.Map(0, f.Z), o.Charge);

        var barY = panel.Below - 10;
        svg.ColourBar(RightPanel, barY, 260, 12, Palette.Strength);
        svg.Text(RightPanel, barY + 28, Format.Magnitude(Math.Exp(weakest)), 11, "start", Palette.Tick);
        svg.Text(RightPanel + 260, barY + 28, Format.Magnitude(Math.Exp(strongest)), 11, "end", Palette.Tick);
        var legend = new Legend(svg, RightPanel - Legend.SampleWidth - 10, barY + 50);
        legend.Row("colour: the field's size |E|, on a logarithmic scale over the period");
        legend.Row(o.Charge > 0 ? "arrows: the direction of E, away from the positive charge" : "arrows: the direction of E, towards the negative charge");
    }

    /// <summary>The charge as a disc with its sign drawn in lines.</summary>
    private static void Charge(SvgWriter svg, (double X, double Y) at, double charge)
    {
        svg.Circle(at.X, at.Y, 9, "#111", charge > 0 ? "#f2c94c" : "#7fb3d5", 1.5);
        svg.Line(at.X - 5, at.Y, at.X + 5, at.Y, "#111", 2);
        if (charge > 0)
        {
            svg.Line(at.X, at.Y - 5, at.X, at.Y + 5, "#111", 2);
        }
    }
}
