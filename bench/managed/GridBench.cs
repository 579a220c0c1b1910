// Fields on grids from .NET: the time-dependent dipole E, components (x, z), over the 512 × 512 XZ
// grid of bench/native/FieldGridFrame.h into a reused Span<float>: one direct call on the caller's
// thread, and the thread-pool fill at 1, 2, 4 and 8 threads; beside them the floor, a fill of the
// same result bytes into the touched destination. Frames at successive times, the median of the
// repetitions, each case timed in blocks of its own after a warm-up of all of them.
//
//   VeloraBench.Managed --grid --out RESULTS.json
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Linq;
using System.Runtime.InteropServices;
using System.Text.Json;
using ManagedWrappers;

namespace VeloraBench.Managed;

internal static class GridBench
{
    private const double Speed = 1.5, Omega = 2.0, P0 = 1.0, Time = 1.25;
    private static readonly PlaneGrid Grid = new(-8.0, -8.0, 0.03125, 0.03125, 512, 512);
    private const int Repetitions = 15;
    private const int FramesPerBlock = 40;
    private static readonly int[] Threads = { 1, 2, 4, 8 };

    internal static int Run(string[] args)
    {
        string? output = null;
        for (int i = 0; i + 1 < args.Length; i++)
        {
            if (args[i] == "--out") output = args[i + 1];
        }
        if (output is null)
        {
            Console.Error.WriteLine("usage: VeloraBench.Managed --grid --out RESULTS.json");
            return 2;
        }
        int points = (int)Grid.PointCount;
        using var field = new EMField(Omega, Speed, P0);
        var destination = new float[2 * points];
        var check = new float[2 * points];

        // Every path writes the same values before any is timed.
        field.EvaluateGrid(DipoleQuantity.ElectricField, Time, GridPlane.XZ, Grid, VectorComponents.XZ, check);
        foreach (int n in Threads)
        {
            Array.Clear(destination);
            field.EvaluateGridParallel(DipoleQuantity.ElectricField, Time, GridPlane.XZ, Grid, VectorComponents.XZ, destination, n);
            if (!destination.AsSpan().SequenceEqual(check))
            {
                throw new InvalidOperationException($"the fill on {n} threads differs from the direct call");
            }
        }

        var cases = new List<(string Path, int Threads, Action<double> Frame)>
        {
            ("direct call", 1, t => field.EvaluateGrid(DipoleQuantity.ElectricField, t, GridPlane.XZ, Grid, VectorComponents.XZ, destination)),
        };
        foreach (int n in Threads)
        {
            cases.Add(($"parallel helper, {n} thread{(n == 1 ? "" : "s")}", n,
                       t => field.EvaluateGridParallel(DipoleQuantity.ElectricField, t, GridPlane.XZ, Grid, VectorComponents.XZ, destination, n)));
        }
        cases.Add(("floor", 1, t => destination.AsSpan().Fill((float)t)));

        for (int round = 0; round < 3; round++)
        {
            foreach (var c in cases) Block(c.Frame);
        }
        var results = cases.Select(c =>
        {
            var times = Enumerable.Range(0, Repetitions).Select(_ => Block(c.Frame)).ToList();
            times.Sort();
            double seconds = times[times.Count / 2];
            Console.Error.WriteLine($"managed fieldGrid {c.Path}: {seconds * 1e9 / points:F2} ns per point");
            return new Dictionary<string, object>
            {
                ["path"] = c.Path,
                ["threads"] = c.Threads,
                ["points"] = points,
                ["bytes"] = destination.Length * sizeof(float),
                ["seconds"] = seconds,
            };
        }).ToList();

        var report = new Dictionary<string, object>
        {
            ["info"] = new Dictionary<string, object>
            {
                ["runtime"] = RuntimeInformation.FrameworkDescription,
                ["processors"] = Environment.ProcessorCount,
                ["repetitions"] = Repetitions,
            },
            ["results"] = results,
        };
        File.WriteAllText(output, JsonSerializer.Serialize(report, new JsonSerializerOptions { WriteIndented = true }));
        return 0;
    }

    private static double frameTime = Time;

    // Seconds per frame over one block of frames.
    private static double Block(Action<double> frame)
    {
        var watch = Stopwatch.StartNew();
        for (int i = 0; i < FramesPerBlock; i++)
        {
            frameTime += 1e-3;
            frame(frameTime);
        }
        return watch.Elapsed.TotalSeconds / FramesPerBlock;
    }
}
