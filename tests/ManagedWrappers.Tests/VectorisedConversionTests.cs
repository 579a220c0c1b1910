using System;
using System.Drawing;
using System.Linq;
using Xunit;

namespace ManagedWrappers.Tests;

/// <summary>
/// The vectorised list conversions against the plain scalar rule, bit for bit (NaN payloads
/// included), over lengths around every vector width and remainder and over value families that
/// stress the narrowing and the maximum.
/// </summary>
/// <remarks>
/// On a machine with 256-bit vectors the wide loop, the 128-bit step and the scalar tail all run
/// here; DOTNET_EnableAVX2=0 or DOTNET_EnableHWIntrinsic=0 makes the same tests cover the 128-bit
/// and the scalar-only paths.
/// </remarks>
public class VectorisedConversionTests
{
    // Around the 4- and 8-float steps, their sums and remainders, and a few longer lists.
    private static readonly int[] Lengths = [0, 1, 2, 3, 4, 5, 7, 8, 9, 11, 12, 13, 15, 16, 17, 19, 24, 31, 33, 100, 1001, 4099];

    // Beyond the float range, and at its upper boundary.
    private static readonly double[] HugeSpecials =
    [
        double.PositiveInfinity, double.NegativeInfinity,
        double.MaxValue, -double.MaxValue, 1e39, -1e39,
        float.MaxValue, -float.MaxValue,
        float.MaxValue * (1.0 + Math.Pow(2, -25)),             // rounds down to float.MaxValue
        float.MaxValue * (1.0 + Math.Pow(2, -24)),             // the tie above it: to infinity
    ];

    // Below the float range, float subnormals and the smallest normal float.
    private static readonly double[] TinySpecials =
    [
        double.Epsilon, -double.Epsilon,                       // to ±0
        float.Epsilon, float.Epsilon / 2, float.Epsilon * 0.75, -float.Epsilon * 1.5,
        1.1754943508222875e-38, 1.1754942106924411e-38,       // smallest normal float, a subnormal below
    ];

    private static readonly double[] Specials =
    [
        0.0, -0.0, 1.0, -1.0, 0.1, -2.5,
        double.NaN, -double.NaN,
        BitConverter.UInt64BitsToDouble(0x7FF0000000000001),  // signalling NaN, lowest payload bit
        BitConverter.UInt64BitsToDouble(0x7FF4000000000000),  // signalling NaN, payload kept in float
        BitConverter.UInt64BitsToDouble(0xFFF8000000000123),  // negative quiet NaN with a payload
        BitConverter.UInt64BitsToDouble(0x7FFDEADBEEF00000),
        1.0 + Math.Pow(2, -24), 1.0 + 3 * Math.Pow(2, -24),    // ties to even, down and up
        16777217.0, -16777219.0,
        .. HugeSpecials, .. TinySpecials,
    ];

    private static readonly string[] Families = ["mixed", "bits", "huge", "tiny", "negatives", "NaNs", "zeros"];

    public static TheoryData<string, int> Inputs
    {
        get
        {
            var data = new TheoryData<string, int>();
            foreach (string family in Families)
            {
                foreach (int length in Lengths)
                {
                    data.Add(family, length);
                }
            }
            return data;
        }
    }

    public static TheoryData<int> NonEmptyLengths => new(Lengths.Where(n => n > 0));

    [Theory]
    [MemberData(nameof(Inputs))]
    public void PointArraysAreTheScalarCastOfEachComponent(string family, int length)
    {
        Vec2[] points = Pairs(Values(family, 2 * length, seed: 1));

        PointF[] array = ManagedWrappersMarshal.GetArrayFromVeloraPointVector(points);

        Assert.Equal(length, array.Length);
        for (int i = 0; i < length; i++)
        {
            AssertSameBits((float)points[i].X, array[i].X, $"X of point {i}");
            AssertSameBits((float)points[i].Y, array[i].Y, $"Y of point {i}");
        }
    }

    [Theory]
    [MemberData(nameof(Inputs))]
    public void ScalarListsFollowTheScalarRule(string family, int length)
    {
        double[] values = Values(family, length, seed: 2);

        float[] array = ManagedWrappersMarshal.NarrowWithMaximum(values, out float maximum);

        AssertScalarRule(values, array, maximum);
    }

    [Theory]
    [MemberData(nameof(Inputs))]
    public void SecondComponentsFollowTheScalarRule(string family, int length)
    {
        Vec2[] points = Pairs(Values(family, 2 * length, seed: 3));

        float[] array = ManagedWrappersMarshal.SecondComponentsWithMaximum(points, out float maximum);

        AssertScalarRule(points.Select(p => p.Y).ToArray(), array, maximum);
    }

    // The largest value is found in every lane and in the tail, first or last among equals, among
    // NaNs, negatives and smaller positives.
    [Theory]
    [MemberData(nameof(NonEmptyLengths))]
    public void MaximumIsFoundAtEveryPosition(int length)
    {
        var random = new Random(length);
        foreach (int peak in Enumerable.Range(0, length).Where(p => p < 40 || p >= length - 12))
        {
            double[] values = Values("mixed", length, seed: peak).Select(v => double.IsNaN(v) ? v : Math.Clamp(v, -4.0, 4.0)).ToArray();
            values[peak] = 5.0;
            values[random.Next(length)] = 5.0;
            Vec2[] points = values.Select(v => new Vec2(6.0, v)).ToArray();

            ManagedWrappersMarshal.NarrowWithMaximum(values, out float scalarMaximum);
            ManagedWrappersMarshal.SecondComponentsWithMaximum(points, out float secondMaximum);

            AssertSameBits(5f, scalarMaximum, $"maximum with the peak at {peak}");
            AssertSameBits(5f, secondMaximum, $"maximum of second components with the peak at {peak}");
        }
    }

    // Without a positive element the maximum stays +0, never −0, a negative or a NaN.
    public static TheoryData<double[]> ListsWithoutPositives => new()
    {
        Enumerable.Repeat(-0.0, 13).ToArray(),
        Enumerable.Repeat(double.NaN, 9).ToArray(),
        Enumerable.Range(0, 17).Select(i => i % 3 == 0 ? -0.0 : i % 3 == 1 ? double.NaN : -1e39).ToArray(),
        Enumerable.Range(0, 11).Select(i => i % 2 == 0 ? double.Epsilon : -0.0).ToArray(),  // positive doubles that narrow to +0
    };

    [Theory]
    [MemberData(nameof(ListsWithoutPositives))]
    public void MaximumWithoutPositivesIsPositiveZero(double[] values)
    {
        ManagedWrappersMarshal.NarrowWithMaximum(values, out float scalarMaximum);
        ManagedWrappersMarshal.SecondComponentsWithMaximum(values.Select(v => new Vec2(1.0, v)).ToArray(), out float secondMaximum);

        AssertSameBits(0f, scalarMaximum, "maximum");
        AssertSameBits(0f, secondMaximum, "maximum of second components");
    }

    [Fact]
    public void MismatchedDestinationIsRejected()
    {
        Vec2[] points = Pairs(Values("mixed", 18, seed: 4));
        double[] values = Values("mixed", 9, seed: 5);

        Assert.Throws<ArgumentException>(() => Narrowing.Narrow(points, new PointF[8]));
        Assert.Throws<ArgumentException>(() => Narrowing.NarrowWithMaximum(values, new float[10]));
        Assert.Throws<ArgumentException>(() => Narrowing.SecondComponentsWithMaximum(points, new float[8]));
    }

    // The rule as written: narrow in index order; m = 0, and m = f whenever f > m.
    private static void AssertScalarRule(double[] values, float[] array, float maximum)
    {
        Assert.Equal(values.Length, array.Length);
        float m = 0f;
        for (int i = 0; i < values.Length; i++)
        {
            float f = (float)values[i];
            AssertSameBits(f, array[i], $"element {i}");
            if (f > m)
            {
                m = f;
            }
        }
        AssertSameBits(m, maximum, "maximum");
    }

    private static void AssertSameBits(float expected, float actual, string what)
    {
        uint e = BitConverter.SingleToUInt32Bits(expected), a = BitConverter.SingleToUInt32Bits(actual);
        Assert.True(e == a, $"{what}: expected 0x{e:X8} ({expected:R}), got 0x{a:X8} ({actual:R})");
    }

    private static Vec2[] Pairs(double[] values) =>
        Enumerable.Range(0, values.Length / 2).Select(i => new Vec2(values[2 * i], values[2 * i + 1])).ToArray();

    private static double[] Values(string family, int count, int seed)
    {
        var random = new Random(seed * 10_007 + count * 31 + Array.IndexOf(Families, family));
        double Sign(double v) => random.Next(2) == 0 ? v : -v;
        double Magnitude(int minExponent, int maxExponent) =>
            Math.ScaleB(1.0 + random.NextDouble(), random.Next(minExponent, maxExponent + 1));
        double Nan() => BitConverter.UInt64BitsToDouble(0x7FF0000000000000 | ((ulong)random.Next(2) << 63)
                                                        | ((ulong)random.NextInt64() & 0x000FFFFFFFFFFFFF) | 1);
        double Bits() => BitConverter.Int64BitsToDouble(random.NextInt64() ^ ((long)random.Next(2) << 63));
        double One() => family switch
        {
            "mixed" => random.Next(5) switch
            {
                0 => Specials[random.Next(Specials.Length)],
                1 => Bits(),
                2 => Sign(Magnitude(-160, 130)),
                _ => random.NextDouble() * 20.0 - 10.0,
            },
            "bits" => Bits(),
            "huge" => random.Next(4) == 0 ? HugeSpecials[random.Next(HugeSpecials.Length)] : Sign(Magnitude(125, 1023)),
            "tiny" => random.Next(4) == 0 ? TinySpecials[random.Next(TinySpecials.Length)] : Sign(Magnitude(-1074, -120)),
            "negatives" => random.Next(4) switch
            {
                0 => -0.0,
                1 => double.NegativeInfinity,
                2 => -Magnitude(-1074, 1023),
                _ => -random.NextDouble() * 10.0,
            },
            "NaNs" => Nan(),
            "zeros" => Sign(0.0),
            _ => throw new ArgumentOutOfRangeException(nameof(family), family, null),
        };
        return Enumerable.Range(0, count).Select(_ => One()).ToArray();
    }
}
