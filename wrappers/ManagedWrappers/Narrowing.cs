using System;
using System.Drawing;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Runtime.Intrinsics;

namespace ManagedWrappers;

/// <summary>
/// Vectorised narrowing of double runs into float runs, each bit for bit the scalar
/// <c>(float)</c> cast, and the maximum rule of the scalar lists over the narrowed values.
/// </summary>
/// <remarks>
/// The vector conversions are the same IEEE conversion as the scalar cast, lane by lane (NaN
/// payloads and signs, −0.0, infinities and subnormals included). The maximum rule (m = 0, then
/// m = f whenever f > m) yields the largest positive value or +0, whatever the order in which the
/// values are visited: a NaN or a value ≤ 0 never wins, −0 > +0 is false, and positive floats that
/// compare equal have the same bits. So each lane runs the rule over its own elements and the
/// lanes are then folded in by the same rule.
/// </remarks>
internal static class Narrowing
{
    /// <summary>Each point (x, y) narrowed into the destination point at its index.</summary>
    internal static void Narrow(ReadOnlySpan<Vec2> points, PointF[] destination)
    {
        CheckLengths(points.Length, destination.Length);
        // (x, y) doubles in, (X, Y) floats out: the list narrows as one run of 2n values, counted
        // in nuint since 2n need not fit a span's length.
        Narrow(ref Unsafe.As<Vec2, double>(ref MemoryMarshal.GetReference(points)),
               ref Unsafe.As<PointF, float>(ref MemoryMarshal.GetArrayDataReference(destination)),
               2 * (nuint)points.Length);
    }

    /// <summary>Each value narrowed into the destination at its index; returns their maximum.</summary>
    internal static float NarrowWithMaximum(ReadOnlySpan<double> values, float[] destination)
    {
        CheckLengths(values.Length, destination.Length);
        return NarrowWithMaximum(ref MemoryMarshal.GetReference(values),
                                 ref MemoryMarshal.GetArrayDataReference(destination), (nuint)values.Length);
    }

    /// <summary>The second component of each point narrowed into the destination at its index;
    /// returns their maximum.</summary>
    internal static float SecondComponentsWithMaximum(ReadOnlySpan<Vec2> points, float[] destination)
    {
        CheckLengths(points.Length, destination.Length);
        return SecondComponentsWithMaximum(ref Unsafe.As<Vec2, double>(ref MemoryMarshal.GetReference(points)),
                                           ref MemoryMarshal.GetArrayDataReference(destination), (nuint)points.Length);
    }

    // The kernels below read and write by unchecked references.
    private static void CheckLengths(int source, int destination)
    {
        if (source != destination)
        {
            throw new ArgumentException($"The destination holds {destination} elements, not {source}.");
        }
    }

    // destination[i] = (float)source[i] for i < count.
    private static void Narrow(ref double source, ref float destination, nuint count)
    {
        nuint i = 0;
        if (Vector256.IsHardwareAccelerated)
        {
            for (; i + 8 <= count; i += 8)
            {
                Vector256.Narrow(Vector256.LoadUnsafe(ref source, i), Vector256.LoadUnsafe(ref source, i + 4))
                    .StoreUnsafe(ref destination, i);
            }
        }
        if (Vector128.IsHardwareAccelerated)
        {
            for (; i + 4 <= count; i += 4)
            {
                Vector128.Narrow(Vector128.LoadUnsafe(ref source, i), Vector128.LoadUnsafe(ref source, i + 2))
                    .StoreUnsafe(ref destination, i);
            }
        }
        for (; i < count; i++)
        {
            Unsafe.Add(ref destination, i) = (float)Unsafe.Add(ref source, i);
        }
    }

    // As Narrow; returns the maximum rule over the narrowed values.
    private static float NarrowWithMaximum(ref double source, ref float destination, nuint count)
    {
        float m = 0f;
        nuint i = 0;
        if (Vector256.IsHardwareAccelerated && count >= 8)
        {
            var lanes = Vector256<float>.Zero;
            for (; i + 8 <= count; i += 8)
            {
                var f = Vector256.Narrow(Vector256.LoadUnsafe(ref source, i), Vector256.LoadUnsafe(ref source, i + 4));
                f.StoreUnsafe(ref destination, i);
                lanes = Vector256.ConditionalSelect(Vector256.GreaterThan(f, lanes), f, lanes);
            }
            m = FoldIn(m, lanes.GetLower());
            m = FoldIn(m, lanes.GetUpper());
        }
        if (Vector128.IsHardwareAccelerated && i + 4 <= count)
        {
            var lanes = Vector128<float>.Zero;
            for (; i + 4 <= count; i += 4)
            {
                var f = Vector128.Narrow(Vector128.LoadUnsafe(ref source, i), Vector128.LoadUnsafe(ref source, i + 2));
                f.StoreUnsafe(ref destination, i);
                lanes = Vector128.ConditionalSelect(Vector128.GreaterThan(f, lanes), f, lanes);
            }
            m = FoldIn(m, lanes);
        }
        for (; i < count; i++)
        {
            float f = (float)Unsafe.Add(ref source, i);
            Unsafe.Add(ref destination, i) = f;
            if (f > m)
            {
                m = f;
            }
        }
        return m;
    }

    // destination[i] = (float)source[2i + 1] for i < count, the second components of count (x, y)
    // pairs; returns the maximum rule over them.
    private static float SecondComponentsWithMaximum(ref double source, ref float destination, nuint count)
    {
        float m = 0f;
        nuint i = 0;
        if (Vector256.IsHardwareAccelerated && count >= 8)
        {
            var lanes = Vector256<float>.Zero;
            for (; i + 8 <= count; i += 8)
            {
                ref double pairs = ref Unsafe.Add(ref source, 2 * i);
                var f = Vector256.Narrow(
                    YHalves(Vector256.Narrow(Vector256.LoadUnsafe(ref pairs, 0), Vector256.LoadUnsafe(ref pairs, 4))),
                    YHalves(Vector256.Narrow(Vector256.LoadUnsafe(ref pairs, 8), Vector256.LoadUnsafe(ref pairs, 12))))
                    .AsSingle();
                f.StoreUnsafe(ref destination, i);
                lanes = Vector256.ConditionalSelect(Vector256.GreaterThan(f, lanes), f, lanes);
            }
            m = FoldIn(m, lanes.GetLower());
            m = FoldIn(m, lanes.GetUpper());
        }
        if (Vector128.IsHardwareAccelerated && i + 4 <= count)
        {
            var lanes = Vector128<float>.Zero;
            for (; i + 4 <= count; i += 4)
            {
                ref double pairs = ref Unsafe.Add(ref source, 2 * i);
                var f = Vector128.Narrow(
                    YHalves(Vector128.Narrow(Vector128.LoadUnsafe(ref pairs, 0), Vector128.LoadUnsafe(ref pairs, 2))),
                    YHalves(Vector128.Narrow(Vector128.LoadUnsafe(ref pairs, 4), Vector128.LoadUnsafe(ref pairs, 6))))
                    .AsSingle();
                f.StoreUnsafe(ref destination, i);
                lanes = Vector128.ConditionalSelect(Vector128.GreaterThan(f, lanes), f, lanes);
            }
            m = FoldIn(m, lanes);
        }
        for (; i < count; i++)
        {
            float f = (float)Unsafe.Add(ref source, 2 * i + 1);
            Unsafe.Add(ref destination, i) = f;
            if (f > m)
            {
                m = f;
            }
        }
        return m;
    }

    // Narrowed pairs (X, Y) as 64-bit lanes hold Y in the upper half (little-endian): shifted down,
    // the lanes narrow to 32 bits as exactly the Y floats, in order.
    private static Vector256<ulong> YHalves(Vector256<float> narrowedPairs) => narrowedPairs.AsUInt64() >>> 32;

    private static Vector128<ulong> YHalves(Vector128<float> narrowedPairs) => narrowedPairs.AsUInt64() >>> 32;

    // The maximum rule, continued from m over the running maxima of the lanes.
    private static float FoldIn(float m, Vector128<float> lanes)
    {
        for (int k = 0; k < Vector128<float>.Count; k++)
        {
            if (lanes[k] > m)
            {
                m = lanes[k];
            }
        }
        return m;
    }
}
