using System;
using System.Drawing;
using Xunit;

namespace ManagedWrappers.Tests;

public class MarshalTests
{
    // (x, y) in double, and the single-precision bit patterns that rounding to nearest, ties to
    // even, must give for them.
    public static TheoryData<double, double, uint, uint> Narrowing => new()
    {
        // 0.1 rounds up to 0x3DCCCCCD; truncation would give ...CC. −2.5 is exact.
        { 0.1, -2.5, 0x3DCCCCCDu, 0xC0200000u },
        { 1e39, -1e39, 0x7F800000u, 0xFF800000u },
        { double.NaN, -0.0, 0x7FC00000u, 0x80000000u },
        // 1 + 2⁻²⁴ is a tie and goes to the even 1.0; 1 + 3·2⁻²⁴ is a tie that goes up to 1 + 2⁻²².
        { 1.0 + Math.Pow(2, -24), 1.0 + 3 * Math.Pow(2, -24), 0x3F800000u, 0x3F800002u },
        // Just above float.MaxValue but below the rounding boundary: finite, not infinity.
        { float.MaxValue * (1.0 + Math.Pow(2, -25)), -float.MaxValue * (1.0 + Math.Pow(2, -25)), 0x7F7FFFFFu, 0xFF7FFFFFu },
    };

    [Theory]
    [MemberData(nameof(Narrowing))]
    public void PointNarrowsEachComponentToNearest(double x, double y, uint xBits, uint yBits)
    {
        PointF p = ManagedWrappersMarshal.GetPointFFromVeloraPoint(new Vec2(x, y));

        FloatAssert.Same(BitConverter.UInt32BitsToSingle(xBits), p.X);
        FloatAssert.Same(BitConverter.UInt32BitsToSingle(yBits), p.Y);
    }

    [Fact]
    public void EmptyListGivesEmptyArray()
    {
        PointF[] array = ManagedWrappersMarshal.GetArrayFromVeloraPointVector(ReadOnlySpan<Vec2>.Empty);

        Assert.NotNull(array);
        Assert.Empty(array);
    }

    [Fact]
    public void ListKeepsLengthAndOrder()
    {
        Vec2[] list = [new(-3, -1.5), new(0.1, 2), new(1e39, double.NaN), new(-0.0, 7)];

        PointF[] array = ManagedWrappersMarshal.GetArrayFromVeloraPointVector(list);

        Assert.Equal(list.Length, array.Length);
        for (int i = 0; i < list.Length; i++)
        {
            FloatAssert.Same((float)list[i].X, array[i].X);
            FloatAssert.Same((float)list[i].Y, array[i].Y);
        }
    }
}
