// Stopwatch benchmarks of the managed boundary, each beside its reference:
//   - the conversions of 4·10⁶ amplitude points into new managed arrays (PointF[] and float[] with
//     the maximum) against a plain copy of the same native bytes into a new managed array, both
//     sides allocating their array fresh on every call and without zeroing it (as the getters do);
//     measured twice, in the two states of the large-object heap described at HeldBlock;
//   - the same lists written by the span overloads into arrays reused from call to call, against a
//     plain copy of the same native bytes into a reused array; and the scalar list's narrowing and
//     maximum done with System.Numerics.Tensors' TensorPrimitives instead of the library's kernel;
//   - a point query (GetIntensity) against an empty P/Invoke call, against the cheapest call of
//     the library's own C interface (the live-object count), and against its own C call made
//     without the wrapper.
// Each case and its reference run in blocks of their own, after warm-up rounds over all of them,
// and the median of the repetitions is reported.
//
//   VeloraBench.Managed --empty-lib PATH/libvelora_bench_empty.so --out RESULTS.json
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Drawing;
using System.IO;
using System.Linq;
using System.Numerics.Tensors;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Text.Json;

namespace VeloraBench.Managed;

internal static partial class Native
{
    // The library's C interface, for the native pointers behind the facade's lists: the plain copy
    // reads exactly the bytes the conversions read.
    [LibraryImport("velora_native")]
    internal static partial int velora_api_xz_plane_electric_amplitudes(IntPtr api, out IntPtr data, out nuint length);

    [LibraryImport("velora_native")]
    internal static partial int velora_api_xz_plane_magnetic_amplitudes(IntPtr api, out IntPtr data, out nuint length);

    [LibraryImport("velora_native")]
    internal static partial int velora_api_xz_plane_amplitudes_origin_points(IntPtr api, out IntPtr data, out nuint length);

    [LibraryImport("velora_native")]
    internal static partial long velora_live_object_count();

    [LibraryImport("velora_native")]
    internal static partial int velora_api_get_intensity(IntPtr api, double x, double y, double z, out double result);

    // A function that does nothing, from a library of its own.
    [LibraryImport("velora_bench_empty")]
    internal static partial void velora_bench_empty();
}

internal static class Program
{
    private const int LineSteps = 999_999;  // 10⁶ line points, 4·10⁶ entries in each XZ list
    private const int Repetitions = 15;
    private const int QueryCalls = 2_000_000;

    private static int Main(string[] args)
    {
        string? emptyLibrary = null;
        string? output = null;
        for (int i = 0; i + 1 < args.Length; i += 2)
        {
            if (args[i] == "--empty-lib") emptyLibrary = args[i + 1];
            else if (args[i] == "--out") output = args[i + 1];
        }
        if (emptyLibrary is null || output is null)
        {
            Console.Error.WriteLine("usage: VeloraBench.Managed --empty-lib PATH --out RESULTS.json");
            return 2;
        }
        string emptyPath = Path.GetFullPath(emptyLibrary);
        NativeLibrary.SetDllImportResolver(Assembly.GetExecutingAssembly(), (name, assembly, path) =>
            name == "velora_bench_empty" ? NativeLibrary.Load(emptyPath) : IntPtr.Zero);

        // Before anything else is allocated, so that it lands in the large-object heap's first region.
        var held = new HeldBlock();
        using var api = new ManagedWrappers.VeloraAPI();
        api.SetWaveData(2.0, 1.5);
        api.SetUpXYPlane(2.5, 0.0);
        api.CalculatePhaseSurface(4.0);
        api.CalculateFieldAmplitudes(LineSteps, 360);
        IntPtr instance = api.GetInstance();

        Check(Native.velora_api_xz_plane_amplitudes_origin_points(instance, out IntPtr originData, out nuint originCount));
        Check(Native.velora_api_xz_plane_electric_amplitudes(instance, out IntPtr electricData, out nuint electricCount));
        Check(Native.velora_api_xz_plane_magnetic_amplitudes(instance, out IntPtr magneticData, out nuint magneticCount));
        int points = checked((int)originCount);
        if ((int)electricCount != points || (int)magneticCount != points)
        {
            throw new InvalidOperationException("the XZ lists differ in length");
        }
        CheckConversions(api, originData, electricData, magneticData, points);

        int vec2Doubles = 2 * points;
        const string copy = "plain copy, fresh array";
        var conversions = new List<Case>
        {
            new("XZPlaneGetAmplitudesOriginPoints", copy, points,
                () => api.XZPlaneGetAmplitudesOriginPoints(), () => CopyDoubles(originData, vec2Doubles)),
            new("XZPlaneGetElectricAmplitudes", copy, points,
                () => api.XZPlaneGetElectricAmplitudes(), () => CopyDoubles(electricData, vec2Doubles)),
            new("XZPlaneGetMagneticAmplitudes", copy, points,
                () => api.XZPlaneGetMagneticAmplitudes(out _), () => CopyDoubles(magneticData, points)),
        };
        // Reused from call to call, as a front-end's frame loop keeps its buffers.
        var pointBuffer = new PointF[points];
        var floatBuffer = new float[points];
        var doubleBuffer = new double[vec2Doubles];
        const string reusedCopy = "plain copy, reused array";
        conversions.AddRange(new List<Case>
        {
            new("XZPlaneGetAmplitudesOriginPoints(Span)", reusedCopy, points,
                () => api.XZPlaneGetAmplitudesOriginPoints(pointBuffer), () => CopyDoubles(originData, doubleBuffer.AsSpan(0, vec2Doubles))),
            new("XZPlaneGetElectricAmplitudes(Span)", reusedCopy, points,
                () => api.XZPlaneGetElectricAmplitudes(pointBuffer), () => CopyDoubles(electricData, doubleBuffer.AsSpan(0, vec2Doubles))),
            new("XZPlaneGetMagneticAmplitudes(Span)", reusedCopy, points,
                () => api.XZPlaneGetMagneticAmplitudes(floatBuffer, out _), () => CopyDoubles(magneticData, doubleBuffer.AsSpan(0, points))),
            new("XZPlaneGetMagneticAmplitudes(Span)", "TensorPrimitives, reused array", points,
                () => api.XZPlaneGetMagneticAmplitudes(floatBuffer, out _), () => TensorPrimitivesMaximum(magneticData, floatBuffer)),
        });
        CheckTensorPrimitives(api, magneticData, floatBuffer);
        var queries = new List<Case>
        {
            new("GetIntensity", "empty call", QueryCalls, () => Queries(api), () => EmptyCalls()),
            new("GetIntensity", "live-object count", QueryCalls, () => Queries(api), () => CountCalls()),
            new("GetIntensity", "its C call, unwrapped", QueryCalls, () => Queries(api), () => CQueries(instance)),
        };

        WarmUp(conversions.Concat(queries));
        var results = conversions.Select(c => Measure(c, ", LOH in use")).ToList();
        results.AddRange(queries.Select(c => Measure(c, "")));
        held.Release();
        WarmUp(conversions);
        results.AddRange(conversions.Select(c => Measure(c, ", LOH empty")));

        var report = new Dictionary<string, object>
        {
            ["info"] = new Dictionary<string, object>
            {
                ["runtime"] = RuntimeInformation.FrameworkDescription,
                ["os"] = RuntimeInformation.OSDescription,
                ["gc"] = "workstation, non-concurrent",
                ["repetitions"] = Repetitions,
            },
            ["results"] = results,
        };
        File.WriteAllText(output, JsonSerializer.Serialize(report, new JsonSerializerOptions { WriteIndented = true }));
        foreach (var r in results)
        {
            Console.Error.WriteLine($"managed {r["path"]}: {r["ns_per_item"]:F2} ns, {r["reference"]} {r["reference_ns_per_item"]:F2} ns" +
                                    $" (median page faults per call {r["page_faults"]:F0} and {r["reference_page_faults"]:F0})");
        }
        return 0;
    }

    private static void Check(int status)
    {
        if (status != 0) throw new InvalidOperationException($"native call failed with status {status}");
    }

    // The arrays must hold the native values, rounded to float, before anything is timed.
    private static unsafe void CheckConversions(ManagedWrappers.VeloraAPI api, IntPtr origins, IntPtr electric,
                                                IntPtr magnetic, int points)
    {
        var o = new ReadOnlySpan<double>((void*)origins, 2 * points);
        var e = new ReadOnlySpan<double>((void*)electric, 2 * points);
        var b = new ReadOnlySpan<double>((void*)magnetic, points);
        PointF[] originArray = api.XZPlaneGetAmplitudesOriginPoints();
        PointF[] electricArray = api.XZPlaneGetElectricAmplitudes();
        float[] magneticArray = api.XZPlaneGetMagneticAmplitudes(out float maximum);
        float expectedMaximum = 0f;
        for (int i = 0; i < points; i++)
        {
            if (originArray[i] != new PointF((float)o[2 * i], (float)o[2 * i + 1]) ||
                electricArray[i] != new PointF((float)e[2 * i], (float)e[2 * i + 1]) ||
                magneticArray[i] != (float)b[i])
            {
                throw new InvalidOperationException($"converted entry {i} differs from the native list");
            }
            if ((float)b[i] > expectedMaximum) expectedMaximum = (float)b[i];
        }
        if (maximum != expectedMaximum) throw new InvalidOperationException("the maximum differs");
    }

    // What a caller could do at the least: copy the list's bytes, unconverted, into a new array,
    // allocated as the getters allocate theirs (fresh, and not zeroed since every element is written).
    private static unsafe double[] CopyDoubles(IntPtr data, int count)
    {
        var copy = GC.AllocateUninitializedArray<double>(count);
        new ReadOnlySpan<double>((void*)data, count).CopyTo(copy);
        return copy;
    }

    // The same bytes copied into the caller's reused array.
    private static unsafe int CopyDoubles(IntPtr data, Span<double> destination)
    {
        new ReadOnlySpan<double>((void*)data, destination.Length).CopyTo(destination);
        return destination.Length;
    }

    // The scalar list's rule (m = 0, then m = f whenever f > m) from TensorPrimitives: the
    // conversion (ConvertTruncating, which for a float target is the ordinary rounding cast), then
    // Max over the floats. Max returns NaN when any element is NaN, where the
    // rule skips it, so only then does a pass of the rule itself decide; a maximum ≤ 0 is +0.
    private static unsafe float TensorPrimitivesMaximum(IntPtr data, float[] destination)
    {
        var source = new ReadOnlySpan<double>((void*)data, destination.Length);
        TensorPrimitives.ConvertTruncating<double, float>(source, destination);
        float m = TensorPrimitives.Max<float>(destination);
        if (float.IsNaN(m))
        {
            m = 0f;
            foreach (float f in destination) if (f > m) m = f;
        }
        return m > 0f ? m : 0f;
    }

    // Before the TensorPrimitives form is timed it must give the library's bits.
    private static void CheckTensorPrimitives(ManagedWrappers.VeloraAPI api, IntPtr magnetic, float[] buffer)
    {
        var expected = api.XZPlaneGetMagneticAmplitudes(out float expectedMaximum);
        float maximum = TensorPrimitivesMaximum(magnetic, buffer);
        if (BitConverter.SingleToUInt32Bits(maximum) != BitConverter.SingleToUInt32Bits(expectedMaximum) ||
            !MemoryMarshal.AsBytes(expected.AsSpan()).SequenceEqual(MemoryMarshal.AsBytes(buffer.AsSpan())))
        {
            throw new InvalidOperationException("the TensorPrimitives form differs from the library's conversion");
        }
    }

    // Whether a new array of several MiB gets pages the process already has depends on where the
    // collector places it, and both sides of a comparison must get the same. An array under 32 MiB
    // goes into the large-object heap's first region when it fits there, and after each full
    // collection the collector hands the emptied pages of that region back to the system: an array
    // placed there touches new pages on every call (about 7,800 for a 32 MB PointF[]), at
    // microseconds each on this machine. Arrays in its other regions, or over 32 MiB (the copies of
    // the point lists), reuse pages already committed. While this 20 MiB block lives it holds the
    // first region and no result array fits beside it, so the getters and the copies all reuse
    // pages, as when other large data live in the heap and as the native floors are measured (in
    // touched buffers): the rows marked "LOH in use". Released, it leaves the region to a getter's
    // 16 or 32 MB array (and to the 32 MB copy of the magnetic list): the rows marked "LOH empty".
    private sealed class HeldBlock
    {
        private byte[]? block = new byte[20 << 20];

        public void Release()
        {
            block = null;
            GC.Collect();
        }
    }

    // Every case and reference a few times over before any is timed: the tiered compiler finishes,
    // and the collector's heap grows to hold all these array sizes at once, so that from then on each
    // new array takes the memory of one dropped earlier, as for a front-end drawing frame after frame.
    private static void WarmUp(IEnumerable<Case> cases)
    {
        for (int round = 0; round < 3; round++)
        {
            foreach (Case c in cases)
            {
                sink = c.Measured();
                sink = c.Baseline();
            }
        }
    }

    private static float Queries(ManagedWrappers.VeloraAPI api)
    {
        float sum = 0f;
        for (int i = 0; i < QueryCalls; i++) sum += api.GetIntensity(1.0 + i * 1e-7, 0.5, 2.0);
        return sum;
    }

    // The same query straight through the C interface: what the wrapper adds is the rest.
    private static float CQueries(IntPtr api)
    {
        float sum = 0f;
        for (int i = 0; i < QueryCalls; i++)
        {
            Check(Native.velora_api_get_intensity(api, 1.0 + i * 1e-7, 0.5, 2.0, out double intensity));
            sum += (float)intensity;
        }
        return sum;
    }

    private static int EmptyCalls()
    {
        for (int i = 0; i < QueryCalls; i++) Native.velora_bench_empty();
        return QueryCalls;
    }

    private static long CountCalls()
    {
        long sum = 0;
        for (int i = 0; i < QueryCalls; i++) sum += Native.velora_live_object_count();
        return sum;
    }

    private static object? sink;

    private sealed record Case(string Path, string Reference, int Items, Func<object> Measured, Func<object> Baseline);

    // The case, then its reference, each timed in a block of its own. The medians are per item: per
    // point or per call.
    private static Dictionary<string, object> Measure(Case c, string state)
    {
        (List<double> times, List<double> faults) = Time(c.Measured);
        (List<double> referenceTimes, List<double> referenceFaults) = Time(c.Baseline);
        double seconds = Median(times);
        double referenceSeconds = Median(referenceTimes);
        return new Dictionary<string, object>
        {
            ["path"] = c.Path + state,
            ["n"] = c.Items,
            ["items"] = c.Items,
            ["seconds"] = seconds,
            ["ns_per_item"] = seconds * 1e9 / c.Items,
            ["reference"] = c.Reference,
            ["reference_seconds"] = referenceSeconds,
            ["reference_ns_per_item"] = referenceSeconds * 1e9 / c.Items,
            ["page_faults"] = Median(faults),
            ["reference_page_faults"] = Median(referenceFaults),
        };
    }

    // The time and the page faults of each repetition (faults -1 where the system does not tell).
    private static (List<double> Times, List<double> PageFaults) Time(Func<object> run)
    {
        var times = new List<double>();
        var faults = new List<double>();
        var watch = new Stopwatch();
        for (int r = 0; r < Repetitions; r++)
        {
            long before = MinorPageFaults();
            watch.Restart();
            sink = run();
            watch.Stop();
            times.Add(watch.Elapsed.TotalSeconds);
            faults.Add(before < 0 ? -1 : MinorPageFaults() - before);
        }
        GC.KeepAlive(sink);
        return (times, faults);
    }

    // Field 10 of /proc/self/stat on Linux; -1 elsewhere.
    private static long MinorPageFaults()
    {
        const string stat = "/proc/self/stat";
        if (!File.Exists(stat)) return -1;
        string text = File.ReadAllText(stat);
        return long.Parse(text[(text.LastIndexOf(')') + 2)..].Split(' ')[7]);
    }

    private static double Median(List<double> values)
    {
        var sorted = values.OrderBy(v => v).ToList();
        return sorted[sorted.Count / 2];
    }
}
