using System.Drawing;
using ManagedWrappers;

namespace FieldViews;

/// <summary>The dipole's views: the XZ plane along the phase surface (one frame per time step) and
/// along the equal-intensity surface, the XY-plane sections of both, and the radiation pattern.</summary>
internal static class DipoleViews
{
    private const double Width = 640;
    private const double Height = 720;
    private const double PanelLeft = 40;
    private const double PanelTop = 62;
    private const double PanelSize = 560;

    /// <summary>The results of one CalculateFieldAmplitudes in the XZ plane, as the facade returned
    /// them, with the surface's radius and, for the phase surface, the time and the dipole moment.</summary>
    private sealed record XzLine(PointF[] Origins, PointF[] Electric, float[] Magnetic, float MagneticMaximum, float Radius, double Time, double DipoleMoment);

    /// <summary>The XY-plane rings of one CalculateFieldAmplitudes. The facade's list of electric
    /// amplitudes keeps one component only, so the full radial vectors come from the point query at
    /// each origin point; the list still fixes how many there are.</summary>
    private sealed record XyRings(PointF[] Origins, PointF[] Electric, PointF[] Magnetic, float[] Radii);

    /// <summary>How XZ pictures are drawn: the model half-width shown, pixels per unit of electric
    /// amplitude, and the magnetic value that gets the largest marker. Frames share one, so that the
    /// front visibly moves out and its amplitudes visibly fall off.</summary>
    private sealed record XzStyle(double Extent, double PixelsPerUnit, double MarkerReference);

    public static IReadOnlyList<PageSection> Render(VeloraAPI api, Options o)
    {
        api.SetWaveData(o.WaveFrequency, o.WaveSpeed);
        // The second argument (a step) has no effect on any result of the facade.
        api.SetUpXYPlane(o.PlaneHeight, 0.0);

        var period = 2 * Math.PI / o.WaveFrequency;
        var phase = Enumerable.Range(0, o.Frames).Select(k =>
        {
            var t = o.Time + k * period / o.Frames;
            api.CalculatePhaseSurface(t);
            api.CalculateFieldAmplitudes(o.LineSteps, o.RingPoints);
            return (Line: ReadXz(api, api.XZPlanePhaseSurfaceRadius(), t, api.GetCurrentDipoleMoment(t)),
                Rings: ReadXy(api, o.PlaneHeight, [api.XYPlanePhaseSurfaceRadius()]));
        }).ToList();

        api.CalculateEqualIntensitySurface(o.Intensity);
        api.CalculateFieldAmplitudes(o.LineSteps, o.RingPoints);
        var intensityLine = ReadXz(api, api.XZPlaneEqualIntensitySurfaceRadius(), double.NaN, double.NaN);
        var intensityRings = ReadXy(api, o.PlaneHeight,
            [api.XYPlaneEqualIntensitySurfaceInnerRadius(), api.XYPlaneEqualIntensitySurfaceOuterRadius()]);

        var pattern = api.PlotIntensity(o.PolarPoints);

        var wave = $"ω = {Format.Value(o.WaveFrequency)}, c = {Format.Value(o.WaveSpeed)}";
        var time = $"t = {Format.Value(o.Time)}";
        var intensity = $"I = {Format.Value(o.Intensity)}";
        var plane = $"XY plane z = {Format.Value(o.PlaneHeight)}";
        var phaseStyle = StyleFor(phase.Select(p => p.Line).ToList(), 1, o.PlaneHeight);
        var intensityStyle = StyleFor([intensityLine], 2, o.PlaneHeight);
        return
        [
            new PageSection("Dipole, XZ plane",
                $"The plane of the dipole axis ({wave}). Left: the wave front over one period; right: the line of equal intensity {Format.Value(o.Intensity)}. " +
                "Red: electric amplitude; blue rings: magnetic amplitude, perpendicular to the plane.",
                [
                    new Figure(phase.Select((p, k) => new Picture(
                        k == 0 ? "dipole-xz-phase.svg" : $"frames/dipole-xz-phase-{k:000}.svg",
                        DrawXz(p.Line, phaseStyle, o, $"Dipole, XZ plane: phase surface at t = {Format.Value(p.Line.Time)}",
                            $"{wave} · surface radius r = {Format.Value(p.Line.Radius)} · dipole moment p(t) = {Format.Value(p.Line.DipoleMoment)}"),
                        $"t = {Format.Value(p.Line.Time)}")).ToList()),
                    new Figure(new Picture("dipole-xz-intensity.svg",
                        DrawXz(intensityLine, intensityStyle, o, $"Dipole, XZ plane: equal-intensity surface, {intensity}",
                            $"{wave} · each circle has radius R = {Format.Value(intensityLine.Radius)}"),
                        $"equal-intensity surface, {intensity}")),
                ]),
            new PageSection($"Dipole, {plane}",
                "Where the surfaces cut the plane: electric amplitudes point along the radius, magnetic ones around the ring.",
                [
                    new Figure(new Picture("dipole-xy-phase.svg",
                        DrawXy(phase[0].Rings, o, $"Dipole, {plane}: phase surface at {time}",
                            $"{wave} · ring radius ρ = {Format.Value(phase[0].Rings.Radii[0])}"),
                        $"phase surface at {time}")),
                    new Figure(new Picture("dipole-xy-intensity.svg",
                        DrawXy(intensityRings, o, $"Dipole, {plane}: equal-intensity surface, {intensity}",
                            $"{wave} · inner radius {Format.Value(intensityRings.Radii[0])}, outer radius {Format.Value(intensityRings.Radii[1])}"),
                        $"equal-intensity surface, {intensity}")),
                ]),
            new PageSection("Dipole, radiation pattern",
                "The directional factor of the radiated intensity, sin²θ, with θ measured from the dipole axis.",
                [new Figure(new Picture("dipole-pattern.svg", DrawPattern(pattern, o), $"{pattern.Length} samples"))]),
        ];
    }

    private static XzLine ReadXz(VeloraAPI api, float radius, double time, double dipoleMoment)
    {
        var magnetic = api.XZPlaneGetMagneticAmplitudes(out var maximum);
        return new XzLine(api.XZPlaneGetAmplitudesOriginPoints(), api.XZPlaneGetElectricAmplitudes(), magnetic, maximum, radius, time, dipoleMoment);
    }

    private static XyRings ReadXy(VeloraAPI api, double height, float[] radii)
    {
        var origins = api.XYPlaneGetAmplitudesOriginPoints();
        var count = api.XYPlaneGetElectricAmplitudes(out _).Length;
        var electric = new PointF[count];
        for (var i = 0; i < count; i++)
        {
            electric[i] = api.XYPlaneGetElectricAmplitude(origins[i].X, origins[i].Y, height);
        }
        return new XyRings(origins, electric, api.XYPlaneGetMagneticAmplitudes(), radii);
    }

    /// <param name="reach">How far the line reaches from the origin, in surface radii: 1 for the
    /// phase circle, 2 for the equal-intensity circles, which pass through the origin.</param>
    private static XzStyle StyleFor(IReadOnlyList<XzLine> lines, double reach, double height)
    {
        var radius = lines.Select(l => (double)l.Radius).Where(double.IsFinite).DefaultIfEmpty(0).Max();
        var extent = Math.Max(Math.Max(reach * radius * 1.22, Math.Abs(height) * 1.15), 1e-3);
        var scale = PanelSize / (2 * extent);
        // The longest arrow is a ninth of the panel, or shorter than the gap between neighbouring
        // points: on the phase surface the electric amplitudes lie along the line.
        var spacing = lines.Min(l => Spacing(l.Origins)) * scale;
        var pixelsPerUnit = Panel.FitScale(lines.SelectMany(l => l.Electric), Math.Min(0.11 * PanelSize, Math.Max(0.9 * spacing, 12)));

        // Markers go by the largest returned maximum; when every maximum is 0 (no value positive),
        // by the largest magnitude.
        var maximum = lines.Max(l => (double)l.MagneticMaximum);
        var reference = maximum > 0
            ? maximum
            : lines.SelectMany(l => l.Magnetic).Where(float.IsFinite).Select(v => (double)Math.Abs(v)).DefaultIfEmpty(0).Max();
        return new XzStyle(extent, pixelsPerUnit, reference);
    }

    /// <summary>The mean distance between neighbouring origin points, in model units.</summary>
    private static double Spacing(PointF[] points)
    {
        var gaps = points.Zip(points.Skip(1), (a, b) => Panel.Length(new PointF(b.X - a.X, b.Y - a.Y)))
            .Where(d => double.IsFinite(d) && d > 0).ToList();
        return gaps.Count > 0 ? gaps.Average() : double.PositiveInfinity;
    }

    private static string DrawXz(XzLine line, XzStyle style, Options o, string title, string subtitle)
    {
        var svg = new SvgWriter(Width, Height, title);
        var extent = style.Extent;
        var panel = new Panel(PanelLeft, PanelTop, PanelSize, extent);
        Heading(svg, title, subtitle);
        panel.Frame(svg);
        panel.Axes(svg, "x", "z");

        var (left, planeY) = panel.Map(-extent, o.PlaneHeight);
        var (right, _) = panel.Map(extent, o.PlaneHeight);
        svg.Line(left, planeY, right, planeY, Palette.Plane, 1.4, "7 5");
        svg.Text(right - 6, planeY - 6, $"XY plane z = {Format.Value(o.PlaneHeight)}", 11, "end", Palette.Plane);

        svg.Polyline(line.Origins.Select(panel.Map), Palette.Surface, 1.6, "xz-surface");

        for (var i = 0; i < line.Magnetic.Length; i++)
        {
            var (x, y) = panel.Map(line.Origins[i]);
            var b = line.Magnetic[i];
            var size = style.MarkerReference > 0 ? Math.Min(1, Math.Abs(b) / style.MarkerReference) : 0;
            // y points into the page when x points right and z up.
            svg.OutOfPlaneMarker(x, y, 2.5 + 5 * size, intoPage: b > 0, zero: b == 0, Palette.Magnetic, "xz-magnetic");
        }

        for (var i = 0; i < line.Electric.Length; i++)
        {
            panel.Arrow(svg, line.Origins[i], line.Electric[i], style.PixelsPerUnit, Palette.Electric, 1.6, "xz-electric");
        }

        Dipole(svg, panel, double.IsNaN(line.DipoleMoment) ? 1 : line.DipoleMoment);

        var y0 = PanelTop + PanelSize + 30;
        svg.Arrow(PanelLeft, y0, PanelLeft + 34, y0, Palette.Electric);
        svg.Text(PanelLeft + 42, y0 + 4, "electric amplitude (in the plane)", 12);
        svg.Line(PanelLeft + 300, y0, PanelLeft + 334, y0, Palette.Surface, 1.6);
        svg.Text(PanelLeft + 342, y0 + 4, "surface line", 12);
        var y1 = y0 + 24;
        svg.OutOfPlaneMarker(PanelLeft + 6, y1, 6, true, false, Palette.Magnetic);
        svg.OutOfPlaneMarker(PanelLeft + 24, y1, 6, false, false, Palette.Magnetic);
        svg.Text(PanelLeft + 42, y1 + 4, "magnetic amplitude, along y: ⊗ into the page, ⊙ out of it", 12);
        svg.Text(PanelLeft + 42, y1 + 22, $"marker size against the maximum {Format.Magnitude(style.MarkerReference)}", 12, "start", Palette.Tick);
        return svg.ToSvg();
    }

    private static string DrawXy(XyRings rings, Options o, string title, string subtitle)
    {
        var svg = new SvgWriter(Width, Height, title);
        var extent = Math.Max(rings.Radii.Where(float.IsFinite).DefaultIfEmpty(0).Max() * 1.3, 1);
        var panel = new Panel(PanelLeft, PanelTop, PanelSize, extent);
        Heading(svg, title, subtitle);
        panel.Frame(svg);
        panel.Axes(svg, "x", "y");

        var (cx, cy) = panel.Map(0, 0);
        foreach (var radius in rings.Radii.Where(r => float.IsFinite(r) && r > 0))
        {
            svg.Circle(cx, cy, radius * panel.Scale, Palette.Ring, strokeWidth: 1.2, dash: "5 4");
            var (lx, ly) = panel.Map(radius * 0.7071, radius * 0.7071);
            svg.Text(lx + 6, ly - 6, $"ρ = {Format.Value(radius)}", 12, "start", Palette.Tick);
        }
        if (rings.Origins.Length == 0)
        {
            svg.Text(cx, PanelTop + 40, $"The sampled surface line does not reach the plane z = {Format.Value(o.PlaneHeight)}.", 13, "middle", Palette.Tick);
        }

        var pixelsPerUnit = Panel.FitScale(rings.Electric.Concat(rings.Magnetic), 0.1 * PanelSize);
        for (var i = 0; i < rings.Electric.Length; i++)
        {
            panel.Arrow(svg, rings.Origins[i], rings.Electric[i], pixelsPerUnit, Palette.Electric, 1.6, "xy-electric");
        }
        for (var i = 0; i < rings.Magnetic.Length; i++)
        {
            panel.Arrow(svg, rings.Origins[i], rings.Magnetic[i], pixelsPerUnit, Palette.Magnetic, 1.6, "xy-magnetic");
        }
        svg.Circle(cx, cy, 4, Palette.Dipole, Palette.Dipole);
        svg.Text(cx + 7, cy + 16, "dipole axis", 11, "start", Palette.Dipole);

        var y0 = PanelTop + PanelSize + 30;
        svg.Arrow(PanelLeft, y0, PanelLeft + 34, y0, Palette.Electric);
        svg.Text(PanelLeft + 42, y0 + 4, "electric amplitude, projected (radial)", 12);
        svg.Arrow(PanelLeft + 300, y0, PanelLeft + 334, y0, Palette.Magnetic);
        svg.Text(PanelLeft + 342, y0 + 4, "magnetic amplitude (tangential)", 12);
        svg.Text(PanelLeft, y0 + 28, "Both at one scale; the longest arrow is a tenth of the panel.", 12, "start", Palette.Tick);
        return svg.ToSvg();
    }

    private static string DrawPattern(PointF[] pattern, Options o)
    {
        var title = "Dipole: radiation pattern";
        var svg = new SvgWriter(Width, Height, title);
        var panel = new Panel(PanelLeft, PanelTop, PanelSize, 1.18);
        Heading(svg, title, $"intensity factor sin²θ over the polar angle θ from the dipole axis · {pattern.Length} samples");
        panel.Frame(svg);

        var (cx, cy) = panel.Map(0, 0);
        foreach (var r in new[] { 0.25, 0.5, 0.75, 1.0 })
        {
            svg.Circle(cx, cy, r * panel.Scale, Palette.Grid);
            svg.Text(cx + r * panel.Scale * 0.7071 + 3, cy + r * panel.Scale * 0.7071 + 12, Format.Value(r), 10, "start", Palette.Tick);
        }
        for (var degrees = 0; degrees < 360; degrees += 30)
        {
            // θ is the polar angle from +z, which points up in this picture.
            var theta = degrees * Math.PI / 180;
            var (ex, ey) = panel.Map(Math.Sin(theta), Math.Cos(theta));
            svg.Line(cx, cy, ex, ey, Palette.Grid);
            var (tx, ty) = panel.Map(1.09 * Math.Sin(theta), 1.09 * Math.Cos(theta));
            svg.Text(tx, ty + 4, $"{(degrees <= 180 ? degrees : 360 - degrees)}°", 11, "middle", Palette.Tick);
        }
        svg.Text(cx + 8, PanelTop + 16, "z, dipole axis (θ = 0)", 12, "start", Palette.Axis, bold: true);
        svg.Text(PanelLeft + PanelSize - 6, cy - 8, "x", 14, "end", Palette.Axis, bold: true);

        svg.Polyline(pattern.Select(panel.Map), Palette.Pattern, 2.2, "polar");
        Dipole(svg, panel, 1);

        var y0 = PanelTop + PanelSize + 30;
        svg.Line(PanelLeft, y0, PanelLeft + 34, y0, Palette.Pattern, 2.2);
        svg.Text(PanelLeft + 42, y0 + 4, "distance from the centre = relative intensity radiated in that direction", 12);
        svg.Text(PanelLeft, y0 + 28, $"Wave: ω = {Format.Value(o.WaveFrequency)}, c = {Format.Value(o.WaveSpeed)}; the pattern's shape does not depend on them.", 12, "start", Palette.Tick);
        return svg.ToSvg();
    }

    private static void Heading(SvgWriter svg, string title, string subtitle)
    {
        svg.Text(PanelLeft, 26, title, 16, bold: true);
        svg.Text(PanelLeft, 48, subtitle, 12, "start", Palette.Tick);
    }

    /// <summary>The dipole at the origin: an arrow along z whose length follows the moment,
    /// 24 pixels for the amplitude.</summary>
    private static void Dipole(SvgWriter svg, Panel panel, double moment)
    {
        var (x, y) = panel.Map(0, 0);
        svg.Circle(x, y, 3, Palette.Dipole, Palette.Dipole);
        svg.Arrow(x, y + 12 * moment, x, y - 12 * moment, Palette.Dipole, 3);
    }
}
