using System;
using Xunit;

namespace ManagedWrappers.Tests;

public class MaximumRuleTests
{
    public static TheoryData<double[], float> ScalarLists => new()
    {
        { [-3.0, -1.5], 0f },           // signed: negative values never count
        { [0.25, 2.0, 1.0], 2f },
        { [], 0f },
        { [1.0, double.NaN, 0.5], 1f }, // NaN is stored but never wins
        { [double.NaN, 0.5], 0.5f },    // ... not even as the first element
        { [double.NaN], 0f },
        { [0.1, 1e39], float.PositiveInfinity },
    };

    [Theory]
    [MemberData(nameof(ScalarLists))]
    public void ScalarListIsNarrowedWithSignedMaximum(double[] values, float expectedMaximum)
    {
        float[] array = ManagedWrappersMarshal.NarrowWithMaximum(values, out float maximum);

        Assert.Equal(values.Length, array.Length);
        for (int i = 0; i < values.Length; i++)
        {
            FloatAssert.Same((float)values[i], array[i]);
        }
        FloatAssert.Same(expectedMaximum, maximum);
    }

    [Fact]
    public void PointListGivesSecondComponentsAndTheirMaximum()
    {
        Vec2[] points = [new(5, -1), new(7, 3)];

        float[] array = ManagedWrappersMarshal.SecondComponentsWithMaximum(points, out float maximum);

        Assert.Equal([-1f, 3f], array);
        FloatAssert.Same(3f, maximum);
    }

    [Fact]
    public void EmptyPointListGivesEmptyArrayAndZero()
    {
        float[] array = ManagedWrappersMarshal.SecondComponentsWithMaximum(ReadOnlySpan<Vec2>.Empty, out float maximum);

        Assert.NotNull(array);
        Assert.Empty(array);
        FloatAssert.Same(0f, maximum);
    }
}
