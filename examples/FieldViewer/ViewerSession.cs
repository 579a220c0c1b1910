using System.Diagnostics;
using System.Drawing;
using System.Text.Json;
using ManagedWrappers;

namespace FieldViewer;

/// <summary>
/// One browser session's wrappers and the frames computed with them. Used by one thread at a
/// time; <see cref="Dispose"/> releases every native object it made.
/// </summary>
internal sealed class ViewerSession : IDisposable
{
    private const double TwoPi = 2 * Math.PI;
    private const int PeriodSamples = 96;
    // The plots' width in device pixels on a screen of twice the density: lines are culled and
    // thinned to half of one of these.
    internal const int PlotPixels = 1024;

    private readonly VeloraAPI api_ = new();
    // The writer of the frame last computed, held until it has been sent; the frame's scratch
    // arrays below are rented for one computation. Both come from pools shared by all sessions, so
    // the server holds such buffers for the frames being computed or sent, not for every open session.
    private FrameWriter? sending_;
    private (double Frequency, double Speed)? wave_;
    private ChargeField? charge_;
    private ProjectedFieldsWrapper? projected_;
    // The batch and complete-field wrappers, each made on first use and remade when its
    // parameters change.
    private EMField? dipoleGrid_;
    private CompleteDipoleField? complete_;
    private RetardedChargeField? retarded_;
    private FieldLines? lines_;
    private FieldLines? chargeLineStore_;
    // The parts of a frame that need nothing from one another, each started on the thread pool
    // at the frame's start and waited for where its result is used: a waiting thread runs a part
    // not yet started itself, so a busy pool makes the frame sequential, never stuck.
    private Task mapPart_ = Task.CompletedTask;
    private Task dipoleLinesPart_ = Task.CompletedTask;
    private Task chargePart_ = Task.CompletedTask;
    // The ring's radial amplitudes, kept while the wave, the plane and the ring stay the same
    // (they do not depend on t), and the intensity pattern, which depends on nothing.
    private PointF[] xyElectric_ = [];
    private PointF[] xyElectricOrigins_ = [];
    private (double Frequency, double Speed, double Height) xyElectricKey_;
    private PointF[]? pattern_;
    private (double Frequency, double Speed) dipoleGridKey_;
    private (double Frequency, double Speed) completeKey_;
    private (double Q, double A, double W, double C) retardedKey_;
    private readonly PolylineBuffer dipoleLines_ = PolylineBuffer.Rent();
    private readonly PolylineBuffer chargeLines_ = PolylineBuffer.Rent();
    private readonly PolylineBuffer surface_ = PolylineBuffer.Rent();
    private readonly List<float> samplePoints_ = [];
    private readonly List<float> sampleElectric_ = [];
    private readonly List<float> sampleMagnetic_ = [];
    private readonly List<float> marks_ = [];
    private const int MaxLoopStretch = 16;
    private const int MarksAcross = 7;        // marks about a seventh of the view apart
    private const int MaxMarks = 600;
    private (double Q, double A, double W) chargeKey_;
    private (double Q, double A, double W, double X, double Y, double Z)? maximaKey_;
    private (double B, double D, double S) maxima_;
    private float[] map_ = [];
    private float[] lineMagnetic_ = [];
    private PointF[] lineElectric_ = [];
    private PointF[] lineOrigins_ = [];
    private float[] grid_ = [];
    private float[] gridPoints_ = [];
    
    /// <summary>The answer to one request: a binary frame, or a text message (a refusal naming
    /// each refused setting, or the error that stopped the frame), each naming the request it
    /// answers. Valid until the next call.</summary>
    public (bool Binary, ReadOnlyMemory<byte> Message) Handle(ReadOnlySpan<byte> request)
    {
        if (!ViewSettings.TryParse(request, out var settings, out var errors))
        {
            return (false, Refused(settings.Frame, errors));
        }
        ReadOnlyMemory<byte> frame;
        try
        {
            frame = Compute(settings);
        }
        catch (Exception e) when (e is ArgumentException or InvalidOperationException or VeloraException or OverflowException)
        {
            return (false, Failed(settings.Frame, e.Message));
        }
        if (frame.IsEmpty)
        {
            return (false, Refused(settings.Frame, new() { ["settings"] = "these settings give a value beyond single precision somewhere in the views" }));
        }
        return (true, frame);
    }

    /// <summary>Computes every view for <paramref name="s"/>; empty when a value came out non-finite.</summary>
    public ReadOnlyMemory<byte> Compute(ViewSettings s)
    {
        var clock = Stopwatch.StartNew();
        // Asked for another frame, the caller is done with the last one.
        FrameSent();
        var w = sending_ = FrameWriter.Rent();
        w.Begin();
        try
        {
            StartParts(s);
            var dipole = WriteDipole(s, w);
            var charge = WriteCharge(s, w, out var chargeFinite);
            var probe = Probe(s);
            if (!chargeFinite || !w.AllFinite())
            {
                return ReadOnlyMemory<byte>.Empty;
            }
            return w.Finish(new FrameHeader
            {
                Frame = s.Frame,
                Model = s.Model,
                ComputeMs = clock.Elapsed.TotalMilliseconds,
                Dipole = dipole,
                Charge = charge,
                Probe = probe,
                Arrays = w.Arrays,
            });
        }
        finally
        {
            // Whatever was thrown, no part may still write into the scratch arrays when they go
            // back; the writer has copied every array in.
            WaitQuietly(mapPart_, dipoleLinesPart_, chargePart_);
            ReturnScratch();
        }
    }

    /// <summary>Says that the frame last returned has been sent (or dropped): its writer goes back
    /// to the pool. Computing the next frame implies it.</summary>
    public void FrameSent()
    {
        sending_?.Return();
        sending_ = null;
    }

    private void ReturnScratch()
    {
        ReturnScratch(ref map_);
        ReturnScratch(ref lineMagnetic_);
        ReturnScratch(ref lineElectric_);
        ReturnScratch(ref lineOrigins_);
        ReturnScratch(ref grid_);
        ReturnScratch(ref gridPoints_);
    }

    private static void ReturnScratch<T>(ref T[] array)
    {
        BufferPool<T>.Return(array);
        array = [];
    }

    private DipoleHeader WriteDipole(ViewSettings s, FrameWriter w)
    {
        if (wave_ != (s.WaveFrequency, s.WaveSpeed))
        {
            api_.SetWaveData(s.WaveFrequency, s.WaveSpeed);
            wave_ = (s.WaveFrequency, s.WaveSpeed);
        }
        // The step argument has no effect on any result.
        api_.SetUpXYPlane(s.PlaneHeight, 0.0);
        float[] rings;
        if (s.PhaseSurface)
        {
            api_.CalculatePhaseSurface(s.Time);
            rings = [api_.XYPlanePhaseSurfaceRadius()];
        }
        else
        {
            api_.CalculateEqualIntensitySurface(s.Intensity);
            rings = [api_.XYPlaneEqualIntensitySurfaceInnerRadius(), api_.XYPlaneEqualIntensitySurfaceOuterRadius()];
        }
        api_.CalculateFieldAmplitudes(s.LineSteps, s.RingPoints);

        // The line crosses culled to the plot's pixels; the amplitudes only at the points where
        // arrows and markers are drawn, every stride-th point of each quarter, each drawn point
        // once (quarters meet at a shared point): a line of 10⁵ points, or one far outside the
        // plot, then costs the transfer of what can be seen.
        // The line's lists are read into the session's pooled buffers: new arrays of 10⁵ points
        // each frame in every heavy session would crowd the collector's large-object heap.
        var points = 4 * ((int)s.LineSteps + 1);
        BufferPool<float>.Grow(ref lineMagnetic_, points);
        BufferPool<PointF>.Grow(ref lineElectric_, points);
        BufferPool<PointF>.Grow(ref lineOrigins_, points);
        var magnetic = lineMagnetic_.AsSpan(0, api_.XZPlaneGetMagneticAmplitudes(lineMagnetic_, out _));
        var electric = lineElectric_.AsSpan(0, api_.XZPlaneGetElectricAmplitudes(lineElectric_));
        var origins = lineOrigins_.AsSpan(0, api_.XZPlaneGetAmplitudesOriginPoints(lineOrigins_));
        var culler = PolylineCuller.ForPlot(s.Extent, PlotPixels);
        surface_.Clear();
        surface_.Add(origins, culler);
        surface_.AddTo(w, FrameArrays.XzLine, FrameArrays.XzLineStarts);
        var perQuarter = (int)s.LineSteps + 1;
        var stride = (perQuarter + ViewSettings.ArrowsPerQuarter - 1) / ViewSettings.ArrowsPerQuarter;
        samplePoints_.Clear();
        sampleElectric_.Clear();
        sampleMagnetic_.Clear();
        var same = 1e-6 * s.Extent;
        bool Seen(PointF p) =>
            samplePoints_.Count >= 2
            && ((Math.Abs(p.X - samplePoints_[^2]) <= same && Math.Abs(p.Y - samplePoints_[^1]) <= same)
                || (Math.Abs(p.X - samplePoints_[0]) <= same && Math.Abs(p.Y - samplePoints_[1]) <= same));
        for (var quarter = 0; quarter < magnetic.Length; quarter += perQuarter)
        {
            for (var j = 0; j < perQuarter; j += stride)
            {
                var at = origins[quarter + j];
                if (Seen(at))
                {
                    continue;
                }
                samplePoints_.Add(at.X);
                samplePoints_.Add(at.Y);
                sampleElectric_.Add(electric[quarter + j].X);
                sampleElectric_.Add(electric[quarter + j].Y);
                sampleMagnetic_.Add(magnetic[quarter + j]);
            }
        }
        w.Add(FrameArrays.XzSamplePoints, samplePoints_);
        w.Add(FrameArrays.XzElectric, sampleElectric_);
        w.Add(FrameArrays.XzMagnetic, sampleMagnetic_);

        // The facade's XY electric list keeps one component; the radial vectors come from the
        // point query at each origin point of the ring.
        var xyOrigins = api_.XYPlaneGetAmplitudesOriginPoints();
        var xyElectric = RingElectric(s, xyOrigins);
        w.Add(FrameArrays.XyOrigins, xyOrigins);
        w.Add(FrameArrays.XyElectric, xyElectric);
        w.Add(FrameArrays.XyMagnetic, api_.XYPlaneGetMagneticAmplitudes());
        w.Add(FrameArrays.Pattern, pattern_ ??= api_.PlotIntensity(ViewSettings.PatternPoints));

        var n = (int)s.MapSize;
        var spacing = 2 * s.Extent / n;
        mapPart_.GetAwaiter().GetResult();
        w.Add(FrameArrays.FieldMap, map_, n * n);

        var contour = DipoleContourGrid(s);
        var sourceRadius = s.Extent / 32;
        var levelStep = DipoleLevelStep(s, sourceRadius);
        var wavelength = TwoPi * s.WaveSpeed / s.WaveFrequency;
        var aliasedMap = wavelength < 2 * spacing;
        var aliasedLines = DipoleLinesAliased(s);
        dipoleLinesPart_.GetAwaiter().GetResult();
        if (s.Complete)
        {
            dipoleLines_.AddTo(w, FrameArrays.DipoleLines, FrameArrays.DipoleLinesStarts);
            w.Add(FrameArrays.DipoleLineMarks, marks_);
        }

        // The arrow scale. On the phase surface the amplitude at a quarter of the half-width across
        // the axis, the same while t runs so that the fall-off shows; on the equal-intensity
        // surface the amplitude on it, at the top of its circle.
        var (referenceX, referenceZ) = s.PhaseSurface
            ? (s.Extent / 4, 0.0)
            : ((double)api_.XZPlaneEqualIntensitySurfaceRadius(), (double)api_.XZPlaneEqualIntensitySurfaceRadius());
        var reference = Length(api_.XZPlaneGetElectricAmplitude(referenceX, 0, referenceZ));
        var period = TwoPi / s.WaveFrequency;
        var warnings = new List<string>();
        if (aliasedMap)
        {
            warnings.Add($"aliasing: the wavelength 2πc/ω = {Format(wavelength)} is shorter than two map cells ({Format(2 * spacing)}); "
                + "the map and the surface show moiré, not field. Lower ω or the half-width, or raise c or the map size.");
        }
        if (s.Complete && aliasedLines)
        {
            warnings.Add($"field lines not drawn: the wavelength {Format(wavelength)} is shorter than two cells of their grid ({Format(2 * contour.SpacingX)}).");
        }

        return new DipoleHeader
        {
            T = s.Time,
            Period = period,
            Loop = Loop(s),
            Warnings = warnings,
            Moment = api_.GetCurrentDipoleMoment(s.Time),
            Surface = s.PhaseSurface ? "phase" : "intensity",
            Radius = s.PhaseSurface ? api_.XZPlanePhaseSurfaceRadius() : api_.XZPlaneEqualIntensitySurfaceRadius(),
            RingRadii = rings,
            Reference = reference,
            ReferenceX = referenceX,
            ReferenceZ = referenceZ,
            Extent = s.Extent,
            Height = s.PlaneHeight,
            Intensity = s.Intensity,
            Omega = s.WaveFrequency,
            C = s.WaveSpeed,
            MapSize = n,
            LineCount = s.Complete ? dipoleLines_.LinesGiven : null,
            LevelStep = s.Complete ? levelStep : null,
            SourceRadius = s.Complete ? sourceRadius : null,
        };
    }

    /// <summary>
    /// Play's loop: from 0 to the first whole number of dipole periods after which the wave front
    /// has left the view's corner, stretched to a whole number of the charge's periods too, so that
    /// p(t) and the charge go on smoothly across the wrap. When no such span up to 10⁶ exists (the
    /// two frequencies share no small multiple), "loop" is null and Play runs on without a wrap.
    /// </summary>
    private static Loop? Loop(ViewSettings s)
    {
        var dipolePeriod = TwoPi / s.WaveFrequency;
        var chargePeriod = TwoPi / s.ChargeFrequency;
        var need = Math.Max(s.Extent * Math.Sqrt(2) / s.WaveSpeed, dipolePeriod);
        var periods = Math.Ceiling(need / dipolePeriod * (1 - 1e-12));
        for (var m = 1; m <= MaxLoopStretch; m++)
        {
            var span = periods * m * dipolePeriod;
            var chargePeriods = span / chargePeriod;
            if (span > ViewSettings.MaxTime)
            {
                break;
            }
            if (Math.Abs(chargePeriods - Math.Round(chargePeriods)) <= 1e-9 * chargePeriods)
            {
                return new Loop { Span = span, DipolePeriods = periods * m, ChargePeriods = Math.Round(chargePeriods) };
            }
        }
        return null;
    }

    /// <summary>Direction marks along the complete field's lines: every so far along each piece,
    /// the line's tangent turned the way the electric field there points.</summary>
    private void FindDirectionMarks(ViewSettings s, CompleteDipoleField field)
    {
        marks_.Clear();
        var spacing = 2 * s.Extent / MarksAcross;
        var points = dipoleLines_.Points;
        var starts = dipoleLines_.Starts;
        for (var k = 0; k < starts.Count && marks_.Count < 4 * MaxMarks; k++)
        {
            var begin = starts[k];
            var end = k + 1 < starts.Count ? starts[k + 1] : points.Count / 2;
            var run = spacing / 2;
            for (var i = begin + 1; i < end; i++)
            {
                double dx = points[2 * i] - points[2 * i - 2], dz = points[2 * i + 1] - points[2 * i - 1];
                var length = Math.Sqrt(dx * dx + dz * dz);
                run += length;
                if (run < spacing || length == 0)
                {
                    continue;
                }
                run = 0;
                double x = points[2 * i], z = points[2 * i + 1];
                var e = field.ElectricField(s.Time, x, z);
                var along = e.X * dx + e.Y * dz;
                if (!(Math.Abs(along) > 0) || !double.IsFinite(along))
                {
                    continue;
                }
                var sign = Math.Sign(along) / length;
                marks_.Add((float)x);
                marks_.Add((float)z);
                marks_.Add((float)(sign * dx));
                marks_.Add((float)(sign * dz));
            }
        }
    }

    private void MakeChargeModels(ViewSettings s)
    {
        var key = (s.Charge, s.ChargeAmplitude, s.ChargeFrequency);
        if (charge_ is null || projected_ is null || chargeKey_ != key)
        {
            charge_?.Dispose();
            projected_?.Dispose();
            charge_ = null;
            projected_ = null;
            charge_ = new ChargeField(s.Charge, s.ChargeAmplitude, s.ChargeFrequency);
            projected_ = new ProjectedFieldsWrapper(s.Charge, s.ChargeAmplitude, s.ChargeFrequency, 0.0, 0.0);
            chargeKey_ = key;
        }
    }

    private ChargeHeader WriteCharge(ViewSettings s, FrameWriter w, out bool finite)
    {
        var field = charge_!;
        var view = projected_!;
        var t = s.Time;
        var period = TwoPi / s.ChargeFrequency;

        // Points of space are drawn through the library's projection: set as the observation
        // point and read back as its drawing position.
        PointF Draw(double x, double y, double z)
        {
            view.SetObservationPoint(x, y, z);
            return view.GetObservationPoint();
        }
        var z = field.ZCoordinate(t);
        var position = Draw(0, 0, z);
        var pathTop = Draw(0, 0, s.ChargeAmplitude);
        var pathBottom = Draw(0, 0, -s.ChargeAmplitude);
        var foot = Draw(s.ObserverX, s.ObserverY, 0);
        var onXAxis = Draw(s.ObserverX, 0, 0);
        var observer = Draw(s.ObserverX, s.ObserverY, s.ObserverZ);

        var maximaKey = (s.Charge, s.ChargeAmplitude, s.ChargeFrequency, s.ObserverX, s.ObserverY, s.ObserverZ);
        if (maximaKey_ != maximaKey)
        {
            // Each vector is drawn against its own largest size over one period of the motion.
            var (b, d, f) = (0.0, 0.0, 0.0);
            for (var k = 0; k < PeriodSamples; k++)
            {
                var tk = k * period / PeriodSamples;
                b = Math.Max(b, Length(view.GetProjectedMagneticField(tk)));
                d = Math.Max(d, Length(view.GetProjectedElectricFieldDerivative(tk)));
                f = Math.Max(f, Length(view.GetPointingVector(tk)));
            }
            maxima_ = (b, d, f);
            maximaKey_ = maximaKey;
        }

        var n = (int)s.GridCells;
        var extent = ChargeExtent(s);
        var cell = 2 * extent / n;
        chargePart_.GetAwaiter().GetResult();
        if (s.Complete)
        {
            chargeLines_.AddTo(w, FrameArrays.ChargeLines, FrameArrays.ChargeLinesStarts);
        }
        w.Add(FrameArrays.ChargeGridPoints, gridPoints_, 2 * n * n);
        w.Add(FrameArrays.ChargeGrid, grid_, 2 * n * n);

        var warnings = new List<string>();
        var chargeWavelength = TwoPi * s.ChargeWaveSpeed / s.ChargeFrequency;
        if (s.Complete && chargeWavelength < 2 * cell)
        {
            warnings.Add($"aliasing: the charge's wavelength 2πc/ω = {Format(chargeWavelength)} is shorter than two of its grid cells ({Format(2 * cell)}); its arrows alias.");
        }
        // The library gives ∂E/∂t per unit charge, and the flux from it and the physical B; the
        // views draw the physical q·∂E/∂t and q·∂E/∂t × B, which goes with q².
        var magnetic = view.GetProjectedMagneticField(t);
        var derivative = Scaled(view.GetProjectedElectricFieldDerivative(t), s.Charge);
        var flux = Scaled(view.GetPointingVector(t), s.Charge);
        finite = Finite(magnetic) && Finite(derivative) && Finite(flux);
        return new ChargeHeader
        {
            Warnings = warnings,
            Period = period,
            Q = s.Charge,
            Amplitude = s.ChargeAmplitude,
            Omega = s.ChargeFrequency,
            Z = z,
            GridExtent = extent,
            GridCells = n,
            Model = s.Model,
            C = s.Complete ? s.ChargeWaveSpeed : null,
            SpeedRatio = s.Complete ? s.ChargeAmplitude * s.ChargeFrequency / s.ChargeWaveSpeed : null,
            LineCount = s.Complete ? chargeLines_.LinesGiven : null,
            SeedRadius = s.Complete ? ChargeSeedRadius(extent) : null,
            Center = view.CenterOffset(),
            XAxis = view.XAxisDirection(),
            YAxis = view.YAxisDirection(),
            ZAxis = view.ZAxisDirection(),
            Position = position,
            PathTop = pathTop,
            PathBottom = pathBottom,
            Observer = observer,
            ObserverFoot = foot,
            ObserverOnXAxis = onXAxis,
            Observation = [s.ObserverX, s.ObserverY, s.ObserverZ],
            Magnetic = finite ? magnetic : default,
            Derivative = finite ? derivative : default,
            Flux = finite ? flux : default,
            MagneticMax = maxima_.B,
            DerivativeMax = Math.Abs(s.Charge) * maxima_.D,
            FluxMax = Math.Abs(s.Charge) * maxima_.S,
        };
    }

    private ProbeHeader? Probe(ViewSettings s)
    {
        if (s.ProbeX is not { } x || s.ProbeZ is not { } z)
        {
            return null;
        }
        var t = s.Time;
        var e = s.Complete ? Complete(s).ElectricField(t, x, z) : api_.XZPlaneGetElectricField(t, x, 0, z);
        var b = s.Complete ? Complete(s).MagneticField(t, x, z) : api_.XZPlaneGetMagneticField(t, x, 0, z);
        var psi = s.Complete ? Complete(s).StreamFunction(t, x, z) : 0.0;
        var en = api_.XZPlaneGetNormalizedElectricField(t, x, 0, z);
        var bn = api_.XZPlaneGetNormalizedMagneticField(t, x, 0, z);
        var ea = api_.XZPlaneGetElectricAmplitude(x, 0, z);
        var ba = api_.XZPlaneGetMagneticAmplitude(x, 0, z);
        var intensity = api_.GetIntensity(x, 0, z);
        var travel = api_.GetTime(x, z);
        if (!(Finite(e) && float.IsFinite(b) && double.IsFinite(psi) && Finite(en) && float.IsFinite(bn) && Finite(ea) && float.IsFinite(ba)
              && float.IsFinite(intensity) && double.IsFinite(travel)))
        {
            return new ProbeHeader { X = x, Z = z, Model = s.Model, Refused = "at this point a value is not finite (the dipole itself, or too close to it)" };
        }
        return new ProbeHeader
        {
            X = x,
            Z = z,
            Model = s.Model,
            Electric = e,
            Magnetic = b,
            ElectricNormalized = en,
            MagneticNormalized = bn,
            ElectricAmplitude = ea,
            MagneticAmplitude = ba,
            Intensity = intensity,
            TravelTime = travel,
            StreamFunction = s.Complete ? psi : null,
        };
    }

    internal static ReadOnlyMemory<byte> Refused(long frame, Dictionary<string, string> errors) =>
        JsonSerializer.SerializeToUtf8Bytes(new RefusedMessage { Frame = frame, Errors = errors }, FrameJsonContext.Default.RefusedMessage);

    /// <summary>The message of a request whose frame could not be computed: the reason in one line.</summary>
    internal static ReadOnlyMemory<byte> Failed(long frame, string reason) =>
        JsonSerializer.SerializeToUtf8Bytes(new ErrorMessage { Frame = frame, Reason = reason.ReplaceLineEndings(" ") }, FrameJsonContext.Default.ErrorMessage);

    private static string Format(double x) => x.ToString("G4", System.Globalization.CultureInfo.InvariantCulture);

    private static PointF Scaled(PointF p, double factor) => new((float)(p.X * factor), (float)(p.Y * factor));

    private static bool Finite(PointF p) => float.IsFinite(p.X) && float.IsFinite(p.Y);

    private static double Length(PointF p) => Math.Sqrt((double)p.X * p.X + (double)p.Y * p.Y);

    /// <summary>Makes every model the frame's parts use (on this thread: the parts only read
    /// them), sizes their buffers and starts the parts.</summary>
    private void StartParts(ViewSettings s)
    {
        var n = (int)s.MapSize;
        BufferPool<float>.Grow(ref map_, n * n);
        var cells = 2 * (int)s.GridCells * (int)s.GridCells;
        BufferPool<float>.Grow(ref grid_, cells);
        BufferPool<float>.Grow(ref gridPoints_, cells);
        MakeChargeModels(s);
        if (s.Complete)
        {
            var complete = Complete(s);
            var retarded = Retarded(s);
            Lines();
            chargeLineStore_ ??= new FieldLines();
            mapPart_ = Task.Run(() => FieldMapSampler.Fill(complete, s.Time, MapGrid(s), map_));
            dipoleLinesPart_ = Task.Run(() => ContourDipoleLines(s, complete));
            chargePart_ = Task.Run(() => ChargeGeometry(s, retarded));
        }
        else
        {
            // The instantaneous charge grid takes microseconds, and a small map well under a
            // millisecond: less than handing them to another thread and waiting for it.
            var dipole = DipoleGrid(s);
            var map = MapGrid(s);
            if (map.PointCount >= FieldMapSampler.SharedFrom)
            {
                mapPart_ = Task.Run(() => FieldMapSampler.Fill(dipole, s.Time, map, map_));
            }
            else
            {
                FieldMapSampler.Fill(dipole, s.Time, map, map_);
                mapPart_ = Task.CompletedTask;
            }
            dipoleLinesPart_ = Task.CompletedTask;
            ChargeGeometry(s, charge_!);
            chargePart_ = Task.CompletedTask;
        }
    }

    // The complete field's electric field lines over the visible square: level lines of its
    // stream function, n to a loop far out (ω·p0/(c·n) with p0 = 1), and a step never so fine
    // that the levels run out before the disk about the dipole, where |Ψ| reaches about 1/r.
    // Where a wavelength is shorter than two cells the samples cannot follow the wave: the views
    // warn, and the contouring, whose lines would be noise by the ten thousand, is skipped, which
    // also bounds the frame's work.
    private void ContourDipoleLines(ViewSettings s, CompleteDipoleField complete)
    {
        dipoleLines_.Clear();
        marks_.Clear();
        if (DipoleLinesAliased(s))
        {
            return;
        }
        var sourceRadius = s.Extent / 32;
        complete.CalculateFieldLines(s.Time, DipoleContourGrid(s), DipoleLevelStep(s, sourceRadius), ViewSettings.FieldLineLevels, sourceRadius, lines_!);
        dipoleLines_.Read(lines_!, PolylineCuller.ForPlot(s.Extent, PlotPixels));
        FindDirectionMarks(s, complete);
    }

    // The charge's cell centres, and the field at them from one batch call, instantaneous or
    // exact; with the exact field also its traced lines. With an even count no centre lies on the
    // z axis, where the charge passes.
    private void ChargeGeometry(ViewSettings s, ChargeField charge) => ChargeGrid(s, (centres, values) => FieldMapSampler.Fill(charge, s.Time, centres, values));

    private void ChargeGeometry(ViewSettings s, RetardedChargeField retarded)
    {
        ChargeGrid(s, (centres, values) => FieldMapSampler.Fill(retarded, s.Time, centres, values));
        var extent = ChargeExtent(s);
        var half = ChargeView(extent);
        retarded.CalculateFieldLines(s.Time, -half, -half, half, half, s.ChargeLines, ChargeSeedRadius(extent), chargeLineStore_!,
            ViewSettings.FieldLineTolerance, ViewSettings.FieldLineSteps);
        chargeLines_.Read(chargeLineStore_!, PolylineCuller.ForPlot(half, PlotPixels));
    }

    private delegate void GridFill(PlaneGrid centres, Span<float> values);

    private void ChargeGrid(ViewSettings s, GridFill fill)
    {
        var n = (int)s.GridCells;
        var extent = ChargeExtent(s);
        var centres = ChargeCellGrid(extent, 2 * extent / n, s.GridCells);
        var index = 0;
        for (var j = 0; j < n; j++)
        {
            for (var i = 0; i < n; i++, index += 2)
            {
                gridPoints_[index] = (float)(centres.OriginX + i * centres.SpacingX);
                gridPoints_[index + 1] = (float)(centres.OriginY + j * centres.SpacingY);
            }
        }
        chargeLines_.Clear();
        fill(centres, grid_.AsSpan(0, 2 * n * n));
    }

    /// <summary>The ring's radial electric amplitudes at its origin points, from the point query,
    /// or the last frame's when nothing they depend on changed.</summary>
    private PointF[] RingElectric(ViewSettings s, PointF[] origins)
    {
        var key = (s.WaveFrequency, s.WaveSpeed, s.PlaneHeight);
        if (key == xyElectricKey_ && origins.AsSpan().SequenceEqual(xyElectricOrigins_))
        {
            return xyElectric_;
        }
        var electric = new PointF[origins.Length];
        for (var i = 0; i < origins.Length; i++)
        {
            electric[i] = api_.XYPlaneGetElectricAmplitude(origins[i].X, origins[i].Y, s.PlaneHeight);
        }
        (xyElectric_, xyElectricOrigins_, xyElectricKey_) = (electric, origins, key);
        return electric;
    }

    private static void WaitQuietly(params Task[] parts)
    {
        foreach (var part in parts)
        {
            try
            {
                part.Wait();
            }
            catch (AggregateException)
            {
                // Rethrown where the part's result is used.
            }
        }
    }

    /// <summary>The map's cells: centres of an n × n division of the visible square.</summary>
    internal static PlaneGrid MapGrid(ViewSettings s)
    {
        var spacing = 2 * s.Extent / s.MapSize;
        return new PlaneGrid(-s.Extent + spacing / 2, -s.Extent + spacing / 2, spacing, spacing, s.MapSize, s.MapSize);
    }

    private static bool DipoleLinesAliased(ViewSettings s) => TwoPi * s.WaveSpeed / s.WaveFrequency < 2 * DipoleContourGrid(s).SpacingX;

    private static double ChargeExtent(ViewSettings s) => 1.6 * Math.Max(s.ChargeAmplitude, 1.0);

    /// <summary>The contouring grid of the dipole's field lines: the visible square, corners included.</summary>
    internal static PlaneGrid DipoleContourGrid(ViewSettings s)
    {
        const uint nodes = ViewSettings.FieldLineGridNodes;
        var step = 2 * s.Extent / (nodes - 1);
        return new PlaneGrid(-s.Extent, -s.Extent, step, step, nodes, nodes);
    }

    internal static double DipoleLevelStep(ViewSettings s, double sourceRadius) =>
        Math.Max(s.WaveFrequency / (s.WaveSpeed * s.DipoleLines), 1 / (sourceRadius * ViewSettings.FieldLineLevels));

    /// <summary>The charge's grid of cell centres, as a batch grid.</summary>
    internal static PlaneGrid ChargeCellGrid(double extent, double cell, uint cells) =>
        new(-extent + cell / 2, -extent + cell / 2, cell, cell, cells, cells);

    /// <summary>The half-width of the charge's drawn plane, to which its field lines run.</summary>
    internal static double ChargeView(double extent) => 1.05 * extent;

    /// <summary>The circle the charge's lines start from: about the drawn charge's own radius.</summary>
    internal static double ChargeSeedRadius(double extent) => 0.04 * extent;

    private EMField DipoleGrid(ViewSettings s) =>
        Keep(ref dipoleGrid_, ref dipoleGridKey_, (s.WaveFrequency, s.WaveSpeed), () => new EMField(s.WaveFrequency, s.WaveSpeed));

    private CompleteDipoleField Complete(ViewSettings s) =>
        Keep(ref complete_, ref completeKey_, (s.WaveFrequency, s.WaveSpeed), () => new CompleteDipoleField(s.WaveFrequency, s.WaveSpeed));

    private RetardedChargeField Retarded(ViewSettings s) =>
        Keep(ref retarded_, ref retardedKey_, (s.Charge, s.ChargeAmplitude, s.ChargeFrequency, s.ChargeWaveSpeed),
            () => new RetardedChargeField(s.Charge, s.ChargeAmplitude, s.ChargeFrequency, s.ChargeWaveSpeed));

    private FieldLines Lines() => lines_ ??= new FieldLines();

    // The wrapper for these parameters: the one held if they are its own, else a new one in its place.
    private static T Keep<T, TKey>(ref T? wrapper, ref TKey key, TKey wanted, Func<T> make)
        where T : class, IDisposable
        where TKey : struct, IEquatable<TKey>
    {
        if (wrapper is not null && key.Equals(wanted))
        {
            return wrapper;
        }
        wrapper?.Dispose();
        wrapper = null;
        wrapper = make();
        key = wanted;
        return wrapper;
    }

    public void Dispose()
    {
        api_.Dispose();
        charge_?.Dispose();
        projected_?.Dispose();
        dipoleGrid_?.Dispose();
        complete_?.Dispose();
        retarded_?.Dispose();
        lines_?.Dispose();
        chargeLineStore_?.Dispose();
        // The session's worker has ended: its last frame has gone.
        FrameSent();
        surface_.Return();
        dipoleLines_.Return();
        chargeLines_.Return();
    }
}
