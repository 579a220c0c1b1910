using System;
using System.Drawing;

namespace ManagedWrappers;

/// <summary>
/// Conversions of native 2-D vectors and lists into <see cref="PointF"/> values and float runs,
/// either into a new array or into the caller's span.
/// </summary>
/// <remarks>
/// Every double is narrowed by the IEEE conversion to single precision (round to nearest, ties
/// to even): out-of-range magnitudes become infinities, NaN stays NaN, −0.0 stays −0.0. The
/// source spans usually view a native list in place: nothing is copied first, since the list
/// cannot change while the wrapper's one caller is inside the call.
/// </remarks>
internal static class ManagedWrappersMarshal
{
    internal static PointF GetPointFFromVeloraPoint(in Vec2 cpnt) => new((float)cpnt.X, (float)cpnt.Y);

    /// <summary>A new array with one point per element of <paramref name="vec"/>, in order.</summary>
    internal static PointF[] GetArrayFromVeloraPointVector(ReadOnlySpan<Vec2> vec)
    {
        // Every element is written, so the runtime need not zero the array first.
        var result = GC.AllocateUninitializedArray<PointF>(vec.Length);
        CopyPoints(vec, result);
        return result;
    }

    /// <summary>Each point of <paramref name="vec"/> into the start of <paramref name="destination"/>; returns the count.</summary>
    /// <exception cref="ArgumentException">The destination is shorter than the list; nothing is written.</exception>
    internal static int CopyPoints(ReadOnlySpan<Vec2> vec, Span<PointF> destination)
    {
        CheckRoom(vec.Length, destination.Length);
        Narrowing.Narrow(vec, destination[..vec.Length]);
        return vec.Length;
    }

    // ---- The maximum rule of the two scalar lists ----
    // m starts at 0 and grows only by an ordered greater-than between narrowed values, so a
    // negative element never counts and a NaN never wins.

    /// <summary>A new array of the narrowed values, and their maximum.</summary>
    internal static float[] NarrowWithMaximum(ReadOnlySpan<double> values, out float maximum)
    {
        var result = GC.AllocateUninitializedArray<float>(values.Length);
        NarrowWithMaximum(values, result, out maximum);
        return result;
    }

    /// <summary>The narrowed values into the start of <paramref name="destination"/>, and their maximum; returns the count.</summary>
    /// <exception cref="ArgumentException">The destination is shorter than the list; nothing is written.</exception>
    internal static int NarrowWithMaximum(ReadOnlySpan<double> values, Span<float> destination, out float maximum)
    {
        CheckRoom(values.Length, destination.Length);
        maximum = Narrowing.NarrowWithMaximum(values, destination[..values.Length]);
        return values.Length;
    }

    /// <summary>A new array of the narrowed second components, and their maximum.</summary>
    internal static float[] SecondComponentsWithMaximum(ReadOnlySpan<Vec2> points, out float maximum)
    {
        var result = GC.AllocateUninitializedArray<float>(points.Length);
        SecondComponentsWithMaximum(points, result, out maximum);
        return result;
    }

    /// <summary>The narrowed second components into the start of <paramref name="destination"/>, and their maximum; returns the count.</summary>
    /// <exception cref="ArgumentException">The destination is shorter than the list; nothing is written.</exception>
    internal static int SecondComponentsWithMaximum(ReadOnlySpan<Vec2> points, Span<float> destination, out float maximum)
    {
        CheckRoom(points.Length, destination.Length);
        maximum = Narrowing.SecondComponentsWithMaximum(points, destination[..points.Length]);
        return points.Length;
    }

    private static void CheckRoom(int needed, int available)
    {
        if (available < needed)
        {
            throw new ArgumentException($"The destination holds {available} elements; the list has {needed}.", "destination");
        }
    }
}
