using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using System.Runtime.InteropServices;
using Xunit;

namespace ManagedWrappers.Tests;

/// <summary>The list getters that write into the caller's span, against their array forms.</summary>
public class SpanGetterTests
{
    private delegate int PointsInto(VeloraAPI api, Span<PointF> destination);

    private delegate int ValuesInto(VeloraAPI api, Span<float> destination, out float maximum);

    private delegate float[] Values(VeloraAPI api, out float maximum);

    private static readonly Dictionary<string, (Func<VeloraAPI, PointF[]> Array, PointsInto Span)> PointGetters = new()
    {
        ["XZPlaneGetElectricAmplitudes"] = (a => a.XZPlaneGetElectricAmplitudes(), (a, d) => a.XZPlaneGetElectricAmplitudes(d)),
        ["XZPlaneGetAmplitudesOriginPoints"] = (a => a.XZPlaneGetAmplitudesOriginPoints(), (a, d) => a.XZPlaneGetAmplitudesOriginPoints(d)),
        ["XYPlaneGetMagneticAmplitudes"] = (a => a.XYPlaneGetMagneticAmplitudes(), (a, d) => a.XYPlaneGetMagneticAmplitudes(d)),
        ["XYPlaneGetAmplitudesOriginPoints"] = (a => a.XYPlaneGetAmplitudesOriginPoints(), (a, d) => a.XYPlaneGetAmplitudesOriginPoints(d)),
    };

    private static readonly Dictionary<string, (Values Array, ValuesInto Span)> ValueGetters = new()
    {
        ["XZPlaneGetMagneticAmplitudes"] = ((VeloraAPI a, out float m) => a.XZPlaneGetMagneticAmplitudes(out m),
                                            (VeloraAPI a, Span<float> d, out float m) => a.XZPlaneGetMagneticAmplitudes(d, out m)),
        ["XYPlaneGetElectricAmplitudes"] = ((VeloraAPI a, out float m) => a.XYPlaneGetElectricAmplitudes(out m),
                                            (VeloraAPI a, Span<float> d, out float m) => a.XYPlaneGetElectricAmplitudes(d, out m)),
    };

    public static TheoryData<string> PointGetterNames => new(PointGetters.Keys);

    public static TheoryData<string> ValueGetterNames => new(ValueGetters.Keys);

    // A frame with lists of odd lengths (164 XZ entries, two rings of 7), so that every kernel runs
    // its vector loops and its scalar tail.
    private static VeloraAPI Frame()
    {
        var api = new VeloraAPI();
        api.SetWaveData(1.3, 0.8);
        api.SetUpXYPlane(0.4, 0.1);
        api.CalculateEqualIntensitySurface(0.02);
        api.CalculateFieldAmplitudes(40, 7);
        return api;
    }

    private const float Sentinel = -12345.5f;

    private static uint[] Bits(ReadOnlySpan<float> values) => MemoryMarshal.Cast<float, uint>(values).ToArray();

    private static uint[] Bits(ReadOnlySpan<PointF> points) => Bits(MemoryMarshal.Cast<PointF, float>(points));

    [Theory]
    [MemberData(nameof(PointGetterNames))]
    public void PointGetterWritesTheArrayFormIntoTheStartOfTheSpan(string getter)
    {
        using VeloraAPI api = Frame();
        PointF[] expected = PointGetters[getter].Array(api);
        Assert.NotEmpty(expected);
        var destination = Enumerable.Repeat(new PointF(Sentinel, Sentinel), expected.Length + 3).ToArray();

        int count = PointGetters[getter].Span(api, destination);

        Assert.Equal(expected.Length, count);
        Assert.Equal(Bits(expected), Bits(destination.AsSpan(0, count)));
        Assert.All(destination[count..], p => Assert.Equal(new PointF(Sentinel, Sentinel), p));
        Assert.Equal(count, PointGetters[getter].Span(api, destination.AsSpan(0, count)));
    }

    [Theory]
    [MemberData(nameof(ValueGetterNames))]
    public void ValueGetterWritesTheArrayFormAndItsMaximum(string getter)
    {
        using VeloraAPI api = Frame();
        float[] expected = ValueGetters[getter].Array(api, out float expectedMaximum);
        Assert.NotEmpty(expected);
        var destination = Enumerable.Repeat(Sentinel, expected.Length + 3).ToArray();

        int count = ValueGetters[getter].Span(api, destination, out float maximum);

        Assert.Equal(expected.Length, count);
        Assert.Equal(Bits(expected), Bits(destination.AsSpan(0, count)));
        Assert.All(destination[count..], v => Assert.Equal(Sentinel, v));
        FloatAssert.Same(expectedMaximum, maximum);
    }

    [Theory]
    [MemberData(nameof(PointGetterNames))]
    [MemberData(nameof(ValueGetterNames))]
    public void ShortSpanThrowsAndNothingIsWritten(string getter)
    {
        using VeloraAPI api = Frame();
        int length = PointGetters.TryGetValue(getter, out var points) ? points.Array(api).Length : ValueGetters[getter].Array(api, out _).Length;
        var pointDestination = Enumerable.Repeat(new PointF(Sentinel, Sentinel), length - 1).ToArray();
        var valueDestination = Enumerable.Repeat(Sentinel, length - 1).ToArray();

        var e = Assert.Throws<ArgumentException>(() =>
        {
            if (points.Span is not null) points.Span(api, pointDestination);
            else ValueGetters[getter].Span(api, valueDestination, out _);
        });

        Assert.Equal("destination", e.ParamName);
        Assert.All(pointDestination, p => Assert.Equal(new PointF(Sentinel, Sentinel), p));
        Assert.All(valueDestination, v => Assert.Equal(Sentinel, v));
    }

    [Fact]
    public void EmptyListsBeforeAFrameFitAnEmptySpan()
    {
        using var api = new VeloraAPI();

        foreach ((_, PointsInto span) in PointGetters.Values)
        {
            Assert.Equal(0, span(api, Span<PointF>.Empty));
        }
        foreach ((_, ValuesInto span) in ValueGetters.Values)
        {
            Assert.Equal(0, span(api, Span<float>.Empty, out float maximum));
            FloatAssert.Same(0f, maximum);
        }
    }

    // A frame loop that reuses its buffers allocates nothing on the managed heap.
    [Fact]
    public void GettersIntoASpanAllocateNothing()
    {
        using VeloraAPI api = Frame();
        var points = new PointF[256];
        var values = new float[256];
        void ReadAll()
        {
            api.XZPlaneGetElectricAmplitudes(points);
            api.XZPlaneGetMagneticAmplitudes(values, out _);
            api.XZPlaneGetAmplitudesOriginPoints(points);
            api.XYPlaneGetElectricAmplitudes(values, out _);
            api.XYPlaneGetMagneticAmplitudes(points);
            api.XYPlaneGetAmplitudesOriginPoints(points);
        }
        ReadAll(); // compiled and the native stubs bound before counting

        long before = GC.GetAllocatedBytesForCurrentThread();
        ReadAll();
        long allocated = GC.GetAllocatedBytesForCurrentThread() - before;

        Assert.Equal(0, allocated);
    }
}
