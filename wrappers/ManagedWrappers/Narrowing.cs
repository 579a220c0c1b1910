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
    internal static void Narrow(ReadOnlySpan<Vec2> points, Span<PointF> destination)
    {
        CheckLengths(points.Length, destination.Length);
        // (x, y) doubles in, (X, Y) floats out: the list narrows as one run of 2n values, counted
        // in nuint since 2n need not fit a span's length.
        Narrow(ref Unsafe.As<Vec2, double>(ref MemoryMarshal.GetReference(points)),
               ref Unsafe.As<PointF, float>(ref MemoryMarshal.GetReference(destination)),
               2 * (nuint)points.Length);
    }

    /// <summary>Each value narrowed into the destination at its index; returns their maximum.</summary>
    internal static float NarrowWithMaximum(ReadOnlySpan<double> values, Span<float> destination)
    {
        CheckLengths(values.Length, destination.Length);
        return WithMaximum<Consecutive>(ref MemoryMarshal.GetReference(values),
                                        ref MemoryMarshal.GetReference(destination), (nuint)values.Length);
    }

    /// <summary>The second component of each point narrowed into the destination at its index;
    /// returns their maximum.</summary>
    internal static float SecondComponentsWithMaximum(ReadOnlySpan<Vec2> points, Span<float> destination)
    {
        CheckLengths(points.Length, destination.Length);
        return WithMaximum<SecondComponents>(ref Unsafe.As<Vec2, double>(ref MemoryMarshal.GetReference(points)),
                                             ref MemoryMarshal.GetReference(destination), (nuint)points.Length);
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
                Consecutive.Load256(ref source, i).StoreUnsafe(ref destination, i);
            }
        }
        if (Vector128.IsHardwareAccelerated)
        {
            for (; i + 4 <= count; i += 4)
            {
                Consecutive.Load128(ref source, i).StoreUnsafe(ref destination, i);
            }
        }
        for (; i < count; i++)
        {
            Unsafe.Add(ref destination, i) = Consecutive.Load(ref source, i);
        }
    }

    // Where the float values of a maximum list come from: the kernel below is written once and
    // the JIT specialises it for each source, whose loads it inlines.
    private interface IFloatSource
    {
        // Values i … i+7, i … i+3 and i, narrowed.
        static abstract Vector256<float> Load256(ref double source, nuint i);
        static abstract Vector128<float> Load128(ref double source, nuint i);
        static abstract float Load(ref double source, nuint i);
    }

    // Value i is source[i].
    private readonly struct Consecutive : IFloatSource
    {
        public static Vector256<float> Load256(ref double source, nuint i) =>
            Vector256.Narrow(Vector256.LoadUnsafe(ref source, i), Vector256.LoadUnsafe(ref source, i + 4));

        public static Vector128<float> Load128(ref double source, nuint i) =>
            Vector128.Narrow(Vector128.LoadUnsafe(ref source, i), Vector128.LoadUnsafe(ref source, i + 2));

        public static float Load(ref double source, nuint i) => (float)Unsafe.Add(ref source, i);
    }

    // Value i is source[2i + 1], the second component of the (x, y) pair i.
    private readonly struct SecondComponents : IFloatSource
    {
        public static Vector256<float> Load256(ref double source, nuint i)
        {
            ref double pairs = ref Unsafe.Add(ref source, 2 * i);
            return Vector256.Narrow(
                YHalves(Vector256.Narrow(Vector256.LoadUnsafe(ref pairs, 0), Vector256.LoadUnsafe(ref pairs, 4))),
                YHalves(Vector256.Narrow(Vector256.LoadUnsafe(ref pairs, 8), Vector256.LoadUnsafe(ref pairs, 12))))
                .AsSingle();
        }

        public static Vector128<float> Load128(ref double source, nuint i)
        {
            ref double pairs = ref Unsafe.Add(ref source, 2 * i);
            return Vector128.Narrow(
                YHalves(Vector128.Narrow(Vector128.LoadUnsafe(ref pairs, 0), Vector128.LoadUnsafe(ref pairs, 2))),
                YHalves(Vector128.Narrow(Vector128.LoadUnsafe(ref pairs, 4), Vector128.LoadUnsafe(ref pairs, 6))))
                .AsSingle();
        }

        public static float Load(ref double source, nuint i) => (float)Unsafe.Add(ref source, 2 * i + 1);

        // Narrowed pairs (X, Y) as 64-bit lanes hold Y in the upper half (little-endian): shifted
        // down, the lanes narrow to 32 bits as exactly the Y floats, in order.
        private static Vector256<ulong> YHalves(Vector256<float> narrowedPairs) => narrowedPairs.AsUInt64() >>> 32;

        private static Vector128<ulong> YHalves(Vector128<float> narrowedPairs) => narrowedPairs.AsUInt64() >>> 32;
    }

    // destination[i] = value i of TSource for i < count; returns the maximum rule over them.
    private static float WithMaximum<TSource>(ref double source, ref float destination, nuint count)
        where TSource : struct, IFloatSource
    {
        float m = 0f;
        nuint i = 0;
        if (Vector256.IsHardwareAccelerated && count >= 8)
        {
            var lanes = Vector256<float>.Zero;
            for (; i + 8 <= count; i += 8)
            {
                var f = TSource.Load256(ref source, i);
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
                var f = TSource.Load128(ref source, i);
                f.StoreUnsafe(ref destination, i);
                lanes = Vector128.ConditionalSelect(Vector128.GreaterThan(f, lanes), f, lanes);
            }
            m = FoldIn(m, lanes);
        }
        for (; i < count; i++)
        {
            float f = TSource.Load(ref source, i);
            Unsafe.Add(ref destination, i) = f;
            if (f > m)
            {
                m = f;
            }
        }
        return m;
    }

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
