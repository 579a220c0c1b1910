using System;
using Xunit;

namespace ManagedWrappers.Tests;

/// <summary>Exact comparisons that tell −0 from +0 and accept any NaN for a NaN.</summary>
internal static class FloatAssert
{
    public static void Same(float expected, float actual)
    {
        if (float.IsNaN(expected) && float.IsNaN(actual))
        {
            return;
        }
        Assert.True(
            BitConverter.SingleToInt32Bits(expected) == BitConverter.SingleToInt32Bits(actual),
            $"expected {expected:R} (0x{BitConverter.SingleToInt32Bits(expected):X8}), got {actual:R} (0x{BitConverter.SingleToInt32Bits(actual):X8})");
    }

    public static void Near(double expected, float actual, double tolerance = 1e-6)
    {
        Assert.True(Math.Abs(expected - actual) <= tolerance, $"expected {expected:R} ± {tolerance}, got {actual:R}");
    }
}
