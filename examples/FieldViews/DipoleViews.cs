using System.Drawing;
using ManagedWrappers;

namespace FieldViews;

/// <summary>The dipole's views: the XZ plane along the phase surface and the XY-plane section of
/// it (one frame per time step over the dipole's period), the same two along the equal-intensity
/// surface, and the radiation pattern.</summary>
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
    private sealed record XyRings(PointF[] Origins, PointF[] Electric, PointF[] Magnetic, float[] Radii, int RingPoints);

    /// <summary>How XZ pictures are drawn: the model half-width shown, pixels per unit of electric
    /// amplitude, and the magnetic value that gets the largest marker. Frames share one, so that the
    /// front visibly moves out and its amplitudes visibly fall off.</summary>
    private sealed record XzStyle(double Extent, double PixelsPerUnit, double MarkerReference);

    /// <summary>How XY pictures are drawn: the model half-width shown and pixels per unit of amplitude.</summary>
    private sealed record XyStyle(double Extent, double PixelsPerUnit);

    public static IReadOnlyList<PageSection> Render(VeloraAPI api, Options o)
    {
        api.SetWaveData(o.WaveFrequency, o.WaveSpeed);
        // The second argument (a step) has no effect on any result of the facade.
        api.SetUpXYPlane(o.PlaneHeight, 0.0);

        var period = Period.Of(o.WaveFrequency, o.Time, o.Frames, "dipole's");
        var phase = Enumerable.Range(0, o.Frames).Select(k =>
        {
            var t = period.Time(k);
            api.CalculatePhaseSurface(t);
            api.CalculateFieldAmplitudes(o.LineSteps, o.RingPoints);
            var surface = $"the phase surface at t = {Format.Value(t)}";
            return (Line: ReadXz(api, api.XZPlanePhaseSurfaceRadius(), t, api.GetCurrentDipoleMoment(t), surface),
                Rings: ReadXy(api, o, [api.XYPlanePhaseSurfaceRadius()], surface));
        }).ToList();

        api.CalculateEqualIntensitySurface(o.Intensity);
        api.CalculateFieldAmplitudes(o.LineSteps, o.RingPoints);
        var intensitySurface = $"the equal-intensity surface for I = {Format.Value(o.Intensity)}";
        var intensityLine = ReadXz(api, api.XZPlaneEqualIntensitySurfaceRadius(), double.NaN, 1, intensitySurface);
        var intensityRings = ReadXy(api, o,
            [api.XYPlaneEqualIntensitySurfaceInnerRadius(), api.XYPlaneEqualIntensitySurfaceOuterRadius()], intensitySurface);

        var pattern = api.PlotIntensity(o.PolarPoints);
        Finite.Require(pattern, "the points of the radiation pattern");

        var wave = $"ω = {Format.Value(o.WaveFrequency)}, c = {Format.Value(o.WaveSpeed)}";
        var periodText = $"period T = 2π/ω = {Format.Value(period.Length)}";
        var intensity = $"I = {Format.Value(o.Intensity)}";
        var plane = $"XY plane z = {Format.Value(o.PlaneHeight)}";
        var phaseStyle = StyleFor(phase.Select(p => p.Line).ToList(), 1, o.PlaneHeight);
        var intensityStyle = StyleFor([intensityLine], 2, o.PlaneHeight);
        var phaseRingStyle = StyleFor(phase.Select(p => p.Rings).ToList());
        var intensityRingStyle = StyleFor([intensityRings]);
        return
        [
            new PageSection("Dipole, XZ plane",
                $"The plane of the dipole axis ({wave}, {periodText}). Left: the wave front over one period of the dipole; right: the line of equal intensity {Format.Value(o.Intensity)}. " +
                "Red: electric amplitude; blue rings: magnetic amplitude, perpendicular to the plane.",
                [
                    new Figure(phase.Select((p, k) => new Picture(
                        k == 0 ? "dipole-xz-phase.svg" : $"frames/dipole-xz-phase-{k:000}.svg",
                        DrawXz(p.Line, phaseStyle, o, $"Dipole, XZ plane: phase surface at t = {Format.Value(p.Line.Time)}",
                            $"{wave} · {periodText} · surface radius r = {Format.Value(p.Line.Radius)} · p(t) = {Format.Value(p.Line.DipoleMoment)}"),
                        period.Caption(k), period.Time(k), period.Length)).ToList()),
                    new Figure(new Picture("dipole-xz-intensity.svg",
                        DrawXz(intensityLine, intensityStyle, o, $"Dipole, XZ plane: equal-intensity surface, {intensity}",
                            $"{wave} · each circle has radius R = {Format.Value(intensityLine.Radius)}"),
                        $"equal-intensity surface, {intensity} (the same at every time)")),
                ]),
            new PageSection($"Dipole, {plane}",
                $"Where the surfaces cut the plane: electric amplitudes point along the radius, magnetic ones around the ring. Left: the phase surface over one period of the dipole ({periodText}).",
                [
                    new Figure(phase.Select((p, k) => new Picture(
                        k == 0 ? "dipole-xy-phase.svg" : $"frames/dipole-xy-phase-{k:000}.svg",
                        DrawXy(p.Rings, phaseRingStyle, o, $"Dipole, {plane}: phase surface at t = {Format.Value(p.Line.Time)}",
                            $"{wave} · {periodText} · ring radius ρ = {Format.Value(p.Rings.Radii[0])}"),
                        period.Caption(k), period.Time(k), period.Length)).ToList()),
                    new Figure(new Picture("dipole-xy-intensity.svg",
                        DrawXy(intensityRings, intensityRingStyle, o, $"Dipole, {plane}: equal-intensity surface, {intensity}",
                            $"{wave} · inner radius {Format.Value(intensityRings.Radii[0])}, outer radius {Format.Value(intensityRings.Radii[1])}"),
                        $"equal-intensity surface, {intensity} (the same at every time)")),
                ]),
            new PageSection("Dipole, radiation pattern",
                "The directional factor of the radiated intensity, sin²θ, with θ measured from the dipole axis.",
                [new Figure(new Picture("dipole-pattern.svg", DrawPattern(pattern, o), $"{pattern.Length} samples"))]),
        ];
    }

    private static XzLine ReadXz(VeloraAPI api, float radius, double time, double dipoleMoment, string surface)
    {
        var magnetic = api.XZPlaneGetMagneticAmplitudes(out var maximum);
        var line = new XzLine(api.XZPlaneGetAmplitudesOriginPoints(), api.XZPlaneGetElectricAmplitudes(), magnetic, maximum, radius, time, dipoleMoment);
        Finite.Require(radius, $"the radius of {surface}");
        Finite.Require(dipoleMoment, $"the dipole moment p(t) of {surface}");
        Finite.Require(line.Origins, $"the points of {surface}");
        Finite.Require(line.Electric, $"the electric amplitudes along {surface}");
        Finite.Require(line.Magnetic, $"the magnetic amplitudes along {surface}");
        return line;
    }

    private static XyRings ReadXy(VeloraAPI api, Options o, float[] radii, string surface)
    {
        var origins = api.XYPlaneGetAmplitudesOriginPoints();
        var count = api.XYPlaneGetElectricAmplitudes(out _).Length;
        var electric = new PointF[count];
        for (var i = 0; i < count; i++)
        {
            electric[i] = api.XYPlaneGetElectricAmplitude(origins[i].X, origins[i].Y, o.PlaneHeight);
        }
        var rings = new XyRings(origins, electric, api.XYPlaneGetMagneticAmplitudes(), radii, (int)o.RingPoints);
        Finite.Require(radii, $"the radii where {surface} cuts the XY plane");
        Finite.Require(origins, $"the ring points of {surface} in the XY plane");
        Finite.Require(electric, $"the electric amplitudes around the rings of {surface}");
        Finite.Require(rings.Magnetic, $"the magnetic amplitudes around the rings of {surface}");
        return rings;
    }

    /// <param name="reach">How far the line reaches from the origin, in surface radii: 1 for the
    /// phase circle, 2 for the equal-intensity circles, which pass through the origin.</param>
    private static XzStyle StyleFor(IReadOnlyList<XzLine> lines, double reach, double height)
    {
        var radius = lines.Max(l => (double)Math.Abs(l.Radius));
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
            : lines.SelectMany(l => l.Magnetic).Select(v => (double)Math.Abs(v)).DefaultIfEmpty(0).Max();
        return new XzStyle(extent, pixelsPerUnit, reference);
    }

    /// <summary>The mean distance between neighbouring origin points, in model units.</summary>
    private static double Spacing(PointF[] points)
    {
        var gaps = points.Zip(points.Skip(1), (a, b) => Panel.Length(new PointF(b.X - a.X, b.Y - a.Y)))
            .Where(d => d > 0).ToList();
        return gaps.Count > 0 ? gaps.Average() : double.PositiveInfinity;
    }

    /// <summary>Frames share the half-width and the arrow scale. The longest arrow is a tenth of
    /// the panel, unless that leaves an arrow longer than the room at its ring; then the scale
    /// shrinks until every arrow fits, but never below a legible length for the longest.</summary>
    private static XyStyle StyleFor(IReadOnlyList<XyRings> frames)
    {
        var extent = Math.Max(frames.SelectMany(f => f.Radii).Max(r => Math.Abs((double)r)) * 1.3, 1);
        var panelScale = PanelSize / (2 * extent);
        var longest = frames.SelectMany(f => f.Electric.Concat(f.Magnetic)).Select(Panel.Length).DefaultIfEmpty(0).Max();
        if (longest == 0)
        {
            return new XyStyle(extent, 0);
        }
        var pixelsPerUnit = 0.1 * PanelSize / longest;
        foreach (var frame in frames)
        {
            foreach (var (room, arrows) in Rings(frame, panelScale))
            {
                var ringLongest = arrows.Select(Panel.Length).DefaultIfEmpty(0).Max();
                if (ringLongest > 0)
                {
                    pixelsPerUnit = Math.Min(pixelsPerUnit, room / ringLongest);
                }
            }
        }
        return new XyStyle(extent, Math.Max(pixelsPerUnit, MinimumArrow / longest));
    }

    /// <summary>The longest arrow is never drawn shorter than this many pixels.</summary>
    private const double MinimumArrow = 16;

    /// <summary>The rings of one frame, each with the room an arrow has there, in pixels: an inward
    /// arrow must stop short of the centre, and arrows of two rings must not meet between them.</summary>
    private static IEnumerable<(double Room, IEnumerable<PointF> Arrows)> Rings(XyRings frame, double panelScale)
    {
        if (frame.RingPoints == 0 || frame.Origins.Length == 0)
        {
            yield break;
        }
        var count = frame.Origins.Length / frame.RingPoints;
        var radii = Enumerable.Range(0, count).Select(i => Panel.Length(frame.Origins[i * frame.RingPoints]) * panelScale).ToArray();
        for (var i = 0; i < count; i++)
        {
            var room = 0.8 * radii[i];
            for (var j = 0; j < count; j++)
            {
                var gap = Math.Abs(radii[j] - radii[i]);
                // Rings less than a pixel apart are drawn as one.
                if (j != i && gap >= 1)
                {
                    room = Math.Min(room, 0.45 * gap);
                }
            }
            var range = Enumerable.Range(i * frame.RingPoints, frame.RingPoints);
            yield return (room, range.Select(k => frame.Electric[k]).Concat(range.Select(k => frame.Magnetic[k])));
        }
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

        // The line is made of circles: one about the dipole for the phase surface, two through it,
        // centred on the x axis, for the equal-intensity surface.
        var radiusPixels = Math.Abs(line.Radius) * panel.Scale;
        double[] centres = double.IsNaN(line.Time) ? [-line.Radius, line.Radius] : [0.0];
        foreach (var centre in centres)
        {
            var (cx, cy) = panel.Map(centre, 0);
            svg.Circle(cx, cy, radiusPixels, Palette.Surface, strokeWidth: 1.6, series: "xz-line");
        }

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

        Dipole(svg, panel, line.DipoleMoment);

        var legend = new Legend(svg, PanelLeft, panel.Below);
        legend.ScaleRow(style.PixelsPerUnit, Palette.Electric, "electric amplitude, in the plane");
        legend.Row(double.IsNaN(line.Time)
                ? $"surface line: two circles of radius R = {Format.Value(line.Radius)} through the dipole"
                : $"surface line: the circle of radius r = {Format.Value(line.Radius)} that the wave has reached",
            (x, y) => svg.Line(x, y, x + 34, y, Palette.Surface, 1.6));
        legend.Row("magnetic amplitude, along y: ⊗ into the page, ⊙ out of it",
            (x, y) =>
            {
                svg.OutOfPlaneMarker(x + 6, y, 6, true, false, Palette.Magnetic);
                svg.OutOfPlaneMarker(x + 24, y, 6, false, false, Palette.Magnetic);
            });
        legend.Row($"marker size against the largest magnetic amplitude, {Format.Magnitude(style.MarkerReference)}", fill: Palette.Tick);
        legend.Row($"XY plane z = {Format.Value(o.PlaneHeight)}, seen edge-on", (x, y) => svg.Line(x, y, x + 34, y, Palette.Plane, 1.4, "7 5"));
        return svg.ToSvg();
    }

    private static string DrawXy(XyRings rings, XyStyle style, Options o, string title, string subtitle)
    {
        var svg = new SvgWriter(Width, Height, title);
        var panel = new Panel(PanelLeft, PanelTop, PanelSize, style.Extent);
        Heading(svg, title, subtitle);
        panel.Frame(svg);
        panel.Axes(svg, "x", "y");

        var (cx, cy) = panel.Map(0, 0);
        foreach (var radius in rings.Radii.Where(r => r > 0))
        {
            svg.Circle(cx, cy, radius * panel.Scale, Palette.Ring, strokeWidth: 1.2, dash: "5 4");
        }
        if (rings.Origins.Length == 0)
        {
            svg.Text(cx, PanelTop + 40, $"The sampled surface line does not reach the plane z = {Format.Value(o.PlaneHeight)}.", 13, "middle", Palette.Tick);
        }

        var clamped = false;
        var ring = 0;
        foreach (var (room, _) in Rings(rings, panel.Scale))
        {
            for (var k = ring * rings.RingPoints; k < (ring + 1) * rings.RingPoints; k++)
            {
                clamped |= RingArrow(svg, panel, rings.Origins[k], rings.Electric[k], style.PixelsPerUnit, room, Palette.Electric, "xy-electric");
                clamped |= RingArrow(svg, panel, rings.Origins[k], rings.Magnetic[k], style.PixelsPerUnit, room, Palette.Magnetic, "xy-magnetic");
            }
            ring++;
        }
        svg.Circle(cx, cy, 4, Palette.Dipole, Palette.Dipole);

        var legend = new Legend(svg, PanelLeft, panel.Below);
        legend.ScaleRow(style.PixelsPerUnit, Palette.Electric, "electric amplitude, projected (radial)");
        legend.Row("magnetic amplitude (tangential), at the same scale", (x, y) => svg.Arrow(x, y, x + 34, y, Palette.Magnetic));
        var radii = string.Join(" and ", rings.Radii.Where(r => r > 0).Select(r => Format.Value(r)));
        legend.Row(radii.Length > 0 ? $"where the surface cuts the plane: ρ = {radii}" : "the surface does not cut the plane",
            (x, y) => svg.Line(x, y, x + 34, y, Palette.Ring, 1.2, "5 4"));
        if (clamped)
        {
            legend.Row("open head: longer than the room at its ring, drawn shortened", (x, y) => svg.Arrow(x, y, x + 34, y, Palette.Electric, clamped: true));
        }
        legend.Row("the dipole axis, through the centre", (x, y) => svg.Circle(x + 4, y, 4, Palette.Dipole, Palette.Dipole));
        return svg.ToSvg();
    }

    /// <summary>One arrow of a ring, shortened to <paramref name="room"/> pixels when its scale
    /// would make it longer; says whether it was.</summary>
    private static bool RingArrow(SvgWriter svg, Panel panel, PointF at, PointF v, double pixelsPerUnit, double room, string colour, string series)
    {
        var length = Panel.Length(v) * pixelsPerUnit;
        var clamped = length > room;
        var (x, y) = panel.Map(at);
        var (dx, dy) = panel.Offset(v, clamped ? room / Panel.Length(v) : pixelsPerUnit);
        svg.Arrow(x, y, x + dx, y + dy, colour, 1.6, series, clamped);
        return clamped;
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
        }
        for (var degrees = 0; degrees < 360; degrees += 30)
        {
            // θ is the polar angle from +z, which points up in this picture.
            var theta = degrees * Math.PI / 180;
            var (ex, ey) = panel.Map(Math.Sin(theta), Math.Cos(theta));
            svg.Line(cx, cy, ex, ey, Palette.Grid);
            var (tx, ty) = panel.Map(1.1 * Math.Sin(theta), 1.1 * Math.Cos(theta));
            svg.Text(tx, ty + 4, $"{(degrees <= 180 ? degrees : 360 - degrees)}°", 11, "middle", Palette.Tick);
        }
        // The curve keeps within 0.39 of the centre near the axis, so the values stand on the axis
        // above the innermost circle's crossing.
        foreach (var r in new[] { 0.25, 0.5, 0.75, 1.0 })
        {
            svg.Text(cx, cy - r * panel.Scale - 3, Format.Value(r), 10, "middle", Palette.Tick, halo: true);
        }
        svg.Text(PanelLeft + 8, PanelTop + 18, "z up: the dipole axis, θ = 0", 12, "start", Palette.Axis, bold: true);
        svg.Text(PanelLeft + PanelSize - 6, cy - 18, "x", 14, "end", Palette.Axis, bold: true);

        svg.Polyline(pattern.Select(panel.Map), Palette.Pattern, 2.2, "polar");
        Dipole(svg, panel, 1);

        var legend = new Legend(svg, PanelLeft, PanelTop + PanelSize + 30);
        legend.Row("distance from the centre = relative intensity radiated in that direction", (x, y) => svg.Line(x, y, x + 34, y, Palette.Pattern, 2.2));
        legend.Row($"Wave: ω = {Format.Value(o.WaveFrequency)}, c = {Format.Value(o.WaveSpeed)}; the pattern's shape does not depend on them.", fill: Palette.Tick);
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
