// Stopwatch benchmarks of the managed boundary, each beside its reference:
//   - the conversions of 4·10⁶ amplitude points into new managed arrays (PointF[] and float[] with
//     the maximum) against a plain copy of the same native bytes into a new managed array;
//   - a point query (GetIntensity) against an empty P/Invoke call, and against the cheapest call
//     of the library's own C interface (the live-object count).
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
        var cases = new List<Case>
        {
            new("XZPlaneGetAmplitudesOriginPoints", "plain copy", points,
                () => api.XZPlaneGetAmplitudesOriginPoints(), () => CopyDoubles(originData, vec2Doubles)),
            new("XZPlaneGetElectricAmplitudes", "plain copy", points,
                () => api.XZPlaneGetElectricAmplitudes(), () => CopyDoubles(electricData, vec2Doubles)),
            new("XZPlaneGetMagneticAmplitudes", "plain copy", points,
                () => api.XZPlaneGetMagneticAmplitudes(out _), () => CopyDoubles(magneticData, points)),
            new("GetIntensity", "empty call", QueryCalls, () => Queries(api), () => EmptyCalls()),
            new("GetIntensity", "live-object count", QueryCalls, () => Queries(api), () => CountCalls()),
        };
        // Every case and reference a few times over before any is timed: the tiered compiler
        // finishes, and the collector's heap grows to hold all these array sizes at once, so that
        // from then on each new array reuses the memory of one dropped earlier, as it does for a
        // front-end drawing frame after frame. (Before that, an array gets fresh pages from the
        // system, and at microseconds per 4 KiB page here that first touch outweighs the copying.)
        for (int round = 0; round < 3; round++)
        {
            foreach (Case c in cases)
            {
                sink = c.Measured();
                sink = c.Baseline();
            }
        }
        var results = cases.Select(c => Measure(c)).ToList();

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
            Console.Error.WriteLine($"managed {r["path"]}: {r["ns_per_item"]:F2} ns, {r["reference"]} {r["reference_ns_per_item"]:F2} ns");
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

    // What a caller could do at the least: copy the list's bytes, unconverted, into a new array.
    private static double[] CopyDoubles(IntPtr data, int count)
    {
        var copy = new double[count];
        Marshal.Copy(data, copy, 0, count);
        return copy;
    }

    private static float Queries(ManagedWrappers.VeloraAPI api)
    {
        float sum = 0f;
        for (int i = 0; i < QueryCalls; i++) sum += api.GetIntensity(1.0 + i * 1e-7, 0.5, 2.0);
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
    private static Dictionary<string, object> Measure(Case c)
    {
        double seconds = Median(Time(c.Measured));
        double referenceSeconds = Median(Time(c.Baseline));
        return new Dictionary<string, object>
        {
            ["path"] = c.Path,
            ["n"] = c.Items,
            ["items"] = c.Items,
            ["seconds"] = seconds,
            ["ns_per_item"] = seconds * 1e9 / c.Items,
            ["reference"] = c.Reference,
            ["reference_seconds"] = referenceSeconds,
            ["reference_ns_per_item"] = referenceSeconds * 1e9 / c.Items,
        };
    }

    private static List<double> Time(Func<object> run)
    {
        var times = new List<double>();
        var watch = new Stopwatch();
        for (int r = 0; r < Repetitions; r++)
        {
            watch.Restart();
            sink = run();
            watch.Stop();
            times.Add(watch.Elapsed.TotalSeconds);
        }
        GC.KeepAlive(sink);
        return times;
    }

    private static double Median(List<double> values)
    {
        var sorted = values.OrderBy(v => v).ToList();
        return sorted[sorted.Count / 2];
    }
}
