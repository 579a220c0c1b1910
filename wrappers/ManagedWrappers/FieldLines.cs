using System;
using System.Drawing;
using static ManagedWrappers.NativeMethods;
using static ManagedWrappers.NativeStatus;

namespace ManagedWrappers;

/// <summary>
/// Polylines of the XZ plane, (x, z) per point, refilled in place by
/// <see cref="CompleteDipoleField.CalculateFieldLines"/> and
/// <see cref="RetardedChargeField.CalculateFieldLines"/>: keep one and refill it every frame. A
/// refill that throws leaves the lines as they were. A closed line repeats its first point at its end.
/// </summary>
public class FieldLines : ManagedWrapperBase<Velora.FieldLines>
{
    /// <summary>Creates an empty native list, owned until <see cref="ManagedWrapperBase{T}.Dispose()"/>.</summary>
    public FieldLines()
        : base(Create())
    {
    }

    private static IntPtr Create()
    {
        Ensure(velora_field_lines_create(out IntPtr lines));
        return lines;
    }

    /// <summary>The number of lines.</summary>
    public int Count => Starts().Length - 1;

    /// <summary>The points of line <paramref name="index"/>, each coordinate rounded to nearest.</summary>
    /// <exception cref="ArgumentOutOfRangeException"><paramref name="index"/> is not below <see cref="Count"/>.</exception>
    public PointF[] GetLine(int index)
    {
        ReadOnlySpan<nuint> starts = Starts();
        ArgumentOutOfRangeException.ThrowIfNegative(index);
        ArgumentOutOfRangeException.ThrowIfGreaterThanOrEqual(index, starts.Length - 1);
        return Line(Points(), starts, index);
    }

    /// <summary>Every line as its own array of points, in order.</summary>
    public PointF[][] ToArrays()
    {
        ReadOnlySpan<nuint> starts = Starts();
        ReadOnlySpan<Vec2> points = Points();
        var lines = new PointF[starts.Length - 1][];
        for (int i = 0; i < lines.Length; i++)
        {
            lines[i] = Line(points, starts, i);
        }
        return lines;
    }

    private static PointF[] Line(ReadOnlySpan<Vec2> points, ReadOnlySpan<nuint> starts, int index)
    {
        int begin = (int)starts[index], end = (int)starts[index + 1];
        return ManagedWrappersMarshal.GetArrayFromVeloraPointVector(points[begin..end]);
    }

    private ReadOnlySpan<Vec2> Points()
    {
        Ensure(velora_field_lines_points(GetInstance(), out IntPtr data, out nuint length));
        return NativeList.View<Vec2>(data, length);
    }

    private ReadOnlySpan<nuint> Starts()
    {
        Ensure(velora_field_lines_starts(GetInstance(), out IntPtr data, out nuint length));
        return NativeList.View<nuint>(data, length);
    }
}
