using System;

namespace ManagedWrappers;

/// <summary>
/// One model's grid calls of the C interface, which all have the same signature: the double and
/// the float form and the values per point of a quantity.
/// </summary>
internal readonly unsafe struct NativeGrid
{
    internal NativeGrid(
        delegate*<IntPtr, int, uint, double, int, double, PlaneGrid*, uint, uint, double*, nuint, nuint*, NativeStatusCode> doubles,
        delegate*<IntPtr, int, uint, double, int, double, PlaneGrid*, uint, uint, float*, nuint, nuint*, NativeStatusCode> floats,
        delegate*<int, uint, nuint*, NativeStatusCode> valuesPerPoint)
    {
        Doubles = doubles;
        Floats = floats;
        ValuesPerPointCall = valuesPerPoint;
    }

    internal delegate*<IntPtr, int, uint, double, int, double, PlaneGrid*, uint, uint, double*, nuint, nuint*, NativeStatusCode> Doubles { get; }

    internal delegate*<IntPtr, int, uint, double, int, double, PlaneGrid*, uint, uint, float*, nuint, nuint*, NativeStatusCode> Floats { get; }

    private delegate*<int, uint, nuint*, NativeStatusCode> ValuesPerPointCall { get; }

    /// <summary>The values per point that <paramref name="quantity"/> with the mask writes.</summary>
    /// <exception cref="ArgumentException">An unknown quantity, or a mask beyond its result.</exception>
    internal int ValuesPerPoint(int quantity, VectorComponents components)
    {
        nuint count;
        NativeStatus.Ensure(ValuesPerPointCall(quantity, (uint)components, &count));
        return (int)count;
    }
}
