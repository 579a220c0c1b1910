using System.Buffers.Binary;
using System.Diagnostics;
using System.Globalization;
using System.Security.Cryptography;
using System.Text;
using System.Text.RegularExpressions;

namespace FieldViewer.Bench;

/// <summary>
/// The server's computation alone, without a browser: one session computes the frames Play asks
/// for (t stepping by a sixtieth of a second at speed 1) for each setting, and the times of the
/// calls are summed up as p50 / p95. With "--digest" it also prints a digest of every frame's
/// bytes, the time it took left out, so that a change meant to be faster can be checked to give
/// the same frames. A further argument names the one setting to run.
/// </summary>
internal static partial class ComputeTimes
{
    public static int Run(string[] args)
    {
        var frames = args.Length > 0 ? int.Parse(args[0], CultureInfo.InvariantCulture) : 300;
        var digest = args.Contains("--digest");
        var only = args.Skip(1).FirstOrDefault(a => !a.StartsWith("--", StringComparison.Ordinal));
        var scenarios = new (string Name, ViewSettings Settings)[]
        {
            ("defaults", new ViewSettings()),
            ("heavy", new ViewSettings { LineSteps = 24_999, MapSize = 256 }),
            ("complete, defaults", new ViewSettings { Model = "complete" }),
            ("complete, heavy", new ViewSettings { Model = "complete", LineSteps = 24_999, MapSize = 256, DipoleLines = 32, ChargeLines = 64 }),
            ("crowd's heavy", new ViewSettings { LineSteps = 24_999, MapSize = 256, RingPoints = 2_048, GridCells = 64, PhaseSurface = false }),
            ("complete, probe", new ViewSettings { Model = "complete", ProbeX = 1.5, ProbeZ = -2.25 }),
        };
        Console.WriteLine($"| Settings | compute p50 / p95 ({frames} frames) |");
        Console.WriteLine("|---|---|");
        foreach (var (name, settings) in scenarios.Where(x => only is null || x.Name == only))
        {
            using var session = new ViewerSession();
            var times = new double[frames];
            using var hash = IncrementalHash.CreateHash(HashAlgorithmName.SHA256);
            // Warm-up frames before the timed ones' times, so that the code is compiled before it is
            // timed and nothing the timed frames compute was computed already.
            for (var k = 20; k > 0; k--)
            {
                session.Compute(settings with { Time = settings.Time - k / 60.0 });
            }
            for (var k = 0; k < frames; k++)
            {
                var s = settings with { Frame = k + 1, Time = settings.Time + k / 60.0 };
                var clock = Stopwatch.StartNew();
                var frame = session.Compute(s);
                times[k] = clock.Elapsed.TotalMilliseconds;
                if (digest)
                {
                    // The header without its timing, then the arrays' bytes as they are (after the
                    // padding, whose length follows the header's).
                    var span = frame.Span;
                    var headerLength = BinaryPrimitives.ReadInt32LittleEndian(span);
                    hash.AppendData(Encoding.UTF8.GetBytes(Timing().Replace(Encoding.UTF8.GetString(span.Slice(4, headerLength)), "")));
                    hash.AppendData(span[(4 + headerLength + (4 - (4 + headerLength) % 4) % 4)..]);
                }
            }
            Array.Sort(times);
            var line = string.Create(CultureInfo.InvariantCulture, $"| {name} | {times[frames / 2]:0.00} / {times[(int)(0.95 * (frames - 1))]:0.00} ms |");
            Console.WriteLine(digest ? $"{line} {Convert.ToHexString(hash.GetHashAndReset())[..16]}" : line);
        }
        return 0;
    }

    [GeneratedRegex("\"computeMs\":[^,}]*")]
    private static partial Regex Timing();
}
