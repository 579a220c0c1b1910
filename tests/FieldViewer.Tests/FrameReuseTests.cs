using System.Buffers.Binary;
using System.Text;
using System.Text.RegularExpressions;

namespace FieldViewer.Tests;

/// <summary>A session keeps what a frame cannot change (the ring's radial amplitudes, the pattern,
/// its buffers) and computes a frame's parts side by side: what it answers must not depend on
/// what it computed before.</summary>
public sealed partial class FrameReuseTests
{
    private static readonly ViewSettings Complete = new() { Model = "complete", LineSteps = 24_999, MapSize = 256, DipoleLines = 32, ChargeLines = 64 };
    private static readonly ViewSettings Intensity = new() { PhaseSurface = false, RingPoints = 2_048, GridCells = 64 };

    // Each case: a frame, then the one whose answer is checked.
    private static readonly Dictionary<string, (ViewSettings First, ViewSettings Second)> Sequences = new()
    {
        ["complete, Play's next frame"] = (Complete, Complete with { Time = 4.5 }),
        ["intensity ring, t moves on (the ring stays)"] = (Intensity, Intensity with { Time = 7 }),
        ["intensity ring, another height"] = (Intensity, Intensity with { PlaneHeight = 3 }),
        ["intensity ring, another wave"] = (Intensity, Intensity with { WaveFrequency = 2 }),
        ["intensity ring, fewer points"] = (Intensity, Intensity with { RingPoints = 24 }),
        ["complete after radiation"] = (Intensity, Complete),
        ["radiation after complete"] = (Complete, new ViewSettings { MapSize = 256, GridCells = 64 }),
        ["a smaller map and grid after larger ones"] = (Complete, new ViewSettings { Model = "complete", MapSize = 8, GridCells = 2 }),
    };

    public static TheoryData<string> Names => new(Sequences.Keys);

    [Theory]
    [MemberData(nameof(Names))]
    public void FrameIsTheSameAfterAnyEarlierOne(string name)
    {
        var (first, second) = Sequences[name];
        using var fresh = new ViewerSession();
        var expected = Content(fresh.Compute(second));
        using var used = new ViewerSession();
        used.Compute(first);
        var actual = Content(used.Compute(second));
        Assert.True(expected.Header == actual.Header, $"{name}: the headers differ");
        Assert.True(expected.Arrays.SequenceEqual(actual.Arrays), $"{name}: the arrays differ");
    }

    // The header without what differs from session to session (its count of frames and the time
    // taken), and the arrays' bytes.
    private static (string Header, byte[] Arrays) Content(ReadOnlyMemory<byte> frame)
    {
        Assert.False(frame.IsEmpty);
        var span = frame.Span;
        var length = BinaryPrimitives.ReadInt32LittleEndian(span);
        var header = Uncounted().Replace(Encoding.UTF8.GetString(span.Slice(4, length)), "");
        return (header, span[(4 + length + (4 - (4 + length) % 4) % 4)..].ToArray());
    }

    [GeneratedRegex("\"(computed|computeMs)\":[^,}]*")]
    private static partial Regex Uncounted();
}
