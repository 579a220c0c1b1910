using System;
using System.Drawing;

namespace ManagedWrappers;

/// <summary>Conversions of native 2-D vectors and point lists into <see cref="PointF"/> values.</summary>
/// <remarks>
/// Every double is narrowed by the IEEE conversion to single precision (round to nearest, ties
/// to even): out-of-range magnitudes become infinities, NaN stays NaN, −0.0 stays −0.0.
/// </remarks>
internal static class ManagedWrappersMarshal
{
    internal static PointF GetPointFFromVeloraPoint(in Vec2 cpnt) => new((float)cpnt.X, (float)cpnt.Y);

    /// <summary>A new array with one point per element of <paramref name="vec"/>, in order.</summary>
    /// <remarks>
    /// The span usually views the native list in place: nothing is copied first, since the list
    /// cannot change while the wrapper's one caller is inside this call.
    /// </remarks>
    internal static PointF[] GetArrayFromVeloraPointVector(ReadOnlySpan<Vec2> vec)
    {
        // Every element is written below, so the runtime need not zero the array first.
        var result = GC.AllocateUninitializedArray<PointF>(vec.Length);
        Narrowing.Narrow(vec, result);
        return result;
    }
}
